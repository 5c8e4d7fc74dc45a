// Operations not written yet.
#include "GameData.h"
#include "GameSaveLines.h"

void GameData::NextLevel(zoq::ZOQBaseState*) {}
void GameData::AttachViewToNode(gui::View*, char*, gui::VornakSprite*) {}
void GameData::CleanUp() {}
void GameData::InitSoundManager() {}
void GameData::SetUpSoundChannels() {}
void GameData::LoadSoundIDs() {}
const char* GameData::GetSoundByID(const char*) const
{
    return nullptr;
}
void GameData::PlaySFXByID(const char*, bool, bool, int, bool) {}
void GameData::PlaySFXZELMByID(const char*, const char*, bool) {}
old_audio::Sound* GameData::GetNextAvailableSFXChannel()
{
    return m_pSounds[CH_SFX_0];
}
old_audio::Sound* GameData::GetNextAvailableSFXZELMChannel()
{
    return m_pSounds[CH_ZELM_0];
}
void GameData::PlayVOByID(const char*, bool, bool) {}
void GameData::PlayDialogue(const char*, bool) {}
void GameData::PlayBGMByID(const char*, math::Fixed) {}
void GameData::SetCurrentMenuBGM(const char*) {}
void GameData::PlayCurrentMenuBGM() {}
bool GameData::IsVoicePlaying() const
{
    return false;
}
bool GameData::IsZELMPlaying() const
{
    return false;
}
bool GameData::IsPlayingBGM(const char*) const
{
    return false;
}
void GameData::StopDialogue() {}
void GameData::StopLoopingSFX() {}
void GameData::StopSFX() {}
void GameData::StopMusic() {}
void GameData::StopAllAudio(bool) {}
void GameData::FadeInVO(math::Fixed) {}
void GameData::FadeOutVO(math::Fixed) {}
void GameData::FadeInBGM(math::Fixed) {}
void GameData::FadeOutBGM(math::Fixed) {}
void GameData::FadeOutAllSFX(math::Fixed) {}
void GameData::FadeOutAmbient(math::Fixed) {}
void GameData::PlayVOAfterZELM(const char*) {}
void GameData::ResetZELMVO() {}
bool GameData::IsStringRecorded(const char*) const
{
    return false;
}
void GameData::RecordString(const char*) {}
void GameData::GrabRandomAudioHandle(char*, const char*, BexilTheme, int, int&, int*, bool, bool) {}
void GameData::ResetAudioMemory(int, int&, int*) {}
old_audio::Sound* GameData::GetChannel(int p_iChannel) const
{
    return m_pSounds[p_iChannel];
}
void GameData::EarnBadge(EBadgeID) {}
void GameData::ShowBadge(EBadgeID) {}
void GameData::ShowLevelUp() {}
bool GameData::HasProfileEarnedBadge(EBadgeID p_eID) const
{
    return !m_BadgeData.IsBadgeLocked(p_eID);
}
void GameData::PlayedMinigame(MapMinigames) {}
void GameData::GotCA(MapMinigames) {}
void GameData::GotWA(MapMinigames) {}
int GameData::GetPFRandomQuestionIndex(int, int)
{
    return 1;
}
int GameData::GetAORandomQuestionIndex(int, int)
{
    return 1;
}
int GameData::GetWPRandomQuestionIndex(int, int)
{
    return 1;
}
