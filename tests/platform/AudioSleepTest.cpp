// The device's sleep silences every sound where it is and lets each go on
// from there; on the real clock the sound output pulls the mix itself, so
// what it plays is the capture, frame for frame, however late a game frame
// comes; a long sitting of ever new sounds does not keep them all decoded.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "SoundFile.h"
#include "StandInState.h"
#include "support/AllocationCount.h"
#include "support/SoundSamples.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

class AudioSleepTest : public AudioTest {
protected:
    // p_iFrames frames of 10 ms on the virtual clock.
    static void Frames(int p_iFrames) { RunFrames(p_iFrames, 10000); }
};

// A sound of 0.5 s started at 0 plays 0.1 s, sleeps 0.3 s, and plays its
// other 0.4 s after: silent asleep, it ends at 0.8 s. A sound the game paused
// before the sleep stays paused after it.
TEST_F(AudioSleepTest, AsleepEverySoundPausesWhereItIsAndGoesOnAwake)
{
    WriteFile(m_dir.File("a.wav"), ConstantWav(1, 44100, 22050, 1000));  // 0.5 s of 1000
    WriteFile(m_dir.File("b.wav"), ConstantWav(1, 44100, 44100, 2000));  // 1 s of 2000
    ASSERT_TRUE(standin::StartAudioCapture(m_dir.File("capture.wav")));
    const tAudioID a = m_audio.StartAudio(m_dir.File("a.wav"), 100, 255, 0, &m_listener, 0, 1);
    const tAudioID b = m_audio.StartAudio(m_dir.File("b.wav"), 100, 255, 0, &m_listener, 0, 1);
    Frames(5);
    m_audio.PauseAudio(b);  // by the game, at 0.05 s
    Frames(5);
    standin::SetAsleep(true);  // at 0.1 s
    EXPECT_TRUE(standin::Asleep());
    m_audio.ResumeAudio(b);  // a listener's resume while asleep waits for the wake
    m_audio.PauseAudio(b);   // and is undone again
    Frames(30);
    EXPECT_TRUE(m_listener.m_lIDs.empty()) << "no sound ends asleep";
    standin::SetAsleep(false);  // at 0.4 s
    Frames(39);
    EXPECT_TRUE(m_listener.m_lIDs.empty()) << "at 0.79 s, a has 10 ms left";
    Frames(1);
    EXPECT_EQ(m_listener.m_lIDs, std::vector<tAudioID>{a});
    EXPECT_EQ(m_listener.m_lAt, std::vector<uint64_t>{800000});
    EXPECT_TRUE(m_audio.IsAudioPlaying(b)) << "paused by the game, it stays";
    Frames(10);
    ASSERT_TRUE(standin::StopAudioCapture());

    const std::vector<int16_t> s = zoq_test::Samples16(ReadFile(m_dir.File("capture.wav")), 44);
    ASSERT_EQ(s.size(), 2u * 39690u);  // 0.9 s
    struct Span {
        double from, to;
        int16_t level;
    };
    const Span spans[] = {
        {0.0, 0.05, 3000}, {0.05, 0.1, 1000}, {0.1, 0.4, 0}, {0.4, 0.8, 1000}, {0.8, 0.9, 0},
    };
    for (const Span& span : spans) {
        int wrong = 0;
        for (size_t f = (size_t)(span.from * 44100); f < (size_t)(span.to * 44100); ++f)
            wrong += s[f * 2] != span.level || s[f * 2 + 1] != span.level;
        EXPECT_EQ(wrong, 0) << span.from << " s to " << span.to << " s should be " << span.level;
    }
}

// On the real clock, through SDL's file-writing driver: the frames the
// device played are the capture's, in the same order, none missing and none
// doubled, though some game frames come 80 ms late and sounds start anywhere
// in a frame.
TEST_F(AudioSleepTest, OnTheRealClockTheDevicePlaysTheCaptureThroughLateFrames)
{
    // A ramp that never repeats within the run, so any gap or skip shows.
    std::vector<int16_t> ramp(44100 / 5);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (int16_t)((int)(i * 7 % 20000) - 10000);
    WriteFile(m_dir.File("ramp.wav"), WavBytes(1, 44100, 16, ramp));
    const std::string heard = m_dir.File("heard.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    standin::SetClockMode(standin::ClockMode::Real);
    ASSERT_TRUE(standin::StartAudioCapture(m_dir.File("capture.wav")));
    std::string error;
    const bool open = standin::StartAudioOutput(100, error);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(open) << error;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60; ++frame) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
        if (frame % 15 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(80));
        standin::DispatchEvents();
        if (frame % 6 == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(frame % 11));
            m_audio.StartAudio(m_dir.File("ramp.wav"), 100, 255, (tAudioPan)(frame - 30), nullptr, 0, 0);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the last sound plays out
    standin::DispatchEvents();
    standin::StopAudioOutput();
    ASSERT_TRUE(standin::StopAudioCapture());
    EXPECT_EQ(standin::GetAudioOutputStats().uiUnderruns, 0u);
    EXPECT_EQ(standin::GetAudioOutputStats().uiStarts, 10u);

    const std::vector<int16_t> cap = zoq_test::Samples16(ReadFile(m_dir.File("capture.wav")), 44);
    const std::vector<int16_t> dev = zoq_test::Samples16(ReadFile(heard), 0);
    const size_t capAt = zoq_test::FirstSound(cap), devAt = zoq_test::FirstSound(dev);
    ASSERT_LT(capAt, cap.size());
    ASSERT_LT(devAt, dev.size());
    // Every captured sample up to the last sound's end was played; after it
    // the capture goes on in silence by the clock, the device up to a buffer
    // less.
    size_t end = cap.size();
    while (end > capAt && cap[end - 1] == 0) --end;
    const size_t n = end - capAt;
    ASSERT_GE(dev.size() - devAt, n) << "the device played less than was captured";
    const zoq_test::SampleDifference differ = zoq_test::DifferingSamples(dev, devAt, cap, capAt, n);
    EXPECT_EQ(differ.uCount, 0u) << "from frame " << differ.uFirst / 2 << " of " << n / 2;
}

// Twelve sounds played one after the other, each 2 MB decoded (6 s of mono
// at 44100 Hz, played as 16-bit stereo): those played out are kept decoded
// up to 16 MB, the one playing besides, rather than all 24 MB.
TEST_F(AudioSleepTest, SoundsPlayedOutAreNotAllKeptDecoded)
{
    const int kFrames = 6 * 44100;
    const size_t kDecoded = (size_t)kFrames * 4;
    ASSERT_TRUE(standin::StartAudioCapture(m_dir.File("capture.wav")));
    for (int i = 0; i < 12; ++i) {
        const std::string path = m_dir.File("voice" + std::to_string(i) + ".wav");
        WriteFile(path, ConstantWav(1, 44100, kFrames, (int16_t)(100 + i)));
        const tAudioID id = m_audio.StartAudio(path, 100, 255, 0, nullptr, 0, 0);
        ASSERT_NE(id, kNoAudioID);
        Frames(1);
        EXPECT_LE(standin::detail::AudioDecodedBytes(), (16u << 20) + kDecoded) << "after sound " << i;
        m_audio.StopAudio(id, true);
    }
    ASSERT_TRUE(standin::StopAudioCapture());
}

// An Ogg Vorbis sound is decoded into room made for the whole stream at once:
// grown piece by piece, each new sound a long sitting plays would leave its
// trail of freed buffers in the heap. 10 s of mono at 44100 Hz is 882,000
// bytes of samples and 1,764,000 of the stereo mix; the decoder's own working
// memory comes on top (about a quarter of a megabyte here; grown piece by
// piece, the trail came to a megabyte more).
TEST_F(AudioSleepTest, AnOggSoundIsDecodedWithoutATrailOfBuffers)
{
    if (!alloccount::Available()) GTEST_SKIP() << "allocations are counted in the sanitizer build";
    ASSERT_TRUE(WriteOgg(m_dir.File("long.ogg"), 44100, 441000));
    std::vector<int16_t> stereo;
    const long long bytes =
        alloccount::CountBytes([&] { ASSERT_TRUE(standin::detail::DecodeSound(m_dir.File("long.ogg"), stereo)); });
    EXPECT_EQ(stereo.size(), 2u * 441000u);
    EXPECT_LT(bytes, 882000 + 1764000 + 512 * 1024);
}

}  // namespace
}  // namespace platformtest
