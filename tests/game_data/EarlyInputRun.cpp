// Every minigame visit of the journeys, entered as the step machine enters it,
// with an early input while its opening line plays (a hint, pause, A, B, a
// touch on each of its buttons, the intro cut-scene skipped): the visit asks
// the questions its leg gives and stores its step when it hands over, or,
// when the input leaves it, goes to the map and stores nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ActivityPlayers.h"
#include "StandIn.h"
#include "data/GameData.h"
#include "flight/FlightState.h"
#include "frontend/NISState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"

namespace {

using passtest::Middle;
using passtest::Visit;

// An input a child may give at the start of a visit.
struct Early {
    const char* szName;
    uint32_t uButton;    // a button, or 0
    const char* szView;  // a view of the game's screen to tap, or null
    bool bLeaves;        // the input leaves the visit for the map
};

// The buttons of the games' screens: names of the views that take the touch.
struct Screen {
    zoq::StateNames eState;
    const char *szHint, *szPause, *szRepeat, *szConfirm, *szBack;
    const char* szA = nullptr;  // an A button on the screen, where there is one
};
const Screen kScreens[] = {
    {zoq::STATE_PREFLIGHT, "view_btn_hint", "View_btn_pause", "view_btn_repeat", "view_btn_confirm", "back_btn"},
    {zoq::STATE_SPINNER, "image_btn_hint", "image_btn_pause", "image_btn_repeat", "image_btn_confirm", "back_btn"},
    {zoq::STATE_WORD_PROBLEM, "view_btn_hint", "View_btn_pause", "view_btn_repeat", "view_btn_confirm",
     "view_btn_back"},
    {zoq::STATE_APPLE_ORCHARD, "image_btn_hint", "image_btn_pause", "image_btn_repeat", "image_btn_confirm",
     "back_btn"},
    {zoq::STATE_FLIGHT, "view_btn_hint", "View_btn_pause", nullptr, nullptr, "view_btn_back", "view_a_btn"},
};

// The inputs a child may give on a game's screen: nothing, the hint, pause,
// A and B buttons, a touch on each of its buttons; the back button leaves
// the visit for the map, and B too where p_bBLeaves.
std::vector<Early> InputsOn(const Screen& p_rScreen, bool p_bBLeaves = true)
{
    std::vector<Early> inputs = {
        {"nothing", 0, nullptr, false},
        {"hint key", Quendrix::Tavu::kButtonHint, nullptr, false},
        {"pause key", Quendrix::Tavu::kButtonPause, nullptr, false},
        {"A", Quendrix::Tavu::kButtonA, nullptr, false},
        {"B", Quendrix::Tavu::kButtonB, nullptr, p_bBLeaves},
        {"hint button", 0, p_rScreen.szHint, false},
        {"pause button", 0, p_rScreen.szPause, false},
        {"repeat button", 0, p_rScreen.szRepeat, false},
        {"confirm button", 0, p_rScreen.szConfirm, false},
        {"A button", 0, p_rScreen.szA, false},
        {"back button", 0, p_rScreen.szBack, true},
    };
    // The buttons the screen does not have.
    std::vector<Early> out;
    for (const Early& e : inputs)
        if (e.uButton != 0 || e.szView != nullptr || e.szName == std::string("nothing")) out.push_back(e);
    return out;
}

// A game's how-to-play, due on the visit (its saved first-time flag set).
struct HowToPlay {
    const char* szName;
    zoq::StateNames eState;
    int iJourney, iLeg, iQuestions;
    bool bLaterPass;
    bool GameData::*pFlag;
    const char* szFlag;  // the flag's name in the save
    bool bClearedFirst;  // the flag is cleared as the how-to-play starts, not at its end
    bool bBLeaves;       // B leaves during the how-to-play
};

class EarlyInputTest : public passtest::PlayFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
    }
    // Boots (the first time), stands journey p_iJourney one step before leg
    // p_iLeg (the step that starts the visit) and takes that step from the
    // state in front, or from the visit before as it leaves: the state it
    // would have gone to is not loaded.
    // p_pDue, when given, is the first-time flag of a how-to-play to come.
    bool EnterStep(int p_iJourney, int p_iLeg, bool p_bTutorialsSeen, bool p_bLaterPass = false,
                   bool GameData::*p_pDue = nullptr)
    {
        if (!m_bEntered) {
            Enter();
            if (!RunUntilMain(zoq::STATE_NIS)) return false;
            m_bStopWhenLeaving = true;
        }
        GameData* gd = GD();
        gd->m_iThemeID = p_iJourney;
        gd->m_iCurrentLeg = p_iLeg - 1;
        gd->m_bPlayingJourney = true;
        gd->m_bFirstCutSceneOfRun = false;  // the start-up scene is left behind
        // A later pass: every waypoint of the journey is open, so the map's
        // steps are minigames.
        if (p_bLaterPass)
            for (int w = 1; w <= 3; ++w) gd->m_MapData.UnlockWaypoint(p_iJourney, w);
        if (p_bTutorialsSeen) {
            gd->m_bPreFlightVar1HowToPlayFirstTime = gd->m_bPreFlightVar2HowToPlayFirstTime = false;
            gd->m_bSpinnerHowToPlayFirstTime = gd->m_bWordProblemHowToPlayFirstTime = false;
            gd->m_bAppleOrchardHowToPlayFirstTime = false;
        }
        if (p_pDue != nullptr) gd->*p_pDue = true;
        gd->NextLevel(State());
        return true;
    }
    // Runs until the state of that id shows and its opening line plays.
    zoq::ZOQBaseState* UntilOpeningLine(zoq::StateNames p_eID)
    {
        for (int i = 0; i < 6000; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s != nullptr && s->m_eStateID == p_eID && s->m_bInitialised &&
                s->IsPhase(&zoq::ZOQBaseState::UpdateMain) && GD()->IsVoicePlaying())
                return s;
            Frame();
        }
        return nullptr;
    }
    // Plays the visit of the minigame in front to its hand-over.
    Visit PlayVisit(zoq::ZOQBaseState* p_pState)
    {
        switch (p_pState->m_eStateID) {
            case zoq::STATE_PREFLIGHT:
                return PlayBalance(static_cast<zoq::PreFlightState*>(p_pState));
            case zoq::STATE_SPINNER:
                return PlayRace(static_cast<zoq::RacingState*>(p_pState));
            case zoq::STATE_WORD_PROBLEM:
                return PlayWordProblem(static_cast<zoq::WordProblemState*>(p_pState));
            case zoq::STATE_APPLE_ORCHARD:
                return PlayOrchard(static_cast<zoq::AppleOrchardState*>(p_pState));
            case zoq::STATE_FLIGHT:
                return PlayFlight(static_cast<zoq::FlightState*>(p_pState));
            default:
                break;
        }
        Visit v;
        v.sStuck = "no player for state " + std::to_string(p_pState->m_eStateID);
        return v;
    }
    static gui::View* RootOf(zoq::ZOQBaseState* p_pState)
    {
        switch (p_pState->m_eStateID) {
            case zoq::STATE_PREFLIGHT:
                return static_cast<zoq::PreFlightState*>(p_pState)->m_pRoot;
            case zoq::STATE_SPINNER:
                return static_cast<zoq::RacingState*>(p_pState)->m_pView;
            case zoq::STATE_WORD_PROBLEM:
                return static_cast<zoq::WordProblemState*>(p_pState)->m_pRootView;
            case zoq::STATE_APPLE_ORCHARD:
                return static_cast<zoq::AppleOrchardState*>(p_pState)->RootView();
            case zoq::STATE_FLIGHT:
                return static_cast<zoq::FlightState*>(p_pState)->m_pHUDView;
            default:
                return nullptr;
        }
    }
    // Runs until the state of that id runs its how-to-play: its stylus
    // shows, or the flight's first tutorial runs.
    zoq::ZOQBaseState* UntilHowToPlay(zoq::StateNames p_eID)
    {
        for (int i = 0; i < 6000; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s != nullptr && s->m_eStateID == p_eID && s->m_bInitialised &&
                s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) {
                if (p_eID == zoq::STATE_FLIGHT && static_cast<zoq::FlightState*>(s)->m_bInTutorial) return s;
                gui::View* stylus = ViewOf(s, "image_stylus");
                if (p_eID != zoq::STATE_FLIGHT && stylus != nullptr && stylus->m_bVisible) return s;
            }
            Frame();
        }
        return nullptr;
    }
    static gui::View* ViewOf(zoq::ZOQBaseState* p_pState, const char* p_szName)
    {
        if (p_pState->m_eStateID == zoq::STATE_PREFLIGHT)
            return static_cast<zoq::PreFlightState*>(p_pState)->View(p_szName);
        gui::View* root = RootOf(p_pState);
        return root != nullptr ? root->GetSubview(p_szName) : nullptr;
    }
    // An input while the how-to-play's stylus shows: B and the back button
    // leave for the map and store nothing; any other input leaves the
    // how-to-play to run to its end, and the visit asks its leg's questions.
    // The first-time flag is cleared and saved at the end of the how-to-play
    // (the word problem's as it starts), so a visit left during it shows it
    // again next time.
    void HowToPlayRows(const HowToPlay& p_rHow)
    {
        const Screen* screen = nullptr;
        for (const Screen& sc : kScreens)
            if (sc.eState == p_rHow.eState) screen = &sc;
        ASSERT_NE(nullptr, screen);
        for (const Early& early : InputsOn(*screen, p_rHow.bBLeaves)) {
            SCOPED_TRACE(std::string(p_rHow.szName) + " how-to-play, journey " + std::to_string(p_rHow.iJourney) +
                         " leg " + std::to_string(p_rHow.iLeg) + ", " + early.szName);
            ASSERT_TRUE(EnterStep(p_rHow.iJourney, p_rHow.iLeg, true, p_rHow.bLaterPass, p_rHow.pFlag));
            zoq::ZOQBaseState* s = UntilHowToPlay(p_rHow.eState);
            ASSERT_NE(nullptr, s) << "no how-to-play";
            // The balance scale shows the how-to-play of its look.
            if (s->m_eStateID == zoq::STATE_PREFLIGHT) {
                EXPECT_EQ(p_rHow.pFlag == &GameData::m_bPreFlightVar1HowToPlayFirstTime,
                          static_cast<zoq::PreFlightState*>(s)->IsPileLook());
            }
            ASSERT_TRUE(Give(early, early.szView ? ViewOf(s, early.szView) : nullptr));
            const Visit v = PlayVisit(s);
            ASSERT_TRUE(v.Done()) << v.sStuck;
            EXPECT_EQ(early.bLeaves ? 0 : p_rHow.iQuestions, v.iQuestions);
            if (!early.bLeaves && p_rHow.eState == zoq::STATE_FLIGHT) {
                EXPECT_LE(1, v.iFlights) << "no flight landed with a summary";
            }
            EXPECT_EQ(early.bLeaves ? p_rHow.iLeg - 1 : p_rHow.iLeg, GD()->m_iLastLeg[p_rHow.iJourney - 1]);
            if (early.bLeaves) {
                EXPECT_EQ(zoq::StateHash(zoq::STATE_MAP), s->m_uiNextState);
            }
            const bool cleared = p_rHow.bClearedFirst || !early.bLeaves;
            EXPECT_EQ(!cleared, GD()->*p_rHow.pFlag);
            if (cleared) {
                std::ifstream in(m_sPlayerRoot + "/1/zoq/gamesave_3.save", std::ios::binary);
                const std::string game((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_NE(std::string::npos, game.find(std::string("<") + p_rHow.szFlag + " value=\"0\"/>"))
                    << p_rHow.szFlag;
            }
        }
    }
    bool Give(const Early& p_rEarly, gui::View* p_pView)
    {
        if (p_rEarly.uButton != 0) Key(p_rEarly.uButton);
        if (p_rEarly.szView != nullptr && !TapView(p_pView)) return false;
        ClosePauseMenu();
        return true;
    }
};

TEST_F(EarlyInputTest, BalanceScale)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;  // the game's own waits, in a quarter of the frames
    struct Leg {
        int iJourney, iLeg, iQuestions;
    };
    // Three questions on leg 1, two on leg 4, one on leg 7.
    const Leg legs[] = {{4, 1, 3}, {2, 4, 2}, {3, 7, 1}};
    for (const Leg& leg : legs) {
        for (const Early& early : InputsOn(kScreens[0])) {
            SCOPED_TRACE(std::string("journey ") + std::to_string(leg.iJourney) + " leg " + std::to_string(leg.iLeg) +
                         ", " + early.szName);
            ASSERT_TRUE(EnterStep(leg.iJourney, leg.iLeg, true));
            auto* pf = static_cast<zoq::PreFlightState*>(UntilOpeningLine(zoq::STATE_PREFLIGHT));
            ASSERT_NE(nullptr, pf);
            ASSERT_TRUE(Give(early, early.szView ? pf->View(early.szView) : nullptr));
            const Visit v = PlayBalance(pf);
            ASSERT_TRUE(v.Done()) << v.sStuck;
            EXPECT_EQ(early.bLeaves ? 0 : leg.iQuestions, v.iQuestions);
            EXPECT_EQ(early.bLeaves ? leg.iLeg - 1 : leg.iLeg, GD()->m_iLastLeg[leg.iJourney - 1]);
            EXPECT_EQ(zoq::StateHash(early.bLeaves ? zoq::STATE_MAP : zoq::STATE_FLIGHT), pf->m_uiNextState);
        }
    }
}

// The spinner race (four questions), the word problem (three) and the orchard
// (two) on each leg the journeys play them, the first time (with the
// how-to-play to come) and later.
TEST_F(EarlyInputTest, RaceWordProblemAndOrchard)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;
    struct Leg {
        zoq::StateNames eState;
        int iJourney, iLeg, iQuestions;
        bool bLaterPass;
    };
    const Leg legs[] = {{zoq::STATE_SPINNER, 1, 11, 4, false},      {zoq::STATE_SPINNER, 3, 9, 4, true},
                        {zoq::STATE_WORD_PROBLEM, 2, 13, 3, false}, {zoq::STATE_WORD_PROBLEM, 4, 9, 3, true},
                        {zoq::STATE_APPLE_ORCHARD, 5, 3, 2, true},  {zoq::STATE_APPLE_ORCHARD, 6, 6, 2, true}};
    for (const Leg& leg : legs) {
        const Screen* screen = nullptr;
        for (const Screen& sc : kScreens)
            if (sc.eState == leg.eState) screen = &sc;
        ASSERT_NE(nullptr, screen);
        const std::vector<Early> inputs = InputsOn(*screen);
        bool first = true;
        for (const Early& early : inputs) {
            SCOPED_TRACE(std::string("state ") + std::to_string(leg.eState) + ", journey " +
                         std::to_string(leg.iJourney) + " leg " + std::to_string(leg.iLeg) + ", " + early.szName);
            // The first visit of each leg kind meets its how-to-play.
            ASSERT_TRUE(EnterStep(leg.iJourney, leg.iLeg, !first, leg.bLaterPass));
            first = false;
            zoq::ZOQBaseState* s = UntilOpeningLine(leg.eState);
            ASSERT_NE(nullptr, s);
            ASSERT_TRUE(Give(early, early.szView ? RootOf(s)->GetSubview(early.szView) : nullptr));
            const Visit v = PlayVisit(s);
            ASSERT_TRUE(v.Done()) << v.sStuck;
            EXPECT_EQ(early.bLeaves ? 0 : leg.iQuestions, v.iQuestions);
            EXPECT_EQ(early.bLeaves ? leg.iLeg - 1 : leg.iLeg, GD()->m_iLastLeg[leg.iJourney - 1]);
            if (early.bLeaves) {
                EXPECT_EQ(zoq::StateHash(zoq::STATE_MAP), s->m_uiNextState);
            }
        }
    }
}

// The intro cut-scene of journeys 1, 5 and 6 leads into the balance scale of
// leg 1: skipped with A or with its skip button (which lies over the scale's
// hint button), or watched, the visit asks its three questions.
TEST_F(EarlyInputTest, BalanceScaleAfterTheIntroCutScene)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;
    struct Skip {
        int iJourney;
        const char* szName;
        uint32_t uButton;
        bool bTouch;
        int iHeld;   // frames the button or the touch is held
        int iAgain;  // frames after which it is given again (0: once)
    };
    const Skip skips[] = {{5, "A", Quendrix::Tavu::kButtonA, false, 1, 0},
                          {5, "A twice", Quendrix::Tavu::kButtonA, false, 1, 20},
                          {5, "A held", Quendrix::Tavu::kButtonA, false, 60, 0},
                          {5, "skip button", 0, true, 1, 0},
                          {5, "skip button twice", 0, true, 1, 20},
                          {5, "skip button held", 0, true, 60, 0},
                          {1, "skip button twice", 0, true, 1, 20},
                          {6, "A twice", Quendrix::Tavu::kButtonA, false, 1, 20},
                          {5, "watched", 0, false, 0, 0}};
    for (const Skip& skip : skips) {
        SCOPED_TRACE(std::string("journey ") + std::to_string(skip.iJourney) + ", cut-scene " + skip.szName);
        const gametest::HeldState before(State());
        ASSERT_TRUE(EnterStep(skip.iJourney, 1, true));
        for (int i = 0; i < 600 && (before.IsCurrent() || !State()->IsPhase(&zoq::ZOQBaseState::UpdateMain)); ++i)
            Frame();
        ASSERT_EQ(zoq::STATE_NIS, State()->m_eStateID);
        auto* nis = static_cast<zoq::NISState*>(State());
        if (skip.uButton != 0 || skip.bTouch) {
            for (int i = 0; i < 600 && !nis->m_bSkipShown; ++i) Frame();
            ASSERT_TRUE(nis->m_bSkipShown);
            Frames(30);  // the skip button has slid in
            int x = 0, y = 0;
            ASSERT_TRUE(Middle(nis->m_pView->GetSubview("skip_btn"), x, y));
            for (int n = 0; n < (skip.iAgain > 0 ? 2 : 1); ++n) {
                if (n > 0) Frames(skip.iAgain);
                if (skip.bTouch) standin::InjectTouchDown(x, y);
                if (skip.uButton != 0) standin::InjectButtonDown(skip.uButton);
                Frames(skip.iHeld);
                if (skip.bTouch) standin::InjectTouchUp(x, y);
                if (skip.uButton != 0) standin::InjectButtonUp(skip.uButton);
                Frame();
            }
        }
        auto* pf = static_cast<zoq::PreFlightState*>(UntilOpeningLine(zoq::STATE_PREFLIGHT));
        ASSERT_NE(nullptr, pf);
        const Visit v = PlayBalance(pf);
        ASSERT_TRUE(v.Done()) << v.sStuck;
        EXPECT_EQ(3, v.iQuestions);
        EXPECT_EQ(1, GD()->m_iLastLeg[skip.iJourney - 1]);
        EXPECT_EQ(zoq::StateHash(zoq::STATE_FLIGHT), pf->m_uiNextState);
    }
}

// The how-to-play of each game, the first time it is due: the balance scale's
// for the pile look (a new player's first sublevels, one question on leg 7),
// the spinner race's, the word problem's and the orchard's slider lesson.
class HowToPlayInputTest : public EarlyInputTest {};

TEST_F(HowToPlayInputTest, EachGamesHowToPlay)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;
    const HowToPlay hows[] = {
        {"balance scale", zoq::STATE_PREFLIGHT, 3, 7, 1, false, &GameData::m_bPreFlightVar1HowToPlayFirstTime,
         "m_bPreFlightVar1HowToPlayFirstTime", false, true},
        {"spinner race", zoq::STATE_SPINNER, 1, 11, 4, false, &GameData::m_bSpinnerHowToPlayFirstTime,
         "m_bSpinnerHowToPlayFirstTime", false, true},
        {"word problem", zoq::STATE_WORD_PROBLEM, 2, 13, 3, false, &GameData::m_bWordProblemHowToPlayFirstTime,
         "m_bWordProblemHowToPlayFirstTime", true, true},
        {"orchard", zoq::STATE_APPLE_ORCHARD, 5, 3, 2, true, &GameData::m_bAppleOrchardHowToPlayFirstTime,
         "m_bAppleOrchardHowToPlayFirstTime", false, true},
        // The flight's take-off tutorial (on a later pass, so that the
        // step after it is no visit to the map): while a tutorial runs the
        // flight reads no button, B included; its back button leaves.
        {"flight", zoq::STATE_FLIGHT, 1, 2, 0, true, &GameData::m_bFlightHowToPlayFirstTime,
         "m_bFlightHowToPlayFirstTime", false, false},
    };
    for (const HowToPlay& how : hows) ASSERT_NO_FATAL_FAILURE(HowToPlayRows(how));
}

// A player whose grade starts the balance scale in the basket look, with its
// own how-to-play.
class HowToPlayBasketInputTest : public EarlyInputTest {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 5);
        standin::SetCurrentPlayer(1);
    }
};

TEST_F(HowToPlayBasketInputTest, TheBalanceScalesBasketLook)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;
    const HowToPlay how = {"balance scale basket",
                           zoq::STATE_PREFLIGHT,
                           2,
                           4,
                           2,
                           false,
                           &GameData::m_bPreFlightVar2HowToPlayFirstTime,
                           "m_bPreFlightVar2HowToPlayFirstTime",
                           false,
                           true};
    HowToPlayRows(how);
}

}  // namespace
