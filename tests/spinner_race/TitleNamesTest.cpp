// The race's title content: the committed sprite files are what the code here
// makes (ZOQ_WRITE_SPINNER_FILES=1 writes them), and every name the race looks
// up is in the sample title: the screen's views and events, the wheel's
// animations and nodes, the pictures, the effects, the sounds and voice lines
// and curriculum list 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_common/ArchivedTitle.h"
#include "game_common/CommittedFiles.h"
#include "SpinnerTitleFiles.h"
#include "StandIn.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "minigames/spinner_race/RacingState.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

// Points into the source tree, so the committed files themselves are compared or rewritten. The
// closing slash matters because "files/" is appended directly.
const std::string kArea = std::string(ZOQ_SOURCE_DIR) + "/title/src/spinner_race/";

// A plain TEST is enough here: the map of sprite files is built in memory and compared with the
// source folder. After a change to the sprite code the committed files must be written again, or
// this test fails.
TEST(SpinnerTitle, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    gametest::ExpectCommittedFiles(kArea + "files/", spinnertest::SpinnerTitleFiles(), "ZOQ_WRITE_SPINNER_FILES");
}

// Adds nothing to the base fixture; it only gives the tests below a suite name of their own.
class SpinnerTitleTest : public gametest::ArchivedTitleTest {};

// Walks the tree below p_pEl depth first and adds what it finds to the four sets. The attributes
// of p_pEl itself are not read, only those of its descendants. The sets are never cleared here,
// which is what lets the recursion gather everything into one result. Values are copied into
// strings, so they outlive the document.
void Collect(const xml::Element* p_pEl, std::set<std::string>& p_rNames, std::set<std::string>& p_rEvents,
             std::set<std::string>& p_rCalls, std::set<std::string>& p_rFiles)
{
    for (const xml::Element* e = p_pEl->IterateChildren(nullptr); e; e = p_pEl->IterateChildren(e)) {
        if (const char* n = e->GetAttribute("name")) p_rNames.insert(n);
        if (const char* img = e->GetAttribute("image")) p_rFiles.insert(img);
        // Sprites are stored under their path plus "fx", so the path in the screen file is changed
        // the same way before it is looked up.
        if (const char* spr = e->GetAttribute("sprite_path")) p_rFiles.insert(std::string(spr) + "fx");
        if (std::string(e->GetName()) == "event" && e->GetAttribute("type")) {
            p_rEvents.insert(e->GetAttribute("type"));
            // An event may have no "do"; the empty string stands in, since a std::string must not
            // be made from a null pointer.
            std::string action = e->GetAttribute("do") ? e->GetAttribute("do") : "";
            if (action.compare(0, 5, "call(") == 0) {
                // The name ends at the first comma or closing bracket, so arguments are dropped.
                // For "call(update_dataset)" end is 19 and the 14 characters from position 5 are
                // kept. With neither sign present, substr takes the rest of the text.
                const size_t end = action.find_first_of(",)");
                p_rCalls.insert(action.substr(5, end - 5));
            }
        }
        // Recurses into every child whatever its kind, because views and events can sit at any
        // depth.
        Collect(e, p_rNames, p_rEvents, p_rCalls, p_rFiles);
    }
}

TEST_F(SpinnerTitleTest, ScreenHoldsEveryViewEventAndCall)
{
    std::set<std::string> names, events, calls, files;
    {
        // The document lives only in this block; the checks below work on the copied strings.
        xml::Document doc("gui/spinner.gui", false);
        // Must stop the test on failure, as Collect uses the root without a null check.
        ASSERT_NE(doc.GetRoot(), nullptr);
        Collect(doc.GetRoot(), names, events, calls, files);
    }
    std::vector<std::string> want = {"view_spinner_1",
                                     "view_spinner_2",
                                     "view_spinner_main_1",
                                     "view_spinner_main_2",
                                     "image_spinner_1",
                                     "image_spinner_2",
                                     "image_spinner_highlight_1",
                                     "image_spinner_highlight_2",
                                     "image_question_box",
                                     "image_btn_confirm",
                                     "image_stylus",
                                     "wp_1",
                                     "ca_0",
                                     "ca_1",
                                     "bg",
                                     "back_btn",
                                     "View_btn_pause",
                                     "view_btn_hint",
                                     "textbox_q_1"};
    // Adds twelve names, textbox_1_1 to textbox_2_6: one per segment of the largest wheel, for
    // both wheels.
    for (int w = 1; w <= 2; ++w)
        for (int s = 1; s <= 6; ++s) want.push_back("textbox_" + std::to_string(w) + "_" + std::to_string(s));
    // A set counts a name as 0 or 1, so this proves the name is present, not that it is used once.
    for (const std::string& n : want) EXPECT_EQ(1u, names.count(n)) << n;
    for (const char* e : {"normal", "select", "flash", "on_spin", "startup", "finish", "press_back_btn"})
        EXPECT_EQ(1u, events.count(e)) << e;
    for (const char* c : {"update_dataset", "spin_complete", "play_startup_sfx", "play_finish_sfx",
                          "pause_button_touched", "Back", "spin_clicked", "hint_button_touched",
                          "repeat_button_touched", "question_view_clicked", "confirm_btn_ontouch"})
        EXPECT_EQ(1u, calls.count(c)) << c;
    for (const std::string& f : files) EXPECT_TRUE(io::File::Exists(f.c_str(), false)) << f;
}

// The spin animation asks for the new question and, after it, ends the spin.
TEST_F(SpinnerTitleTest, SpinCallsUpdateDatasetThenSpinComplete)
{
    // Read as raw text because Collect keeps event types and calls in separate sets and so loses
    // which event makes which call.
    io::File* f = io::File::Open("gui/spinner.gui", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, f);
    int size = 0;
    char* data = static_cast<char*>(f->ReadWholeFile(size));
    io::File::Close(f);
    ASSERT_NE(nullptr, data);
    // The size is passed along, so the copy does not depend on a closing zero in the buffer. The
    // buffer is the caller's to free once copied.
    const std::string text(data, static_cast<size_t>(size));
    delete[] reinterpret_cast<unsigned char*>(data);
    // Matched letter for letter: the order of the attributes and the spacing in the screen file
    // are part of the check.
    const size_t spin = text.find("type=\"on_spin\" do=\"add_anim(spin_first)\"");
    const size_t mid = text.find("type=\"spin_mid\" do=\"call(update_dataset)\"");
    const size_t end = text.find("type=\"spin_end\" do=\"call(spin_complete)\"");
    ASSERT_NE(std::string::npos, spin);
    ASSERT_NE(std::string::npos, mid);
    ASSERT_NE(std::string::npos, end);
    EXPECT_NE(std::string::npos, text.find("end_event=\"spin_mid\""));
    EXPECT_NE(std::string::npos, text.find("end_event=\"spin_end\""));
}

TEST_F(SpinnerTitleTest, PicturesEffectsAndWheelAnimations)
{
    // Large enough for the longest path built here, theme_gfx/bexil_04_travel/background_01.png,
    // with 43 characters and the closing zero.
    char sz[64];
    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 5; ++k) {
            std::snprintf(sz, sizeof sz, "vornak/spinner/Spinner_%d_%d.png", r, k);
            EXPECT_TRUE(io::File::Exists(sz, false)) << sz;
        }
    for (const char* f : {"Effects/PFX/PFX_sparkles.pfx", "Effects/PFX/PFX_bexil_hoof_dust.pfx",
                          "Effects/PFX/PFX_bexil_hoof_boost.pfx"})
        EXPECT_TRUE(io::File::Exists(f, false)) << f;
    // The race's sky, clouds and background layers have their first picture
    // in every character theme.
    for (int theme = 1; theme <= 4; ++theme)
        for (const char* layer : {"sky", "clouds", "background"}) {
            std::snprintf(sz, sizeof sz, "theme_gfx/bexil_0%d_travel/%s_01.png", theme, layer);
            EXPECT_TRUE(io::File::Exists(sz, false)) << sz;
        }

    // The wheel: animations 1 to 5 with their segment and number nodes and the
    // centre disc, read back from the written file.
    const auto wheel = spinnertest::WheelSprite();
    const std::string bytes(wheel.begin(), wheel.end());
    // There is no wheel of five segments. Six segments use row 5, so for n = 6 the name looked for
    // is "spinner_5"; this holds the game's ArtRow and the sprite code's own row rule together.
    for (int n : {1, 2, 3, 4, 6}) {
        const int row = zoq::Spinner::ArtRow(n);
        EXPECT_NE(std::string::npos, bytes.find("spinner_" + std::to_string(row))) << n;
        for (int s = 1; s <= n; ++s) {
            EXPECT_NE(std::string::npos, bytes.find("segment_" + std::to_string(s)));
            EXPECT_NE(std::string::npos, bytes.find("bb_" + std::to_string(s)));
        }
    }
    EXPECT_NE(std::string::npos, bytes.find("spinner_bg"));
}

TEST_F(SpinnerTitleTest, EverySoundAndVoiceIdIsDefined)
{
    std::set<std::string> defined;
    // A fatal failure inside a helper only leaves the helper. The wrapper ends this test too, so
    // the ids are not checked against a half-filled set.
    ASSERT_NO_FATAL_FAILURE(gametest::ReadSoundIds(defined));
    // Ids are compared exactly, capitals included, so the mixed "h_" and "L_" beginnings must stay
    // as they are.
    std::vector<std::string> ids = {"MG_RACE_SFX_UI_SPIN",
                                    "MG_RACE_SFX_UI_ON",
                                    "MG_RACE_SFX_UI_OFF",
                                    "MG_RACE_SFX_BOOST2",
                                    "h_ZELM_CorrectAnswerSfx_6",
                                    "h_ZELM_WrongAnswerSfx_6",
                                    "L_ZELM_MenuSelectSfx_6",
                                    "L_ZELM_BackSfx_6",
                                    "h_ZELM_DefaultClickSfx_6",
                                    "MG_FLIGHT_SFX_CTRL_GALLOP",
                                    "MG_RACE_MUS",
                                    "MG_RACE_CHAR_H2P_INTRO",
                                    "MG_RACE_CHAR_H2P_01_01",
                                    "MG_RACE_CHAR_H2P_01_01ALT",
                                    "MG_RACE_CHAR_H2P_01_01B",
                                    "MG_RACE_CHAR_H2P_01_02",
                                    "MG_RACE_DAT_BLUE",
                                    "MG_RACE_DAT_PURPLE",
                                    "MG_RACE_DAT_PINK",
                                    "MG_RACE_DAT_ORANGE",
                                    "DAT_GREEN",
                                    "MG_RACE_CHAR_WA_DOPL2",
                                    "MG_RACE_CHAR_BOOST_DOPL1",
                                    "MG_RACE_CHAR_BOOST_DOPL2"};
    for (const char* k : {"A", "B"})
        for (int i = 1; i <= 3; ++i) ids.push_back(std::string("MG_RACE_CHAR_DYNTUT_") + k + "_" + std::to_string(i));
    // The question lines are not numbered in one run: 5 and 6 are left out.
    for (int i : {1, 2, 3, 4, 7, 8}) {
        ids.push_back("MG_RACE_CHAR_Q_COLOUR_" + std::to_string(i));
        ids.push_back("MG_RACE_CHAR_Q_NUMBER_" + std::to_string(i));
    }
    for (int i = 1; i <= 8; ++i) ids.push_back("MG_DAT_NUM_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) ids.push_back("MG_RACE_CHAR_CA_NA_CONFIRM_" + std::to_string(i));
    // Twelve ids, four kinds times the numbers 1, 3 and 4, such as MG_RACE_HINT_COL_A_3; number 2
    // is not asked for.
    for (const char* h : {"COL_A", "NUM_A", "COL_B", "NUM_B"})
        for (int i : {1, 3, 4}) ids.push_back(std::string("MG_RACE_HINT_") + h + "_" + std::to_string(i));
    // j serves twice: it picks the character code and is also the number after "J" in the win and
    // intro ids.
    for (int j = 1; j <= 6; ++j) {
        const std::string c = zoq::RacingState::CharacterCode(j);
        const std::string J = std::to_string(j);
        ids.push_back("MG_RACE_CHAR_BOOST_" + c);
        ids.push_back("MG_RACE_CHAR_WA_" + c);
        ids.push_back("MG_RACE_CHAR_TIED_" + c + "1");
        ids.push_back("MG_RACE_CHAR_LOSE_" + c + "1");
        ids.push_back("MG_RACE_CHAR_LOSE_" + c + "2");
        for (int w = 1; w <= 2; ++w) {
            ids.push_back("MG_RACE_CHAR_J" + J + "_WIN" + std::to_string(w) + "_" + c);
            ids.push_back("MG_RACE_CHAR_J" + J + "_WIN" + std::to_string(w) + "_DOPL");
        }
        // Intro lines come in pairs, one ending in the character's code and one in DOPL. J1, J3
        // and J5 have two pairs and the others one, which makes nine pairs or 18 ids.
        const int pairs = (j == 1 || j == 3 || j == 5) ? 2 : 1;
        for (int p = 1; p <= pairs; ++p) {
            ids.push_back("MG_RACE_CHAR_INTRO_J" + J + "_" + c + "_" + std::to_string(p));
            ids.push_back("MG_RACE_CHAR_INTRO_J" + J + "_DOPL_" + std::to_string(p));
        }
    }
    // EXPECT rather than ASSERT, so one run lists every undefined id.
    for (const std::string& id : ids) EXPECT_EQ(1u, defined.count(id)) << id;
}

TEST_F(SpinnerTitleTest, CurriculumListOneHasTheElevenSublevels)
{
    // The expected names are copied from the race's own table, from its start to SUBLEVELS entries
    // on, so the curriculum list is held to what the game uses and not to a second list kept here.
    gametest::ExpectSublevelNames(
        "CurriculumList1", std::vector<std::string>(zoq::RacingState::m_lRGSublevels,
                                                    zoq::RacingState::m_lRGSublevels + zoq::RacingState::SUBLEVELS));
}

}  // namespace
