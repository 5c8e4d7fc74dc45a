/*
 * Builds packed sprite files in memory and hands them out keyed by title path. One function per
 * sprite file fills a WFile with named animations, which Still, Blink or Anim make from the frames
 * of Show, and WritePacked turns it into Bytes; FrontEndTitleFiles gathers the results. The
 * functions keep no state between calls, so their order is free. What they share is the atlas path
 * and the layout of its picture, so the rectangles here and the drawn picture must change
 * together.
 */
#ifndef TESTS_GAME_FRONTEND_FRONTENDTITLEFILES_H
#define TESTS_GAME_FRONTEND_FRONTENDTITLEFILES_H
// The front end's sprite files, made by code from the cells of one atlas
// picture drawn in the area's art.txt ("vornak/fe/fe_atlas0.png"): the main
// menu's buttons, the journey select's journeys, chains and bexils, the map's
// waypoints, path dots, minigame icons, centre pictures, shop button and gems,
// and the back button of both screens. Each cell covers its view's rectangle
// from the view's top-left corner.
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"
#include "game_common/SpriteParts.h"

namespace fetitle {

typedef vnktest::Bytes Bytes;
using spriteparts::Anim;
using vnktest::Fx;

const char kAtlas[] = "vornak/fe/fe_atlas0.png";

// A cell in atlas pixels. The brace lists below rely on this field order.
struct Rect {
    int x, y, w, h;
};

// Makes one frame with a node per cell, in list order. p_iW is the width of the picture that a
// second cell is aligned to, so it matters only when there is one: the 23 wide star on a 110 wide
// journey lands at x = 110 - 23 - 4 = 83. Left at 0, it would put the second cell at a negative x.
// A third cell would get the same corner as the second.
inline vnktest::WFrame Show(const std::vector<Rect>& p_cells, int p_iW = 0)
{
    vnktest::WFrame f;
    for (size_t i = 0; i < p_cells.size(); ++i) {
        const Rect& r = p_cells[i];
        vnktest::WNode n;
        n.name = "cell_" + std::to_string(i);
        n.resource = kAtlas;
        n.flags = 1;
        n.width = static_cast<int16_t>(r.w);
        n.height = static_cast<uint16_t>(r.h);
        n.atlasX = static_cast<int16_t>(r.x);
        n.atlasY = static_cast<int16_t>(r.y);
        // A second cell (a badge on a picture) sits in the top-right corner.
        n.matrix[12] = Fx(i == 0 ? 0 : p_iW - r.w - 4);
        n.matrix[13] = Fx(i == 0 ? 0 : 4);
        f.nodes.push_back(n);
    }
    return f;
}

// A still picture: one frame, played once.
inline vnktest::WAnim Still(const std::string& p_sName, const std::vector<Rect>& p_cells, int p_iW = 0)
{
    return Anim(p_sName, {Show(p_cells, p_iW)}, false);
}

// A picture that blinks between two cells: looping, or a few times and done.
inline vnktest::WAnim Blink(const std::string& p_sName, Rect p_a, Rect p_b, bool p_bLoop, int p_iTimes = 3)
{
    // Three times gives a b a b a b, and a one-shot gets a closing a, seven frames in all.
    std::vector<vnktest::WFrame> frames;
    for (int i = 0; i < p_iTimes; ++i) {
        frames.push_back(Show({p_a}));
        frames.push_back(Show({p_b}));
    }
    // A one-shot thus ends on its first cell, the look of the matching still. A loop goes without
    // it, or the wrap would show that cell twice running.
    if (!p_bLoop) frames.push_back(Show({p_a}));
    return Anim(p_sName, frames, p_bLoop, 6);
}

// The three shades of a cell laid out side by side: normal, bright, dark.
inline Rect Shade(Rect p_normal, int p_iShade)
{
    // The rectangle is a copy, so the caller's cell stays normal. The 200 wide play button at x 0
    // has its bright shade at 200 and its dark one at 400.
    p_normal.x += p_iShade * p_normal.w;
    return p_normal;
}

inline Bytes MenuButtons()
{
    // The small buttons start 300 apart because each takes three shades of 100; a wider cell would
    // run into its neighbour's shades.
    const struct {
        const char* name;
        Rect cell;
    } buttons[] = {{"play_btn", {0, 0, 200, 70}},
                   {"micromods_btn", {0, 80, 100, 50}},
                   {"badges_btn", {300, 80, 100, 50}},
                   {"options_btn", {600, 80, 100, 50}}};
    vnktest::WFile file;
    for (const auto& b : buttons) {
        const std::string n = b.name;
        file.anims.push_back(Still("normal_" + n, {b.cell}));
        file.anims.push_back(Still("select_" + n, {Shade(b.cell, 1)}));
        // Two dark frames, then the bright one, so a press ends on the look of the select
        // animation.
        file.anims.push_back(Anim(
            "press_" + n, {Show({Shade(b.cell, 2)}), Show({Shade(b.cell, 2)}), Show({Shade(b.cell, 1)})}, false, 10));
    }
    return vnktest::WritePacked(file);
}

// p_iJourney runs from 1 to 6; anything else reads outside the table. Journeys 1 and 2 share a
// picture, as do 5 and 6. Journey 4 has group 2, so its row is at 140 + 2 * 80 = 300.
inline Rect JourneyCell(int p_iJourney)
{
    static const int kGroup[6] = {0, 0, 1, 2, 3, 3};
    return {0, 140 + kGroup[p_iJourney - 1] * 80, 110, 80};
}

inline Bytes Journeys()
{
    // Grey and white stand at x 330, just past the three 110 wide shades of a journey's row, and
    // all journeys share them.
    const Rect grey = {330, 140, 110, 80}, white = {330, 220, 110, 80}, star = {440, 146, 23, 23};
    vnktest::WFile file;
    for (int j = 1; j <= 6; ++j) {
        const std::string n = "journey_" + std::to_string(j);
        const Rect c = JourneyCell(j);
        file.anims.push_back(Still(n + "_locked", {grey}));
        file.anims.push_back(Blink(n + "_locked_flash", grey, white, false));
        // A journey completed earlier carries a star; one never completed is blank.
        file.anims.push_back(Still(n + "_unlocked", {c, star}, c.w));
        file.anims.push_back(Still(n + "_unlocked_blank", {c}));
        file.anims.push_back(Still(n + "_highlighted", {Shade(c, 1), star}, c.w));
        file.anims.push_back(Still(n + "_unlocked_blank_highlighted", {Shade(c, 1)}));
        file.anims.push_back(Still(n + "_pressed", {Shade(c, 2), star}, c.w));
        file.anims.push_back(Still(n + "_unlocked_blank_pressed", {Shade(c, 2)}));
        // Ends on the cell without a star, the same look as the blank unlocked still.
        file.anims.push_back(Anim(n + "_unlocked_anim", {Show({white}), Show({c})}, false, 20));
    }
    return vnktest::WritePacked(file);
}

inline Bytes Chains()
{
    const Rect grey = {0, 470, 12, 12}, white = {12, 470, 12, 12};
    vnktest::WFile file;
    for (int j = 1; j <= 6; ++j) {
        const std::string n = "journey_" + std::to_string(j) + "_chain_";
        file.anims.push_back(Still(n + "locked", {grey}));
        // An open chain is gone: its cell drawn fully transparent.
        vnktest::WFrame gone = Show({grey});
        // Only the alpha is cleared. The node stays, so the open chain still has a frame with a
        // cell of the same size.
        gone.nodes[0].color[3] = 0;
        file.anims.push_back(Anim(n + "unlocked", {gone}, false));
        // A white flash, then the transparent frame, which matches the unlocked animation.
        file.anims.push_back(Anim(n + "unlocked_anim", {Show({white}), gone}, false, 20));
    }
    return vnktest::WritePacked(file);
}

inline Bytes Bexils()
{
    vnktest::WFile file;
    for (int b = 1; b <= 4; ++b) {
        const std::string n = "bexil_0" + std::to_string(b) + "_";
        // The step of 108 is three cells of 36, room for the shades that Shade expects. Bexil 4
        // starts at 324, and the locked cell that all four share follows at 432.
        const Rect c = {(b - 1) * 108, 490, 36, 36};
        file.anims.push_back(Still(n + "unlocked", {c}));
        file.anims.push_back(Still(n + "highlighted", {Shade(c, 1)}));
        file.anims.push_back(Still(n + "locked", {{432, 490, 36, 36}}));
    }
    return vnktest::WritePacked(file);
}

inline Bytes BackButton()
{
    const Rect normal = {0, 530, 72, 36}, pressed = {72, 530, 72, 36};
    vnktest::WFile file;
    file.anims.push_back(Still("normal_back_btn", {normal}));
    // The same cell three times holds the pressed look for three frames.
    file.anims.push_back(Anim("press_back_btn", {Show({pressed}), Show({pressed}), Show({pressed})}, false));
    return vnktest::WritePacked(file);
}

inline Bytes StoreButton()
{
    // Follows the two back button cells in the same atlas row, which end at x 144.
    const Rect normal = {144, 530, 72, 36}, bright = {216, 530, 72, 36};
    vnktest::WFile file;
    file.anims.push_back(Still("normal_store_btn", {normal}));
    file.anims.push_back(Blink("flash_store_btn", normal, bright, true));
    return vnktest::WritePacked(file);
}

inline Bytes Waypoints()
{
    // The cells are 24 apart, so dot(3) starts at x 72.
    auto dot = [](int i) { return Rect{i * 24, 570, 24, 24}; };
    const Rect grey = dot(0), yellow = dot(1), white = dot(2), orange = dot(3), red = dot(4);
    std::vector<std::string> stems = {"waypoint_regular"};
    // With the regular stem this makes seven stems of six animations each, 42 in the file. Every
    // stem uses the same five dots.
    for (int j = 1; j <= 6; ++j) stems.push_back("journey_" + std::to_string(j));
    vnktest::WFile file;
    for (const std::string& s : stems) {
        file.anims.push_back(Still(s + "_locked", {grey}));
        file.anims.push_back(Still(s + "_unlocked", {yellow}));
        file.anims.push_back(Blink(s + "_locked_flash", grey, red, false));
        file.anims.push_back(Blink(s + "_flash", yellow, white, true));
        // Short: the unlock sequence waits for it before the minigames' turn.
        file.anims.push_back(Anim(s + "_unlocked_anim", {Show({white}), Show({yellow})}, false, 20));
        file.anims.push_back(Still(s + "_pressed", {orange}));
    }
    return vnktest::WritePacked(file);
}

inline Bytes PathDots()
{
    vnktest::WFile file;
    file.anims.push_back(Still("waypoint_path_unlocked", {{0, 600, 6, 6}}));
    file.anims.push_back(Still("waypoint_path_locked", {{6, 600, 6, 6}}));
    return vnktest::WritePacked(file);
}

inline Bytes Minigames()
{
    // Minigame 5 starts at x 600 and its three shades of 50 end at 750, where the shared grey cell
    // begins.
    const Rect grey = {750, 610, 50, 40};
    vnktest::WFile file;
    for (int m = 1; m <= 5; ++m) {
        const std::string n = "minigame_" + std::to_string(m) + "_";
        const Rect c = {(m - 1) * 150, 610, 50, 40};
        file.anims.push_back(Still(n + "unlocked", {c}));
        file.anims.push_back(Still(n + "locked", {grey}));
        file.anims.push_back(Still(n + "highlighted", {Shade(c, 1)}));
        file.anims.push_back(Still(n + "pressed", {Shade(c, 2)}));
        file.anims.push_back(Blink(n + "flash", c, Shade(c, 1), true));
        // Bright, then normal, so the reveal ends on the look of the unlocked still.
        file.anims.push_back(Anim(n + "reveal_anim", {Show({Shade(c, 1)}), Show({c})}, false, 20));
    }
    return vnktest::WritePacked(file);
}

inline Bytes CentrePictures()
{
    // These pictures lie edge to edge, 150 wide, with no shades between them: Shade on one would
    // give the next minigame's picture.
    vnktest::WFile file;
    for (int m = 1; m <= 5; ++m)
        file.anims.push_back(
            Still("minigame_" + std::to_string(m) + "_minigame_unlocked", {{(m - 1) * 150, 660, 150, 140}}));
    return vnktest::WritePacked(file);
}

inline Bytes Gems()
{
    vnktest::WFile file;
    // Gem 6 starts at x 5 * 60 = 300.
    for (int j = 1; j <= 6; ++j)
        file.anims.push_back(Still("journey_" + std::to_string(j) + "_gem", {{(j - 1) * 60, 810, 60, 60}}));
    return vnktest::WritePacked(file);
}

// Every sprite file of the area, by title path (sprite files are opened under
// their name with "fx" appended).
inline std::map<std::string, Bytes> FrontEndTitleFiles()
{
    // Built anew on each call and returned by value. The atlas picture that the nodes name is not
    // among the entries.
    std::map<std::string, Bytes> files;
    files["vornak/fe/menu_btns.vnkbfx"] = MenuButtons();
    files["vornak/fe/journeys.vnkbfx"] = Journeys();
    files["vornak/fe/chains.vnkbfx"] = Chains();
    files["vornak/fe/bexils.vnkbfx"] = Bexils();
    files["vornak/fe/back_btn.vnkbfx"] = BackButton();
    files["vornak/fe/store_btn.vnkbfx"] = StoreButton();
    files["vornak/fe/waypoints.vnkbfx"] = Waypoints();
    files["vornak/fe/path_dots.vnkbfx"] = PathDots();
    files["vornak/fe/minigames.vnkbfx"] = Minigames();
    files["vornak/fe/centre_pictures.vnkbfx"] = CentrePictures();
    files["vornak/fe/gems.vnkbfx"] = Gems();
    return files;
}

}  // namespace fetitle

#endif
