#pragma once
// The sound layer's calls into the platform audio service, in one place, with
// an optional observer that sees every call and its arguments (used by tests
// to check the exact values the platform receives).
#include <cstdint>

#include "AudioMPI.h"

namespace old_audio {

class AudioCallObserver {
public:
    virtual ~AudioCallObserver() {}
    virtual void OnStartAudio(const char* /*p_szPath*/, uint8_t /*p_uiVolume*/, int8_t /*p_iPan*/,
                              uint32_t /*p_uiFlags*/, uint32_t /*p_uiId*/)
    {
    }
    virtual void OnStopAudio(uint32_t /*p_uiId*/) {}
    virtual void OnStopAllAudio() {}
    virtual void OnPauseAudio(uint32_t /*p_uiId*/) {}
    virtual void OnResumeAudio(uint32_t /*p_uiId*/) {}
    virtual void OnSetAudioVolume(uint32_t /*p_uiId*/, uint8_t /*p_uiVolume*/) {}
    virtual void OnSetAudioPan(uint32_t /*p_uiId*/, int8_t /*p_iPan*/) {}
};

// Installs the observer (null removes it). Not owned.
void SetAudioCallObserver(AudioCallObserver* p_pObserver);

namespace platform_audio {

uint32_t StartAudio(const char* p_szPath, uint8_t p_uiVolume, uint8_t p_uiPriority, int8_t p_iPan,
                    const Quendrix::Tavu::IEventListener* p_pListener, uint32_t p_uiPayload, uint32_t p_uiFlags);
void StopAudio(uint32_t p_uiId, bool p_bNoDoneMessage);
void StopAllAudio();
void PauseAudio(uint32_t p_uiId);
void ResumeAudio(uint32_t p_uiId);
void SetAudioVolume(uint32_t p_uiId, uint8_t p_uiVolume);
void SetAudioPan(uint32_t p_uiId, int8_t p_iPan);

}  // namespace platform_audio
}  // namespace old_audio
