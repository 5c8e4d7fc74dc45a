// Sounds end when their real length has passed on the platform clock; the
// capture holds the mix of what played.
#include <functional>

#include "AudioTestSupport.h"
#include "support/SoundSamples.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

TEST_F(AudioTest, LengthsFromHeaders)
{
    WriteFile(m_dir.File("mono16.wav"), ConstantWav(1, 44100, 22050, 100));
    // 4000 samples in two channels are 2000 frames, which at 8000 Hz last 0.25 s.
    WriteFile(m_dir.File("stereo8.wav"), WavBytes(2, 8000, 8, std::vector<int16_t>(2 * 2000, 0)));
    std::string truncated = ConstantWav(1, 1000, 1000, 5);
    // The header still announces 1000 samples, but only 500 follow it. The expected 500000 us
    // shows that the length comes from the data present.
    WriteFile(m_dir.File("truncated.wav"), truncated.substr(0, 44 + 500 * 2));  // half the data
    std::string zeroRate = ConstantWav(1, 1000, 10, 0);
    // Bytes 24 to 27 of this header hold the sample rate. A length can't be worked out by dividing
    // by zero, so the answer must be -1.
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    WriteFile(m_dir.File("zerorate.wav"), zeroRate);
    std::string zeroAlign = ConstantWav(1, 1000, 10, 0);
    // Bytes 32 and 33 hold the size of one frame, another value that must not be divided by when
    // it is zero.
    zeroAlign[32] = zeroAlign[33] = 0;
    WriteFile(m_dir.File("zeroalign.wav"), zeroAlign);
    WriteFile(m_dir.File("tinyrate.wav"), ConstantWav(1, 2, 100, 0));  // would resample into gigabytes
    // A RIFF header with neither a format nor a data chunk. The length 12 is given because the
    // size field contains NULs.
    WriteFile(m_dir.File("short.wav"), std::string("RIFF\x04\0\0\0WAVE", 12));
    WriteFile(m_dir.File("text.wav"), "not a sound at all");
    // 33075 samples at 22050 Hz last 1.5 s.
    ASSERT_TRUE(WriteOgg(m_dir.File("tone.ogg"), 22050, 33075));
    WriteFile(m_dir.File("broken.ogg"), "OggS and then nothing");

    struct Case {
        const char* szFile;
        int64_t iUsec;
    };
    // -1 stands for no usable length, whether the file is missing, malformed or not a sound.
    const Case cases[] = {
        {"mono16.wav", 500000}, {"stereo8.wav", 250000}, {"truncated.wav", 500000}, {"zerorate.wav", -1},
        {"zeroalign.wav", -1},  {"short.wav", -1},       {"text.wav", -1},          {"missing.wav", -1},
        {"tone.ogg", 1500000},  {"broken.ogg", -1},      {"tinyrate.wav", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(standin::SoundLengthUsec(m_dir.File(c.szFile)), c.iUsec) << c.szFile;
}

TEST_F(AudioTest, CompletionArrivesWhenTheLengthHasPassed)
{
    WriteFile(m_dir.File("half.wav"), ConstantWav(1, 44100, 22050, 100));  // 0.5 s
    tAudioID id = m_audio.StartAudio(m_dir.File("half.wav"), 100, 255, 0, &m_listener, 0, 1);
    ASSERT_NE(id, kNoAudioID);
    EXPECT_TRUE(m_audio.IsAudioPlaying(id));
    RunFrames(29, 16667);  // 483343 us: not yet
    EXPECT_TRUE(m_listener.m_lIDs.empty());
    RunFrames(1, 16667);  // 500010 us
    ASSERT_EQ(m_listener.m_lIDs.size(), 1u);
    EXPECT_EQ(m_listener.m_lIDs[0], id);
    // By the time the listener has been told, the id no longer counts as playing.
    EXPECT_FALSE(m_audio.IsAudioPlaying(id));
    RunFrames(10, 16667);
    EXPECT_EQ(m_listener.m_lIDs.size(), 1u) << "one completion per sound";
}

TEST_F(AudioTest, OggLengthTimesTheCompletion)
{
    ASSERT_TRUE(WriteOgg(m_dir.File("tone.ogg"), 22050, 22050));  // 1 s
    tAudioID id = m_audio.StartAudio(m_dir.File("tone.ogg"), 80, 255, 0, &m_listener, 0, 1);
    ASSERT_NE(id, kNoAudioID);
    // Nine frames reach 0.9 s; the tenth lands exactly on 1 s, which already counts as the end.
    RunFrames(9, 100000);
    EXPECT_TRUE(m_listener.m_lIDs.empty());
    RunFrames(1, 100000);
    EXPECT_EQ(m_listener.m_lIDs, std::vector<tAudioID>{id});
}

TEST_F(AudioTest, PauseHoldsTheClockOfTheSound)
{
    WriteFile(m_dir.File("one.wav"), ConstantWav(1, 1000, 1000, 1));  // 1 s
    tAudioID id = m_audio.StartAudio(m_dir.File("one.wav"), 100, 255, 0, &m_listener, 0, 1);
    RunFrames(4, 100000);
    m_audio.PauseAudio(id);
    RunFrames(20, 100000);  // paused for 2 s
    EXPECT_TRUE(m_listener.m_lIDs.empty());
    m_audio.ResumeAudio(id);
    // 0.4 s played before the pause and 0.5 s now make 0.9 s, though the clock stands at 2.9 s.
    // One more frame completes the second.
    RunFrames(5, 100000);
    EXPECT_TRUE(m_listener.m_lIDs.empty());
    RunFrames(1, 100000);
    EXPECT_EQ(m_listener.m_lIDs, std::vector<tAudioID>{id});
}

// A frame in which no sound can have ended leaves the voices alone; each of
// these makes a sound end sooner than the sounds already playing would, and
// its completion must still come in the frame in which its length has passed.
TEST_F(AudioTest, SoundThatEndsFirstIsHeardOnItsFrame)
{
    WriteFile(m_dir.File("long.wav"), ConstantWav(1, 1000, 2000, 1));  // 2 s
    WriteFile(m_dir.File("half.wav"), ConstantWav(1, 1000, 500, 1));   // 0.5 s
    WriteFile(m_dir.File("short.wav"), ConstantWav(1, 1000, 200, 1));  // 0.2 s
    const uint64_t kFrame = 10000;                                     // 10 ms
    auto start = [this](const char* p_szFile) {
        return m_audio.StartAudio(m_dir.File(p_szFile), 100, 255, 0, &m_listener, 0, 1);
    };
    struct Case {
        const char* szWhat;
        std::function<tAudioID()> fnPlay;  // from clock 0; returns the sound that ends first
        uint64_t uiEnd;                    // clock of its completion
    };
    // The expected clock is the time at which the sound starts or resumes plus what is left of it:
    // 0.1 + 0.2 s in the first case, 0.3 + 0.4 s in the second.
    const Case cases[] = {
        {"a short sound starts while a long one plays",
         [&] {
             start("long.wav");
             RunFrames(10, kFrame);
             return start("short.wav");  // at 0.1 s, for 0.2 s
         },
         300000},
        {"a paused sound resumes while a long one plays",
         [&] {
             start("long.wav");
             const tAudioID id = start("half.wav");
             RunFrames(10, kFrame);
             m_audio.PauseAudio(id);  // 0.1 s played
             RunFrames(20, kFrame);
             m_audio.ResumeAudio(id);  // at 0.3 s, 0.4 s left
             return id;
         },
         700000},
        {"the clock is set back while a sound plays",
         [&] {
             standin::SetClockUsec(1000000);
             const tAudioID id = start("half.wav");
             RunFrames(20, kFrame);  // 0.2 s played, until 1.2 s
             // The clock now stands before the sound's start, so an unsigned difference between
             // the two would wrap. The 0.2 s already played must be kept, and the next frame only
             // takes up the new time: 0.21 + 0.3 = 0.51 s.
             standin::SetClockUsec(200000);
             return id;  // 0.3 s left from 0.21 s, the next frame
         },
         510000},
        {"a sound is paused after the clock is set back",
         [&] {
             standin::SetClockUsec(1000000);
             const tAudioID id = start("half.wav");
             RunFrames(20, kFrame);  // 0.2 s played, until 1.2 s
             standin::SetClockUsec(200000);
             // No frame runs between setting the clock back and the pause, so the pause itself has
             // to cope with the earlier time. The 0.1 s spent paused doesn't count.
             m_audio.PauseAudio(id);
             RunFrames(10, kFrame);
             m_audio.ResumeAudio(id);  // at 0.3 s, 0.3 s left
             return id;
         },
         600000},
    };
    for (const Case& c : cases) {
        // The order matters: first the sounds left from the last case are stopped, then the clock
        // goes to 0, then waiting completions are dispatched, and only then are the records
        // cleared. Clearing sooner could let an old completion count for this case.
        m_audio.StopAllAudio();
        standin::SetClockUsec(0);
        standin::DispatchEvents();
        m_listener.m_lIDs.clear();
        m_listener.m_lAt.clear();
        const tAudioID id = c.fnPlay();
        // Steps one frame at a time so that the recorded time is exact to 10 ms. The limit of 200
        // frames turns a missing completion into a failure rather than an endless loop.
        for (int i = 0; i < 200 && m_listener.m_lIDs.empty(); ++i) RunFrames(1, kFrame);
        ASSERT_FALSE(m_listener.m_lIDs.empty()) << c.szWhat;
        EXPECT_EQ(m_listener.m_lIDs[0], id) << c.szWhat;
        EXPECT_EQ(m_listener.m_lAt[0], c.uiEnd) << c.szWhat;
    }
}

TEST_F(AudioTest, StopTellsTheListenerUnlessAskedNotTo)
{
    WriteFile(m_dir.File("long.wav"), ConstantWav(1, 1000, 10000, 1));
    tAudioID told = m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1);
    tAudioID quiet = m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1);
    // The second argument true suppresses the completion; false below leaves one waiting for the
    // next dispatch.
    m_audio.StopAudio(quiet, true);
    m_audio.StopAudio(told, false);
    EXPECT_TRUE(m_listener.m_lIDs.empty()) << "completions wait for the dispatch";
    RunFrames(1, 1000);
    EXPECT_EQ(m_listener.m_lIDs, std::vector<tAudioID>{told});
    EXPECT_EQ(standin::ActiveVoiceCount(), 0);

    m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1);
    m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1);
    m_audio.StopAllAudio();
    RunFrames(1, 1000);
    // Still the one completion from above: StopAllAudio tells the listener nothing about the two
    // sounds it ended.
    EXPECT_EQ(m_listener.m_lIDs.size(), 1u);
    EXPECT_EQ(standin::ActiveVoiceCount(), 0);
}

TEST_F(AudioTest, NoFreeVoiceOrUnreadableFileGivesNoID)
{
    WriteFile(m_dir.File("long.wav"), ConstantWav(1, 1000, 10000, 1));
    std::vector<tAudioID> ids;
    // Takes up the voices until none is free, so the next start has to be refused.
    for (unsigned i = 0; i < kAudioMaxVoices; ++i)
        ids.push_back(m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1));
    for (tAudioID id : ids) EXPECT_NE(id, kNoAudioID);
    EXPECT_EQ(m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1), kNoAudioID);
    // The voice is free at once; the start below succeeds with no frame run in between.
    m_audio.StopAudio(ids[3], true);
    EXPECT_NE(m_audio.StartAudio(m_dir.File("long.wav"), 100, 255, 0, &m_listener, 0, 1), kNoAudioID);
    // Frees the voices again, as otherwise the two refusals below could come from the lack of a
    // voice rather than from the file.
    m_audio.StopAllAudio();

    WriteFile(m_dir.File("text.wav"), "garbage");
    EXPECT_EQ(m_audio.StartAudio(m_dir.File("text.wav"), 100, 255, 0, &m_listener, 0, 1), kNoAudioID);
    EXPECT_EQ(m_audio.StartAudio(m_dir.File("none.wav"), 100, 255, 0, &m_listener, 0, 1), kNoAudioID);
}

TEST_F(AudioTest, LoopedSoundWithoutListenerPlaysOnQuietly)
{
    WriteFile(m_dir.File("loop.wav"), ConstantWav(1, 1000, 100, 1));  // 0.1 s
    // 2^30 plays of 0.1 s would last over three years, so the sound is still going after the 10 s
    // run below, about 100 plays in.
    tAudioID id = m_audio.StartAudio(m_dir.File("loop.wav"), 100, 255, 0, nullptr, 1u << 30, 2);
    ASSERT_NE(id, kNoAudioID);
    RunFrames(100, 100000);
    EXPECT_TRUE(m_audio.IsAudioPlaying(id));
    EXPECT_TRUE(m_listener.m_lIDs.empty());

    // Three plays of 0.1 s, told to the service's own listener.
    CAudioMPI withDefault(&m_listener);
    // With no listener passed in, the completion goes to the one given to the constructor. The 3
    // counts plays in all, not repeats after the first: the sound ends at 0.3 s, on the third
    // frame.
    tAudioID thrice = withDefault.StartAudio(m_dir.File("loop.wav"), 100, 255, 0, nullptr, 3,
                                             kAudioOptionsLooped | kAudioOptionsDoneMsgAfterComplete);
    RunFrames(2, 100000);
    EXPECT_TRUE(m_listener.m_lIDs.empty());
    RunFrames(1, 100000);
    EXPECT_EQ(m_listener.m_lIDs, std::vector<tAudioID>{thrice});
}

TEST_F(AudioTest, ListenerDeletedBeforeCompletionIsNotCalled)
{
    WriteFile(m_dir.File("tinyrate.wav"), ConstantWav(1, 2, 100, 0));  // would resample into gigabytes
    WriteFile(m_dir.File("short.wav"), ConstantWav(1, 1000, 10, 1));
    {
        CompletionRecorder gone;
        // Two completions are open when the listener goes: this sound has yet to play out its 10
        // ms, and the other has been stopped with its message not yet dispatched.
        m_audio.StartAudio(m_dir.File("short.wav"), 100, 255, 0, &gone, 0, 1);
        tAudioID stopped = m_audio.StartAudio(m_dir.File("short.wav"), 100, 255, 0, &gone, 0, 1);
        m_audio.StopAudio(stopped, false);
    }
    RunFrames(2, 100000);  // would call freed listeners if they were kept
    EXPECT_EQ(standin::ActiveVoiceCount(), 0);
}

TEST_F(AudioTest, CaptureMixesSoundsWithVolumeAndPan)
{
    WriteFile(m_dir.File("a.wav"), ConstantWav(1, 44100, 4410, 1000));  // 0.1 s of 1000
    WriteFile(m_dir.File("b.wav"), ConstantWav(2, 44100, 8820, 2000));  // 0.2 s of 2000
    ASSERT_TRUE(standin::StartAudioCapture(m_dir.File("capture.wav")));
    // Volume 50 turns 1000 into 500, and pan 100 leaves the left channel at 0.
    m_audio.StartAudio(m_dir.File("a.wav"), 50, 255, 100, &m_listener, 0, 1);  // half, right only
    RunFrames(1, 50000);
    // Starts at 0.05 s, while the first sound still has 0.05 s to go. At 0.07 s both are heard: 0
    // + 2000 on the left, 500 + 2000 on the right.
    m_audio.StartAudio(m_dir.File("b.wav"), 100, 255, 0, &m_listener, 0, 1);
    // The second sound ends at 0.25 s, but the capture follows the clock and goes on in silence to
    // 0.55 s.
    RunFrames(10, 50000);
    ASSERT_TRUE(standin::StopAudioCapture());

    std::string wav = ReadFile(m_dir.File("capture.wav"));
    // Must hold before the header is taken apart, as the samples are read from byte 44 on.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    std::vector<int16_t> s = zoq_test::Samples16(wav, 44);
    ASSERT_EQ(s.size(), 2u * 24255u);  // 0.55 s at 44100 Hz, two channels
    // The channels alternate, so a time becomes a frame number, doubled, plus the channel: 0.07 s
    // on the right is sample 3087 * 2 + 1 = 6175.
    auto at = [&](double p_fSec, int p_iChannel) { return s[(size_t)(p_fSec * 44100) * 2 + (size_t)p_iChannel]; };
    EXPECT_EQ(at(0.01, 0), 0);
    EXPECT_EQ(at(0.01, 1), 500);
    EXPECT_EQ(at(0.07, 0), 2000);
    EXPECT_EQ(at(0.07, 1), 2500);
    EXPECT_EQ(at(0.2, 0), 2000);
    EXPECT_EQ(at(0.2, 1), 2000);
    EXPECT_EQ(at(0.3, 0), 0);
    EXPECT_EQ(at(0.3, 1), 0);
}

}  // namespace
}  // namespace platformtest
