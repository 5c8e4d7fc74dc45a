#ifndef TESTS_GAME_FRONTEND_EXTRASTITLEFILES_H
#define TESTS_GAME_FRONTEND_EXTRASTITLEFILES_H
// The sprite files of the badges, micromods and credits screens, made by
// code from the atlas picture of the front end's art.txt: the badge in four
// looks, the two arrows, a back button and the micromod icons (one look cell
// tinted per micromod).
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"
#include "game_common/SpriteParts.h"

namespace extrastest {

typedef vnktest::Bytes Bytes;
using spriteparts::Anim;
using spriteparts::Cell;
using spriteparts::Frame;
using vnktest::Fx;

const char kExtrasAtlas[] = "vornak/fe_extra/extra_atlas0.png";

inline Bytes BadgeSprite()
{
    const char* const looks[4] = {"locked_badge", "normal_badge", "locked_select_badge", "select_badge"};
    vnktest::WFile file;
    for (int i = 0; i < 4; ++i)
        file.anims.push_back(Anim(looks[i], {Frame({Cell("badge", kExtrasAtlas, i * 48, 0, 48, 48, 0, 0)})}, false));
    return vnktest::WritePacked(file);
}

// The up arrow (p_iRow 0) or the down arrow (1), each in two looks.
inline Bytes ArrowSprite(int p_iRow)
{
    vnktest::WFile file;
    const int x = p_iRow * 64;
    file.anims.push_back(Anim("normal_arrow", {Frame({Cell("arrow", kExtrasAtlas, x, 48, 32, 24, 0, 0)})}, false));
    file.anims.push_back(Anim("select_arrow", {Frame({Cell("arrow", kExtrasAtlas, x + 32, 48, 32, 24, 0, 0)})}, false));
    return vnktest::WritePacked(file);
}

inline Bytes BackButtonSprite()
{
    vnktest::WFile file;
    file.anims.push_back(
        Anim("normal_back_btn", {Frame({Cell("button", kExtrasAtlas, 128, 48, 48, 24, 0, 0)})}, false));
    const vnktest::WFrame pressed = Frame({Cell("button", kExtrasAtlas, 176, 48, 48, 24, 0, 0)});
    file.anims.push_back(Anim("press_back_btn", {pressed, pressed, pressed}, false));
    return vnktest::WritePacked(file);
}

const char* const kMicromodNames[8] = {"tesmic_lilt", "orvane_gust", "murkel_tart", "murkel_glint",
                                       "murkel_hush", "murkel_zip",  "pellowings",  "brakka_hide"};
const uint8_t kMicromodTints[8][3] = {{255, 120, 120}, {120, 200, 255}, {255, 200, 90},  {255, 255, 140},
                                      {170, 140, 255}, {120, 255, 160}, {255, 150, 220}, {200, 170, 120}};

inline Bytes MicromodSprite()
{
    // The six looks, one atlas cell each, in the order of the cells.
    const char* const looks[6] = {"enabled", "enabled_select", "normal", "select", "locked", "locked_select"};
    vnktest::WFile file;
    for (int m = 0; m < 8; ++m)
        for (int l = 0; l < 6; ++l) {
            vnktest::WNode icon = Cell("icon", kExtrasAtlas, l * 40, 80, 40, 40, 0, 0);
            for (int c = 0; c < 3; ++c) icon.color[c] = kMicromodTints[m][c];
            file.anims.push_back(Anim(std::string(looks[l]) + "_" + kMicromodNames[m], {Frame({icon})}, false));
        }
    return vnktest::WritePacked(file);
}

// Every sprite file these screens use, by path under the area's files/.
inline std::map<std::string, Bytes> ExtrasTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/fe_extra/badge.vnkbfx"] = BadgeSprite();
    files["vornak/fe_extra/arrow_up.vnkbfx"] = ArrowSprite(0);
    files["vornak/fe_extra/arrow_down.vnkbfx"] = ArrowSprite(1);
    files["vornak/fe_extra/back_btn.vnkbfx"] = BackButtonSprite();
    files["vornak/fe_extra/micromods.vnkbfx"] = MicromodSprite();
    return files;
}

}  // namespace extrastest

#endif
