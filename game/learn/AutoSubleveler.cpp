/*
 * Turns a stream of correct and wrong answers into decisions to move the sublevel up, down or not
 * at all. CASelected and WASelected update the counters in m_tState; a question counts once, at
 * its first answer, and stays open after a wrong one until it is answered correctly, ended or out
 * of tries. A finished question is tested for a fast track first and then for the end of the
 * period. Each up, down or full-period decision clears the counters.
 */
#include "learn/AutoSubleveler.h"

#include <cstdio>

#include "data/XmlEdit.h"
#include "xml/XML_Element.h"

namespace {

// One more, up to what the save file keeps.
void Count(int& p_rCounter)
{
    if (p_rCounter < tAssesmentState::MAX_COUNTER) ++p_rCounter;
}

}  // namespace

tAutoSublevelParameters tAutoSublevelParameters::Defaults()
{
    // In field order: with these values a period has 10 questions, 8 or more correct move up, 6 or
    // 7 change nothing, and 5 or fewer move down.
    return tAutoSublevelParameters{10, 8, 5, 5, 4, 3};
}

char* tAssesmentState::GetString(int p_iValue)
{
    // "%d" of any int needs 12 characters; eight were asked for, so the
    // buffer holds what the number needs.
    char* p = new char[12];
    std::snprintf(p, 12, "%d", p_iValue);
    return p;
}

void tAssesmentState::ToXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit) const
{
    static const char* const kNames[4] = {"m_iQuestionsThisEval", "m_iCAsThisEval", "m_iCAsInARow", "m_iWAsInARow"};
    const int values[4] = {m_iQuestionsThisEval, m_iCAsThisEval, m_iCAsInARow, m_iWAsInARow};
    // Each counter goes to its attribute; one a damaged file lacks is added,
    // so no counter is dropped on its way to the file.
    for (int i = 0; i < 4; ++i) {
        char text[12];
        std::snprintf(text, sizeof(text), "%d", values[i]);
        xml::Attribute* a = XmlEdit::FindAttribute(p_pElement, kNames[i]);
        if (a != nullptr)
            p_rEdit.SetValue(a, text);
        else
            p_rEdit.AddAttribute(p_pElement, kNames[i], text);
    }
}

AutoSubleveler::AutoSubleveler()
    : m_tParams(tAutoSublevelParameters::Defaults()), m_tState{0, 0, 0, 0}, m_iWAsThisQuestion(0)
{
}

void AutoSubleveler::SetAutoSublevelParameters(const tAutoSublevelParameters& p_rParams)
{
    m_tParams = p_rParams;
}

void AutoSubleveler::ResetEvalPeriod()
{
    m_tState = tAssesmentState{0, 0, 0, 0};
}

eSublevelChange AutoSubleveler::EvaluateThisPeriod()
{
    eSublevelChange result = SUBLEVEL_DOWN;
    if (m_tState.m_iCAsThisEval >= m_tParams.m_iLevelUpThreshold)
        result = SUBLEVEL_UP;
    else if (m_tState.m_iCAsThisEval > m_tParams.m_iLevelDownThreshold)
        result = SUBLEVEL_UNCHANGED;
    ResetEvalPeriod();
    return result;
}

eSublevelChange AutoSubleveler::PeriodCheck()
{
    if (m_tState.m_iQuestionsThisEval >= m_tParams.m_iQuestionsToAssess) return EvaluateThisPeriod();
    return SUBLEVEL_UNCHANGED;
}

eSublevelChange AutoSubleveler::QuestionEnded(bool p_bMilestone)
{
    // Tests for equality, so a milestone that skips the fast track at 4 does not get it at 5; the
    // period check decides instead.
    if (!p_bMilestone && m_tState.m_iWAsInARow == m_tParams.m_iFasttrackDownThreshold) {
        ResetEvalPeriod();
        return SUBLEVEL_DOWN;
    }
    return PeriodCheck();
}

eSublevelChange AutoSubleveler::EndQuestion(bool p_bMilestone)
{
    if (!QuestionOpen()) return SUBLEVEL_UNCHANGED;
    // Closed before the result is worked out, because ResetEvalPeriod leaves this counter alone.
    m_iWAsThisQuestion = 0;
    return QuestionEnded(p_bMilestone);
}

eSublevelChange AutoSubleveler::CASelected(bool p_bMilestone)
{
    // A correct answer after a wrong one only ends the question: it was counted at its first wrong
    // answer and earns no correct count.
    if (QuestionOpen()) return EndQuestion(p_bMilestone);
    tAssesmentState& s = m_tState;
    Count(s.m_iQuestionsThisEval);
    Count(s.m_iCAsThisEval);
    Count(s.m_iCAsInARow);
    s.m_iWAsInARow = 0;
    // Equal counts mean that every question of the period so far was right at the first try.
    if (s.m_iQuestionsThisEval == s.m_iCAsInARow && !p_bMilestone &&
        s.m_iQuestionsThisEval == m_tParams.m_iFasttrackUpThreshold) {
        ResetEvalPeriod();
        return SUBLEVEL_UP;
    }
    return PeriodCheck();
}

eSublevelChange AutoSubleveler::WASelected(bool p_bMilestone)
{
    const int w = m_tParams.m_iWAsTillNewQuestion;
    if (QuestionOpen()) {
        // With w = 3 the first wrong answer sets the count to 1, the second makes it 2, and the
        // third finds 2 and ends the question.
        if (m_iWAsThisQuestion != w - 1) {
            ++m_iWAsThisQuestion;
            return SUBLEVEL_UNCHANGED;
        }
        return EndQuestion(p_bMilestone);
    }
    tAssesmentState& s = m_tState;
    if (w > 1) m_iWAsThisQuestion = 1;
    // Grows only while every earlier question of the period was wrong too, so it must be compared
    // before the question count goes up.
    if (s.m_iWAsInARow == s.m_iQuestionsThisEval) Count(s.m_iWAsInARow);
    Count(s.m_iQuestionsThisEval);
    s.m_iCAsInARow = 0;
    if (w > 1) return SUBLEVEL_UNCHANGED;
    return QuestionEnded(p_bMilestone);
}
