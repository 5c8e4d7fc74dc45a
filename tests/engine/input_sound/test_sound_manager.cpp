// The sound manager over the platform stand-in: the values the platform gets,
// slots, loops, queues, fades, mutes, missing files and refused starts.
#include <algorithm>

#include "SoundFixture.h"
#include "StandIn.h"
#include "ZUL_LinkedList.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"
#include "audio/old/AUD_StereoPositioning.h"

using old_audio::Sound;
using old_audio::SoundManager;
using soundtest::Call;

namespace {

using soundtest::F;

bool LogHas(const std::string& p_sText)
{
    for (const std::string& line : standin::CapturedDebugLines())
        if (line.find(p_sText) != std::string::npos) return true;
    return false;
}

class SoundManagerTest : public soundtest::SoundTest {
protected:
    // Starts sounds on p_other until the platform refuses one (at most 64)
    // and gives the number it took.
    int TakeEveryFreeVoice(Quendrix::Tavu::CAudioMPI& p_other)
    {
        int busy = 0;
        while (busy < 64 && p_other.StartAudio(Glib::ustring(m_sTitle + "a.wav"), 50, 255, 0, nullptr, 0, 1) !=
                                Quendrix::Tavu::kNoAudioID) {
            ++busy;
        }
        return busy;
    }
};

// Start volume of every preset at full slot volume.
TEST_F(SoundManagerTest, StartVolumeOfEveryPreset)
{
    const int expected[SoundManager::PRESET_COUNT] = {100, 80, 75, 60, 100, 100, 80, 80, 80, 60, 60, 75, 75};
    for (int p = 0; p < SoundManager::PRESET_COUNT; ++p) {
        m_recorder.calls.clear();
        const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::eVolumePreset(p), false, true);
        ASSERT_NE(slot, -1);
        const auto starts = m_recorder.Of(Call::START);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].value, expected[p]) << "preset " << p;
        SoundManager::Stop(slot, false);
    }
}

struct VolumeCase {
    int preset;
    double volume;
    int platform;
};

TEST_F(SoundManagerTest, SetVolumeSendsPresetTimesVolumeTimesHundred)
{
    const VolumeCase cases[] = {
        {3, 1.0, 60}, {2, 0.5, 37},  {0, 0.5, 50},  {1, 0.25, 19} /* 0.8 x 0.25 is 0.19999 in 16.16 */,
        {0, 0.0, 0},  {0, 1.0, 100}, {0, 2.0, 100},  // beyond full: clamped to the platform's range
        {0, -0.5, 0},                                // below silence: clamped instead of wrapping to 206
    };
    for (const VolumeCase& c : cases) {
        m_recorder.calls.clear();
        const int slot =
            SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::eVolumePreset(c.preset), false, true);
        ASSERT_NE(slot, -1);
        SoundManager::SetVolume(slot, F(c.volume));
        const auto vols = m_recorder.Of(Call::VOLUME);
        ASSERT_EQ(vols.size(), 1u);
        EXPECT_EQ(vols[0].value, c.platform) << "preset " << c.preset << " volume " << c.volume;
        EXPECT_EQ(vols[0].id, m_recorder.Of(Call::START)[0].id);
        SoundManager::Stop(slot, false);
    }
}

TEST_F(SoundManagerTest, FreeSlotsAreReused)
{
    EXPECT_EQ(SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true), 0);
    EXPECT_EQ(SoundManager::PlayChangingLoop("b.wav", "b", SoundManager::PRESET_0, false, true), 1);
    SoundManager::Stop(0, false);
    EXPECT_EQ(m_recorder.Of(Call::STOP).size(), 1u);
    EXPECT_EQ(SoundManager::PlayChangingLoop("c.wav", "c", SoundManager::PRESET_0, false, true), 0);
    EXPECT_EQ(SoundManager::s_vSounds->GetCount(), 2u);
}

TEST_F(SoundManagerTest, ChangingLoopRepeatsUntilChangedThenFreesAndTellsOwner)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "music", true, true, false);  // 250 ms, loops
    ASSERT_TRUE(handle.IsPlaying());
    Frames(10, 100);  // 1 s: three completions, each starting it again
    EXPECT_EQ(Started(), (std::vector<std::string>{"b.wav", "b.wav", "b.wav", "b.wav"}));
    SoundManager::ChangeLoop(handle.m_iSlot, nullptr, nullptr, false, true);
    Frames(4, 100);
    EXPECT_EQ(Started().size(), 4u);
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_STREQ(handle.m_szName, "");
    EXPECT_TRUE(SoundManager::GetSlot(0)->m_bStopped);
}

// A loop changed to a file given by its full path plays that file: it is
// looked for where it will be opened from, not under the title.
TEST_F(SoundManagerTest, ChangeLoopToAFullPathKeepsThatFile)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "b", true, true, false);
    const std::string full = m_sTitle + "c.wav";
    SoundManager::ChangeLoop(handle.m_iSlot, full.c_str(), "c", false, false);
    EXPECT_STREQ(SoundManager::GetSlot(handle.m_iSlot)->m_pNextLoop->m_szFile, full.c_str());
    Frames(4, 100);
    EXPECT_EQ(Started(), (std::vector<std::string>{"b.wav", "c.wav"}));
    EXPECT_FALSE(LogHas("WARNING: Failed to load sound file"));
}

TEST_F(SoundManagerTest, CompletionOnlyQueuesTheNextStartUntilUpdate)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "b", true, true, false);
    standin::AdvanceClock(400 * 1000);
    standin::DispatchEvents();  // the completion arrives here
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 1u);
    EXPECT_EQ(SoundManager::s_llStartAudioRequests->GetCount(), 1);
    SoundManager::Update(F(0.4));
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 2u);
    EXPECT_EQ(SoundManager::s_llStartAudioRequests->GetCount(), 0);
    EXPECT_EQ(SoundManager::GetSlot(handle.m_iSlot)->m_uiAudioId, m_recorder.Of(Call::START)[1].id);
}

TEST_F(SoundManagerTest, QueuedFilesPlayOnceEachInOrderThenTheSlotIsFree)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("a.wav", "a", true, true, false);
    handle.QueueOrPlay("b.wav", "b", true, true, false);  // a playing handle queues
    handle.QueueOrPlay("c.wav", "c", true, true, false);
    EXPECT_EQ(handle.m_iSlot, 0);
    Frames(20, 100);  // 2 s: a (0.45) + b (0.25) + c (0.25), each started on the next frame
    EXPECT_EQ(Started(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_EQ(SoundManager::GetSlot(0)->m_pQueue, nullptr);
}

TEST_F(SoundManagerTest, FadeOverFramesEndsExactlyOnTarget)
{
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    SoundManager::SetVolumeFader(slot, F(0.0), F(0.5));
    Frame(250);
    Frame(250);
    const auto vols = m_recorder.Of(Call::VOLUME);
    ASSERT_EQ(vols.size(), 2u);
    EXPECT_EQ(vols[0].value, 50);
    EXPECT_EQ(vols[1].value, 0);
    EXPECT_EQ(SoundManager::GetSlot(slot)->m_fVolume, F(0.0));
    EXPECT_FALSE(SoundManager::GetSlot(slot)->m_bFading);
    Frame(250);
    EXPECT_EQ(m_recorder.Of(Call::VOLUME).size(), 2u);
}

// Frames without a fade pass the slots by: a fade that starts after such
// frames, and one that goes on after another has ended, still move every frame
// until they reach their targets.
TEST_F(SoundManagerTest, FadesAfterQuietFramesAndBesideAnEndedFadeReachTheirTargets)
{
    const int a = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    const int b = SoundManager::PlayChangingLoop("b.wav", "b", SoundManager::PRESET_0, false, true);
    Frames(3, 250);
    SoundManager::SetVolumeFader(a, F(0.0), F(0.5));  // 1 to 0 in two frames of 0.25 s
    SoundManager::SetVolumeFader(b, F(0.0), F(1.0));  // 1 to 0 in four
    const double kA[] = {0.5, 0.0, 0.0, 0.0, 0.0};
    const double kB[] = {0.75, 0.5, 0.25, 0.0, 0.0};
    for (int k = 0; k < 5; ++k) {
        Frame(250);
        EXPECT_EQ(SoundManager::GetSlot(a)->m_fVolume, F(kA[k])) << "frame " << k;
        EXPECT_EQ(SoundManager::GetSlot(b)->m_fVolume, F(kB[k])) << "frame " << k;
    }
    EXPECT_FALSE(SoundManager::GetSlot(a)->m_bFading);
    EXPECT_FALSE(SoundManager::GetSlot(b)->m_bFading);
    SoundManager::SetVolumeFader(a, F(1.0), F(0.5));
    Frame(250);
    EXPECT_EQ(SoundManager::GetSlot(a)->m_fVolume, F(0.5));
}

TEST_F(SoundManagerTest, FadeOverZeroTimeJumpsOnTheNextUpdate)
{
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    SoundManager::SetVolumeFader(slot, F(0.25), F(0.0));
    Frame(10);
    ASSERT_EQ(m_recorder.Of(Call::VOLUME).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::VOLUME)[0].value, 25);
}

TEST_F(SoundManagerTest, MutingAPresetSilencesItsSlotsAndUnmutingRestoresThem)
{
    const int s1 = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_8, false, true);
    const int s2 = SoundManager::PlayChangingLoop("b.wav", "b", SoundManager::PRESET_8, false, true);
    const int other = SoundManager::PlayChangingLoop("c.wav", "c", SoundManager::PRESET_0, false, true);
    SoundManager::SetVolume(s2, F(0.5));
    m_recorder.calls.clear();

    SoundManager::MuteChannel(SoundManager::PRESET_8, true);
    auto vols = m_recorder.Of(Call::VOLUME);
    ASSERT_EQ(vols.size(), 2u);
    EXPECT_EQ(vols[0].value, 0);
    EXPECT_EQ(vols[1].value, 0);
    SoundManager::MuteChannel(SoundManager::PRESET_8, true);
    EXPECT_EQ(m_recorder.Of(Call::VOLUME).size(), 2u);

    // While muted a volume change is remembered, not sent; a new slot starts silent.
    SoundManager::SetVolume(s1, F(0.25));
    EXPECT_EQ(m_recorder.Of(Call::VOLUME).size(), 2u);
    const int s3 = SoundManager::PlayChangingLoop("c.wav", "c", SoundManager::PRESET_8, false, true);
    EXPECT_EQ(m_recorder.Of(Call::START).back().value, 0);

    m_recorder.calls.clear();
    SoundManager::MuteChannel(SoundManager::PRESET_8, false);
    vols = m_recorder.Of(Call::VOLUME);
    ASSERT_EQ(vols.size(), 3u);
    EXPECT_EQ(vols[0].value, 19);  // 0.8 x 0.25, truncated
    EXPECT_EQ(vols[1].value, 39);  // 0.8 x 0.5, truncated
    EXPECT_EQ(vols[2].value, 80);  // the silent starter comes back at full volume
    (void)other;
    (void)s3;
}

TEST_F(SoundManagerTest, CompletionOfAMutedSlotRestartsItSilently)
{
    const int slot = SoundManager::PlayChangingLoop("b.wav", "b", SoundManager::PRESET_2, false, true);
    SoundManager::MuteChannel(SoundManager::PRESET_2, true);
    Frames(4, 100);
    const auto starts = m_recorder.Of(Call::START);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].value, 0);
    (void)slot;
}

TEST_F(SoundManagerTest, PauseAndResumeOnlyOnChange)
{
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    SoundManager::Pause(slot);
    SoundManager::Pause(slot);
    SoundManager::UnPause(slot);
    SoundManager::UnPause(slot);
    EXPECT_EQ(m_recorder.Of(Call::PAUSE).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::RESUME).size(), 1u);
}

// A loop's restart waits in the start list between the completion and the
// frame's Update; a pause in between holds the restart too.
TEST_F(SoundManagerTest, LoopPausedBeforeItsRestartStaysPaused)
{
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    standin::AdvanceClock(500 * 1000);  // a.wav lasts 450 ms
    standin::DispatchEvents();
    SoundManager::Pause(slot);
    SoundManager::Update(F(0.5));
    ASSERT_EQ(m_recorder.Of(Call::START).size(), 2u);
    const uint32_t restart = m_recorder.Of(Call::START)[1].id;
    EXPECT_EQ(m_recorder.calls.back().kind, Call::PAUSE);
    EXPECT_EQ(m_recorder.calls.back().id, restart);
    Frames(20, 100);  // paused, it never completes and never starts again
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 2u);
    SoundManager::UnPause(slot);
    ASSERT_EQ(m_recorder.Of(Call::RESUME).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::RESUME)[0].id, restart);
    Frames(5, 100);
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 3u);
}

struct PanCase {
    double pan;
    int sent;
};

TEST_F(SoundManagerTest, PanIsSentAsHundredths)
{
    const PanCase cases[] = {{0.0, 0}, {1.0, 100}, {-1.0, -100}, {0.5, 50}, {-0.25, -25}};
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    for (const PanCase& c : cases) {
        m_recorder.calls.clear();
        SoundManager::SetPan(slot, F(c.pan));
        ASSERT_EQ(m_recorder.Of(Call::PAN).size(), 1u);
        EXPECT_EQ(m_recorder.Of(Call::PAN)[0].value, c.sent) << c.pan;
    }
}

TEST_F(SoundManagerTest, MissingFilePlaysTheMissingSoundWithAWarning)
{
    const int slot = SoundManager::PlayChangingLoop("nothere.wav", "x", SoundManager::PRESET_0, false, true);
    EXPECT_NE(slot, -1);
    EXPECT_EQ(Started(), (std::vector<std::string>{"audio/missingaudio.wav"}));
    EXPECT_TRUE(LogHas("WARNING: Failed to load sound file nothere.wav"));
}

struct TitlePathCase {
    const char* file;
    const char* plays;  // what starts, after the title folder
    bool refused;       // with the log line
};

// A title-relative sound may not leave the title's folder once joined to the
// title path; a path that only looks unusual but stays inside plays.
TEST_F(SoundManagerTest, TitleRelativePathsMustStayInsideTheTitle)
{
    soundtest::WriteWav(m_sTitle + "../zoq_outside.wav", 200);
    const TitlePathCase cases[] = {
        {"../zoq_outside.wav", "audio/missingaudio.wav", true},
        {"audio/../../zoq_outside.wav", "audio/missingaudio.wav", true},
        {"/../zoq_outside.wav", "audio/missingaudio.wav", true},
        {"a/./b/../../../zoq_outside.wav", "audio/missingaudio.wav", true},
        {"..\\zoq_outside.wav", "audio/missingaudio.wav", true},
        {"/a.wav", "/a.wav", false},
        {"audio/../a.wav", "audio/../a.wav", false},
        {"./a.wav", "./a.wav", false},
        {"audio/./../b.wav", "audio/./../b.wav", false},
        {"/etc/passwd", "audio/missingaudio.wav", false},  // the title's own etc/passwd: absent
        {"..a.wav", "audio/missingaudio.wav", false},      // a name, not a climb: absent
    };
    for (const TitlePathCase& c : cases) {
        m_recorder.calls.clear();
        standin::ClearCapturedDebugLines();
        const int slot = SoundManager::PlayChangingLoop(c.file, "x", SoundManager::PRESET_0, false, true);
        EXPECT_NE(slot, -1) << c.file;
        EXPECT_EQ(Started(), (std::vector<std::string>{c.plays})) << c.file;
        EXPECT_EQ(LogHas("Refused sound path outside the title"), c.refused) << c.file;
        SoundManager::Stop(slot, false);
    }
    // Queued files are checked the same way.
    m_recorder.calls.clear();
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("a.wav", "a", false, true, false);
    handle.QueueOrPlay("audio/../b.wav", "b", false, true, false);
    handle.QueueOrPlay("../zoq_outside.wav", "c", false, true, false);
    Frames(20, 100);
    EXPECT_EQ(Started(), (std::vector<std::string>{"a.wav", "audio/../b.wav", "audio/missingaudio.wav"}));
    std::remove((m_sTitle + "../zoq_outside.wav").c_str());
}

// A path that does not fit the manager's 1024-byte buffer is refused, never
// cut: cut at 1023 bytes, "<dirs>/x.wavEXTRA" would start the file "<dirs>/x.wav".
TEST_F(SoundManagerTest, PathsTooLongForTheBufferAreRefusedNotCut)
{
    // Folders under the title so that title + folders + "x.wav" is exactly 1023 bytes.
    std::string sDirs;
    size_t uRest = 1023 - m_sTitle.size() - std::string("x.wav").size();
    while (uRest > 0) {
        const size_t uPart = std::min<size_t>(uRest, 200);
        sDirs += std::string(uPart - 1, 'd') + "/";
        uRest -= uPart;
    }
    const std::string sShort = sDirs + "x.wav";
    ASSERT_EQ(m_sTitle.size() + sShort.size(), 1023u);
    soundtest::WriteWav(m_sTitle + sShort, 200);

    struct LongCase {
        std::string file;
        bool titleRelative;
        const char* plays;
        bool refused;
    };
    const LongCase cases[] = {
        {sShort, true, nullptr, false},  // fits exactly: plays itself
        {sShort + "EXTRA", true, "audio/missingaudio.wav", true},
        // A full path that long is already refused by the file layer's check.
        {m_sTitle + sShort + "EXTRA", false, "audio/missingaudio.wav", false},
    };
    for (const LongCase& c : cases) {
        m_recorder.calls.clear();
        standin::ClearCapturedDebugLines();
        const int slot =
            SoundManager::PlayChangingLoop(c.file.c_str(), "x", SoundManager::PRESET_0, false, c.titleRelative);
        EXPECT_NE(slot, -1) << c.file.size();
        EXPECT_EQ(Started(), (std::vector<std::string>{c.plays ? std::string(c.plays) : sShort})) << c.file.size();
        EXPECT_EQ(LogHas("Refused sound path that is too long"), c.refused) << c.file.size();
        SoundManager::Stop(slot, false);
    }
}

// Without a missing-sound file a missing sound is refused and the program goes on.
TEST_F(SoundManagerTest, MissingFileWithoutFallbackFailsWithoutEndingTheProgram)
{
    SetMissingPath(nullptr);
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("nothere.wav", "x", false, true, false);
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_TRUE(m_recorder.Of(Call::START).empty());
    EXPECT_TRUE(LogHas("Couldn't open"));
    EXPECT_EQ(SoundManager::PlaySteadyLoop("nothere.wav", SoundManager::PRESET_1), -1);
    // The freed slot is taken by the next sound.
    handle.QueueOrPlay("a.wav", "a", false, true, false);
    EXPECT_EQ(handle.m_iSlot, 0);
}

// A queued file that disappears before its turn ends the slot instead of the program.
TEST_F(SoundManagerTest, QueuedFileThatVanishesEndsTheSlot)
{
    SetMissingPath(nullptr);
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("a.wav", "a", false, true, false);
    handle.QueueOrPlay("b.wav", "b", false, true, false);
    std::remove((m_sTitle + "b.wav").c_str());
    Frames(8, 100);
    EXPECT_EQ(Started(), (std::vector<std::string>{"a.wav"}));
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_TRUE(SoundManager::GetSlot(0)->m_bStopped);
}

// Stopping a slot whose next sound is already waiting to start drops that start.
TEST_F(SoundManagerTest, StopDropsTheSlotsWaitingStart)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "b", true, true, false);
    standin::AdvanceClock(400 * 1000);
    standin::DispatchEvents();
    ASSERT_EQ(SoundManager::s_llStartAudioRequests->GetCount(), 1);
    handle.StopIfPlaying();
    SoundManager::Update(F(0.4));
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 1u);
    EXPECT_EQ(standin::ActiveVoiceCount(), 0);
}

TEST_F(SoundManagerTest, RefusedStartFreesItsSlotStopsAllAndKeepsOtherSlotIndices)
{
    // Slots 0, 1 and 2 play; slot 1 is freed, so the next play takes it.
    ASSERT_EQ(SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true), 0);
    ASSERT_EQ(SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true), 1);
    old_audio::StereoPositioning stereo(F(20.0), F(100.0));
    const int source = stereo.AddSource("c.wav", math::Vec2D(F(0.0), F(0.0)));
    ASSERT_EQ(stereo.GetSource(source)->m_iSlot, 2);
    SoundManager::tSoundInfo* sourceRecord = SoundManager::GetSlot(2);
    SoundManager::Stop(1, false);
    // Every other voice of the platform is busy.
    Quendrix::Tavu::CAudioMPI other(nullptr);
    const int busy = TakeEveryFreeVoice(other);
    ASSERT_LT(busy, 64) << "the platform never ran out of voices";

    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "b", false, true, false);
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_TRUE(SoundManager::m_bVorbisChannelsExceeded);
    EXPECT_FALSE(m_recorder.Of(Call::STOP_ALL).empty());
    // The table keeps its three slots, each where it was: the positioned source
    // still names its own record.
    ASSERT_EQ(SoundManager::s_vSounds->GetCount(), 3u);
    EXPECT_EQ(SoundManager::GetSlot(2), sourceRecord);
    EXPECT_TRUE(SoundManager::GetSlot(1)->m_bStopped);
    EXPECT_EQ(SoundManager::GetSlot(1)->m_pNextLoop, nullptr);
}

// A queued start that the platform refuses ends the slot: nothing would ever
// complete it, and its handle would report playing for ever.
TEST_F(SoundManagerTest, RefusedQueuedStartEndsTheSlotAndTellsItsOwner)
{
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("b.wav", "b", true, true, false);
    standin::AdvanceClock(400 * 1000);
    standin::DispatchEvents();  // completion: the restart waits for Update
    Quendrix::Tavu::CAudioMPI other(nullptr);
    const int busy = TakeEveryFreeVoice(other);
    ASSERT_LT(busy, 64) << "the platform never ran out of voices";
    SoundManager::Update(F(0.4));
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_TRUE(SoundManager::GetSlot(0)->m_bStopped);
    EXPECT_TRUE(SoundManager::m_bVorbisChannelsExceeded);
}

// Every way a slot ends leaves it in one state: free, nothing queued or
// waiting to start, no audio id, not paused or fading, and its owner told.
class SlotEndTest;
struct SlotEnd {
    const char* name;
    void (*end)(SlotEndTest& p_test, Sound& p_handle);
};

class SlotEndTest : public SoundManagerTest, public ::testing::WithParamInterface<SlotEnd> {
public:
    using SoundManagerTest::Frames;
    using SoundManagerTest::SetMissingPath;
    using SoundManagerTest::TakeEveryFreeVoice;
};

TEST_P(SlotEndTest, LeavesTheSlotFree)
{
    Sound handle(SoundManager::PRESET_0);
    GetParam().end(*this, handle);
    EXPECT_FALSE(handle.IsPlaying());
    const SoundManager::tSoundInfo* info = SoundManager::GetSlot(0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_bStopped);
    EXPECT_FALSE(info->m_bPaused);
    EXPECT_FALSE(info->m_bFading);
    EXPECT_EQ(info->m_pQueue, nullptr);
    EXPECT_EQ(info->m_pNextLoop, nullptr);
    EXPECT_EQ(info->m_pOwner, nullptr);
    EXPECT_EQ(info->m_uiAudioId, Quendrix::Tavu::kNoAudioID);
    EXPECT_EQ(SoundManager::s_llStartAudioRequests->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SlotEndTest,
                         ::testing::Values(SlotEnd{"Stop",
                                                   [](SlotEndTest&, Sound& p_handle) {
                                                       p_handle.QueueOrPlay("a.wav", "a", false, true, false);
                                                       p_handle.QueueOrPlay("b.wav", "b", false, true, false);
                                                       SoundManager::Pause(0);
                                                       SoundManager::SetVolumeFader(0, F(0.5), F(10.0));
                                                       SoundManager::Stop(0, false);
                                                   }},
                                           SlotEnd{"CompletionWithNothingToFollow",
                                                   [](SlotEndTest& p_test, Sound& p_handle) {
                                                       p_handle.QueueOrPlay("a.wav", "a", false, true, false);
                                                       p_handle.QueueOrPlay("b.wav", "b", false, true, false);
                                                       SoundManager::SetVolumeFader(0, F(0.5), F(10.0));
                                                       p_test.Frames(20, 100);
                                                   }},
                                           SlotEnd{"QueuedStartRefused",
                                                   [](SlotEndTest& p_test, Sound& p_handle) {
                                                       p_handle.QueueOrPlay("b.wav", "b", true, true, false);
                                                       SoundManager::SetVolumeFader(0, F(0.5), F(10.0));
                                                       standin::AdvanceClock(400 * 1000);
                                                       standin::DispatchEvents();  // the restart waits for Update
                                                       Quendrix::Tavu::CAudioMPI other(nullptr);
                                                       ASSERT_LT(p_test.TakeEveryFreeVoice(other), 64);
                                                       SoundManager::Update(F(0.4));
                                                   }},
                                           SlotEnd{"FileThatCannotStart",
                                                   [](SlotEndTest& p_test, Sound& p_handle) {
                                                       p_test.SetMissingPath(nullptr);
                                                       p_handle.QueueOrPlay("nothere.wav", "x", false, true, false);
                                                   }}),
                         [](const ::testing::TestParamInfo<SlotEnd>& p_info) { return p_info.param.name; });

TEST_F(SoundManagerTest, StopAllSoundsTellsEveryOwnerAndDropsWaitingStarts)
{
    Sound music(SoundManager::PRESET_1), voice(SoundManager::PRESET_0);
    music.QueueOrPlay("b.wav", "m", true, true, false);
    voice.QueueOrPlay("a.wav", "v", false, true, false);
    standin::AdvanceClock(400 * 1000);
    standin::DispatchEvents();
    SoundManager::StopAllSounds();
    SoundManager::Update(F(0.4));
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 2u);
    EXPECT_EQ(m_recorder.Of(Call::STOP_ALL).size(), 1u);
}

TEST_F(SoundManagerTest, ClearForgetsEverySlotAndWaitingStart)
{
    Sound music(SoundManager::PRESET_1);
    music.QueueOrPlay("b.wav", "m", true, true, false);
    standin::AdvanceClock(400 * 1000);
    standin::DispatchEvents();
    SoundManager::Clear();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(SoundManager::s_vSounds, nullptr);
    EXPECT_EQ(SoundManager::s_llStartAudioRequests->GetCount(), 0);
    SoundManager::Update(F(0.4));
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 1u);
    music.QueueOrPlay("a.wav", "m", true, true, false);  // the table comes back
    EXPECT_EQ(music.m_iSlot, 0);
}

TEST_F(SoundManagerTest, StoreCurrentQueueCopiesTheQueue)
{
    const int slot = SoundManager::PlayChangingLoop("a.wav", "a", SoundManager::PRESET_0, false, true);
    EXPECT_EQ(SoundManager::StoreCurrentQueue(slot), nullptr);
    SoundManager::Queue(slot, "b.wav", "b", false, true);  // becomes the next sound
    EXPECT_EQ(SoundManager::StoreCurrentQueue(slot), nullptr);
    SoundManager::Queue(slot, "c.wav", "c", false, true);
    SoundManager::QueueList* copy = SoundManager::StoreCurrentQueue(slot);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCount(), 1u);
    EXPECT_STREQ((*copy)[0]->m_szFile, "c.wav");
    EXPECT_NE((*copy)[0]->m_szFile, (*SoundManager::GetSlot(slot)->m_pQueue)[0]->m_szFile);
    delete (*copy)[0];
    delete copy;
}

}  // namespace
