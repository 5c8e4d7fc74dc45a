// Auto-sublevelling with the default parameters (10, 8, 5, 5, 4, 3): runs of
// answers ('R' right, 'W' wrong) with the result of every answer, the
// sublevel after them and the counters.
#include "LearnTestSupport.h"
#include "learn/SublevelSet.h"
#include "xml/XML_Document.h"

namespace learntest {
namespace {

using AutoSublevelTest = LearnTest;

// Feeds scripted answers to a SublevelSet built from this small curriculum, and compares the
// results, the sublevel and the counters with a table; the last test drives AutoSubleveler alone.
// %EXTRA% is a gap that each test fills with a milestone attribute or with nothing before parsing.
// Sublevels count from 0, so "1.3", which has the gap, is index 2, where most runs start. The last
// one, index 4, carries achievement 21.
const char kFiveSublevels[] =
    "<C><CurriculumList0><Levels Number=\"5\">"
    "<Sublevel Name=\"1.1\"/><Sublevel Name=\"1.2\"/><Sublevel Name=\"1.3\" %EXTRA%/>"
    "<Sublevel Name=\"1.4\"/><Sublevel Name=\"1.5\" Achievement=\"21\"/>"
    "</Levels></CurriculumList0></C>";

// One run and what it must lead to. sResults has one digit for each answer, not for each question:
// 0 for down, 1 for unchanged, 2 for up.
struct AnswerRun {
    const char* szName;
    bool bMilestone;  // sublevel 2 is an unbeaten milestone
    int iStart;
    std::string sAnswers;
    std::string sResults;
    int iSublevel;
    int aCounters[4];  // questions, right first, right in a row, wrong-first in a row
};

std::string Repeat(const std::string& p_s, int p_n)
{
    std::string out;
    for (int i = 0; i < p_n; ++i) out += p_s;
    return out;
}

TEST_F(AutoSublevelTest, AnswerRuns)
{
    // A question lasts until its right answer or its third wrong one, so answers outnumber
    // questions. In "8 of ten", WR, eight R and WR are 12 answers but ten questions, 8 of them
    // right at first, and the last answer gives the 2. The wrong start keeps the eight in a row
    // from going up early. At the top and bottom the result is 1 and the sublevel stays, yet the
    // counters return to 0.
    const AnswerRun runs[] = {
        {"four right", false, 2, "RRRR", "1111", 2, {4, 4, 4, 0}},
        {"fast track up on the fifth", false, 2, "RRRRR", "11112", 3, {0, 0, 0, 0}},
        {"no fast track on an unbeaten milestone", true, 2, "RRRRR", "11111", 2, {5, 5, 5, 0}},
        {"milestone: up at the tenth", true, 2, Repeat("R", 10), Repeat("1", 9) + "2", 3, {0, 0, 0, 0}},
        {"8 of ten: up", false, 2, "WR" + Repeat("R", 8) + "WR", Repeat("1", 11) + "2", 3, {0, 0, 0, 0}},
        {"7 of ten: unchanged", false, 2, Repeat("WR", 3) + Repeat("R", 7), Repeat("1", 13), 2, {0, 0, 0, 0}},
        {"6 of ten: unchanged", false, 2, "R" + Repeat("WR", 4) + Repeat("R", 5), Repeat("1", 14), 2, {0, 0, 0, 0}},
        {"5 of ten: down", false, 2, "R" + Repeat("WR", 5) + Repeat("R", 4), Repeat("1", 14) + "0", 1, {0, 0, 0, 0}},
        {"fourth wrong-first question ends right: down", false, 2, "WRWRWRWR", "11111110", 1, {0, 0, 0, 0}},
        {"not at the fourth's first wrong answer", false, 2, "WRWRWRW", "1111111", 2, {4, 0, 0, 4}},
        {"fourth ends on its third wrong: down", false, 2, "WRWRWRWWW", "111111110", 1, {0, 0, 0, 0}},
        {"a right first answer stops the fast track down", false, 2, "WRWRRWRWR", "111111111", 2, {5, 1, 0, 0}},
        {"three wrong answers end a question", false, 2, "WWWR", "1111", 2, {2, 1, 1, 0}},
        {"on a milestone only the period decides", true, 2, "WRWRWRWR", "11111111", 2, {4, 0, 0, 4}},
        {"up at the top changes nothing", false, 4, "RRRRR", "11111", 4, {0, 0, 0, 0}},
        {"down at the bottom changes nothing", false, 0, "WRWRWRWR", "11111111", 0, {0, 0, 0, 0}},
    };
    for (const AnswerRun& r : runs) {
        // A fresh copy for each run, since the gap is filled differently and the parser gets a
        // writable pointer into the text.
        std::string text = kFiveSublevels;
        text.replace(text.find("%EXTRA%"), 7, r.bMilestone ? "Milestone=\"Tens\"" : "");
        SublevelSet set;
        {
            // The document lives only in this block, so the answers below are given after it has
            // gone.
            xml::Document doc(&text[0], static_cast<int>(text.size()));
            set.Init(doc, 0);
        }
        set.m_tLevel.SetSublevel(r.iStart);
        std::string results;
        for (char a : r.sAnswers) results += static_cast<char>('0' + set.QuestionAnswered(a == 'R', "", "", 1));
        EXPECT_EQ(r.sResults, results) << r.szName;
        EXPECT_EQ(r.iSublevel, set.m_tLevel.GetSublevelNum()) << r.szName;
        const tAssesmentState& s = set.m_tSubleveler.m_tState;
        EXPECT_EQ(r.aCounters[0], s.m_iQuestionsThisEval) << r.szName;
        EXPECT_EQ(r.aCounters[1], s.m_iCAsThisEval) << r.szName;
        EXPECT_EQ(r.aCounters[2], s.m_iCAsInARow) << r.szName;
        EXPECT_EQ(r.aCounters[3], s.m_iWAsInARow) << r.szName;
    }
}

// Ten right answers reach the fast track's five in a row twice, but the reward must be logged just
// once.
TEST_F(AutoSublevelTest, UpAtTheTopStillAwardsItsAchievementAndLogsOnce)
{
    std::string text = kFiveSublevels;
    text.replace(text.find("%EXTRA%"), 7, "");
    SublevelSet set;
    {
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        set.Init(doc, 0);
    }
    set.m_tLevel.SetSublevel(4);
    for (int i = 0; i < 10; ++i) set.QuestionAnswered(true, "", "", 5);
    std::vector<std::string> lines = LogLines();
    int rewards = 0;
    for (const std::string& l : lines) rewards += l == "AchievementEarned id=21";
    EXPECT_EQ(1, rewards);
    EXPECT_EQ(11u, lines.size());  // ten answers and the reward, no level change
}

TEST_F(AutoSublevelTest, OneWrongAnswerEndsTheQuestionWhenThatIsTheLimit)
{
    // Differs from the defaults in the last two values: one wrong answer now ends a question, and
    // two such questions in a row lead down. The first call therefore closes a question and clears
    // its wrong count, and the second goes down and restarts the evaluation.
    AutoSubleveler a;
    a.SetAutoSublevelParameters(tAutoSublevelParameters{10, 8, 5, 5, 2, 1});
    EXPECT_EQ(SUBLEVEL_UNCHANGED, a.WASelected(false));
    EXPECT_EQ(0, a.m_iWAsThisQuestion);
    EXPECT_EQ(SUBLEVEL_DOWN, a.WASelected(false));
    EXPECT_EQ(0, a.m_tState.m_iQuestionsThisEval);
}

}  // namespace
}  // namespace learntest
