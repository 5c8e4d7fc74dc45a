// The hint button's choice, the tutorial pictures by screen and tilt, and the
// intro's alternating line.
#include <gtest/gtest.h>

#include "flight/FlightHints.h"

namespace {

// Pins down the flight's hint choices as plain functions of their arguments, with no game running.
// Tables of cases cover the hint button and the tutorial pictures, and the intro line is checked
// as text together with the step to its next variation.
TEST(FlightHints, TheHintButtonByStageAndSituation)
{
    struct Case {
        FlightStage stage;
        bool launchRun, stalled, firstFlight;
        zoq::FlightHintAction action;
    };
    // The order of the checks shows in flight: the launch run silences everything, then a stall
    // wins over the first flight, and tilt is what remains. At launch the first-flight flag makes
    // no difference.
    const Case cases[] = {
        {FS_LAUNCH, false, false, true, zoq::HINT_TAKE_OFF_TUTORIAL},
        {FS_LAUNCH, false, false, false, zoq::HINT_TAKE_OFF_TUTORIAL},
        {FS_FLIGHT, true, false, false, zoq::HINT_NOTHING},
        {FS_FLIGHT, true, true, true, zoq::HINT_NOTHING},
        {FS_FLIGHT, false, true, true, zoq::HINT_STALL_TUTORIAL},
        {FS_FLIGHT, false, false, true, zoq::HINT_VOICE},
        {FS_FLIGHT, false, false, false, zoq::HINT_TILT_TUTORIAL},
        {FS_INTRO, false, false, false, zoq::HINT_NOTHING},
        {FS_LANDING, false, false, false, zoq::HINT_NOTHING},
        {FS_SUMMARY, false, false, false, zoq::HINT_NOTHING},
    };
    for (const Case& c : cases) {
        const zoq::FlightHintAction a = zoq::ChooseFlightHint(c.stage, c.launchRun, c.stalled, c.firstFlight);
        EXPECT_EQ(c.action, a) << c.stage << c.launchRun << c.stalled << c.firstFlight;
        // Only the tutorial hints are logged; the voice hint and no hint are not.
        EXPECT_EQ(a != zoq::HINT_NOTHING && a != zoq::HINT_VOICE, zoq::HintLogsRecord(a));
    }
    EXPECT_EQ(48, zoq::kFlightHintRecord);
}

TEST(FlightHints, TutorialPicturesByTiltAndScreen)
{
    struct Case {
        bool right, accel;
        int mode;
        const char* picture;
    };
    // The screen mode matters only with the accelerometer: mode 0 takes the handheld picture,
    // modes 1 and 2 the tablet one.
    const Case cases[] = {{true, false, 1, "dpad_right"},
                          {false, false, 0, "dpad_left"},
                          {true, true, 0, "accel_tilt_right_handheld"},
                          {false, true, 0, "accel_tilt_left_handheld"},
                          {true, true, 1, "accel_tilt_right_tablet"},
                          {false, true, 2, "accel_tilt_left_tablet"}};
    for (const Case& c : cases) EXPECT_STREQ(c.picture, zoq::TutorialPicture(c.right, c.accel, c.mode));
}

TEST(FlightHints, TheIntroLineAlternatesItsVariation)
{
    char line[64];
    zoq::FlightIntroLine(line, sizeof line, 5, 4, 1);
    // Variations count from 0 but are written from 1, so variation 1 ends in 2.
    EXPECT_STREQ("MG_FLIGHT_CHAR_INTRO_J5_4_2", line);
    struct Case {
        int from, to;
    };
    // Only 0 leads to 1; every other value tried, even 2 or -1, falls back to 0.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{-1, 0}})
        EXPECT_EQ(c.to, zoq::NextIntroVariation(c.from)) << c.from;
}

}  // namespace
