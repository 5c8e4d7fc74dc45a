// The shop, options and calibration screens' title content: the committed
// sprite files are what the code here makes (ZOQ_WRITE_SHOP_FILES=1 writes
// them), and every view, call, animation and sound these screens look up is
// in the sample title.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_common/CommittedFiles.h"
#include "ScreenFixture.h"
#include "ShellFixture.h"
#include "ShopTitleFiles.h"
#include "ZUL_String.h"
#include "frontend/FrontEnd.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "io/IO_TextTable.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

using namespace shelltest;

// Guards the shop, options and calibration content in two steps. A plain test first compares the
// generated sprite files with the committed ones. The fixture tests then load the layouts by path
// and look up the names that the screens depend on. Load must come before ExpectAnims, which is
// given no view and so works on the layout the fixture loaded last. The sound test needs no layout
// and asks GD() for each id.
TEST(ShopTitle, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    // The map's keys, such as vornak/fe_shop/stars.vnkbfx, are relative to this directory, which
    // is why it ends in a slash.
    gametest::ExpectCommittedFiles(std::string(ZOQ_SOURCE_DIR) + "/title/src/frontend/files/",
                                   shoptest::ShopTitleFiles(), "ZOQ_WRITE_SHOP_FILES");
}

// Adds nothing to ScreenFixture but a suite name of its own. googletest doesn't allow TEST and
// TEST_F in one suite, so the fixture tests can't share the name ShopTitle with the plain test
// above.
class ShopTitleNames : public frontendtest::ScreenFixture {};

using frontendtest::Format;

// The loop bounds and name patterns here mirror those in ShopTitleFiles.h, so a change to the
// number of upgrades, stars or looks has to be made in both places.
TEST_F(ShopTitleNames, ShopLayoutHasEveryViewAnimationAndCall)
{
    gui::View* pView = Load("gui/shop.gui");
    // An assertion, because the lines below call through pView. The name checks are expectations
    // instead, so one run reports each missing name rather than just the first.
    ASSERT_NE(pView, nullptr);
    for (const char* szName : {"player_gem_count", "Image_buy_btn_2", "Image_velisse", "background"})
        EXPECT_NE(pView->GetSubview(szName), nullptr) << szName;
    for (int u = 1; u <= 4; ++u) {
        // For u = 3 the view powerup_3 must hold powerup_3_enabled, powerup_3_highlight,
        // powerup_3_disabled and powerup_3_alpha, the suffixes of kLooks.
        ExpectAnims(Format("powerup_%d", u).c_str(),
                    {Format("powerup_%d_enabled", u), Format("powerup_%d_highlight", u),
                     Format("powerup_%d_disabled", u), Format("powerup_%d_alpha", u)});
        // The same number pattern means two things: in a view name it is the upgrade (1 to 4), in
        // an animation name the count of lit stars (0 to 5). Each of the four star views therefore
        // needs the same six animations.
        std::vector<std::string> stars;
        for (int s = 0; s <= 5; ++s) stars.push_back(Format("powerup_stars_%d", s));
        ExpectAnims(Format("powerup_stars_%d", u).c_str(), stars);
        // dynamic_cast gives null for a null pointer as well as for another type, so this fails
        // both when the price view is missing and when it isn't a text box.
        EXPECT_NE(dynamic_cast<gui::TextBox*>(pView->GetSubview(Format("powerup_price_%d", u).c_str())), nullptr);
    }
    for (int u = 1; u <= 2; ++u) {
        // One view serves all four values of b, so each special view needs 4 x 4 = 16 animations.
        // For u = 2 they run from bexil_1_special_2_enabled to bexil_4_special_2_alpha.
        std::vector<std::string> anims;
        for (int b = 1; b <= 4; ++b)
            for (const char* szLook : {"enabled", "highlight", "disabled", "alpha"}) {
                char sz[48];
                str::print(sz, sizeof sz, "bexil_%d_special_%d_%s", b, u, szLook);
                anims.push_back(sz);
            }
        ExpectAnims(Format("bexil_special_%d", u).c_str(), anims);
        EXPECT_NE(dynamic_cast<gui::TextBox*>(pView->GetSubview(Format("bexil_special_price_%d", u).c_str())), nullptr);
        EXPECT_NE(pView->GetSubview(Format("image_price_plate_%d", u).c_str()), nullptr);
    }
    ExpectAnims("Image_buy_btn_2", {"normal_buy_btn", "disabled_buy_btn"});
    ExpectAnims("Image_velisse", {"talk_shop_01", "idle_shop_01"});
    for (const char* szCall : {"BexilGeneralUpgrade", "BexilSpecificUpgrade", "BuyButtonPress", "Back"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
}

// The gem count reads right for any number: its label is a heading before
// the number ("Gems: 1"), not a plural after it ("1 gems").
TEST_F(ShopTitleNames, GemCountReadsAsALabelThenTheNumber)
{
    gui::View* pView = Load("gui/shop.gui");
    ASSERT_NE(pView, nullptr);
    auto* pLabel = dynamic_cast<gui::TextBox*>(pView->GetSubview("gem_label"));
    auto* pCount = dynamic_cast<gui::TextBox*>(pView->GetSubview("player_gem_count"));
    ASSERT_NE(pLabel, nullptr);
    ASSERT_NE(pCount, nullptr);
    // The label's right edge may touch the number but not pass it: a label at x 10 that is 40 wide
    // needs the count at x 50 or more.
    EXPECT_LE(pLabel->m_vPos.x + pLabel->m_vSize.x, pCount->m_vPos.x);
    ASSERT_NE(pLabel->GetText(), nullptr);
    // The label's text is first tried as a key of the text table. When the table has no content
    // for it, the text itself is taken as what is shown, so the layout may hold either a key or
    // the plain words.
    const char* szShown = dravik::TextTable::GetContent(pLabel->GetText());
    EXPECT_STREQ(szShown != nullptr ? szShown : pLabel->GetText(), "Gems:");
}

// The lists hold what is looked up, not everything the sprite files contain: the generated back
// button also has normal_back_btn, which isn't asked for here.
TEST_F(ShopTitleNames, OptionsAndCalibrationLayoutsHaveEveryViewAnimationAndCall)
{
    gui::View* pView = Load("gui/options.gui");
    ASSERT_NE(pView, nullptr);
    for (const char* szName : {"View_calibration", "View_main_control", "View_credits", "View_erase", "background"})
        EXPECT_NE(pView->GetSubview(szName), nullptr) << szName;
    ExpectAnims("back_btn", {"press_back_btn", "flash_back_btn"});
    ExpectAnims("image_calibrate", {"flash_calibrate"});
    ExpectAnims("image_erase", {"flash_erase"});
    ExpectAnims("image_credits", {"flash_credits"});
    ExpectAnims("image_controls", {"flash_controls"});
    ExpectAnims("image_accelorometer", {"normal_accelorometer"});
    ExpectAnims("image_dpad", {"normal_dpad"});
    // Both bars need the same pair of animations, so either one can show either look.
    for (const char* szBar : {"image_control_drop_down_bar", "image_control_drop_down_bar_1"})
        ExpectAnims(szBar, {"normal_on_control_drop_down", "normal_control_drop_down"});
    for (const char* szCall :
         {"finish_anim_finished", "startup_anim_finished", "erase", "erase_screen_visible", "erase_screen_hidden",
          "erase_data_no", "erase_data", "credits", "Calibration", "Back", "select_accelerometer", "select_dpad"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;

    // From here on ExpectAnims works on the calibration layout, so checks of the options' sprites
    // have to stay above this line.
    pView = Load("gui/calibration.gui");
    ASSERT_NE(pView, nullptr);
    for (const char* szName : {"view_btn_confirm", "back_btn", "background"})
        EXPECT_NE(pView->GetSubview(szName), nullptr) << szName;
    ExpectAnims("image_btn_confirm", {"select_confirm", "flash_confirm"});
    for (const char* szCall : {"confirm_btn_ontouch", "calibration_anim_finished", "Back"})
        EXPECT_TRUE(HasCall(pView, szCall)) << szCall;
}

// Collects 26 fixed ids, then adds 12 and 24 built from patterns, and looks them all up in one
// loop at the end.
TEST_F(ShopTitleNames, EveryVoiceAndSoundIsInTheTitle)
{
    std::vector<std::string> ids = {"FE_SHOP_VEL_INTRO1_1",
                                    "FE_SHOP_VEL_INTRO1_2",
                                    "FE_SHOP_VEL_INTRO1_3",
                                    "FE_SHOP_VEL_INTRO1_4",
                                    "FE_SHOP_VEL_INTRO2",
                                    "FE_SHOP_VEL_INTRO3",
                                    "FE_SHOP_VEL_INTRO_GEMS_YES",
                                    "FE_SHOP_VEL_INTRO_GEMS_NO",
                                    "FE_SHOP_VEL_BUY_DONE",
                                    "UI_MUS_MAIN",
                                    "MG_FLIGHT_SFX_UPGRADE_CORV1",
                                    "h_ZELM_DefaultClickSfx_6",
                                    "L_ZELM_MenuSelectSfx_6",
                                    "L_ZELM_BackSfx_6",
                                    "h_ZELM_BackSfx_6",
                                    "FE_OPT_INTRO1",
                                    "FE_OPT_INTRO2",
                                    "FE_OPT_INTRO3",
                                    "FE_MAIN_NAR_OPTIONS",
                                    "FE_OPT_AREYOUSURE",
                                    "FE_OPT_AREYOUSURE3",
                                    "FE_OPT_CALIBRATE2",
                                    "FE_OPT_CALIBRATE3",
                                    "FE_OPT_CALIBRATE_DONE",
                                    "FE_OPT_SFX_GEMSFLYING",
                                    "MG_FLIGHT_SFX_PU_STAR2"};
    for (int u = 1; u <= 4; ++u)
        for (const char* szEnd : {"NAME", "DESC", "END"}) {
            char sz[48];
            str::print(sz, sizeof sz, "FE_SHOP_VEL_POWUP%d_%s", u, szEnd);
            ids.push_back(sz);
        }
    // These ids can't share the loop above: their endings are NAM and DES instead of NAME and
    // DESC, and the number has a leading zero, as in FE_SHOP_VEL_LUMB_01_NAM.
    for (const char* szCode : {"LUMB", "NIBR", "CORV", "SKAR"})
        for (int u = 1; u <= 2; ++u)
            for (const char* szEnd : {"NAM", "DES", "END"}) {
                char sz[48];
                str::print(sz, sizeof sz, "FE_SHOP_VEL_%s_0%d_%s", szCode, u, szEnd);
                ids.push_back(sz);
            }
    for (const std::string& id : ids) EXPECT_NE(GD()->GetSoundByID(id.c_str()), nullptr) << id;
}

}  // namespace
