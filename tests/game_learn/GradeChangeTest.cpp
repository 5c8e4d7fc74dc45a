// What the grade change's confirmation says each minigame will do, read from
// the title's curriculum as the game reads it: the committed title's spinner
// race keeps its level, the others start from the new grade's first level;
// "ResetSublevelForBASEGradeChange" counts only after its list's levels, and
// a list given twice is read in the order of the file.
#include "PlayersFlow.h"
#include "LearnTestSupport.h"
#include "PlayersCurriculum.h"
#include "io/IO_Archiver.h"
#include "io/IO_TextTable.h"

namespace learntest {
namespace {

using zoqhost::GradeChangeRule;

std::vector<std::pair<std::string, bool>> Pairs(const std::vector<GradeChangeRule>& p_lRules)
{
    std::vector<std::pair<std::string, bool>> pairs;
    for (const GradeChangeRule& rule : p_lRules) pairs.push_back({rule.m_sMinigame, rule.m_bRestarts});
    return pairs;
}

class GradeChangeTest : public LearnTest {};

TEST_F(GradeChangeTest, TheTitlesSpinnerRaceKeepsItsLevel)
{
    standin::SetTitlePath(ZOQ_TITLE_DIR);
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    ASSERT_TRUE(dravik::TextTable::Load("font/text.csv", "ENGLISH"));
    const std::vector<GradeChangeRule> rules = zoqhost::ReadGradeChangeRules();
    dravik::TextTable::Unload();
    io::Archiver::DestroyArchive();
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{
                  {"Scale", true}, {"Spin", false}, {"Words", true}, {"Apples", true}}),
              Pairs(rules));
    EXPECT_EQ(
        "Scale, Words and Apples start again from the new grade's first level; Spin keeps the level it has reached. "
        "Journeys, badges and saves stay.",
        zoqhost::GradeChangeText(rules));
}

TEST_F(GradeChangeTest, TheFlagCountsAfterItsListsLevelsInTheOrderOfTheFile)
{
    const std::string levels = "<Levels Number=\"1\"><Sublevel Name=\"1.1\"/></Levels>";
    const std::string keep = "<ResetSublevelForBASEGradeChange True=\"0\"/>";
    const struct {
        std::string lists;
        std::vector<std::pair<std::string, bool>> rules;
    } cases[] = {
        // No flag: every list starts again.
        {"<CurriculumList0>" + levels + "</CurriculumList0><CurriculumList1>" + levels + "</CurriculumList1>",
         {{"the balance scale", true}, {"the spinner race", true}}},
        // After the levels: kept; before them: the levels set it back.
        {"<CurriculumList0>" + levels + keep + "</CurriculumList0><CurriculumList1>" + keep + levels +
             "</CurriculumList1>",
         {{"the balance scale", false}, {"the spinner race", true}}},
        // Only True="1" starts again; any other value, or none, keeps.
        {"<CurriculumList0>" + levels + "<ResetSublevelForBASEGradeChange True=\"1\"/></CurriculumList0>" +
             "<CurriculumList2>" + levels + "<ResetSublevelForBASEGradeChange True=\"2\"/></CurriculumList2>" +
             "<CurriculumList3>" + levels + "<resetsublevelforbasegradechange/></CurriculumList3>",
         {{"the balance scale", true}, {"the word problems", false}, {"the apple orchard", false}}},
        // A list given twice: its second element's levels come later.
        {"<CurriculumList1>" + levels + keep + "</CurriculumList1><CurriculumList1>" + levels + "</CurriculumList1>",
         {{"the spinner race", true}}},
        {"<CurriculumList1>" + levels + "</CurriculumList1><CurriculumList1>" + keep + "</CurriculumList1>",
         {{"the spinner race", false}}},
        // A list without levels cannot be played: it is left out.
        {"<CurriculumList1>" + keep + "</CurriculumList1>", {}},
    };
    // No curriculum: nothing is known.
    EXPECT_TRUE(zoqhost::ReadGradeChangeRules().empty());
    for (const auto& c : cases) {
        WriteTitleFile("curriculum/CurriculumInitXML.CIF", "<Curriculum>" + c.lists + "</Curriculum>");
        EXPECT_EQ(c.rules, Pairs(zoqhost::ReadGradeChangeRules())) << c.lists;
    }
}

TEST_F(GradeChangeTest, TheConfirmationSaysWhatEachMinigameDoes)
{
    const struct {
        std::vector<GradeChangeRule> rules;
        const char* text;
    } cases[] = {
        {{}, "The minigames may start again from the new grade's first level."},
        {{{"Scale", true}, {"Spin", true}}, "Every minigame starts again from the new grade's first level."},
        {{{"Scale", false}, {"Spin", false}}, "Every minigame keeps the level it has reached."},
        {{{"Scale", true}, {"Spin", false}, {"Words", false}},
         "Scale starts again from the new grade's first level; Spin and Words keep the levels they have reached."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.text) + " Journeys, badges and saves stay.", zoqhost::GradeChangeText(c.rules));
}

}  // namespace
}  // namespace learntest
