#pragma once
// The booted app with one screen's layout loaded on its own, and checks on
// what the layout holds: the calls its events make and the animations its
// sprites play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "ZUL_String.h"
#include "frontend/FrontEnd.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace frontendtest {

// A name made from a printf pattern with one number, such as a numbered view.
inline std::string Format(const char* p_szFormat, int p_i)
{
    char sz[64];
    str::print(sz, sizeof sz, p_szFormat, p_i);
    return sz;
}

class ScreenFixture : public shelltest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
    }
    void TearDown() override
    {
        delete m_pView;
        AppFixture::TearDown();
    }
    // The layout's top view, built alone; it replaces the one loaded before.
    gui::View* Load(const char* p_szPath)
    {
        delete m_pView;
        xml::Document doc(p_szPath, false);
        const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        m_pView = pTop != nullptr ? new gui::View(pTop, nullptr, true, nullptr) : nullptr;
        return m_pView;
    }
    // Whether an event of the view or of a view below it calls p_szName.
    static bool HasCall(gui::View* p_pView, const char* p_szName)
    {
        if (p_pView == nullptr) return false;
        for (int i = 0; gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i)); ++i)
            if (e->m_sFuncName != nullptr && std::strcmp(e->m_sFuncName, p_szName) == 0) return true;
        for (int i = 0; i < p_pView->GetChildCount(); ++i)
            if (HasCall(p_pView->GetChild(static_cast<unsigned>(i)), p_szName)) return true;
        return false;
    }
    // Whether the sprite view under p_pRoot plays each animation by that name.
    void ExpectAnims(gui::View* p_pRoot, const char* p_szView, const std::vector<std::string>& p_anims)
    {
        vornak::Sprite* pSprite = zoq::GetVornakSprite(p_pRoot, p_szView);
        ASSERT_NE(pSprite, nullptr) << p_szView;
        for (const std::string& a : p_anims) {
            pSprite->SetAnim(a.c_str(), false);
            EXPECT_STREQ(zoq::SpriteAnimName(pSprite), a.c_str()) << p_szView;
        }
    }
    void ExpectAnims(const char* p_szView, const std::vector<std::string>& p_anims)
    {
        ExpectAnims(m_pView, p_szView, p_anims);
    }
    gui::View* m_pView = nullptr;
};

}  // namespace frontendtest
