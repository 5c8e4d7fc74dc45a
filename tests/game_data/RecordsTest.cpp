// The progress records: waypoints and minigame locks, upgrades, journeys,
// micromods found in the player's content folders, and the shop test.
#include "GameDataTestSupport.h"
#include "support/TestDirs.h"

namespace gamedatatest {
namespace {

using RecordsTest = GameDataTest;

// UnlockWaypoint refuses a step that skips one: waypoint 2 is turned down while journey 2 stands
// at 0, and taken once waypoint 1 is open.
TEST_F(RecordsTest, WaypointsRiseOneStepAtATime)
{
    MapData& map = m_pGD->m_MapData;
    map.UnlockWaypoint(2, 2);
    EXPECT_EQ(0, map.GetWaypointProgression(2, false));
    map.UnlockWaypoint(2, 1);
    map.UnlockWaypoint(2, 2);
    EXPECT_EQ(2, map.GetWaypointProgression(2, false));
    EXPECT_EQ(2, map.GetLastUnlockedWaypoint(2));
    // The first call lifts the progression from 2 to 3; the second finds it at the top and leaves
    // it there.
    map.UnlockNextWaypoint(2);
    map.UnlockNextWaypoint(2);
    EXPECT_EQ(3, map.GetWaypointProgression(2, false));
    // UpdateUnlockedData takes back the mark of the last unlocked waypoint, so its getter answers
    // -1, meaning none.
    map.UpdateUnlockedData(2);
    EXPECT_EQ(-1, map.GetLastUnlockedWaypoint(2));
    // The cheat counts only when asked to.
    m_pGD->m_bCheatsEnabled = true;
    // Bit 0x1 opens all waypoints. Journey 1 was never touched, so 3 can only come from the cheat,
    // and the false argument still shows the stored 0. The flag bits do nothing once
    // m_bCheatsEnabled is off.
    m_pGD->m_iCheatFlags = 0x1;
    EXPECT_EQ(3, map.GetWaypointProgression(1, true));
    EXPECT_EQ(0, map.GetWaypointProgression(1, false));
    m_pGD->m_bCheatsEnabled = false;
    EXPECT_EQ(0, map.GetWaypointProgression(1, true));
}

TEST_F(RecordsTest, TheLastSelectedWaypointNeverPassesTheProgression)
{
    MapData& map = m_pGD->m_MapData;
    // Journeys are numbered from 1 in the calls but from 0 in the arrays, so index 0 here is
    // journey 1.
    map.m_iWaypointProgression[0] = 1;
    map.SetLastSelectedWaypoint(1, 3);
    EXPECT_EQ(1, map.GetLastSelectedWaypoint(1));
    EXPECT_EQ(1, map.m_iLastSelectedWaypoint[0]);
    // The field holds 1 after the read above, so 3 has to be set again. It is set with cheats
    // still off and comes back whole once they are on.
    map.SetLastSelectedWaypoint(1, 3);
    m_pGD->m_bCheatsEnabled = true;
    m_pGD->m_iCheatFlags = 0x1;
    EXPECT_EQ(3, map.GetLastSelectedWaypoint(1));
}

TEST_F(RecordsTest, JustUnlockedMinigamesAreFoundInOrder)
{
    MapData& map = m_pGD->m_MapData;
    map.UnlockMinigame(4, 1);
    map.UnlockMinigame(4, 3);
    // The search starts after the given index, so -1 asks for the first mark and each answer can
    // be passed back in to get the next one. Index 4 is the last minigame of a journey, and
    // starting from it must find nothing.
    EXPECT_EQ(1, map.GetNextJustUnlockedMinigame(4, -1));
    EXPECT_EQ(3, map.GetNextJustUnlockedMinigame(4, 1));
    EXPECT_EQ(-1, map.GetNextJustUnlockedMinigame(4, 3));
    EXPECT_EQ(-1, map.GetNextJustUnlockedMinigame(4, 4));
    // Clears the marks left by the first unlocks; otherwise the repeated unlock below could not be
    // seen to leave none.
    map.UpdateUnlockedData(4);
    map.UnlockMinigame(4, 1);  // already unlocked: no new mark
    EXPECT_FALSE(map.IsMinigameJustUnlocked(4, 1));
    EXPECT_FALSE(map.IsMinigameLocked(4, 1));
    EXPECT_TRUE(map.IsMinigameLocked(4, 0));
    m_pGD->m_bCheatsEnabled = true;
    m_pGD->m_iCheatFlags = 0x4;
    EXPECT_FALSE(map.IsMinigameLocked(4, 0));
}

TEST_F(RecordsTest, JourneysUnlockInOrder)
{
    JourneyData& j = m_pGD->m_JourneyData;
    EXPECT_FALSE(j.IsJourneyLocked(1));
    EXPECT_TRUE(j.IsJourneyLocked(2));
    // Themes count from 0 while journeys count from 1: a fresh player has journey 1 open, which is
    // theme 0. Three unlocks then lead to theme 3.
    EXPECT_EQ(0, j.GetLatestUnlockedJourneyTheme());
    j.UnlockNextJourney();
    j.UnlockNextJourney();
    j.UnlockNextJourney();
    EXPECT_EQ(3, j.GetJustUnlockedJourneyTheme());
    EXPECT_EQ(3, j.GetLatestUnlockedJourneyTheme());
    j.m_bJourneyLocked[3] = true;  // locked again
    EXPECT_EQ(-1, j.GetJustUnlockedJourneyTheme());
    // More calls than there are journeys: the unlocking stops at theme 5, the last one.
    for (int i = 0; i < 8; ++i) j.UnlockNextJourney();
    EXPECT_EQ(5, j.GetLatestUnlockedJourneyTheme());
    j.ResetJustUnlockedJourneyTheme();
    EXPECT_EQ(-1, j.m_iJustUnlockedJourney);
    j.ResetData();
    EXPECT_TRUE(j.IsJourneyLocked(6));
    m_pGD->m_bCheatsEnabled = true;
    m_pGD->m_iCheatFlags = 0x2;
    EXPECT_FALSE(j.IsJourneyLocked(6));
}

TEST_F(RecordsTest, UpgradesMaxOutAndPricesTellWhatCanBeBought)
{
    BexilData& b = m_pGD->m_BexilData;
    ShopData& s = m_pGD->m_ShopData;
    // One flat price for everything puts the limit exactly between 99 and 100 gems.
    for (int t = 0; t < 4; ++t)
        for (int l = 0; l < 11; ++l) s.m_iGeneralPrice[t][l] = 100;
    for (int bx = 0; bx < 4; ++bx)
        for (int u = 0; u < 2; ++u)
            for (int l = 0; l < 11; ++l) s.m_iSpecificPrice[bx][u][l] = 100;
    EXPECT_FALSE(m_pGD->CanPlayerBuyAnyItem(BEXIL_CORVESSA, 99));
    EXPECT_TRUE(m_pGD->CanPlayerBuyAnyItem(BEXIL_CORVESSA, 100));
    m_pGD->m_iGemCount = 100;
    // Without a gem argument the player's own m_iGemCount is the purse.
    EXPECT_TRUE(m_pGD->CanPlayerBuyAnyItem(BEXIL_CORVESSA));
    // Everything bought: nothing left, whatever the gems.
    for (int t = 0; t < 4; ++t) b.m_iGeneralLevel[t] = 5;
    // A general upgrade is full at level 5 and a character's own upgrade at level 1, so nothing is
    // left for this character.
    b.m_iSpecificLevel[BEXIL_CORVESSA][0] = 1;
    b.m_iSpecificLevel[BEXIL_CORVESSA][1] = 1;
    EXPECT_TRUE(b.IsGeneralUpgradeMaxed(0));
    EXPECT_TRUE(b.IsBexilSpecificUpgradeMaxed(BEXIL_CORVESSA, 1));
    EXPECT_FALSE(m_pGD->CanPlayerBuyAnyItem(BEXIL_CORVESSA, 1000000));
    // Another character's abilities are still for sale; a free one with 0 gems.
    s.m_iSpecificPrice[BEXIL_SKARRA][1][0] = 0;
    EXPECT_TRUE(m_pGD->CanPlayerBuyAnyItem(BEXIL_SKARRA, 0));
    b.m_iGeneralLevel[2] = 4;
    EXPECT_FALSE(b.IsGeneralUpgradeMaxed(2));
    // The factor table is indexed by upgrade and then by current level: upgrade 2 at level 4 reads
    // [2][4].
    b.m_fGeneralFactor[2][4] = math::Fixed(44);
    EXPECT_EQ(math::Fixed(44), b.GetCurrentFactorForGeneralUpgrade(2));
    // A reset takes the bought levels back to 0 but leaves the factors, which are tuning values
    // and not progress.
    b.ResetData();
    EXPECT_EQ(0, b.GetLevelForGeneralUpgrade(0));
    EXPECT_EQ(math::Fixed(44), b.m_fGeneralFactor[2][4]);
}

// Holds back the creation of the GameData at set-up, because the content folders have to exist
// before NewGameData looks for them.
class MicromodTest : public GameDataTest {
protected:
    bool CreateAtSetUp() const override { return false; }
    // Makes one content folder for the current player. A null p_szConfig leaves the folder without
    // a config.txt, while an empty string still asks for the file.
    void Content(const std::string& p_sFolder, const char* p_szConfig)
    {
        std::string dir = m_sPlayers + std::to_string(PlayerID()) + "/micromods/" + p_sFolder;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(zoq_test::MakeDirs(dir));
        if (p_szConfig) WriteFile(dir + "/config.txt", p_szConfig);
    }
};

TEST_F(MicromodTest, ContentFoldersNameTheirMicromodByTheFirstDigit)
{
    Content("a", "3");
    Content("b", "12");  // micromod 1: only the first character counts
    Content("c", "9");
    Content("d", "");  // names nothing
    Content("e", nullptr);
    Content("f", "x");  // not a digit: 0
    NewGameData();
    const MicromodData& m = m_pGD->m_MicromodData;
    // Slot 3 comes from "3", slot 1 from "12" and slot 0 from "x". The logged count of 6 covers
    // every folder, the useless ones included.
    const bool want[8] = {true, true, false, true, false, false, false, false};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(want[i], m.m_bDownloaded[i]) << i;
    EXPECT_TRUE(Logged("### Number of Micromods for this user is 6"));
    EXPECT_TRUE(Logged("An invalid Micromod ID was read: 9"));
    EXPECT_TRUE(Logged("Config.txt was not found in downloaded Micromod at path"));
}

TEST_F(MicromodTest, SwitchesNeedTheContent)
{
    Content("a", "2");
    NewGameData();
    MicromodData& m = m_pGD->m_MicromodData;
    // The state is 2 for content that is present but switched off, 1 once it is switched on, and 0
    // without content.
    EXPECT_EQ(2, m.GetMicromodState(2));
    EXPECT_TRUE(m.HasNewDownloadedMicromods());
    m.ToogleMdl(2);
    EXPECT_EQ(1, m.GetMicromodState(2));
    EXPECT_TRUE(m.IsMicromodEnabled(2));
    m.ToogleMdl(5);
    EXPECT_EQ(0, m.GetMicromodState(5));
    EXPECT_FALSE(m.m_bEnabled[5]);
    // This call stores the switch even without content, which the toggle above refused to do.
    // IsMicromodEnabled still answers false until the content is there or the cheat replaces it.
    m.EnableMdl(5, true, true);
    EXPECT_TRUE(m.m_bEnabled[5]);
    EXPECT_FALSE(m.IsMicromodEnabled(5));
    m.UpdateDownloadedMicromods();
    EXPECT_FALSE(m.HasNewDownloadedMicromods());
    m_pGD->m_bCheatsEnabled = true;
    m_pGD->m_iCheatFlags = 0x10;
    EXPECT_TRUE(m.IsMicromodEnabled(5));
    // A reset clears the switches but not m_bDownloaded, which describes what lies in the folders.
    m.ResetData();
    EXPECT_FALSE(m.m_bEnabled[2]);
    EXPECT_TRUE(m.m_bDownloaded[2]);
}

class GuestMicromodTest : public MicromodTest {
protected:
    // Player 3 is the guest. The folder made in the test would set slot 1 for another player.
    int PlayerID() const override { return 3; }
};

TEST_F(GuestMicromodTest, TheGuestHasNoMicromods)
{
    Content("a", "1");
    NewGameData();
    EXPECT_FALSE(m_pGD->m_MicromodData.m_bDownloaded[1]);
    EXPECT_TRUE(Logged("### User is Guest. No Micromods"));
}

}  // namespace
}  // namespace gamedatatest
