// The players of ActivityPlayers.h for the spinner race, the word problem and
// the orchard: each answers a question right once the game takes its answer,
// through the events the screen's views send when touched.
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "ActivityPlayers.h"
#include "gui/GUI_Event.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"

namespace passtest {

namespace {

// A screen event with one number, as the view sends it.
void Send(zoq::ZOQBaseState* p_pState, const char* p_szEvent, int p_iParam)
{
    gui::Param p;
    p.m_eType = gui::Param::TYPE_NUMBER;
    p.m_fValue = math::Fixed(p_iParam);
    p_pState->Call(p_szEvent, &p, 1);
}

bool Running(const zoq::ZOQBaseState& s)
{
    return s.m_bInitialised && s.IsPhase(&zoq::ZOQBaseState::UpdateMain) && !s.IsLeaving();
}

}  // namespace

Visit PlayFixture::PlayRace(zoq::RacingState* p_pRace)
{
    zoq::RacingState* race = p_pRace;
    return PlayAnswers(
        race, "spinner race",
        [&] {
            return Running(*race) && race->IsRacePhase(&zoq::RacingState::UpdateGameplay) && GD()->CanTouchScreen() &&
                   !race->m_bNextQuestion;
        },
        [&](Visit& v) {
            ++v.iQuestions;
            Send(race, "spin_clicked", race->m_iAnswerSpinner);
            Frame();
            return true;
        });
}

Visit PlayFixture::PlayWordProblem(zoq::WordProblemState* p_pWP)
{
    zoq::WordProblemState* wp = p_pWP;
    return PlayAnswers(
        wp, "word problem",
        [&] { return Running(*wp) && wp->m_bCanAnswer && !wp->m_QuestionPhase.m_bEnabled && !GD()->IsVoicePlaying(); },
        [&](Visit& v) {
            ++v.iQuestions;
            Send(wp, "bubbleTouched", wp->m_iCorrectBubble);
            Frame();
            return true;
        });
}

namespace {

// The right slider position of the orchard's question: the one among whose
// words the answer word is.
int OrchardRightSlot(const zoq::AppleOrchardState& s)
{
    const auto& q = s.m_lAOQuestions[s.m_iQuestionIndex];
    for (int k = 0; k < zoq::AppleOrchardState::SLOTS; ++k) {
        const auto& opt = q.m_lSliderOptions[k];
        for (int w = 0; w < std::atoi(opt.m_sNumWords); ++w)
            if (strcasecmp(opt.m_lWords[w], q.m_sCA_A) == 0) return k;
    }
    return -1;
}

// The fraction box whose value is the question's (exact fractions).
int OrchardRightBox(const zoq::AppleOrchardState& s)
{
    int num = 0, den = 1;
    std::sscanf(s.m_lAOQuestions[s.m_iQuestionIndex].m_sCA_B, "%d/%d", &num, &den);
    for (int b = 0; b < s.m_Boxes.m_iBoxes; ++b)
        if (std::atoi(s.m_Boxes.m_lNum[b]) * den == num * std::atoi(s.m_Boxes.m_lDenom[b])) return b;
    return -1;
}

}  // namespace

Visit PlayFixture::PlayOrchard(zoq::AppleOrchardState* p_pAO)
{
    zoq::AppleOrchardState* ao = p_pAO;
    int lastQuestion = 0;
    return PlayAnswers(
        ao, "orchard",
        [&] { return Running(*ao) && ao->m_bInputAllowed && !ao->StepRunning() && !GD()->IsVoicePlaying(); },
        [&](Visit& v) {
            if (ao->m_iPart == 1) {
                // A new question: the slider's answer.
                if (ao->m_iQuestionsAsked != lastQuestion) {
                    lastQuestion = ao->m_iQuestionsAsked;
                    ++v.iQuestions;
                }
                const int slot = OrchardRightSlot(*ao);
                if (slot < 0) {
                    v.sStuck = "orchard: question " + std::to_string(v.iQuestions) + " has no right slider position";
                    return false;
                }
                Send(ao, "slider_slot_ontouch", slot);
            } else if (ao->m_iStage == 1) {
                for (int i = 0; i < zoq::AppleOrchardState::APPLES; ++i) {
                    Send(ao, "tree_apple_ontouch", i);
                    Frame();
                }
            } else if (ao->m_iStage == 2) {
                const int box = OrchardRightBox(*ao);
                if (box < 0) {
                    v.sStuck = "orchard: question " + std::to_string(v.iQuestions) + " has no right fraction box";
                    return false;
                }
                Send(ao, "optionbox_touched", box);
            }
            Frame();
            return true;
        });
}

}  // namespace passtest
