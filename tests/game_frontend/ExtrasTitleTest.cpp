// The badges, micromods, credits and cheat menu screens' title content and
// the particle viewer's: the committed sprite files are what the code here
// makes (ZOQ_WRITE_EXTRAS_FILES=1 writes them), and every view, call,
// animation, text and sound id these screens look up is in the sample title.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_common/CommittedFiles.h"
#include "ExtrasTitleFiles.h"
#include "ScreenFixture.h"
#include "ShellFixture.h"
#include "ZUL_String.h"
#include "frontend/FrontEnd.h"
#include "frontend/MicroModsState.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

using namespace shelltest;

// Checks the title content from two sides. First the sprite files produced by ExtrasTitleFiles()
// are compared with the committed ones; then each layout is loaded through the screen fixture and
// searched for the views, animations and calls by name, and sound ids are followed through the
// game data to a file. The names are plain strings on both sides, so a renamed view or animation
// would otherwise show only when a screen runs.
TEST(ExtrasTitle, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    // The map's keys are paths below this folder, such as vornak/fe_extra/badge.vnkbfx. After a
    // change to the generating code the committed files have to be written again, or this
    // comparison fails.
    gametest::ExpectCommittedFiles(std::string(ZOQ_SOURCE_DIR) + "/title/src/frontend/files/",
                                   extrastest::ExtrasTitleFiles(), "ZOQ_WRITE_EXTRAS_FILES");
}

class ExtrasTitleNames : public frontendtest::ScreenFixture {
protected:
    // An id counts as known only if the game data maps it to a file name and that file exists. The
    // null test comes first, so an unknown id gives false without a file lookup.
    bool SoundKnown(const char* p_szID) const
    {
        const char* szFile = GD()->GetSoundByID(p_szID);
        return szFile != nullptr && io::File::Exists(szFile, false);
    }
};

using frontendtest::Format;

TEST_F(ExtrasTitleNames, BadgesLayoutHasTheListArrowsAndCalls)
{
    gui::View* pView = Load("gui/badges.gui");
    ASSERT_NE(pView, nullptr);
    for (const char* szName : {"background", "View_badges", "View_badge_art", "image_new_icon", "View_new_icon"})
        EXPECT_NE(pView->GetSubview(szName), nullptr) << szName;
    // The cast gives null both when the view is missing and when it is not a text box, so one
    // check covers the two cases.
    EXPECT_NE(dynamic_cast<gui::TextBox*>(pView->GetSubview("textbox_badge_1")), nullptr);
    // These are the four look names BadgeSprite() gives its animations; a look renamed there has
    // to be renamed here too.
    ExpectAnims(pView, "Image_badge_1", {"locked_badge", "normal_badge", "locked_select_badge", "select_badge"});
    ExpectAnims(pView, "arrow_up", {"select_arrow", "normal_arrow"});
    ExpectAnims(pView, "arrow_down", {"select_arrow", "normal_arrow"});
    ExpectAnims(pView, "back_btn", {"press_back_btn"});
    for (const char* szCall : {"SelectOnDirection", "Back", "startup_anim_finished", "finish_anim_finished"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
}

TEST_F(ExtrasTitleNames, MicromodsLayoutHasEveryIconInEveryLook)
{
    gui::View* pView = Load("gui/micromods.gui");
    ASSERT_NE(pView, nullptr);
    EXPECT_NE(pView->GetSubview("background"), nullptr);
    const char* const looks[6] = {"enabled", "enabled_select", "normal", "select", "locked", "locked_select"};
    for (int i = 0; i < 8; ++i) {
        std::vector<std::string> anims;
        // The names come from the game's own table, while the sprite file is made from
        // kMicromodNames. Both lists must spell a micromod alike, since the animation name is the
        // look, an underscore and that name, as in "enabled_select_murkel_zip".
        for (const char* szLook : looks)
            anims.push_back(std::string(szLook) + "_" + zoq::MicroModsState::s_strMicromodAnimationNames[i]);
        // The views are numbered from 1 and the table from 0, so entry 0 belongs to image_md_1 and
        // entry 7 to image_md_8.
        ExpectAnims(pView, Format("image_md_%d", i + 1).c_str(), anims);
    }
    ExpectAnims(pView, "back_btn", {"press_back_btn"});
    for (const char* szCall : {"SelectMdl", "Back", "startup_anim_finished", "finish_anim_finished"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
}

TEST_F(ExtrasTitleNames, CreditsAndCheatMenuLayoutsHaveTheirViews)
{
    gui::View* pView = Load("gui/credits.gui");
    ASSERT_NE(pView, nullptr);
    // The scrolling text and its backdrop layer are looked for inside the first child, so moving
    // them elsewhere in the layout fails here even if their names stay the same; the background
    // may sit anywhere below the root.
    gui::View* pFirst = pView->GetChild(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(pFirst->GetSubview("view_credits"), nullptr);
    EXPECT_NE(pFirst->GetSubview("transparent_layer"), nullptr);
    EXPECT_NE(pView->GetSubview("background"), nullptr);
    ExpectAnims(pView, "back_btn", {"press_back_btn"});
    // The credits state depends on the two animation calls: it refuses a gui Back until
    // startup_anim_finished arrives, and it sets the options screen as the next state after
    // finish_anim_finished.
    for (const char* szCall : {"Back", "startup_anim_finished", "finish_anim_finished"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
    EXPECT_TRUE(io::File::Exists("credits.xml", false));

    pView = Load("gui/cheat_menu.gui");
    ASSERT_NE(pView, nullptr);
    for (const char* szName : {"bg", "view_waypoints", "view_journeys", "view_minigames", "view_infinity_power",
                               "view_micromods", "view_cheat"})
        EXPECT_NE(pView->GetSubview(szName), nullptr) << szName;
    for (const char* szText : {"textbox_advance_journey", "textbox_gems"})
        EXPECT_NE(dynamic_cast<gui::TextBox*>(pView->GetSubview(szText)), nullptr) << szText;
    // The six journey views each hold a child with the same name, "textbox", so the search starts
    // from the journey's own view; from the root it could not tell them apart.
    for (int j = 1; j <= 6; ++j) {
        gui::View* pJourney = pView->GetSubview(Format("view_adv_way_journey_%d", j).c_str());
        ASSERT_NE(pJourney, nullptr) << j;
        EXPECT_NE(dynamic_cast<gui::TextBox*>(pJourney->GetSubview("textbox")), nullptr) << j;
    }
    // Here the back call is named BackButtonPress, unlike the "Back" of the other three layouts.
    for (const char* szCall : {"EnableMicromods", "EnableInfinityPower", "EnableMinigames", "EnableJourneys",
                               "EnableCheats", "EnableWaypoints", "AdvanceJourney", "AdvanceWaypoint", "ResetData",
                               "ResetPermanentData", "GiveGems", "BackButtonPress"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
}

TEST_F(ExtrasTitleNames, EveryVoiceSoundAndTextTheScreensPlayIsInTheTitle)
{
    // The ids that follow no common pattern are listed by hand, including the second parts for
    // badges 10 and 25, whose endings are spelled differently (DESC_PART2 but DESC2). The last two
    // entries are read from the game data, so the test follows whatever ids are set there.
    std::vector<std::string> ids = {"FE_BADG_NAR_INTRO",
                                    "FE_BADG_NAR_10_DESC_PART2",
                                    "FE_BADG_NAR_10_HAVE_PART2",
                                    "FE_BADG_NAR_25_DESC2",
                                    "FE_BADG_NAR_25_HAVE2",
                                    "FE_MICR_NAR_WELCOME_1",
                                    "FE_MICR_NAR_WELCOME_2",
                                    "FE_MICR_NAR_NEW",
                                    "FE_MICR_NAR_UNLOCKED",
                                    "FE_MICR_NAR_LOCKED",
                                    "UI_NAR_BACK",
                                    "L_ZELM_BackSfx_6",
                                    "L_ZELM_MenuSelectSfx_6",
                                    "h_ZELM_DefaultClickSfx_6",
                                    "h_ZELM_CorrectAnswerSfx_6",
                                    "h_ZELM_AchievementNtfctnSfx_6",
                                    "MG_ORCHARD_MUSIC",
                                    "MG_FLIGHT_TUT_01",
                                    "MG_FLIGHT_TUT_07",
                                    "MG_FLIGHT_SFX_PU_STAR1",
                                    GD()->m_sCelestialCollectorFilename,
                                    GD()->m_sPegasusDistanceFilename};
    // Badge numbers have two digits, so those below 10 need the format with the extra zero: badge
    // 3 gives FE_BADG_NAR_03_NAME and badge 12 gives FE_BADG_NAR_12_NAME. The loop adds 75 ids,
    // three for each of the 25 badges.
    for (int b = 1; b <= 25; ++b)
        for (const char* szPart : {"NAME", "DESC", "HAVE"})
            ids.push_back(Format(b < 10 ? "FE_BADG_NAR_0%d_" : "FE_BADG_NAR_%d_", b) + szPart);
    // Micromod numbers are a single digit without padding, from FE_MICR_NAR_NAME_1 to
    // FE_MICR_NAR_NAME_8.
    for (int m = 1; m <= 8; ++m) {
        ids.push_back(Format("FE_MICR_NAR_NAME_%d", m));
        ids.push_back(Format("FE_MICR_NAR_DESC_%d", m));
    }
    for (const std::string& id : ids) EXPECT_TRUE(SoundKnown(id.c_str())) << id;
    for (int b = 1; b <= 25; ++b) {
        // The text keys use the same two-digit padding as the sound ids, but they are looked up in
        // the text table, where a missing key shows as null.
        const std::string key = Format(b < 10 ? "TXT_BADGE_NAME_0%d" : "TXT_BADGE_NAME_%d", b);
        EXPECT_NE(dravik::TextTable::GetContent(key.c_str()), nullptr) << key;
    }
    // The viewer tests in DeveloperScreensTest.cpp load this effect by the same path, so moving
    // the file means changing it there as well.
    EXPECT_TRUE(io::File::Exists("pfx/viewer_sparkle.pfx", false));
}

}  // namespace
