/*
 * Builds the balance screen's sprites as byte arrays, without reading a file, a clock or a random
 * number, so repeated calls describe the same sprites. A builder names a picture atlas, cuts nodes
 * out of it with Cell, joins them into frames with Frame, wraps the frames in named animations
 * with Anim and hands the finished file to WritePacked. ScaleFrame and LeanOfFrame together supply
 * the poses of the scale, and BalanceTitleFiles gathers the results into one map from title path
 * to bytes. The builders share no state and can run in any order.
 */
#ifndef TESTS_BALANCE_SCALE_BALANCETITLEFILES_H
#define TESTS_BALANCE_SCALE_BALANCETITLEFILES_H
// The balance scale's sprite files, made by code from the atlas pictures of
// the area's art.txt: the scale with its pan nodes, apple piles, baskets, the
// confirm button, the stylus, the back button and the five small characters.
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"
#include "game_common/SpriteParts.h"

namespace balancetest {

typedef vnktest::Bytes Bytes;
using spriteparts::Anim;
using spriteparts::Cell;
using spriteparts::Frame;
using vnktest::Fx;

// The scale leans by d pixels: the target pan down by d, the answer pan up.
inline vnktest::WFrame ScaleFrame(int p_iLean)
{
    const std::string atlas = "vornak/balance_ui/scale_atlas0.png";
    // y grows downward, so adding the lean lowers the left pan while the right one rises by the
    // same amount. A lean of 19 puts the pans at -51 and -89; a lean of -20 puts them at -90 and
    // -50. The post, beam and base keep their places.
    const int left = -70 + p_iLean, right = -70 - p_iLean;
    std::vector<vnktest::WNode> nodes = {
        Cell("post", atlas, 0, 0, 16, 90, -8, -90),
        Cell("beam", atlas, 16, 0, 220, 8, -110, -92),
        Cell("base", atlas, 0, 100, 60, 10, -30, -4),
        Cell("pan_left", atlas, 16, 10, 80, 12, -110, left),
        Cell("pan_right", atlas, 16, 10, 80, 12, 30, right),
        Cell("TargetNode", atlas, 120, 100, 2, 2, -70, left),
        Cell("Target_Node_BB", atlas, 120, 100, 2, 2, -70, left - 40),
    };
    // The right pan spans x 30 to 110, so 70 is its middle. Nodes 2 and 3 lie 30 to either side
    // and nodes 4 and 5 lie 15 to either side. They share the pan's y, so whatever follows them
    // moves with it.
    const int answerX[5] = {70, 40, 100, 55, 85};
    for (int i = 0; i < 5; ++i)
        nodes.push_back(Cell("AnswerNode_" + std::to_string(i + 1), atlas, 120, 100, 2, 2, answerX[i], right));
    return Frame(nodes);
}

// Maps a tilt frame to a lean: frame 0 gives 49 * 20 / 50 = 19, frame 49 gives 0 and frame 99
// gives -20. Integer division cuts toward zero, so frames 47 to 51 are all level and the two ends
// differ by one pixel.
inline int LeanOfFrame(int p_iFrame)
{
    return (49 - p_iFrame) * 20 / 50;
}

inline Bytes ScaleSprite()
{
    vnktest::WFile file;
    std::vector<vnktest::WFrame> tilt;
    for (int f = 0; f < 100; ++f) tilt.push_back(ScaleFrame(LeanOfFrame(f)));
    file.anims.push_back(Anim("scale_tilt", tilt, false, 30));
    // Each wobble starts from the pose of a tilt frame: the left end, the level middle or the
    // right end.
    const struct {
        const char* name;
        int frame;
    } wobbles[] = {{"scale_wobble_left", 0}, {"scale_wobble_centre", 49}, {"scale_wobble_right", 99}};
    for (const auto& w : wobbles) {
        // The offsets -3, +2, -1, 0 shrink and finish on the tilt frame's own lean, so a wobble
        // ends in exactly the pose it belongs to. The left one runs 16, 21, 18, 19. A last offset
        // other than 0 would leave a jump between the two animations.
        const int lean = LeanOfFrame(w.frame);
        file.anims.push_back(Anim(
            w.name, {ScaleFrame(lean - 3), ScaleFrame(lean + 2), ScaleFrame(lean - 1), ScaleFrame(lean)}, false, 12));
    }
    return vnktest::WritePacked(file);
}

inline Bytes PileSprite()
{
    const std::string atlas = "vornak/balance_ui/piles_atlas0.png";
    vnktest::WFile file;
    const char* colours[2] = {"green", "red"};
    for (int c = 0; c < 2; ++c)
        for (int n = 1; n <= 20; ++n) {
            // The atlas holds ten 40 pixel cells to a row, and a colour fills two rows. Red with
            // 13 apples is cell 1 * 20 + 13 - 1 = 32, that is column 2, row 3, at 80, 120.
            const int cell = c * 20 + n - 1;
            for (int sel = 0; sel < 2; ++sel) {
                vnktest::WNode pile = Cell("pile", atlas, cell % 10 * 40, cell / 10 * 40, 40, 40, -20, -40);
                if (sel) {
                    pile.color[2] = 120;  // a warm tint marks the selected pile
                }
                // The name carries state, colour and count, such as select_red_apple_pile_13. Both
                // states cut the same cell, so only the tint tells them apart.
                file.anims.push_back(
                    Anim(std::string(sel ? "select_" : "normal_") + colours[c] + "_apple_pile_" + std::to_string(n),
                         {Frame({pile})}, false));
            }
        }
    return vnktest::WritePacked(file);
}

inline Bytes BasketSprite()
{
    const std::string atlas = "vornak/balance_ui/baskets_atlas0.png";
    vnktest::WFile file;
    const char* colours[2] = {"green", "red"};
    for (int c = 0; c < 2; ++c)
        for (int sel = 0; sel < 2; ++sel) {
            std::vector<vnktest::WNode> nodes = {Cell("basket", atlas, c * 48, 0, 48, 40, -24, -40)};
            // Both colours share one glow cell, laid over the lower 24 pixels of the basket; the
            // basket picture itself is the same in both states.
            if (sel) nodes.push_back(Cell("glow", atlas, 0, 40, 48, 24, -24, -24));
            file.anims.push_back(Anim(std::string(sel ? "select" : "normal") + "_basket_" + colours[c] + "_apples",
                                      {Frame(nodes)}, false));
        }
    return vnktest::WritePacked(file);
}

inline Bytes ConfirmSprite()
{
    const std::string atlas = "vornak/balance_ui/confirm_atlas0.png";
    // The offset -22, -44 puts the origin at the middle of the button's bottom edge, the same
    // anchor the piles and baskets use.
    auto cell = [&](int i) { return Frame({Cell("button", atlas, i * 44, 0, 44, 44, -22, -44)}); };
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_confirm", {cell(0)}, false));
    file.anims.push_back(Anim("select_confirm", {cell(1)}, false));
    file.anims.push_back(Anim("flash_confirm", {cell(0), cell(0), cell(2), cell(2)}, true, 6));
    return vnktest::WritePacked(file);
}

inline Bytes StylusSprite()
{
    const std::string atlas = "vornak/balance_ui/stylus_atlas0.png";
    std::vector<vnktest::WFrame> frames;
    // One picture serves all ten frames; the last five sit 4 pixels lower, which makes the press.
    for (int f = 0; f < 10; ++f) frames.push_back(Frame({Cell("stylus", atlas, 0, 0, 26, 40, -13, f < 5 ? -40 : -36)}));
    vnktest::WFile file;
    file.anims.push_back(Anim("press_stylus", frames, false));
    return vnktest::WritePacked(file);
}

inline Bytes BackButtonSprite()
{
    const std::string atlas = "vornak/balance_ui/back_btn_atlas0.png";
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_back_btn", {Frame({Cell("button", atlas, 0, 0, 32, 24, -16, -24)})}, false));
    const vnktest::WFrame pressed = Frame({Cell("button", atlas, 32, 0, 32, 24, -16, -24)});
    file.anims.push_back(Anim("press_back_btn", {pressed, pressed, pressed}, false));
    return vnktest::WritePacked(file);
}

inline Bytes CharacterSprite(int p_iTheme)
{
    // The theme number follows a literal 0, so the path has its two-digit form only for themes 1
    // to 9.
    const std::string atlas = "vornak/characters/bexil_0" + std::to_string(p_iTheme) + "_mini/bexil_0" +
                              std::to_string(p_iTheme) + "_Mini_atlas0.png";
    auto cell = [&](int i) { return Frame({Cell("body_01", atlas, i * 48, 0, 48, 56, -24, -56)}); };
    vnktest::WFile file;
    // Twelve copies of one cell hold the body still while giving the animation a length.
    file.anims.push_back(Anim("idle_02", std::vector<vnktest::WFrame>(12, cell(0)), true));
    file.anims.push_back(Anim("talk_02", {cell(0), cell(1), cell(0), cell(1)}, true, 6));
    file.anims.push_back(Anim("correct_01", std::vector<vnktest::WFrame>(6, cell(1)), false));
    file.anims.push_back(Anim("incorrect_01", std::vector<vnktest::WFrame>(6, cell(0)), false));
    // The word game's dark double plays these (with the "_dg" atlas).
    file.anims.push_back(Anim("idle_02_dg", std::vector<vnktest::WFrame>(12, cell(0)), true));
    file.anims.push_back(Anim("talk_02_dg", {cell(0), cell(1), cell(0), cell(1)}, true, 6));
    file.anims.push_back(Anim("run_01_dg", {cell(0), cell(1)}, true, 8));
    return vnktest::WritePacked(file);
}

// Every sprite file of the area, by title path (sprite files are opened under
// their name with "fx" appended).
inline std::map<std::string, Bytes> BalanceTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/balance_ui/scale.vnkbfx"] = ScaleSprite();
    files["vornak/balance_ui/piles.vnkbfx"] = PileSprite();
    files["vornak/balance_ui/baskets.vnkbfx"] = BasketSprite();
    files["vornak/balance_ui/confirm.vnkbfx"] = ConfirmSprite();
    files["vornak/balance_ui/stylus.vnkbfx"] = StylusSprite();
    files["vornak/balance_ui/back_btn.vnkbfx"] = BackButtonSprite();
    // The folder is spelled _mini and the file _Mini. Both spellings have to stay as they are,
    // since a case-sensitive file system treats them as different names.
    for (int t = 1; t <= 6; ++t) {
        const std::string n = std::to_string(t);
        files["vornak/characters/bexil_0" + n + "_mini/bexil_0" + n + "_Mini.vnkbfx"] = CharacterSprite(t);
    }
    return files;
}

}  // namespace balancetest

#endif
