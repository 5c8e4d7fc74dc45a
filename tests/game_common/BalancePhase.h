#pragma once
// When the balance scale rests between the steps of a question, for the
// tests that play it.
#include "data/GameData.h"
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

}  // namespace gametest
