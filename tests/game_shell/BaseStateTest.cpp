// The state base: shared gui events, buttons and developer keys, the fades'
// phases and the debug overlay.
#include "ShellFixture.h"

#include <cstring>

#include "PlaceholderState.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "input/IO_Input.h"

namespace {

using namespace shelltest;
using zoq::PlaceholderState;

class BaseStateTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        m_pState = new PlaceholderState(nullptr, nullptr, zoq::STATE_OPTIONS);
    }
    void TearDown() override
    {
        delete m_pState;
        io::Input::s_uiQueryPressed = 0;
        io::Input::s_bHideInput = false;
        AppFixture::TearDown();
    }
    void PressNow(uint32_t p_uBits)
    {
        io::Input::s_uiQueryPressed = p_uBits;
        m_pState->ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
    }
    PlaceholderState* m_pState = nullptr;
};

TEST_F(BaseStateTest, SharedEventsAreHandledAndOthersAreNot)
{
    gui::Param text;
    char szId[] = "L_ZELM_MenuSelectSfx_6";
    text.m_eType = gui::Param::TYPE_TEXT;
    text.m_sValue = szId;
    gui::Param number;
    number.m_eType = gui::Param::TYPE_NUMBER;
    struct Case {
        const char* szName;
        gui::Param* pParams;
        int iCount;
        bool bHandled;
    } cases[] = {
        {"PlayVO", &text, 1, true},   {"PlaySFX", &text, 1, true},    {"PlayBGM", &text, 1, true},
        {"PlayVO", nullptr, 0, true}, {"PlaySFX", &number, 1, true},  {"PlayBGM", nullptr, 0, true},
        {"playvo", &text, 1, false},  {"Unknown", nullptr, 0, false}, {"hint_button_touched", nullptr, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pState->Call(c.szName, c.pParams, c.iCount), c.bHandled) << c.szName << " " << c.iCount;
    EXPECT_TRUE(Logged("PlaySFX called without a sound id"));
    EXPECT_TRUE(Logged("LogTracker tracker for ID: 26"));
}

TEST_F(BaseStateTest, PlaySFXWithTwoParametersQueuesTheVoiceBehindTheSystemSound)
{
    GD()->PlayVOAfterZELM("probe");
    if (!GD()->m_bZELMVOPending) GTEST_SKIP() << "the game record does not queue voice lines yet";
    GD()->ResetZELMVO();
    gui::Param params[2];
    char szSfx[] = "L_ZELM_MenuSelectSfx_6";
    char szVoice[] = "UI_NAR_EXITCONFIRM";
    params[0].m_eType = params[1].m_eType = gui::Param::TYPE_TEXT;
    params[0].m_sValue = szSfx;
    params[1].m_sValue = szVoice;
    EXPECT_TRUE(m_pState->Call("PlaySFX", params, 2));
    EXPECT_TRUE(GD()->m_bZELMVOPending);
    EXPECT_STREQ(GD()->m_sZELMVO, "UI_NAR_EXITCONFIRM");
}

TEST_F(BaseStateTest, HintButtonLogsWithCheatsOffAndHiddenInputIgnoresEverything)
{
    GD()->m_bCheatsEnabled = false;
    m_pState->m_fInactivityTimer = math::Fixed(5);
    PressNow(io::Input::BUTTON_HINT);
    EXPECT_EQ(CountLogged("Hint Button Pressed - Tracker 26 logged"), 1);
    EXPECT_EQ(m_pState->m_fInactivityTimer, math::Fixed(0));
    m_pState->m_fInactivityTimer = math::Fixed(5);
    io::Input::s_bHideInput = true;
    PressNow(io::Input::BUTTON_HINT | io::Input::BUTTON_A);
    EXPECT_EQ(CountLogged("Hint Button Pressed - Tracker 26 logged"), 1);
    EXPECT_EQ(m_pState->m_fInactivityTimer, math::Fixed(5));
}

TEST_F(BaseStateTest, DeveloperKeysDependOnTheScreenModeAndTheOverlay)
{
    struct Case {
        int iMode;
        uint32_t uDebug;
        uint32_t uLevelling;
    } cases[] = {
        {0, io::Input::BUTTON_UP, io::Input::BUTTON_DOWN},
        {1, io::Input::BUTTON_LEFT, io::Input::BUTTON_RIGHT},
        {2, io::Input::BUTTON_UP, io::Input::BUTTON_DOWN},
    };
    GD()->m_bCheatsEnabled = true;
    for (const Case& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        m_pState->m_bShowDebug = false;
        m_pState->m_bAutoLevellingOff = false;
        PressNow(c.uLevelling);  // does nothing while the overlay is hidden
        EXPECT_FALSE(m_pState->m_bAutoLevellingOff) << c.iMode;
        PressNow(c.uDebug);
        EXPECT_TRUE(m_pState->m_bShowDebug) << c.iMode;
        PressNow(c.uLevelling);
        EXPECT_TRUE(m_pState->m_bAutoLevellingOff) << c.iMode;
    }
    GD()->m_bCheatsEnabled = false;
    m_pState->m_bShowDebug = false;
    PressNow(io::Input::BUTTON_UP | io::Input::BUTTON_LEFT);
    EXPECT_FALSE(m_pState->m_bShowDebug);
}

TEST_F(BaseStateTest, WithoutFadesEnterAndExitDoNotWait)
{
    fe::Manager::FadeOut(math::Fixed(1), math::Fixed(0), math::Fixed(0), math::Fixed(0), true);
    m_pState->m_bUseFades = false;
    m_pState->Init();
    m_pState->Update(math::Fixed(0));
    EXPECT_TRUE(m_pState->IsPhase(&zoq::ZOQBaseState::UpdateMain));
    EXPECT_TRUE(GD()->m_bInputEnabled);
    const int iQueued = dravik::StateManager::m_iPendingOperationCount;
    m_pState->ChangeState(zoq::StateHash(zoq::STATE_CREDITS), false);
    m_pState->Update(math::Fixed(0));
    EXPECT_EQ(dravik::StateManager::m_iPendingOperationCount, iQueued + 1);
    // Asked once, not again on later frames.
    m_pState->Update(math::Fixed(0));
    EXPECT_EQ(dravik::StateManager::m_iPendingOperationCount, iQueued + 1);
}

TEST_F(BaseStateTest, DebugOverlayAppendsItsLineBoundedAndCleansUpTwice)
{
    GD()->m_bCheatsEnabled = true;
    m_pState->LoadAssets();
    ASSERT_NE(m_pState->m_pDebugTextBox, nullptr);
    ASSERT_NE(m_pState->m_pDebugQuad, nullptr);
    for (int i = 0; i < 40; ++i) m_pState->Update(math::Fixed(0));
    const char* szText = m_pState->m_pDebugTextBox->GetText();
    ASSERT_NE(szText, nullptr);
    EXPECT_LE(std::strlen(szText), 255u);
    EXPECT_NE(std::strstr(szText, "\nLeg: 2, FPS: "), nullptr);
    m_pState->m_bShowDebug = true;
    m_pState->Render();
    m_pState->CleanUp();
    m_pState->CleanUp();
    EXPECT_EQ(m_pState->m_pDebugTextBox, nullptr);
    m_pState->Render();
}

}  // namespace
