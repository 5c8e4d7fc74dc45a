// A child's first pass through the six journeys, in this process, one test
// per journey: each starts from the player folder the journey before left
// (committed under first_pass/, journey_1 being a new player's empty one),
// walks the menus to the journey, plays every step of the journey (the
// balance scales, spinner race and word problem answered right, the map's
// continue, the intro cut-scenes skipped, every flight leg flown with the
// handheld's buttons: launched, steered, landed, the rival caught on the
// pursuit legs) and checks the saves after every step against the step
// machine's table and the gems of each leg's landings, and at the end against
// the folder the next journey starts from. ZOQ_UPDATE_FIRST_PASS=1 rewrites
// that folder instead. The outros of journeys 1 and 6 are watched to their
// end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ActivityPlayers.h"
#include "StandIn.h"
#include "data/GameData.h"
#include "flight/FlightState.h"
#include "frontend/NISState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "game_common/GameTestSupport.h"

namespace {

using gametest::ReadFile;

// The value of a one-line save entry, e.g. <JourneyLocks value="011111"/>.
std::string SaveValue(const std::string& p_sSave, const std::string& p_sKey)
{
    const size_t at = p_sSave.find("<" + p_sKey + " value=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + p_sKey.size() + 9;
    return p_sSave.substr(from, p_sSave.find('"', from) - from);
}

// Entry p_iIndex of a block of the save, e.g. m_iLastLeg.
std::string BlockValue(const std::string& p_sSave, const std::string& p_sBlock, int p_iIndex)
{
    const size_t at = p_sSave.find("<" + p_sBlock + ">");
    if (at == std::string::npos) return "";
    return SaveValue(p_sSave.substr(at), std::to_string(p_iIndex));
}

// A save without its two magic numbers, which differ with every write.
std::string WithoutMagic(const std::string& p_sSave)
{
    std::istringstream in(p_sSave);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find("MagicNumber") == std::string::npos) out += line + "\n";
    return out;
}

const char* const kFiles[] = {"gamesave_3.save", "permsave_3.save", "Curric.save"};

// What the journeys' locks and completions hold once journey J has ended.
struct JourneyEnd {
    const char *szLocks, *szCompleted, *szJustUnlocked;
};
const JourneyEnd kEnds[6] = {{"000011", "100000", "3"}, {"000011", "110000", "-1"}, {"000011", "111000", "-1"},
                             {"000001", "111100", "4"}, {"000000", "111110", "5"},  {"000000", "111111", "-1"}};

class FirstPass : public passtest::PlayFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
        standin::SetAccelerometerPresent(false);
    }
    std::string Zoq() const { return m_sPlayerRoot + "/1/zoq/"; }
    static std::string Folder(int p_iJourney)
    {
        return std::string(ZOQ_GAME_DATA_TEST_DIR) + "first_pass/" +
               (p_iJourney <= 6 ? "journey_" + std::to_string(p_iJourney) : std::string("end")) + "/";
    }
    void Prepare(int p_iJourney)
    {
        std::filesystem::create_directories(Zoq());
        for (const char* szFile : kFiles) {
            const std::string from = Folder(p_iJourney) + szFile;
            if (std::filesystem::exists(from)) std::filesystem::copy_file(from, Zoq() + szFile);
        }
    }
    // From the boot to the journey's first step: the start-up scene, the
    // main menu's play, the journey select's touch on the journey.
    void ToJourney(int p_iJourney)
    {
        Enter();
        ASSERT_TRUE(RunUntilMain(zoq::STATE_MAIN_MENU, 3000)) << "the start-up scene does not end in the main menu";
        for (int i = 0; i < 1200 && !State()->Call("PlayMenu", nullptr, 0); ++i) Frame();
        ASSERT_TRUE(RunUntilMain(zoq::STATE_BEXIL_SELECT, 600));
        zoq::ZOQBaseState* select = State();
        const gametest::HeldState held(select);
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iJourney);
        // Taken once the screen's opening (and an unlock it shows) is over.
        for (int i = 0; i < 2000 && held.IsCurrent() && !select->IsLeaving(); ++i) {
            select->Call("SelectJourney", &p, 1);
            Frames(10);
        }
        ASSERT_TRUE(RunWhile(held, 600)) << "the journey select does not start journey " << p_iJourney;
    }
    // The state in front once it runs, or null.
    zoq::ZOQBaseState* Settled(const gametest::HeldState& p_before)
    {
        for (int i = 0; i < 3000; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s != nullptr && !p_before.Is(s) && (s->m_bInitialised || !s->RequiresLoadingScreen()) &&
                s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return s;
            Frame();
        }
        return nullptr;
    }
    // Flies the leg in front to its hand-over and checks what the saves
    // record of it: the gems held before, plus one for every five stars and
    // one for every magic star that each landing brought (the title's tuning);
    // the tutorial flight over; the badges of a landing and of gems won.
    std::string FlyLeg(zoq::FlightState* p_pFlight)
    {
        const std::string before = ReadFile(Zoq() + "gamesave_3.save");
        const passtest::Visit v = PlayFlight(p_pFlight);
        if (!v.Done()) return v.sStuck;
        const std::string game = ReadFile(Zoq() + "gamesave_3.save");
        EXPECT_LE(1, v.iFlights) << "no flight of the leg landed with a summary";
        EXPECT_EQ(std::to_string(std::atoi(SaveValue(before, "m_iGemCount").c_str()) + v.iGems),
                  SaveValue(game, "m_iGemCount"));
        EXPECT_EQ("0", SaveValue(game, "m_bFlightHowToPlayFirstTime"));
        const std::string badges = SaveValue(ReadFile(Zoq() + "permsave_3.save"), "BadgeData");
        EXPECT_EQ(25u, badges.size());
        if (badges.size() == 25u) {
            EXPECT_NE('L', badges[0]) << "a landing with a summary earns the first badge";
            if (v.iGems > 0) {
                EXPECT_NE('L', badges[2]) << "gems won earn the third badge";
            }
        }
        return "";
    }
    // Plays the step in front to its hand-over; "" or where it stuck.
    std::string Play(zoq::ZOQBaseState* p_pState)
    {
        const gametest::HeldState held(p_pState);
        switch (p_pState->m_eStateID) {
            case zoq::STATE_NIS: {
                auto* nis = static_cast<zoq::NISState*>(p_pState);
                for (int i = 0; i < 600 && !nis->m_bSkipShown; ++i) Frame();
                Frames(20);
                Key(Quendrix::Tavu::kButtonA);
                return RunWhile(held, 6000) ? "" : "the cut-scene does not end";
            }
            case zoq::STATE_MAP:
                for (int i = 0; i < 2000; ++i) {
                    if (p_pState->Call("Continue", nullptr, 0)) return RunWhile(held, 600) ? "" : "the map stays";
                    Frame();
                }
                return "the map takes no continue";
            case zoq::STATE_FLIGHT:
                return FlyLeg(static_cast<zoq::FlightState*>(p_pState));
            case zoq::STATE_PREFLIGHT:
                return PlayBalance(static_cast<zoq::PreFlightState*>(p_pState)).sStuck;
            case zoq::STATE_SPINNER:
                return PlayRace(static_cast<zoq::RacingState*>(p_pState)).sStuck;
            case zoq::STATE_WORD_PROBLEM:
                return PlayWordProblem(static_cast<zoq::WordProblemState*>(p_pState)).sStuck;
            default:
                return "no way on from state " + std::to_string(p_pState->m_eStateID);
        }
    }

    void PlayJourney(int p_iJourney)
    {
        m_uFrameUsec = 4 * shelltest::kFrameUsec;  // the game's own waits, in a quarter of the frames
        Prepare(p_iJourney);
        ASSERT_NO_FATAL_FAILURE(ToJourney(p_iJourney));
        GameData* gd = GD();
        const int J = p_iJourney;
        ASSERT_EQ(J, gd->m_iThemeID);
        // The state each step L starts (the step machine's table on a first pass).
        const bool bIntro = J == 1 || J == 5 || J == 6;
        const zoq::StateNames steps[14] = {bIntro ? zoq::STATE_NIS : zoq::STATE_PREFLIGHT,
                                           zoq::STATE_FLIGHT,
                                           zoq::STATE_MAP,
                                           zoq::STATE_PREFLIGHT,
                                           zoq::STATE_FLIGHT,
                                           zoq::STATE_MAP,
                                           zoq::STATE_PREFLIGHT,
                                           zoq::STATE_FLIGHT,
                                           zoq::STATE_MAP,
                                           zoq::STATE_FLIGHT,
                                           zoq::STATE_SPINNER,
                                           zoq::STATE_FLIGHT,
                                           zoq::STATE_WORD_PROBLEM,
                                           J == 1 || J == 6 ? zoq::STATE_NIS : zoq::STATE_BEXIL_SELECT};
        gametest::HeldState before;
        gametest::HeldState last;  // the state the journey ends in
        for (int L = 0; L <= 13; ++L) {
            const std::string where = "journey " + std::to_string(J) + " step " + std::to_string(L);
            SCOPED_TRACE(where);
            // The save of the step just taken.
            EXPECT_EQ(L + 1, gd->m_iCurrentLeg);
            const std::string game = ReadFile(Zoq() + "gamesave_3.save");
            // A step that shows the map stores the step after it: the map's
            // continue takes that one.
            EXPECT_EQ(std::to_string(steps[L] == zoq::STATE_MAP ? L + 1 : L), BlockValue(game, "m_iLastLeg", J - 1));
            // Waypoints 1, 2 and 3 open at steps 2, 5 and 8.
            EXPECT_EQ(std::to_string(L >= 8   ? 3
                                     : L >= 5 ? 2
                                     : L >= 2 ? 1
                                              : 0),
                      BlockValue(game, "WaypointJourneyLevel", J - 1));
            if (L == 0 && (J == 2 || J == 5)) {
                // The journey select has shown the journey the last one opened:
                // nothing is left to show.
                EXPECT_EQ("-1", SaveValue(game, "LastUnlockedJourney"));
            }
            if (L < 13) {
                EXPECT_EQ(J == 1 ? "011111" : kEnds[J - 2].szLocks, SaveValue(game, "JourneyLocks"));
            } else {
                EXPECT_EQ(kEnds[J - 1].szLocks, SaveValue(game, "JourneyLocks"));
                EXPECT_EQ(kEnds[J - 1].szCompleted, SaveValue(game, "JourneyCompleted"));
                EXPECT_EQ(kEnds[J - 1].szJustUnlocked, SaveValue(game, "LastUnlockedJourney"));
                // Journeys 1 and 6 end with their outro, the others with the journey select.
                zoq::ZOQBaseState* end = Settled(before);
                ASSERT_NE(nullptr, end) << where;
                EXPECT_EQ(steps[13], end->m_eStateID) << where;
                if (J == 1) {
                    EXPECT_STREQ("NIS/journey_01_outro/journey_01_outro.nis", gd->m_sNISScript);
                }
                if (J == 6) {
                    EXPECT_STREQ("NIS/game_outro/game_outro.nis", gd->m_sNISScript);
                }
                last = gametest::HeldState(end);
                break;
            }
            zoq::ZOQBaseState* s = Settled(before);
            ASSERT_NE(nullptr, s) << where << ": no state runs";
            // The intro cut-scene hands over to the balance scale of step 0.
            if (s->m_eStateID == zoq::STATE_NIS && L == 0) {
                const gametest::HeldState intro(s);
                ASSERT_EQ("", Play(s)) << where;
                s = Settled(intro);
                ASSERT_NE(nullptr, s) << where << ": nothing after the intro";
                ASSERT_EQ(zoq::STATE_PREFLIGHT, s->m_eStateID) << where;
            } else {
                ASSERT_EQ(steps[L], s->m_eStateID) << where;
            }
            before = gametest::HeldState(s);
            const std::string stuck = Play(s);
            ASSERT_EQ("", stuck) << where << " cannot be finished: " << stuck;
        }
        // The folder the next journey starts from.
        std::string atEnd[3];
        for (int f = 0; f < 3; ++f) {
            atEnd[f] = ReadFile(Zoq() + kFiles[f]);
            const std::string want = Folder(J + 1) + kFiles[f];
            if (std::getenv("ZOQ_UPDATE_FIRST_PASS") != nullptr) {
                std::filesystem::create_directories(Folder(J + 1));
                std::ofstream(want, std::ios::binary) << atEnd[f];
            } else {
                EXPECT_EQ(WithoutMagic(ReadFile(want)), WithoutMagic(atEnd[f])) << kFiles[f];
            }
        }
        if (steps[13] != zoq::STATE_NIS) return;
        // The outro, watched to its end, leads back to the journey select
        // and changes nothing the saves hold.
        ASSERT_TRUE(RunWhile(last, 6000)) << "journey " << J << ": the outro does not end";
        zoq::ZOQBaseState* next = Settled(last);
        ASSERT_NE(nullptr, next) << "journey " << J << ": nothing runs after the outro";
        EXPECT_EQ(zoq::STATE_BEXIL_SELECT, next->m_eStateID) << "journey " << J;
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(WithoutMagic(atEnd[f]), WithoutMagic(ReadFile(Zoq() + kFiles[f]))) << kFiles[f];
    }
};

class FirstPassJourney1 : public FirstPass {};
class FirstPassJourney2 : public FirstPass {};
class FirstPassJourney3 : public FirstPass {};
class FirstPassJourney4 : public FirstPass {};
class FirstPassJourney5 : public FirstPass {};
class FirstPassJourney6 : public FirstPass {};

TEST_F(FirstPassJourney1, EveryStepFromANewPlayer)
{
    PlayJourney(1);
}
TEST_F(FirstPassJourney2, EveryStepAfterJourneyOne)
{
    PlayJourney(2);
}
TEST_F(FirstPassJourney3, EveryStepAfterJourneyTwo)
{
    PlayJourney(3);
}
TEST_F(FirstPassJourney4, EveryStepAfterJourneyThree)
{
    PlayJourney(4);
}
TEST_F(FirstPassJourney5, EveryStepAfterJourneysTwoToFour)
{
    PlayJourney(5);
}
TEST_F(FirstPassJourney6, EveryStepToTheLastOutro)
{
    PlayJourney(6);
}

}  // namespace
