// Every name the flight state looks up is in the title its sources make: the
// three screens with their views, events and calls, the characters' sprites
// with their animations and nodes (and the dark atlases), the HUD and summary
// sprites, the shield, every effect, the tuning keys and every sound and voice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "FlightStateTitleFiles.h"
#include "GeneratedFlightTitle.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace flighttest {
namespace {

// Checks fixed lists of names against the title folder under s_sRoot, which the tests read and
// leave unchanged. Screens and sprites are opened with the game's own xml::Document and
// vornak::Sprite, while events, calls, effects, tuning keys and sound ids are searched for as
// plain text in the bytes that Text returns. ASSERT guards the steps whose result is used next,
// and EXPECT is used for the names, so one run can report several missing names. The tests pass
// nothing to each other and can run in any order.
class FlightStateTitleTest : public GeneratedFlightTitle<FlightStateTitleTest> {
protected:
    // A file that can't be opened comes back as an empty string, just like an empty file. Callers
    // rely on this: a search in the empty text finds nothing, so a missing file shows up as a
    // failed EXPECT.
    std::string Text(const std::string& p_sPath)
    {
        std::ifstream in(s_sRoot + "/title/" + p_sPath, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Every "name" attribute of a screen's elements.
void Names(const xml::Element* p_pEl, std::set<std::string>& p_rNames)
{
    // An element without a name adds nothing, but its children are still visited. The set merges
    // duplicates, so a name used twice in a screen counts once.
    if (const char* n = p_pEl->GetAttribute("name")) p_rNames.insert(n);
    // IterateChildren(nullptr) gives the first child and IterateChildren(e) the one after e, until
    // null ends the loop. The recursion reaches views nested at any depth.
    for (const xml::Element* e = p_pEl->IterateChildren(nullptr); e; e = p_pEl->IterateChildren(e)) Names(e, p_rNames);
}

TEST_F(FlightStateTitleTest, ScreensHoldEveryViewEventAndCall)
{
    struct Case {
        const char* file;
        std::vector<std::string> views, events, calls;
    };
    const Case cases[] = {
        {"gui/flight_game_hud.gui",
         {"energy_bar", "energy_bar_fill", "launch_bar_idle", "View_launch_bar", "launch_bar_border", "a_btn",
          "pink_boarder", "image_stylus", "View_btn_pause", "view_btn_hint", "back_btn"},
         {"startup", "finish", "slide_on", "slide_off", "cheersquad_on", "press_back_btn", "normal_a_btn",
          "press_a_btn", "select_a_btn", "launch_bar_flash", "energy_bar_negative_hit", "energy_bar_recharge",
          "pink_boarder"},
         {"pause_button_touched", "hint_button_touched", "Back", "energy_bar_off", "launch_bar_off"}},
        {"gui/flight_tutorial.gui", {"image_main"}, {}, {}},
        {"gui/summery_screen.gui",
         {"distance_bar_fill", "bexil", "star", "magic_star", "gem_idle", "image_flag_end", "store_btn", "star_counter",
          "magic_star_counter", "gem_counter"},
         {"startup", "finish", "normal_store_btn", "flash_store_btn"},
         {"switch_page,shop_screen", "switch_page,flight_game"}},
    };
    for (const Case& c : cases) {
        xml::Document doc(c.file, false);
        // The walk starts at the root's first child, so names on the root itself or on that
        // child's siblings are not collected. A document without a root gives null here and is
        // reported by the ASSERT below, before Names dereferences it.
        const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        ASSERT_NE(top, nullptr) << c.file;
        std::set<std::string> names;
        Names(top, names);
        for (const std::string& v : c.views) EXPECT_EQ(names.count(v), 1u) << c.file << " " << v;
        const std::string text = Text(c.file);
        // The search includes type= and both quotes, so the whole value has to match:
        // "pink_boarder" is looked for as type="pink_boarder", and the view of the same name
        // doesn't satisfy it.
        for (const std::string& e : c.events)
            EXPECT_NE(text.find("type=\"" + e + "\""), std::string::npos) << c.file << " " << e;
        // A call with an argument is listed as one string, so "switch_page,shop_screen" must
        // appear as call(switch_page,shop_screen), with no space after the comma.
        for (const std::string& f : c.calls)
            EXPECT_NE(text.find("call(" + f + ")"), std::string::npos) << c.file << " " << f;
    }
}

TEST_F(FlightStateTitleTest, CharactersHaveEveryAnimationNodeAndDarkAtlas)
{
    for (int n = 1; n <= 6; ++n) {
        const std::string c = "bexil_0" + std::to_string(n);
        const std::string file = "vornak/characters/" + c + "/" + c + "_Master.vnkb";
        vornak::Sprite sprite(file.c_str(), nullptr);
        ASSERT_NE(nullptr, sprite.m_pFile) << file;
        for (const std::string& a : CharacterAnimations()) {
            // The list holds bare names and the sprite holds numbered ones: "launch" is looked up
            // as "launch_01". The frame check further down compares the bare name.
            const std::string name = a + "_01";
            ASSERT_TRUE(sprite.HasAnim(name.c_str())) << file << " " << name;
            // The animation has to be selected first, because the node and frame checks that
            // follow are about the current animation.
            sprite.SetAnim(name.c_str(), false);
            EXPECT_NE(sprite.GetNodeQuad("bb"), nullptr) << name;
            EXPECT_NE(sprite.GetNodeQuad("body_01"), nullptr) << name;
            if (a == "launch") {
                EXPECT_GE(sprite.m_currAnim.GetNumFrames(), 17);
            }
        }
        // The empty suffix gives the normal atlas and "_dg" the dark one, so character 1 needs
        // bexil_01_Master_atlas0.png and bexil_01_Master_atlas0_dg.png. The check is that each has
        // some bytes; the picture isn't decoded.
        for (const char* suffix : {"", "_dg"}) {
            const std::string atlas = "vornak/characters/" + c + "/" + c + "_Master_atlas0" + suffix + ".png";
            EXPECT_FALSE(Text(atlas).empty()) << atlas;
        }
    }
}

TEST_F(FlightStateTitleTest, BarSummaryAndShieldSpritesHaveTheirAnimations)
{
    struct Case {
        const char* file;
        std::vector<std::string> anims;
    };
    const Case cases[] = {
        {"vornak/flight_hud/flight_hud.vnkb", {"energy_bar_fill", "pcs_bar_fill", "launch_bar_fill"}},
        {"vornak/flight_summery_screen/flight_summery_screen.vnkb",
         {"distance_bar_fill", "bexil_1", "bexil_2", "bexil_3", "bexil_4", "star", "star_achieved", "magic_star",
          "magic_star_achieved", "gem_idle", "gem_flash", "gem_new_total", "gem_new_total_loop", "journey_1_end",
          "journey_6_end", "shield_idle", "shield_hit"}},
    };
    for (const Case& c : cases) {
        vornak::Sprite sprite(c.file, nullptr);
        ASSERT_NE(nullptr, sprite.m_pFile) << c.file;
        for (const std::string& a : c.anims) EXPECT_TRUE(sprite.HasAnim(a.c_str())) << c.file << " " << a;
    }
    // The launch bar runs 200 frames up and back, the energy bar 100.
    vornak::Sprite hud("vornak/flight_hud/flight_hud.vnkb", nullptr);
    // m_currAnim describes the animation set last, so each SetAnim must come before its frame
    // count is read. Both lengths are exact: redrawing a bar with more or fewer frames fails here.
    hud.SetAnim("launch_bar_fill", false);
    EXPECT_EQ(hud.m_currAnim.GetNumFrames(), 200);
    hud.SetAnim("energy_bar_fill", false);
    EXPECT_EQ(hud.m_currAnim.GetNumFrames(), 100);
}

TEST_F(FlightStateTitleTest, EveryEffectAndTuningKeyIsThere)
{
    for (const char* e : {"PFX_bexil_trail_normal", "PFX_bexil_trail_boost_01", "PFX_bexil_trail_boost_02",
                          "PFX_bexil_trail_boost_03", "PFX_bexil_trail_boost_04", "PFX_bexil_karma_03",
                          "PFX_bexil_book_02", "PFX_bexil_quorblin_04", "PFX_doppleganger_trail_normal"}) {
        const std::string text = Text(std::string("Effects/PFX/") + e + ".pfx");
        // An effect file that is missing reads as empty text and fails this check too.
        EXPECT_NE(text.find("<emitter>"), std::string::npos) << e;
    }
    const std::string cfg = Text("GameConfig.cfg");
    // Most keys are matched up to the equals sign, so their values can be tuned without touching
    // this test. The pursuit_leg entries include the value, since legs 0 and 2 must both be
    // present.
    for (const char* key : {"<FlightData>", "star_to_gem=", "magic_star_to_gem=", "pursuit_leg=\"0\"",
                            "pursuit_leg=\"2\"", "leg_distance=", "dg_catchup_factor="})
        EXPECT_NE(cfg.find(key), std::string::npos) << key;
}

TEST_F(FlightStateTitleTest, EverySoundAndVoiceHasAnId)
{
    const std::string conf = Text("audio/soundid.conf");
    std::vector<std::string> ids = {"MG_FLIGHT_SFX_CTRL_GALLOP",
                                    "MG_FLIGHT_SFX_BOOST",
                                    "MG_FLIGHT_SFX_CTRL_FLAP",
                                    "MG_FLIGHT_SFX_UPGRADE_LUMB1_B",
                                    "FE_SUMMARY_SFX_PROGRESSBAR",
                                    "FE_SUMMARY_SFX_STARS",
                                    "FE_SUMMARY_SFX_GEMS",
                                    "FE_SUMMRY_NAR_UPGRADEEARNED",
                                    "L_ZELM_MenuSelectSfx_6",
                                    "h_ZELM_DefaultClickSfx_6",
                                    "MG_FLIGHT_MUS",
                                    "MG_FLIGHT_MUS_ALT",
                                    "MG_FLIGHT_MUS_ALT_1",
                                    "MG_FLIGHT_MUS_ALT_2"};
    // Lines per asset theme: take-off (4, 3 for Skarra), flying (1, 3, 2, 3),
    // stall (2, 3, 4, 2).
    const int takeoff[5] = {0, 4, 4, 4, 3}, flying[5] = {0, 1, 3, 2, 3}, stall[5] = {0, 2, 3, 4, 2};
    // Slot 0 is a filler in this table and in the three counts above, so that theme numbers 1 to 4
    // index them directly. Theme 2 gives FE_SUMMARY_CHAR_NIBR_ORCH1, for example.
    const char* const codes[5] = {"", "LUMB", "NIBR", "CORV", "SKAR"};
    // Theme 4 adds 3 take-off, 3 flying and 2 stall ids, then five single lines, a second
    // LASTCHASE line and four summary lines: 18 in all. A line added to the title needs its count
    // raised here to be checked.
    for (int t = 1; t <= 4; ++t) {
        const std::string th = std::to_string(t);
        for (int k = 1; k <= takeoff[t]; ++k) ids.push_back("MG_FLIGHT_CHAR_TAKEOFF_" + th + "_" + std::to_string(k));
        for (int k = 1; k <= flying[t]; ++k) ids.push_back("MG_FLIGHT_CHAR_FLYING_" + th + "_" + std::to_string(k));
        for (int k = 1; k <= stall[t]; ++k) ids.push_back("MG_FLIGHT_CHAR_STALL_" + th + "_" + std::to_string(k));
        for (const char* s : {"HIGHER_", "TRAVEL_END1_", "TRAVEL_ORCHARD_", "DOPPEL_", "LASTCHASE_"})
            ids.push_back(std::string("MG_FLIGHT_CHAR_") + s + th + "_1");
        ids.push_back("MG_FLIGHT_CHAR_LASTCHASE_" + th + "_2");
        for (const char* s : {"_ORCH1", "_DOPL1", "_STAR1", "_STAR2"})
            ids.push_back(std::string("FE_SUMMARY_CHAR_") + codes[t] + s);
    }
    // These ids go by journey, not by asset theme, hence the J before the number and the range up
    // to 6.
    for (int j = 1; j <= 6; ++j) {
        const std::string js = std::to_string(j);
        ids.push_back("MG_FLIGHT_CHAR_TRAVEL_END2_J" + js + "_1");
        // Journeys 4 and 6 have three lines for the first capture and the others two; for the
        // second capture it is journeys 1 and 2 that have three. Journey 4 thus adds CAPTURE1_1 to
        // CAPTURE1_3 and CAPTURE2_1 to CAPTURE2_2.
        const int first = (j == 4 || j == 6) ? 3 : 2;
        for (int k = 1; k <= first; ++k) ids.push_back("MG_FLIGHT_CHAR_J" + js + "_CAPTURE1_" + std::to_string(k));
        const int second = (j == 1 || j == 2) ? 3 : 2;
        for (int k = 1; k <= second; ++k) ids.push_back("MG_FLIGHT_CHAR_J" + js + "_CAPTURE2_" + std::to_string(k));
    }
    ids.push_back("MG_FLIGHT_CHAR_J6_CAPTURE3_1");
    ids.push_back("MG_FLIGHT_CHAR_J6_CAPTURE3_2");
    // The quotes make the match exact. Without them MG_FLIGHT_MUS would be found inside
    // MG_FLIGHT_MUS_ALT and pass even if its own entry were gone.
    for (const std::string& id : ids) EXPECT_NE(std::string::npos, conf.find("\"" + id + "\"")) << id;
}

}  // namespace
}  // namespace flighttest
