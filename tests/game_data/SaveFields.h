/*
 * Gives the save tests a way to fill a GameData with repeatable, varied values and to find the
 * first field that did not survive a save and load. FillSavedFields draws every value from one
 * seeded sequence, so a seed always gives the same object. FirstSavedDifference walks the same
 * fields and returns the text of the first unequal one. The two lists must stay in step: a saved
 * field missing from the filling is tested only with its default, and one missing from the
 * comparison can be lost without a test noticing.
 */
#pragma once
// Sets every saved field of a GameData to varied values and compares the
// saved fields of two GameData objects; shared by the save tests.
#include <cstdlib>
#include <string>

#include "data/GameData.h"

namespace gamedatatest {

// Values that stay inside what the loader accepts.
inline void FillSavedFields(GameData& g, unsigned p_uSeed)
{
    unsigned s = p_uSeed;
    // A linear congruential generator on unsigned arithmetic, which wraps at 32 bits by
    // definition. The low 8 bits are dropped because they repeat after short periods. The result
    // lies in 0 to p_iMod - 1: seed 1 gives s = 1103527590, shifted 4310654, and modulo 2 that is
    // 0, so the first flag becomes false. Each draw moves the sequence on, so a field added in the
    // middle changes all values after it.
    auto next = [&s](int p_iMod) {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 8) % static_cast<unsigned>(p_iMod));
    };
    bool* flags[] = {&g.m_bSpinnerHowToPlayFirstTime,
                     &g.m_bFlightHowToPlayFirstTime,
                     &g.m_bFlightFirstTimeStall,
                     &g.m_bWordProblemHowToPlayFirstTime,
                     &g.m_bAppleOrchardHowToPlayFirstTime,
                     &g.m_bPreFlightVar1HowToPlayFirstTime,
                     &g.m_bPreFlightVar2HowToPlayFirstTime,
                     &g.m_bMDLIntroFirstTime,
                     &g.m_bLastSpinnerProbabilityWasHigh,
                     &g.m_bAccelerometerCalibrationDone,
                     &g.m_bAccelerometerUserPreference,
                     &g.m_bCalibrationFirstTime};
    for (bool* f : flags) *f = next(2) != 0;
    g.m_iFlightIntroVariationVO = next(5);
    g.m_iFlightHoopVariationVO = next(2);
    g.m_iDoppleRororizBeatdownVariationVO = next(4);
    g.m_iGemCount = next(100000);
    // Runs from -1000 to 999, so that negative numbers make the round trip too.
    g.m_iAccelerometerOffset = next(2000) - 1000;
    for (int j = 0; j < 6; ++j) {
        g.m_MapData.m_iWaypointProgression[j] = next(4);
        g.m_MapData.m_iLastSelectedWaypoint[j] = next(4);
        // Runs from -1 to 3, where -1 means that no waypoint was just unlocked.
        g.m_MapData.m_iLastUnlockedWaypoint[j] = next(5) - 1;
        for (int m = 0; m < 5; ++m) {
            g.m_MapData.m_bMinigameLocked[j][m] = next(2) != 0;
            g.m_MapData.m_bMinigameJustUnlocked[j][m] = next(2) != 0;
        }
        g.m_JourneyData.m_bJourneyLocked[j] = next(2) != 0;
        g.m_JourneyData.m_bJourneyCompleted[j] = next(2) != 0;
        // At most 14, the highest leg the loader takes; 15 would be ignored and show up as a
        // difference.
        g.m_iLastLeg[j] = next(15);
    }
    // Runs from -1, for none, to 5, the last journey index.
    g.m_JourneyData.m_iJustUnlockedJourney = next(7) - 1;
    for (int t = 0; t < 4; ++t) g.m_BexilData.m_iGeneralLevel[t] = next(6);
    for (int b = 0; b < 4; ++b)
        for (int u = 0; u < 2; ++u) g.m_BexilData.m_iSpecificLevel[b][u] = next(2);
    for (int i = 0; i < 8; ++i) {
        g.m_MicromodData.m_bEnabled[i] = next(2) != 0;
        g.m_MicromodData.m_bPreviouslyDownloaded[i] = next(2) != 0;
    }
    g.m_ShopData.m_bPlayerAccessedShop = next(2) != 0;
    // Picks one of the three state letters for each of the 25 badges; the terminator after them is
    // not touched.
    for (int i = 0; i < 25; ++i) g.m_BadgeData.m_sBadgeStates[i] = "LNU"[next(3)];
    for (int m = 0; m < 4; ++m) {
        g.m_iMGCAsInARow[m] = static_cast<unsigned char>(next(256));
        g.m_bBexilProblemSolverTracker[m] = next(2) != 0;
        g.m_iMGNumberOfTimesPlayedTracker[m] = static_cast<unsigned char>(next(11));
    }
    for (int st = 0; st < GameData::PF_SETS; ++st) {
        // A count may equal the pool size, so 100 has to be possible.
        g.m_iPFUsedIndexCount[st] = next(101);
        // Runs from -10 to 989; question numbers are not range checked, so negative ones must come
        // back as well.
        for (int i = 0; i < 100; ++i) g.m_iPFUsedQuestions[st][i] = next(1000) - 10;
    }
    for (int st = 0; st < GameData::AO_SETS; ++st) {
        g.m_iAOUsedIndexCount[st] = next(101);
        for (int i = 0; i < 100; ++i) g.m_iAOUsedQuestions[st][i] = next(1000);
    }
    for (int st = 0; st < GameData::WP_SETS; ++st) {
        g.m_iWPUsedIndexCount[st] = next(101);
        for (int i = 0; i < 100; ++i) g.m_iWPUsedQuestions[st][i] = next(1000);
    }
}

// The first saved field that differs, or "" when all are equal.
inline std::string FirstSavedDifference(const GameData& a, const GameData& b)
{
// Returns from the enclosing function with the field as it is spelled in the source, so an array
// element is reported as [j] and not with its number.
#define GD_CMP(f) \
    if (!(a.f == b.f)) return #f
    GD_CMP(m_bSpinnerHowToPlayFirstTime);
    GD_CMP(m_bFlightHowToPlayFirstTime);
    GD_CMP(m_bFlightFirstTimeStall);
    GD_CMP(m_bWordProblemHowToPlayFirstTime);
    GD_CMP(m_bAppleOrchardHowToPlayFirstTime);
    GD_CMP(m_bPreFlightVar1HowToPlayFirstTime);
    GD_CMP(m_bPreFlightVar2HowToPlayFirstTime);
    GD_CMP(m_bMDLIntroFirstTime);
    GD_CMP(m_bLastSpinnerProbabilityWasHigh);
    GD_CMP(m_bAccelerometerCalibrationDone);
    GD_CMP(m_bAccelerometerUserPreference);
    GD_CMP(m_bCalibrationFirstTime);
    GD_CMP(m_iFlightIntroVariationVO);
    GD_CMP(m_iFlightHoopVariationVO);
    GD_CMP(m_iDoppleRororizBeatdownVariationVO);
    GD_CMP(m_iGemCount);
    GD_CMP(m_iAccelerometerOffset);
    GD_CMP(m_JourneyData.m_iJustUnlockedJourney);
    GD_CMP(m_ShopData.m_bPlayerAccessedShop);
    for (int j = 0; j < 6; ++j) {
        GD_CMP(m_MapData.m_iWaypointProgression[j]);
        GD_CMP(m_MapData.m_iLastSelectedWaypoint[j]);
        GD_CMP(m_MapData.m_iLastUnlockedWaypoint[j]);
        for (int m = 0; m < 5; ++m) {
            GD_CMP(m_MapData.m_bMinigameLocked[j][m]);
            GD_CMP(m_MapData.m_bMinigameJustUnlocked[j][m]);
        }
        GD_CMP(m_JourneyData.m_bJourneyLocked[j]);
        GD_CMP(m_JourneyData.m_bJourneyCompleted[j]);
        GD_CMP(m_iLastLeg[j]);
    }
    for (int t = 0; t < 4; ++t) GD_CMP(m_BexilData.m_iGeneralLevel[t]);
    for (int bx = 0; bx < 4; ++bx)
        for (int u = 0; u < 2; ++u) GD_CMP(m_BexilData.m_iSpecificLevel[bx][u]);
    for (int i = 0; i < 8; ++i) {
        GD_CMP(m_MicromodData.m_bEnabled[i]);
        GD_CMP(m_MicromodData.m_bPreviouslyDownloaded[i]);
    }
    // Compared as strings, since == on the two arrays would compare their addresses.
    if (std::string(a.m_BadgeData.m_sBadgeStates) != b.m_BadgeData.m_sBadgeStates) return "m_sBadgeStates";
    for (int m = 0; m < 4; ++m) {
        GD_CMP(m_iMGCAsInARow[m]);
        GD_CMP(m_bBexilProblemSolverTracker[m]);
        GD_CMP(m_iMGNumberOfTimesPlayedTracker[m]);
    }
    for (int st = 0; st < GameData::PF_SETS; ++st) {
        GD_CMP(m_iPFUsedIndexCount[st]);
        for (int i = 0; i < 100; ++i) GD_CMP(m_iPFUsedQuestions[st][i]);
    }
    for (int st = 0; st < GameData::AO_SETS; ++st) {
        GD_CMP(m_iAOUsedIndexCount[st]);
        for (int i = 0; i < 100; ++i) GD_CMP(m_iAOUsedQuestions[st][i]);
    }
    for (int st = 0; st < GameData::WP_SETS; ++st) {
        GD_CMP(m_iWPUsedIndexCount[st]);
        for (int i = 0; i < 100; ++i) GD_CMP(m_iWPUsedQuestions[st][i]);
    }
#undef GD_CMP
    // The empty answer lets a test compare with "" and print the name of the lost field on
    // failure.
    return "";
}

}  // namespace gamedatatest
