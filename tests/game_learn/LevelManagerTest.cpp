// The level manager: where a list starts (profile grade, saved progress,
// milestones), answers, and the player's "Curric.save" written from scratch,
// updated in place, shared by the lists and never left broken.
#include <signal.h>
#include <sys/wait.h>

#include "LearnTestSupport.h"
#include "learn/LevelManager.h"
#include "xml/XML_Document.h"
#include "support/TestDirs.h"

namespace learntest {
namespace {

// The curriculum the tests run on, with starts and sublevels counted from 0. List 0 has four
// sublevels, 0 to 3: passing "1.2" earns achievement 7, and "1.3" carries the milestone "Tens".
// GradeStarts is read by grade index, early pre-school being 0 and grade 3 being 5, so the default
// profile (grade 3) starts list 0 at sublevel 1, "1.2". List 1 turns its restart on a grade change
// off. Many expected numbers below follow from this text, so a change here moves them too.
const char kCurriculum[] =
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
    "  <Levels Number=\"2\"><Sublevel Name=\"2.1\"/><Sublevel Name=\"2.2\"/></Levels>\n"
    "  <ResetSublevelForBASEGradeChange True=\"0\"/>\n"
    "  <GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"0\" Grade1=\"1\" Grade2=\"1\" Grade3=\"1\"\n"
    "    Grade4=\"1\" Grade5=\"1\" Grade6=\"1\" Grade7=\"1\" Grade8=\"1\"/>\n"
    "</CurriculumList1>\n"
    "</Curriculum>\n";

// Runs the level manager against real files in fresh folders. A manager reads the player's status
// file when it is built and saves when it is destroyed, so the tests use blocks, or new and
// delete, to fix the moment of each save. The logger is shared state: its version and session id
// decide how a saved file is taken, and tests write those fields directly to imitate an update or
// a new run.
class LevelManagerTest : public LearnTest {
protected:
    void SetUp() override
    {
        // This comes first: it makes the folders, the grade 3 profile and the logger that the next
        // lines use.
        LearnTest::SetUp();
        WriteTitleFile("curriculum/CurriculumInitXML.CIF", kCurriculum);
        // The session id is the clock in milliseconds, so 777000 microseconds give the 777 that
        // the expected files hold. The clock has to be set before the title start is logged.
        standin::SetClockUsec(777000);
        m_pLogger->LogTitleStart();  // session 777, version 1.0.0
    }
    std::string Save() const { return ReadFile(SavePath()); }
    // A new run of the game: another session id.
    void Restart(int p_iSession) { m_pLogger->m_iSessionID = p_iSession; }
};

TEST_F(LevelManagerTest, GradeIndexOfPlatformGrades)
{
    // Pairs of platform grade and grade index. The two pre-school grades lie at the top of the
    // byte, so the index runs like the grade plus 2, wrapped at 256: 254 gives 0, 255 gives 1, 0
    // gives 2 and 8 gives 10.
    const int cases[][2] = {{254, 0}, {255, 1}, {0, 2}, {1, 3}, {8, 10}};
    for (const auto& c : cases) EXPECT_EQ(c[1], LevelManager::GradeIndex(c[0])) << c[0];
    ASSERT_TRUE(standin::WriteProfile(1, 254));
    // Building a manager and deleting it at once is a whole visit without answers. Here it shows
    // that the profile's 254 reaches the manager as index 0.
    delete new LevelManager(0);
    EXPECT_TRUE(Logged("iProfileGrade = 0"));
}

// The exact bytes of a file written from scratch at grade index 5 in session 777. The space before
// each "/>" and the shallower indent of the lines after AssessmentState belong to this way of
// writing only; an update in place lays the elements out differently, as kAfterAnswers shows.
const char kFirstVisit[] =
    "<CurriculumStatusSaveFile>\n"
    "\t<m_sVersion value=\"1.0.0\">\n"
    "\t\t<m_iSublevelSet0>\n"
    "\t\t\t<AssessmentState m_iQuestionsThisEval=\"0\" m_iCAsThisEval=\"0\" m_iCAsInARow=\"0\" m_iWAsInARow=\"0\" />\n"
    "\t\t<m_piAchieveArray 7=\"0\" 1234=\"0\" />\n"
    "\t\t<m_iSublevel value=\"1\" />\n"
    "\t\t<m_iSavedCYOLevel value=\"-1\" />\n"
    "\t\t<m_iGradeOnProfile value=\"5\" />\n"
    "\t\t<m_iSessionID value=\"777\" />\n"
    "\t\t</m_iSublevelSet0>\n"
    "\t</m_sVersion>\n"
    "</CurriculumStatusSaveFile>\n";

TEST_F(LevelManagerTest, FirstVisitStartsAtGradeAndWritesFromScratch)
{
    LevelManager* m = new LevelManager(0);
    EXPECT_EQ(1, m->GetSublevelNum());  // grade 3 is index 5, which starts at 1
    EXPECT_STREQ("1.2", m->GetSublevelName());
    EXPECT_EQ(5, m->m_iGradeOnProfile);
    // The manager is still alive here, so this file was written while it was being built, not by
    // its destructor.
    EXPECT_EQ(kFirstVisit, Save());
    delete m;
}

// The same file after five right answers and an update in place: achievement 7 is earned, the
// sublevel is 2 and the counters are back at 0 for the new sublevel. The elements are laid out
// anew, without the space before "/>".
const char kAfterAnswers[] =
    "<CurriculumStatusSaveFile>\n"
    "\t<m_sVersion value=\"1.0.0\">\n"
    "\t\t<m_iSublevelSet0>\n"
    "\t\t\t<AssessmentState m_iQuestionsThisEval=\"0\" m_iCAsThisEval=\"0\" m_iCAsInARow=\"0\" m_iWAsInARow=\"0\"/>\n"
    "\t\t\t<m_piAchieveArray 7=\"1\" 1234=\"0\"/>\n"
    "\t\t\t<m_iSublevel value=\"2\"/>\n"
    "\t\t\t<m_iSavedCYOLevel value=\"-1\"/>\n"
    "\t\t\t<m_iGradeOnProfile value=\"5\"/>\n"
    "\t\t\t<m_iSessionID value=\"777\"/>\n"
    "\t\t</m_iSublevelSet0>\n"
    "\t</m_sVersion>\n"
    "</CurriculumStatusSaveFile>\n";

TEST_F(LevelManagerTest, AnswersUpdateTheFileInPlace)
{
    LevelManager* m = new LevelManager(0);
    // Five right answers in a row at sublevel 1 are enough to move up to 2.
    for (int i = 0; i < 5; ++i) m->QuestionAnswered(true, "", "", 2, true);
    EXPECT_EQ(2, m->GetSublevelNum());
    EXPECT_EQ(kFirstVisit, Save());  // only memory until the manager goes
    delete m;
    EXPECT_EQ(kAfterAnswers, Save());
    // The new text goes through a temporary file beside the real one, and none may stay behind
    // after a save that worked.
    EXPECT_FALSE(Exists(PlayerDir() + "zoq/Curric.save_temp"));
    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 3u);
    // The achievement of the sublevel just passed is logged before the move to the next one.
    EXPECT_EQ("AchievementEarned id=7", log[log.size() - 2]);
    EXPECT_EQ("LevelUp sublevel=\"1.3\"", log.back());
}

TEST_F(LevelManagerTest, UnassessedAnswerOnlyLogs)
{
    LevelManager m(0);
    // Six answers, one more than the five that move a level when they are assessed, so a manager
    // that ignored the last argument would show a change here.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SUBLEVEL_UNCHANGED, m.QuestionAnswered(true, "q", "a", 9, false));
    EXPECT_EQ(0, m.m_tSet.m_tSubleveler.m_tState.m_iQuestionsThisEval);
    EXPECT_EQ("CorrectAnswer question=9 text=\"q\" answer=\"a\"", LogLines().back());
    EXPECT_TRUE(Logged("Question answered: CA, p_iQID: 9, p_bAssesed: 0"));
}

TEST_F(LevelManagerTest, ListsShareTheFileAndResume)
{
    {
        // The closing brace saves this list before the next manager opens the file. Three right
        // answers stay below the five for a move, so the list remains at sublevel 1 with a run of
        // 3 to restore.
        LevelManager m(0);
        for (int i = 0; i < 3; ++i) m.QuestionAnswered(true, "", "", 2, true);
    }
    {
        // Saving list 1 has to add its element and leave the one of list 0 as it stands.
        LevelManager m(1);
        m.QuestionAnswered(false, "", "", 27, true);
    }
    std::string text = Save();
    EXPECT_NE(std::string::npos, text.find("<m_iSublevelSet0>"));
    EXPECT_NE(std::string::npos, text.find("<m_iSublevelSet1>"));
    LevelManager m0(0);
    EXPECT_EQ(1, m0.GetSublevelNum());
    EXPECT_EQ(3, m0.m_tSet.m_tSubleveler.m_tState.m_iCAsInARow);
    LevelManager m1(1);
    EXPECT_EQ(1, m1.m_tSet.m_tSubleveler.m_tState.m_iWAsInARow);
    // The run of wrong answers is in the file, but the count for the question on screen is not, so
    // it starts at 0 in a new visit.
    EXPECT_EQ(0, m1.m_tSet.m_tSubleveler.m_iWAsThisQuestion);
}

TEST_F(LevelManagerTest, NewVersionReplacesTheWholeFile)
{
    delete new LevelManager(0);
    // The version no longer equals the file's "1.0.0", so list 0 is dropped with the rest of the
    // file. The quote mark is there because the version is stored inside a quoted attribute and
    // must be escaped.
    std::strcpy(m_pLogger->m_sVersion, "1.1\"x");
    delete new LevelManager(1);
    std::string text = Save();
    EXPECT_EQ(std::string::npos, text.find("m_iSublevelSet0"));
    EXPECT_NE(std::string::npos, text.find("<m_sVersion value=\"1.1&quot;x\">"));
    EXPECT_TRUE(Logged("Invalid or Old version number - not a valid save file"));
    // The quoted version reads back equal: the next visit resumes.
    standin::ClearCapturedDebugLines();
    delete new LevelManager(1);
    EXPECT_FALSE(Logged("Invalid or Old version number"));
}

TEST_F(LevelManagerTest, ProfileGradeChangeRestartsWhenTheListSaysSo)
{
    {
        // Both managers live in one block and are destroyed in reverse order, list 1 first. Each
        // save must keep what the other wrote. The forced sublevels, 3 and 0, differ from the
        // start of 1 that both lists have at grade index 5.
        LevelManager m0(0);
        m0.ForceSublevel(3);
        LevelManager m1(1);
        m1.ForceSublevel(0);
    }
    ASSERT_TRUE(standin::WriteProfile(1, 254));
    LevelManager m0(0);
    EXPECT_EQ(0, m0.GetSublevelNum());  // restarted at the new grade's start
    EXPECT_EQ(0, m0.m_iGradeOnProfile);
    LevelManager m1(1);
    EXPECT_EQ(0, m1.GetSublevelNum());  // grade flag off: the saved sublevel stays
    // List 1 starts at 0 for the new grade as well, so it is the grade still stored as 5 that
    // tells a resumed list from a restarted one.
    EXPECT_EQ(5, m1.m_iGradeOnProfile);
}

TEST_F(LevelManagerTest, SameSessionChecksUnbeatenAnotherRunsTheMilestoneStart)
{
    delete new LevelManager(0);  // sublevel 1
    // "Tens" is the milestone of sublevel 2, one above the sublevel just saved.
    ASSERT_TRUE(standin::AddBeatenMilestone(1, "Tens"));
    // Without this, lines logged by the earlier visit could satisfy or spoil the checks that
    // follow.
    standin::ClearCapturedDebugLines();
    {
        // The saved session is 777 and so is the current one, so the list resumes at 1 and the
        // title's milestones are not gone through.
        LevelManager m(0);
        EXPECT_EQ(1, m.GetSublevelNum());
        EXPECT_TRUE(Logged("SubLevel 1 is either an un-beaten Milestone level"));
        EXPECT_FALSE(Logged("Making list of title Milestones."));
        // Leaves a counted question in the file, so that the 0 at the end of the test shows the
        // counters being cleared.
        m.QuestionAnswered(true, "", "", 2, true);
    }
    // 999 differs from the saved 777, which makes the next manager look for a start among the
    // milestones. It goes from 1 to the beaten one at sublevel 2, and that sublevel no longer
    // counts as a milestone.
    Restart(999);
    standin::ClearCapturedDebugLines();
    LevelManager m(0);
    EXPECT_TRUE(Logged("Starting from Milestone"));
    EXPECT_EQ(2, m.GetSublevelNum());
    EXPECT_FALSE(m.m_tSet.m_tLevel.IsMilestone());
    EXPECT_EQ(0, m.m_tSet.m_tSubleveler.m_tState.m_iQuestionsThisEval);
}

TEST_F(LevelManagerTest, GuestWritesNothing)
{
    // Player 3 is the guest. Neither the visit's start nor its end may create a folder, under the
    // guest's own number or under -2.
    standin::SetCurrentPlayer(3);
    delete new LevelManager(0);
    EXPECT_FALSE(Exists(m_sPlayers + "3"));
    EXPECT_FALSE(Exists(m_sPlayers + "-2"));
}

TEST_F(LevelManagerTest, StoredSublevelOutsideTheListAndDamagedElements)
{
    // Elements without "value", one missing, a sublevel out of range, huge counters.
    WriteFile(SavePath(),
              "<CurriculumStatusSaveFile><m_sVersion value=\"1.0.0\"><m_iSublevelSet0>"
              "<AssessmentState m_iQuestionsThisEval=\"2147483647\" m_iCAsThisEval=\"-4\"/>"
              "<m_iSublevel value=\"40\"/><m_iSavedCYOLevel/><m_iGradeOnProfile value=\"5\"/>"
              "<m_piAchieveArray 7=\"1\"/><m_iSessionID note=\"x\"/>"
              "</m_iSublevelSet0></m_sVersion></CurriculumStatusSaveFile>");
    {
        // Sublevel 40 lies outside 0 to 3 and becomes 0, not the grade's start of 1. Counters are
        // brought into 0 to 0x7FFF: 2147483647 becomes 32767 and -4 becomes 0.
        LevelManager m(0);
        EXPECT_EQ(0, m.GetSublevelNum());
        EXPECT_EQ(0x7FFF, m.m_tSet.m_tSubleveler.m_tState.m_iQuestionsThisEval);
        EXPECT_EQ(0, m.m_tSet.m_tSubleveler.m_tState.m_iCAsThisEval);
        // A sublevel that is neither the damaged 40 nor the 0 it was read as, so finding 2 in the
        // file proves that this save replaced the value.
        m.ForceSublevel(2);
    }
    std::string text = Save();
    EXPECT_NE(std::string::npos, text.find("<m_iSavedCYOLevel value=\"-1\"/>"));
    // The value goes to "value", which the reader looks for, not to whatever comes first.
    EXPECT_NE(std::string::npos, text.find("<m_iSessionID note=\"x\" value=\"777\"/>"));
    // Counters and achievements the file lacked are added.
    EXPECT_NE(std::string::npos, text.find("m_iCAsInARow=\"0\" m_iWAsInARow=\"0\"")) << text;
    // The achievement already earned stays 1, and only the missing one is added as 0.
    EXPECT_NE(std::string::npos, text.find("<m_piAchieveArray 7=\"1\" 1234=\"0\"/>")) << text;
    EXPECT_NE(std::string::npos, text.find("<m_iSublevel value=\"2\"/>"));
    LevelManager again(0);
    EXPECT_EQ(2, again.GetSublevelNum());
}

TEST_F(LevelManagerTest, CountersAtTheirCapCountNoFurtherSoTheSavedStateReadsBackAsLeft)
{
    // A damaged file's counters are cut to the cap; answers then count no
    // further, so what is saved is what the next run reads back.
    WriteFile(SavePath(),
              "<CurriculumStatusSaveFile><m_sVersion value=\"1.0.0\"><m_iSublevelSet0>"
              "<AssessmentState m_iQuestionsThisEval=\"0\" m_iCAsThisEval=\"40000\" m_iCAsInARow=\"32766\""
              " m_iWAsInARow=\"0\"/><m_iSublevel value=\"1\"/><m_iGradeOnProfile value=\"5\"/>"
              "</m_iSublevelSet0></m_sVersion></CurriculumStatusSaveFile>");
    // Declared outside the block because the state is compared after its manager has been
    // destroyed.
    tAssesmentState left{};
    {
        LevelManager m(0);
        // The right answers of the evaluation are cut from 40000 to 32767 and stay there. The run
        // goes from 32766 to 32767 with the first answer and then stops, while the questions count
        // normally from 0 to 3.
        for (int i = 0; i < 3; ++i) m.QuestionAnswered(true, "", "", 1, true);
        left = m.m_tSet.m_tSubleveler.m_tState;
        EXPECT_EQ(3, left.m_iQuestionsThisEval);
        EXPECT_EQ(tAssesmentState::MAX_COUNTER, left.m_iCAsThisEval);
        EXPECT_EQ(tAssesmentState::MAX_COUNTER, left.m_iCAsInARow);
    }
    LevelManager again(0);
    const tAssesmentState& read = again.m_tSet.m_tSubleveler.m_tState;
    EXPECT_EQ(left.m_iQuestionsThisEval, read.m_iQuestionsThisEval);
    EXPECT_EQ(left.m_iCAsThisEval, read.m_iCAsThisEval);
    EXPECT_EQ(left.m_iCAsInARow, read.m_iCAsInARow);
    EXPECT_EQ(left.m_iWAsInARow, read.m_iWAsInARow);
}

TEST_F(LevelManagerTest, FailedWritesKeepThePreviousFile)
{
    delete new LevelManager(0);
    const std::string before = Save();
    // The stages of replacing the file at which a save is made to fail. At none of them may the
    // old file have been touched.
    const standin::AtomicFault faults[] = {standin::AtomicFault::Flush, standin::AtomicFault::Sync,
                                           standin::AtomicFault::Rename};
    for (standin::AtomicFault f : faults) {
        LevelManager m(0);
        // Makes the manager's state differ from the file, so a write that got through would show
        // in the comparison.
        m.ForceSublevel(3);
        standin::InjectAtomicFault(f);
        EXPECT_FALSE(m.SaveToXML());
        EXPECT_EQ(before, Save());
        // From scratch, over a file of another version.
        std::strcpy(m_pLogger->m_sVersion, "2.0");
        standin::InjectAtomicFault(f);
        EXPECT_FALSE(m.SaveToXML());
        EXPECT_EQ(before, Save());
        // Version, fault and sublevel are put back before the manager is destroyed at the end of
        // the round. Its state then agrees with the file again, and the next round can still
        // compare with the text taken at the start.
        std::strcpy(m_pLogger->m_sVersion, "1.0.0");
        standin::InjectAtomicFault(standin::AtomicFault::Off);
        m.ForceSublevel(1);
    }
}

TEST_F(LevelManagerTest, LeftoverTemporaryFileDoesNotBreakTheNextSave)
{
    delete new LevelManager(0);
    // What a save broken off halfway would leave: a temporary file that cannot be parsed. The next
    // save has to write over it and then move it into place.
    WriteFile(PlayerDir() + "zoq/Curric.save_temp", "<half");
    {
        LevelManager m(0);
        m.ForceSublevel(3);
    }
    LevelManager m(0);
    EXPECT_EQ(3, m.GetSublevelNum());
    EXPECT_FALSE(Exists(PlayerDir() + "zoq/Curric.save_temp"));
}

// A child saving in a loop is killed at random moments: the file is always
// whole, one of the versions it wrote.
TEST_F(LevelManagerTest, KilledWhileSavingLeavesAWholeFile)
{
    // A whole file exists before the first round, so the checks hold even when the child is killed
    // before its first write.
    delete new LevelManager(0);
    // A fixed seed repeats the same waits in each run, though where in a save the kill lands still
    // depends on the system.
    std::srand(99);
    for (int round = 0; round < 40; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            LevelManager m(0);
            // The child never leaves this loop, so it cannot return into the test framework. The
            // version changes after each save: the first save runs as 1.0.0, the second as 9.9
            // over a 1.0.0 file and the third the other way round, so the later ones replace the
            // file from scratch. The parent's logger keeps 1.0.0, since fork gave the child its
            // own copy of the memory.
            for (int i = 0;; ++i) {
                m.ForceSublevel(i % 4);
                m.SaveToXML();
                // From scratch as well: a version change and back.
                std::strcpy(m_pLogger->m_sVersion, i % 2 ? "1.0.0" : "9.9");
            }
        }
        // Between 200 and 3199 microseconds, to hit different points of a save.
        usleep(static_cast<useconds_t>(200 + std::rand() % 3000));
        // SIGKILL cannot be caught, so no destructor runs and nothing is tidied up in the child.
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; before that it could still change the file being
        // read.
        waitpid(pid, &status, 0);
        std::string text = Save();
        ASSERT_FALSE(text.empty()) << round;
        // The closing tag is 27 characters long, 28 with its line end.
        EXPECT_EQ("</CurriculumStatusSaveFile>\n", text.substr(text.size() - 28)) << round;
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        const xml::Element* top = doc.GetRoot()->m_pFirstChild;
        ASSERT_NE(nullptr, top);
        const xml::Element* version = top->FindChild("m_sVersion");
        ASSERT_NE(nullptr, version);
        ASSERT_NE(nullptr, version->FindChild("m_iSublevelSet0")) << text;
        // The session id is the last element written for a list, so its presence shows the list is
        // complete.
        EXPECT_NE(nullptr, version->FindChild("m_iSublevelSet0")->FindChild("m_iSessionID")) << text;
    }
}

}  // namespace
}  // namespace learntest

namespace learntest {
namespace {

// A status file that cannot be replaced (here a directory in its place) is
// reported, never passed off as saved.
TEST_F(LevelManagerTest, AFileThatCannotBeReplacedIsReported)
{
    // Makes a folder with something in it where the file belongs. A file cannot be renamed over a
    // folder, so the last step of the save fails.
    zoq_test::MakeDirs(SavePath() + "/x");
    LevelManager m(0);
    EXPECT_FALSE(m.SaveToXML());
    EXPECT_TRUE(Logged("Curric.save not written"));
    EXPECT_TRUE(Exists(SavePath() + "/x"));
}

// Bytes that no writer of ours makes: a fixed pseudo-random sequence.
std::string RandomBytes(size_t p_uCount)
{
    std::string bytes(p_uCount, '\0');
    // The start value must not be 0: shifts and exclusive-ors of 0 give 0 again, and all the bytes
    // would be the same.
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

// A damaged status file is named in the log as damaged, and the list then
// starts as on a first visit and is written afresh; nothing in these files
// can be read.
TEST_F(LevelManagerTest, ADamagedFileIsReportedAndTheCurriculumStartsAfresh)
{
    // An empty file, zero bytes, noise, 64 MiB of opening brackets, and well-formed text whose
    // list is not inside a version element. The sublevel 3 in the last one must not be picked up.
    const std::string cases[] = {
        "",
        std::string(4096, '\0'),
        RandomBytes(8192),
        std::string(64 << 20, '<'),
        "<CurriculumStatusSaveFile><m_iSublevelSet0><m_iSublevel value=\"3\"/></m_iSublevelSet0>"
        "</CurriculumStatusSaveFile>",
    };
    for (const std::string& text : cases) {
        WriteFile(SavePath(), text);
        standin::ClearCapturedDebugLines();
        LevelManager* m = new LevelManager(0);
        EXPECT_TRUE(Logged("Curric.save CORRUPT")) << text.size();
        EXPECT_EQ(kFirstVisit, Save()) << text.size();
        // Deleted before the next round writes its case, so that this manager's save cannot
        // replace it.
        delete m;
    }
}

// A file cut short is named as damaged, and the lists it still holds whole
// keep their progress. The list it was cut in has lost its grade, so it
// starts again from the profile grade, as a list without a grade does.
TEST_F(LevelManagerTest, AFileCutShortIsReportedAndWhatCanBeReadIsKept)
{
    // List 1 stands before list 0, so a cut inside list 0 leaves list 1 whole. The cut is found by
    // grade, session and closing tag together, because the grade line alone would match list 1
    // first. Twelve characters more are kept, so the file ends in "<m_iGradeOnP".
    const std::string whole =
        "<CurriculumStatusSaveFile>\n"
        "\t<m_sVersion value=\"1.0.0\">\n"
        "\t\t<m_iSublevelSet1>\n"
        "\t\t\t<AssessmentState m_iQuestionsThisEval=\"1\" m_iCAsThisEval=\"1\" m_iCAsInARow=\"1\" "
        "m_iWAsInARow=\"0\"/>\n"
        "\t\t\t<m_piAchieveArray/>\n"
        "\t\t\t<m_iSublevel value=\"1\"/>\n"
        "\t\t\t<m_iSavedCYOLevel value=\"-1\"/>\n"
        "\t\t\t<m_iGradeOnProfile value=\"5\"/>\n"
        "\t\t\t<m_iSessionID value=\"12\"/>\n"
        "\t\t</m_iSublevelSet1>\n"
        "\t\t<m_iSublevelSet0>\n"
        "\t\t\t<AssessmentState m_iQuestionsThisEval=\"2\" m_iCAsThisEval=\"2\" m_iCAsInARow=\"2\" "
        "m_iWAsInARow=\"0\"/>\n"
        "\t\t\t<m_piAchieveArray 7=\"1\" 1234=\"0\"/>\n"
        "\t\t\t<m_iSublevel value=\"2\"/>\n"
        "\t\t\t<m_iSavedCYOLevel value=\"-1\"/>\n"
        "\t\t\t<m_iGradeOnProfile value=\"5\"/>\n"
        "\t\t\t<m_iSessionID value=\"12\"/>\n"
        "\t\t</m_iSublevelSet0>\n"
        "\t</m_sVersion>\n"
        "</CurriculumStatusSaveFile>\n";
    // Cut inside list 0's grade element: its grade and session are lost.
    WriteFile(SavePath(),
              whole.substr(0, whole.find("<m_iGradeOnProfile value=\"5\"/>\n\t\t\t<m_iSessionID value=\"12\"/>"
                                         "\n\t\t</m_iSublevelSet0>") +
                                  12));
    delete new LevelManager(0);
    EXPECT_TRUE(Logged("Curric.save CORRUPT - m_iSublevelSet0 has no m_iGradeOnProfile"));
    EXPECT_TRUE(Logged("Curric.save CORRUPT - m_iSublevelSet0 has no m_iSessionID"));
    // List 0's sublevel stands before the cut and can still be read, so it must not be reported as
    // lost.
    EXPECT_FALSE(Logged("m_iSublevelSet0 has no m_iSublevel;"));
    const std::string text = Save();
    EXPECT_NE(std::string::npos, text.find("<CurriculumStatusSaveFile>\n")) << text;
    EXPECT_NE(std::string::npos, text.find("</CurriculumStatusSaveFile>\n")) << text;
    // Searching from here passes over list 1, which stands earlier and has the same grade line.
    const size_t list0 = text.find("<m_iSublevelSet0>");
    EXPECT_NE(std::string::npos, text.find("<m_iGradeOnProfile value=\"5\"/>", list0)) << text;
    EXPECT_NE(std::string::npos, text.find("<m_iSessionID value=\"777\"/>", list0)) << text;
    standin::ClearCapturedDebugLines();
    LevelManager list1(1);
    EXPECT_FALSE(Logged("CORRUPT"));
    EXPECT_EQ(1, list1.GetSublevelNum());
    EXPECT_EQ(1, list1.m_tSet.m_tSubleveler.m_tState.m_iCAsInARow);
}

// A top element of another name is named as damaged and written back under
// the right name; the progress under it is read and kept.
TEST_F(LevelManagerTest, AGarbledTopElementIsRewrittenWithTheRightName)
{
    // Sublevel 2 differs from the start of 1 at this grade, so reading 2 back proves that the
    // progress was kept and not begun again.
    std::string text = kFirstVisit;
    text.replace(text.find("<m_iSublevel value=\"1\""), 22, "<m_iSublevel value=\"2\"");
    std::string garbled = text;
    // The opening and the closing name are garbled alike, the first found from the front and the
    // second from the back. The elements still match each other, and only the name is wrong.
    garbled.replace(garbled.find("CurriculumStatusSaveFile"), 24, "CurriculumStatus\x7fSaveFi\x01");
    garbled.replace(garbled.rfind("CurriculumStatusSaveFile"), 24, "CurriculumStatus\x7fSaveFi\x01");
    WriteFile(SavePath(), garbled);
    LevelManager* m = new LevelManager(0);
    EXPECT_TRUE(Logged("Curric.save CORRUPT - its top element is"));
    EXPECT_EQ(2, m->GetSublevelNum());
    const std::string written = Save();
    EXPECT_EQ(0u, written.find("<CurriculumStatusSaveFile>\n")) << written;
    EXPECT_NE(std::string::npos, written.find("\n</CurriculumStatusSaveFile>\n")) << written;
    EXPECT_EQ(std::string::npos, written.find('\x7f')) << written;
    EXPECT_NE(std::string::npos, written.find("<m_iSublevel value=\"2\"/>")) << written;
    delete m;
}

}  // namespace
}  // namespace learntest
