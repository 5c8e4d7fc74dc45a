// Operations not written yet.
#include "GameData.h"
#include "GameSaveLines.h"

void GameData::NextLevel(zoq::ZOQBaseState*) {}
void GameData::AttachViewToNode(gui::View*, char*, gui::VornakSprite*) {}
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
