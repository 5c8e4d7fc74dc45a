#pragma once
// Audio service. A started sound occupies a voice until its length (read from
// the WAV header or the Ogg Vorbis stream) has passed on the platform clock;
// then its listener receives kAudioCompletedEvent with its audio id. The mix
// of the started sounds can be captured to a file and played out loud
// (StandIn.h); otherwise it is silent.
#include <glibmm/ustring.h>
#include "EventListener.h"

namespace Quendrix {
namespace Tavu {

typedef U32 tAudioID;
typedef U8 tAudioVolume;  // 0 to 100
typedef U8 tAudioPriority;
typedef S8 tAudioPan;  // -100 (left) to 100 (right)
typedef U32 tAudioPayload;
typedef U32 tAudioOptionsFlags;

const tAudioID kNoAudioID = 0xFFFFFFFFu;
const unsigned kAudioMaxVoices = 16;

// Options: with kAudioOptionsLooped the sound plays p_uiPayload times in a row
// (at least once) before it completes.
const tAudioOptionsFlags kAudioOptionsNoDoneMsg = 0;
const tAudioOptionsFlags kAudioOptionsDoneMsgAfterComplete = 1;
const tAudioOptionsFlags kAudioOptionsLooped = 2;

struct tAudioMsgAudioCompleted {
    tAudioID audioID;
    tAudioPayload payload;
    U32 count;
};
struct tAudioMsgData {
    tAudioMsgAudioCompleted audioCompleted;
};

class CAudioEventMessage : public IEventMessage {
public:
    explicit CAudioEventMessage(const tAudioMsgAudioCompleted& p_data) : IEventMessage(kAudioCompletedEvent)
    {
        audioMsgData.audioCompleted = p_data;
    }
    tAudioID GetAudioID() const { return audioMsgData.audioCompleted.audioID; }

    tAudioMsgData audioMsgData;
};

class CAudioMPI {
public:
    // The listener, when not null, receives the completion of sounds started
    // without a listener of their own.
    explicit CAudioMPI(const IEventListener* p_pListener = nullptr);
    ~CAudioMPI();

    // Returns the new sound's id, or kNoAudioID when no voice is free or the
    // file is not a readable WAV or Ogg Vorbis sound. With
    // kAudioOptionsDoneMsgAfterComplete in the flags, the listener (or, when
    // it is null, the one given to the constructor) receives
    // kAudioCompletedEvent at the first dispatch after the sound's length has
    // passed on the platform clock; the priority is accepted and not used.
    tAudioID StartAudio(const Glib::ustring& p_sPath, tAudioVolume p_uiVolume, tAudioPriority p_uiPriority,
                        tAudioPan p_iPan, const IEventListener* p_pListener = nullptr, tAudioPayload p_uiPayload = 0,
                        tAudioOptionsFlags p_uiFlags = kAudioOptionsDoneMsgAfterComplete);
    // With p_bNoDoneMessage the listener is not told; otherwise it receives the
    // completion at the next dispatch.
    void StopAudio(tAudioID p_uiID, bool p_bNoDoneMessage);
    // Stops every sound without completion events.
    void StopAllAudio();
    void PauseAudio(tAudioID p_uiID);
    void ResumeAudio(tAudioID p_uiID);
    void SetAudioVolume(tAudioID p_uiID, tAudioVolume p_uiVolume);
    void SetAudioPan(tAudioID p_uiID, tAudioPan p_iPan);
    bool IsAudioPlaying(tAudioID p_uiID) const;

private:
    const IEventListener* m_pListener;
};

}  // namespace Tavu
}  // namespace Quendrix
