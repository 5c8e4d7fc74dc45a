// Starting sounds: taking a slot, repeating and steady loops, changing and
// queueing what follows.
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "audio/old/AUD_SoundInternal.h"
#include "memory/MEM_sys.h"

namespace old_audio {

namespace {

const uint8_t PRIORITY = 255;
const uint32_t STEADY_PAYLOAD = 1073741824u;  // repeats until stopped
const uint32_t STEADY_FLAGS = 2;
const uint32_t NORMAL_PAYLOAD = 0;
const uint32_t NORMAL_FLAGS = 1;
const uint32_t RESERVED_SLOTS = 32;

SoundManager::eVolumePreset CheckedPreset(SoundManager::eVolumePreset p_ePreset)
{
    if (p_ePreset >= 0 && p_ePreset < SoundManager::PRESET_COUNT) return p_ePreset;
    DebugPrintf("SoundManager: volume preset %d out of range, using 0\n", static_cast<int>(p_ePreset));
    return SoundManager::PRESET_0;
}

// Takes the first free slot, or appends a new one, and resets it. Lock held.
int TakeSlot(SoundManager::eVolumePreset p_ePreset)
{
    if (!SoundManager::s_vSounds) {
        SoundManager::s_vSounds = new ZUL::ExpList<SoundManager::tSoundInfo*>(8, mem::g_pCurrentHeap);
        // Room for the slots a title keeps, so that a new slot in a frame does
        // not grow the table.
        SoundManager::s_vSounds->Reserve(RESERVED_SLOTS);
    }
    ZUL::ExpList<SoundManager::tSoundInfo*>& table = *SoundManager::s_vSounds;
    int slot = -1;
    for (unsigned i = 0; i < table.GetCount(); ++i) {
        if (table[i]->m_bStopped) {
            slot = static_cast<int>(i);
            break;
        }
    }
    if (slot < 0) {
        SoundManager::tSoundInfo* fresh = new SoundManager::tSoundInfo();
        const unsigned before = table.GetCount();
        table.Add(fresh);
        if (table.GetCount() == before) {
            delete fresh;
            return -1;
        }
        slot = static_cast<int>(before);
    }
    SoundManager::tSoundInfo* info = table[slot];
    const SoundManager::eVolumePreset preset = CheckedPreset(p_ePreset);
    info->m_pOwner = nullptr;
    detail::EndQueue(info->m_pQueue);
    delete info->m_pNextLoop;
    info->m_pNextLoop = nullptr;
    info->m_bStopped = false;
    info->m_bPaused = false;
    info->m_fVolume = math::FIXED_ONE;
    info->m_fPresetVolume = SoundManager::l_vVolumePresets[preset];
    info->m_ePreset = preset;
    info->m_bFading = false;
    ++info->m_uiTakes;
    if (SoundManager::s_vChannelMute[preset]) {
        info->m_fSavedVolume = math::FIXED_ONE;
        info->m_fVolume = math::Fixed(0);
    } else {
        info->m_fSavedVolume = math::Fixed(0);
    }
    return slot;
}

// Substitutes the missing-sound file for one that does not exist. Without a
// missing-sound file there is nothing to substitute, and the file is not
// looked for here: the start looks for it anyway.
void ReplaceMissing(const char*& p_szFile, bool& p_bTitleRelative)
{
    const char* missing = detail::MissingSoundPath();
    if (missing && !detail::SoundFileExists(p_szFile, p_bTitleRelative)) {
        DebugPrintf("WARNING: Failed to load sound file %s\n", p_szFile);
        p_szFile = missing;
        p_bTitleRelative = true;
    }
}

}  // namespace

int SoundManager::PlayChangingLoop(const char* p_szFile, const char* p_szName, eVolumePreset p_ePreset, bool p_bLocked,
                                   bool p_bTitleRelative)
{
    if (!p_szFile) {
        DebugPrintf("SoundManager::PlayChangingLoop called without a file\n");
        return -1;
    }
    ZUL::Mutex& lock = GetPlayMutex();
    if (!p_bLocked) lock.Lock();
    const int slot = TakeSlot(p_ePreset);
    if (slot < 0) {
        if (!p_bLocked) lock.Unlock();
        return -1;
    }
    tSoundInfo* info = (*s_vSounds)[slot];
    const char* file = p_szFile;
    bool titleRelative = p_bTitleRelative;
    ReplaceMissing(file, titleRelative);
    // The sound follows itself: it repeats until the loop is changed.
    info->m_pNextLoop = new QueuedSound(file, p_szName, titleRelative);
    str::cpy(info->m_szName, sizeof(info->m_szName), file);
    info->m_bSteady = false;
    info->m_bTitleRelative = titleRelative;
    const uint8_t volume = StartVolume(info->m_fPresetVolume, info->m_fVolume);
    if (!p_bLocked) lock.Unlock();

    char fullPath[detail::PATH_SIZE];
    const char* startFile = file;
    if (!detail::ResolveStartPath(fullPath, startFile, titleRelative)) {
        lock.Lock();
        detail::FreeSlot(slot);
        lock.Unlock();
        return -1;
    }
    const uint32_t id = platform_audio::StartAudio(fullPath, volume, PRIORITY, 0, &detail::TheStopController(),
                                                   NORMAL_PAYLOAD, NORMAL_FLAGS);
    lock.Lock();
    if (id == detail::NO_AUDIO_ID) {
        // No free voice. The slot stays in the table, free, so that every other
        // slot index held by a handle or a request keeps naming its own sound.
        DebugPrintf("StartAudio return  - kNoAudioID for %s\n", file);
        detail::FreeSlot(slot);
        DebugPrintf("Deleted info->nextLoop\n");
        DebugPrintf("List size %d and res %d\n", static_cast<int>(s_vSounds->GetCount()), slot);
        m_bVorbisChannelsExceeded = true;
        StopAllSounds();
        DebugPrintf("Stop All Audio Called - Vorbis Channels Exceeded Flag set to - TRUE!!!1\n");
        lock.Unlock();
        return -1;
    }
    info->m_uiAudioId = id;
    lock.Unlock();
    return slot;
}

int SoundManager::PlaySteadyLoop(const char* p_szFile, eVolumePreset p_ePreset)
{
    if (!p_szFile) {
        DebugPrintf("SoundManager::PlaySteadyLoop called without a file\n");
        return -1;
    }
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    const int slot = TakeSlot(p_ePreset);
    if (slot < 0) {
        lock.Unlock();
        return -1;
    }
    tSoundInfo* info = (*s_vSounds)[slot];
    info->m_bSteady = true;
    const uint8_t volume = StartVolume(info->m_fPresetVolume, info->m_fVolume);
    lock.Unlock();

    char fullPath[detail::PATH_SIZE];
    const char* file = p_szFile;
    bool titleRelative = true;
    if (!detail::ResolveStartPath(fullPath, file, titleRelative)) {
        lock.Lock();
        detail::FreeSlot(slot);
        lock.Unlock();
        return -1;
    }
    // The platform repeats the sound itself and sends no completion.
    info->m_uiAudioId =
        platform_audio::StartAudio(fullPath, volume, PRIORITY, 0, nullptr, STEADY_PAYLOAD, STEADY_FLAGS);
    return slot;
}

void SoundManager::ChangeLoop(int p_iSlot, const char* p_szFile, const char* p_szName, bool p_bLocked,
                              bool p_bTitleRelative)
{
    ZUL::Mutex& lock = GetPlayMutex();
    if (!p_bLocked) lock.Lock();
    if (tSoundInfo* info = GetSlot(p_iSlot)) {
        delete info->m_pNextLoop;
        info->m_pNextLoop = nullptr;
        if (p_szFile) {
            const char* file = p_szFile;
            bool titleRelative = p_bTitleRelative;
            // Tested where it will be opened from, as PlayChangingLoop and Queue
            // do: a file outside the title is not looked for under the title
            // (which would swap an existing file for the missing sound).
            ReplaceMissing(file, titleRelative);
            info->m_pNextLoop = new QueuedSound(file, p_szName, titleRelative);
        }
    }
    if (!p_bLocked) lock.Unlock();
}

void SoundManager::Queue(int p_iSlot, const char* p_szFile, const char* p_szName, bool p_bLocked, bool p_bTitleRelative)
{
    if (!p_szFile) return;
    const char* file = p_szFile;
    bool titleRelative = p_bTitleRelative;
    ReplaceMissing(file, titleRelative);
    ZUL::Mutex& lock = GetPlayMutex();
    if (!p_bLocked) lock.Lock();
    if (tSoundInfo* info = GetSlot(p_iSlot)) {
        if (info->m_pQueue) {
            QueuedSound* entry = new QueuedSound(file, p_szName, titleRelative);
            const unsigned before = info->m_pQueue->GetCount();
            info->m_pQueue->Add(entry);
            if (info->m_pQueue->GetCount() == before) delete entry;
        } else {
            // From now on the slot plays its current sound, the next sound and the
            // queue in order, once each, and then stops.
            info->m_pQueue = detail::NewQueue();
            delete info->m_pNextLoop;
            info->m_pNextLoop = new QueuedSound(file, p_szName, titleRelative);
        }
        info->m_bTitleRelative = titleRelative;
    }
    if (!p_bLocked) lock.Unlock();
}

}  // namespace old_audio
