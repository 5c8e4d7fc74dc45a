// Audio service (being written).
#include "AudioMPI.h"
#include "StandInState.h"
namespace Quendrix {
namespace Tavu {
CAudioMPI::CAudioMPI(const IEventListener* p_pListener) : m_pListener(p_pListener) {}
CAudioMPI::~CAudioMPI() {}
tAudioID CAudioMPI::StartAudio(const Glib::ustring&, tAudioVolume, tAudioPriority, tAudioPan,
                               const IEventListener*, tAudioPayload, tAudioOptionsFlags) { return kNoAudioID; }
void CAudioMPI::StopAudio(tAudioID, bool) {}
void CAudioMPI::StopAllAudio() {}
void CAudioMPI::PauseAudio(tAudioID) {}
void CAudioMPI::ResumeAudio(tAudioID) {}
void CAudioMPI::SetAudioVolume(tAudioID, tAudioVolume) {}
void CAudioMPI::SetAudioPan(tAudioID, tAudioPan) {}
bool CAudioMPI::IsAudioPlaying(tAudioID) const { return false; }
}
}
namespace standin {
bool StartAudioCapture(const std::string&) { return false; }
bool StopAudioCapture() { return false; }
int ActiveVoiceCount() { return 0; }
int64_t SoundLengthUsec(const std::string&) { return -1; }
namespace detail {
void AudioDispatch() {}
void AudioForgetListener(const Quendrix::Tavu::IEventListener*) {}
void AudioReset() {}
}
}
