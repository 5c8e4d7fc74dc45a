#pragma once
// When the balance scale rests between the steps of a question, and what the
// tests that play it do there: read the options, drop one on the pan, and
// know the answers a question needs.
#include <cstring>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "gui/GUI_TextBox.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace gametest {

// The game phase has reached its resting step (or none runs).
inline bool BalancePhaseIdle(const zoq::PreFlightState& s)
{
    using zoq::PreFlightState;
    if (!s.m_bGamePhaseEnabled) return true;
    if (s.IsGamePhase(&PreFlightState::ReadOutQuestion)) return s.m_iReadOutPhase == 3;
    if (s.IsGamePhase(&PreFlightState::CheckAnswer) || s.IsGamePhase(&PreFlightState::CheckAnswerWaitForVOToFinish))
        return s.m_iCheckPhase == 5;
    if (s.IsGamePhase(&PreFlightState::DoneButtonClicked_TransitionNext)) return s.m_iTransitionPhase == 10;
    if (s.IsGamePhase(&PreFlightState::OptionClickedWithFunctor)) return s.m_iOptionClickedPhase == 7;
    if (s.IsGamePhase(&PreFlightState::AnswerClickedWithFunctor)) return s.m_iAnswerClickedPhase == 5;
    if (s.IsGamePhase(&PreFlightState::TargetClickedWithFunctor)) return s.m_iTargetClickedPhase == 5;
    if (s.IsGamePhase(&PreFlightState::Hint1_1)) return s.m_iHintPhase == 6;
    if (s.IsGamePhase(&PreFlightState::Hint1_2)) return s.m_iHintPhase == 3;
    if (s.IsGamePhase(&PreFlightState::IntroPhase)) return s.m_iIntroPhase == 10;
    return false;
}

// The scale waits for a touch: its phase rests, no voice plays, the scale
// stands still and no touch or answer voice is under way.
inline bool BalanceAtRest(const zoq::PreFlightState& s)
{
    return s.m_QMCanTouchScreen && BalancePhaseIdle(s) && !GameData::m_pInstance->IsVoicePlaying() &&
           !s.m_bAnimateScale && !s.m_bAnswerVOPending && !s.m_bTouchBusy;
}

// The text of the option in slot p_iSlot (from 1); empty when it has none.
inline std::string BalanceOptionText(zoq::PreFlightState& s, int p_iSlot)
{
    gui::TextBox* box = s.LookTextBox("option", p_iSlot);
    return box && box->GetText() ? box->GetText() : "";
}

// The slot (from 1) of an option still to be placed that holds p_sText; -1
// when there is none.
inline int BalanceOptionSlot(zoq::PreFlightState& s, const std::string& p_sText)
{
    for (int i = 1; i <= s.m_iMaxOptionSlots; ++i)
        if (s.m_aOptionSlotState[i - 1] == 1 && BalanceOptionText(s, i) == p_sText) return i;
    return -1;
}

// Moves the option that holds p_sText onto the pan as a drop does (it lands
// over the next frames); false when no option still to be placed holds it.
inline bool DropBalanceOption(zoq::PreFlightState& s, const std::string& p_sText)
{
    const int slot = BalanceOptionSlot(s, p_sText);
    if (slot < 0) return false;
    s.m_iOptionIdSelected = slot;
    s.OptionBasketClicked();
    return true;
}

// The question's right answers in their order, from the p_iFirst-th ("-1"
// marks none).
inline std::vector<std::string> BalanceAnswers(const zoq::PreFlightState& s, int p_iFirst = 0)
{
    const auto& q = s.m_aQuestions[s.m_iCurrQuestionIndex];
    const char* answers[3] = {q.correct_answer_1, q.correct_answer_2, q.correct_answer_3};
    std::vector<std::string> out;
    for (int a = p_iFirst; a < 3; ++a)
        if (std::strcmp(answers[a], "-1") != 0) out.push_back(answers[a]);
    return out;
}

// The answers a child places: all but the first when its slot is fixed (it
// stands on the pan already).
inline std::vector<std::string> BalanceAnswersToPlace(const zoq::PreFlightState& s)
{
    return BalanceAnswers(s, s.m_bFirstSlotFixed ? 1 : 0);
}

// An option still to be placed that is neither the first answer to place nor
// the target: alone on the pan, a wrong answer. Empty when there is none.
inline std::string BalanceWrongOption(zoq::PreFlightState& s)
{
    const std::vector<std::string> needed = BalanceAnswersToPlace(s);
    const std::string target = s.m_aQuestions[s.m_iCurrQuestionIndex].target_value;
    for (int i = 1; i <= s.m_iMaxOptionSlots; ++i) {
        const std::string text = BalanceOptionText(s, i);
        if (s.m_aOptionSlotState[i - 1] == 1 && (needed.empty() || text != needed[0]) && text != target) return text;
    }
    return "";
}

}  // namespace gametest
