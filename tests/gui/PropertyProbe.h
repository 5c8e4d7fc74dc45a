#ifndef TESTS_GUI_PROPERTYPROBE_H
#define TESTS_GUI_PROPERTYPROBE_H

// Reading and applying views' property sets in tests: the names in order,
// each value in its text form, and an edit-then-apply step.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ent/ENT_PropertyStream.h"
#include "gui/GUI_View.h"

namespace guitest {

inline std::unique_ptr<ent::PropertyStream> Collect(gui::View* p_pView)
{
    std::unique_ptr<ent::PropertyStream> s(new ent::PropertyStream(ent::PropertyStream::MODE_COLLECT));
    p_pView->Serialize(s.get());
    return s;
}

// Applies the stream to the view; the stream is left in collect mode.
inline void Apply(ent::PropertyStream& p_stream, gui::View* p_pView)
{
    p_stream.m_iMode = ent::PropertyStream::MODE_APPLY;
    p_pView->Serialize(&p_stream);
    p_stream.m_iMode = ent::PropertyStream::MODE_COLLECT;
}

inline std::vector<std::string> Names(const ent::PropertyStream& p_stream)
{
    std::vector<std::string> r;
    for (unsigned i = 0; i < p_stream.GetPropertyCount(); ++i) r.push_back(p_stream.GetProperty(i)->GetName());
    return r;
}

// Every property as "name=text", in order: two sets are equal when these are.
inline std::vector<std::string> Texts(const ent::PropertyStream& p_stream)
{
    std::vector<std::string> r;
    for (unsigned i = 0; i < p_stream.GetPropertyCount(); ++i) {
        char sz[ent::Property::kTextSize] = {};
        p_stream.GetProperty(i)->GetString(sz, sizeof sz);
        r.push_back(std::string(p_stream.GetProperty(i)->GetName()) + "=" + sz);
    }
    return r;
}

inline std::string Text(const ent::PropertyStream& p_stream, const char* p_szName)
{
    const ent::Property* p = p_stream.GetProperty(p_szName);
    if (p == nullptr) return "(absent)";
    char sz[ent::Property::kTextSize] = {};
    p->GetString(sz, sizeof sz);
    return sz;
}

// Sets a property by its text form; false when the stream has no such name.
inline bool Edit(ent::PropertyStream& p_stream, const char* p_szName, const char* p_szText)
{
    ent::Property* p = p_stream.GetProperty(p_szName);
    if (p == nullptr) return false;
    p->SetString(p_szText);
    return true;
}

// The plain view's names, in order: every widget's set holds them as a run.
inline std::vector<std::string> ViewNames()
{
    gui::View v("v", nullptr);
    return Names(*Collect(&v));
}

// p_own before the view's names and p_after behind them.
inline std::vector<std::string> WithViewNames(std::vector<std::string> p_own, const std::vector<std::string>& p_after)
{
    for (const std::string& n : ViewNames()) p_own.push_back(n);
    for (const std::string& n : p_after) p_own.push_back(n);
    return p_own;
}

}  // namespace guitest

#endif
