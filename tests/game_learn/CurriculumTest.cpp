// Curriculum lists read from the curriculum file: parameters and their
// defaults, the grade-change flag, grade starts, milestones and achievements,
// and files that do not hold what they promise.
#include <cstring>
#include <string>

#include "LearnTestSupport.h"
#include "support/AllocationCount.h"
#include "Milestones.h"
#include "learn/SublevelSet.h"
#include "xml/XML_Document.h"

namespace learntest {
namespace {

using CurriculumTest = LearnTest;

// Spliced into the list by ListText(). The eleven attributes are grades 0 to 10 in this order, so
// Kintergarten is grade 2 and starts at sublevel 1, while Grade8 is grade 10 and starts at
// sublevel 3.
const char kGrades[] =
    "<GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"1\" Grade1=\"1\" Grade2=\"2\" Grade3=\"2\" "
    "Grade4=\"3\" Grade5=\"3\" Grade6=\"3\" Grade7=\"3\" Grade8=\"3\"/>";

// Parses a list the way each test needs it and fills the set from it. The text and the document
// are gone when this returns, so what the tests check afterwards has to be held by the set itself.
void Read(SublevelSet& p_rSet, const std::string& p_sText, int p_iList)
{
    // The document takes a pointer to writable characters, so it gets its own copy and the
    // caller's text stays as it was.
    std::string text = p_sText;
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    p_rSet.Init(doc, p_iList);
}

TEST_F(CurriculumTest, ParametersDefaultsAndFastTrackOff)
{
    struct Case {
        const char* szParams;
        tAutoSublevelParameters expected;
    };
    // The expected values run: questions to assess, level-up threshold, level-down threshold, the
    // two fast-track thresholds, wrong answers till a new question. An absent element and an empty
    // one both give the defaults. The third row is written in other letter case and is still
    // matched, and the parameters it leaves out keep their defaults. In the last row both zero
    // thresholds become 12 + 1 = 13, more than the 12 questions of one evaluation.
    const Case cases[] = {
        {"", {10, 8, 5, 5, 4, 3}},
        {"<AutoSublevelParameters/>", {10, 8, 5, 5, 4, 3}},
        {"<autosublevelparameters questionstoassess=\"6\" LevelUpThreshold=\"5\"/>", {6, 5, 5, 5, 4, 3}},
        // A fast-track threshold of 0 becomes Q + 1: that fast track is off.
        {"<AutoSublevelParameters QuestionsToAssess=\"12\" FasttrackUpThreshold=\"0\" FasttrackDownThreshold=\"0\" "
         "WAsTillNewQuestion=\"1\" LevelDownThreshold=\"2\"/>",
         {12, 8, 2, 13, 13, 1}},
    };
    for (const Case& c : cases) {
        SublevelSet set;
        Read(set,
             std::string("<C><CurriculumList2>") + c.szParams +
                 "<Levels Number=\"1\"><Sublevel Name=\"a\"/></Levels></CurriculumList2></C>",
             2);
        const tAutoSublevelParameters& p = set.m_tSubleveler.m_tParams;
        EXPECT_EQ(c.expected.m_iQuestionsToAssess, p.m_iQuestionsToAssess) << c.szParams;
        EXPECT_EQ(c.expected.m_iLevelUpThreshold, p.m_iLevelUpThreshold) << c.szParams;
        EXPECT_EQ(c.expected.m_iLevelDownThreshold, p.m_iLevelDownThreshold) << c.szParams;
        EXPECT_EQ(c.expected.m_iFasttrackUpThreshold, p.m_iFasttrackUpThreshold) << c.szParams;
        EXPECT_EQ(c.expected.m_iFasttrackDownThreshold, p.m_iFasttrackDownThreshold) << c.szParams;
        EXPECT_EQ(c.expected.m_iWAsTillNewQuestion, p.m_iWAsTillNewQuestion) << c.szParams;
    }
}

TEST_F(CurriculumTest, GradeChangeFlagTakesEffectOnlyAfterLevels)
{
    struct Case {
        const char* szList;
        bool bFlag;
    };
    const char* levels = "<Levels Number=\"1\"><Sublevel Name=\"a\"/></Levels>";
    const std::string before = std::string("<ResetSublevelForBASEGradeChange True=\"0\"/>") + levels;
    const std::string after = std::string(levels) + "<ResetSublevelForBASEGradeChange True=\"0\"/>";
    const std::string afterOne = std::string(levels) + "<ResetSublevelForBASEGradeChange True=\"1\"/>";
    // The flag ends up true unless a 0 is read after the levels: in the first row the levels come
    // later and set it back to true. The rows hold bare pointers, so the strings built above must
    // stay alive until the loop is done.
    const Case cases[] = {{before.c_str(), true}, {after.c_str(), false}, {afterOne.c_str(), true}, {levels, true}};
    for (const Case& c : cases) {
        SublevelSet set;
        Read(set, std::string("<C><CurriculumList0>") + c.szList + "</CurriculumList0></C>", 0);
        EXPECT_EQ(c.bFlag, set.m_tLevel.ResetWithBASEGradeChange()) << c.szList;
    }
}

// Five sublevels, indexes 0 to 4, mixed so that list positions differ from sublevel indexes:
// tutorials at 0 and 2, milestones at 2 and 3, plain achievements at 1 (id 7) and 4 (id 1234). The
// milestone at 2 also carries achievement 12.
const char kList[] =
    "<Curriculum>"
    "<CurriculumList1>"
    "<Levels Number=\"5\">"
    "<Sublevel Name=\"1.1\" Tutorial=\"t1\"/>"
    "<Sublevel Name=\"1.2\" Achievement=\"7\"/>"
    "<Sublevel Name=\"1.3\" Tutorial=\"t3\" Milestone=\"CountingToTwentyAndThenOnToAHundred\" "
    "Achievement=\"12\"/>"
    "<Sublevel Name=\"1.4\" Milestone=\"Adding\"/>"
    "<Sublevel Name=\"1.5\" Achievement=\"1234\"/>"
    "</Levels>"
    "%GRADES%"
    "</CurriculumList1>"
    "</Curriculum>";

std::string ListText()
{
    std::string text = kList;
    // 8 is the length of the placeholder; the two must change together.
    text.replace(text.find("%GRADES%"), 8, kGrades);
    return text;
}

TEST_F(CurriculumTest, SublevelsTutorialsMilestonesAchievements)
{
    SublevelSet set;
    Read(set, ListText(), 1);
    CurricularLevel& l = set.m_tLevel;
    EXPECT_EQ(5, l.GetSublevelCount());
    EXPECT_STREQ("1.3", l.GetSublevelName(2));
    // The count is 5, so index 5 is the first one outside the list and gives null rather than a
    // name.
    EXPECT_EQ(nullptr, l.GetSublevelName(5));
    EXPECT_EQ(2, l.GetSublevelIndex("1.3"));
    EXPECT_EQ(-1, l.GetSublevelIndex("9.9"));
    // The tutorial list skips sublevels without one.
    EXPECT_STREQ("t3", l.GetTutorialName(1));
    // Only "t1" and "t3" were stored, so position 2 is already past the end although the list has
    // five sublevels.
    EXPECT_EQ(nullptr, l.GetTutorialName(2));
    // A milestone with an achievement is a milestone only.
    ASSERT_EQ(2u, l.m_plMilestones.GetCount());
    ASSERT_EQ(2u, l.m_piAchieveArray.GetCount());
    EXPECT_STREQ("CountingToTwentyAndThenOnToAHun", l.m_plMilestones[0]->m_sName);  // 31 characters kept
    EXPECT_EQ(31u, std::strlen(l.m_plMilestones[0]->m_sName));
    EXPECT_EQ(12, l.m_plMilestones[0]->m_iAchievement);
    // "Adding" names no achievement in the file, and a milestone without one is given 999.
    EXPECT_EQ(999, l.m_plMilestones[1]->m_iAchievement);
    l.SetSublevel(2);
    EXPECT_TRUE(l.IsMilestone());
    EXPECT_FALSE(l.IsAchievement());
    EXPECT_EQ(12, l.GetMilestoneAchievement());
    EXPECT_EQ(-1, l.GetAchievement());
    // This sublevel has no plain achievement, yet the answer is true, the same as for one already
    // earned. Code that wants to know whether there is an achievement must ask IsAchievement().
    EXPECT_TRUE(l.GetAchievementAchieved());
    l.SetSublevel(1);
    EXPECT_TRUE(l.IsAchievement());
    EXPECT_EQ(7, l.GetAchievement());
    EXPECT_FALSE(l.GetAchievementAchieved());
    // Both 5 and -1 lie outside 0 to 4 and are ignored, not clamped, so the set stays at sublevel
    // 1.
    l.SetSublevel(5);
    l.SetSublevel(-1);
    EXPECT_EQ(1, l.GetSublevelNum());
}

// A long list is counted before it is read: apart from one copy of each name
// and one record per milestone or achievement, each of the four lists grows
// once.
TEST_F(CurriculumTest, ALongListGrowsEachListOnce)
{
    if (!alloccount::Available()) GTEST_SKIP() << "allocations are counted only under the address sanitizer";
    const int kSublevels = 1000;  // a tutorial on every second, a milestone on every tenth,
                                  // an achievement on every fifth that is no milestone
    std::string text = "<C><CurriculumList1><Levels Number=\"1000\">";
    int tutorials = 0, milestones = 0, achievements = 0;
    for (int i = 0; i < kSublevels; ++i) {
        text += "<Sublevel Name=\"s" + std::to_string(i) + "\"";
        if (i % 2 == 0) {
            text += " Tutorial=\"t\"";
            ++tutorials;
        }
        if (i % 10 == 0) {
            text += " Milestone=\"m\"";
            ++milestones;
        } else if (i % 5 == 0) {
            text += " Achievement=\"3\"";
            ++achievements;
        }
        text += "/>";
    }
    // One sublevel more than the 1000 announced; it must be left out, which the name count and the
    // last name "s999" below confirm.
    text += "<Sublevel Name=\"beyond the Number\"/></Levels></CurriculumList1></C>";
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    SublevelSet set;
    // The document is parsed before counting starts, so only the allocations made by Init are
    // counted.
    const long allocations = alloccount::Count([&] { set.Init(doc, 1); });
    const CurricularLevel& l = set.m_tLevel;
    ASSERT_EQ(static_cast<uint32_t>(kSublevels), l.m_lSublevelNames.GetCount());
    EXPECT_EQ(static_cast<uint32_t>(tutorials), l.m_lTutorialNames.GetCount());
    EXPECT_EQ(static_cast<uint32_t>(milestones), l.m_plMilestones.GetCount());
    EXPECT_EQ(static_cast<uint32_t>(achievements), l.m_piAchieveArray.GetCount());
    EXPECT_STREQ("s999", l.m_lSublevelNames[kSublevels - 1]);
    // 1000 names, 500 tutorials, 100 milestones and 100 achievements make 1700, plus one growth
    // for each of the four lists: 1704. A list that grew step by step would push the count above
    // this.
    EXPECT_EQ(kSublevels + tutorials + milestones + achievements + 4, allocations);
}

TEST_F(CurriculumTest, GradeStartsClampedByGradeAndList)
{
    SublevelSet set;
    Read(set, ListText(), 1);
    // Pairs of grade and expected sublevel. Grade -5 is treated as grade 0 and 42 as grade 10, the
    // last one.
    const int expected[][2] = {{-5, 0}, {0, 0}, {2, 1}, {4, 2}, {10, 3}, {42, 3}};
    for (const auto& c : expected) {
        set.m_tLevel.SetSublevelFromStartingGrade(c[0]);
        EXPECT_EQ(c[1], set.m_tLevel.GetSublevelNum()) << c[0];
    }
    // A start outside the list is brought into it.
    SublevelSet bad;
    std::string text = ListText();
    // The lengths 10 and 14 cover the whole attribute text being replaced. With five sublevels the
    // start of 40 comes out as 4, the last index, and the start of -3 as 0.
    text.replace(text.find("Grade8=\"3\""), 10, "Grade8=\"40\"");
    text.replace(text.find("EarlyPre-K=\"0\""), 14, "EarlyPre-K=\"-3\"");
    Read(bad, text, 1);
    bad.m_tLevel.SetSublevelFromStartingGrade(10);
    EXPECT_EQ(4, bad.m_tLevel.GetSublevelNum());
    bad.m_tLevel.SetSublevelFromStartingGrade(0);
    EXPECT_EQ(0, bad.m_tLevel.GetSublevelNum());
}

TEST_F(CurriculumTest, NumberAboveSublevelsAndNoLevels)
{
    SublevelSet set;
    Read(set,
         "<C><CurriculumList0><Levels Number=\"40\"><Sublevel Name=\"a\"/><Sublevel/></Levels></CurriculumList0></C>",
         0);
    // Number promises 40 but two sublevels are there, and the count follows what was found. The
    // one without a name counts too and has an empty name, which differs from the null given past
    // the end.
    EXPECT_EQ(2, set.m_tLevel.GetSublevelCount());
    EXPECT_STREQ("", set.m_tLevel.GetSublevelName(1));
    EXPECT_EQ(nullptr, set.m_tLevel.GetSublevelName(2));
    set.m_tLevel.SetSublevel(1);
    // Sublevel 1 is the last of the two, so there is nothing to move up to.
    EXPECT_FALSE(set.m_tLevel.IncrementSublevel());

    // A list without Levels (or no such list): no sublevels, no names, nothing moves.
    SublevelSet none;
    Read(none, "<C><CurriculumList0><AutoSublevelParameters QuestionsToAssess=\"4\"/></CurriculumList0></C>", 0);
    // The parameters are read even when the list has no levels.
    EXPECT_EQ(4, none.m_tSubleveler.m_tParams.m_iQuestionsToAssess);
    EXPECT_EQ(nullptr, none.m_tLevel.GetSublevelName());
    // Twelve answers are three times the four questions to assess, so the end of an evaluation is
    // covered as well and still changes nothing.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(SUBLEVEL_UNCHANGED, none.QuestionAnswered(i % 3 == 0, "", "", 1));
    char buffer[64];
    EXPECT_EQ(0, none.GetAchievementsAsXMLString(buffer, sizeof(buffer)));
    // The buffer starts uninitialised, so this also shows that a terminator is written when there
    // are no achievements.
    EXPECT_STREQ("", buffer);
}

TEST_F(CurriculumTest, AchievementsAsTextAndBack)
{
    SublevelSet set;
    Read(set, ListText(), 1);
    set.m_tLevel.SetSublevel(4);
    set.m_tLevel.SetAchievementAchieved();
    char buffer[64];
    // The 36 characters include the newline but not the terminator, so the buffer needs at least
    // 37.
    EXPECT_EQ(36, set.GetAchievementsAsXMLString(buffer, sizeof(buffer)));
    EXPECT_STREQ("<m_piAchieveArray 7=\"0\" 1234=\"1\" />\n", buffer);
    // Too small a buffer gets nothing rather than a cut line.
    char small[20];
    // Filled with 'x' so that an empty string afterwards can only come from a terminator written
    // by the call.
    std::memset(small, 'x', sizeof(small));
    set.GetAchievementsAsXMLString(small, sizeof(small));
    EXPECT_STREQ("", small);

    // Ids of four digits and more are read back.
    std::string text = "<r><m_piAchieveArray 7=\"1\" 1234=\"0\"/></r>";
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    // The first child of the document root is the r element, and its first child is the
    // achievement element. Reading overwrites in both directions: 7 becomes achieved, and 1234,
    // earned above, is cleared by its 0.
    set.SetAchievementsFromXMLNode(doc.GetRoot()->m_pFirstChild->m_pFirstChild);
    EXPECT_TRUE(set.m_tLevel.m_piAchieveArray[0]->m_bAchieved);
    EXPECT_FALSE(set.m_tLevel.m_piAchieveArray[1]->m_bAchieved);
}

TEST_F(CurriculumTest, MilestoneRegisteredOnceAchievementRewardedOnce)
{
    SublevelSet set;
    Read(set, ListText(), 1);
    set.m_tLevel.SetSublevel(1);
    EXPECT_TRUE(set.SublevelUp());  // leaves the achievement sublevel
    set.m_tLevel.SetSublevel(1);
    EXPECT_TRUE(set.SublevelUp());  // rewarded already
    EXPECT_TRUE(set.SublevelUp());  // leaves the milestone
    set.m_tLevel.SetSublevel(2);
    EXPECT_FALSE(set.m_tLevel.IsMilestone());
    EXPECT_TRUE(set.SublevelUp());
    // Four moves up give six lines. The first leaves sublevel 1 and earns 7, the second repeats
    // that move without the reward, the third leaves the milestone and earns 12, and the last
    // repeats it with the milestone already beaten. LevelUp names the sublevel arrived at.
    std::vector<std::string> expected = {"AchievementEarned id=7",   "LevelUp sublevel=\"1.3\"",
                                         "LevelUp sublevel=\"1.3\"", "AchievementEarned id=12",
                                         "LevelUp sublevel=\"1.4\"", "LevelUp sublevel=\"1.4\""};
    EXPECT_EQ(expected, LogLines());
    // A single line, although the milestone's sublevel was left twice. The name is stored in its
    // shortened form of 31 characters, so lookups must use that form too.
    EXPECT_EQ("CountingToTwentyAndThenOnToAHun\n", ReadFile(PlayerDir() + "milestones.txt"));
    EXPECT_TRUE(CMilestones::Instance()->IsBeaten("CountingToTwentyAndThenOnToAHun"));
}

TEST_F(CurriculumTest, MilestoneStartMovesToBeatenMilestoneAboveCurrent)
{
    SublevelSet set;
    Read(set, ListText(), 1);
    set.m_tLevel.SetSublevel(0);
    // Nothing beaten: stays, the milestones keep their sublevels.
    EXPECT_FALSE(set.CheckMilestoneLevel(true));
    EXPECT_EQ(0, set.m_tLevel.GetSublevelNum());
    EXPECT_EQ(3, set.m_tLevel.m_plMilestones[1]->m_iSublevel);

    // "Adding" sits at sublevel 3, above the current sublevel 0, so the next check has somewhere
    // to move to.
    ASSERT_TRUE(standin::AddBeatenMilestone(1, "Adding"));
    // Counters other than zero, so that the reset checked below can be seen: the move must begin a
    // new evaluation.
    set.m_tSubleveler.m_tState = tAssesmentState{3, 2, 1, 0};
    EXPECT_TRUE(set.CheckMilestoneLevel(true));
    EXPECT_EQ(3, set.m_tLevel.GetSublevelNum());
    EXPECT_FALSE(set.m_tLevel.IsMilestone());  // beaten: not active
    EXPECT_EQ(0, set.m_tSubleveler.m_tState.m_iQuestionsThisEval);
    EXPECT_FALSE(set.CheckForUnbeatenMilestoneLevel());

    // Not applied: the beaten milestone loses its sublevel.
    set.m_tLevel.SetSublevel(0);
    EXPECT_FALSE(set.m_tLevel.CheckForMilestoneStart(false));
    // -1 detaches the beaten milestone from the list's sublevels, while the unbeaten one keeps its
    // sublevel 2.
    EXPECT_EQ(-1, set.m_tLevel.m_plMilestones[1]->m_iSublevel);
    EXPECT_EQ(2, set.m_tLevel.m_plMilestones[0]->m_iSublevel);
}

}  // namespace
}  // namespace learntest
