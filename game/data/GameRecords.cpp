/*
 * Keeps a player's progress in separate records for the map, upgrades, shop, badges, journeys and
 * micromods, and moves them to and from the save file. Each record writes named lines through
 * SaveLines; its load method takes one XML element at a time, picks the field by name and ignores
 * names it does not know, so the names in a save and load pair must stay equal. Journeys are
 * numbered from 1 in most calls but stored from index 0. Several getters consult the cheat flags
 * and can answer more generously than the stored data, which the cheats never change.
 */
#include "data/GameRecords.h"

#include <cstdlib>
#include <vector>

#include "data/GameData.h"
#include "data/GameSaveLines.h"
#include "MicroDownloads.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "xml/XML_Element.h"

namespace {

// A cheat counts only if the game instance exists, cheats are enabled as a whole and the bit
// itself is set. Without an instance the answer is false, so records can ask before GameData is
// ready.
bool CheatActive(int p_iBit)
{
    const GameData* gd = GameData::m_pInstance;
    return gd && gd->m_bCheatsEnabled && (gd->m_iCheatFlags & p_iBit) != 0;
}

// Journey numbers run from 1, so each caller subtracts 1 for the array index after this check.
// JourneyData relies on it too, which ties its array size to MapData::JOURNEYS.
bool ValidJourney(int p_iJourney)
{
    return p_iJourney >= 1 && p_iJourney <= MapData::JOURNEYS;
}

}  // namespace

// ---- MapData ------------------------------------------------------------------

MapData::MapData()
{
    ResetData();
}

// Start of a new game: no progress, every minigame locked, and -1 for "no waypoint newly
// unlocked", because 0 is a valid progression value.
void MapData::ResetData()
{
    for (int j = 0; j < JOURNEYS; ++j) {
        m_iWaypointProgression[j] = 0;
        m_iLastSelectedWaypoint[j] = 0;
        m_iLastUnlockedWaypoint[j] = -1;
        for (int m = 0; m < MINIGAMES; ++m) {
            m_bMinigameLocked[j][m] = true;
            m_bMinigameJustUnlocked[j][m] = false;
        }
    }
}

void MapData::UnlockMinigame(int p_iJourney, int p_iMinigame)
{
    if (!ValidJourney(p_iJourney) || p_iMinigame < 0 || p_iMinigame >= MINIGAMES) return;
    // A minigame that is already open returns here, so unlocking it again does not mark it as new
    // a second time.
    if (!m_bMinigameLocked[p_iJourney - 1][p_iMinigame]) return;
    m_bMinigameLocked[p_iJourney - 1][p_iMinigame] = false;
    m_bMinigameJustUnlocked[p_iJourney - 1][p_iMinigame] = true;
}

void MapData::UnlockNextWaypoint(int p_iJourney)
{
    if (!ValidJourney(p_iJourney)) return;
    int& progression = m_iWaypointProgression[p_iJourney - 1];
    // At MAX_PROGRESSION nothing changes, and the last unlocked marker keeps its value as well.
    if (progression < MAX_PROGRESSION) {
        ++progression;
        m_iLastUnlockedWaypoint[p_iJourney - 1] = progression;
    }
}

void MapData::UnlockWaypoint(int p_iJourney, int p_iWaypoint)
{
    if (!ValidJourney(p_iJourney)) return;
    // Waypoints open strictly in order. With progression 3, a request for 4 succeeds, while 3 or 5
    // is ignored.
    if (p_iWaypoint == m_iWaypointProgression[p_iJourney - 1] + 1) UnlockNextWaypoint(p_iJourney);
}

int MapData::GetWaypointProgression(int p_iJourney, bool p_bHonourCheat) const
{
    // The cheat is tested before the journey number, so with it active even an invalid journey
    // yields MAX_PROGRESSION. Pass false to get the real progress.
    if (p_bHonourCheat && CheatActive(CHEAT_ALL_WAYPOINTS)) return MAX_PROGRESSION;
    if (!ValidJourney(p_iJourney)) return 0;
    return m_iWaypointProgression[p_iJourney - 1];
}

bool MapData::IsMinigameLocked(int p_iJourney, int p_iMinigame) const
{
    // The cheat comes first here too, so it reports even out-of-range minigames as open; without
    // it they count as locked.
    if (CheatActive(CHEAT_ALL_MINIGAMES)) return false;
    if (!ValidJourney(p_iJourney) || p_iMinigame < 0 || p_iMinigame >= MINIGAMES) return true;
    return m_bMinigameLocked[p_iJourney - 1][p_iMinigame];
}

bool MapData::IsMinigameJustUnlocked(int p_iJourney, int p_iMinigame) const
{
    if (!ValidJourney(p_iJourney) || p_iMinigame < 0 || p_iMinigame >= MINIGAMES) return false;
    return m_bMinigameJustUnlocked[p_iJourney - 1][p_iMinigame];
}

// Steps through the newly opened minigames: start with -1, then pass in the previous result until
// -1 comes back. If 0 and 2 are new, the calls return 0, 2 and -1. Values below -1 are treated as
// -1.
int MapData::GetNextJustUnlockedMinigame(int p_iJourney, int p_iAfter) const
{
    if (!ValidJourney(p_iJourney)) return -1;
    for (int m = (p_iAfter < -1 ? -1 : p_iAfter) + 1; m < MINIGAMES; ++m)
        if (m_bMinigameJustUnlocked[p_iJourney - 1][m]) return m;
    return -1;
}

// Clears the "new" markers of one journey once they have been dealt with. Locks and progression
// stay as they are.
void MapData::UpdateUnlockedData(int p_iJourney)
{
    if (!ValidJourney(p_iJourney)) return;
    m_iLastUnlockedWaypoint[p_iJourney - 1] = -1;
    for (int m = 0; m < MINIGAMES; ++m) m_bMinigameJustUnlocked[p_iJourney - 1][m] = false;
}

int MapData::GetLastSelectedWaypoint(int p_iJourney)
{
    if (!ValidJourney(p_iJourney)) return 0;
    int& selected = m_iLastSelectedWaypoint[p_iJourney - 1];
    // Corrects the stored choice when it lies beyond what is reachable, which is why this getter
    // is not const. If 7 was chosen under the cheat and real progression is 4, then 4 is stored
    // and returned once the cheat is off.
    if (selected > GetWaypointProgression(p_iJourney, true)) selected = m_iWaypointProgression[p_iJourney - 1];
    return selected;
}

int MapData::GetLastUnlockedWaypoint(int p_iJourney) const
{
    return ValidJourney(p_iJourney) ? m_iLastUnlockedWaypoint[p_iJourney - 1] : -1;
}

void MapData::SetLastSelectedWaypoint(int p_iJourney, int p_iWaypoint)
{
    if (ValidJourney(p_iJourney)) m_iLastSelectedWaypoint[p_iJourney - 1] = p_iWaypoint;
}

bool MapData::SaveWaypointData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    out.Block("LastSelectedWaypoint", m_iLastSelectedWaypoint, JOURNEYS);
    out.Block("LastUnlockedWaypoint", m_iLastUnlockedWaypoint, JOURNEYS);
    // One character per minigame plus the terminator. The two-dimensional arrays are written as
    // one run, journey by journey, so changing JOURNEYS or MINIGAMES changes what a position in
    // the string means.
    char flags[JOURNEYS * MINIGAMES + 1];
    GameData::WriteBoolString(&m_bMinigameLocked[0][0], JOURNEYS * MINIGAMES, flags);
    out.Text("WaypointMinigameLocks", flags);
    GameData::WriteBoolString(&m_bMinigameJustUnlocked[0][0], JOURNEYS * MINIGAMES, flags);
    out.Text("WaypointLastUnlockedMinigames", flags);
    out.Block("WaypointJourneyLevel", m_iWaypointProgression, JOURNEYS);
    return out.Ok();
}

void MapData::LoadWaypointData(const xml::Element* p_pElement)
{
    const char* name = p_pElement->GetName();
    if (str::icmp(name, "LastSelectedWaypoint") == 0) {
        // The choice is limited only to the general range here, because the progression may be
        // loaded later; GetLastSelectedWaypoint compares the two when asked.
        LoadBlock(p_pElement, m_iLastSelectedWaypoint, JOURNEYS, 0, MAX_PROGRESSION);
    } else if (str::icmp(name, "LastUnlockedWaypoint") == 0) {
        // The lower limit is -1 rather than 0, so that "nothing new" survives saving and loading.
        LoadBlock(p_pElement, m_iLastUnlockedWaypoint, JOURNEYS, -1, MAX_PROGRESSION);
    } else if (str::icmp(name, "WaypointMinigameLocks") == 0) {
        GameData::ReadBoolString(&m_bMinigameLocked[0][0], JOURNEYS * MINIGAMES, p_pElement->GetAttribute("value"));
    } else if (str::icmp(name, "WaypointLastUnlockedMinigames") == 0) {
        GameData::ReadBoolString(&m_bMinigameJustUnlocked[0][0], JOURNEYS * MINIGAMES,
                                 p_pElement->GetAttribute("value"));
    } else if (str::icmp(name, "WaypointJourneyLevel") == 0) {
        LoadBlock(p_pElement, m_iWaypointProgression, JOURNEYS, 0, MAX_PROGRESSION);
    }
}

// ---- BexilData ----------------------------------------------------------------

BexilData::BexilData()
{
    // The factor tables are cleared only in the constructor. ResetData touches the levels alone,
    // so factors filled in later survive a new game.
    for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t)
        for (int l = 0; l < LEVELS; ++l) m_fGeneralFactor[t][l] = math::Fixed();
    for (int b = 0; b < BEXIL_COUNT; ++b)
        for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u)
            for (int l = 0; l < LEVELS; ++l) m_fSpecificFactor[b][u][l] = math::Fixed();
    ResetData();
}

void BexilData::ResetData()
{
    for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t) m_iGeneralLevel[t] = 0;
    for (int b = 0; b < BEXIL_COUNT; ++b)
        for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u) m_iSpecificLevel[b][u] = 0;
}

int BexilData::GetLevelForGeneralUpgrade(int p_iType) const
{
    return (p_iType >= 0 && p_iType < UPGRADE_GENERAL_COUNT) ? m_iGeneralLevel[p_iType] : 0;
}

int BexilData::GetLevelForSpecificUpgrade(int p_iBexil, int p_iUpgrade) const
{
    if (p_iBexil < 0 || p_iBexil >= BEXIL_COUNT || p_iUpgrade < 0 || p_iUpgrade >= UPGRADE_SPECIFIC_COUNT) return 0;
    return m_iSpecificLevel[p_iBexil][p_iUpgrade];
}

// Uses the current level as an index into the type's factors. An unknown type or a level outside
// the table gives a default Fixed instead of reading past the array.
math::Fixed BexilData::GetCurrentFactorForGeneralUpgrade(int p_iType) const
{
    if (p_iType < 0 || p_iType >= UPGRADE_GENERAL_COUNT) return math::Fixed();
    int level = m_iGeneralLevel[p_iType];
    return (level >= 0 && level < LEVELS) ? m_fGeneralFactor[p_iType][level] : math::Fixed();
}

math::Fixed BexilData::GetCurrentFactorForSpecificUpgrade(int p_iBexil, int p_iUpgrade) const
{
    if (p_iBexil < 0 || p_iBexil >= BEXIL_COUNT || p_iUpgrade < 0 || p_iUpgrade >= UPGRADE_SPECIFIC_COUNT)
        return math::Fixed();
    int level = m_iSpecificLevel[p_iBexil][p_iUpgrade];
    return (level >= 0 && level < LEVELS) ? m_fSpecificFactor[p_iBexil][p_iUpgrade][level] : math::Fixed();
}

bool BexilData::IsGeneralUpgradeMaxed(int p_iType) const
{
    // Level 4 is not yet maxed, level 5 is. An invalid type reads as level 0 and is therefore
    // never maxed.
    return GetLevelForGeneralUpgrade(p_iType) > 4;
}

bool BexilData::IsBexilSpecificUpgradeMaxed(int p_iBexil, int p_iUpgrade) const
{
    // A specific upgrade counts as maxed from its first level.
    return GetLevelForSpecificUpgrade(p_iBexil, p_iUpgrade) > 0;
}

bool BexilData::SaveBexilUpgradeData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    char name[64];
    for (int b = 0; b < BEXIL_COUNT; ++b) {
        // The index is part of the name, so bexil 0 is stored as "Bexil_0_SpecificUpgradeLevel".
        // LoadBexilUpgradeData builds the same names to find the matching row.
        str::print(name, sizeof(name), "Bexil_%d_SpecificUpgradeLevel", b);
        out.Block(name, m_iSpecificLevel[b], UPGRADE_SPECIFIC_COUNT);
    }
    out.Block("BexilGeneralUpgradeLevel", m_iGeneralLevel, UPGRADE_GENERAL_COUNT);
    return out.Ok();
}

void BexilData::LoadBexilUpgradeData(const xml::Element* p_pElement)
{
    const char* name = p_pElement->GetName();
    char expected[64];
    for (int b = 0; b < BEXIL_COUNT; ++b) {
        str::print(expected, sizeof(expected), "Bexil_%d_SpecificUpgradeLevel", b);
        if (str::icmp(name, expected) == 0) {
            // Loaded levels are bounded by LEVELS - 1, the last index of the factor tables they
            // are used with.
            LoadBlock(p_pElement, m_iSpecificLevel[b], UPGRADE_SPECIFIC_COUNT, 0, LEVELS - 1);
            return;
        }
    }
    if (str::icmp(name, "BexilGeneralUpgradeLevel") == 0)
        LoadBlock(p_pElement, m_iGeneralLevel, UPGRADE_GENERAL_COUNT, 0, LEVELS - 1);
}

// ---- ShopData -----------------------------------------------------------------

ShopData::ShopData() : m_bPlayerAccessedShop(false)
{
    // Prices start at 0 and are not part of the save; SaveShopData writes only whether the shop
    // has been visited.
    for (int b = 0; b < BEXIL_COUNT; ++b)
        for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u)
            for (int l = 0; l < LEVELS; ++l) m_iSpecificPrice[b][u][l] = 0;
    for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t)
        for (int l = 0; l < LEVELS; ++l) m_iGeneralPrice[t][l] = 0;
}

// Returns 0 for an invalid type or level, which the caller cannot tell apart from a price that is
// really 0.
int ShopData::GetPriceForGeneralUpgrade(int p_iType, int p_iLevel) const
{
    if (p_iType < 0 || p_iType >= UPGRADE_GENERAL_COUNT || p_iLevel < 0 || p_iLevel >= LEVELS) return 0;
    return m_iGeneralPrice[p_iType][p_iLevel];
}

int ShopData::GetPriceForSpecificUpgrade(int p_iBexil, int p_iUpgrade, int p_iLevel) const
{
    if (p_iBexil < 0 || p_iBexil >= BEXIL_COUNT || p_iUpgrade < 0 || p_iUpgrade >= UPGRADE_SPECIFIC_COUNT ||
        p_iLevel < 0 || p_iLevel >= LEVELS)
        return 0;
    return m_iSpecificPrice[p_iBexil][p_iUpgrade][p_iLevel];
}

bool ShopData::SaveShopData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    out.Number("PlayerAccessedShop", m_bPlayerAccessedShop ? 1 : 0);
    return out.Ok();
}

void ShopData::LoadShopData(const xml::Element* p_pElement)
{
    if (str::icmp(p_pElement->GetName(), "PlayerAccessedShop") == 0)
        m_bPlayerAccessedShop = str::toInt(p_pElement->GetAttribute("value")) != 0;
}

// ---- BadgeData ----------------------------------------------------------------

BadgeData::BadgeData()
{
    ResetData();
}

void BadgeData::ResetData()
{
    // One letter per badge: 'L' is locked, 'N' newly unlocked and 'U' unlocked. The terminator
    // lets SaveBadgeData write the array directly as text.
    for (int i = 0; i < BADGE_COUNT; ++i) m_sBadgeStates[i] = 'L';
    m_sBadgeStates[BADGE_COUNT] = '\0';
}

// Accepts text of any length, or null. Missing or unknown letters become 'L', so "UNx" gives 'U',
// 'N' and then only locked badges; surplus characters are ignored.
void BadgeData::SetBadgeData(const char* p_szText)
{
    bool ended = p_szText == nullptr;
    for (int i = 0; i < BADGE_COUNT; ++i) {
        // Once the terminator has been seen, p_szText is not read again, since i may by then lie
        // beyond its end.
        char c = ended ? '\0' : p_szText[i];
        if (c == '\0') ended = true;
        m_sBadgeStates[i] = (c == 'U' || c == 'L' || c == 'N') ? c : 'L';
    }
    m_sBadgeStates[BADGE_COUNT] = '\0';
}

// A newly unlocked badge already counts as open, because only 'L' means locked. Ids out of range
// are reported as locked.
bool BadgeData::IsBadgeLocked(int p_iID) const
{
    return p_iID < 0 || p_iID >= BADGE_COUNT || m_sBadgeStates[p_iID] == 'L';
}

bool BadgeData::IsBadgeJustUnlocked(int p_iID) const
{
    return p_iID >= 0 && p_iID < BADGE_COUNT && m_sBadgeStates[p_iID] == 'N';
}

void BadgeData::UnlockBadge(int p_iID)
{
    if (p_iID >= 0 && p_iID < BADGE_COUNT) m_sBadgeStates[p_iID] = 'N';
}

// Turns 'N' into 'U', after which IsBadgeJustUnlocked is false for every badge while all of them
// stay unlocked.
void BadgeData::UpdateJustUnlockedBadges()
{
    for (int i = 0; i < BADGE_COUNT; ++i)
        if (m_sBadgeStates[i] == 'N') m_sBadgeStates[i] = 'U';
}

// Ids start at 0 but the text names start at 01 with two digits: id 0 gives "TXT_BADGE_NAME_01"
// and id 9 gives "TXT_BADGE_NAME_10". The id itself is not range-checked.
void BadgeData::GetBadgeStringID(int p_iID, char* p_szOut, int p_iSize) const
{
    if (!p_szOut || p_iSize < 1) return;
    if (p_iID + 1 <= 9)
        str::print(p_szOut, static_cast<unsigned>(p_iSize), "TXT_BADGE_NAME_0%d", p_iID + 1);
    else
        str::print(p_szOut, static_cast<unsigned>(p_iSize), "TXT_BADGE_NAME_%d", p_iID + 1);
}

bool BadgeData::SaveBadgeData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    out.Text("BadgeData", m_sBadgeStates);
    return out.Ok();
}

void BadgeData::LoadBadgeData(const xml::Element* p_pElement)
{
    if (str::icmp(p_pElement->GetName(), "BadgeData") == 0) SetBadgeData(p_pElement->GetAttribute("value"));
}

// ---- JourneyData --------------------------------------------------------------

JourneyData::JourneyData()
{
    ResetData();
}

void JourneyData::ResetData()
{
    for (int j = 0; j < JOURNEYS; ++j) {
        // Only the first journey is open at the start of a game.
        m_bJourneyLocked[j] = j != 0;
        m_bJourneyCompleted[j] = false;
    }
    m_iJustUnlockedJourney = -1;
}

bool JourneyData::IsJourneyLocked(int p_iJourney) const
{
    if (CheatActive(CHEAT_ALL_JOURNEYS)) return false;
    return !ValidJourney(p_iJourney) || m_bJourneyLocked[p_iJourney - 1];
}

bool JourneyData::IsJourneyCompleted(int p_iJourney) const
{
    return ValidJourney(p_iJourney) && m_bJourneyCompleted[p_iJourney - 1];
}

// Marks completion only. Opening the following journey is a separate step, done by
// UnlockNextJourney.
void JourneyData::CompleteJourney(int p_iJourney)
{
    if (!ValidJourney(p_iJourney)) return;
    m_bJourneyCompleted[p_iJourney - 1] = true;
    DebugPrintf("\nCompleteJourney: %d\n", p_iJourney);
}

// Opens the locked journey with the lowest index and remembers that index, counted from 0, whereas
// the log shows it counted from 1. If none is locked, the remembered value is left alone.
void JourneyData::UnlockNextJourney()
{
    for (int j = 0; j < JOURNEYS; ++j) {
        if (m_bJourneyLocked[j]) {
            m_bJourneyLocked[j] = false;
            m_iJustUnlockedJourney = j;
            DebugPrintf("\nUnlocked journey: %d\n", j + 1);
            return;
        }
    }
}

// Returns the highest open index, counted from 0, and 0 if none is open. It reads the locks
// directly, so the journey cheat has no influence.
int JourneyData::GetLatestUnlockedJourneyTheme() const
{
    int latest = 0;
    for (int j = 0; j < JOURNEYS; ++j)
        if (!m_bJourneyLocked[j]) latest = j;
    return latest;
}

int JourneyData::GetJustUnlockedJourneyTheme()
{
    // Loaded data can name a journey as newly unlocked although its lock is set; such a marker is
    // dropped here, which is why this getter is not const. The result counts from 0, with -1 for
    // none.
    if (m_iJustUnlockedJourney >= 1 && m_iJustUnlockedJourney < JOURNEYS && m_bJourneyLocked[m_iJustUnlockedJourney]) {
        m_iJustUnlockedJourney = -1;
    }
    return m_iJustUnlockedJourney;
}

void JourneyData::ResetJustUnlockedJourneyTheme()
{
    m_iJustUnlockedJourney = -1;
}

bool JourneyData::SaveJourneyData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    char flags[JOURNEYS + 1];
    GameData::WriteBoolString(m_bJourneyLocked, JOURNEYS, flags);
    out.Text("JourneyLocks", flags);
    GameData::WriteBoolString(m_bJourneyCompleted, JOURNEYS, flags);
    out.Text("JourneyCompleted", flags);
    out.Number("LastUnlockedJourney", m_iJustUnlockedJourney);
    return out.Ok();
}

void JourneyData::LoadJourneyData(const xml::Element* p_pElement)
{
    const char* name = p_pElement->GetName();
    if (str::icmp(name, "JourneyLocks") == 0) {
        GameData::ReadBoolString(m_bJourneyLocked, JOURNEYS, p_pElement->GetAttribute("value"));
    } else if (str::icmp(name, "JourneyCompleted") == 0) {
        GameData::ReadBoolString(m_bJourneyCompleted, JOURNEYS, p_pElement->GetAttribute("value"));
    } else if (str::icmp(name, "LastUnlockedJourney") == 0) {
        // -1 must be allowed, as it stands for no newly unlocked journey.
        LoadValue(p_pElement, m_iJustUnlockedJourney, -1, JOURNEYS - 1);
    }
}

// ---- MicromodData -------------------------------------------------------------

MicromodData::MicromodData()
{
    // All flags are cleared first because GetMicromods only ever sets m_bDownloaded and never
    // clears it.
    for (int i = 0; i < MDL_COUNT; ++i) m_bDownloaded[i] = m_bPreviouslyDownloaded[i] = m_bEnabled[i] = false;
    GetMicromods();
}

// Leaves m_bDownloaded alone: it comes from the player's download folders, not from the saved
// game.
void MicromodData::ResetData()
{
    for (int i = 0; i < MDL_COUNT; ++i) m_bPreviouslyDownloaded[i] = m_bEnabled[i] = false;
}

// Looks for a config.txt in each of the current player's download folders and marks the id found
// there as downloaded. For the guest player it returns before asking for any folders.
void MicromodData::GetMicromods()
{
    RQN::CSystem system;
    int player = system.GetCurrentPlayerID();
    if (player == GameData::GUEST_PLAYER_ID) {
        DebugPrintf("### User is Guest. No Micromods");
        return;
    }
    DebugPrintf("### Willstart reading micromods for user %d\n", player);
    RQN::CMicroDownloads downloads;
    std::vector<Glib::ustring> dirs = downloads.get(player);
    DebugPrintf("### Number of Micromods for this user is %d\n", static_cast<int>(dirs.size()));
    for (size_t i = 0; i < dirs.size(); ++i) {
        DebugPrintf("### Reading micromod %d\n", static_cast<int>(i));
        Glib::ustring path = dirs[i] + "/config.txt";
        DebugPrintf("Path to MDL[%d]: %s\n", static_cast<int>(i), path.c_str());
        if (!Quendrix::Tavu::BaseUtils::FileExists(path)) {
            DebugPrintf("Config.txt was not found in downloaded Micromod at path %s", path.c_str());
            // A folder without its config file is skipped, and the remaining ones are still read.
            continue;
        }
        unsigned id = GetNumberFromFile(path.c_str());
        // This bound protects the array and also has to reject MICROMOD_NO_ID, the result for a
        // file that cannot be opened or is empty.
        if (id < MDL_COUNT) {
            m_bDownloaded[id] = true;
            DebugPrintf("Micromod with ID %d downloaded!", static_cast<int>(id));
        } else {
            DebugPrintf("An invalid Micromod ID was read: %d", static_cast<int>(id));
        }
    }
}

bool MicromodData::IsMicromodDownloaded(int p_iID) const
{
    if (CheatActive(CHEAT_ALL_MICROMODS)) return true;
    return p_iID >= 0 && p_iID < MDL_COUNT && m_bDownloaded[p_iID];
}

bool MicromodData::IsMicromodEnabled(int p_iID) const
{
    // The range check is not redundant: with the cheat active, IsMicromodDownloaded returns true
    // for any id, even one outside the array.
    return IsMicromodDownloaded(p_iID) && p_iID >= 0 && p_iID < MDL_COUNT && m_bEnabled[p_iID];
}

// 0 means not downloaded, 1 downloaded and enabled, 2 downloaded but switched off.
int MicromodData::GetMicromodState(int p_iID) const
{
    if (!IsMicromodDownloaded(p_iID)) return 0;
    return IsMicromodEnabled(p_iID) ? 1 : 2;
}

// p_bForce stores the setting even for a micromod that is not downloaded, but IsMicromodEnabled
// still reports it as off until it is.
void MicromodData::EnableMdl(int p_iID, bool p_bOn, bool p_bForce)
{
    if (p_iID < 0 || p_iID >= MDL_COUNT) return;
    if (IsMicromodDownloaded(p_iID) || p_bForce) m_bEnabled[p_iID] = p_bOn;
}

// For a micromod that is not downloaded this changes nothing: it reads as off, and EnableMdl
// refuses to switch it on without force.
void MicromodData::ToogleMdl(int p_iID)
{
    EnableMdl(p_iID, !IsMicromodEnabled(p_iID), false);
}

// Compares the stored flags directly, so the cheat does not make micromods look newly downloaded.
// UpdateDownloadedMicromods ends the "new" state by copying one set onto the other.
bool MicromodData::HasNewDownloadedMicromods() const
{
    for (int i = 0; i < MDL_COUNT; ++i)
        if (m_bDownloaded[i] && !m_bPreviouslyDownloaded[i]) return true;
    return false;
}

void MicromodData::UpdateDownloadedMicromods()
{
    for (int i = 0; i < MDL_COUNT; ++i) m_bPreviouslyDownloaded[i] = m_bDownloaded[i];
}

bool MicromodData::SaveMicromodData(io::File* p_pFile, char* p_szLine) const
{
    SaveLines out(p_pFile, p_szLine);
    char flags[MDL_COUNT + 1];
    // m_bDownloaded is not saved; the constructor determines it afresh through GetMicromods.
    GameData::WriteBoolString(m_bEnabled, MDL_COUNT, flags);
    out.Text("MicromodEnabled", flags);
    GameData::WriteBoolString(m_bPreviouslyDownloaded, MDL_COUNT, flags);
    out.Text("MicromodsPreviouslyDownloaded", flags);
    return out.Ok();
}

void MicromodData::LoadMicromodData(const xml::Element* p_pElement)
{
    const char* name = p_pElement->GetName();
    if (str::icmp(name, "MicromodEnabled") == 0)
        GameData::ReadBoolString(m_bEnabled, MDL_COUNT, p_pElement->GetAttribute("value"));
    else if (str::icmp(name, "MicromodsPreviouslyDownloaded") == 0)
        GameData::ReadBoolString(m_bPreviouslyDownloaded, MDL_COUNT, p_pElement->GetAttribute("value"));
}

// The id is a single digit, the first byte of the file: a file starting with '7' gives 7, and
// anything after that byte is not read.
unsigned MicromodData::GetNumberFromFile(const char* p_szPath)
{
    FILE* f = p_szPath ? std::fopen(p_szPath, "rb") : nullptr;
    if (!f) return MICROMOD_NO_ID;
    int c = std::fgetc(f);
    std::fclose(f);
    // An empty file names no micromod; it must not count as micromod 0.
    if (c == EOF) return MICROMOD_NO_ID;
    // atoi needs a terminated string, so the one character is given its own terminator.
    char text[2] = {static_cast<char>(c), '\0'};
    return static_cast<unsigned>(std::atoi(text));
}
