// The test, voice-over test and particle-viewer screens: the status line,
// the half-second repeat, the touch that counts once, the effect restarted
// from its beginning and the bexil turning at 120 degrees a second.
#include "ExtrasFixture.h"
#include "ZUL_String.h"
#include "frontend/FrontEnd.h"
#include "frontend/PFXState.h"
#include "frontend/TestState.h"
#include "frontend/VOTestState.h"
#include "gui/GUI_TextBox.h"
#include "io/IO_File.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace {

using extrastest::ExtrasFixture;

// Builds the test, voice-over and particle-viewer states directly on the app fixture and drives
// them by writing the static io::Input fields before calling Update, ProcessInput or ProcessTouch.
// Those fields outlive a single call, so a test puts a key back to zero once the step that needs
// it has run. The last test instead reaches the viewer through the running app's own state change
// and looks at it after whole frames.
class DeveloperScreensTest : public ExtrasFixture {};

TEST_F(DeveloperScreensTest, TestScreenStopsInactivityAndRefreshesItsStatusEveryFrame)
{
    zoq::TestState s(nullptr, nullptr);
    EXPECT_FALSE(standin::InactivityEnabled());
    ASSERT_NE(s.m_pDebugTextBox, nullptr);
    GD()->m_iEntityMemory = 1234;
    GD()->m_iVRAMUsage = 777;
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_NE(std::string(s.m_pDebugTextBox->GetText()).find("Total Ent Mem: 1234, VRAM: 777"), std::string::npos)
        << s.m_pDebugTextBox->GetText();
    // A second value shows that the line is built again on each update; the comma in the searched
    // text keeps a longer number that starts with 99 from matching.
    GD()->m_iEntityMemory = 99;
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_NE(std::string(s.m_pDebugTextBox->GetText()).find("Total Ent Mem: 99,"), std::string::npos);
    // Silences what is already playing, so that the list below holds just the line that B starts,
    // with nothing queued behind it.
    StopVoice();
    Keys(s, io::Input::BUTTON_B);
    EXPECT_EQ(VoiceLines(), std::vector<std::string>{"MG_FLIGHT_TUT_07"});
}

TEST_F(DeveloperScreensTest, TestScreenLetsTheInactivityTimerRunAgainWhenItGoes)
{
    {
        // The inner scope ends the state's life before the last check: the constructor turns the
        // inactivity timer off and the destructor turns it on again.
        zoq::TestState s(nullptr, nullptr);
        ASSERT_FALSE(standin::InactivityEnabled());
    }
    EXPECT_TRUE(standin::InactivityEnabled());
}

TEST_F(DeveloperScreensTest, VoiceTestRepeatsEveryHalfSecondAndKeepsItsCountAcrossAPause)
{
    zoq::VOTestState s(nullptr, nullptr);
    ASSERT_NE(zoq::g_pVOQuad, nullptr);
    const math::Fixed dt = math::Fixed::FromRaw(6554);  // 0.1 s
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
    s.Update(dt);
    io::Input::s_uiQueryPressed = 0;
    EXPECT_TRUE(s.m_bRepeat);
    // Twelve steps of 0.1 s make 1.2 s, which passes the half-second mark twice, at 0.5 and 1.0 s,
    // and stays short of a third repeat at 1.5 s.
    for (int i = 0; i < 12; ++i) s.Update(dt);
    EXPECT_EQ(s.m_iRepeatCount, 2);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
    s.Update(dt);
    io::Input::s_uiQueryPressed = 0;
    // The second B has paused the repeat. These 2 s would add about four repeats if it still ran,
    // so an unchanged count of 2 proves the pause.
    for (int i = 0; i < 20; ++i) s.Update(dt);
    EXPECT_EQ(s.m_iRepeatCount, 2);
    EXPECT_TRUE(Logged("Count of VO: 2"));
}

TEST_F(DeveloperScreensTest, VoiceTestGoesToTheTestScreenOnTheFirstFrameOfATouchOnly)
{
    zoq::VOTestState s(nullptr, nullptr);
    io::Input::s_bPointerJustDown = false;
    // Down without just-down is a finger already resting on the screen when the state opens; it
    // must not choose a next state, which stays 0.
    io::Input::s_bPointerDown = true;  // held from before
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_EQ(s.m_uiNextState, 0u);
    io::Input::s_bPointerJustDown = true;
    s.Update(math::Fixed::FromRaw(1000));
    io::Input::s_bPointerJustDown = false;
    // ExtrasFixture::TearDown clears the just-down flag but not this one, so the test releases the
    // pointer itself.
    io::Input::s_bPointerDown = false;
    EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_TEST));
    EXPECT_EQ(CountLogged("SCREEN TOUCHED"), 1);
}

TEST(ViewerTurn, OneHundredTwentyDegreesASecond)
{
    const math::Fixed kPi = math::Fixed::FromRaw(205887);
    EXPECT_EQ(zoq::PFXState::TurnForStep(math::Fixed(1), 0), math::Fixed(0));
    EXPECT_NEAR(zoq::PFXState::TurnForStep(math::Fixed(1), 1).ToFloat(), 2.0f * 3.14159f / 3.0f, 0.001f);
    EXPECT_NEAR(zoq::PFXState::TurnForStep(math::Fixed(1), -1).ToFloat(), -2.0f * 3.14159f / 3.0f, 0.001f);
    math::Fixed total(0);
    // Adds up 45 small steps, since fixed-point rounding could build up over frames: 45 * 2185 /
    // 65536 is about 1.5 s, and 1.5 * 120 is 180 degrees, or pi.
    for (int i = 0; i < 45; ++i) total += zoq::PFXState::TurnForStep(math::Fixed::FromRaw(2185), 1);  // 1.5 s
    EXPECT_NEAR(total.ToFloat(), kPi.ToFloat(), 0.01f);
}

TEST_F(DeveloperScreensTest, ViewerRestartsTheEffectFromItsBeginningAndTurnsTheBexil)
{
    // The path has to be set before the state is made, because the effect is expected to exist as
    // soon as the constructor returns.
    str::cpy(GD()->m_sPFXPath, sizeof GD()->m_sPFXPath, "pfx/viewer_sparkle.pfx");
    zoq::PFXState s(nullptr, nullptr);
    ASSERT_NE(s.m_pEffect, nullptr);
    ASSERT_NE(s.m_pSprite, nullptr);
    EXPECT_TRUE(s.m_pEffect->m_bRunning);
    EXPECT_TRUE(s.m_pEffect->m_b2D);
    // The running bexil is the flight's character sprite.
    EXPECT_STREQ(zoq::SpriteAnimName(s.m_pSprite), "run_01");
    const math::Fixed dt = math::Fixed::FromRaw(2185);
    for (int i = 0; i < 10; ++i) s.Update(dt);
    EXPECT_TRUE(s.m_pEffect->m_bUseWorldMatrix);
    // B stops the effect and A starts it again; both are read as newly pressed keys, while the
    // turn below reads the held keys in s_uiQuery.
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
    s.ProcessTouch(dt);
    EXPECT_FALSE(s.m_pEffect->m_bRunning);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_A;
    s.ProcessTouch(dt);
    io::Input::s_uiQueryPressed = 0;
    EXPECT_TRUE(s.m_pEffect->m_bRunning);
    // Held right for 1.5 s: half a turn; the heading line turns with it.
    io::Input::s_uiQuery = io::Input::BUTTON_RIGHT;
    for (int i = 0; i < 45; ++i) s.ProcessTouch(dt);
    // With both directions held the rotation must stay at the half turn already reached, which the
    // check after this step confirms.
    io::Input::s_uiQuery = io::Input::BUTTON_RIGHT | io::Input::BUTTON_LEFT;  // both: no turn
    s.ProcessTouch(dt);
    io::Input::s_uiQuery = 0;
    EXPECT_NEAR(s.m_pSprite->m_fRotation.ToFloat(), 3.14159f, 0.01f);
    s.Update(dt);
    EXPECT_NEAR(s.m_vHeading.x.ToFloat(), -50.0f, 0.5f);
    GD()->m_sPFXPath[0] = '\0';
}

}  // namespace

namespace {

class ViewerFlowTest : public extrastest::ExtrasFixture {};

TEST_F(ViewerFlowTest, OpenedByNameTheEffectRunsOnTheBexilsBody)
{
    str::cpy(GD()->m_sPFXPath, sizeof GD()->m_sPFXPath, "pfx/viewer_sparkle.pfx");
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    State()->ChangeState(zoq::StateHash(zoq::STATE_PFX), false);
    zoq::PFXState* s = nullptr;
    // The state change takes some frames, so the loop polls until the current state is the viewer
    // and gives up after 200 frames.
    for (int i = 0; i < 200 && s == nullptr; ++i) {
        Frame();
        s = dynamic_cast<zoq::PFXState*>(State());
    }
    ASSERT_NE(s, nullptr);
    Frames(60);
    ASSERT_NE(s->m_pEffect, nullptr);
    EXPECT_TRUE(s->m_pEffect->m_bRunning);
    EXPECT_TRUE(s->m_pEffect->m_bUseWorldMatrix);
    GD()->m_sPFXPath[0] = '\0';
}

}  // namespace
