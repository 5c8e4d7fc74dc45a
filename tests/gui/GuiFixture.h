#ifndef TESTS_GUI_GUIFIXTURE_H
#define TESTS_GUI_GUIFIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../engine/LogLineCapture.h"
#include "../gfx/GfxTestPlatform.h"
#include "GLO_Logger.h"
#include "StandIn.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewController.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

namespace guitest {

// A test-side .gui writer: an element with attributes in order and children.
struct El {
    explicit El(std::string p_sTag) : tag(std::move(p_sTag)) {}
    El& A(const std::string& p_sName, const std::string& p_sValue)
    {
        attrs.emplace_back(p_sName, p_sValue);
        return *this;
    }
    El& C(const El& p_child)
    {
        children.push_back(p_child);
        return *this;
    }
    El& Ev(const std::string& p_sType, const std::string& p_sDo)
    {
        return C(El("event").A("type", p_sType).A("do", p_sDo));
    }
    std::string Xml() const
    {
        std::string s = "<" + tag;
        for (const auto& a : attrs) s += " " + a.first + "=\"" + a.second + "\"";
        if (children.empty()) return s + "/>";
        s += ">";
        for (const El& c : children) s += c.Xml();
        return s + "</" + tag + ">";
    }
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<El> children;
};

inline math::Fixed F(double p_d)
{
    return math::Fixed(p_d);
}

// One frame at 30 Hz, in seconds.
inline const math::Fixed kFrame30 = math::Fixed::FromRaw(2185);

// Every call the views make on their controller, in order.
class RecordingController : public gui::ViewController {
public:
    bool Call(const char* p_szFunc, gui::Param* p_pParams, int p_iNum) override
    {
        std::string s = std::string("call ") + (p_szFunc != nullptr ? p_szFunc : "(null)");
        for (int i = 0; i < p_iNum; ++i) {
            if (p_pParams[i].m_eType == gui::Param::TYPE_TEXT)
                s += std::string(" '") + p_pParams[i].m_sValue + "'";
            else
                s += " " + std::to_string(p_pParams[i].m_fValue.Raw());
        }
        calls.push_back(s);
        if (onCall) onCall(p_szFunc);
        return true;
    }
    void SetInstigatorControllerId(int p_iId) override { calls.push_back("instigator " + std::to_string(p_iId)); }
    void AnimFinished(gui::View* v, const char* p_szAnim) override
    {
        calls.push_back(std::string("finished ") + (p_szAnim != nullptr ? p_szAnim : "(null)") + " on " +
                        (v->GetName() != nullptr ? v->GetName() : "?"));
    }
    void ViewTouched(gui::View* v) override { Note("touched", v); }
    void ViewTouchDown(gui::View* v) override { Note("down", v); }
    void ViewTouchUp(gui::View* v) override { Note("up", v); }
    void ViewTouchLeave(gui::View* v) override { Note("leave", v); }
    void ViewTouchEnter(gui::View* v) override { Note("enter", v); }
    void Note(const char* p_szWhat, gui::View* v)
    {
        calls.push_back(std::string(p_szWhat) + " " + (v->GetName() != nullptr ? v->GetName() : "?"));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> r;
        r.swap(calls);
        return r;
    }
    std::vector<std::string> calls;
    std::function<void(const char*)> onCall;
};

// A 480x272 platform, the view types "view", "image" (a plain view under
// another tag, to show creation by tag) and "include", a touch manager fed
// through the platform stand-in, and captured log lines.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The views' lists draw their nodes from the engine's heap, which
        // lives for the whole test program.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        standin::Reset();
        gui::View::RegisterType("view", gui::View::CreateFromXML);
        gui::View::RegisterType("image", gui::View::CreateFromXML);
        gui::View::RegisterType("include", gui::View::IncludeFile);
        io::TouchManager::m_pInstance = new io::TouchManager();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
    }
    void TearDown() override
    {
        dravik::Logger::DeleteLoggers();
        delete io::TouchManager::m_pInstance;
        io::TouchManager::m_pInstance = nullptr;
        gui::View::Cleanup();
        standin::Reset();
    }

    // Builds a screen the way game states do: the document's root element,
    // no parent, parsing on, no include setter.
    std::unique_ptr<gui::View> Load(const std::string& p_sXml)
    {
        std::string text = p_sXml;
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        return std::unique_ptr<gui::View>(new gui::View(doc.GetRoot(), nullptr, true, nullptr));
    }
    std::unique_ptr<gui::View> Load(const El& p_el) { return Load(p_el.Xml()); }

    // One frame: the touch state (down at x, y or up), the touch manager's
    // poll, then the tree's update.
    void Touch(gui::View* p_pRoot, int p_iX, int p_iY, bool p_bDown)
    {
        if (p_bDown) {
            if (m_bDown)
                standin::InjectTouchMove(p_iX, p_iY);
            else
                standin::InjectTouchDown(p_iX, p_iY);
        } else if (m_bDown) {
            standin::InjectTouchUp(p_iX, p_iY);
        }
        m_bDown = p_bDown;
        standin::DispatchEvents();
        io::TouchManager::m_pInstance->Update(math::Fixed());
        p_pRoot->Update(F(1.0 / 60));
    }

    bool Logged(const std::string& p_s) const { return enginetest::AnyLineContains(m_log, p_s); }

    gfxtest::ScreenPlatform m_platform{480, 272, 2};
    std::vector<std::string> m_log;
    bool m_bDown = false;
};

// Names of the children of a view in list order.
inline std::vector<std::string> ChildNames(gui::View* p_pView)
{
    std::vector<std::string> r;
    for (int i = 0; i < p_pView->GetChildCount(); ++i) {
        gui::View* c = p_pView->GetChild(static_cast<unsigned>(i));
        r.push_back(c->GetName() != nullptr ? c->GetName() : "(null)");
    }
    return r;
}

}  // namespace guitest

#endif
