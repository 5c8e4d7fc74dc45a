// Questions as the minigames report them to the level manager: the first
// answer assessed, the later ones not. Each question counts once, at its
// first answer, and ends with a right answer or its last allowed wrong one;
// the next question is counted on its own, whatever the last one's answers.
#include <cstdio>

#include "LearnTestSupport.h"
#include "learn/LevelManager.h"

namespace learntest {
namespace {

// Six sublevels, starting at "1.3" (index 2) for grade 1; the parameters
// are filled in per case.
const char kCurriculumHead[] =
    "<Curriculum><CurriculumList0>"
    "<Levels Number=\"6\"><Sublevel Name=\"1.1\"/><Sublevel Name=\"1.2\"/><Sublevel Name=\"1.3\"/>"
    "<Sublevel Name=\"1.4\"/><Sublevel Name=\"1.5\"/><Sublevel Name=\"1.6\"/></Levels>"
    "<GradeStarts EarlyPre-K=\"2\" Pre-K=\"2\" Kintergarten=\"2\" Grade1=\"2\" Grade2=\"2\" Grade3=\"2\""
    " Grade4=\"2\" Grade5=\"2\" Grade6=\"2\" Grade7=\"2\" Grade8=\"2\"/>";

struct QuestionRun {
    const char* szName;
    const char* szParams;  // the AutoSublevelParameters element
    // Questions separated by blanks, each its answers in order ('R' right,
    // 'W' wrong); the first answer of each is the assessed one.
    const char* szQuestions;
    int iSublevel;
    int aCounters[4];  // asked, right first, right first in a row, wrong first in a row
    int iDowns;        // sublevel changes logged
    int iUps;
};

class QuestionCountTest : public LearnTest {
protected:
    void Curriculum(const char* p_szParams)
    {
        WriteTitleFile("curriculum/CurriculumInitXML.CIF",
                       std::string(kCurriculumHead) + p_szParams + "</CurriculumList0></Curriculum>");
    }
};

const char kDefaults[] = "";  // 10, 8, 5, 5, 4, 3
const char kRace[] =
    "<AutoSublevelParameters QuestionsToAssess=\"8\" LevelUpThreshold=\"6\" LevelDownThreshold=\"3\" "
    "FasttrackUpThreshold=\"4\" FasttrackDownThreshold=\"3\" WAsTillNewQuestion=\"2\"/>";
const char kFiveWrongAllowed[] = "<AutoSublevelParameters WAsTillNewQuestion=\"5\"/>";

TEST_F(QuestionCountTest, EveryQuestionCountsOnceAtItsFirstAnswer)
{
    const QuestionRun runs[] = {
        // What a child's first sitting gave in each minigame.
        {"balance scale: wrong then right, right, right", kDefaults, "WR R R", 2, {3, 2, 2, 0}, 0, 0},
        {"orchard: wrong then right, right", kDefaults, "WR R", 2, {2, 1, 1, 0}, 0, 0},
        {"word problem: three wrong, right, right", kDefaults, "WWW R R", 2, {3, 2, 2, 0}, 0, 0},
        {"race: each first answered wrong, down at the third's end", kRace, "WR WWW WR", 1, {0, 0, 0, 0}, 1, 0},
        {"race: the fourth after the down starts a new period", kRace, "WR WWW WR WWW", 1, {1, 0, 0, 1}, 1, 0},
        {"race: not yet at the third's first answer", kRace, "WR WR W", 2, {3, 0, 0, 3}, 0, 0},
        {"four wrong-first questions, down when the fourth ends", kDefaults, "WR WWR WWWW WR", 1, {0, 0, 0, 0}, 1, 0},
        {"five right first after a wrong start: no fast track up", kDefaults, "WR R R R R R", 2, {6, 5, 5, 0}, 0, 0},
        {"fast track up, then counted afresh", kDefaults, "R R R R R WR", 3, {1, 0, 0, 1}, 0, 1},
        {"the period ends with the question's last answer", kDefaults, "R R R R WR R R R R WR", 3, {0, 0, 0, 0}, 0, 1},
        {"answers after a question's end are only logged", kDefaults, "WWWWR R", 2, {2, 1, 1, 0}, 0, 0},
        // The game moved on before the last allowed wrong answer: the next
        // question's first answer ends it first.
        {"left open: the next question still counts", kFiveWrongAllowed, "WW R", 2, {2, 1, 1, 0}, 0, 0},
        {"left open: the fourth's end is seen at the next first answer",
         kFiveWrongAllowed,
         "W W W W R",
         1,
         {1, 1, 1, 0},
         1,
         0},
    };
    for (const QuestionRun& r : runs) {
        Curriculum(r.szParams);
        std::remove(SavePath().c_str());
        ASSERT_TRUE(standin::WriteProfile(1, 1));
        LevelManager m(0);
        ASSERT_EQ(2, m.GetSublevelNum()) << r.szName;
        const size_t logged = LogLines().size();
        bool first = true;
        for (const char* p = r.szQuestions; *p != '\0'; ++p) {
            if (*p == ' ') {
                first = true;
                continue;
            }
            m.QuestionAnswered(*p == 'R', "", "", 3, first);
            first = false;
        }
        EXPECT_EQ(r.iSublevel, m.GetSublevelNum()) << r.szName;
        const tAssesmentState& s = m.m_tSet.m_tSubleveler.m_tState;
        const int got[4] = {s.m_iQuestionsThisEval, s.m_iCAsThisEval, s.m_iCAsInARow, s.m_iWAsInARow};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.aCounters[i], got[i]) << r.szName << ", counter " << i;
        // Every answer is logged once, and each change of sublevel.
        int answers = 0, downs = 0, ups = 0;
        const std::vector<std::string> lines = LogLines();
        for (size_t i = logged; i < lines.size(); ++i) {
            answers += lines[i].find("Answer question=3") != std::string::npos;
            downs += lines[i].rfind("LevelDown", 0) == 0;
            ups += lines[i].rfind("LevelUp", 0) == 0;
        }
        int given = 0;
        for (const char* p = r.szQuestions; *p != '\0'; ++p) given += *p != ' ';
        EXPECT_EQ(given, answers) << r.szName;
        EXPECT_EQ(r.iDowns, downs) << r.szName;
        EXPECT_EQ(r.iUps, ups) << r.szName;
    }
}

// Practice and tutorial answers, and answers with auto-levelling off, come
// with no question begun: they stay out of the counters even after a
// question has ended.
TEST_F(QuestionCountTest, UnassessedAnswersOutsideAQuestionChangeNothing)
{
    Curriculum(kDefaults);
    LevelManager m(0);
    m.QuestionAnswered(false, "", "", 3, true);
    m.QuestionAnswered(true, "", "", 3, false);  // ends the question
    for (int i = 0; i < 12; ++i) EXPECT_EQ(SUBLEVEL_UNCHANGED, m.QuestionAnswered(i % 2 == 0, "", "", 3, false));
    const tAssesmentState& s = m.m_tSet.m_tSubleveler.m_tState;
    EXPECT_EQ(1, s.m_iQuestionsThisEval);
    EXPECT_EQ(1, s.m_iWAsInARow);
    EXPECT_EQ(0, m.m_tSet.m_tSubleveler.m_iWAsThisQuestion);
}

}  // namespace
}  // namespace learntest
