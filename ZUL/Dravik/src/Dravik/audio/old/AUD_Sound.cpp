/*
 * Ties a handle to a manager slot, where m_iSlot of -1 means nothing is playing for it. A request
 * either starts a new slot, which then records this handle as its owner, or joins the queue of the
 * slot already held. When the slot ends, StoppedNotification clears the handle so that the next
 * request starts afresh.
 */
#include "audio/old/AUD_Sound.h"

#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "audio/old/AUD_SoundInternal.h"

namespace old_audio {

Sound::Sound(SoundManager::eVolumePreset p_ePreset)
    : m_bLoop(false), m_iSlot(-1), m_pStoredQueue(nullptr), m_ePreset(p_ePreset)
{
    std::memset(m_szName, 0, sizeof(m_szName));
}

Sound::~Sound()
{
    ZUL::Mutex& lock = SoundManager::GetPlayMutex();
    lock.Lock();
    // The sound plays on; the manager just stops reporting to this handle.
    SoundManager::tSoundInfo* info = SoundManager::GetSlot(m_iSlot);
    // Another handle may own the slot by now, so only a link back to this one is cut.
    if (info && info->m_pOwner == this) info->m_pOwner = nullptr;
    m_iSlot = -1;
    ReleaseStoredQueue();
    std::memset(m_szName, 0, sizeof(m_szName));
    lock.Unlock();
}

void Sound::QueueOrPlay(const char* p_szFile, const char* p_szName, bool p_bLoop, bool p_bTitleRelative,
                        bool p_bInterrupt)
{
    ZUL::Mutex& lock = SoundManager::GetPlayMutex();
    lock.Lock();
    m_bLoop = p_bLoop;
    // Queueing leaves m_szName on the sound already playing, though m_bLoop has taken the new
    // flag.
    if (m_iSlot != -1 && !p_bInterrupt) {
        SoundManager::Queue(m_iSlot, p_szFile, p_szName, true, p_bTitleRelative);
        lock.Unlock();
        return;
    }
    // StopIfPlaying locks the play mutex again on this thread, so the mutex must allow nested
    // locking.
    if (p_bInterrupt) StopIfPlaying();
    m_iSlot = SoundManager::PlayChangingLoop(p_szFile, p_szName, m_ePreset, true, p_bTitleRelative);
    if (m_iSlot != -1) {
        SetName(p_szName);
        SoundManager::SetOwner(m_iSlot, this);
        if (!p_bLoop) SoundManager::ChangeLoop(m_iSlot, nullptr, nullptr, true, true);
    }
    lock.Unlock();
}

void Sound::StopIfPlaying()
{
    ZUL::Mutex& lock = SoundManager::GetPlayMutex();
    lock.Lock();
    if (m_iSlot != -1) {
        SoundManager::Stop(m_iSlot, true);
        m_iSlot = -1;
        std::memset(m_szName, 0, sizeof(m_szName));
    }
    lock.Unlock();
}

void Sound::SetVolume(math::Fixed p_fVolume)
{
    if (m_iSlot != -1) SoundManager::SetVolume(m_iSlot, p_fVolume);
}

void Sound::SetVolumeFader(math::Fixed p_fTarget, math::Fixed p_fTime)
{
    if (m_iSlot != -1) SoundManager::SetVolumeFader(m_iSlot, p_fTarget, p_fTime);
}

void Sound::Pause()
{
    if (m_iSlot != -1) SoundManager::Pause(m_iSlot);
}

void Sound::UnPause()
{
    if (m_iSlot != -1) SoundManager::UnPause(m_iSlot);
}

void Sound::StoppedNotification()
{
    m_iSlot = -1;
    std::memset(m_szName, 0, sizeof(m_szName));
}

void Sound::SetName(const char* p_szName)
{
    if (!p_szName) {
        std::memset(m_szName, 0, sizeof(m_szName));
        DebugPrintf("Sound::SetName called without a name!\n");
        return;
    }
    str::cpy(m_szName, sizeof(m_szName), p_szName);
}

void Sound::StoreCurrentQueue()
{
    if (m_iSlot == -1) return;
    // An idle handle returns above and keeps its earlier stored queue; a busy one replaces it.
    ReleaseStoredQueue();
    m_pStoredQueue = SoundManager::StoreCurrentQueue(m_iSlot);
}

void Sound::PlayOldQueue()
{
    if (!m_pStoredQueue || m_pStoredQueue->GetCount() == 0) return;
    // On an idle handle with three stored entries, the first starts and takes a slot, then the
    // other two queue behind it. The list must outlive the loop, since q points into it.
    for (unsigned i = 0; i < m_pStoredQueue->GetCount(); ++i) {
        const SoundManager::QueuedSound* q = (*m_pStoredQueue)[i];
        QueueOrPlay(q->m_szFile, q->m_szName, false, true, false);
    }
    ReleaseStoredQueue();
}

void Sound::ReleaseStoredQueue()
{
    detail::ReleaseQueue(m_pStoredQueue);
}

}  // namespace old_audio
