#pragma once
// What the curriculum must hold after each question a child answers, worked
// out a whole question at a time: a question counts once, at its first
// answer (right or wrong), whatever its later answers; the fast track up is
// looked at on a right first answer, the fast track down and the end of the
// period when the question ends. Kept apart from the game's own counting,
// which goes answer by answer.
#include <gtest/gtest.h>

#include <string>

#include "learn/LevelManager.h"

namespace gametest {

// How a child meets a question.
enum QuestionKind {
    QUESTION_RIGHT,           // right at the first answer
    QUESTION_WRONG_RIGHT,     // one wrong answer, then right
    QUESTION_WRONG_GIVEN_UP,  // wrong until the game moves on (or, where it never does, until right)
};

// Every ordered pair of kinds once, in ten questions. The eighth and the
// tenth begin wrong, so a period of eight or ten questions ends on a later
// answer.
const QuestionKind kEveryPairOfKinds[10] = {
    QUESTION_WRONG_RIGHT,    QUESTION_WRONG_RIGHT, QUESTION_RIGHT,          QUESTION_RIGHT, QUESTION_WRONG_GIVEN_UP,
    QUESTION_WRONG_GIVEN_UP, QUESTION_WRONG_RIGHT, QUESTION_WRONG_GIVEN_UP, QUESTION_RIGHT, QUESTION_WRONG_RIGHT};

inline const char* KindName(QuestionKind p_eKind)
{
    return p_eKind == QUESTION_RIGHT         ? "right"
           : p_eKind == QUESTION_WRONG_RIGHT ? "wrong, right"
                                             : "wrong till given up";
}

struct CurriculumReference {
    // The list's parameters as the title's curriculum file gives them.
    int iPeriod, iUp, iDown, iFastUp, iFastDown;
    int iSublevels;
    int iSublevel;
    int iAsked = 0, iRight = 0, iRightInARow = 0, iWrongInARow = 0;

    void Question(bool p_bFirstRight)
    {
        int step = 0;  // -1 down, 0 stays, 1 up
        bool decided = false;
        if (p_bFirstRight) {
            ++iAsked;
            ++iRight;
            ++iRightInARow;
            iWrongInARow = 0;
            if (iAsked == iRightInARow && iAsked == iFastUp) step = 1, decided = true;
        } else {
            // Counted in a row only while every question of the period began wrong.
            if (iWrongInARow == iAsked) ++iWrongInARow;
            ++iAsked;
            iRightInARow = 0;
            if (iWrongInARow == iFastDown) step = -1, decided = true;
        }
        if (!decided && iAsked >= iPeriod) {
            step = iRight >= iUp ? 1 : iRight > iDown ? 0 : -1;
            decided = true;
        }
        if (decided) iAsked = iRight = iRightInARow = iWrongInARow = 0;
        const int next = iSublevel + step;
        if (next >= 0 && next < iSublevels) iSublevel = next;
    }

    // The manager holds what the reference says.
    void Expect(LevelManager& p_rManager, const std::string& p_sWhere) const
    {
        const tAssesmentState& s = p_rManager.m_tSet.m_tSubleveler.m_tState;
        EXPECT_EQ(iSublevel, p_rManager.GetSublevelNum()) << p_sWhere;
        EXPECT_EQ(iAsked, s.m_iQuestionsThisEval) << p_sWhere;
        EXPECT_EQ(iRight, s.m_iCAsThisEval) << p_sWhere;
        EXPECT_EQ(iRightInARow, s.m_iCAsInARow) << p_sWhere;
        EXPECT_EQ(iWrongInARow, s.m_iWAsInARow) << p_sWhere;
    }
};

// The reference for a list of the title's curriculum file, from where the
// manager starts (a first visit: no question counted yet).
inline CurriculumReference ReferenceFor(LevelManager& p_rManager, int p_iPeriod, int p_iUp, int p_iDown, int p_iFastUp,
                                        int p_iFastDown)
{
    CurriculumReference r{p_iPeriod,
                          p_iUp,
                          p_iDown,
                          p_iFastUp,
                          p_iFastDown,
                          p_rManager.m_tSet.m_tLevel.m_iSublevelCount,
                          p_rManager.GetSublevelNum()};
    return r;
}

// The wrong answers a child gives a question of that kind before the last:
// the third ends a question the game gives up (and its right answer follows
// where the game never does).
inline int WrongAnswers(QuestionKind p_eKind)
{
    return p_eKind == QUESTION_RIGHT ? 0 : p_eKind == QUESTION_WRONG_RIGHT ? 1 : 3;
}

// Plays every pair of kinds: p_fPlay answers one question with that many
// wrong answers first, as the game takes them, and says whether it could;
// after each question the manager holds what the reference says.
template <typename Play>
void PlayEveryPairOfKinds(LevelManager& p_rManager, CurriculumReference p_tReference, Play p_fPlay)
{
    p_tReference.Expect(p_rManager, "start");
    int question = 0;
    for (QuestionKind kind : kEveryPairOfKinds) {
        const std::string where = "question " + std::to_string(++question) + " (" + KindName(kind) + ")";
        ASSERT_TRUE(p_fPlay(WrongAnswers(kind))) << where;
        p_tReference.Question(kind == QUESTION_RIGHT);
        p_tReference.Expect(p_rManager, where);
    }
}

}  // namespace gametest
