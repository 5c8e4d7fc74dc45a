// Where the gui places what a child meets in the minigames, at 320x240,
// 480x272 and 1024x600 (the rules: LayoutRules.h). Each minigame is played
// as a child meets it the first time: its how-to-play, a question, its hints
// one after another, a wrong answer, right answers to the end of the visit
// and its ending; the balance scale in both its looks (piles, then baskets
// with their own how-to-play). What each shows is looked at every few frames
// once its views stand still (and checked again only when something has
// moved); the sprites a minigame draws by code are looked at with its views,
// each of the word game's gem piles must stand apart from its sign, and its
// bubbles' pictures apart from each other as groups.
#include <cstring>
#include <string>
#include <vector>

#include "game_common/HeldState.h"
#include "LayoutRules.h"
#include "game_common/BalancePhase.h"
#include "learn/LevelManager.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "word_problem/WordPictures.h"

namespace {

using layoutcheck::StateExtras;
using sizecheck::ScreenSize;
using zoq::AppleOrchardState;
using zoq::PreFlightState;
using zoq::RacingState;
using zoq::WordProblemState;

// Frames each stage of a visit (how to play, a hint, an answer) may take at most.
const int kVisitFrames = 4000;

class MinigameLayoutCheck : public layoutcheck::LayoutFixture {
protected:
    // The visits wait mostly for voice lines and timers: the clock steps a
    // thirtieth of a second a frame, which halves the frames they take.
    void Configure() override
    {
        m_uFrameUsec = 33333;
        LayoutFixture::Configure();
    }
    // Boots, takes every how-to-play as seen but the one asked for, and
    // enters the minigame of the leg.
    template <class S>
    S* Enter(zoq::StateNames p_eID, int p_iLeg, bool GameData::*p_pFirstTime)
    {
        if (!m_bEntered) {
            LayoutFixture::Enter();
            if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        } else {
            // After a visit: the screen it led to has settled.
            RunUntil(
                [this] {
                    return State() != nullptr && State()->m_uiNextState == 0 &&
                           State()->IsPhase(&zoq::ZOQBaseState::UpdateMain);
                },
                3000);
        }
        SeenEveryHowToPlay();
        GD()->*p_pFirstTime = true;
        GD()->m_iCurrentLeg = p_iLeg;
        return Open<S>(p_eID, [](S*) { return true; });
    }
    static gui::Param Number(int p_iValue)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iValue);
        return p;
    }

    // ---- the balance scale ----
    // Moves the option holding the text onto the pan as a drop would.
    bool Place(PreFlightState* p_pState, const std::string& p_sText)
    {
        if (!gametest::DropBalanceOption(*p_pState, p_sText)) return false;
        Frames(5);
        return true;
    }
    // The values the pan needs, or one that is neither needed first nor the
    // target (a wrong answer); then the confirm.
    bool Answer(PreFlightState* p_pState, bool p_bRight)
    {
        const std::vector<std::string> needed = gametest::BalanceAnswersToPlace(*p_pState);
        if (needed.empty()) return false;
        if (p_bRight) {
            for (const std::string& t : needed)
                if (!Place(p_pState, t)) return false;
        } else {
            const std::string wrong = gametest::BalanceWrongOption(*p_pState);
            if (wrong.empty() || !Place(p_pState, wrong)) return false;
        }
        p_pState->Call("confirm_btn_ondown", nullptr, 0);
        return true;
    }
    // A visit of the balance scale in the look of the sublevel (-1: the
    // leg's own), from its how-to-play to its end.
    void PlayBalanceScale(const std::string& p_sLook, int p_iSublevel)
    {
        bool GameData::*firstTime = p_iSublevel < 0 ? &GameData::m_bPreFlightVar1HowToPlayFirstTime
                                                    : &GameData::m_bPreFlightVar2HowToPlayFirstTime;
        auto* s = Enter<PreFlightState>(zoq::STATE_PREFLIGHT, 1, firstTime);
        ASSERT_NE(s, nullptr);
        const gametest::HeldState visit(s);
        if (p_iSublevel >= 0) {
            s->m_pLevelMgr->ForceSublevel(p_iSublevel);
            s->SetupQuestionSceneOnly();
        }
        const std::string name = "balance scale, " + p_sLook;
        auto roots = [s] { return std::vector<gui::View*>{s->m_pRoot}; };
        auto extras = [s] {
            StateExtras e;
            layoutcheck::AddSprite(e, "host", s->m_pHostSprite);
            return e;
        };
        auto atRest = [s] { return gametest::BalanceAtRest(*s); };
        ASSERT_TRUE(Watch(name + ", how to play", roots, atRest, kVisitFrames, 12, extras));
        CheckPlaces(name + ", a question", roots(), extras());
        for (int hint = 1; hint <= 2; ++hint) {
            s->Call("hint_btn_ondown", nullptr, 0);
            ASSERT_TRUE(Watch(name + ", a hint", roots, atRest, kVisitFrames, 12, extras)) << hint;
        }
        ASSERT_TRUE(Answer(s, false));
        ASSERT_TRUE(Watch(name + ", a wrong answer", roots, atRest, kVisitFrames, 12, extras));
        while (!s->m_bVisitFinished) {
            ASSERT_TRUE(Answer(s, true));
            ASSERT_TRUE(Watch(
                name + ", a right answer", roots, [&] { return atRest() || s->m_bVisitFinished; }, kVisitFrames, 12,
                extras));
        }
        // The visit hands over to the next state (which may stand at its address).
        EXPECT_TRUE(Watch(
            name + ", the end", roots, [&] { return !visit.IsCurrent(); }, kVisitFrames, 12, extras));
    }

    // ---- the orchard ----
    void PlayOrchard()
    {
        auto* s = Enter<AppleOrchardState>(zoq::STATE_APPLE_ORCHARD, 1, &GameData::m_bAppleOrchardHowToPlayFirstTime);
        ASSERT_NE(s, nullptr);
        const gametest::HeldState visit(s);
        auto roots = [s] { return std::vector<gui::View*>{s->RootView()}; };
        auto extras = [s] {
            StateExtras e;
            layoutcheck::AddSprite(e, "host", s->Character());
            e.lOverlays.push_back({"its picture tutorial", s->TutorialRootView()});
            return e;
        };
        auto at = [this, s, visit](int p_iPart, int p_iStage) {
            return [this, s, visit, p_iPart, p_iStage] {
                return !visit.IsCurrent() || (s->m_iPart == p_iPart && (p_iStage < 0 || s->m_iStage == p_iStage) &&
                                              s->m_bInputAllowed && !s->StepRunning() && !GD()->IsVoicePlaying());
            };
        };
        // What waits off the screen while the child answers: at the slider
        // the boxes and the shelf, at the boxes the slider and the boxes not
        // asked for. Between the two (how to play, hints, answers) any of
        // them may be on its way.
        auto answering = [s, extras] {
            StateExtras e = extras();
            if (s->m_iPart == 1) {
                e.lParked = {"view_option_box_*", "view_apple_shelf"};
            } else {
                e.lParked = {"view_apple_slider"};
                for (int b = s->m_iStage < 2 ? 0 : s->m_Boxes.m_iBoxes; b < AppleOrchardState::BOXES; ++b)
                    e.lParked.push_back("view_option_box_" + std::to_string(b + 1));
            }
            return e;
        };
        auto shownExtras = [extras] {
            StateExtras e = extras();
            e.lParked = {"view_option_box_*", "view_apple_shelf", "view_apple_slider"};
            return e;
        };
        ASSERT_TRUE(Watch("orchard, how to play", roots, at(1, -1), kVisitFrames, 12, shownExtras));
        for (int question = 1; visit.IsCurrent() && !s->InOutro(); ++question) {
            CheckPlaces("orchard, the slider", roots(), answering());
            if (question == 1) {
                for (int hint = 1; hint <= 2; ++hint) {
                    s->Call("hint_button_touched", nullptr, 0);
                    Watch("orchard, a slider hint", roots, at(1, -1), kVisitFrames, 12, shownExtras);
                }
                int wrong = 0;
                while (wrong == s->m_iCorrectSlot || s->ShownWord(wrong)[0] == '\0') ++wrong;
                gui::Param p = Number(wrong);
                s->Call("slider_slot_ontouch", &p, 1);
                Watch("orchard, a wrong word", roots, at(1, -1), kVisitFrames, 12, shownExtras);
            }
            gui::Param p = Number(s->m_iCorrectSlot);
            s->Call("slider_slot_ontouch", &p, 1);
            ASSERT_TRUE(Watch("orchard, a right word", roots, at(2, 1), kVisitFrames, 12, shownExtras));
            CheckPlaces("orchard, the apples", roots(), answering());
            for (int a = 0; a < AppleOrchardState::APPLES; ++a) {
                gui::Param apple = Number(a);
                s->Call("tree_apple_ontouch", &apple, 1);
                Frame();
            }
            ASSERT_TRUE(Watch("orchard, the apples picked", roots, at(2, 2), kVisitFrames, 12, shownExtras));
            CheckPlaces("orchard, the boxes", roots(), answering());
            const int right = RightBox(s);
            ASSERT_GE(right, 0);
            if (question == 1) {
                s->Call("hint_button_touched", nullptr, 0);
                Watch("orchard, a box hint", roots, at(2, 2), kVisitFrames, 12, shownExtras);
                gui::Param box = Number(right == 0 ? 1 : 0);
                s->Call("optionbox_touched", &box, 1);
                Watch("orchard, a wrong box", roots, at(2, 2), kVisitFrames, 12, shownExtras);
            }
            const int asked = s->m_iQuestionsAsked;
            gui::Param box = Number(right);
            s->Call("optionbox_touched", &box, 1);
            Watch(
                "orchard, a right box", roots,
                [&] { return !visit.IsCurrent() || s->InOutro() || (s->m_iQuestionsAsked > asked && at(1, -1)()); },
                kVisitFrames, 12, shownExtras);
        }
        // The visit hands over to the next state (which may stand at its address).
        EXPECT_TRUE(Watch(
            "orchard, the end", roots, [&] { return !visit.IsCurrent(); }, kVisitFrames, 12, shownExtras));
    }
    // The box whose fraction is the question's.
    static int RightBox(AppleOrchardState* p_pState)
    {
        int num = 0, den = 1;
        std::sscanf(p_pState->m_lAOQuestions[p_pState->m_iQuestionIndex].m_sCA_B, "%d/%d", &num, &den);
        for (int b = 0; b < p_pState->m_Boxes.m_iBoxes; ++b)
            if (std::atoi(p_pState->m_Boxes.m_lNum[b]) * den == num * std::atoi(p_pState->m_Boxes.m_lDenom[b]))
                return b;
        return -1;
    }

    // ---- the word game ----
    // Its gems and signs, drawn by code, each bubble's piles beside its sign,
    // and the bubbles' pictures side by side.
    static StateExtras WordExtras(WordProblemState* p_pState)
    {
        StateExtras e;
        layoutcheck::AddSprite(e, "dopple", p_pState->m_pDoppleSprite);
        layoutcheck::AddSprite(e, "host", p_pState->m_pHostSprite);
        for (int pile = 0; pile < zoq::WP_PILES; ++pile)
            for (int g = 0; g < zoq::WP_PILE_GEMS; ++g)
                layoutcheck::AddSprite(e, "gem_" + std::to_string(pile + 1) + "_" + std::to_string(g + 1),
                                       p_pState->m_lGems[zoq::WP_PILE_GEMS * pile + g]);
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
            const zoq_test::SumPicture picture = wordpictures::BubblePicture(*p_pState, b);
            if (picture.Shown()) e.lSums.push_back(picture);
            if (!picture.bSign) continue;
            const std::string sign = "sign_" + std::to_string(b + 1);
            e.lSprites.push_back({sign, picture.sign, nullptr, 0});
            if (picture.bFirst)
                e.lPiles.push_back({"pile_" + std::to_string(2 * b + 1), picture.first, sign, picture.sign});
            if (picture.bSecond)
                e.lPiles.push_back({"pile_" + std::to_string(2 * b + 2), picture.second, sign, picture.sign});
        }
        e.lOverlays.push_back({"its picture tutorial", p_pState->m_pTutorialView});
        return e;
    }
    void PlayWordProblem()
    {
        auto* s = Enter<WordProblemState>(zoq::STATE_WORD_PROBLEM, 13, &GameData::m_bWordProblemHowToPlayFirstTime);
        ASSERT_NE(s, nullptr);
        const gametest::HeldState visit(s);
        auto roots = [s] { return std::vector<gui::View*>{s->m_pRootView}; };
        auto extras = [s] { return WordExtras(s); };
        auto waiting = [this, s, visit] {
            return !visit.IsCurrent() || (s->m_bCanAnswer && !s->m_QuestionPhase.m_bEnabled && !GD()->IsVoicePlaying());
        };
        auto touch = [s](int p_iBubble) {
            gui::Param p = Number(p_iBubble);
            s->Call("bubbleTouched", &p, 1);
        };
        ASSERT_TRUE(Watch("word game, how to play", roots, waiting, kVisitFrames, 12, extras));
        for (int question = 1; visit.IsCurrent(); ++question) {
            CheckPlaces("word game, a question", roots(), extras());
            if (question == 1) {
                for (int hint = 1; hint <= 3; ++hint) {
                    s->Call("hint_button_touched", nullptr, 0);
                    Watch("word game, a hint", roots, waiting, kVisitFrames, 12, extras);
                }
                touch(s->m_iCorrectBubble == 0 ? 1 : 0);
                Watch("word game, a wrong answer", roots, waiting, kVisitFrames, 12, extras);
            }
            const int asked = s->m_iQuestionsAsked;
            touch(s->m_iCorrectBubble);
            Watch(
                "word game, a right answer", roots,
                [&] { return !visit.IsCurrent() || (s->m_iQuestionsAsked > asked && waiting()) || EndsVisit(s); },
                kVisitFrames, 12, extras);
            if (EndsVisit(s)) break;
        }
        // The visit hands over to the next state (which may stand at its address).
        EXPECT_TRUE(Watch(
            "word game, the end", roots, [&] { return !visit.IsCurrent(); }, kVisitFrames, 12, extras));
    }
    // The closing lines play: the exchange after every answer leads to the
    // next question, and only after the last one to these.
    static bool EndsVisit(WordProblemState* p_pState)
    {
        return p_pState->m_QuestionPhase.m_bEnabled &&
               p_pState->m_QuestionPhase.m_pMethod == &WordProblemState::PlayGameEnd_VO;
    }

    // ---- the spinner race ----
    void PlaySpinnerRace()
    {
        auto* s = Enter<RacingState>(zoq::STATE_SPINNER, 10, &GameData::m_bSpinnerHowToPlayFirstTime);
        ASSERT_NE(s, nullptr);
        const gametest::HeldState visit(s);
        auto roots = [s] { return std::vector<gui::View*>{s->m_pView}; };
        const std::vector<std::string> parked = {"image_panel"};  // above the large screen, where wide_panel stands
        auto extras = [&] {
            StateExtras e;
            e.lParked = parked;
            return e;
        };
        auto answering = [this, s, visit] {
            return !visit.IsCurrent() ||
                   (s->IsRacePhase(&RacingState::UpdateGameplay) && GD()->CanTouchScreen() && !s->m_bTutorialRunning &&
                    !s->m_bWrongLockout && !s->m_bPlayerBoosting && !s->m_bRivalBoosting);
        };
        ASSERT_TRUE(Watch("spinner race, how to play", roots, answering, kVisitFrames, 12, extras));
        for (int question = 1; visit.IsCurrent() && !s->m_bRaceOver; ++question) {
            CheckPlaces("spinner race, a question", roots(), extras());
            if (question == 1) {
                for (int hint = 1; hint <= 2; ++hint) {
                    s->Call("hint_button_touched", nullptr, 0);
                    Watch("spinner race, a hint", roots, answering, kVisitFrames, 12, extras);
                }
                gui::Param p = Number(s->m_iAnswerSpinner ^ 1);
                s->Call("spin_clicked", &p, 1);
                Watch("spinner race, a wrong answer", roots, answering, kVisitFrames, 12, extras);
            }
            const uint32_t asked = s->m_iQuestionsAsked;
            gui::Param p = Number(s->m_iAnswerSpinner);
            s->Call("spin_clicked", &p, 1);
            Watch(
                "spinner race, a right answer", roots,
                [&] { return !visit.IsCurrent() || s->m_bRaceOver || (s->m_iQuestionsAsked > asked && answering()); },
                kVisitFrames, 12, extras);
        }
        // The visit hands over to the next state (which may stand at its address).
        EXPECT_TRUE(Watch(
            "spinner race, the end", roots, [&] { return !visit.IsCurrent(); }, kVisitFrames, 12, extras));
    }
};

// One app plays them one after the other, as a child's journey leads from
// one to the next.
TEST_P(MinigameLayoutCheck, EveryMinigameFromItsHowToPlayToItsEndPlacesItsControlsWholeApartAndClear)
{
    PlayBalanceScale("piles", -1);
    PlayBalanceScale("baskets", 2);
    PlayOrchard();
    PlayWordProblem();
    PlaySpinnerRace();
    EXPECT_EQ(m_iStatesChecked, 37);
    ExpectEveryAllowanceUsed();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MinigameLayoutCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
