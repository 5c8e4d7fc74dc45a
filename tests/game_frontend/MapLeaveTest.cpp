// The journey map once it has chosen where it goes: a second press, or another
// press or tap during the fade-out or the exit animation, changes neither the
// journey nor where the map goes.
#include "ShellFixture.h"
#include "frontend/MapState.h"
#include "gui/GUI_Event.h"
#include "input/IO_Input.h"
#include "shell/StateNames.h"

namespace {

using namespace shelltest;

class MapLeaveTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        // Journey 1 with waypoints 1 and 2 reached; the last step started is 7,
        // the pursuit flight.
        GD()->m_iThemeID = 1;
        GD()->m_MapData.ResetData();
        GD()->m_JourneyData.ResetData();
        GD()->m_MapData.UnlockNextWaypoint(1);
        GD()->m_MapData.UnlockNextWaypoint(1);
        GD()->m_MapData.UpdateUnlockedData(1);
        GD()->m_iLastLeg[0] = 7;
    }
    void TearDown() override
    {
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    // The map opened and idle: the startup lock released, input on, no voice.
    void Idle(zoq::MapState& p_rMap)
    {
        p_rMap.m_iIgnoreInput = 0;
        GD()->StopAllAudio(false);
        GD()->m_bInputEnabled = true;
    }
    static void Key(zoq::MapState& p_rMap, uint32_t p_uButton)
    {
        io::Input::s_uiQueryPressed = p_uButton;
        p_rMap.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
    }
};

enum MapInput { KEY_A, KEY_B, CALL_CONTINUE, CALL_WP, CALL_SHOP, CALL_BACK };

void GiveMapInput(zoq::MapState& p_rMap, MapInput p_eInput)
{
    switch (p_eInput) {
        case KEY_A:
        case KEY_B:
            io::Input::s_uiQueryPressed = p_eInput == KEY_A ? 0x20u : 0x40u;
            p_rMap.ProcessInput(math::Fixed(0));
            io::Input::s_uiQueryPressed = 0;
            break;
        case CALL_CONTINUE:
            p_rMap.Call("Continue", nullptr, 0);
            break;
        case CALL_WP:
            p_rMap.Call("WP", nullptr, 0);
            break;
        case CALL_SHOP:
            p_rMap.Call("Shop", nullptr, 0);
            break;
        case CALL_BACK:
            p_rMap.Call("Back", nullptr, 0);
            break;
    }
}

TEST_F(MapLeaveTest, ASecondAStartsNoSecondStep)
{
    zoq::MapState map(nullptr, nullptr);
    Idle(map);
    ASSERT_EQ(GD()->m_iCurrentLeg, 7);  // the map resumes from the last step started
    Key(map, 0x20);
    Key(map, 0x20);
    // One step: step 7 runs again (the pursuit flight), nothing of step 8.
    EXPECT_EQ(GD()->m_iLastLeg[0], 7);
    EXPECT_EQ(GD()->m_iCurrentLeg, 8);
    EXPECT_EQ(GD()->m_MapData.GetWaypointProgression(1, false), 2);
    EXPECT_EQ(map.m_uiNextState, zoq::StateHash(zoq::STATE_FLIGHT));
}

TEST_F(MapLeaveTest, OnceTheMapHasChosenLaterInputChangesNothing)
{
    const unsigned hFlight = zoq::StateHash(zoq::STATE_FLIGHT);
    const unsigned hSelect = zoq::StateHash(zoq::STATE_BEXIL_SELECT);
    const unsigned hShop = zoq::StateHash(zoq::STATE_SHOP);
    struct Case {
        MapInput eFirst;
        MapInput eSecond;
        unsigned hGoesTo;
    } cases[] = {
        {KEY_A, KEY_B, hFlight},           {KEY_A, CALL_SHOP, hFlight},
        {KEY_A, CALL_BACK, hFlight},       {CALL_CONTINUE, CALL_SHOP, hFlight},
        {CALL_CONTINUE, KEY_A, hFlight},   {CALL_WP, CALL_SHOP, hFlight},
        {CALL_WP, CALL_CONTINUE, hFlight}, {KEY_B, KEY_A, hSelect},
        {KEY_B, CALL_SHOP, hSelect},       {CALL_BACK, CALL_CONTINUE, hSelect},
        {CALL_BACK, CALL_SHOP, hSelect},   {CALL_SHOP, KEY_A, hShop},
        {CALL_SHOP, CALL_BACK, hShop},     {CALL_SHOP, KEY_B, hShop},
    };
    for (const Case& c : cases) {
        GD()->m_iLastLeg[0] = 7;
        GD()->m_iCurrentLeg = 0;
        zoq::MapState map(nullptr, nullptr);
        Idle(map);
        GiveMapInput(map, c.eFirst);
        GD()->StopAllAudio(false);  // the second press comes after any voice line
        GD()->m_bInputEnabled = true;
        GiveMapInput(map, c.eSecond);
        // The exit animation of Back ends with this call.
        if (c.hGoesTo == hSelect) map.Call("finish_anim_finished", nullptr, 0);
        EXPECT_EQ(map.m_uiNextState, c.hGoesTo) << c.eFirst << " then " << c.eSecond;
        EXPECT_EQ(GD()->m_iLastLeg[0], 7) << c.eFirst << " then " << c.eSecond;
        EXPECT_EQ(GD()->m_iCurrentLeg, c.hGoesTo == hFlight ? 8 : 7) << c.eFirst << " then " << c.eSecond;
        EXPECT_EQ(GD()->m_MapData.GetWaypointProgression(1, false), 2) << c.eFirst << " then " << c.eSecond;
    }
}

TEST_F(MapLeaveTest, ANewWaypointWithoutANewMinigameIsShownOnce)
{
    GD()->m_MapData.ResetData();
    GD()->m_MapData.UnlockWaypoint(1, 1);  // waypoint 1 new, no minigame new
    ASSERT_EQ(GD()->m_MapData.GetLastUnlockedWaypoint(1), 1);
    ASSERT_EQ(GD()->m_MapData.GetNextJustUnlockedMinigame(1, -1), -1);
    {
        zoq::MapState map(nullptr, nullptr);
        map.Call("startup_anim_finished", nullptr, 0);
        ASSERT_EQ(map.m_iWaypointBeingUnlocked, 1);
        for (int i = 0; i < 600 && map.m_iIgnoreInput > 0; ++i) {
            map.m_pView->Update(math::Fixed(0.03));
            map.UpdateMain(math::Fixed(0.03));
        }
        EXPECT_EQ(map.m_iIgnoreInput, 0);
    }
    EXPECT_EQ(GD()->m_MapData.GetLastUnlockedWaypoint(1), -1);
    // The saved map agrees: read back, the next visit has nothing to unlock.
    GD()->m_MapData.UnlockWaypoint(1, 2);  // changed in memory only
    GD()->Load();
    EXPECT_EQ(GD()->m_MapData.GetLastUnlockedWaypoint(1), -1);
    EXPECT_EQ(GD()->m_MapData.GetWaypointProgression(1, false), 1);
}

TEST_F(MapLeaveTest, AfterAMapVisitContinueTakesTheJourneyOnToTheNextStep)
{
    // A new player's first pass: the map visit of steps 2, 5 and 8, then on.
    struct Case {
        int iStep;
        int iProgressionBefore;
        zoq::StateNames eNext;  // the state of the step after the visit
    } cases[] = {{2, 0, zoq::STATE_PREFLIGHT}, {5, 1, zoq::STATE_PREFLIGHT}, {8, 2, zoq::STATE_FLIGHT}};
    for (const Case& c : cases) {
        GD()->m_MapData.ResetData();
        for (int w = 0; w < c.iProgressionBefore; ++w) GD()->m_MapData.UnlockNextWaypoint(1);
        GD()->m_MapData.UpdateUnlockedData(1);
        GD()->m_bPlayingJourney = true;
        GD()->m_iCurrentLeg = c.iStep;
        GD()->NextLevel(nullptr);  // the step visits the map
        ASSERT_EQ(GD()->m_MapData.GetWaypointProgression(1, false), c.iProgressionBefore + 1) << c.iStep;
        zoq::MapState map(nullptr, nullptr);
        Idle(map);
        map.Call("Continue", nullptr, 0);
        EXPECT_EQ(map.m_uiNextState, zoq::StateHash(c.eNext)) << c.iStep;
        EXPECT_EQ(GD()->m_iLastLeg[0], c.iStep + 1) << c.iStep;
        EXPECT_EQ(GD()->m_iCurrentLeg, c.iStep + 2) << c.iStep;
    }
}

}  // namespace
