// The word game's title content: the committed sprite files are what the code
// here makes (ZOQ_WRITE_WORD_FILES=1 writes them), and every name the game
// looks up is in the sample title: views and events of its screens, sprite
// files and their pictures, the effect, the question file, every voice line of
// every journey and the curriculum's eleven sublevels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_common/ArchivedTitle.h"
#include "game_common/CommittedFiles.h"
#include "StandIn.h"
#include "WordTitleFiles.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "minigames/word_problem/WP_Rules.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

using namespace zoq;

namespace {

using gametest::Num;

// The trailing slash matters because paths are appended to this string directly. It names the
// source tree on disk, which the tests read when they need a file's bytes rather than the title's
// answer to a lookup.
const std::string kSrc = std::string(ZOQ_SOURCE_DIR) + "/title/src/";

// Adds nothing to the shared fixture; it exists so that these tests get a suite name of their own.
// The committed-file test stays outside it under another name, since gtest does not let TEST and
// TEST_F share a suite.
class WordTitleTest : public gametest::ArchivedTitleTest {};

// Walks the tree depth first and adds to the three sets, which are never cleared here. Only
// children are examined, so attributes on the element first passed in are not collected. Names
// come from elements of every kind, and repeats merge in the sets.
void Collect(const xml::Element* p_pEl, std::set<std::string>& p_rNames, std::set<std::string>& p_rEvents,
             std::set<std::string>& p_rFiles)
{
    for (const xml::Element* e = p_pEl->IterateChildren(nullptr); e; e = p_pEl->IterateChildren(e)) {
        // GetAttribute's result is tested before use because building a std::string from a null
        // pointer is undefined.
        if (const char* n = e->GetAttribute("name")) p_rNames.insert(n);
        if (const char* img = e->GetAttribute("image")) p_rFiles.insert(img);
        // The attribute lacks the last two letters of the file's name: a sprite_path ending in
        // ".vnkb" is recorded as ending in ".vnkbfx".
        if (const char* spr = e->GetAttribute("sprite_path")) p_rFiles.insert(std::string(spr) + "fx");
        // An event's type and its action go into the same set, so a later lookup does not tell
        // which of the two attributes matched.
        if (std::string(e->GetName()) == "event" && e->GetAttribute("type")) p_rEvents.insert(e->GetAttribute("type"));
        if (std::string(e->GetName()) == "event" && e->GetAttribute("do")) p_rEvents.insert(e->GetAttribute("do"));
        Collect(e, p_rNames, p_rEvents, p_rFiles);
    }
}

}  // namespace

TEST(WordTitleFiles, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    // The keys of the made files are paths relative to this directory, as the lookups of
    // world_game.vnkbfx further down show.
    gametest::ExpectCommittedFiles(kSrc + "word_problem/files/", wordtest::WordTitleFiles(), "ZOQ_WRITE_WORD_FILES");
}

TEST_F(WordTitleTest, ScreenHoldsEveryViewAndEvent)
{
    std::set<std::string> names, events, files;
    {
        // The document lives only in this block. The sets hold std::string copies, so the names
        // remain valid after it is gone.
        xml::Document doc("gui/word_game.gui", false);
        // This must be an ASSERT: Collect uses the root without checking it, and a fatal failure
        // leaves the test first.
        ASSERT_NE(doc.GetRoot(), nullptr);
        Collect(doc.GetRoot(), names, events, files);
    }
    std::vector<std::string> want = {"bg",
                                     "bg_2",
                                     "bg_3",
                                     "bg_4",
                                     "back_btn",
                                     "image_btn_confirm",
                                     "view_btn_confirm",
                                     "image_mini_bubbles",
                                     "image_stylus",
                                     "stylusStartSpot",
                                     "htp_ansSpot",
                                     "htp_doneSpot",
                                     "View_gem",
                                     "Image_gem",
                                     "view_playerBexilSpot",
                                     "view_doppleBexilSpot",
                                     "View_btn_pause",
                                     "view_btn_hint",
                                     "image_btn_hint",
                                     "image_btn_repeat"};
    // View names count from 1, while the bubbleTouched calls looked up below count from 0, so the
    // ranges are 1 to 3 here and 0 to 2 there.
    for (int i = 1; i <= 3; ++i) {
        want.push_back(Num("textbox_option_%d", i));
        want.push_back(Num("image_bubble_%d", i));
    }
    for (int i = 1; i <= 9; ++i) want.push_back(Num("spot_arg_%d", i));
    // EXPECT rather than ASSERT lets one run report all the missing names.
    for (const std::string& n : want) EXPECT_TRUE(names.count(n)) << "view " << n;
    // Each call is matched as a whole string, arguments included, so a different spelling or an
    // added space in the screen file counts as missing.
    for (const char* e : {"startup", "finish", "gem_poof", "call(Back)", "call(pause_button_touched)",
                          "call(hint_button_touched)", "call(repeat_button_touched)", "call(bubbleTouched,0)",
                          "call(bubbleTouched,1)", "call(bubbleTouched,2)", "call(bexil_onTouch)"})
        EXPECT_TRUE(events.count(e)) << "event " << e;
    // The paths come from the screen itself, so an image or sprite added there is checked without
    // any change to this test.
    for (const std::string& f : files) EXPECT_TRUE(io::File::Exists(f.c_str(), false)) << f;

    // Fresh sets keep a name found in the game's screen from satisfying a lookup meant for the
    // tutorial's.
    std::set<std::string> tnames, tevents, tfiles;
    {
        xml::Document doc("gui/mini_game_tutorial.gui", false);
        ASSERT_NE(doc.GetRoot(), nullptr);
        Collect(doc.GetRoot(), tnames, tevents, tfiles);
    }
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(tnames.count(Num("cupcake_plate_node_%d", i))) << i;
        EXPECT_TRUE(tnames.count(Num("image_cupcake_%d", i))) << i;
    }
    EXPECT_TRUE(tevents.count("normal_cupcake"));
    EXPECT_TRUE(tevents.count("anim_cupcake"));
}

// The sprite files and their pictures, the small characters with their dark
// double's animations and atlases, and the puff.
TEST_F(WordTitleTest, SpritesPicturesAndEffectAreThere)
{
    for (const char* f : {"vornak/world_game/world_game.vnkbfx", "vornak/world_game/world_game_atlas0.png",
                          "vornak/world_game/bubble_atlas0.png", "vornak/world_game/mini_bubbles_atlas0.png",
                          "vornak/world_game/hint_btn_atlas0.png", "vornak/world_game/repeat_btn_atlas0.png",
                          "Effects/PFX/PFX_doppleganger_pooof.pfx", "gfx/word_game/bg.png"})
        EXPECT_TRUE(io::File::Exists(f, false)) << f;
    for (int t = 1; t <= 6; ++t) {
        // The folder says "mini" and the file "Mini": for 3 they are
        // "vornak/characters/bexil_03_mini/" and "bexil_03_Mini.vnkbfx". The zero is literal, so
        // the pattern suits single digits only.
        const std::string dir = Num("vornak/characters/bexil_0%d_mini/", t);
        const std::string sprite = dir + Num("bexil_0%d_Mini.vnkbfx", t);
        EXPECT_TRUE(io::File::Exists(sprite.c_str(), false)) << sprite;
        for (const char* atlas : {"bexil_0%d_Mini_atlas0.png", "bexil_0%d_Mini_atlas0_dg.png"}) {
            const std::string p = dir + Num(atlas, t);
            EXPECT_TRUE(io::File::Exists(p.c_str(), false)) << p;
        }
        std::string bytes;
        // The sprite's source may lie under either area. The first non-empty read wins, so
        // balance_scale takes precedence; if neither yields anything, bytes stays empty and every
        // animation lookup below fails.
        for (const char* area : {"balance_scale", "word_problem"}) {
            bytes = gametest::ReadFile(kSrc + area + "/files/" + sprite);
            if (!bytes.empty()) break;
        }
        // The terminating zero is part of the search, so "idle_02" is not satisfied by
        // "idle_02_dg" alone. It has to be added as a char to a std::string, because a C string
        // would end before it.
        for (const char* anim :
             {"idle_02", "talk_02", "correct_01", "incorrect_01", "idle_02_dg", "talk_02_dg", "run_01_dg"})
            EXPECT_NE(bytes.find(std::string(anim) + '\0'), std::string::npos) << sprite << " " << anim;
    }
    // Kept in a local so that begin and end below come from the same container; two separate calls
    // would give iterators into different temporaries. A missing key makes at() throw, which fails
    // the test.
    const auto made = wordtest::WordTitleFiles();
    const std::string world(made.at("vornak/world_game/world_game.vnkbfx").begin(),
                            made.at("vornak/world_game/world_game.vnkbfx").end());
    std::vector<std::string> anims = {"normal_gem_red",    "normal_gem_grey",   "normal_sign_plus",
                                      "normal_sign_minus", "normal_sign_times", "normal_sign_divide"};
    for (int j = 1; j <= 6; ++j) anims.push_back(Num("journey_%d_gem", j));
    for (const std::string& a : anims) EXPECT_NE(world.find(a + '\0'), std::string::npos) << a;
}

TEST_F(WordTitleTest, EveryLineAndSoundHasAnId)
{
    std::set<std::string> ids;
    // A fatal failure inside a helper only leaves the helper. This wrapper stops the test too, so
    // the ids are not compared with a partly filled set.
    ASSERT_NO_FATAL_FAILURE(gametest::ReadSoundIds(ids));
    std::vector<std::string> want = {"MG_WORD_MUS",
                                     "MG_RACE_SFX_END_POOF",
                                     "MG_RACE_SFX_END_STINGER",
                                     "MG_FLIGHT_SFX_CTRL_GALLOP",
                                     "MG_WORD_CHAR_INTRO2_NARR1",
                                     "MG_WORD_CHAR_INTRO2_NARR2",
                                     "MG_WORD_DAT_WHICH_EQATION_ALL",
                                     "MG_WORD_DAT_INTRO_HADBAGWITH",
                                     "MG_WORD_DAT_QTY_Q1_1",
                                     "MG_WORD_DAT_QTY_Q1_2",
                                     "MG_WORD_CHAR_WA3_NARR",
                                     "MG_WORD_CHAR_WA_TRYTHIS",
                                     "MG_WORD_CHAR_WA2_NARR",
                                     "MG_ORCHARD_CHAR_STG2_WA_A1",
                                     "MG_WORD_NA_THISISANSWER",
                                     "MG_WORD_CHAR_IDLE_NARR1",
                                     "MG_WORD_CHAR_IDLE_NARR2",
                                     "MG_ORCHARD_CHAR_STG1_CA_2",
                                     "MG_ORCHARD_CHAR_STG1_CA_3",
                                     "MG_WORD_CHAR_CA_NARR3",
                                     "MG_WORD_CHAR_CA_NARR_SETUP_LOOP",
                                     "MG_WORD_DYNTUT_3X2_STEP1_1",
                                     "MG_WORD_DYNTUT_3X3_STEP1_1",
                                     "h_ZELM_DefaultClickSfx_6",
                                     "L_ZELM_MenuSelectSfx_6",
                                     "L_ZELM_BackSfx_6",
                                     "h_ZELM_CorrectAnswerSfx_6",
                                     "h_ZELM_WrongAnswerSfx_6"};
    // Both ends are included: zero has a spoken line, and so does the largest pile.
    for (int n = 0; n <= WP_PILE_GEMS; ++n) want.push_back(Num("MG_DAT_NUM_%d", n));
    for (int k = 1; k <= 5; ++k) want.push_back(Num("MG_WORD_CHAR_H2P_0%d", k));
    for (int r = 0; r <= 5; ++r) {
        // The result is used unchecked, so each of records 0 to 5 must have reader lines, and none
        // of the six strings may be null, as each becomes a std::string. The tutorial entry below
        // is held to the same rule.
        const WP_ReaderLines* l = WP_ReaderForRecord(r);
        for (const char* id :
             {l->m_szOpening, l->m_szAfterAIsOne, l->m_szAfterA, l->m_szAfterBIsOne, l->m_szAfterB, l->m_szOperator})
            want.push_back(id);
        want.push_back(WP_TutorialForRecord(r)->m_szLine);
    }
    // All ten words are tried on both records, and a word the record does not know gives null and
    // is skipped. Only the lines of words that are found become required ids.
    for (int r : {WP_RECORD_QTY, WP_RECORD_PERCENT})
        for (const char* w : {"half", "most", "a few", "1 quarter", "3 quarters", "00percent", "25percent", "50percent",
                              "75percent", "100percent"})
            if (const WP_QtyWord* q = WP_FindQtyWord(r, w)) {
                want.push_back(q->m_szReadLine);
                want.push_back(q->m_szWrongLine);
                want.push_back(q->m_szTutorialLine);
            }
    // One buffer serves all the line builders. Each push_back copies the text before the next call
    // overwrites it, and b must stay an array for sizeof to give its capacity.
    char b[64];
    // Every combination is tried, and a builder that returns false for one adds nothing.
    for (int j = 1; j <= 6; ++j)
        for (int step : {1, 5, 9, 13}) {
            if (WP_IntroHostLine(b, sizeof b, j, step)) want.push_back(b);
            if (WP_IntroDopplerLine(b, sizeof b, j, step)) want.push_back(b);
            if (WP_SetupLine(b, sizeof b, j, step)) want.push_back(b);
            // This line and the variants and closing lines below do not depend on the step, so
            // they are added once per step, four times in all. The repeats only repeat a lookup.
            if (WP_ExchangeHostLine(b, sizeof b, j)) want.push_back(b);
            for (int v = 1; v <= 3; ++v)
                if (WP_ExchangeDopplerVariant(b, sizeof b, j, v)) want.push_back(b);
            // The host's variants run from 2 to 4, while the doppler's above run from 1 to 3.
            for (int v = 2; v <= 4; ++v)
                if (WP_ExchangeHostVariant(b, sizeof b, j, v)) want.push_back(b);
            for (int scene : {2, 3}) {
                if (WP_ClosingDopplerLine(b, sizeof b, j, scene)) want.push_back(b);
                if (WP_ClosingHostLine(b, sizeof b, j, scene)) want.push_back(b);
            }
        }
    for (const std::string& id : want) EXPECT_TRUE(ids.count(id)) << id;
}

TEST_F(WordTitleTest, QuestionFileHoldsEightSublevelsInOrder)
{
    // LoadDataSet is given no sizes, so these arrays must be large enough for the whole question
    // file; raise the counts before the data outgrows them. The smart pointers free them even when
    // an ASSERT leaves the test early.
    std::unique_ptr<WP_DataSetManager::WP_Question[]> q(new WP_DataSetManager::WP_Question[300]);
    std::unique_ptr<WP_DataSetManager::WP_Sublevel[]> s(new WP_DataSetManager::WP_Sublevel[8]);
    WP_DataSetManager::LoadDataSet(q.get(), s.get());
    // The position in this list is the record number that the WP_RECORD_ constants and the reader
    // lookups use, so reordering the file's sublevels would pair questions with the wrong record.
    const char* const order[8] = {"1.1", "1.2", "1.3", "1.4", "2.2", "2.3", "3.2", "3.3"};
    for (int r = 0; r < 8; ++r) {
        EXPECT_STREQ(s[r].m_sSublevelIndex, order[r]);
        ASSERT_GT(s[r].m_iNumQuestions, 0) << r;
        // A record's questions are one contiguous run: a first question of 10 with 5 questions
        // covers 10 to 14.
        for (int i = s[r].m_iFirstQuestion; i < s[r].m_iFirstQuestion + s[r].m_iNumQuestions; ++i) {
            SCOPED_TRACE(i);
            // The last index is inclusive, so 2 means three answers, the right one and two wrong,
            // enough to fill the three bubbles.
            ASSERT_GE(q[i].m_iLastAnswerIndex, 2);
            for (int a = 0; a <= q[i].m_iLastAnswerIndex; ++a) {
                const WP_Equation e = WP_ParseEquation(q[i].m_lEquations[a]);
                EXPECT_TRUE(e.m_bValid);
                EXPECT_GE(e.m_iFirst, 0);
                // A pile has WP_PILE_GEMS gem sprites, so a larger operand could not be pictured.
                // Zero is allowed and leaves its pile empty.
                EXPECT_LE(e.m_iFirst, WP_PILE_GEMS);
                EXPECT_GE(e.m_iSecond, 0);
                EXPECT_LE(e.m_iSecond, WP_PILE_GEMS);
            }
            // From this record on, the first description must be a quantity word known for that
            // same record, since the word's spoken lines are found through it.
            if (r >= WP_RECORD_QTY) {
                EXPECT_NE(WP_FindQtyWord(r, q[i].m_lDescriptions[0]), nullptr);
            }
        }
    }
}

TEST_F(WordTitleTest, CurriculumListTwoNamesTheElevenSublevels)
{
    // The end pointer is one past the last name, so the table must hold at least
    // WP_CURRICULUM_SUBLEVELS entries.
    gametest::ExpectSublevelNames(
        "CurriculumList2", std::vector<std::string>(kWPSublevelsList, kWPSublevelsList + WP_CURRICULUM_SUBLEVELS));
}
