// The cheat menu: bits set while cheats are off and flipped while on, the
// panels' colours, advancing journeys and waypoints, gems held at 9999,
// resets, and the two ways back.
#include "ExtrasFixture.h"
#include "frontend/CheatMenuState.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"

namespace {

using extrastest::ExtrasFixture;
using zoq::CheatMenuState;

// The tests send the cheat menu its layout calls by name and read the outcome from GameData and
// from the colours and texts of the panels. m_iCheatFlags holds which cheats are chosen, and
// m_bCheatsEnabled decides whether they take effect; a panel is green only when both hold. This
// data outlives the menu object, so the tests set what they need before they start.
class CheatMenuTest : public ExtrasFixture {
protected:
    static bool Green(const gui::View* p_pView)
    {
        // Raw 32768 is 0.5, so an active panel is half-bright green. Blue is not compared.
        return p_pView->m_cBGColor.r == math::Fixed(0) && p_pView->m_cBGColor.g == math::Fixed::FromRaw(32768);
    }
    static bool Red(const gui::View* p_pView)
    {
        return p_pView->m_cBGColor.r == math::Fixed(1) && p_pView->m_cBGColor.g == math::Fixed(0);
    }
};

TEST_F(CheatMenuTest, BitsAreSetWhileCheatsAreOffAndFlippedWhileOn)
{
    GD()->m_bCheatsEnabled = false;
    GD()->m_iCheatFlags = 0;
    GD()->m_JourneyData.ResetData();
    CheatMenuState s(nullptr, nullptr);
    gui::View* pJourneys = s.m_pPanels[CheatMenuState::PANEL_JOURNEYS];
    ASSERT_NE(pJourneys, nullptr);
    EXPECT_TRUE(s.Call("EnableJourneys", nullptr, 0));
    // The bit is stored, but while cheats are off it has no effect: the panel stays red and
    // journey 3 locked.
    EXPECT_EQ(GD()->m_iCheatFlags, 0x02);
    EXPECT_TRUE(Red(pJourneys));
    EXPECT_TRUE(GD()->m_JourneyData.IsJourneyLocked(3));
    s.Call("enablejourneys", nullptr, 0);  // still off: stays set
    EXPECT_EQ(GD()->m_iCheatFlags, 0x02);
    // Turning cheats on brings the bit chosen earlier into force at once, without a second
    // EnableJourneys.
    s.Call("EnableCheats", nullptr, 0);
    EXPECT_TRUE(Green(pJourneys));
    EXPECT_TRUE(Green(s.m_pPanels[CheatMenuState::PANEL_CHEAT]));
    EXPECT_TRUE(Red(s.m_pPanels[CheatMenuState::PANEL_MINIGAMES]));
    EXPECT_FALSE(GD()->m_JourneyData.IsJourneyLocked(3));
    s.Call("EnableJourneys", nullptr, 0);
    EXPECT_EQ(GD()->m_iCheatFlags, 0);
    EXPECT_TRUE(Red(pJourneys));
    const struct {
        const char* szCall;
        int iBit;
    } calls[] = {
        {"EnableWaypoints", 0x01}, {"EnableMinigames", 0x04}, {"EnableInfinityPower", 0x08}, {"EnableMicromods", 0x10}};
    // The flags are 0 before each row, so comparing the whole value shows that a call touches its
    // own bit and no other, and that the second call takes it back.
    for (const auto& c : calls) {
        s.Call(c.szCall, nullptr, 0);
        EXPECT_EQ(GD()->m_iCheatFlags, c.iBit) << c.szCall;
        s.Call(c.szCall, nullptr, 0);
        EXPECT_EQ(GD()->m_iCheatFlags, 0) << c.szCall;
    }
    GD()->m_bCheatsEnabled = false;
}

TEST_F(CheatMenuTest, GemsDoubleFromOneAndStopAt9999)
{
    // Doubling would leave 0 at 0, so 0 and negative counts become 1. 5000 would double to 10000
    // and is held at 9999. The largest int must also give 9999, so the limit has to work without
    // overflowing the doubling.
    struct Case {
        int iFrom;
        int iTo;
    } cases[] = {{0, 1}, {1, 2}, {8, 16}, {4999, 9998}, {5000, 9999}, {9999, 9999}, {-5, 1}, {2147483647, 9999}};
    for (const Case& c : cases) EXPECT_EQ(CheatMenuState::GivenGems(c.iFrom), c.iTo) << c.iFrom;
    GD()->m_iGemCount = 0;
    CheatMenuState s(nullptr, nullptr);
    s.Call("GiveGems", nullptr, 0);
    s.Call("GiveGems", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 2);
    ASSERT_NE(s.m_pGemsText, nullptr);
    EXPECT_STREQ(s.m_pGemsText->GetText(), "Gems 2");
}

TEST_F(CheatMenuTest, AdvanceWaypointRaisesOnlyThatJourneyAndBadNumbersAreIgnored)
{
    GD()->m_MapData.ResetData();
    CheatMenuState s(nullptr, nullptr);
    // Calls number the journeys from 1 and the text array from 0, so journey 3 is index 2.
    gui::Param three = Number(3);
    s.Call("AdvanceWaypoint", &three, 1);
    for (int j = 0; j < CheatMenuState::JOURNEYS; ++j) {
        ASSERT_NE(s.m_pWaypointTexts[j], nullptr);
        // The text is one more than the stored progression: a stored 1 reads "Way 2".
        EXPECT_STREQ(s.m_pWaypointTexts[j]->GetText(), j == 2 ? "Way 2" : "Way 1") << j;
    }
    for (int n : {0, 7, -1}) {
        gui::Param p = Number(n);
        s.Call("AdvanceWaypoint", &p, 1);
    }
    s.Call("AdvanceWaypoint", nullptr, 0);
    for (int j = 1; j <= CheatMenuState::JOURNEYS; ++j)
        EXPECT_EQ(GD()->m_MapData.GetWaypointProgression(j, false), j == 3 ? 1 : 0) << j;
    GD()->m_JourneyData.ResetData();
    s.Call("AdvanceJourney", nullptr, 0);
    EXPECT_STREQ(s.m_pAdvanceJourneyText->GetText(), "2");
}

TEST_F(CheatMenuTest, ResetsEraseProgressOrBadgesAndSave)
{
    GD()->m_iGemCount = 300;
    GD()->m_BexilData.m_iGeneralLevel[0] = 3;
    GD()->m_ShopData.m_bPlayerAccessedShop = true;
    GD()->m_MapData.UnlockNextWaypoint(2);
    GD()->m_BadgeData.UnlockBadge(5);
    CheatMenuState s(nullptr, nullptr);
    // This reset goes first, while there are still 300 gems to show that it clears the badges and
    // leaves the progress alone. ResetData would have emptied the gems already.
    s.Call("ResetPermanentData", nullptr, 0);
    EXPECT_TRUE(GD()->m_BadgeData.IsBadgeLocked(5));
    EXPECT_EQ(GD()->m_iGemCount, 300);
    s.Call("ResetData", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 0);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[0], 0);
    EXPECT_FALSE(GD()->m_ShopData.m_bPlayerAccessedShop);
    EXPECT_EQ(GD()->m_MapData.GetWaypointProgression(2, false), 0);
    EXPECT_STREQ(s.m_pGemsText->GetText(), "Gems 0");
}

TEST_F(CheatMenuTest, ResetDataStartsEveryJourneyAgainFromItsIntro)
{
    // Any value but 0 will do here, so that the zeros at the end can only come from the reset.
    for (int j = 0; j < GameData::JOURNEYS; ++j) GD()->m_iLastLeg[j] = 7;
    CheatMenuState s(nullptr, nullptr);
    s.Call("ResetData", nullptr, 0);
    GD()->m_iLastLeg[2] = 9;  // in memory only: the file is read back below
    // The 9 turns into 0 only if ResetData wrote the cleared steps to the file as well as to
    // memory.
    GD()->Load();
    for (int j = 0; j < GameData::JOURNEYS; ++j) EXPECT_EQ(GD()->m_iLastLeg[j], 0) << j;
    // The journey select resumes journey 1 from its last step: the intro.
    GD()->m_iThemeID = 1;
    GD()->m_bPlayingJourney = true;
    // Theme 1 is index 0 here. The step taken from the reset data is 0, and NextLevel must turn it
    // into the intro script.
    GD()->m_iCurrentLeg = GD()->m_iLastLeg[0];
    GD()->NextLevel(nullptr);
    EXPECT_STREQ(GD()->m_sNISScript, "NIS/journey_01_intro/journey_01_intro.nis");
}

TEST_F(CheatMenuTest, BLeavesWithAFadeAndBackButtonPressSaves)
{
    {
        // The block gives each way out its own menu, so the next state set by B cannot pass for
        // the result of BackButtonPress.
        CheatMenuState s(nullptr, nullptr);
        Keys(s, io::Input::BUTTON_B);
        EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
        EXPECT_TRUE(s.m_bUseFades);
        EXPECT_TRUE(Logged("KEY B Pressed"));
    }
    CheatMenuState s(nullptr, nullptr);
    EXPECT_TRUE(s.Call("BackButtonPress", nullptr, 0));
    EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
    // Every name is handled here, none reaches the shared calls.
    EXPECT_TRUE(s.Call("PlayVO", nullptr, 0));
    EXPECT_TRUE(s.Call("no_such_call", nullptr, 0));
}

}  // namespace
