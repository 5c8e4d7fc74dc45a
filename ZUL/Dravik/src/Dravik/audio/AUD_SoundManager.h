#ifndef AUD_SOUNDMANAGER_H
#define AUD_SOUNDMANAGER_H

#include "math/MATH_Fixed.h"

namespace audio {

// The event-based sound interface, present only as a null object: the game
// plays its sounds through old_audio::SoundManager. The platform creates one
// at start-up, updates it every frame and deletes it at shutdown.
class SoundManager {
public:
    // Virtual so that deleting through the interface is always sound.
    virtual ~SoundManager() {}
    virtual unsigned PostEvent(const char* p_szEvent, unsigned p_uGameObject);
    virtual unsigned PostEventWithCallback(const char* p_szEvent, unsigned p_uGameObject, void* p_pCallback,
                                           void* p_pUser);
    virtual unsigned GetNewGameObjectId(const char* p_szName);
    virtual void UnregisterGameObject(unsigned p_uId);
    virtual void SetGameObjectPosition(unsigned p_uId, math::Fixed p_fX, math::Fixed p_fY);
    virtual bool IsValidGameObject(unsigned p_uId);
    virtual unsigned GetInvalidGameObjectId() const;
    virtual bool Init();
    virtual bool Close();
    virtual void Update();
    virtual bool LoadSoundBank(const char* p_szName);
    virtual bool LoadSoundBankAsync(const char* p_szName);
    virtual void UnloadSoundBank(const char* p_szName);
    virtual void StopAllSounds();

    static SoundManager* m_pInstance;
    static bool m_bForceNoAudio;
};

}  // namespace audio

#endif
