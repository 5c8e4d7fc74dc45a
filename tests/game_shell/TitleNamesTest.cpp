// Every name the shell looks up is in the sample title: the views, events,
// calls and animations of its screens, the credits file and its sounds.
#include "ShellFixture.h"

#include <cstring>

#include "shell/ShellServices.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

using namespace shelltest;

class TitleNamesTest : public AppFixture {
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
    gui::View* Load(const char* p_szPath)
    {
        delete m_pView;
        xml::Document doc(p_szPath, false);
        const xml::Element* pTop = doc.GetRoot()->IterateChildren(nullptr, "view");
        m_pView = pTop != nullptr ? new gui::View(pTop, nullptr, true, nullptr) : nullptr;
        return m_pView;
    }
    // Whether the view has an event of that type, or (p_bCall) a call of that function.
    static bool HasEvent(gui::View* p_pView, const char* p_szName, bool p_bCall)
    {
        if (p_pView == nullptr) return false;
        for (int i = 0; gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i)); ++i) {
            if (p_bCall) {
                if (e->m_sFuncName != nullptr && std::strcmp(e->m_sFuncName, p_szName) == 0) return true;
                for (int p = 0; p < e->m_iNumParams; ++p)
                    if (e->m_pParams[p].m_sValue != nullptr && std::strcmp(e->m_pParams[p].m_sValue, p_szName) == 0)
                        return true;
                continue;
            }
            for (int t = 0; t < e->m_iNumTypes; ++t)
                if (std::strcmp(e->m_aszTypes[t], p_szName) == 0) return true;
        }
        for (int i = 0; i < p_pView->GetChildCount(); ++i)
            if (HasEvent(p_pView->GetChild(static_cast<unsigned>(i)), p_szName, p_bCall)) return true;
        return false;
    }
    gui::View* m_pView = nullptr;
};

TEST_F(TitleNamesTest, ScreensHoldTheirViewsEventsCallsAndAnimations)
{
    {
        xml::Document doc("gui/loading.gui", false);
        gui::View loading(doc.GetRoot(), nullptr, true, nullptr);
        EXPECT_NE(loading.GetSubview("background"), nullptr);
    }
    gui::View* pHome = Load("gui/home.gui");
    ASSERT_NE(pHome, nullptr);
    for (const char* szView : {"home", "pause", "View_main_control"}) EXPECT_NE(pHome->GetSubview(szView), nullptr);
    for (const char* szEvent : {"startup", "finish", "pause_startup", "pause_finish"})
        EXPECT_TRUE(HasEvent(pHome, szEvent, false)) << szEvent;
    for (const char* szCall : {"finish_anim_finished", "pause_finish_anim_finished", "yes", "no", "unpause"})
        EXPECT_TRUE(HasEvent(pHome, szCall, true)) << szCall;

    gui::View* pBadges = Load("gui/badge_overlay.gui");
    ASSERT_NE(pBadges, nullptr);
    gui::View* pBadge = pBadges->GetSubview("badge_overlay");
    gui::View* pLevelUp = pBadges->GetSubview("levelup_overlay");
    ASSERT_NE(pBadge, nullptr);
    ASSERT_NE(pLevelUp, nullptr);
    EXPECT_NE(zoq::AsTextBox(pBadge->GetSubview("text_badge")), nullptr);
    EXPECT_TRUE(HasEvent(pBadge, "badge_overlay", false));
    EXPECT_TRUE(HasEvent(pLevelUp, "levelup_overlay", false));
    EXPECT_TRUE(pBadge->HaveAnim("slide_out2"));
    EXPECT_TRUE(pLevelUp->HaveAnim("slide_out2"));

    gui::View* pPlaceholder = Load("gui/placeholder.gui");
    ASSERT_NE(pPlaceholder, nullptr);
    EXPECT_NE(zoq::AsTextBox(pPlaceholder->GetSubview("state_name")), nullptr);
    EXPECT_TRUE(HasEvent(pPlaceholder, "next", true));
    EXPECT_TRUE(HasEvent(pPlaceholder, "pause", true));
}

TEST_F(TitleNamesTest, CreditsAndSoundsAreInTheTitle)
{
    xml::Document credits("credits.xml", false);
    const xml::Element* pTop = credits.GetRoot()->IterateChildren(nullptr);
    ASSERT_NE(pTop, nullptr);
    EXPECT_NE(pTop->IterateChildren(nullptr, "style"), nullptr);
    EXPECT_NE(pTop->IterateChildren(nullptr, "line"), nullptr);
    for (const char* szId : {"L_ZELM_MenuSelectSfx_6", "h_ZELM_DefaultClickSfx_6", "UI_NAR_EXITCONFIRM",
                             "UI_NAR_EXITCONFIRM_YES", "UI_NAR_EXITCONFIRM_NO"})
        EXPECT_NE(GD()->GetSoundByID(szId), nullptr) << szId;
}

}  // namespace
