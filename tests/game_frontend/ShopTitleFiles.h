#ifndef TESTS_GAME_FRONTEND_SHOPTITLEFILES_H
#define TESTS_GAME_FRONTEND_SHOPTITLEFILES_H
// The sprite files of the shop, options and calibration screens, made by code
// from the atlas pictures of the front end's art.txt: upgrade icons in four
// looks, the star rows, the buy button, the shopkeeper, the options' icons,
// steering bars, back button and the calibration's confirm button.
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"
#include "game_common/SpriteParts.h"

namespace shoptest {

typedef vnktest::Bytes Bytes;
using spriteparts::Anim;
using spriteparts::Cell;
using spriteparts::Frame;
using vnktest::Fx;

const char kShopAtlas[] = "vornak/fe_shop/shop_atlas0.png";
const char kOptionsAtlas[] = "vornak/fe_options/options_atlas0.png";

// The four looks of an icon, one atlas row each.
const char* const kLooks[4] = {"enabled", "highlight", "disabled", "alpha"};

inline Bytes PowerupSprite()
{
    vnktest::WFile file;
    for (int u = 0; u < 4; ++u)
        for (int l = 0; l < 4; ++l)
            file.anims.push_back(Anim("powerup_" + std::to_string(u + 1) + "_" + kLooks[l],
                                      {Frame({Cell("icon", kShopAtlas, u * 40, l * 40, 40, 40, -20, -40)})}, l == 1));
    return vnktest::WritePacked(file);
}

inline Bytes SpecialSprite()
{
    vnktest::WFile file;
    for (int b = 0; b < 4; ++b)
        for (int u = 0; u < 2; ++u)
            for (int l = 0; l < 4; ++l) {
                const int col = b * 2 + u;
                file.anims.push_back(
                    Anim("bexil_" + std::to_string(b + 1) + "_special_" + std::to_string(u + 1) + "_" + kLooks[l],
                         {Frame({Cell("icon", kShopAtlas, 160 + col * 40, l * 40, 40, 40, -20, -40)})}, l == 1));
            }
    return vnktest::WritePacked(file);
}

// Five stars in a row, the first n lit; a level's animation lights its last
// star over three frames so that the fill-up steps can be seen.
inline vnktest::WFrame StarFrame(int p_iLit)
{
    std::vector<vnktest::WNode> nodes;
    for (int s = 0; s < 5; ++s)
        nodes.push_back(
            Cell("star_" + std::to_string(s + 1), kShopAtlas, s < p_iLit ? 0 : 16, 160, 12, 12, -30 + s * 12, -12));
    return Frame(nodes);
}

inline Bytes StarSprite()
{
    vnktest::WFile file;
    for (int n = 0; n <= 5; ++n) {
        const int before = n > 0 ? n - 1 : 0;
        file.anims.push_back(
            Anim("powerup_stars_" + std::to_string(n), {StarFrame(before), StarFrame(n), StarFrame(n)}, false));
    }
    return vnktest::WritePacked(file);
}

inline Bytes BuyButtonSprite()
{
    vnktest::WFile file;
    file.anims.push_back(
        Anim("normal_buy_btn", {Frame({Cell("button", kShopAtlas, 32, 160, 64, 28, -32, -28)})}, false));
    file.anims.push_back(
        Anim("disabled_buy_btn", {Frame({Cell("button", kShopAtlas, 96, 160, 64, 28, -32, -28)})}, false));
    return vnktest::WritePacked(file);
}

inline Bytes ShopkeeperSprite()
{
    auto cell = [](int i) { return Frame({Cell("body", kShopAtlas, 160 + i * 48, 160, 48, 56, -24, -56)}); };
    vnktest::WFile file;
    file.anims.push_back(Anim("idle_shop_01", {cell(0)}, true));
    file.anims.push_back(Anim("talk_shop_01", {cell(0), cell(1)}, true, 6));
    return vnktest::WritePacked(file);
}

// The options' four menu icons: normal, and flashing between normal and bright.
inline Bytes OptionIconSprite()
{
    const char* const names[4] = {"calibrate", "erase", "credits", "controls"};
    vnktest::WFile file;
    for (int i = 0; i < 4; ++i) {
        const vnktest::WFrame normal = Frame({Cell("icon", kOptionsAtlas, i * 48, 0, 48, 48, -24, -48)});
        const vnktest::WFrame bright = Frame({Cell("icon", kOptionsAtlas, i * 48, 48, 48, 48, -24, -48)});
        file.anims.push_back(Anim(std::string("normal_") + names[i], {normal}, false));
        file.anims.push_back(Anim(std::string("flash_") + names[i], {bright, normal, bright, normal}, false, 6));
    }
    return vnktest::WritePacked(file);
}

inline Bytes SteeringSprite()
{
    vnktest::WFile file;
    file.anims.push_back(
        Anim("normal_accelorometer", {Frame({Cell("icon", kOptionsAtlas, 192, 0, 32, 32, -16, -32)})}, false));
    file.anims.push_back(Anim("normal_dpad", {Frame({Cell("icon", kOptionsAtlas, 224, 0, 32, 32, -16, -32)})}, false));
    file.anims.push_back(
        Anim("normal_on_control_drop_down", {Frame({Cell("bar", kOptionsAtlas, 192, 32, 64, 12, -32, -12)})}, false));
    file.anims.push_back(
        Anim("normal_control_drop_down", {Frame({Cell("bar", kOptionsAtlas, 192, 44, 64, 12, -32, -12)})}, false));
    return vnktest::WritePacked(file);
}

inline Bytes BackButtonSprite()
{
    auto cell = [](int x, int y) { return Frame({Cell("button", kOptionsAtlas, x, y, 32, 24, -16, -24)}); };
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_back_btn", {cell(192, 56)}, false));
    file.anims.push_back(Anim("press_back_btn", {cell(224, 56), cell(224, 56), cell(224, 56)}, false));
    file.anims.push_back(
        Anim("flash_back_btn", {cell(192, 80), cell(192, 56), cell(192, 80), cell(192, 56)}, false, 6));
    return vnktest::WritePacked(file);
}

inline Bytes ConfirmSprite()
{
    auto cell = [](int i) { return Frame({Cell("button", kOptionsAtlas, i * 44, 96, 44, 44, -22, -44)}); };
    vnktest::WFile file;
    file.anims.push_back(Anim("normal_confirm", {cell(0)}, false));
    file.anims.push_back(Anim("select_confirm", {cell(1)}, false));
    file.anims.push_back(Anim("flash_confirm", {cell(0), cell(0), cell(2), cell(2)}, true, 6));
    return vnktest::WritePacked(file);
}

// Every sprite file of these screens, by title path (sprite files are opened
// under their name with "fx" appended).
inline std::map<std::string, Bytes> ShopTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/fe_shop/powerups.vnkbfx"] = PowerupSprite();
    files["vornak/fe_shop/bexil_upgrades.vnkbfx"] = SpecialSprite();
    files["vornak/fe_shop/stars.vnkbfx"] = StarSprite();
    files["vornak/fe_shop/buy_btn.vnkbfx"] = BuyButtonSprite();
    files["vornak/fe_shop/velisse.vnkbfx"] = ShopkeeperSprite();
    files["vornak/fe_options/icons.vnkbfx"] = OptionIconSprite();
    files["vornak/fe_options/steering.vnkbfx"] = SteeringSprite();
    files["vornak/fe_options/back_btn.vnkbfx"] = BackButtonSprite();
    files["vornak/fe_options/confirm.vnkbfx"] = ConfirmSprite();
    return files;
}

}  // namespace shoptest

#endif
