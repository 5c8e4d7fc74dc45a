// The options: no fade on entry, the startup lock, the narrated introduction
// and its end for good on a touch, the erase confirmation (closed by back or
// B, in the middle of the large screen), leaving after the exit animation,
// and the steering choice.
#include "shell/AccelerometerManager.h"
#include "ShellFixture.h"
#include "StandIn.h"
#include "audio/old/AUD_Sound.h"
#include "frontend/FrontEnd.h"
#include "frontend/OptionsState.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"

namespace {

using namespace shelltest;
using zoq::OptionsState;

// Each test builds its OptionsState as a local, so the state is gone before TearDown takes the app
// down.
class OptionsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
    }
    void TearDown() override
    {
        // The pressed mask is static and outlives the test; a button left set would count as
        // pressed in the next one.
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    // The name on the voice channel tells which line was started last; it is empty once
    // StopDialogue has ended the line.
    std::string Voice() const { return GD()->GetChannel(GameData::CH_VOICE)->m_szName; }
    static std::string Anim(OptionsState& p_opt, const char* p_szView)
    {
        return zoq::SpriteAnimName(zoq::GetVornakSprite(p_opt.m_pView, p_szView));
    }
};

TEST_F(OptionsTest, AppearsAtOnceAndServesNoCallBeforeItsStartupAnimationEnds)
{
    OptionsState opt(nullptr, nullptr);
    EXPECT_FALSE(opt.m_bUseFades);
    EXPECT_EQ(opt.m_iStartupLock, 1);
    EXPECT_FALSE(opt.Call("credits", nullptr, 0));
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
    opt.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    EXPECT_FALSE(opt.m_bBusy);
    EXPECT_TRUE(opt.Call("STARTUP_ANIM_FINISHED", nullptr, 0));
    EXPECT_EQ(opt.m_iStartupLock, 0);
    EXPECT_TRUE(opt.Call("credits", nullptr, 0));
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_CREDITS);
    EXPECT_EQ(opt.m_uiNextState, 0u);  // only once the exit animation has played
    // The call still returns true while busy: it is recognised, but the target chosen first stays.
    EXPECT_TRUE(opt.Call("Calibration", nullptr, 0));
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_CREDITS);  // busy: a second request is ignored
    EXPECT_TRUE(opt.Call("finish_anim_finished", nullptr, 0));
    EXPECT_EQ(opt.m_uiNextState, zoq::StateHash(zoq::STATE_CREDITS));
}

TEST_F(OptionsTest, TheIntroductionNamesTheOptionsOneByOneWithTheControlsOnlyWithTilt)
{
    for (bool bTilt : {true, false}) {
        standin::SetAccelerometerPresent(bTilt);
        OptionsState opt(nullptr, nullptr);
        EXPECT_EQ(opt.m_pControlPanel->m_bVisible, bTilt);
        EXPECT_EQ(opt.m_pCalibrationPanel->m_bVisible, bTilt);
        opt.UpdateMain(math::Fixed(0.1));
        EXPECT_EQ(Voice(), "FE_OPT_INTRO1");
        opt.UpdateMain(math::Fixed(0.1));  // reaches the intro as 1/30 s
        // The timer starts at half a second, 32768 raw, and has lost one step of 2184, which is
        // 1/30 s. The 0.1 s passed in is thus cut down, and the update that started the voice took
        // nothing off.
        EXPECT_EQ(opt.m_fIntroTimer, math::Fixed::FromRaw(32768 - 2184));
        // After 14 more steps 30584 - 14 * 2184 leaves 8 raw, and the fifteenth takes the timer
        // below zero.
        for (int i = 0; i < 15; ++i) opt.UpdateMain(math::Fixed(0.1));
        EXPECT_EQ(opt.m_iIntroStep, 2);  // the flash does not wait for the voice
        EXPECT_EQ(Anim(opt, "image_calibrate"), "flash_calibrate");
        EXPECT_EQ(Voice(), "FE_OPT_INTRO1");
        const char* const lines[] = {"FE_OPT_INTRO2", "FE_OPT_INTRO3", "FE_MAIN_NAR_OPTIONS"};
        for (const char* szLine : lines) {
            // The next line waits for the current one to end, so the test ends it by hand.
            GD()->StopDialogue();
            // Stops at the awaited line or at the last step, whichever comes first. Without tilt
            // the last step brings no line, so waiting for the name alone would use up all 20
            // updates.
            for (int i = 0; i < 20 && Voice() != szLine && opt.m_iIntroStep < 5; ++i) opt.UpdateMain(math::Fixed(0.1));
            if (!bTilt && std::string(szLine) == "FE_MAIN_NAR_OPTIONS") {
                EXPECT_EQ(Voice(), "");
            } else {
                EXPECT_EQ(Voice(), szLine) << bTilt;
            }
        }
        EXPECT_EQ(opt.m_iIntroStep, 5);
        EXPECT_EQ(Anim(opt, "image_credits"), "flash_credits");
    }
}

TEST_F(OptionsTest, AnyServedCallEndsTheIntroductionForGood)
{
    OptionsState opt(nullptr, nullptr);
    opt.Call("startup_anim_finished", nullptr, 0);
    opt.UpdateMain(math::Fixed(0.1));
    ASSERT_EQ(Voice(), "FE_OPT_INTRO1");
    // The base does not know this name and the call returns false, yet it ends the introduction,
    // because the startup lock is already open.
    EXPECT_FALSE(opt.Call("SomethingElse", nullptr, 0));
    EXPECT_FALSE(opt.m_bIntroRunning);
    EXPECT_FALSE(GD()->IsVoicePlaying());
    // 60 updates count as about two seconds at 1/30 s each, well past the half second after which
    // the first flash would come.
    for (int i = 0; i < 60; ++i) opt.UpdateMain(math::Fixed(0.1));
    EXPECT_EQ(opt.m_iIntroStep, 0);
    EXPECT_FALSE(GD()->IsVoicePlaying());
}

TEST_F(OptionsTest, ATouchAnywhereEndsTheIntroductionEvenBeforeTheStartupEnds)
{
    OptionsState opt(nullptr, nullptr);
    opt.UpdateMain(math::Fixed(0.1));
    ASSERT_TRUE(GD()->IsVoicePlaying());
    // A touch passes through three stages before the state can see it: the event is queued,
    // dispatched, and taken up by the touch manager's Update. ProcessTouch has to come after all
    // of them.
    standin::InjectTouchDown(10, 10);
    standin::DispatchEvents();
    io::TouchManager::m_pInstance->Update(math::Fixed(0));
    opt.ProcessTouch(math::Fixed(0));
    EXPECT_FALSE(opt.m_bIntroRunning);
    EXPECT_FALSE(GD()->IsVoicePlaying());
    standin::InjectTouchUp(10, 10);
    standin::DispatchEvents();
}

TEST_F(OptionsTest, EraseAsksTwiceAndBackClosesItWithoutLeavingOrErasing)
{
    // A level other than zero marks the saved data, so that an erase, which sets it to 0, can be
    // told from a mere closing of the question.
    GD()->m_BexilData.m_iGeneralLevel[0] = 3;
    OptionsState opt(nullptr, nullptr);
    opt.Call("startup_anim_finished", nullptr, 0);
    opt.Call("Erase", nullptr, 0);  // shows the confirmation, then falls through
    EXPECT_TRUE(opt.m_bBusy);
    EXPECT_TRUE(opt.m_pControlPanel->m_bDisabled);
    EXPECT_TRUE(opt.m_pErasePanel->m_bDisabled);
    EXPECT_TRUE(opt.Call("erase_screen_visible", nullptr, 0));
    EXPECT_EQ(Voice(), "FE_OPT_AREYOUSURE");
    opt.UpdateMain(math::Fixed(0));
    EXPECT_TRUE(opt.m_bAreYouSurePending);  // waits for the line
    GD()->StopDialogue();
    opt.UpdateMain(math::Fixed(0));
    EXPECT_EQ(Voice(), "FE_OPT_AREYOUSURE3");
    EXPECT_EQ(Anim(opt, "back_btn"), "flash_back_btn");

    // While the question is open, back is served but only closes it: STATE_BASE means that no
    // screen has been chosen to leave for.
    EXPECT_TRUE(opt.Call("Back", nullptr, 0));
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_BASE);
    EXPECT_FALSE(GD()->IsVoicePlaying());
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;  // B too stays on the screen
    opt.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_BASE);
    // Only this call, at the end of the slide out, frees the screen and enables the panels again;
    // until then it stays busy.
    EXPECT_TRUE(opt.Call("erase_screen_hidden", nullptr, 0));
    EXPECT_FALSE(opt.m_bBusy);
    EXPECT_FALSE(opt.m_pControlPanel->m_bDisabled);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[0], 3);

    opt.Call("erase", nullptr, 0);
    EXPECT_TRUE(opt.Call("erase_data", nullptr, 0));
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[0], 0);
    // Without this call the screen would still be busy and the back below would not choose the
    // main menu.
    opt.Call("erase_screen_hidden", nullptr, 0);
    EXPECT_TRUE(opt.Call("back", nullptr, 0));
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_MAIN_MENU);
}

// B closes the erase question as its back button does, once: a second B
// while it slides away changes nothing, and the screen stays.
TEST_F(OptionsTest, BClosesTheEraseQuestionOnceAndStays)
{
    OptionsState opt(nullptr, nullptr);
    opt.Call("startup_anim_finished", nullptr, 0);
    opt.Call("erase", nullptr, 0);
    EXPECT_TRUE(opt.Call("erase_screen_visible", nullptr, 0));
    gui::View* question = opt.m_pView->GetSubview("View_erase_confirm");
    ASSERT_NE(question, nullptr);
    for (int i = 0; i < 20; ++i) opt.m_pView->Update(math::Fixed(0.05));
    const math::Fixed shownAt = question->m_vPos.y;
    // The sum is 60: the question waits at 300, below the 272 rows of the screen, and slides up by
    // 240.
    EXPECT_EQ(shownAt, math::Fixed(272 - 130 + 158 - 240));  // where the layout's slide brings it
    // Only one step of 0.05 s lies between the presses, so the second comes while the question is
    // still moving.
    for (int press = 0; press < 2; ++press) {
        io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
        opt.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        opt.m_pView->Update(math::Fixed(0.05));
    }
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_BASE);  // not leaving
    EXPECT_FALSE(opt.m_bAreYouSurePending);
    for (int i = 0; i < 20; ++i) opt.m_pView->Update(math::Fixed(0.05));
    // 60 + 240 is 300 again; a slide started twice would have ended further down.
    EXPECT_EQ(question->m_vPos.y, shownAt + math::Fixed(240));  // back where it waits, once
    EXPECT_TRUE(opt.Call("erase_screen_hidden", nullptr, 0));
    EXPECT_FALSE(opt.m_bBusy);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;  // now B leaves
    opt.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    EXPECT_EQ(opt.m_eTarget, zoq::STATE_MAIN_MENU);
}

class OptionsLargeScreenTest : public OptionsTest {
protected:
    void Configure() override { standin::SetScreenSize(1024, 600); }
};

// On the 1024x600 screen the erase question comes to the middle of the
// screen and goes back under its bottom edge.
TEST_F(OptionsLargeScreenTest, TheEraseQuestionStopsInTheMiddleOfTheScreen)
{
    OptionsState opt(nullptr, nullptr);
    opt.Call("startup_anim_finished", nullptr, 0);
    gui::View* question = opt.m_pView->GetSubview("View_erase_confirm");
    ASSERT_NE(question, nullptr);
    const math::Fixed waiting = question->m_vPos.y;
    EXPECT_GE(waiting, math::Fixed(600));
    opt.Call("erase", nullptr, 0);
    for (int i = 0; i < 20; ++i) opt.m_pView->Update(math::Fixed(0.05));
    // 130 is the height of the question, so centred on 600 rows it stands at 235.
    EXPECT_EQ(question->m_vPos.y, math::Fixed((600 - 130) / 2));
    // The question's own "no" closes it without erasing, along the same way back to where it
    // waited.
    opt.Call("erase_data_no", nullptr, 0);
    for (int i = 0; i < 20; ++i) opt.m_pView->Update(math::Fixed(0.05));
    EXPECT_EQ(question->m_vPos.y, waiting);
}

TEST_F(OptionsTest, TheSteeringChoiceIsShownAndKeptOnlyOnADeviceWithTilt)
{
    {
        // The block ends the first state before the sensor is taken away, and the second state is
        // then built without tilt.
        OptionsState opt(nullptr, nullptr);
        opt.Call("startup_anim_finished", nullptr, 0);
        EXPECT_TRUE(opt.Call("select_dpad", nullptr, 0));
        EXPECT_EQ(Anim(opt, "image_control_drop_down_bar"), "normal_control_drop_down");
        EXPECT_EQ(Anim(opt, "image_control_drop_down_bar_1"), "normal_on_control_drop_down");
        EXPECT_FALSE(GD()->m_bAccelerometerUserPreference);
        EXPECT_TRUE(opt.Call("SELECT_ACCELEROMETER", nullptr, 0));
        EXPECT_EQ(Anim(opt, "image_control_drop_down_bar"), "normal_on_control_drop_down");
        EXPECT_TRUE(GD()->m_bAccelerometerUserPreference);
        EXPECT_TRUE(io::AccelerometerManager::m_pInstance->m_bAccelerometerOn);
    }
    standin::SetAccelerometerPresent(false);
    OptionsState opt(nullptr, nullptr);
    opt.Call("startup_anim_finished", nullptr, 0);
    EXPECT_FALSE(opt.Call("select_dpad", nullptr, 0));  // to the base, which does not know it
    // Still true from the accelerometer choice in the block above: the refused call has not
    // touched the preference.
    EXPECT_TRUE(GD()->m_bAccelerometerUserPreference);
}

}  // namespace
