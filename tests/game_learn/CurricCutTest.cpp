// A "Curric.save" cut short: every value it still holds whole is kept, in
// the list the cut falls in as in the others, and the file written after
// reads back whole.
#include <cstring>
#include <map>

#include "LearnTestSupport.h"
#include "learn/LevelManager.h"
#include "xml/XML_Document.h"

namespace learntest {
namespace {

// Both lists have achievements. The profile grade (3, index 5) starts list 0
// at sublevel 1 and list 1 at sublevel 0.
const char kCutCurriculum[] =
    "<Curriculum>\n"
    "<CurriculumList0>\n"
    "  <Levels Number=\"4\">\n"
    "    <Sublevel Name=\"1.1\"/><Sublevel Name=\"1.2\" Achievement=\"7\"/>\n"
    "    <Sublevel Name=\"1.3\" Milestone=\"Tens\"/><Sublevel Name=\"1.4\" Achievement=\"1234\"/>\n"
    "  </Levels>\n"
    "  <GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"0\" Grade1=\"1\" Grade2=\"1\" Grade3=\"1\"\n"
    "    Grade4=\"3\" Grade5=\"3\" Grade6=\"3\" Grade7=\"3\" Grade8=\"3\"/>\n"
    "</CurriculumList0>\n"
    "<CurriculumList1>\n"
    "  <Levels Number=\"3\"><Sublevel Name=\"2.1\" Achievement=\"5\"/><Sublevel Name=\"2.2\" Achievement=\"6\"/>"
    "<Sublevel Name=\"2.3\"/></Levels>\n"
    "  <GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"0\" Grade1=\"0\" Grade2=\"0\" Grade3=\"0\"\n"
    "    Grade4=\"1\" Grade5=\"1\" Grade6=\"1\" Grade7=\"1\" Grade8=\"1\"/>\n"
    "</CurriculumList1>\n"
    "</Curriculum>\n";

// List 1 in the order a file written from scratch has, list 0 in the order
// of a list added to an existing file (its grade last).
const char kUncut[] =
    "<CurriculumStatusSaveFile>\n"
    "\t<m_sVersion value=\"1.0.0\">\n"
    "\t\t<m_iSublevelSet1>\n"
    "\t\t\t<AssessmentState m_iQuestionsThisEval=\"3\" m_iCAsThisEval=\"2\" m_iCAsInARow=\"2\" m_iWAsInARow=\"0\"/>\n"
    "\t\t\t<m_piAchieveArray 5=\"1\" 6=\"1\"/>\n"
    "\t\t\t<m_iSublevel value=\"2\"/>\n"
    "\t\t\t<m_iSavedCYOLevel value=\"-1\"/>\n"
    "\t\t\t<m_iGradeOnProfile value=\"5\"/>\n"
    "\t\t\t<m_iSessionID value=\"12\"/>\n"
    "\t\t</m_iSublevelSet1>\n"
    "\t\t<m_iSublevelSet0>\n"
    "\t\t\t<AssessmentState m_iQuestionsThisEval=\"4\" m_iCAsThisEval=\"3\" m_iCAsInARow=\"3\" m_iWAsInARow=\"0\"/>\n"
    "\t\t\t<m_piAchieveArray 7=\"1\" 1234=\"1\"/>\n"
    "\t\t\t<m_iSavedCYOLevel value=\"-1\"/>\n"
    "\t\t\t<m_iSublevel value=\"3\"/>\n"
    "\t\t\t<m_iSessionID value=\"12\"/>\n"
    "\t\t\t<m_iGradeOnProfile value=\"5\"/>\n"
    "\t\t</m_iSublevelSet0>\n"
    "\t</m_sVersion>\n"
    "</CurriculumStatusSaveFile>\n";

// What a list holds after a visit starts it.
struct ListState {
    int m_iSublevel;
    int m_iQuestions;  // m_iQuestionsThisEval
    int m_iCAsInARow;
    std::map<int, bool> m_mAchieved;  // by achievement id
};

// Read whole (the grade is there): the saved sublevel and counters.
const ListState kList1Read = {2, 3, 2, {{5, true}, {6, true}}};
const ListState kList0Read = {3, 4, 3, {{7, true}, {1234, true}}};

// Without its grade a list starts at the profile grade's start with cleared
// counters; the achievements read whole before the cut stay.
ListState List1Restart(bool p_b5, bool p_b6)
{
    return {0, 0, 0, {{5, p_b5}, {6, p_b6}}};
}
ListState List0Restart(bool p_b7, bool p_b1234)
{
    return {1, 0, 0, {{7, p_b7}, {1234, p_b1234}}};
}

struct CutCase {
    const char* m_szAt;  // the file is cut right after the first occurrence of this text
    int m_iCutList;      // the list the cut falls in
    ListState m_tList1;
    ListState m_tList0;
};

// A list the cut removed whole: a first visit.
const ListState kList0Absent = List0Restart(false, false);

const CutCase kCuts[] = {
    // In list 1, the first in the file: list 0 is lost whole.
    {"m_iQuestionsThisEval=\"3\" m_iCAsThi", 1, List1Restart(false, false), kList0Absent},
    {"<m_piAchi", 1, List1Restart(false, false), kList0Absent},
    {"5=\"", 1, List1Restart(false, false), kList0Absent},
    {"5=\"1\" 6", 1, List1Restart(true, false), kList0Absent},
    {"5=\"1\" 6=\"", 1, List1Restart(true, false), kList0Absent},
    {"5=\"1\" 6=\"1\"/>", 1, List1Restart(true, true), kList0Absent},
    {"<m_iSublevel value=\"", 1, List1Restart(true, true), kList0Absent},
    {"<m_iGradeOnProfile val", 1, List1Restart(true, true), kList0Absent},
    {"<m_iGradeOnProfile value=\"", 1, List1Restart(true, true), kList0Absent},
    {"<m_iSess", 1, kList1Read, kList0Absent},
    // In list 0, whose grade comes last: list 1 is whole.
    {"m_iQuestionsThisEval=\"4\" m_iCAsThisEval=\"3", 0, kList1Read, List0Restart(false, false)},
    {"7=\"1\" 1234=\"1", 0, kList1Read, List0Restart(true, false)},
    {"7=\"1\" 1234=\"1\"", 0, kList1Read, List0Restart(true, true)},
    {"<m_iSavedCYOLevel value=\"-1\"/>\n\t\t\t<m_iSubl", 0, kList1Read, List0Restart(true, true)},
    {"<m_iSublevel value=\"3", 0, kList1Read, List0Restart(true, true)},
    {"<m_iSessionID value=\"12\"/>\n\t\t\t<m_iGradeOnProfile value=\"", 0, kList1Read, List0Restart(true, true)},
    {"<m_iSessionID value=\"12\"/>\n\t\t\t<m_iGradeOnProfile value=\"5\"", 0, kList1Read, kList0Read},
    // In a closing tag, or in the next list's name: every value before it is
    // whole, and what follows is gone.
    {"</m_iSublevelSet1", 1, kList1Read, kList0Absent},
    {"</m_iSublevelSet1>\n\t\t<m_iSublevelSe", 1, kList1Read, kList0Absent},
    {"</m_iSublevelSet0", 0, kList1Read, kList0Read},
    {"</m_sVersion>\n</CurriculumStatusSave", 0, kList1Read, kList0Read},
};

class CurricCutTest : public LearnTest {
protected:
    void SetUp() override
    {
        LearnTest::SetUp();
        WriteTitleFile("curriculum/CurriculumInitXML.CIF", kCutCurriculum);
        standin::SetClockUsec(777000);
        m_pLogger->LogTitleStart();  // session 777, version 1.0.0
    }

    static std::string Cut(const char* p_szAt)
    {
        const std::string whole = kUncut;
        const size_t at = whole.find(p_szAt);
        EXPECT_NE(std::string::npos, at) << p_szAt;
        return whole.substr(0, at + std::strlen(p_szAt));
    }

    static void ExpectState(LevelManager& p_rManager, const ListState& p_rExpected, const std::string& p_sWhat)
    {
        EXPECT_EQ(p_rExpected.m_iSublevel, p_rManager.GetSublevelNum()) << p_sWhat;
        const tAssesmentState& s = p_rManager.m_tSet.m_tSubleveler.m_tState;
        EXPECT_EQ(p_rExpected.m_iQuestions, s.m_iQuestionsThisEval) << p_sWhat;
        EXPECT_EQ(p_rExpected.m_iCAsInARow, s.m_iCAsInARow) << p_sWhat;
        const ZUL::List<Achievement*>& achievements = p_rManager.m_tSet.m_tLevel.m_piAchieveArray;
        ASSERT_EQ(p_rExpected.m_mAchieved.size(), achievements.GetCount()) << p_sWhat;
        for (uint32_t i = 0; i < achievements.GetCount(); ++i) {
            const auto it = p_rExpected.m_mAchieved.find(achievements[i]->m_iAchievement);
            ASSERT_NE(p_rExpected.m_mAchieved.end(), it) << p_sWhat;
            EXPECT_EQ(it->second, achievements[i]->m_bAchieved) << p_sWhat << " achievement " << it->first;
        }
    }

    // Every list in the saved file holds every value, each whole.
    void ExpectWholeFile(const std::string& p_sWhat) const
    {
        std::string text = ReadFile(SavePath());
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        const xml::Element* top = doc.GetRoot()->m_pFirstChild;
        ASSERT_NE(nullptr, top) << p_sWhat;
        EXPECT_STREQ("CurriculumStatusSaveFile", top->GetName()) << p_sWhat;
        // What the cut left half-read is not written as an empty value.
        EXPECT_EQ(std::string::npos, text.find("=\"\"")) << p_sWhat << "\n" << text;
        const xml::Element* version = top->FindChild("m_sVersion");
        ASSERT_NE(nullptr, version) << p_sWhat;
        for (const xml::Element* list = version->m_pFirstChild; list;
             list = list->m_pNext == version->m_pFirstChild ? nullptr : list->m_pNext) {
            for (const char* name : {"m_iSublevel", "m_iSavedCYOLevel", "m_iGradeOnProfile", "m_iSessionID"}) {
                const xml::Element* e = list->FindChild(name);
                EXPECT_TRUE(e != nullptr && e->GetAttribute("value") != nullptr)
                    << p_sWhat << " " << list->GetName() << " " << name << "\n"
                    << text;
            }
            const xml::Element* state = list->FindChild("AssessmentState");
            ASSERT_NE(nullptr, state) << p_sWhat << "\n" << text;
            for (const char* name : {"m_iQuestionsThisEval", "m_iCAsThisEval", "m_iCAsInARow", "m_iWAsInARow"})
                EXPECT_NE(nullptr, state->GetAttribute(name)) << p_sWhat << " " << name << "\n" << text;
            EXPECT_NE(nullptr, list->FindChild("m_piAchieveArray")) << p_sWhat << "\n" << text;
            // Nothing else: an element whose name the cut split is not kept.
            for (const xml::Element* e = list->m_pFirstChild; e;
                 e = e->m_pNext == list->m_pFirstChild ? nullptr : e->m_pNext) {
                const std::string name = e->GetName() ? e->GetName() : "";
                EXPECT_TRUE(name == "AssessmentState" || name == "m_piAchieveArray" || name == "m_iSublevel" ||
                            name == "m_iSavedCYOLevel" || name == "m_iGradeOnProfile" || name == "m_iSessionID")
                    << p_sWhat << ": <" << name << ">\n"
                    << text;
            }
        }
    }
};

// Cut at each point, the list the cut falls in is visited first or after the
// other one; then both are visited again from the file written after.
TEST_F(CurricCutTest, ValuesBeforeTheCutAreKeptAndTheFileWrittenAfterReadsBackWhole)
{
    for (const CutCase& c : kCuts) {
        for (bool cutListFirst : {true, false}) {
            const std::string what = std::string("cut after '") + c.m_szAt + "', list " + std::to_string(c.m_iCutList) +
                                     (cutListFirst ? " first" : " second");
            WriteFile(SavePath(), Cut(c.m_szAt));
            standin::ClearCapturedDebugLines();
            const int other = 1 - c.m_iCutList;
            for (int list : {cutListFirst ? c.m_iCutList : other, cutListFirst ? other : c.m_iCutList}) {
                LevelManager m(list);
                ExpectState(m, list == 1 ? c.m_tList1 : c.m_tList0, what + ", visit of list " + std::to_string(list));
            }
            // A file cut short is damaged whatever it still holds.
            EXPECT_TRUE(Logged("Curric.save CORRUPT")) << what;
            ExpectWholeFile(what);
            standin::ClearCapturedDebugLines();
            for (int list : {0, 1}) {
                LevelManager again(list);
                ExpectState(again, list == 1 ? c.m_tList1 : c.m_tList0,
                            what + ", read back, list " + std::to_string(list));
            }
            EXPECT_FALSE(Logged("CORRUPT")) << what;
        }
    }
}

// A grade left empty (as a cut list was once written back) says nothing of
// the grade the list was started for: the list restarts from the profile
// grade and keeps its achievements.
TEST_F(CurricCutTest, AnEmptyGradeIsAMissingOne)
{
    std::string text = kUncut;
    const std::string grade = "<m_iGradeOnProfile value=\"5\"/>\n\t\t</m_iSublevelSet0>";
    text.replace(text.find(grade), 30, "<m_iGradeOnProfile value=\"\"/>");
    WriteFile(SavePath(), text);
    {
        LevelManager m(0);
        ExpectState(m, List0Restart(true, true), "empty grade");
        EXPECT_EQ(5, m.m_iGradeOnProfile);
    }
    LevelManager again(0);
    ExpectState(again, List0Restart(true, true), "read back");
}

}  // namespace
}  // namespace learntest
