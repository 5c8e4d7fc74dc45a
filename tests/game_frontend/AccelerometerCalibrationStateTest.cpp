// The tilt calibration: its sequence from the instructions to the confirm,
// 100 samples one a frame, the sparkles' timing, the done step whichever of
// the samples and the layout's animation ends last, and its two ways out.
#include "shell/AccelerometerManager.h"
#include "ShellFixture.h"
#include "audio/old/AUD_Sound.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/FrontEnd.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"

namespace {

using namespace shelltest;
using zoq::AccelerometerCalibrationState;

// The tests play the part of the game loop and the layout: UpdateMain is one frame, Call is a call
// from the layout, and ProcessInput reads the keys put in the static s_uiQueryPressed. Most frames
// pass a time of 0, so the samples advance by frame count alone; only the sparkle test lets time
// run. The first-run flag, the done flag and the voice channel live in the shared GameData and
// outlast a state object, so they have to be right before a state is built.
class CalibrationTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        // The default here is an entry from the options; a test of the first run sets the flag
        // again before it builds the state.
        GD()->m_bCalibrationFirstTime = false;
    }
    void TearDown() override
    {
        // The pressed keys are static, so a key left set by one test would still be down in the
        // next.
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    std::string Voice() const { return GD()->GetChannel(GameData::CH_VOICE)->m_szName; }
    // Instructions heard, the confirm button flashing, input on.
    static void ToWaiting(AccelerometerCalibrationState& p_cal)
    {
        // The first frame starts the instructions. The line is then cut short, so the second frame
        // finds silence and starts the button flashing, and the third turns input on.
        p_cal.UpdateMain(math::Fixed(0));
        GameData::m_pInstance->StopDialogue();
        p_cal.UpdateMain(math::Fixed(0));
        p_cal.UpdateMain(math::Fixed(0));
    }
    static void Samples(AccelerometerCalibrationState& p_cal, int p_iCount)
    {
        for (int i = 0; i < p_iCount; ++i) p_cal.UpdateMain(math::Fixed(0));
    }
};

TEST_F(CalibrationTest, WithoutAnAccelerometerItGoesStraightToTheOptions)
{
    standin::SetAccelerometerPresent(false);
    // The constructor alone decides this: no view is built and the next state is already set,
    // without a frame being run.
    AccelerometerCalibrationState cal(nullptr, nullptr);
    EXPECT_EQ(cal.m_pView, nullptr);
    EXPECT_EQ(cal.m_uiNextState, zoq::StateHash(zoq::STATE_OPTIONS));
    EXPECT_TRUE(Logged("CalibratorState: Device does not have an accelerometer! Exiting..."));
}

TEST_F(CalibrationTest, FirstRunCalibratesAHundredSamplesAndOnlyConfirmLeadsToTheMainMenu)
{
    // This must come before the constructor, since Back is already hidden when the constructor
    // returns.
    GD()->m_bCalibrationFirstTime = true;
    {
        // The inner block ends the state's life: inactivity is off while it exists and must be on
        // again once it is destroyed.
        AccelerometerCalibrationState cal(nullptr, nullptr);
        EXPECT_FALSE(standin::InactivityEnabled());
        ASSERT_NE(cal.m_pBackButton, nullptr);
        EXPECT_FALSE(cal.m_pBackButton->m_bVisible);
        EXPECT_FALSE(cal.m_bBackAllowed);

        cal.UpdateMain(math::Fixed(0));
        EXPECT_EQ(Voice(), "FE_OPT_CALIBRATE2");
        EXPECT_FALSE(GD()->m_bInputEnabled);
        cal.UpdateMain(math::Fixed(0));
        EXPECT_EQ(cal.m_iStep, 1);  // waits for the instructions
        GD()->StopDialogue();
        cal.UpdateMain(math::Fixed(0));
        EXPECT_EQ(zoq::SpriteAnimName(zoq::GetVornakSprite(cal.m_pView, "image_btn_confirm")),
                  std::string("flash_confirm"));
        cal.UpdateMain(math::Fixed(0));
        EXPECT_TRUE(GD()->m_bInputEnabled);

        io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
        cal.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        EXPECT_EQ(cal.m_uiNextState, 0u);  // no way back on the first run

        standin::InjectAccelerometer(120, -500, 900);
        standin::DispatchEvents();
        EXPECT_TRUE(cal.Call("confirm_btn_ontouch", nullptr, 0));
        EXPECT_FALSE(cal.m_bWaitingToStart);
        EXPECT_STREQ(GD()->m_sZELMVO, "FE_OPT_CALIBRATE3");
        ASSERT_NE(io::AccelerometerManager::m_pInstance, nullptr);
        EXPECT_TRUE(io::AccelerometerManager::m_pInstance->CalibrationStarted());
        // 99 frames and then 1 test the exact limit. Sample 100 sets the flag in GameData, and the
        // state's own flag follows a frame later, so a full calibration takes 101 frames.
        Samples(cal, 99);
        EXPECT_EQ(io::AccelerometerManager::m_pInstance->GetCalibCounter(), 99);
        EXPECT_FALSE(cal.m_bCalibrationFinished);
        Samples(cal, 1);
        EXPECT_TRUE(GD()->m_bAccelerometerCalibrationDone);
        EXPECT_FALSE(cal.m_bCalibrationFinished);  // seen on the next frame
        Samples(cal, 1);
        EXPECT_TRUE(cal.m_bCalibrationFinished);

        EXPECT_TRUE(cal.Call("calibration_anim_finished", nullptr, 0));
        EXPECT_EQ(Voice(), "FE_OPT_CALIBRATE_DONE");
        EXPECT_TRUE(cal.m_bBackAllowed);
        cal.Call("confirm_btn_ontouch", nullptr, 0);  // the line still plays
        EXPECT_FALSE(cal.m_bConfirmed);
        GD()->StopDialogue();
        cal.Call("confirm_btn_ontouch", nullptr, 0);
        EXPECT_TRUE(cal.m_bConfirmed);
        // The confirm call only sets m_bConfirmed; the next state is chosen, and the first-run
        // flag cleared, by the time this frame ends.
        cal.UpdateMain(math::Fixed(0));
        EXPECT_EQ(cal.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
        EXPECT_FALSE(GD()->m_bCalibrationFirstTime);
    }
    EXPECT_TRUE(standin::InactivityEnabled());
}

TEST_F(CalibrationTest, TheDoneStepComesOnceWhicheverOfSamplesAndAnimationEndsLast)
{
    for (bool bAnimFirst : {true, false}) {
        AccelerometerCalibrationState cal(nullptr, nullptr);
        ToWaiting(cal);
        cal.Call("calibration_anim_finished", nullptr, 0);  // before the start: not the calibration's
        cal.Call("confirm_btn_ontouch", nullptr, 0);
        Samples(cal, 50);
        if (bAnimFirst) cal.Call("calibration_anim_finished", nullptr, 0);
        EXPECT_FALSE(cal.m_bDoneShown) << bAnimFirst;
        // 50 + 60 = 110 frames, past the 101 needed. If the animation ended first, the done step
        // comes during these frames; otherwise it waits for the call below.
        Samples(cal, 60);
        EXPECT_EQ(cal.m_bDoneShown, bAnimFirst);
        if (!bAnimFirst) cal.Call("calibration_anim_finished", nullptr, 0);
        EXPECT_TRUE(cal.m_bDoneShown) << bAnimFirst;
        EXPECT_EQ(Voice(), "FE_OPT_CALIBRATE_DONE");
        EXPECT_TRUE(cal.m_bBackAllowed);
        // The voice is emptied first, so a done line started a second time would show up in the
        // check below.
        GD()->StopDialogue();
        cal.Call("calibration_anim_finished", nullptr, 0);
        EXPECT_EQ(Voice(), "");  // once only
    }
}

TEST_F(CalibrationTest, SparklesComeAfterSixSecondsThenEveryTwoAndAChimeHalfASecondAfterTheSixth)
{
    AccelerometerCalibrationState cal(nullptr, nullptr);
    ToWaiting(cal);
    Samples(cal, 200);
    EXPECT_EQ(cal.m_iSparkles, 0);  // nothing before the start
    cal.Call("confirm_btn_ontouch", nullptr, 0);
    cal.m_bCalibrationFinished = true;  // the samples do not matter here
    std::vector<int> changes;
    const math::Fixed dt = math::Fixed::FromRaw(655);  // 0.01 s
    int iLast = 0;
    // 2000 steps are about 20 s, while the last change is due near 17 s, so a sparkle or chime too
    // many would be caught as well.
    for (int t = 1; t <= 2000; ++t) {
        cal.UpdateMain(dt);
        if (cal.m_iSparkles != iLast) {
            changes.push_back(t);
            iLast = cal.m_iSparkles;
        }
    }
    // In steps of 655/65536 s (a little under 0.01 s), from the frame after
    // the start: 6.25 s, then 2.08 s apart, the chime 0.5 s after the sixth.
    const int expected[] = {627, 836, 1045, 1254, 1463, 1672, 1723};
    // In raw units 6.25 s is 409600: 625 steps give 409375, just short, so it takes 626, which
    // counted from the frame after the start is frame 627. Half a second is 32768: 50 steps give
    // 32750, so the chime takes 51, and 1672 + 51 = 1723. The size must be asserted, because the
    // loop below reads seven entries.
    ASSERT_EQ(changes.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(changes[static_cast<size_t>(i)], expected[i]) << i;
    // The chime counts as a step too: six sparkles and the chime make 7.
    EXPECT_EQ(cal.m_iSparkles, 7);
}

TEST_F(CalibrationTest, FromTheOptionsBackAndConfirmBothReturnThere)
{
    {
        AccelerometerCalibrationState cal(nullptr, nullptr);
        EXPECT_TRUE(cal.m_pBackButton->m_bVisible);
        io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
        cal.ProcessInput(math::Fixed(0));
        EXPECT_EQ(cal.m_uiNextState, zoq::StateHash(zoq::STATE_OPTIONS));
    }
    io::Input::s_uiQueryPressed = 0;
    AccelerometerCalibrationState cal(nullptr, nullptr);
    ToWaiting(cal);
    cal.Call("confirm_btn_ontouch", nullptr, 0);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
    cal.ProcessInput(math::Fixed(0));  // not while calibrating
    io::Input::s_uiQueryPressed = 0;
    // 0 means that no change of state has been asked for.
    EXPECT_EQ(cal.m_uiNextState, 0u);
    // 100 samples, and one more frame for the state to see that they are done.
    Samples(cal, 101);
    cal.Call("calibration_anim_finished", nullptr, 0);
    GD()->StopDialogue();
    cal.Call("confirm_btn_ontouch", nullptr, 0);
    cal.UpdateMain(math::Fixed(0));
    EXPECT_EQ(cal.m_uiNextState, zoq::StateHash(zoq::STATE_OPTIONS));
}

TEST_F(CalibrationTest, OnTheFirstRunASecondTapBeforeTheSamplesAreInConfirmsNothing)
{
    // A second tap 2 frames after the first, or once "Hold still." has ended
    // with 85 of the 100 samples in.
    for (int iFrames : {2, 85}) {
        // Both flags are set again on each pass, because the pass before ends with the calibration
        // done and the first run over.
        GD()->m_bCalibrationFirstTime = true;
        GD()->m_bAccelerometerCalibrationDone = false;
        AccelerometerCalibrationState cal(nullptr, nullptr);
        ToWaiting(cal);
        cal.Call("confirm_btn_ontouch", nullptr, 0);
        Samples(cal, iFrames);
        // With the voice out of the way the screen accepts touches, as the assertion confirms, so
        // it can only be the missing samples that make the second tap fail.
        GD()->ResetZELMVO();
        GD()->StopDialogue();
        ASSERT_TRUE(GD()->CanTouchScreen()) << iFrames;
        cal.Call("confirm_btn_ontouch", nullptr, 0);
        // At most 85 + 3 = 88 samples are in by now, still short of 100. The 100 frames that
        // follow bring the two passes to 105 and 188, both past the end.
        Samples(cal, 3);
        EXPECT_FALSE(cal.m_bConfirmed) << iFrames;
        EXPECT_EQ(cal.m_uiNextState, 0u) << iFrames;
        EXPECT_TRUE(GD()->m_bCalibrationFirstTime) << iFrames;
        // The calibration runs on to its end; then a tap confirms it.
        Samples(cal, 100);
        cal.Call("calibration_anim_finished", nullptr, 0);
        EXPECT_TRUE(GD()->m_bAccelerometerCalibrationDone) << iFrames;
        GD()->StopDialogue();
        cal.Call("confirm_btn_ontouch", nullptr, 0);
        cal.UpdateMain(math::Fixed(0));
        EXPECT_EQ(cal.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU)) << iFrames;
        EXPECT_FALSE(GD()->m_bCalibrationFirstTime) << iFrames;
    }
}

}  // namespace
