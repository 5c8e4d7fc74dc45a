// Every name the front end looks up is in the sample title: its screens'
// views and calls, the cut-scene scripts and their pictures and voices, the
// map pictures and every sound and voice id.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ScreenFixture.h"
#include "ShellFixture.h"
#include "FrontEndTitleFiles.h"
#include "ZUL_String.h"
#include "frontend/FrontEnd.h"
#include "frontend/NISState.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "io/IO_File.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "support/TestDirs.h"

namespace {

using namespace shelltest;

// Holds the front end's lookups against the sample title, working from tables of names written out
// in the tests. Layouts are loaded through the fixture and searched for views, calls and
// animations. Cut-scene scripts go through the real NISState loader, and the pictures and voices
// named in their commands are then looked up. Sprite files are generated again and compared with
// the committed bytes. Tests that use the fixture's current layout depend on the last Load, so
// loading and checking must stay in step.
class FrontEndTitleTest : public frontendtest::ScreenFixture {
protected:
    static bool Exists(const char* p_szPath) { return io::File::Exists(p_szPath, false); }
};

// Walks a table of screens first, then makes the checks that don't fit the table: the numbered
// path pieces of the map and the animations of the first view in play.gui.
TEST_F(FrontEndTitleTest, ScreensHoldTheirViewsAndCalls)
{
    // One row for each layout: its path, the views that must be found in it and the calls it must
    // hold. The array takes its size from the rows, so a new screen needs only a new row.
    struct Screen {
        const char* szPath;
        std::vector<std::string> views;
        std::vector<std::string> calls;
    } screens[] = {
        {"gui/nis.gui", {"skip_btn"}, {"skip_nis"}},
        {"gui/main_menu.gui",
         {"micromods_btn", "play_btn", "badges_btn", "options_button", "cheat_btn", "view_micromod", "background"},
         {"PlayMenu", "Mods", "Badges", "Options", "Cheats", "startup_anim_finished", "finish_anim_finished"}},
        {"gui/play.gui",
         {"journey_1", "journey_2", "journey_3", "journey_4", "journey_5", "journey_6", "bexil_01", "bexil_02",
          "bexil_03", "bexil_04", "back_btn", "background"},
         {"SelectJourney", "Back", "startup_anim_finished", "finish_anim_finished"}},
        {"gui/new_map.gui",
         {"waypoint_1", "waypoint_2", "waypoint_3", "waypoint_4", "minigame_1", "minigame_2", "minigame_3",
          "minigame_4", "minigame_5", "View_map", "bexil_view_placement", "minigame_unlocked", "back_btn", "store_btn",
          "image_gem", "bg"},
         {"Continue", "Back", "WP", "Minigame", "Shop", "startup_anim_finished", "finish_anim_finished",
          "unlockMinigameScaledDownComplete"}},
    };
    for (const Screen& s : screens) {
        gui::View* pView = Load(s.szPath);
        // A layout that fails to load ends the whole test here, so the screens after it in the
        // table aren't checked in that run. A missing view or call is merely recorded and the loop
        // goes on.
        ASSERT_NE(pView, nullptr) << s.szPath;
        for (const std::string& v : s.views) EXPECT_NE(pView->GetSubview(v.c_str()), nullptr) << s.szPath << " " << v;
        for (const std::string& c : s.calls) EXPECT_TRUE(HasCall(pView, c.c_str())) << s.szPath << " " << c;
    }
    gui::View* pMap = Load("gui/new_map.gui");
    char sz[32];
    // Waypoints 1 to 3 have four path pieces each, 12 views from waypoint_path_1_1 to
    // waypoint_path_3_4. There are none for waypoint 4.
    for (int w = 1; w <= 3; ++w)
        for (int d = 1; d <= 4; ++d) {
            str::print(sz, sizeof sz, "waypoint_path_%d_%d", w, d);
            EXPECT_NE(pMap->GetSubview(sz), nullptr) << sz;
        }
    // The view is taken by position, not by name, so the order of the views in play.gui matters:
    // putting another view in front of this one makes the test look for "startup" and "finish" on
    // the wrong view.
    gui::View* pFirst = Load("gui/play.gui")->GetChild(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->FindAnim("startup")) << "play.gui's first child";
    EXPECT_TRUE(pFirst->FindAnim("finish"));
}

// Scripts are loaded but not played: the test reads the command list that LoadScript builds and
// checks the resources it names. Picture paths and sound ids that don't come from scripts follow
// after that.
TEST_F(FrontEndTitleTest, ScriptsPicturesAndSoundsAreInTheTitle)
{
    const char* const scripts[] = {"NIS/startup/script.nis",
                                   "NIS/game_intro/game_intro.nis",
                                   "NIS/journey_01_intro/journey_01_intro.nis",
                                   "NIS/journey_05_intro/journey_05_intro.nis",
                                   "NIS/journey_06_intro/journey_06_intro.nis",
                                   "NIS/journey_01_outro/journey_01_outro.nis",
                                   "NIS/game_outro/game_outro.nis"};
    for (const char* szScript : scripts) {
        // A new state for each script keeps the commands of one from being counted for the next.
        // Both constructor arguments can be null here because the test does no more than load the
        // script and read its commands.
        zoq::NISState nis(nullptr, nullptr);
        nis.LoadScript(szScript);
        // Without this check a script that gave no commands would pass unnoticed, as the loop
        // below would have nothing to look at.
        ASSERT_GT(nis.m_lCommands.GetCount(), 0u) << szScript;
        for (unsigned i = 0; i < nis.m_lCommands.GetCount(); ++i) {
            const zoq::NISCommand& c = nis.m_lCommands[i];
            // The meaning of m_szSrc depends on the command type: for NIS_LOADBG it is the path of
            // a picture, for NIS_PLAYVO the id of a sound. Commands of other types are passed
            // over.
            if (c.m_iType == zoq::NIS_LOADBG) {
                EXPECT_TRUE(Exists(c.m_szSrc)) << szScript << " " << c.m_szSrc;
            }
            if (c.m_iType == zoq::NIS_PLAYVO) {
                EXPECT_NE(GD()->GetSoundByID(c.m_szSrc), nullptr) << c.m_szSrc;
            }
        }
    }
    char sz[48];
    for (int b = 1; b <= 4; ++b) {
        str::print(sz, sizeof sz, "gui/map/bexil_%d_map.png", b);
        EXPECT_TRUE(Exists(sz)) << sz;
    }
    const char* const ids[] = {"UI_MUS_MAIN",
                               "FE_MAIN_SFX_APPEAR1",
                               "FE_MAIN_SFX_APPEAR2",
                               "FE_MAIN_SFX_APPEAR3",
                               "FE_MAIN_SFX_DISAPPEAR",
                               "L_ZELM_MenuSelectSfx_6",
                               "L_ZELM_BackSfx_6",
                               "FE_MAIN_NAR_GAMETITLE",
                               "FE_MAIN_NAR_PLAYPROMPT",
                               "FE_MAIN_NAR_OPTIONS",
                               "FE_MAIN_NAR_MICROMODS",
                               "FE_MAIN_NAR_PLAY",
                               "FE_MAIN_NAR_BADGES",
                               "FE_MAIN_NAR_OPTBUTTON",
                               "FE_PLAY_NAR_UNLOCKED",
                               "FE_PLAY_NAR_LOCKED",
                               "FE_PLAY_NAR_LUMBI1",
                               "FE_PLAY_NAR_LUMBI2",
                               "FE_PLAY_NAR_NIMBRELO1",
                               "FE_PLAY_NAR_CORVESSA1",
                               "FE_PLAY_NAR_SKARRA1",
                               "FE_PLAY_NAR_SKARRA2",
                               "FE_MAP_SFX_WPFANFARE",
                               "FE_MAP_NAR_GAMES_UNLOCKED",
                               "FE_MAP_NAR_WP_LOCKED",
                               "FE_MAP_NAR_GAMES_LOCKED",
                               "FE_MAP_NAR_COMPLETE_1",
                               "FE_MAP_NAR_COMPLETE_2",
                               "FE_MAP_NAR_COMPLETE_3",
                               "FE_MAP_BN_SHOP",
                               "MG_FLIGHT_SFX_CTRL_GALLOP",
                               "FE_MAP_BN_GAMES_1",
                               "FE_MAP_BN_GAMES_2",
                               "FE_MAP_BN_GAMES_3",
                               "FE_MAP_BN_GAMES_4",
                               "FE_MAP_BN_FOREVERMODE"};
    for (const char* szId : ids) EXPECT_NE(GD()->GetSoundByID(szId), nullptr) << szId;
    const char* const codes[] = {"LUMB", "NIBR", "CORV", "SKAR"};
    // Four codes with four numbers each give 16 ids. The number follows the code with no
    // underscore, as in FE_MAP_WP_NIBR3.
    for (const char* szCode : codes)
        for (int n = 1; n <= 4; ++n) {
            str::print(sz, sizeof sz, "FE_MAP_WP_%s%d", szCode, n);
            EXPECT_NE(GD()->GetSoundByID(sz), nullptr) << sz;
        }
}

// Returns the file's bytes unchanged; binary mode prevents any translation of line ends. A file
// that can't be opened gives an empty string rather than an error, so the caller sees a missing
// file as a difference in content.
std::string ReadDisk(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Compares in both modes: after a write the file is read back from disk, so a write that failed
// shows up as a mismatch too.
TEST(FrontEndTitleFiles, CommittedSpriteFilesAreWhatTheCodeMakes)
{
    // ZOQ_WRITE_FRONTEND_FILES=1 writes them (then remake the title).
    const std::string sArea = std::string(ZOQ_SOURCE_DIR) + "/title/src/frontend/files/";
    // Only the presence of the variable counts, so setting it to 0 also turns writing on.
    const bool bWrite = std::getenv("ZOQ_WRITE_FRONTEND_FILES") != nullptr;
    for (const auto& f : fetitle::FrontEndTitleFiles()) {
        const std::string sPath = sArea + f.first;
        if (bWrite) {
            // Directories come first because an ofstream creates the file but not the folders
            // above it.
            ASSERT_TRUE(zoq_test::MakeDirs(std::filesystem::path(sPath).parent_path().string()));
            // The stream is a temporary that is destroyed at the end of this statement. That
            // flushes and closes the file before ReadDisk opens it below; a named stream still
            // open at that point could leave part of the data unwritten.
            std::ofstream(sPath, std::ios::binary)
                .write(reinterpret_cast<const char*>(f.second.data()), static_cast<std::streamsize>(f.second.size()));
        }
        // Both sides are strings built with their full length, so zero bytes inside a sprite file
        // are compared like any others.
        EXPECT_EQ(std::string(f.second.begin(), f.second.end()), ReadDisk(sPath)) << f.first << " is stale";
    }
}

// Every sprite the screens look up is a sprite view of the layout, and every
// animation the screens play on it is in its file.
TEST_F(FrontEndTitleTest, SpriteViewsHoldEveryAnimationTheScreensPlay)
{
    // The animations that one sprite view must hold. Paired with a layout path, it makes one row
    // of the list below.
    struct Sprite {
        std::string sView;
        std::vector<std::string> anims;
    };
    // Fills a pattern that holds one %d with each number from p_iFrom to p_iTo, both included.
    // "journey_%d_gem" with 1 and 6 gives six names, journey_1_gem to journey_6_gem.
    auto Expand = [](const std::string& p_sPattern, int p_iFrom, int p_iTo) {
        std::vector<std::string> v;
        char sz[64];
        for (int i = p_iFrom; i <= p_iTo; ++i) {
            str::print(sz, sizeof sz, p_sPattern.c_str(), i);
            v.push_back(sz);
        }
        return v;
    };
    // The first list is taken by value, so it can be extended and returned without changing the
    // caller's.
    auto Join = [](std::vector<std::string> p_a, const std::vector<std::string>& p_b) {
        p_a.insert(p_a.end(), p_b.begin(), p_b.end());
        return p_a;
    };
    // Rows are added layout by layout, main menu, then play, then map, because the loop at the end
    // loads a layout again whenever the path differs from the row before. Mixed rows would still
    // be checked correctly, but with more loads.
    std::vector<std::pair<const char*, Sprite>> sprites;
    // Each pair is the view's name and the stem of its animations. They differ for the options:
    // the view is options_button, but its animations end in options_btn.
    const char* const aButtons[][2] = {{"micromods_btn", "micromods_btn"},
                                       {"play_btn", "play_btn"},
                                       {"badges_btn", "badges_btn"},
                                       {"options_button", "options_btn"}};
    for (const auto& b : aButtons) {
        const std::string n = b[1];
        sprites.push_back({"gui/main_menu.gui", {b[0], {"normal_" + n, "select_" + n, "press_" + n}}});
    }
    // How many chain views each journey has, read with j - 1. Journey 1 has none, so its inner
    // loop doesn't run; the others add up to 12.
    const int aChains[6] = {0, 2, 2, 2, 3, 3};
    for (int j = 1; j <= 6; ++j) {
        const std::string n = "journey_" + std::to_string(j);
        sprites.push_back({"gui/play.gui",
                           {n,
                            {n + "_locked", n + "_locked_flash", n + "_unlocked", n + "_unlocked_blank",
                             n + "_highlighted", n + "_unlocked_blank_highlighted", n + "_pressed",
                             n + "_unlocked_blank_pressed", n + "_unlocked_anim"}}});
        // Chain animations are named after the journey, not the link: journey_2_chain_1 and
        // journey_2_chain_2 both need journey_2_chain_locked and its two companions.
        for (int k = 1; k <= aChains[j - 1]; ++k)
            sprites.push_back({"gui/play.gui",
                               {n + "_chain_" + std::to_string(k),
                                {n + "_chain_locked", n + "_chain_unlocked", n + "_chain_unlocked_anim"}}});
    }
    for (int b = 1; b <= 4; ++b) {
        // The zero is part of the text, not padding, so this gives bexil_01 to bexil_04 and suits
        // one-digit numbers only.
        const std::string n = "bexil_0" + std::to_string(b);
        sprites.push_back({"gui/play.gui", {n, {n + "_locked", n + "_unlocked", n + "_highlighted"}}});
    }
    sprites.push_back({"gui/play.gui", {"back_btn", {"press_back_btn"}}});
    sprites.push_back({"gui/new_map.gui", {"back_btn", {"press_back_btn"}}});
    sprites.push_back({"gui/new_map.gui", {"store_btn", {"normal_store_btn", "flash_store_btn"}}});
    // A single view shows the gem of whichever journey is open, so it needs all six animations.
    // The unlocked minigame in the next row works the same way with five.
    sprites.push_back({"gui/new_map.gui", {"image_gem", Expand("journey_%d_gem", 1, 6)}});
    sprites.push_back({"gui/new_map.gui", {"minigame_unlocked", Expand("minigame_%d_minigame_unlocked", 1, 5)}});
    const char* const aSuffixes[] = {"_locked", "_unlocked", "_locked_flash", "_flash", "_unlocked_anim", "_pressed"};
    for (int w = 1; w <= 4; ++w) {
        std::vector<std::string> stems = {"waypoint_regular"};
        // Waypoints 1 to 3 share the stem waypoint_regular and need 6 animations each. The fourth
        // is drawn with a journey's own pictures, so it needs six stems times six suffixes, 36
        // animations.
        if (w == 4) stems = Expand("journey_%d", 1, 6);
        std::vector<std::string> anims;
        for (const std::string& s : stems)
            for (const char* x : aSuffixes) anims.push_back(s + x);
        sprites.push_back({"gui/new_map.gui", {"waypoint_" + std::to_string(w), anims}});
        // The fourth waypoint has no path pieces, which agrees with the 12 path views checked in
        // the screens test. All pieces use the same two animation names.
        if (w < 4)
            for (int d = 1; d <= 4; ++d)
                sprites.push_back({"gui/new_map.gui",
                                   {"waypoint_path_" + std::to_string(w) + "_" + std::to_string(d),
                                    {"waypoint_path_unlocked", "waypoint_path_locked"}}});
    }
    for (int m = 1; m <= 5; ++m) {
        const std::string n = "minigame_" + std::to_string(m);
        sprites.push_back({"gui/new_map.gui",
                           {n, Join({n + "_unlocked", n + "_locked", n + "_highlighted", n + "_pressed"},
                                    {n + "_flash", n + "_reveal_anim"})}});
    }
    // Path of the layout now loaded. It starts empty, so the first row always loads its layout.
    std::string sLoaded;
    for (const auto& p : sprites) {
        if (sLoaded != p.first) {
            ASSERT_NE(Load(p.first), nullptr) << p.first;
            sLoaded = p.first;
        }
        // Looks in the fixture's current layout, so the load above must already have switched it
        // to this row's path. The null check then ends the test before HasAnim would be called on
        // a missing sprite.
        vornak::Sprite* pSprite = zoq::GetVornakSprite(m_pView, p.second.sView.c_str());
        ASSERT_NE(pSprite, nullptr) << p.first << " " << p.second.sView;
        for (const std::string& a : p.second.anims)
            EXPECT_TRUE(pSprite->HasAnim(a.c_str())) << p.first << " " << p.second.sView << " " << a;
    }
}

}  // namespace
