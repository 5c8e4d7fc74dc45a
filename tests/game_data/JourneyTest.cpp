// The journey step machine, screen modes and the journey-to-asset mapping.
#include "GameDataTestSupport.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"

namespace gamedatatest {
namespace {

// A state that records the changes asked of it.
class RecordingState : public zoq::ZOQBaseState {
public:
    RecordingState() : zoq::ZOQBaseState(nullptr, nullptr) {}
    bool RequiresLoadingScreen() override { return false; }
    void UpdateMain(math::Fixed) override {}
    // Records the request without switching, so one state object can take many NextLevel calls.
    // The two vectors grow together: the same index in both belongs to one request.
    void ChangeState(unsigned p_hState, bool p_bKeep) override
    {
        requests.push_back(p_hState);
        keeps.push_back(p_bKeep);
    }
    std::vector<unsigned> requests;
    std::vector<bool> keeps;
};

// States are asked for by the hash of their name, so expected names go through the same hash
// before they are compared.
unsigned H(const char* p_szName)
{
    return ZUL::StringToHash(p_szName, 0);
}

class JourneyTest : public GameDataTest {
protected:
    // Runs one step of journey J from step L with the given waypoint
    // progression; returns the state asked for (0 when none).
    unsigned Step(int J, int L, int progression)
    {
        // A new object for every step keeps unlocks and last steps of an earlier call out of the
        // checks. Journeys count from 1 and the tables from 0, hence J - 1 below.
        NewGameData();
        m_pGD->m_iThemeID = J;
        m_pGD->m_iCurrentLeg = L;
        m_pGD->m_MapData.m_iWaypointProgression[J - 1] = progression;
        // No row of kSteps expects phase 9, so finding 9 afterwards proves that the step left the
        // phase alone.
        m_pGD->m_iFGPhase = 9;
        m_pGD->m_bKeepLoadingScreen = false;
        // With the old save removed, the file found after NextLevel must have been written by this
        // very step.
        std::remove(GameSavePath().c_str());
        state.requests.clear();
        state.keeps.clear();
        m_pGD->NextLevel(&state);
        // A step may ask for one state at most; a second request would otherwise go unnoticed, as
        // only the first is returned.
        EXPECT_LE(state.requests.size(), 1u);
        for (bool keep : state.keeps) EXPECT_FALSE(keep);
        EXPECT_TRUE(std::ifstream(GameSavePath()).good()) << "saved after step " << L;
        return state.requests.empty() ? 0 : state.requests[0];
    }
    RecordingState state;
};

// One row per step: the state asked for in odd and even journeys (a step that
// visits the map first names the waypoint progression it needs), the keep
// flag written (-1: not written), the flight phase set (-1: untouched), the
// minigame unlocked in odd and even journeys (-1: none), the waypoint
// unlocked and the waypoint number set (0: none).
struct StepRow {
    int L;
    const char* odd;
    const char* even;
    int needs;
    int keep;
    int phase;
    int mgOdd;
    int mgEven;
    int unlocks;
    int waypoint;
};
// Reading the row of step 2: with progression 0, below the needed 1, the step asks for the map and
// raises the progression to 1; with 1 to 3 it goes straight to the orchard. Either way the
// waypoint number becomes 2.
const StepRow kSteps[] = {
    {1, "flightstate", "flightstate", -1, 1, 0, 0, 0, 0, 0},
    {2, "appleorchardstate", "appleorchardstate", 1, 1, -1, -1, -1, 1, 2},
    {3, "preflightstate", "preflightstate", -1, 1, -1, 3, 3, 0, 0},
    {4, "flightstate", "flightstate", -1, 1, 0, -1, -1, 0, 0},
    {5, "appleorchardstate", "appleorchardstate", 2, 1, -1, -1, -1, 2, 3},
    {6, "preflightstate", "preflightstate", -1, 1, -1, -1, -1, 0, 0},
    {7, "flightstate", "flightstate", -1, 1, 2, -1, -1, 0, 0},
    {8, "spinnerstate", "wordproblemstate", 3, 1, -1, -1, -1, 3, 4},
    {9, "flightstate", "flightstate", -1, 1, 2, 1, 2, 0, 0},
    {10, "spinnerstate", "spinnerstate", -1, 1, -1, -1, -1, 0, 0},
    {11, "flightstate", "flightstate", -1, 1, 2, -1, 1, 0, 5},
    {12, "wordproblemstate", "wordproblemstate", -1, 1, -1, -1, -1, 0, 0},
};

TEST_F(JourneyTest, EachStepAsksForItsStateUnlocksAndSaves)
{
    // 12 steps, 6 journeys and 4 progressions make 288 separate runs, so revisits with waypoints
    // already open are covered as well as the first pass.
    for (const StepRow& row : kSteps) {
        for (int J = 1; J <= 6; ++J) {
            for (int progression = 0; progression <= 3; ++progression) {
                SCOPED_TRACE("step " + std::to_string(row.L) + " journey " + std::to_string(J) + " progression " +
                             std::to_string(progression));
                const bool odd = (J & 1) != 0;
                // Rows with needs at -1 never visit the map. Step 5 needs 2, so progressions 0 and
                // 1 lead to the map while 2 and 3 go on to the orchard.
                const bool toMap = row.needs >= 0 && progression < row.needs;
                unsigned got = Step(J, row.L, progression);
                EXPECT_EQ(H(toMap ? "mapstate" : (odd ? row.odd : row.even)), got);
                EXPECT_EQ(row.L + 1, m_pGD->m_iCurrentLeg);
                // A map visit is done once the map shows: the journey resumes after it.
                EXPECT_EQ(toMap ? row.L + 1 : row.L, m_pGD->m_iLastLeg[J - 1]);
                // Progress is kept per journey: the other five entries must still hold the 0 of a
                // new GameData.
                for (int j = 0; j < 6; ++j) {
                    if (j != J - 1) {
                        EXPECT_EQ(0, m_pGD->m_iLastLeg[j]);
                    }
                }
                EXPECT_EQ(toMap, m_pGD->m_bNextStateHidesLoadingScreen);
                // On a map visit the flag must still be the false that Step put there; otherwise
                // the step sets it to true.
                EXPECT_EQ(toMap ? false : row.keep == 1, m_pGD->m_bKeepLoadingScreen);
                EXPECT_EQ(row.phase < 0 ? 9 : row.phase, m_pGD->m_iFGPhase);
                int mg = odd ? row.mgOdd : row.mgEven;
                // An mg of -1 equals no index, so all five minigames must then still be locked and
                // none marked as just unlocked. Step 9 opens number 1 in odd journeys and number 2
                // in even ones.
                for (int m = 0; m < 5; ++m) {
                    EXPECT_EQ(m != mg, m_pGD->m_MapData.m_bMinigameLocked[J - 1][m]) << "minigame " << m;
                    EXPECT_EQ(m == mg, m_pGD->m_MapData.m_bMinigameJustUnlocked[J - 1][m]) << "minigame " << m;
                }
                // The waypoint rises only from the one just below it.
                int want = (row.unlocks > 0 && progression == row.unlocks - 1) ? row.unlocks : progression;
                // Step 8 shows the rule: progression 2 becomes 3, but 0 and 1 stay as they are
                // although the map is asked for, and 3 is not raised further.
                EXPECT_EQ(want, m_pGD->m_MapData.m_iWaypointProgression[J - 1]);
                // A new GameData has every waypoint number at 1, which is what rows with 0 in that
                // column must leave. The number is set whether or not the step goes by the map.
                EXPECT_EQ(row.waypoint ? row.waypoint : 1, m_pGD->m_iWaypoint[J - 1]);
            }
        }
    }
}

TEST_F(JourneyTest, TheFirstStepPlaysAnIntroInJourneysOneFiveAndSix)
{
    // Entry 0 is a filler so that the journey number is the index; null marks a journey without an
    // intro.
    const char* intros[7] = {nullptr,
                             "NIS/journey_01_intro/journey_01_intro.nis",
                             nullptr,
                             nullptr,
                             nullptr,
                             "NIS/journey_05_intro/journey_05_intro.nis",
                             "NIS/journey_06_intro/journey_06_intro.nis"};
    for (int J = 1; J <= 6; ++J) {
        SCOPED_TRACE(J);
        unsigned got = Step(J, 0, 0);
        if (intros[J]) {
            EXPECT_EQ(H("nisstate"), got);
            EXPECT_STREQ(intros[J], m_pGD->m_sNISScript);
            EXPECT_TRUE(m_pGD->m_bKeepLoadingScreen);
        } else {
            // Without an intro the step goes straight to the preflight state, and the script name
            // stays at the start-up one a new GameData holds.
            EXPECT_EQ(H("preflightstate"), got);
            EXPECT_STREQ("NIS/startup/script.nis", m_pGD->m_sNISScript);
            EXPECT_FALSE(m_pGD->m_bKeepLoadingScreen);
        }
        EXPECT_EQ(1, m_pGD->m_iCurrentLeg);
    }
}

TEST_F(JourneyTest, StepsPastTheEndOnlySave)
{
    // Steps 0 to 13 are the ones that lead somewhere. For these values Step itself checks that the
    // save was written, and here the counters must not have moved.
    for (int L : {14, 15, -1}) {
        unsigned got = Step(2, L, 0);
        EXPECT_EQ(0u, got) << L;
        EXPECT_EQ(L, m_pGD->m_iCurrentLeg);
        EXPECT_EQ(0, m_pGD->m_iLastLeg[1]);
    }
    // A journey outside 1..6 touches no table.
    NewGameData();
    // Step can't be used for journey 7, because it would index the six-entry progression table
    // with 6. NextLevel and SetWaypoint have to leave the tables alone by themselves.
    m_pGD->m_iThemeID = 7;
    m_pGD->m_iCurrentLeg = 3;
    m_pGD->NextLevel(&state);
    EXPECT_EQ(3, m_pGD->m_iCurrentLeg);
    m_pGD->SetWaypoint(4);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(1, m_pGD->m_iWaypoint[j]);
}

TEST_F(JourneyTest, OffTheJourneyTheMapComesBackAndNothingChanges)
{
    NewGameData();
    // With this flag off, NextLevel returns to the map without advancing the step, noting a last
    // step or writing a save.
    m_pGD->m_bPlayingJourney = false;
    m_pGD->m_iCurrentLeg = 5;
    m_pGD->NextLevel(&state);
    ASSERT_EQ(1u, state.requests.size());
    EXPECT_EQ(H("mapstate"), state.requests[0]);
    EXPECT_EQ(5, m_pGD->m_iCurrentLeg);
    EXPECT_EQ(0, m_pGD->m_iLastLeg[0]);
    EXPECT_FALSE(std::ifstream(GameSavePath()).good());
}

struct CompletionCase {
    int J;
    std::string locked;     // journeys 1..6 before: '1' locked
    std::string completed;  // before
    bool cheat;
    const char* state;
    const char* script;  // null: unchanged
    std::string lockedAfter;
    std::string completedAfter;
    // Counts from 0 and names the last journey opened, or -1 for none: opening 2, 3 and 4 leaves
    // 3.
    int justUnlocked;
    std::vector<std::string> logs;  // in order
};

TEST_F(JourneyTest, TheLastStepCompletesAndUnlocksJourneys)
{
    // Finishing 1 opens 2, 3 and 4; journey 5 waits for all three of those, and 6 follows 5. In
    // the third case 2 and 4 are done, so finishing 3 opens 5; in the fourth, 3 is still missing,
    // so finishing 2 opens nothing. The second case replays a finished journey and must change
    // nothing.
    const std::vector<CompletionCase> cases = {
        {1,
         "011111",
         "000000",
         false,
         "nisstate",
         "NIS/journey_01_outro/journey_01_outro.nis",
         "000011",
         "100000",
         3,
         {"CompleteJourney: 1", "Going to unlock journey 2", "Unlocked journey: 2", "Going to unlock journey 3",
          "Unlocked journey: 3", "Going to unlock journey 4", "Unlocked journey: 4"}},
        {1,
         "000011",
         "111100",
         false,
         "nisstate",
         "NIS/journey_01_outro/journey_01_outro.nis",
         "000011",
         "111100",
         -1,
         {"CompleteJourney: 1"}},
        {3,
         "000011",
         "010100",
         false,
         "bexilselectstate",
         nullptr,
         "000001",
         "011100",
         4,
         {"CompleteJourney: 3", "Unlocked journey: 5"}},
        {2, "000011", "000100", false, "bexilselectstate", nullptr, "000011", "010100", -1, {"CompleteJourney: 2"}},
        {5,
         "000001",
         "111100",
         false,
         "bexilselectstate",
         nullptr,
         "000000",
         "111110",
         5,
         {"CompleteJourney: 5", "Going to unlock journey 6", "Unlocked journey: 6"}},
        {6,
         "000000",
         "111110",
         false,
         "nisstate",
         "NIS/game_outro/game_outro.nis",
         "000000",
         "111111",
         -1,
         {"CompleteJourney: 6"}},
        // Every journey open by cheat: nothing is unlocked.
        {1,
         "011111",
         "000000",
         true,
         "nisstate",
         "NIS/journey_01_outro/journey_01_outro.nis",
         "011111",
         "100000",
         -1,
         {"CompleteJourney: 1"}},
        {3, "000011", "010100", true, "bexilselectstate", nullptr, "000011", "011100", -1, {"CompleteJourney: 3"}},
        {5, "000001", "111100", true, "bexilselectstate", nullptr, "000001", "111110", -1, {"CompleteJourney: 5"}},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE("journey " + std::to_string(c.J) + (c.cheat ? " cheat" : ""));
        NewGameData();
        m_pGD->m_bCheatsEnabled = c.cheat;
        m_pGD->m_iCheatFlags = c.cheat ? 0x2 : 0;
        for (int j = 0; j < 6; ++j) {
            m_pGD->m_JourneyData.m_bJourneyLocked[j] = c.locked[j] == '1';
            m_pGD->m_JourneyData.m_bJourneyCompleted[j] = c.completed[j] == '1';
        }
        m_pGD->m_iThemeID = c.J;
        m_pGD->m_iCurrentLeg = 13;
        state.requests.clear();
        // Clearing after the setup leaves only the lines NextLevel writes for the comparison
        // further down.
        standin::ClearCapturedDebugLines();
        m_pGD->NextLevel(&state);
        ASSERT_EQ(1u, state.requests.size());
        EXPECT_EQ(H(c.state), state.requests[0]);
        EXPECT_EQ(std::string(c.script ? c.script : "NIS/startup/script.nis"), m_pGD->m_sNISScript);
        // The loading screen is kept exactly when a cut-scene follows; the journey select gets the
        // flag as false.
        EXPECT_EQ(c.script != nullptr, m_pGD->m_bKeepLoadingScreen);
        std::string locked, completed;
        for (int j = 0; j < 6; ++j) {
            locked += m_pGD->m_JourneyData.m_bJourneyLocked[j] ? '1' : '0';
            completed += m_pGD->m_JourneyData.m_bJourneyCompleted[j] ? '1' : '0';
        }
        EXPECT_EQ(c.lockedAfter, locked);
        EXPECT_EQ(c.completedAfter, completed);
        EXPECT_EQ(c.justUnlocked, m_pGD->m_JourneyData.m_iJustUnlockedJourney);
        // The last step opens the flight minigame in every journey but the word problem only in
        // odd ones. Each case starts from a new GameData, so unlocks of earlier steps don't show
        // here.
        EXPECT_FALSE(m_pGD->m_MapData.m_bMinigameLocked[c.J - 1][MG_FLIGHT]);
        EXPECT_EQ((c.J & 1) == 0, m_pGD->m_MapData.m_bMinigameLocked[c.J - 1][MG_WORD_PROBLEM]);
        std::vector<std::string> logs;
        for (const std::string& line : standin::CapturedDebugLines())
            for (const char* key : {"CompleteJourney", "Going to unlock", "Unlocked journey"})
                if (line.find(key) != std::string::npos) {
                    std::string t = line;
                    // Line feeds are stripped from both ends. Emptiness is tested again after
                    // pop_back, since front() must not be called on an empty string.
                    while (!t.empty() && (t.back() == '\n' || t.front() == '\n')) {
                        if (t.back() == '\n') t.pop_back();
                        if (!t.empty() && t.front() == '\n') t.erase(0, 1);
                    }
                    logs.push_back(t);
                }
        // Comparing whole vectors checks the order and the number of messages too, so an extra
        // unlock fails even if the final locks look right.
        EXPECT_EQ(c.logs, logs);
    }
}

TEST_F(JourneyTest, FinishingJourneySixWritesTheGameFinishedRecordToTheActivityLog)
{
    ASSERT_TRUE(standin::WriteProfile(1, 3));
    const std::string sLog = m_sPlayers + "1/activity.log";
    const std::string sFinished = "AchievementEarned id=48";
    for (int J = 1; J <= 6; ++J) {
        NewGameData();
        // Each journey starts without a log, so a record found below comes from this pass of the
        // loop.
        std::remove(sLog.c_str());
        m_pGD->m_iThemeID = J;
        m_pGD->m_iCurrentLeg = 13;
        m_pGD->NextLevel(&state);
        const std::string sText = ReadFile(sLog);
        // Only the end of the last journey finishes the game, once.
        size_t n = 0;
        // Counting the matches, rather than searching once, also catches a record written twice.
        for (size_t at = sText.find(sFinished); at != std::string::npos; at = sText.find(sFinished, at + 1)) ++n;
        EXPECT_EQ(n, J == 6 ? 1u : 0u) << "journey " << J << ": " << sText;
    }
}

TEST_F(JourneyTest, AWholeFirstPassOfJourneyOne)
{
    const char* want[] = {"nisstate",     "flightstate",    "mapstate",         "preflightstate", "flightstate",
                          "mapstate",     "preflightstate", "flightstate",      "mapstate",       "flightstate",
                          "spinnerstate", "flightstate",    "wordproblemstate", "nisstate"};
    NewGameData();
    // A new GameData stands at step 2, so the walk has to be set back to the intro. From here
    // NextLevel alone moves the step on.
    m_pGD->m_iCurrentLeg = 0;
    for (int L = 0; L <= 13; ++L) {
        state.requests.clear();
        m_pGD->NextLevel(&state);
        ASSERT_EQ(1u, state.requests.size());
        EXPECT_EQ(H(want[L]), state.requests[0]) << "step " << L;
    }
    // The three map visits, at steps 2, 5 and 8, each raised the progression by one.
    EXPECT_EQ(3, m_pGD->m_MapData.m_iWaypointProgression[0]);
    EXPECT_EQ(14, m_pGD->m_iCurrentLeg);
    EXPECT_EQ(13, m_pGD->m_iLastLeg[0]);
    // Steps 1, 3 and 9 open minigames 0, 3 and 1 on the way, and the last step adds flight and the
    // word problem.
    for (int m = 0; m < 5; ++m) EXPECT_FALSE(m_pGD->m_MapData.m_bMinigameLocked[0][m]) << m;
}

TEST_F(JourneyTest, ScreenModesAndAssetThemes)
{
    // Mode 0 shows the middle of the 480x272 layout: (480 - 320) / 2 = 80 and (272 - 240) / 2 = 16
    // are taken off, so (100, 50) becomes (20, 34). The unknown mode 7 reports the size of mode 0
    // but shifts nothing.
    struct {
        int mode, w, h;
        int x, y;
    } modes[] = {{0, 320, 240, 20, 34}, {1, 480, 272, 100, 50}, {2, 1024, 600, 100, 50}, {7, 320, 240, 100, 50}};
    for (const auto& m : modes) {
        m_pGD->m_iScreenMode = m.mode;
        EXPECT_EQ(m.w, m_pGD->GetDeviceScreenWidth());
        EXPECT_EQ(m.h, m_pGD->GetDeviceScreenHeight());
        math::Vec2D v = m_pGD->OffsetVec2D(math::Vec2D(math::Fixed(100), math::Fixed(50)));
        EXPECT_EQ(math::Fixed(m.x), v.x) << m.mode;
        EXPECT_EQ(math::Fixed(m.y), v.y) << m.mode;
    }
    // Journeys 1 and 2 share asset theme 1, and 5 and 6 share 4, so six journeys use four sets.
    // Numbers outside 1 to 6 come back unchanged.
    const int themes[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 7}, {-3, -3}};
    for (const auto& t : themes) EXPECT_EQ(t[1], GameData::GetThemeIDForAssets(t[0]));
    m_pGD->m_iThemeID = 6;
    EXPECT_EQ(4, m_pGD->GetThemeIDForAssets());
    // SetWaypoint writes to the current journey, here 6, so only index 5 may change.
    m_pGD->SetWaypoint(3);
    EXPECT_EQ(3, m_pGD->m_iWaypoint[5]);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(1, m_pGD->m_iWaypoint[j]);
}

TEST_F(JourneyTest, OnlyTheStartUpCutSceneCannotBeSkipped)
{
    EXPECT_FALSE(m_pGD->IsNISSkippable());
    // Only the case of "nis" differs from the start-up name, yet this counts as another script:
    // the comparison is case-sensitive.
    str::cpy(m_pGD->m_sNISScript, sizeof(m_pGD->m_sNISScript), "nis/startup/script.nis");
    EXPECT_TRUE(m_pGD->IsNISSkippable());
}

TEST_F(JourneyTest, ResetRestoresTheRunButNotTheRecords)
{
    m_pGD->m_iThemeID = 4;
    m_pGD->m_iCurrentLeg = 9;
    m_pGD->m_iGemCount = 5;
    m_pGD->m_MapData.m_iWaypointProgression[0] = 2;
    m_pGD->m_BadgeData.UnlockBadge(1);
    m_pGD->m_iMGCAsInARow[2] = 2;
    // Reset puts back the run: journey, step, gems and the in-a-row counts. Map progression and
    // badges outlive it, and a badge even stays marked as just unlocked.
    m_pGD->Reset();
    EXPECT_EQ(1, m_pGD->m_iThemeID);
    EXPECT_EQ(2, m_pGD->m_iCurrentLeg);
    EXPECT_EQ(0, m_pGD->m_iGemCount);
    EXPECT_EQ(0, m_pGD->m_iMGCAsInARow[2]);
    EXPECT_EQ(2, m_pGD->m_MapData.m_iWaypointProgression[0]);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(1));
    EXPECT_TRUE(m_pGD->m_bPlayingJourney);
    EXPECT_TRUE(m_pGD->m_bFirstCutSceneOfRun);
}

}  // namespace
}  // namespace gamedatatest
