// Every minigame visit of the journeys, entered as the step machine enters it,
// with an early input while its opening line plays (a hint, pause, A, B, a
// touch on each of its buttons, the intro cut-scene skipped): the visit asks
// the questions its leg gives and stores its step when it hands over, or,
// when the input leaves it, goes to the map and stores nothing.
#include <gtest/gtest.h>

#include <string>

#include "ActivityPlayers.h"
#include "StandIn.h"
#include "data/GameData.h"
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
    bool EnterStep(int p_iJourney, int p_iLeg, bool p_bTutorialsSeen, bool p_bLaterPass = false)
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
            default:
                return nullptr;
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

const Early kBalanceEarly[] = {
    {"nothing", 0, nullptr, false},
    {"hint key", Quendrix::Tavu::kButtonHint, nullptr, false},
    {"pause key", Quendrix::Tavu::kButtonPause, nullptr, false},
    {"A", Quendrix::Tavu::kButtonA, nullptr, false},
    {"B", Quendrix::Tavu::kButtonB, nullptr, true},
    {"hint button", 0, "view_btn_hint", false},
    {"pause button", 0, "View_btn_pause", false},
    {"repeat button", 0, "view_btn_repeat", false},
    {"confirm button", 0, "view_btn_confirm", false},
    {"back button", 0, "back_btn", true},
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
        for (const Early& early : kBalanceEarly) {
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

// The buttons of the other games' screens: names of the views that take the touch.
struct Screen {
    zoq::StateNames eState;
    const char *szHint, *szPause, *szRepeat, *szConfirm, *szBack;
};
const Screen kScreens[] = {
    {zoq::STATE_SPINNER, "image_btn_hint", "image_btn_pause", "image_btn_repeat", "image_btn_confirm", "back_btn"},
    {zoq::STATE_WORD_PROBLEM, "view_btn_hint", "View_btn_pause", "view_btn_repeat", "view_btn_confirm",
     "view_btn_back"},
    {zoq::STATE_APPLE_ORCHARD, "image_btn_hint", "image_btn_pause", "image_btn_repeat", "image_btn_confirm",
     "back_btn"},
};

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
        const Early inputs[] = {
            {"nothing", 0, nullptr, false},
            {"hint key", Quendrix::Tavu::kButtonHint, nullptr, false},
            {"pause key", Quendrix::Tavu::kButtonPause, nullptr, false},
            {"A", Quendrix::Tavu::kButtonA, nullptr, false},
            {"B", Quendrix::Tavu::kButtonB, nullptr, true},
            {"hint button", 0, screen->szHint, false},
            {"pause button", 0, screen->szPause, false},
            {"repeat button", 0, screen->szRepeat, false},
            {"confirm button", 0, screen->szConfirm, false},
            {"back button", 0, screen->szBack, true},
        };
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
            if (early.bLeaves) EXPECT_EQ(zoq::StateHash(zoq::STATE_MAP), s->m_uiNextState);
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
        const void* before = State();
        ASSERT_TRUE(EnterStep(skip.iJourney, 1, true));
        for (int i = 0; i < 600 && (State() == before || !State()->IsPhase(&zoq::ZOQBaseState::UpdateMain)); ++i)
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

}  // namespace
