// Sound handles and positioned sources over the sound manager.
#include <cstring>
#include <string>

#include "SoundFixture.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"
#include "audio/old/AUD_StereoPositioning.h"

using old_audio::Sound;
using old_audio::SoundManager;
using old_audio::StereoPositioning;
using soundtest::Call;

namespace {

using soundtest::F;

// Frame counts in these tests rest on the file lengths: a.wav lasts 450 ms, b.wav and c.wav 250
// ms.
class SoundHandleTest : public soundtest::SoundTest {};

TEST_F(SoundHandleTest, PlayOnceBecomesIdleWhenItCompletes)
{
    Sound handle(SoundManager::PRESET_0);
    EXPECT_FALSE(handle.IsPlaying());
    handle.QueueOrPlay("b.wav", "L_Click", false, true, false);
    EXPECT_TRUE(handle.IsPlaying());
    EXPECT_STREQ(handle.m_szName, "L_Click");
    // 500 ms of frames pass the end of the 250 ms file; its completion resets the handle, name
    // included.
    Frames(5, 100);
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_STREQ(handle.m_szName, "");
    EXPECT_EQ(Started(), (std::vector<std::string>{"b.wav"}));
}

TEST_F(SoundHandleTest, InterruptStopsTheCurrentSoundFirst)
{
    Sound other(SoundManager::PRESET_0);
    Sound handle(SoundManager::PRESET_0);
    handle.QueueOrPlay("a.wav", "a", true, true, false);
    other.QueueOrPlay("a.wav", "o", true, true, false);
    const uint32_t firstId = m_recorder.Of(Call::START)[0].id;
    // The last argument asks for the interrupt; without it a playing handle would queue b.wav
    // behind a.wav. The stop has to come before the search for a slot: with slot 1 held by the
    // other handle, the reverse order would end in slot 2.
    handle.QueueOrPlay("b.wav", "b", false, true, true);
    ASSERT_EQ(m_recorder.Of(Call::STOP).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::STOP)[0].id, firstId);
    EXPECT_TRUE(handle.IsPlaying());
    EXPECT_EQ(handle.m_iSlot, 0);  // the freed slot is taken again
    EXPECT_STREQ(handle.m_szName, "b");
    EXPECT_EQ(other.m_iSlot, 1);
    EXPECT_TRUE(other.IsPlaying());
}

// An idle handle has no sound to act on, so stop, volume, fade and pause must all end without a
// platform call.
TEST_F(SoundHandleTest, StopIfPlayingOnAnIdleHandleDoesNothing)
{
    Sound handle(SoundManager::PRESET_0);
    handle.StopIfPlaying();
    handle.SetVolume(F(0.5));
    handle.SetVolumeFader(F(0.0), F(1.0));
    handle.Pause();
    handle.UnPause();
    EXPECT_TRUE(m_recorder.calls.empty());
}

TEST_F(SoundHandleTest, SetNameKeepsAtMost254Characters)
{
    Sound handle(SoundManager::PRESET_0);
    const std::string longName(300, 'n');
    // A name that is too long is cut, not refused; a null name is allowed and clears the old one.
    handle.SetName(longName.c_str());
    EXPECT_EQ(std::strlen(handle.m_szName), 254u);
    handle.SetName(nullptr);
    EXPECT_STREQ(handle.m_szName, "");
}

TEST_F(SoundHandleTest, DestroyedHandleLeavesItsSoundPlaying)
{
    int slot = -1;
    {
        Sound handle(SoundManager::PRESET_0);
        handle.QueueOrPlay("b.wav", "b", true, true, false);
        slot = handle.m_iSlot;
    }
    // The slot must drop its owner pointer with the handle, or a later report to the owner would
    // reach a destroyed object.
    EXPECT_EQ(SoundManager::GetSlot(slot)->m_pOwner, nullptr);
    EXPECT_FALSE(SoundManager::GetSlot(slot)->m_bStopped);
    Frames(4, 100);  // the loop goes on without telling anybody
    EXPECT_EQ(Started().size(), 2u);
}

TEST_F(SoundHandleTest, StoredQueuePlaysAgainLater)
{
    Sound voice(SoundManager::PRESET_0);
    voice.PlayOldQueue();  // nothing stored: nothing happens
    EXPECT_TRUE(m_recorder.calls.empty());
    voice.QueueOrPlay("a.wav", "a", false, true, false);
    voice.QueueOrPlay("b.wav", "b", false, true, false);
    voice.QueueOrPlay("c.wav", "c", false, true, false);
    // The first sound queued became the slot's next sound and the second began the actual queue.
    // Storing copies the queue alone, so b.wav is lost with the stop and c.wav follows a.wav.
    voice.StoreCurrentQueue();  // c waits behind b
    voice.StopIfPlaying();
    ASSERT_NE(voice.m_pStoredQueue, nullptr);
    voice.PlayOldQueue();
    EXPECT_EQ(voice.m_pStoredQueue, nullptr);
    EXPECT_TRUE(voice.IsPlaying());
    Frames(5, 100);
    EXPECT_EQ(Started(), (std::vector<std::string>{"a.wav", "c.wav"}));
    EXPECT_FALSE(voice.IsPlaying());
}

// Hearing square of half size 100 around the origin, falloff 20, preset 1 (0.8).
class StereoTest : public soundtest::SoundTest {};

TEST_F(StereoTest, SourceVolumeAndPanFollowItsPlace)
{
    StereoPositioning stereo(F(20.0), F(100.0));
    const int src = stereo.AddSource("a.wav", math::Vec2D(F(0.0), F(0.0)));
    ASSERT_EQ(m_recorder.Of(Call::START).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::START)[0].flags, 2u);  // the platform loops it
    // At the centre the slot volume is 1, and 1 x 0.8 x 100 gives 80.
    EXPECT_EQ(m_recorder.Of(Call::VOLUME).back().value, 80);
    EXPECT_EQ(m_recorder.Of(Call::PAN).back().value, 0);

    stereo.MoveSource(src, math::Vec2D(F(90.0), F(0.0)));  // 10 inside the right edge
    // This is the slot's own volume, before the preset: 10 from the edge over a falloff of 20 is
    // 0.5.
    EXPECT_EQ(SoundManager::GetSlot(stereo.GetSource(src)->m_iSlot)->m_fVolume, F(0.5));
    EXPECT_EQ(m_recorder.Of(Call::PAN).back().value, 89);  // 0.9 is 0.89999 in 16.16

    // 150 is past the half size of 100: the sound stops and the slot is given up, but the entry
    // keeps its place, so the index stays valid.
    stereo.MoveSource(src, math::Vec2D(F(150.0), F(0.0)));
    EXPECT_EQ(stereo.GetSource(src)->m_iSlot, -1);
    EXPECT_EQ(m_recorder.Of(Call::STOP).size(), 1u);

    // Moving the hearing position brings it back.
    stereo.SetHearingPos(math::Vec2D(F(150.0), F(0.0)));
    EXPECT_NE(stereo.GetSource(src)->m_iSlot, -1);
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 2u);
}

// StopAllSounds frees the source's slot and the music takes it: the source
// must leave the music alone and sound again in a slot of its own.
TEST_F(StereoTest, SourceSilencedByStopAllLeavesTheSlotsNewSoundAlone)
{
    StereoPositioning stereo(F(20.0), F(100.0));
    const int src = stereo.AddSource("a.wav", math::Vec2D(F(0.0), F(0.0)));
    const int lost = stereo.GetSource(src)->m_iSlot;
    SoundManager::StopAllSounds();
    const int music = SoundManager::PlayChangingLoop("b.wav", "music", SoundManager::PRESET_0, false, true);
    // The checks below mean nothing unless the music landed in the very slot the source had.
    ASSERT_EQ(music, lost);
    const uint32_t musicId = SoundManager::GetSlot(music)->m_uiAudioId;

    stereo.MoveSource(src, math::Vec2D(F(90.0), F(0.0)));
    for (const Call& c : m_recorder.calls) {
        if (c.kind == Call::VOLUME || c.kind == Call::PAN || c.kind == Call::STOP) {
            EXPECT_NE(c.id, musicId);
        }
    }
    const int again = stereo.GetSource(src)->m_iSlot;
    EXPECT_NE(again, music);
    ASSERT_NE(again, -1);  // inside the square, it sounds again
    EXPECT_EQ(SoundManager::GetSlot(again)->m_fVolume, F(0.5));

    // Removal must stop the slot the source holds now, not the one it had first.
    stereo.RemoveSource(src);
    EXPECT_FALSE(SoundManager::GetSlot(music)->m_bStopped);
    EXPECT_EQ(SoundManager::GetSlot(music)->m_uiAudioId, musicId);
    EXPECT_TRUE(SoundManager::GetSlot(again)->m_bStopped);
}

TEST_F(StereoTest, RemovedEntriesAreReused)
{
    StereoPositioning stereo(F(20.0), F(100.0));
    const int a = stereo.AddSource("a.wav", math::Vec2D(F(0.0), F(0.0)));
    // A silent source still takes an entry, so getting the first index back below shows that the
    // gap was filled.
    const int b = stereo.AddSource("b.wav", math::Vec2D(F(500.0), F(0.0)));  // outside: silent
    EXPECT_EQ(stereo.GetSource(b)->m_iSlot, -1);
    stereo.RemoveSource(a);
    EXPECT_EQ(stereo.GetSource(a), nullptr);
    EXPECT_EQ(stereo.AddSource("c.wav", math::Vec2D(F(0.0), F(0.0))), a);
}

TEST_F(StereoTest, ZeroFalloffDoesNotTrap)
{
    // Volume near the edge is the distance over the falloff, here a division by zero; the sound
    // must still start, at volume 0.
    StereoPositioning stereo(F(0.0), F(0.0));
    stereo.PlayFrom("a.wav", math::Vec2D(F(0.0), F(0.0)), F(10.0));
    EXPECT_EQ(m_recorder.Of(Call::START).size(), 1u);
    EXPECT_EQ(m_recorder.Of(Call::VOLUME).back().value, 0);
}

TEST_F(StereoTest, PlayFromRepeatsTheSoundAndIgnoresFarPlaces)
{
    StereoPositioning stereo(F(20.0), F(100.0));
    stereo.PlayFrom("b.wav", math::Vec2D(F(300.0), F(0.0)), F(0.0));
    EXPECT_TRUE(m_recorder.calls.empty());
    stereo.PlayFrom("b.wav", math::Vec2D(F(-90.0), F(0.0)), F(0.0));
    // 90 to the right gave 89, yet the left gives -90: fixed-point rounding differs between the
    // sides.
    EXPECT_EQ(m_recorder.Of(Call::PAN).back().value, -90);
    // The 250 ms file ends in the third frame and starts again, so 400 ms hold two starts.
    Frames(4, 100);
    EXPECT_EQ(Started(), (std::vector<std::string>{"b.wav", "b.wav"}));
}

}  // namespace
