#include "audio/old/AUD_PlatformAudio.h"

namespace old_audio {

namespace {
// The one audio service object of the module, made at load without a listener.
Quendrix::Tavu::CAudioMPI l_audioMPI(nullptr);
AudioCallObserver* s_pObserver = nullptr;
}  // namespace

void SetAudioCallObserver(AudioCallObserver* p_pObserver)
{
    s_pObserver = p_pObserver;
}

namespace platform_audio {

uint32_t StartAudio(const char* p_szPath, uint8_t p_uiVolume, uint8_t p_uiPriority, int8_t p_iPan,
                    const Quendrix::Tavu::IEventListener* p_pListener, uint32_t p_uiPayload, uint32_t p_uiFlags)
{
    // One path object per thread, assigned in place: its buffer grows to the
    // longest path once, so a looping sound's restart does not allocate.
    static thread_local Glib::ustring s_sPath;
    s_sPath = p_szPath;
    const uint32_t id =
        l_audioMPI.StartAudio(s_sPath, p_uiVolume, p_uiPriority, p_iPan, p_pListener, p_uiPayload, p_uiFlags);
    if (s_pObserver) s_pObserver->OnStartAudio(p_szPath, p_uiVolume, p_iPan, p_uiFlags, id);
    return id;
}

void StopAudio(uint32_t p_uiId, bool p_bNoDoneMessage)
{
    l_audioMPI.StopAudio(p_uiId, p_bNoDoneMessage);
    if (s_pObserver) s_pObserver->OnStopAudio(p_uiId);
}

void StopAllAudio()
{
    l_audioMPI.StopAllAudio();
    if (s_pObserver) s_pObserver->OnStopAllAudio();
}

void PauseAudio(uint32_t p_uiId)
{
    l_audioMPI.PauseAudio(p_uiId);
    if (s_pObserver) s_pObserver->OnPauseAudio(p_uiId);
}

void ResumeAudio(uint32_t p_uiId)
{
    l_audioMPI.ResumeAudio(p_uiId);
    if (s_pObserver) s_pObserver->OnResumeAudio(p_uiId);
}

void SetAudioVolume(uint32_t p_uiId, uint8_t p_uiVolume)
{
    l_audioMPI.SetAudioVolume(p_uiId, p_uiVolume);
    if (s_pObserver) s_pObserver->OnSetAudioVolume(p_uiId, p_uiVolume);
}

void SetAudioPan(uint32_t p_uiId, int8_t p_iPan)
{
    l_audioMPI.SetAudioPan(p_uiId, p_iPan);
    if (s_pObserver) s_pObserver->OnSetAudioPan(p_uiId, p_iPan);
}

}  // namespace platform_audio
}  // namespace old_audio
