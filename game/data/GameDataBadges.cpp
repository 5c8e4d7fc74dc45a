// Badges, the minigame counters that award five of them, and the question
// pools that keep a question from coming again until its set is used up.
#include <cstdlib>

#include "data/GameData.h"
#include "shell/HUD.h"
#include "PlayerProfile.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"

namespace {

// Awards badges, counts minigame plays and answers, and draws question numbers that have not yet
// come up. The minigame calls update small counters in GameData and go to EarnBadge when a limit
// is reached; EarnBadge unlocks the badge, tells the player's profile, shows the badge and saves,
// in that order. PickQuestion serves the three question pools and keeps its memory in the arrays
// and counts it is given.
const char kAchievementSfx[] = "h_ZELM_AchievementNtfctnSfx_6";
// Limits the draws in PickQuestion, so a nearly used-up set cannot hold the loop for long.
const int kMaxBadgeDraws = 41;

bool ValidBadge(int p_iID)
{
    return p_iID >= BADGE_FIRST && p_iID <= BADGE_LAST;
}
bool ValidCounter(int p_iMinigame)
{
    return p_iMinigame >= 0 && p_iMinigame < GameData::MINIGAME_COUNTERS;
}

}  // namespace

// The lock test makes repeated calls for an earned badge end without effect, which PlayedMinigame
// relies on. Unlocking comes before Save so that the badge reaches the file.
void GameData::EarnBadge(EBadgeID p_eID)
{
    if (!ValidBadge(p_eID)) return;
    if (!m_BadgeData.IsBadgeLocked(p_eID)) return;
    m_BadgeData.UnlockBadge(p_eID);
    // The profile numbers badges from 1; the guest has no profile.
    RQN::CSystem system;
    const int player = system.GetCurrentPlayerID();
    if (player != 3) RQN::CPlayerProfile(player).AddBadge(static_cast<Quendrix::Tavu::U32>(p_eID) + 1);
    ShowBadge(p_eID);
    Save();
}

// Display and sound alone; nothing is unlocked. Without a HUD just the sound plays, and an invalid
// badge number passes a null key.
void GameData::ShowBadge(EBadgeID p_eID)
{
    PlaySFXByID(kAchievementSfx, true, false, -1, false);
    if (ValidBadge(p_eID)) {
        char key[32];
        m_BadgeData.GetBadgeStringID(p_eID, key, sizeof(key));
        if (HUD::m_pInstance) HUD::m_pInstance->m_pBadgeScreen->AwardBadge(key);
    } else {
        if (HUD::m_pInstance) HUD::m_pInstance->m_pBadgeScreen->AwardBadge(nullptr);
    }
}

void GameData::ShowLevelUp()
{
    PlaySFXByID(kAchievementSfx, true, false, -1, false);
    if (HUD::m_pInstance) HUD::m_pInstance->m_pBadgeScreen->AwardLevelUp();
}

bool GameData::HasProfileEarnedBadge(EBadgeID p_eID) const
{
    return !m_BadgeData.IsBadgeLocked(p_eID);
}

void GameData::PlayedMinigame(MapMinigames p_eMinigame)
{
    if (!ValidCounter(p_eMinigame)) return;
    unsigned char& plays = m_iMGNumberOfTimesPlayedTracker[p_eMinigame];
    // Saturates: 9 becomes 10 and 10 stays 10, so the byte cannot wrap.
    plays = plays >= 9 ? 10 : static_cast<unsigned char>(plays + 1);
    struct {
        MapMinigames minigame;
        int badge;
    } const kAwards[] = {{MG_BALANCE_SCALE, 18}, {MG_APPLE_ORCHARD, 19}, {MG_SPINNER_RACE, 20}, {MG_WORD_PROBLEM, 21}};
    // Looks at the four counters, not just the one raised; EarnBadge ignores badges already held.
    for (const auto& award : kAwards)
        if (m_iMGNumberOfTimesPlayedTracker[award.minigame] > 9) EarnBadge(static_cast<EBadgeID>(award.badge));
}

// Three calls in a row for one minigame mark it in the tracker, and badge 23 needs the mark on all
// four minigames.
void GameData::GotCA(MapMinigames p_eMinigame)
{
    if (!ValidCounter(p_eMinigame)) return;
    ++m_iMGCAsInARow[p_eMinigame];
    if (m_iMGCAsInARow[p_eMinigame] < 3) return;
    m_bBexilProblemSolverTracker[p_eMinigame] = true;
    for (int m = 0; m < MINIGAME_COUNTERS; ++m)
        if (!m_bBexilProblemSolverTracker[m]) return;
    EarnBadge(static_cast<EBadgeID>(23));
}

void GameData::GotWA(MapMinigames p_eMinigame)
{
    if (!ValidCounter(p_eMinigame)) return;
    if (!m_bBexilProblemSolverTracker[p_eMinigame]) m_iMGCAsInARow[p_eMinigame] = 0;
}

int GameData::PickQuestion(const char* p_szName, int (*p_pUsed)[POOL_SIZE], int* p_pCounts, int p_iSets, int p_iSet,
                           int p_iCount)
{
    if (p_iSet < 0 || p_iSet >= p_iSets || p_iCount < 1) {
        DebugPrintf("%s: no pool for set %d with %d questions; using 1\n", p_szName, p_iSet, p_iCount);
        return 1;
    }
    int* used = p_pUsed[p_iSet];
    int& count = p_pCounts[p_iSet];
    // The pool holds 100 numbers: a larger set restarts once 100 were asked.
    const int limit = p_iCount < POOL_SIZE ? p_iCount : POOL_SIZE;
    // A count outside the set's range, for example 30 stored against a set of 20, starts the set
    // over.
    if (count < 0 || count > limit) count = 0;
    int n = 1;
    int repeats = 0;
    for (int draw = 0; draw < kMaxBadgeDraws; ++draw) {
        n = std::rand() % p_iCount + 1;
        bool seen = false;
        for (int i = 0; i < count && !seen; ++i) seen = used[i] == n;
        if (!seen) {
            used[count++] = n;
            break;
        }
        DebugPrintf("Already Used: %d\n", n);
        ++repeats;
    }
    // Forty repeats count as stuck; the set then starts over from question 1.
    const bool stuck = repeats >= kMaxBadgeDraws - 1;
    if (stuck) {
        DebugPrintf("%s - Stuck In Loop, aborting and defaulting to an Index of 1\n", p_szName);
        n = 1;
    }
    // Keeps the chosen number as the first used entry, so the next call refuses it at first. With
    // 3 questions and 2 and 3 used, drawing 1 fills the set, which restarts holding just 1.
    if (count >= limit || stuck) {
        DebugPrintf("Everything has been used, reseeting everything\n");
        for (int i = 0; i < POOL_SIZE; ++i) used[i] = 0;
        used[0] = n;
        count = 1;
    }
    return n;
}

int GameData::GetPFRandomQuestionIndex(int p_iSet, int p_iCount)
{
    return PickQuestion("GetPFRandomQuestionIndex", m_iPFUsedQuestions, m_iPFUsedIndexCount, PF_SETS, p_iSet, p_iCount);
}

int GameData::GetAORandomQuestionIndex(int p_iSet, int p_iCount)
{
    return PickQuestion("GetAORandomQuestionIndex", m_iAOUsedQuestions, m_iAOUsedIndexCount, AO_SETS, p_iSet, p_iCount);
}

int GameData::GetWPRandomQuestionIndex(int p_iSet, int p_iCount)
{
    return PickQuestion("GetWPRandomQuestionIndex", m_iWPUsedQuestions, m_iWPUsedIndexCount, WP_SETS, p_iSet, p_iCount);
}
