#ifndef GAME_AUTOSUBLEVELER_H
#define GAME_AUTOSUBLEVELER_H

class XmlEdit;
namespace xml {
class Element;
}

// The six numbers that steer the auto-sublevelling of one curriculum list.
struct tAutoSublevelParameters {
    int m_iQuestionsToAssess;
    int m_iLevelUpThreshold;
    int m_iLevelDownThreshold;
    int m_iFasttrackUpThreshold;
    int m_iFasttrackDownThreshold;
    int m_iWAsTillNewQuestion;
    static tAutoSublevelParameters Defaults();
};

// The saved counters of an evaluation period.
struct tAssesmentState {
    int m_iQuestionsThisEval;
    int m_iCAsThisEval;
    int m_iCAsInARow;
    int m_iWAsInARow;
    // The most a counter holds: what a save file may store. Counting stops
    // there, so a state read back from its file equals the one written.
    static constexpr int MAX_COUNTER = 0x7FFF;
    // A new buffer (new[], eight characters) holding the number.
    static char* GetString(int p_iValue);
    // Writes the four counters as attributes of the element.
    void ToXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit) const;
};

enum eSublevelChange { SUBLEVEL_DOWN = 0, SUBLEVEL_UNCHANGED = 1, SUBLEVEL_UP = 2 };

// Counts answers over evaluation periods and decides when the sublevel moves.
class AutoSubleveler {
public:
    AutoSubleveler();
    void SetAutoSublevelParameters(const tAutoSublevelParameters& p_rParams);
    eSublevelChange CASelected(bool p_bMilestone);
    eSublevelChange WASelected(bool p_bMilestone);
    eSublevelChange EvaluateThisPeriod();
    void ResetEvalPeriod();
    // A question has had a wrong answer and has not ended yet.
    bool QuestionOpen() const { return m_iWAsThisQuestion > 0; }
    // Ends the open question (one the game left before its last allowed
    // wrong answer): the fast track down, else the period check. Unchanged
    // when no question is open.
    eSublevelChange EndQuestion(bool p_bMilestone);

    tAutoSublevelParameters m_tParams;
    tAssesmentState m_tState;
    int m_iWAsThisQuestion;

private:
    eSublevelChange PeriodCheck();
    // A question ended: the fast track down, else the period check.
    eSublevelChange QuestionEnded(bool p_bMilestone);
};

#endif
