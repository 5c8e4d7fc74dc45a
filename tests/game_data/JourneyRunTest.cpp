// End to end in this process: the app object on the sample title, a new
// player walking journey 1 (cut-scenes played to their end, the map's
// "Continue", the minigames and the flight state ended by the step they take
// at their end), both save files checked after every step of the journey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/FlightStage.h"
#include "data/GameData.h"
#include "StandIn.h"
#include "shell/StateNames.h"
#include "shell/ZOQApp.h"
#include "shell/ZOQBaseState.h"
#include "game_common/GameTestSupport.h"
#include "game_common/HeldState.h"
#include "support/TestDirs.h"

namespace {

const uint64_t kFrameUsec = 16667;

using gametest::ReadFile;

// The value of a plain line or a block entry of a save file.
std::string Line(const std::string& p_sText, const std::string& p_sStart)
{
    size_t at = p_sText.find(p_sStart);
    if (at == std::string::npos) return "";
    size_t end = p_sText.find('\n', at);
    return p_sText.substr(at, end - at);
}

class JourneyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/zoq_gdrun_XXXXXX";
        m_sPlayers = std::string(mkdtemp(szTemplate)) + "/";
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetPlayerDataRoot(m_sPlayers);
        standin::SetAccelerometerPresent(false);
        standin::SetCurrentPlayer(1);
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
    }
    void TearDown() override
    {
        if (m_pApp) m_pApp->Exit();
        delete m_pApp;
        standin::Reset();
        zoq_test::RemoveTree(m_sPlayers);
    }
    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }
    zoq::ZOQBaseState* State() const { return zoq::CurrentState(); }
    bool RunUntilMain(zoq::StateNames p_eID)
    {
        for (int i = 0; i < 1500; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    // Moves on from the current screen once it takes input, as a player
    // would: a cut-scene plays to its end, the map goes on by its "Continue",
    // a minigame or a flight leg by the step it takes at its end.
    void Next()
    {
        for (int i = 0; i < 600; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s && s->IsPhase(&zoq::ZOQBaseState::UpdateMain) && GameData::m_pInstance->CanTouchScreen()) break;
            Frame();
        }
        zoq::ZOQBaseState* s = State();
        if (s != nullptr && s->m_eStateID == zoq::STATE_NIS) {
            const gametest::HeldState nis(s);
            for (int i = 0; i < 3000 && nis.IsCurrent(); ++i) Frame();
            return;
        }
        if (s != nullptr && s->m_eStateID == zoq::STATE_MAP) {
            // "Continue" is taken once the map's sequences and voices are done.
            bool bTaken = false;
            for (int i = 0; i < 1200 && !bTaken; ++i) {
                bTaken = s->Call("Continue", nullptr, 0);
                Frame();
            }
            EXPECT_TRUE(bTaken);
            return;
        }
        // The minigames and the flight legs are played by their own tests;
        // here they end their visit as they do after their last question,
        // race or leg.
        ASSERT_NE(nullptr, s);
        ASSERT_TRUE(s->m_eStateID == zoq::STATE_PREFLIGHT || s->m_eStateID == zoq::STATE_APPLE_ORCHARD ||
                    s->m_eStateID == zoq::STATE_FLIGHT || s->m_eStateID == zoq::STATE_SPINNER ||
                    s->m_eStateID == zoq::STATE_WORD_PROBLEM)
            << "no way on from state " << s->m_eStateID;
        GameData::m_pInstance->NextLevel(s);
        Frame();
    }
    std::string Dir() const { return m_sPlayers + "1/zoq/"; }

    std::string m_sPlayers;
    ZOQApp* m_pApp = nullptr;
};

TEST_F(JourneyRunTest, ANewPlayerWalksJourneyOneToItsEnd)
{
    m_pApp = new ZOQApp(nullptr);
    m_pApp->Enter();
    // The walk reads no pixels back: its frames draw into the 1x1 surface.
    standin::SetDrawing(false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    Next();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAIN_MENU));
    GameData* gd = GameData::m_pInstance;
    ASSERT_EQ(2, gd->m_iCurrentLeg);  // a new run stands at journey 1, step 2
    // What the journey select does for a journey not yet on the map.
    gd->m_iThemeID = 1;
    gd->m_iCurrentLeg = gd->m_iLastLeg[0];
    gd->SetWaypoint(1);
    const zoq::StateNames want[] = {
        zoq::STATE_NIS,     zoq::STATE_FLIGHT,    zoq::STATE_MAP,          zoq::STATE_PREFLIGHT, zoq::STATE_FLIGHT,
        zoq::STATE_MAP,     zoq::STATE_PREFLIGHT, zoq::STATE_FLIGHT,       zoq::STATE_MAP,       zoq::STATE_FLIGHT,
        zoq::STATE_SPINNER, zoq::STATE_FLIGHT,    zoq::STATE_WORD_PROBLEM, zoq::STATE_NIS};
    for (int L = 0; L <= 13; ++L) {
        SCOPED_TRACE("step " + std::to_string(L));
        if (L == 0) {
            // The journey select's confirmation of that journey.
            gd->NextLevel(State());
            gd->m_bKeepLoadingScreen = false;
        } else
            Next();
        ASSERT_TRUE(RunUntilMain(want[L]));
        if (L == 0) {
            // The intro cut-scene hands over to the balance scale.
            EXPECT_STREQ("NIS/journey_01_intro/journey_01_intro.nis", gd->m_sNISScript);
            Next();
            ASSERT_TRUE(RunUntilMain(zoq::STATE_PREFLIGHT));
        }
        // A new waypoint shows on the map first. The visit is the step's whole
        // activity: the map stands on the next step, and its "Continue" (the
        // next round of the loop) takes that one, as the first pass goes.
        EXPECT_EQ(L + 1, gd->m_iCurrentLeg);
        const int iLastLeg = want[L] == zoq::STATE_MAP ? L + 1 : L;
        const std::string game = ReadFile(Dir() + "gamesave_3.save");
        const std::string perm = ReadFile(Dir() + "permsave_3.save");
        ASSERT_EQ(3226, std::count(game.begin(), game.end(), '\n'));
        ASSERT_EQ(25, std::count(perm.begin(), perm.end(), '\n'));
        EXPECT_NE(std::string::npos,
                  game.find("\t\t<m_iLastLeg>\n\t\t\t<0 value=\"" + std::to_string(iLastLeg) + "\"/>"));
        const int progression = L >= 8 ? 3 : L >= 5 ? 2 : L >= 2 ? 1 : 0;
        EXPECT_NE(std::string::npos,
                  game.find("\t\t<WaypointJourneyLevel>\n\t\t\t<0 value=\"" + std::to_string(progression) + "\"/>"));
        EXPECT_EQ(L == 13 ? "\t\t<JourneyLocks value=\"000011\"/>" : "\t\t<JourneyLocks value=\"011111\"/>",
                  Line(game, "\t\t<JourneyLocks"));
        EXPECT_EQ(L == 13 ? "\t\t<JourneyCompleted value=\"100000\"/>" : "\t\t<JourneyCompleted value=\"000000\"/>",
                  Line(game, "\t\t<JourneyCompleted"));
    }
    EXPECT_STREQ("NIS/journey_01_outro/journey_01_outro.nis", gd->m_sNISScript);
    // The outro leads to the journey select.
    Next();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_BEXIL_SELECT));
    EXPECT_FALSE(gd->m_JourneyData.IsJourneyLocked(4));
    EXPECT_TRUE(gd->m_JourneyData.IsJourneyLocked(5));
    EXPECT_EQ(3, gd->m_JourneyData.GetJustUnlockedJourneyTheme());
}

}  // namespace
