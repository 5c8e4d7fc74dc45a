// Every name the orchard looks up is in the sample title: its screens' views
// and events, its pictures, its sounds and voice lines, its question file and
// the curriculum's seven sublevels.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "game_common/ArchivedTitle.h"
#include "StandIn.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "minigames/apple_orchard/AO_Rules.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

using namespace zoq;

namespace {

using gametest::Num;

// Adds nothing to its base; it gives these tests a suite name of their own.
class OrchardTitleTest : public gametest::ArchivedTitleTest {};

// Every "name" attribute and event type of a screen, and every picture it shows.
void Collect(const xml::Element* p_pEl, std::set<std::string>& p_rNames, std::set<std::string>& p_rEvents,
             std::set<std::string>& p_rImages)
{
    // Passing null fetches the first child and passing a child fetches the next. The element
    // handed in is not itself read, so a name on the document's root does not reach the sets.
    for (const xml::Element* e = p_pEl->IterateChildren(nullptr); e; e = p_pEl->IterateChildren(e)) {
        if (const char* n = e->GetAttribute("name")) p_rNames.insert(n);
        if (const char* img = e->GetAttribute("image")) p_rImages.insert(img);
        // The type is tested before it is inserted because a std::string cannot be made from a
        // null pointer.
        if (std::string(e->GetName()) == "event" && e->GetAttribute("type")) p_rEvents.insert(e->GetAttribute("type"));
        // Goes down through all levels into the same sets, so a name counts as found wherever in
        // the tree it stands; its parent is not checked.
        Collect(e, p_rNames, p_rEvents, p_rImages);
    }
}

}  // namespace

TEST_F(OrchardTitleTest, ScreensHoldEveryViewAndEvent)
{
    std::set<std::string> names, events, images;
    {
        // The document lives only in this block. The sets hold copies of the strings, so they stay
        // valid after it is gone.
        xml::Document doc("gui/apple_orchard.gui", false);
        ASSERT_NE(doc.GetRoot(), nullptr);
        Collect(doc.GetRoot(), names, events, images);
    }
    std::vector<std::string> want = {"bg",
                                     "bg_2",
                                     "bg_3",
                                     "bg_4",
                                     "view_apple_shelf",
                                     "view_apple_slider",
                                     "image_btn_confirm",
                                     "back_btn",
                                     "image_stylus",
                                     "stylusStartSpot",
                                     "view_playerBexilSpot",
                                     "View_btn_pause",
                                     "view_btn_hint",
                                     "image_btn_hint",
                                     "image_btn_repeat"};
    // Views are numbered from 1, while game code counts apples and slots from 0. Each of the ten
    // apples needs its five views, and each of the five slots its seven.
    for (int i = 1; i <= 10; ++i)
        for (const char* f : {"image_apple_%d", "view_tree_apple_%d", "image_tree_ring_%d", "image_shelf_apple_%d",
                              "image_shelf_ring_%d"})
            want.push_back(Num(f, i));
    for (int i = 1; i <= 5; ++i)
        for (const char* f :
             {"image_slider_slot_%d", "view_option_box_%d", "image_option_box_%d", "textbox_wholeNum_%d",
              "textbox_slider_%d", "textbox_option_box_num_%d", "textbox_option_box_denom_%d"})
            want.push_back(Num(f, i));
    // EXPECT rather than ASSERT, so that one run lists all the missing names.
    for (const std::string& n : want) EXPECT_TRUE(names.count(n)) << "view " << n;

    for (const char* e : {"startup",
                          "finish",
                          "slide_in",
                          "slide_out",
                          "fractionAppear",
                          "fractionDisappear",
                          "apple_green",
                          "apple_red",
                          "select_apple_green",
                          "select_apple_red",
                          "apple_green_fall",
                          "apple_red_fall",
                          "normal_fraction_box",
                          "select_fraction_box",
                          "flash_fraction_box",
                          "press_confirm",
                          "normal_confirm",
                          "press_back_btn",
                          "select_hint",
                          "select_repeat"})
        EXPECT_TRUE(events.count(e)) << "event " << e;
    // Event names are put together from a state and a word for the fill, for example
    // "flash_apple_" + "half"; all 15 pairs must exist.
    for (const char* n : {"empty", "quarter", "half", "threequarter", "full"})
        for (const char* k : {"normal_apple_", "flash_apple_", "select_apple_"})
            EXPECT_TRUE(events.count(std::string(k) + n)) << k << n;
    // The pictures come from the screen itself, not from a list here, so a picture added to the
    // screen is checked without changing this test.
    for (const std::string& img : images) EXPECT_TRUE(io::File::Exists(img.c_str(), false)) << img;

    // Separate sets for the tutorial screen: with shared ones, a name found in the orchard screen
    // could hide its absence here.
    std::set<std::string> tnames, tevents, timages;
    {
        xml::Document doc("gui/mini_game_tutorial.gui", false);
        ASSERT_NE(doc.GetRoot(), nullptr);
        Collect(doc.GetRoot(), tnames, tevents, timages);
    }
    // Each of the ten places needs both its node and its cupcake picture view.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(tnames.count(Num("cupcake_plate_node_%d", i))) << i;
        EXPECT_TRUE(tnames.count(Num("image_cupcake_%d", i))) << i;
    }
    EXPECT_TRUE(tevents.count("normal_cupcake"));
    EXPECT_TRUE(tevents.count("normal_cupcake_blue"));
    for (const std::string& img : timages) EXPECT_TRUE(io::File::Exists(img.c_str(), false)) << img;
}

TEST_F(OrchardTitleTest, EveryLineAndSoundHasAnId)
{
    std::set<std::string> ids;
    // An ASSERT failing inside the helper leaves only the helper. The wrapper ends this test too,
    // which would otherwise go on and report each wanted id as missing.
    ASSERT_NO_FATAL_FAILURE(gametest::ReadSoundIds(ids));
    std::vector<std::string> want = {"MG_ORCHARD_MUSIC",
                                     "MG_ORCHARD_SFX_PICK",
                                     "MG_ORCHARD_SFX_DROP",
                                     "MG_ORCHARD_CHAR_H2P_STG1_01",
                                     "MG_ORCHARD_CHAR_H2P_STG1_02",
                                     "MG_ORCHARD_CHAR_H2P_STG1_03_A",
                                     "MG_ORCHARD_CHAR_STG1_Q1",
                                     "MG_ORCHARD_CHAR_STG1_Q2",
                                     "MG_ORCHARD_CHAR_WA_1",
                                     "MG_ORCHARD_CHAR_WA_2",
                                     "MG_ORCHARD_CHAR_WA_3",
                                     "MG_WORD_NA_THISISANSWER",
                                     "MG_ORCHARD_CHAR_H2P_STG2_A_01",
                                     "MG_ORCHARD_CHAR_H2P_STG2_A_02",
                                     "MG_ORCHARD_CHAR_H2P_STG2_B_01",
                                     "MG_ORCHARD_CHAR_STG2_Q1",
                                     "MG_ORCHARD_CHAR_STG2_Q2",
                                     "MG_ORCHARD_CHAR_STG2_CA_1",
                                     "MG_ORCHARD_CHAR_STG2_CA_2",
                                     "MG_ORCHARD_CHAR_STG2_CA_3_GREEN",
                                     "MG_ORCHARD_CHAR_STG2_CA_3_RED",
                                     "MG_ORCHARD_CHAR_STG2_WA_A1",
                                     "MG_ORCHARD_CHAR_STG2_WA_B1",
                                     "MG_ORCHARD_CHAR_STG2_WA_B2",
                                     "MG_ORCHARD_CHAR_STG2_WA_B3",
                                     "MG_ORCHARD_CHAR_STG2_WA_B4",
                                     "MG_ORCHARD_CHAR_STG2_HINT1_01",
                                     "MG_ORCHARD_CHAR_STG2_HINT2_01",
                                     "MG_ORCHARD_CHAR_IDLE",
                                     "MG_ORCHARD_CHAR_IDLE2",
                                     "MG_ORCHARD_STG2_FINAL_CA",
                                     "h_ZELM_DefaultClickSfx_6",
                                     "L_ZELM_MenuSelectSfx_6",
                                     "L_ZELM_BackSfx_6",
                                     "h_ZELM_CorrectAnswerSfx_6",
                                     "h_ZELM_WrongAnswerSfx_6"};
    // Each of the four codes brings 13 ids: two intro lines, one outro line, and five each for
    // right and wrong answers.
    for (const char* c : {"LUMB", "NIBR", "CORV", "SKAR"}) {
        for (int v = 1; v <= 2; ++v) want.push_back(std::string("MG_ORCHARD_CHAR_INTRO_") + c + std::to_string(v));
        want.push_back(std::string("MG_ORCHARD_CHAR_OUTRO_") + c + "1");
        for (int v = 1; v <= 5; ++v) {
            want.push_back(std::string("MG_ALL_CHAR_CA_") + c + std::to_string(v));
            want.push_back(std::string("MG_ALL_CHAR_WA_") + c + std::to_string(v));
        }
    }
    for (int n = 1; n <= 4; ++n) want.push_back(Num("MG_ORCHARD_CHAR_INTRO_NARR%d", n));
    for (int n = 1; n <= 3; ++n) want.push_back(Num("MG_ORCHARD_CHAR_STG1_CA_%d", n));
    // Two digits with a leading zero, MG_ORCHARD_CHAR_STG1_HINT1_01 to _14, the form in which the
    // word table names its hint lines.
    for (int n = 1; n <= 14; ++n) want.push_back(Num("MG_ORCHARD_CHAR_STG1_HINT1_%02d", n));
    // Zero is included because a question may have no apple of one colour; ten is the most a
    // question holds.
    for (int n = 0; n <= 10; ++n) want.push_back(Num("MG_DAT_NUM_%d", n));
    // Written out in full because the steps are not a regular product: 1X3 has STEP1_3 but no
    // STEP1_1, and 2X2 has a single STEP1 line. Loops would ask for ids that are not wanted.
    for (const char* k : {"1X1_STEP1_1", "1X1_STEP1_2", "1X1_STEP2_1", "1X1_STEP3_1", "1X2_STEP1_1", "1X2_STEP1_2",
                          "1X2_STEP2_1", "1X2_STEP3_1", "1X3_STEP1_3", "1X3_STEP2_1", "1X3_STEP3_1", "2X2_STEP1_1",
                          "2X2_STEP2_1", "2X2_STEP3_1", "3X2_STEP1_1", "3X2_STEP1_2", "3X2_STEP2_1", "3X2_STEP3_1"})
        want.push_back(std::string("MG_APPLE_DYNTUT_") + k);
    // Tries each word at each position and takes the ids from the table itself, so they are not
    // typed a second time here. Most pairs are no match and return null, such as "certain" at
    // position 1, and add nothing.
    for (int p = 1; p <= 5; ++p)
        for (const char* w : {"impossible", "no chance", "0percent", "unlikely", "possible", "50-50", "equally likely",
                              "50percent", "likely", "probable", "certain", "sure", "definite", "100percent"})
            if (const AO_WordLines* l = AO_FindWordLines(p, w)) {
                want.push_back(l->m_szWordLine);
                want.push_back(l->m_szHintLine);
            }
    for (const std::string& id : want) EXPECT_TRUE(ids.count(id)) << id;
}

TEST_F(OrchardTitleTest, QuestionFileHoldsSixSublevelsOfSoundQuestions)
{
    // The loader gets bare pointers without sizes, so both arrays have to be large enough for the
    // whole question file before the call.
    std::unique_ptr<AO_DataSetManager::AO_Question[]> q(new AO_DataSetManager::AO_Question[300]);
    std::unique_ptr<AO_DataSetManager::AO_Sublevel[]> s(new AO_DataSetManager::AO_Sublevel[6]);
    AO_DataSetManager::LoadDataSet(q.get(), s.get());
    // Six records against seven curriculum sublevels: "3.1" is the review and draws on the others.
    // The order matters, because AO_SublevelDatasetIndex returns fixed places in it, for example 4
    // for "3.2".
    const char* const order[6] = {"1.1", "1.2", "2.1", "2.2", "3.2", "3.3"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_STREQ(s[r].m_sSublevelIndex, order[r]);
        // A sublevel without questions would pass the loop below unchecked, so an empty one stops
        // the test here.
        ASSERT_GT(s[r].m_iNumQuestions, 0) << r;
        // All sublevels share one question array, and each owns the run that starts at
        // m_iFirstQuestion. With first 10 and count 5, it covers 10 to 14.
        for (int i = s[r].m_iFirstQuestion; i < s[r].m_iFirstQuestion + s[r].m_iNumQuestions; ++i) {
            const AO_DataSetManager::AO_Question& Q = q[i];
            SCOPED_TRACE(i);
            // The tree and the shelf have views for ten apples, so the two colours together may
            // not exceed that.
            EXPECT_LE(Q.m_iGreenApples + Q.m_iRedApples, 10);
            // The right word stands on a position and has a line there.
            int found = 0;
            // Compares the letters exactly, which is stricter than the game's lookup, where case
            // is ignored. The position goes to the word table as k + 1 because that table counts
            // from 1.
            for (int k = 0; k < 5; ++k)
                for (int w = 0; w < 4; ++w)
                    if (std::string(Q.m_lSliderOptions[k].m_lWords[w]) == Q.m_sCA_A) {
                        ++found;
                        EXPECT_NE(AO_FindWordLines(k + 1, Q.m_sCA_A), nullptr);
                    }
            // Exactly one match: none would leave the question without a right position, and two
            // would make the right position ambiguous.
            EXPECT_EQ(found, 1) << Q.m_sCA_A;
            AO_FractionBoxes b;
            AO_FillFractionBoxes(Q, b);
            // The fill must ask for the colour the record names. This runs the real records
            // through the same function that RulesTest feeds with made-up ones.
            EXPECT_EQ(b.m_bAskGreen, std::string(Q.m_sQuestionType) == "green");
        }
    }
}

TEST_F(OrchardTitleTest, CurriculumListThreeNamesTheSevenSublevels)
{
    // The expected names come from the game's own list, whose length is AO_CURRICULUM_SUBLEVELS.
    // The review "3.1" is among them, although the question file has no record for it.
    gametest::ExpectSublevelNames(
        "CurriculumList3", std::vector<std::string>(kAOSublevelsList, kAOSublevelsList + AO_CURRICULUM_SUBLEVELS));
}
