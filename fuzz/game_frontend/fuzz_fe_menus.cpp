// Gui calls into the main menu, the journey select, the journey map, the
// shop, the options, the tilt calibration, the badges, micromods, credits and
// cheat menu screens and the developer screens, with names and parameters
// taken from the bytes, mixed with frames and buttons.
#include <string>

#include "FuzzFrontEndSupport.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/BadgesState.h"
#include "frontend/CheatMenuState.h"
#include "frontend/CreditsState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/MicroModsState.h"
#include "frontend/OptionsState.h"
#include "frontend/PlayMenuState.h"
#include "frontend/ShopState.h"
#include "frontend/TestState.h"
#include "frontend/VOTestState.h"
#include "gui/GUI_Event.h"
#include "input/IO_Input.h"

namespace {

// An op byte picks an entry by remainder, so op 100 gives 100 % 49 = 2, "PlayMenu". Adding or
// moving entries changes what existing inputs call.
const char* const kNames[] = {"finish_anim_finished",
                              "startup_anim_finished",
                              "PlayMenu",
                              "Mods",
                              "Badges",
                              "Options",
                              "Cheats",
                              "Back",
                              "SelectJourney",
                              "Continue",
                              "WP",
                              "Minigame",
                              "Shop",
                              "unlockMinigameScaledDownComplete",
                              "PlayVO",
                              "PlaySFX",
                              "PlayBGM",
                              "hint_button_touched",
                              "selectjourney",
                              "MINIGAME",
                              "BexilGeneralUpgrade",
                              "BexilSpecificUpgrade",
                              "BuyButtonPress",
                              "erase",
                              "erase_screen_visible",
                              "erase_screen_hidden",
                              "erase_data_no",
                              "erase_data",
                              "credits",
                              "Calibration",
                              "select_accelerometer",
                              "select_dpad",
                              "confirm_btn_ontouch",
                              "calibration_anim_finished",
                              "SelectOption",
                              "SelectOnDirection",
                              "SelectMdl",
                              "EnableMicromods",
                              "EnableInfinityPower",
                              "EnableMinigames",
                              "EnableJourneys",
                              "EnableCheats",
                              "EnableWaypoints",
                              "AdvanceJourney",
                              "AdvanceWaypoint",
                              "ResetData",
                              "ResetPermanentData",
                              "GiveGems",
                              "BackButtonPress"};
// Only ops 0 to 139 use the table, so entries past the 140th would not be reached.
const int kNameCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);

// Hands out the input a byte at a time. Once it is used up, Next returns 0 and leaves the pointer
// alone, so callers need no length checks and an empty input still gives a full header: theme 1,
// mode 0, the main menu.
struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Next()
    {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

}  // namespace

// Five header bytes set the game data and choose the screen; after that each step reads an op byte
// and whatever operands that op needs. The order of the Next calls is the input format, so moving
// one changes the meaning of all the bytes after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzfe::Setup();
    Reader r{p_pData, p_uSize};
    // One GameData serves all runs, so these fields are set afresh, and before the state is built,
    // so that its constructor already finds them.
    GameData* gd = GameData::m_pInstance;
    gd->m_iThemeID = 1 + r.Next() % 8;  // 7 and 8 are out of range
    gd->m_iScreenMode = r.Next() % 3;
    gd->m_bInputEnabled = true;
    gd->m_bCheatsEnabled = (r.Next() & 1) != 0;
    const int iMenu = r.Next() % 12;
    // One byte sets both the gems (0 to 1020) and four flags. For example, 11 gives 44 gems with
    // the first, second and fourth flags set and m_bShopFromFlight clear.
    const uint8_t uShop = r.Next();
    gd->m_iGemCount = uShop * 4;
    gd->m_ShopData.m_bPlayerAccessedShop = (uShop & 1) != 0;
    gd->m_bCalibrationFirstTime = (uShop & 2) != 0;
    gd->m_bShopFromFlight = (uShop & 4) != 0;
    gd->m_bShopThenNextLevel = (uShop & 8) != 0;
    zoq::ZOQBaseState* pState = nullptr;
    switch (iMenu) {
        case 0:
            pState = new zoq::MainMenuState(nullptr, nullptr);
            break;
        case 1:
            pState = new zoq::PlayMenuState(nullptr, nullptr);
            break;
        case 2:
            pState = new zoq::MapState(nullptr, nullptr);
            break;
        case 3:
            pState = new zoq::ShopState(nullptr, nullptr);
            break;
        case 4:
            pState = new zoq::OptionsState(nullptr, nullptr);
            break;
        case 5:
            pState = new zoq::AccelerometerCalibrationState(nullptr, nullptr);
            break;
        case 6:
            pState = new zoq::BadgesState(nullptr, nullptr);
            break;
        case 7:
            pState = new zoq::MicroModsState(nullptr, nullptr);
            break;
        case 8:
            pState = new zoq::CreditsState(nullptr, nullptr);
            break;
        case 9:
            pState = new zoq::CheatMenuState(nullptr, nullptr);
            break;
        case 10:
            pState = new zoq::TestState(nullptr, nullptr);
            break;
        default:
            pState = new zoq::VOTestState(nullptr, nullptr);
            break;
    }
    // Lives outside the loop because text parameters point into it; it is destroyed only after the
    // state has been deleted.
    std::string sText;
    // The cap of 64 steps bounds the cost of a long input.
    for (int step = 0; step < 64 && r.n > 0; ++step) {
        const uint8_t op = r.Next();
        // Ops 0 to 139 call a listed name, 140 to 159 a made-up one, 160 to 219 run a frame and
        // 220 to 255 press buttons.
        if (op < 160) {
            std::string sName = kNames[op % kNameCount];
            if (op >= 140) {  // a name made of the bytes
                sName.clear();
                // The name has 0 to 11 characters. Setting the low bit keeps each one from being
                // 0, which would cut the name short at c_str().
                for (int k = r.Next() % 12; k > 0; --k) sName += static_cast<char>(r.Next() | 1);
            }
            gui::Param params[2];
            const int iCount = r.Next() % 3;
            for (int k = 0; k < iCount; ++k) {
                const uint8_t kind = r.Next();
                if (kind & 1) {
                    params[k].m_eType = gui::Param::TYPE_NUMBER;
                    // Going through int8_t gives -128 to 127, so a byte of 255 becomes -1 and
                    // negative indices and amounts get tried too.
                    params[k].m_fValue = math::Fixed(static_cast<int>(static_cast<int8_t>(r.Next())));
                } else {
                    // Written anew for each text parameter, which undoes any change a call made to
                    // it. The length stays the same, so when both parameters are text the first
                    // one's pointer still holds.
                    sText = "FE_MAIN_NAR_PLAY";
                    params[k].m_eType = gui::Param::TYPE_TEXT;
                    params[k].m_sValue = &sText[0];
                }
            }
            // With no parameters the call gets a null pointer and a count of 0, not an empty
            // array.
            pState->Call(sName.c_str(), iCount > 0 ? params : nullptr, iCount);
        } else if (op < 220) {
            // Time steps run from 0 to 16320 raw, just under a quarter of a second in 16.16.
            pState->Update(math::Fixed::FromRaw(r.Next() * 64));
        } else {
            io::Input::s_uiQueryPressed = r.Next();
            pState->ProcessInput(math::Fixed(0));
            // The pressed mask is static, so it is cleared at once; otherwise later steps and the
            // next run would still see the buttons held.
            io::Input::s_uiQueryPressed = 0;
        }
    }
    // Drawn once in whatever condition the steps left the screen, even if there were none.
    pState->Render();
    delete pState;
    // Comes last so that fades started by anything above, the destructor included, are ended
    // before the next run.
    fuzzfe::SettleFades();
    return 0;
}
