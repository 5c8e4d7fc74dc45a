// Volumes, mutes, fades, pan and pause of playing slots.
#include "audio/old/AUD_PlatformAudio.h"
#include "audio/old/AUD_SoundInternal.h"
#include "memory/MEM_sys.h"

namespace old_audio {

namespace {

const math::Fixed HUNDRED(100);

// Clamps while the value is still an int: 300 becomes 100, where a plain cast to a byte would give
// 44.
uint8_t ToPlatformVolume(math::Fixed p_fValue)
{
    const int v = p_fValue.ToInt();
    // The platform takes 0 to 100; anything outside would wrap in the byte.
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 100 ? 100 : v));
}

}  // namespace

// Multiplies the two fractions first and scales last: 0.5 and 0.5 give 0.25, then 25. Fixed-point
// rounding can make this differ slightly from StartVolume.
uint8_t SoundManager::PlatformVolume(math::Fixed p_fPresetVolume, math::Fixed p_fVolume)
{
    return ToPlatformVolume((p_fPresetVolume * p_fVolume) * HUNDRED);
}

// Scales the preset first: 0.5 becomes 50, and a slot volume of 0.5 then gives 25.
uint8_t SoundManager::StartVolume(math::Fixed p_fPresetVolume, math::Fixed p_fVolume)
{
    return ToPlatformVolume((p_fPresetVolume * HUNDRED) * p_fVolume);
}

// Maps -1..1 to -100..100 and clamps before narrowing: a pan of 2 gives 100, where 200 would wrap
// to -56 in the signed byte.
int8_t SoundManager::PlatformPan(math::Fixed p_fPan)
{
    const int v = (p_fPan * HUNDRED).ToInt();
    return static_cast<int8_t>(v < -100 ? -100 : (v > 100 ? 100 : v));
}

void SoundManager::SetVolume(int p_iSlot, math::Fixed p_fVolume)
{
    tSoundInfo* info = GetSlot(p_iSlot);
    if (!info) return;
    if (IsChannelMuted(info->m_ePreset)) {
        // Restored when the channel is unmuted.
        info->m_fSavedVolume = p_fVolume;
        return;
    }
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    info->m_fVolume = p_fVolume;
    platform_audio::SetAudioVolume(info->m_uiAudioId, PlatformVolume(info->m_fPresetVolume, p_fVolume));
    lock.Unlock();
}

// Only records the fade, starting from the slot's current volume; a second call replaces the
// first. Slots that have ended are ignored.
void SoundManager::SetVolumeFader(int p_iSlot, math::Fixed p_fTarget, math::Fixed p_fTime)
{
    tSoundInfo* info = GetSlot(p_iSlot);
    if (!info || info->m_bStopped) return;
    info->m_fFadeTime = p_fTime;
    info->m_fFadeTarget = p_fTarget;
    const math::Fixed diff = p_fTarget - info->m_fVolume;
    // The rate is the change per unit of time: from 1 to 0 in 2 units gives -0.5. With no time the
    // whole difference becomes the rate, which avoids dividing by zero.
    info->m_fFadeRate = p_fTime == math::Fixed(0) ? diff : diff / p_fTime;
    info->m_bFading = true;
    detail::g_bFadesMayRun = true;
}

// The pan goes straight to the platform and is not kept in the slot record.
void SoundManager::SetPan(int p_iSlot, math::Fixed p_fPan)
{
    if (tSoundInfo* info = GetSlot(p_iSlot)) platform_audio::SetAudioPan(info->m_uiAudioId, PlatformPan(p_fPan));
}

void SoundManager::Pause(int p_iSlot)
{
    tSoundInfo* info = GetSlot(p_iSlot);
    // A slot already paused is left alone, so repeated calls reach the platform once.
    if (!info || info->m_bPaused) return;
    info->m_bPaused = true;
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    // Tested under the lock, because FreeSlot may have ended the slot and cleared its id since the
    // lookup.
    if (!info->m_bStopped) platform_audio::PauseAudio(info->m_uiAudioId);
    lock.Unlock();
}

void SoundManager::UnPause(int p_iSlot)
{
    tSoundInfo* info = GetSlot(p_iSlot);
    if (!info || !info->m_bPaused) return;
    info->m_bPaused = false;
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    if (!info->m_bStopped) platform_audio::ResumeAudio(info->m_uiAudioId);
    lock.Unlock();
}

void SoundManager::MuteChannel(eVolumePreset p_ePreset, bool p_bMute)
{
    // Repeating the current state must do nothing: a second mute would save the muted volume of 0
    // over the one to restore.
    if (p_ePreset < 0 || p_ePreset >= PRESET_COUNT || s_vChannelMute[p_ePreset] == p_bMute) return;
    // Set even when no slot exists yet, because TakeSlot reads it to start later sounds of this
    // preset silent.
    s_vChannelMute[p_ePreset] = p_bMute;
    if (!s_vSounds) return;
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    for (unsigned i = 0; i < s_vSounds->GetCount(); ++i) {
        tSoundInfo* info = (*s_vSounds)[i];
        if (info->m_ePreset != p_ePreset || info->m_bStopped) continue;
        if (p_bMute) {
            info->m_fSavedVolume = info->m_fVolume;
            info->m_fVolume = math::Fixed(0);
            platform_audio::SetAudioVolume(info->m_uiAudioId, 0);
        } else {
            // A slot muted at 0.5 returns to 0.5, or to 0.8 if SetVolume asked for 0.8 during the
            // mute.
            info->m_fVolume = info->m_fSavedVolume;
            platform_audio::SetAudioVolume(info->m_uiAudioId, PlatformVolume(info->m_fPresetVolume, info->m_fVolume));
        }
    }
    lock.Unlock();
}

// Returns a separate copy that the caller owns, entries included, or null when nothing is queued.
// The sound in m_pNextLoop is not part of it.
SoundManager::QueueList* SoundManager::StoreCurrentQueue(int p_iSlot)
{
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    QueueList* copy = nullptr;
    tSoundInfo* info = GetSlot(p_iSlot);
    if (info && info->m_pQueue && info->m_pQueue->GetCount() > 0) {
        copy = new QueueList(32, mem::g_pCurrentHeap);
        for (unsigned i = 0; i < info->m_pQueue->GetCount(); ++i) {
            const QueuedSound* q = (*info->m_pQueue)[i];
            QueuedSound* entry = new QueuedSound(q->m_szFile, q->m_szName, q->m_bTitleRelative);
            const unsigned before = copy->GetCount();
            copy->Add(entry);
            // An unchanged count means the list did not take the entry, so it is deleted here and
            // the copy goes on without it.
            if (copy->GetCount() == before) delete entry;
        }
    }
    lock.Unlock();
    return copy;
}

}  // namespace old_audio
