/*
 * Declares six record classes that hold fixed-size tables of progress and can write themselves to
 * a save and read themselves back. Every Save method is const and takes a file plus a shared line
 * buffer; its Load counterpart takes a const XML element and returns nothing, so a caller cannot
 * tell from the call whether each entry was taken. All fields are public, so other code can reach
 * the tables without the methods. Several table sizes come from the enum counts in GameTypes.h, so
 * a new enumerator there changes the layout here.
 */
#pragma once
// The progress records kept inside GameData: the map's waypoints and minigame
// locks, bought upgrades and their tables, shop prices, badges, journey locks
// and the downloaded extra content. Journeys are 1..6 (stored at journey-1).
#include "data/GameTypes.h"
#include "math/MATH_Fixed.h"

namespace io {
class File;
}
namespace xml {
class Element;
}

// Size of the line buffer the save writers format into.
const int SAVE_LINE_SIZE = 1024;
// GetNumberFromFile's answer for a file with no first character.
const unsigned MICROMOD_NO_ID = 0xFFFFFFFFu;

class MapData {
public:
    // JourneyData has its own constant of the same value; the two must stay equal for one journey
    // index to fit the tables of both classes.
    static const int JOURNEYS = 6;
    // Equal to MG_COUNT, so each MapMinigames value 0..4 is a valid second index; a new minigame
    // needs both raised.
    static const int MINIGAMES = 5;
    static const int MAX_PROGRESSION = 3;

    MapData();
    void ResetData();
    void UnlockMinigame(int p_iJourney, int p_iMinigame);
    void UnlockNextWaypoint(int p_iJourney);
    void UnlockWaypoint(int p_iJourney, int p_iWaypoint);
    int GetWaypointProgression(int p_iJourney, bool p_bHonourCheat) const;
    bool IsMinigameLocked(int p_iJourney, int p_iMinigame) const;
    bool IsMinigameJustUnlocked(int p_iJourney, int p_iMinigame) const;
    int GetNextJustUnlockedMinigame(int p_iJourney, int p_iAfter) const;
    void UpdateUnlockedData(int p_iJourney);
    // Not const, unlike GetLastUnlockedWaypoint, so it cannot be called through a const MapData.
    int GetLastSelectedWaypoint(int p_iJourney);
    int GetLastUnlockedWaypoint(int p_iJourney) const;
    void SetLastSelectedWaypoint(int p_iJourney, int p_iWaypoint);
    // False when a write fell short.
    bool SaveWaypointData(io::File* p_pFile, char* p_szLine) const;
    void LoadWaypointData(const xml::Element* p_pElement);

    int m_iWaypointProgression[JOURNEYS];
    int m_iLastSelectedWaypoint[JOURNEYS];
    int m_iLastUnlockedWaypoint[JOURNEYS];
    // The first index is the journey minus 1, the second the minigame: journey 3, minigame 4 is
    // [2][4], the flat position 2 * 5 + 4 = 14 of 30.
    bool m_bMinigameLocked[JOURNEYS][MINIGAMES];
    bool m_bMinigameJustUnlocked[JOURNEYS][MINIGAMES];
};

class BexilData {
public:
    // Columns of a factor row, indexed 0..10. The rows are wider than the two maximum levels below
    // reach, 5 and 1.
    static const int LEVELS = 11;
    static const int MAX_GENERAL_LEVEL = 5;
    static const int MAX_SPECIFIC_LEVEL = 1;

    BexilData();
    void ResetData();
    int GetLevelForGeneralUpgrade(int p_iType) const;
    int GetLevelForSpecificUpgrade(int p_iBexil, int p_iUpgrade) const;
    math::Fixed GetCurrentFactorForGeneralUpgrade(int p_iType) const;
    math::Fixed GetCurrentFactorForSpecificUpgrade(int p_iBexil, int p_iUpgrade) const;
    bool IsGeneralUpgradeMaxed(int p_iType) const;
    bool IsBexilSpecificUpgradeMaxed(int p_iBexil, int p_iUpgrade) const;
    // p_szLine must have room for SAVE_LINE_SIZE characters: SaveLines cuts a line at 1023
    // characters plus the terminator and is never told the buffer's real size.
    bool SaveBexilUpgradeData(io::File* p_pFile, char* p_szLine) const;
    void LoadBexilUpgradeData(const xml::Element* p_pElement);

    int m_iGeneralLevel[UPGRADE_GENERAL_COUNT];
    math::Fixed m_fGeneralFactor[UPGRADE_GENERAL_COUNT][LEVELS];
    int m_iSpecificLevel[BEXIL_COUNT][UPGRADE_SPECIFIC_COUNT];
    math::Fixed m_fSpecificFactor[BEXIL_COUNT][UPGRADE_SPECIFIC_COUNT][LEVELS];
};

// Has no ResetData, unlike the other five records.
class ShopData {
public:
    static const int LEVELS = 11;

    ShopData();
    int GetPriceForGeneralUpgrade(int p_iType, int p_iLevel) const;
    int GetPriceForSpecificUpgrade(int p_iBexil, int p_iUpgrade, int p_iLevel) const;
    bool SaveShopData(io::File* p_pFile, char* p_szLine) const;
    void LoadShopData(const xml::Element* p_pElement);

    // Shaped like BexilData::m_fSpecificFactor, so one set of character, upgrade and level indexes
    // fits both; [3][1][10] is the last of 4 * 2 * 11 = 88 prices.
    int m_iSpecificPrice[BEXIL_COUNT][UPGRADE_SPECIFIC_COUNT][LEVELS];
    int m_iGeneralPrice[UPGRADE_GENERAL_COUNT][LEVELS];
    bool m_bPlayerAccessedShop;
};

class BadgeData {
public:
    BadgeData();
    void ResetData();
    void SetBadgeData(const char* p_szText);
    bool IsBadgeLocked(int p_iID) const;
    bool IsBadgeJustUnlocked(int p_iID) const;
    void UnlockBadge(int p_iID);
    void UpdateJustUnlockedBadges();
    void GetBadgeStringID(int p_iID, char* p_szOut, int p_iSize) const;
    bool SaveBadgeData(io::File* p_pFile, char* p_szLine) const;
    void LoadBadgeData(const xml::Element* p_pElement);

    // One character per badge, at the index of its ID 0..24, with one more for the terminator: 26
    // in all.
    char m_sBadgeStates[BADGE_COUNT + 1];
};

class JourneyData {
public:
    static const int JOURNEYS = 6;

    JourneyData();
    void ResetData();
    bool IsJourneyLocked(int p_iJourney) const;
    bool IsJourneyCompleted(int p_iJourney) const;
    void CompleteJourney(int p_iJourney);
    void UnlockNextJourney();
    int GetLatestUnlockedJourneyTheme() const;
    // Not const, unlike GetLatestUnlockedJourneyTheme, so it needs a modifiable record.
    int GetJustUnlockedJourneyTheme();
    void ResetJustUnlockedJourneyTheme();
    bool SaveJourneyData(io::File* p_pFile, char* p_szLine) const;
    void LoadJourneyData(const xml::Element* p_pElement);

    bool m_bJourneyLocked[JOURNEYS];
    bool m_bJourneyCompleted[JOURNEYS];
    // A single slot, so it holds one journey at a time, where MapData keeps a just-unlocked flag
    // for each minigame.
    int m_iJustUnlockedJourney;
};

class MicromodData {
public:
    MicromodData();
    void ResetData();
    void GetMicromods();
    bool IsMicromodDownloaded(int p_iID) const;
    bool IsMicromodEnabled(int p_iID) const;
    int GetMicromodState(int p_iID) const;
    void EnableMdl(int p_iID, bool p_bOn, bool p_bForce);
    void ToogleMdl(int p_iID);
    bool HasNewDownloadedMicromods() const;
    void UpdateDownloadedMicromods();
    bool SaveMicromodData(io::File* p_pFile, char* p_szLine) const;
    void LoadMicromodData(const xml::Element* p_pElement);
    // The decimal value of the file's first character; 0 for anything but a
    // digit or an unreadable file.
    static unsigned GetNumberFromFile(const char* p_szPath);

    bool m_bDownloaded[MDL_COUNT];
    // Indexed by the same EMicromodID values 0..7 as m_bDownloaded, so the two can be compared
    // entry by entry.
    bool m_bPreviouslyDownloaded[MDL_COUNT];
    bool m_bEnabled[MDL_COUNT];
};
