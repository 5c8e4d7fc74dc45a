#pragma once
// A handle for one logical voice (music, effects, dialogue...): remembers the
// slot that plays for it and turns a request into a new slot or a queue entry.
#include "audio/old/AUD_SoundManager.h"

namespace old_audio {

class Sound {
public:
    explicit Sound(SoundManager::eVolumePreset p_ePreset = SoundManager::PRESET_0);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool IsPlaying() const { return m_iSlot != -1; }
    void QueueOrPlay(const char* p_szFile, const char* p_szName, bool p_bLoop, bool p_bTitleRelative,
                     bool p_bInterrupt);
    void StopIfPlaying();
    void SetVolume(math::Fixed p_fVolume);
    void SetVolumeFader(math::Fixed p_fTarget, math::Fixed p_fTime);
    void Pause();
    void UnPause();
    // Called by the manager when the slot ends.
    void StoppedNotification();
    void SetName(const char* p_szName);
    void StoreCurrentQueue();
    void PlayOldQueue();

    bool m_bLoop;
    int m_iSlot;
    SoundManager::QueueList* m_pStoredQueue;
    SoundManager::eVolumePreset m_ePreset;
    char m_szName[255];

private:
    void ReleaseStoredQueue();
};

}  // namespace old_audio
