// A minute of the game in a window on the real clock, with a process that
// spins on the game's core, heard through SDL's file-writing driver by a
// device on another core at the end of a FIFO that plays on the real clock
// (support/PipeDevice.h): what the device played, with a silence wherever a
// buffer reached it late, is the captured mix, sample for sample, with no gap
// and nothing skipped. The busy core is the load the device's buffer is made
// for; the run is a minute of wall clock, so it is left out of the ordinary
// run: its own ctest test, labelled "loaded", runs it, and scripts/test runs
// that alone, as nothing else it runs keeps its time.
#include "HostTestSupport.h"
#include "support/BusyCore.h"
#include "support/PipeDevice.h"
#include "support/SoundSamples.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using hosttest::HostResult;
using hosttest::TempDir;

TEST(HostLoudSound, DISABLED_AMinuteOnTheRealClockIsHeardAsCaptured)
{
    if (!hosttest::HasProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    int gameCpu = 0, deviceCpu = 0;
    zoq_test::ChooseCores(gameCpu, deviceCpu);
    // The game's buffer: 1024 frames, as the sound output asks of SDL.
    zoq_test::PipeDevice device;
    ASSERT_TRUE(device.Start(dir.Path() + "device", 1024, deviceCpu));
    zoq_test::BusyCore busy(gameCpu);
    // The game, all its threads, on the busy core; the device's pace alone
    // drives the driver.
    const std::string script =
        "export HOME=\"$1home\" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"$1device\" SDL_DISKAUDIODELAY=0\n"
        "unset XDG_CONFIG_HOME XDG_STATE_HOME\n"
        "mkdir -p \"$1players/1\"\n"
        "exec taskset -c \"$4\" \"$0\" --window --player 1 --frames 3600 --title \"$2\" --player-data \"$1players\" "
        "  --accelerometer off --audio-capture \"$1capture.wav\" --module \"$3\"\n";
    HostResult result = hosttest::RunOnVirtualDisplay(
        150, script, {hosttest::HostProgram(), dir.Path(), ZOQ_TITLE_DIR, ZOQ_GAME_MODULE, std::to_string(gameCpu)});
    busy.Stop();
    device.Stop(3000);
    ASSERT_TRUE(result.m_bExited);
    ASSERT_EQ(result.m_iStatus, 0) << result.m_sErr;
    const std::vector<int16_t> cap = zoq_test::Samples16(hosttest::ReadFile(dir.Path() + "capture.wav"), 44);
    const std::vector<int16_t> dev = device.Heard();
    EXPECT_EQ(device.Underruns(), 0u) << "buffers reached the device late";
    // A minute of stereo at 44100 Hz, less the time the game takes to start.
    ASSERT_GT(cap.size(), 2u * 44100u * 55u);
    const size_t capAt = zoq_test::FirstSound(cap), devAt = zoq_test::FirstSound(dev);
    ASSERT_LT(capAt, cap.size()) << "the game made no sound";
    ASSERT_LT(devAt, dev.size()) << "the device played no sound";
    // The host closes the sound output before the capture, which takes the
    // mix on by the clock up to its close: its last few milliseconds were
    // never played.
    const size_t n = std::min(cap.size() - capAt, dev.size() - devAt);
    ASSERT_LE(cap.size() - capAt - n, 2u * 44100u / 10u) << "the device stopped more than 0.1 s before the end";
    // Heard and captured side by side: a frame that differs is a gap or a
    // skip in what the device got.
    const zoq_test::SampleDifference differ = zoq_test::DifferingSamples(dev, devAt, cap, capAt, n);
    EXPECT_EQ(differ.uCount, 0u) << "samples differ, the first at frame " << differ.uFirst / 2 << " of " << n / 2;
}

}  // namespace
