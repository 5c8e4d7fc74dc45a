/*
 * Answers each sound call with a fixed result and keeps no state: posts, loads, Init and Close
 * report success, and the void methods do nothing, so callers run on as if sound worked.
 */
#include "audio/AUD_SoundManager.h"

namespace audio {

SoundManager* SoundManager::m_pInstance = nullptr;
bool SoundManager::m_bForceNoAudio = false;

unsigned SoundManager::PostEvent(const char*, unsigned)
{
    return 1;
}

unsigned SoundManager::PostEventWithCallback(const char*, unsigned, void*, void*)
{
    return 1;
}

// Goes through the virtual GetInvalidGameObjectId, so each caller gets the same 0xFFFFFFFF, an id
// IsValidGameObject still accepts.
unsigned SoundManager::GetNewGameObjectId(const char*)
{
    return GetInvalidGameObjectId();
}

void SoundManager::UnregisterGameObject(unsigned) {}

void SoundManager::SetGameObjectPosition(unsigned, math::Fixed, math::Fixed) {}

bool SoundManager::IsValidGameObject(unsigned)
{
    return true;
}

unsigned SoundManager::GetInvalidGameObjectId() const
{
    return 0xFFFFFFFFu;
}

bool SoundManager::Init()
{
    return true;
}

bool SoundManager::Close()
{
    return true;
}

void SoundManager::Update() {}

bool SoundManager::LoadSoundBank(const char*)
{
    return true;
}

bool SoundManager::LoadSoundBankAsync(const char*)
{
    return true;
}

void SoundManager::UnloadSoundBank(const char*) {}

void SoundManager::StopAllSounds() {}

}  // namespace audio
