// The balance scale's title content: the committed sprite files are what the
// code here makes (ZOQ_WRITE_BALANCE_FILES=1 writes them), and every name the
// game looks up is in the area's sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "game_common/CommittedFiles.h"
#include "BalanceDataSetWriter.h"
#include "BalanceTitleFiles.h"
#include "minigames/balance_scale/BalanceRules.h"
#include "support/QuietDebugLines.h"

namespace {

const std::string kSrc = std::string(ZOQ_SOURCE_DIR) + "/title/src/";
// Built from kSrc, so it must stay below it: objects at namespace scope in one source file are
// initialised in the order they are written.
const std::string kArea = kSrc + "balance_scale/";

// Matches at the very start of the text or right after a line break, so a hit in the middle of a
// line does not count. The first comparison is needed because the first line has no break before
// it.
bool HasLineStarting(const std::string& p_sText, const std::string& p_sStart)
{
    return p_sText.compare(0, p_sStart.size(), p_sStart) == 0 || p_sText.find("\n" + p_sStart) != std::string::npos;
}

// The bytes compared here come straight from the builders in BalanceTitleFiles.h, so moving a node
// or renaming an animation there makes this test fail until the committed files are written again.
TEST(BalanceTitle, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    gametest::ExpectCommittedFiles(kArea + "files/", balancetest::BalanceTitleFiles(), "ZOQ_WRITE_BALANCE_FILES");
}

// Whether an element at or below p_pElement satisfies the test.
bool Any(const xml::Element* p_pElement, const std::function<bool(const xml::Element*)>& p_fTest)
{
    // Tests the element itself before its children and stops at the first match, so the search
    // goes depth first in document order.
    if (p_fTest(p_pElement)) return true;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c; c = p_pElement->IterateChildren(c))
        if (Any(c, p_fTest)) return true;
    return false;
}

// Collects the names in a set, looks for each one among the elements of the screen, then searches
// the raw text for the calls. Names are compared exactly, so View_btn_pause and view_btn_hint must
// keep their different capitals.
TEST(BalanceTitle, TheScreenHasEveryViewAndEvent)
{
    std::string text = gametest::ReadFile(kArea + "files/gui/pre_flight.gui");
    ASSERT_FALSE(text.empty());
    // The document is given a pointer into text rather than a copy made here, so text must outlive
    // doc. The call searches at the end read the same buffer again and rely on parsing having left
    // those characters in place.
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    // Takes the first view below the root; the names have to be found in that view or beneath it,
    // as no other child of the root is searched.
    const xml::Element* top = doc.GetRoot()->IterateChildren(nullptr, "view");
    ASSERT_NE(nullptr, top);
    std::set<std::string> names = {"bg",
                                   "bg_2",
                                   "bg_3",
                                   "bg_4",
                                   "scales",
                                   "QX_startSpot",
                                   "view_playerBexilSpot",
                                   "view_doppleBexilSpot",
                                   "back_btn",
                                   "View_btn_pause",
                                   "view_btn_hint",
                                   "view_btn_repeat",
                                   "view_btn_confirm",
                                   "image_btn_confirm",
                                   "view_detectableOptArea",
                                   "view_detectableAnsArea",
                                   "Image_overlay_bush",
                                   "view_fixed_answer_basket_1",
                                   "textbox_fixed_answer_basket_1",
                                   "view_target_ring_1",
                                   "stylusStartSpot",
                                   "optionPileSpot",
                                   "answerSpot_1",
                                   "answerSpot_2",
                                   "buttonSpot",
                                   "image_stylus"};
    const char* looks[] = {"pile", "basket"};
    // Slots per kind. With two looks and four forms this makes (1 + 4 + 3) * 2 * 4 = 64 names.
    const struct {
        const char* kind;
        int slots;
    } kinds[] = {{"target", 1}, {"option", 4}, {"answer", 3}};
    for (const auto& k : kinds)
        for (int i = 1; i <= k.slots; ++i)
            for (const char* look : looks)
                for (const char* form :
                     {"view_%s_%s_%d", "textbox_%s_%s_%d", "image_%s_%s_%d", "image_flash_%s_%s_%d"}) {
                    char name[64];
                    // Each form takes the kind, the look and the slot in that order, so a new form
                    // needs the same three placeholders. Option, basket and 4 give
                    // image_flash_option_basket_4, 27 characters, well within the buffer.
                    std::snprintf(name, sizeof(name), form, k.kind, look, i);
                    names.insert(name);
                }
    for (int i = 1; i <= 4; ++i) names.insert("view_option_ring_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.insert("view_answer_ring_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) names.insert("view_answer_shadow_" + std::to_string(i));
    for (const std::string& name : names)
        EXPECT_TRUE(Any(top, [&](const xml::Element* e) {
            // An element without a name gives null here, which must be ruled out before the
            // comparison, because a std::string cannot be compared with a null pointer.
            const char* n = e->GetAttribute("name");
            return n != nullptr && name == n;
        })) << name;

    const char* calls[] = {"back_btn_ondown",       "pause_btn_ondown",   "repeat_btn_ondown",
                           "hint_btn_ondown",       "confirm_btn_ondown", "option_apples_OnDown",
                           "answer_apples_OnDown",  "option_apples_OnUp", "answer_apples_OnUp",
                           "OptionAreaOnUp",        "AnswerAreaOnUp",     "root_OnUp",
                           "target_basket_OnTouch", "target_pile_OnTouch"};
    // The closing bracket is left out of the search, so a call may carry arguments after the name.
    for (const char* c : calls) EXPECT_NE(std::string::npos, text.find(std::string("call(") + c)) << c;
    // The quotes are part of the search, so the word has to stand alone as a quoted value and not
    // merely inside a longer one.
    for (const char* e : {"\"enable\"", "\"disable\""}) EXPECT_NE(std::string::npos, text.find(e)) << e;
}

// Joins the sound and voice lists of four areas into one text and looks up every wanted id in it,
// so an id may come from any of these areas.
TEST(BalanceTitle, EverySoundAndVoiceIsThere)
{
    std::string ids;
    // The added line breaks keep the last line of one list from running into the first line of the
    // next, which would hide an id that has to start a line.
    for (const char* area : {"base", "shell", "data", "balance_scale"})
        ids += gametest::ReadFile(kSrc + area + "/sounds.txt") + "\n" +
               gametest::ReadFile(kSrc + area + "/voices.txt") + "\n";
    std::vector<std::string> wanted = {"MG_WEIGHT_MUSIC",
                                       "MG_WEIGHT_SFX",
                                       "MG_WEIGHT_SFX_SCALE1",
                                       "MG_WEIGHT_SFX_PILE1",
                                       "MG_WEIGHT_SFX_PILE2",
                                       "MG_WEIGHT_SFX_BASKET1",
                                       "MG_WEIGHT_SFX_BASKET2",
                                       "h_ZELM_CorrectAnswerSfx_6",
                                       "h_ZELM_WrongAnswerSfx_6",
                                       "h_ZELM_DefaultClickSfx_6",
                                       "L_ZELM_MenuSelectSfx_6",
                                       "h_ZELM_BackSfx_6",
                                       "MG_WEIGHT_CHAR_INTRO_APPLE1",
                                       "MG_WEIGHT_CHAR_INTRO_APPLE2",
                                       "MG_WEIGHT_CHAR_Q_01",
                                       "MG_WEIGHT_CHAR_Q_02_1",
                                       "MG_WEIGHT_CHAR_Q_02_2",
                                       "MG_WEIGHT_CHAR_WA_ALT1",
                                       "MG_WEIGHT_CHAR_WA_ALT4",
                                       "MG_WEIGHT_CHAR_SCALEFULL1",
                                       "MG_WEIGHT_CHAR_HINT_A1_1",
                                       "MG_WEIGHT_CHAR_HINT_A1_2",
                                       "MG_WEIGHT_CHAR_HINT_A1_3",
                                       "MG_WEIGHT_CHAR_HINT_A1_4",
                                       "MG_WEIGHT_CHAR_HINT_A2_1",
                                       "MG_WEIGHT_CHAR_HINT_B1_1",
                                       "MG_WEIGHT_CHAR_H2P_END"};
    // Ids that differ only in a final number counted from 1. The base holds everything before that
    // number, so MG_WEIGHT_CHAR_H2P_ALT_0 with 9 stands for ALT_01 to ALT_09; a count of 10 would
    // give ALT_010.
    const struct {
        const char* base;
        int count;
    } families[] = {{"MG_WEIGHT_CHAR_INTRO2_APPLE", 5}, {"MG_WEIGHT_CHAR_CONFIRM_EMPTY", 2},
                    {"MG_WEIGHT_CHAR_CONFIRM_YES", 2},  {"MG_WEIGHT_CHAR_CA_APPLE", 4},
                    {"MG_WEIGHT_CHAR_WA_LIGHT", 4},     {"MG_WEIGHT_CHAR_WA_HEAVY", 4},
                    {"MG_WEIGHT_CHAR_MORE_APPLE", 3},   {"MG_WEIGHT_CHAR_Q_NEXT_", 3},
                    {"MG_WEIGHT_CHAR_OUTRO", 3},        {"MG_WEIGHT_CHAR_H2P_ALT_0", 9}};
    for (const auto& f : families)
        for (int i = 1; i <= f.count; ++i) wanted.push_back(f.base + std::to_string(i));
    for (const char* code : {"LUMB", "NIBR", "CORV", "SKAR"})
        for (int i = 1; i <= 2; ++i) {
            wanted.push_back(std::string("MG_WEIGHT_CHAR_INTRO_") + code + std::to_string(i));
            wanted.push_back(std::string("MG_WEIGHT_CHAR_CA_") + code + std::to_string(i));
        }
    // Zero is included, so this adds 21 number ids.
    for (int n = 0; n <= 20; ++n) wanted.push_back("MG_DAT_NUM_" + std::to_string(n));
    // The space after the id marks its end: without it MG_DAT_NUM_1 would be satisfied by
    // MG_DAT_NUM_10. The id may open a line or stand later in it between two spaces.
    for (const std::string& id : wanted)
        EXPECT_TRUE(HasLineStarting(ids, id + " ") || ids.find(" " + id + " ") != std::string::npos) << id;
}

// Walks down by element name from the root to the levels of list zero, then compares the names by
// position, so the order in the file matters as much as the spelling.
TEST(BalanceTitle, CurriculumListZeroNamesTheTwelveSublevels)
{
    std::string text = gametest::ReadFile(kSrc + "learn/files/curriculum/CurriculumInitXML.CIF");
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    const xml::Element* cur = doc.GetRoot()->IterateChildren(nullptr, "Curriculum");
    ASSERT_NE(nullptr, cur);
    const xml::Element* list = cur->IterateChildren(nullptr, "CurriculumList0");
    ASSERT_NE(nullptr, list);
    const xml::Element* levels = list->IterateChildren(nullptr, "Levels");
    ASSERT_NE(nullptr, levels);
    std::vector<std::string> names;
    // A sublevel without a Name is kept as an empty string. Leaving it out would shift the later
    // names and blame the wrong entries.
    for (const xml::Element* s = levels->IterateChildren(nullptr, "Sublevel"); s;
         s = levels->IterateChildren(s, "Sublevel"))
        names.push_back(s->GetAttribute("Name") ? s->GetAttribute("Name") : "");
    // Stops the test on a wrong count, since the loop below reads twelve entries and would run
    // past a shorter list.
    ASSERT_EQ(12u, names.size());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(names[i], zoq::PF_Rules::kSublevelNames[i]);
}

// The sample data set: nine sublevels in order, each with questions, and every
// question set up over many seeds ends with the needed answers offered.
TEST(BalanceTitle, SampleDataSetSetsUpEveryQuestion)
{
    const zoq_test::QuietDebugLines quiet;
    BalanceArrays d(gametest::ReadFile(kArea + "files/minigame_data/pre_flight_dataset.xml"));
    // Must hold before the loops, which index the records 0 to 8.
    ASSERT_EQ(9, d.loaded);
    // The records stand in this order in the array, and RecordIndex has to return the same
    // position: 2.1 is record 4 and 3.2 is record 7.
    const char* order[] = {"1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "3.2", "3.3"};
    for (int r = 0; r < 9; ++r) {
        EXPECT_STREQ(d.sublevels[r].sublevel_index, order[r]);
        EXPECT_GT(d.sublevels[r].question_count, 0) << order[r];
        EXPECT_EQ(zoq::PF_Rules::RecordIndex(order[r]), r);
    }
    for (int r = 0; r < 9; ++r) {
        const zoq::PF_DataSetManager::PF_Sublevel& rec = d.sublevels[r];
        // All questions lie in one array and a sublevel owns the stretch from first_question on,
        // question_count long, so q indexes the whole array and not the sublevel.
        for (int q = rec.first_question; q < rec.first_question + rec.question_count; ++q) {
            const zoq::PF_DataSetManager::PF_Question& question = d.questions[q];
            for (unsigned seed = 0; seed < 10000; ++seed) {
                // Seeding with the loop counter makes every pass repeatable: the seed printed on
                // failure sets up the same question again with the same C library.
                std::srand(seed);
                // A fresh set-up for each seed, so nothing from the pass before can make up for a
                // missing option.
                zoq::PF_Rules::SetUp s;
                zoq::PF_Rules::SetUpQuestion(question, rec, s);
                // The needed values, each offered as often as it is needed.
                std::multiset<std::string> offered, needed;
                for (int i = 0; i < s.optionSlots; ++i) {
                    // Unused slots are passed over, so whatever value they hold is not counted as
                    // offered.
                    if (!s.optionUsed[i]) continue;
                    char t[16];
                    // Options are turned back into text because the answers in the data are text.
                    // The match is therefore on spelling: an offered 1/2 does not satisfy a needed
                    // 2/4.
                    zoq::PF_FractionAndIntMath::FormatValue(t, sizeof(t), s.options[i]);
                    offered.insert(t);
                }
                const char* answers[3] = {question.correct_answer_1, question.correct_answer_2,
                                          question.correct_answer_3};
                // A fixed first slot is already filled, so its answer need not be offered, and -1
                // marks an answer that is not used. With answers 2, 3 and -1 and a fixed first
                // slot, only 3 is needed and the expected count is 1.
                for (int a = rec.bool_first_slot_fixed ? 1 : 0; a < 3; ++a)
                    if (std::strcmp(answers[a], "-1") != 0) needed.insert(answers[a]);
                ASSERT_EQ(static_cast<int>(needed.size()), s.numAnswersNeeded) << order[r] << " question " << q;
                for (const std::string& n : needed) {
                    // Counts are compared because an answer can be needed twice: for 3 and 3 one
                    // offered 3 is not enough, as each 3 needs its own slot. Extra options beyond
                    // the needed ones are allowed.
                    ASSERT_GE(offered.count(n), needed.count(n)) << order[r] << " question " << q << " seed " << seed;
                }
            }
            // The given answers, with a fixed first one, balance the target.
            const char* answers[3] = {question.correct_answer_1, question.correct_answer_2, question.correct_answer_3};
            zoq::PF_FractionAndIntMath::MATH_MixedNumber values[3];
            // Packs the used answers at the front, since CompareSum reads the first count values.
            // The balance does not depend on the seed, so it is checked once per question.
            int count = 0;
            for (const char* a : answers)
                if (std::strcmp(a, "-1") != 0) values[count++] = zoq::PF_FractionAndIntMath::StrToFractionMathFormat(a);
            // The comparison gives 0 when the sum equals the target, so both too light and too
            // heavy fail here.
            EXPECT_EQ(0, zoq::PF_FractionAndIntMath::CompareSum(
                             zoq::PF_FractionAndIntMath::StrToFractionMathFormat(question.target_value), values, count))
                << order[r] << " question " << q;
        }
    }
}

}  // namespace
