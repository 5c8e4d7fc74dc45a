// A looping sound restarts inside steady frames: once warmed up, that takes no
// heap memory, in the sound manager or in the platform's audio service.
#include <pthread.h>

#include <filesystem>

#include <atomic>
#include <cstddef>

#include "SoundFixture.h"
#include "StandIn.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOUND_TEST_COUNTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOUND_TEST_COUNTS 1
#endif
#endif

using old_audio::Sound;
using old_audio::SoundManager;

namespace {

#ifdef SOUND_TEST_COUNTS
// The sanitizer runtime's allocation hooks (its header is not installed with
// every compiler). Every block it hands out on the counting thread is counted.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*p_fnMalloc)(const volatile void*, size_t),
                                                         void (*p_fnFree)(const volatile void*));
std::atomic<bool> g_bCounting{false};
std::atomic<long> g_iCount{0};
pthread_t g_countingThread;

void OnMalloc(const volatile void*, size_t)
{
    if (g_bCounting.load() && pthread_equal(pthread_self(), g_countingThread)) ++g_iCount;
}
void OnFree(const volatile void*) {}

bool InstallHooks()
{
    static const bool s_bInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return s_bInstalled;
}
#endif

class SoundAllocationTest : public soundtest::SoundTest {
protected:
    // Runs p_fn and returns the heap allocations it made (the recorder of
    // platform calls and the capture of log lines, test tools that allocate
    // themselves, are off meanwhile).
    template <class F>
    long Count(F p_fn)
    {
#ifdef SOUND_TEST_COUNTS
        old_audio::SetAudioCallObserver(nullptr);
        standin::SetDebugCapture(false);
        g_countingThread = pthread_self();
        g_iCount = 0;
        g_bCounting = true;
        p_fn();
        g_bCounting = false;
        standin::SetDebugCapture(true);
        old_audio::SetAudioCallObserver(&m_recorder);
        return g_iCount.load();
#else
        p_fn();
        return 0;
#endif
    }

    void SetUp() override
    {
        soundtest::SoundTest::SetUp();
#ifndef SOUND_TEST_COUNTS
        GTEST_SKIP() << "allocations are counted in the sanitizer build";
#else
        ASSERT_TRUE(InstallHooks());
#endif
    }
};

// A looping sound restarts at the end of every play, and a loop changed to a
// sound already played restarts as that sound: neither allocates.
TEST_F(SoundAllocationTest, WarmedUpLoopsRestartWithoutHeapAllocation)
{
    Sound music(SoundManager::PRESET_0);
    Sound ambient(SoundManager::PRESET_1);
    music.QueueOrPlay("b.wav", "music", true, true, false);  // 250 ms, loops
    ambient.QueueOrPlay("c.wav", "c", true, true, false);
    SoundManager::ChangeLoop(ambient.m_iSlot, "b.wav", "b", false, true);
    Frames(20, 100);  // every file played once
    ASSERT_TRUE(music.IsPlaying());
    ASSERT_TRUE(ambient.IsPlaying());
    const uint32_t musicId = SoundManager::GetSlot(music.m_iSlot)->m_uiAudioId;
    const uint32_t ambientId = SoundManager::GetSlot(ambient.m_iSlot)->m_uiAudioId;

    EXPECT_EQ(Count([&] { Frames(10, 100); }), 0);
    // Both restarted (a new platform sound each) in the second counted.
    EXPECT_NE(SoundManager::GetSlot(music.m_iSlot)->m_uiAudioId, musicId);
    EXPECT_NE(SoundManager::GetSlot(ambient.m_iSlot)->m_uiAudioId, ambientId);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(ambient.IsPlaying());
    EXPECT_STREQ(SoundManager::GetSlot(music.m_iSlot)->m_pNextLoop->m_szFile, "b.wav");
}

// Queueing onto a slot that has no queue yet gives it one, and the sounds then
// play through in order: neither takes heap memory once the files were played,
// and a queue that ran out is taken up by the next slot that queues.
TEST_F(SoundAllocationTest, QueueingOntoAnEmptyQueueTakesNoHeapMemory)
{
    Sound music(SoundManager::PRESET_0);
    music.QueueOrPlay("a.wav", "a", true, true, false);  // 450 ms, repeats until a queue starts
    music.QueueOrPlay("b.wav", "b", false, true, false);
    music.QueueOrPlay("c.wav", "c", false, true, false);
    Frames(20, 100);  // every file played once; the queue ran out and the slot ended
    ASSERT_EQ(Started(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    ASSERT_FALSE(music.IsPlaying());

    Sound voice(SoundManager::PRESET_1);
    EXPECT_EQ(Count([&] {
                  voice.QueueOrPlay("a.wav", "a", true, true, false);
                  voice.QueueOrPlay("b.wav", "b", false, true, false);  // the slot's queue begins
                  voice.QueueOrPlay("c.wav", "c", false, true, false);
                  voice.QueueOrPlay("b.wav", "b", false, true, false);
              }),
              0);
    const SoundManager::tSoundInfo* info = SoundManager::GetSlot(voice.m_iSlot);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->m_pQueue, nullptr);
    EXPECT_EQ(info->m_pQueue->GetCount(), 2u);
    EXPECT_STREQ(info->m_pNextLoop->m_szFile, "b.wav");
    const uint32_t firstId = info->m_uiAudioId;
    // a, then b, c and b once each (1.2 s), then the slot ends.
    EXPECT_EQ(Count([&] { Frames(11, 100); }), 0);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NE(info->m_uiAudioId, firstId);
    EXPECT_EQ(info->m_pQueue, nullptr);
    EXPECT_EQ(Count([&] { Frames(5, 100); }), 0);
    EXPECT_FALSE(voice.IsPlaying());
}

// A file name or sound name too long for a queued record's buffer is kept whole.
TEST_F(SoundAllocationTest, LongFileNameOfAQueuedSoundIsKeptWhole)
{
    const std::string name(300, 'n');
    const std::string dir = std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
    const std::string file = dir + "long.wav";
    std::filesystem::create_directories(m_sTitle + dir);
    soundtest::WriteWav(m_sTitle + file, 250);
    Sound music(SoundManager::PRESET_0);
    music.QueueOrPlay("b.wav", "music", true, true, false);
    SoundManager::ChangeLoop(music.m_iSlot, file.c_str(), name.c_str(), false, true);
    const SoundManager::QueuedSound* next = SoundManager::GetSlot(music.m_iSlot)->m_pNextLoop;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::string(next->m_szFile), file);
    EXPECT_EQ(std::string(next->m_szName), name);
    Frames(4, 100);
    ASSERT_FALSE(Started().empty());
    EXPECT_EQ(Started().back(), file);
}

}  // namespace
