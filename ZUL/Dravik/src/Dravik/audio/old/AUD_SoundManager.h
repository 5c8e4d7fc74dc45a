#pragma once
// Sound playback over the platform audio service: a table of playback slots,
// volume presets, channel mutes, fades, repeating and queued sounds.
#include <cstdint>

#include "EventListener.h"
#include "ZUL_List.h"
#include "ZUL_Thread.h"
#include "math/MATH_Fixed.h"

namespace ZUL {
class LinkedList;
}

namespace old_audio {

class Sound;

// Receives the platform's completion events. It only queues the next start;
// the start itself happens on the game thread in SoundManager::Update.
class StopController : public Quendrix::Tavu::IEventListener {
public:
    StopController();
    ~StopController() override;
    Quendrix::Tavu::tEventStatus Notify(const Quendrix::Tavu::IEventMessage& p_msg) override;
};

class SoundManager {
public:
    enum eVolumePreset {
        PRESET_0,
        PRESET_1,
        PRESET_2,
        PRESET_3,
        PRESET_4,
        PRESET_5,
        PRESET_6,
        PRESET_7,
        PRESET_8,
        PRESET_9,
        PRESET_10,
        PRESET_11,
        PRESET_12,
        PRESET_COUNT
    };

    // A sound waiting to follow the one a slot plays. Records and the texts
    // that fit their buffers take no heap memory (see AUD_RecordPool.h).
    struct QueuedSound {
        QueuedSound(const char* p_szFile, const char* p_szName, bool p_bTitleRelative);
        ~QueuedSound();
        QueuedSound(const QueuedSound&) = delete;
        QueuedSound& operator=(const QueuedSound&) = delete;
        static void* operator new(size_t p_uSize);
        static void operator delete(void* p_p);

        char* m_szFile;  // m_aFile, or a heap copy of a longer text
        char* m_szName;  // m_aName, a heap copy, or null
        bool m_bTitleRelative;
        char m_aFile[256];
        char m_aName[128];
    };
    typedef ZUL::ExpList<QueuedSound*> QueueList;

    // One playback slot.
    struct tSoundInfo {
        tSoundInfo();
        ~tSoundInfo();
        static void* operator new(size_t p_uSize);
        static void operator delete(void* p_p);

        char m_szName[256];
        QueuedSound* m_pNextLoop;
        QueueList* m_pQueue;
        uint32_t m_uiAudioId;
        eVolumePreset m_ePreset;
        ZUL::Mutex m_cLock;
        bool m_bSteady;
        bool m_bStopped;
        bool m_bPaused;
        math::Fixed m_fPresetVolume;
        math::Fixed m_fSavedVolume;
        math::Fixed m_fVolume;
        Sound* m_pOwner;
        math::Fixed m_fFadeTarget;
        math::Fixed m_fFadeTime;
        math::Fixed m_fFadeRate;
        bool m_bFading;
        bool m_bTitleRelative;
        // Counts the times the slot was taken, so that a holder of the index
        // can tell that the slot was freed and given to another sound since.
        uint32_t m_uiTakes;
    };

    static void Init();
    static int PlayChangingLoop(const char* p_szFile, const char* p_szName, eVolumePreset p_ePreset, bool p_bLocked,
                                bool p_bTitleRelative);
    static int PlaySteadyLoop(const char* p_szFile, eVolumePreset p_ePreset);
    static void ChangeLoop(int p_iSlot, const char* p_szFile, const char* p_szName, bool p_bLocked,
                           bool p_bTitleRelative);
    static void Queue(int p_iSlot, const char* p_szFile, const char* p_szName, bool p_bLocked, bool p_bTitleRelative);
    static void Stop(int p_iSlot, bool p_bLocked);
    static void StopAllSounds();
    static void Clear();
    static void Close();
    static void Update(math::Fixed p_fDt);
    static void UpdateNoFadeOrPan(math::Fixed p_fDt);
    static void SetVolume(int p_iSlot, math::Fixed p_fVolume);
    static void SetVolumeFader(int p_iSlot, math::Fixed p_fTarget, math::Fixed p_fTime);
    static void SetPan(int p_iSlot, math::Fixed p_fPan);
    static void Pause(int p_iSlot);
    static void UnPause(int p_iSlot);
    static void MuteChannel(eVolumePreset p_ePreset, bool p_bMute);
    static void WaitToStop(int p_iSlot);
    static QueueList* StoreCurrentQueue(int p_iSlot);
    static ZUL::Mutex& GetPlayMutex();
    static bool IsChannelMuted(eVolumePreset p_ePreset);

    // The slot record, or null when the index names no slot.
    static tSoundInfo* GetSlot(int p_iSlot);
    // Makes a handle the owner of a slot (null detaches); the owner is told when
    // the slot ends.
    static void SetOwner(int p_iSlot, Sound* p_pOwner);

    // The platform volume (0..100) of a preset volume and a slot volume, in the
    // two multiplication orders the manager uses.
    static uint8_t PlatformVolume(math::Fixed p_fPresetVolume, math::Fixed p_fVolume);
    static uint8_t StartVolume(math::Fixed p_fPresetVolume, math::Fixed p_fVolume);
    static int8_t PlatformPan(math::Fixed p_fPan);

    static ZUL::ExpList<tSoundInfo*>* s_vSounds;
    static ZUL::LinkedList* s_llStartAudioRequests;
    static bool s_vChannelMute[PRESET_COUNT];
    static bool m_bVorbisChannelsExceeded;
    static const math::Fixed l_vVolumePresets[PRESET_COUNT];
};

}  // namespace old_audio
