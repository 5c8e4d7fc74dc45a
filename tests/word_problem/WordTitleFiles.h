#ifndef TESTS_WORD_PROBLEM_WORDTITLEFILES_H
#define TESTS_WORD_PROBLEM_WORDTITLEFILES_H
// The word game's sprite files, made by code from the atlas pictures of the
// area's art.txt: gems, signs and reward gems, the thought bubbles, the small
// bubbles, and the hint and repeat buttons.
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"
#include "game_common/SpriteParts.h"

namespace wordtest {

typedef vnktest::Bytes Bytes;
using spriteparts::Anim;
using spriteparts::Cell;
using spriteparts::Frame;
using vnktest::Fx;

// Gems (12x12, centred), the four signs (16x16, centred) and the six reward
// gems (24x24, centred).
inline Bytes WorldGameSprite()
{
    const std::string atlas = "vornak/world_game/world_game_atlas0.png";
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_gem_red", {Frame({Cell("gem", atlas, 0, 0, 12, 12, -6, -6)})}, false));
    file.anims.push_back(Anim("normal_gem_grey", {Frame({Cell("gem", atlas, 12, 0, 12, 12, -6, -6)})}, false));
    const char* signs[4] = {"plus", "minus", "times", "divide"};
    for (int i = 0; i < 4; ++i)
        file.anims.push_back(Anim(std::string("normal_sign_") + signs[i],
                                  {Frame({Cell("sign", atlas, 24 + 16 * i, 0, 16, 16, -8, -8)})}, false));
    for (int j = 1; j <= 6; ++j)
        file.anims.push_back(Anim("journey_" + std::to_string(j) + "_gem",
                                  {Frame({Cell("gem", atlas, (j - 1) * 24, 32, 24, 24, -12, -12)})}, false));
    return vnktest::WritePacked(file);
}

// A thought bubble drawn from its view's corner (96x48): it grows in, pops
// out to nothing, and is plain, highlighted or flashing in between.
inline Bytes BubbleSprite()
{
    const std::string atlas = "vornak/world_game/bubble_atlas0.png";
    auto plain = Frame({Cell("bubble", atlas, 0, 0, 96, 48, 0, 0)});
    auto lit = Frame({Cell("bubble", atlas, 96, 0, 96, 48, 0, 0)});
    auto small = Frame({Cell("bubble", atlas, 192, 0, 48, 24, 24, 12)});
    auto none = Frame({Cell("bubble", atlas, 250, 60, 2, 2, 47, 23)});
    vnktest::WFile file;
    file.anims.push_back(Anim("appear_bubble", {small, plain, plain}, false, 12));
    file.anims.push_back(Anim("disappear_bubble", {plain, small, none}, false, 12));
    file.anims.push_back(Anim("normal_bubble", {plain}, false));
    file.anims.push_back(Anim("select_bubble", {lit}, false));
    file.anims.push_back(Anim("flash_bubble", {plain, plain, lit, lit}, true, 8));
    return vnktest::WritePacked(file);
}

// The small bubbles that rise from the host (40x40 from the view's corner).
inline Bytes MiniBubblesSprite()
{
    const std::string atlas = "vornak/world_game/mini_bubbles_atlas0.png";
    auto all = Frame({Cell("bubbles", atlas, 0, 0, 40, 40, 0, 0)});
    auto half = Frame({Cell("bubbles", atlas, 40, 0, 40, 40, 0, 0)});
    auto none = Frame({Cell("bubbles", atlas, 120, 60, 2, 2, 19, 19)});
    vnktest::WFile file;
    file.anims.push_back(Anim("appear_mini_bubbles", {half, all}, false, 8));
    file.anims.push_back(Anim("disappear_mini_bubbles", {all, half, none}, false, 8));
    return vnktest::WritePacked(file);
}

// A round button (32x24 from the view's corner), plain and highlighted.
inline Bytes ButtonSprite(const std::string& p_sAtlas, const std::string& p_sName)
{
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_" + p_sName, {Frame({Cell("button", p_sAtlas, 0, 0, 32, 24, 0, 0)})}, false));
    file.anims.push_back(Anim("select_" + p_sName, {Frame({Cell("button", p_sAtlas, 32, 0, 32, 24, 0, 0)})}, false));
    return vnktest::WritePacked(file);
}

// Every sprite file of the area, by title path (sprite files are opened under
// their name with "fx" appended).
inline std::map<std::string, Bytes> WordTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/world_game/world_game.vnkbfx"] = WorldGameSprite();
    files["vornak/world_game/bubble.vnkbfx"] = BubbleSprite();
    files["vornak/world_game/mini_bubbles.vnkbfx"] = MiniBubblesSprite();
    files["vornak/world_game/hint_btn.vnkbfx"] = ButtonSprite("vornak/world_game/hint_btn_atlas0.png", "hint");
    files["vornak/world_game/repeat_btn.vnkbfx"] = ButtonSprite("vornak/world_game/repeat_btn_atlas0.png", "repeat");
    return files;
}

}  // namespace wordtest

#endif
