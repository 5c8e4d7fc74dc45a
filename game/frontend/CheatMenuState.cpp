/*
 * Runs a debug screen whose buttons edit the live GameData directly. The constructor loads the
 * layout and finds the panels and text boxes in it; from then on the layout's buttons reach Call
 * by name, which changes GameData and then refreshes the matching colours or texts. The widgets
 * are only a display: each refresh reads GameData again, so a change without its refresh leaves
 * the screen stale. A null GameData or a widget missing from the layout is skipped.
 */
#include "CheatMenuState.h"

#include "CallParams.h"
#include "data/GameData.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"

namespace zoq {

namespace {

const char kCheatMenuScreen[] = "CheatMenuState";
const int kCheatBgColorAttribute = 17;

struct PanelInfo {
    const char* m_szView;
    int m_iBit;  // 0: the developer-cheats flag itself
};
// Row i describes m_pPanels[i], so the rows keep the order of EPanel. The 0 in the last row is no
// bit: masking the flags with it always gives 0, so UpdateViewColors tests for it separately.
const PanelInfo kPanels[CheatMenuState::PANEL_COUNT] = {
    {"view_waypoints", 0x01},      {"view_journeys", 0x02},  {"view_minigames", 0x04},
    {"view_infinity_power", 0x08}, {"view_micromods", 0x10}, {"view_cheat", 0},
};

struct BitCall {
    const char* m_szCall;
    int m_iBit;
};
// In the order the menu tests them.
const BitCall kBitCalls[] = {
    {"EnableMicromods", 0x10}, {"EnableInfinityPower", 0x08}, {"EnableMinigames", 0x04}, {"EnableJourneys", 0x02}};

// A missing view is logged by FindScreenView; the message here is for a view that exists but has
// another type. Either way the result is null, which the refresh methods test before SetText.
gui::TextBox* FindText(gui::View* p_pRoot, const char* p_szName)
{
    gui::View* pView = FindScreenView(p_pRoot, p_szName, kCheatMenuScreen);
    gui::TextBox* pText = dynamic_cast<gui::TextBox*>(pView);
    if (pView != nullptr && pText == nullptr)
        DebugPrintf("%s: \"%s\" is not a text box; skipped\n", kCheatMenuScreen, p_szName);
    return pText;
}

// Takes the channels as raw 16.16 values, where 65536 is full strength and 32768 half, and makes
// the colour opaque.
void SetBackground(gui::View* p_pView, int p_iR, int p_iG, int p_iB)
{
    if (p_pView == nullptr) return;
    p_pView->m_cBGColor.r = math::Fixed::FromRaw(p_iR);
    p_pView->m_cBGColor.g = math::Fixed::FromRaw(p_iG);
    p_pView->m_cBGColor.b = math::Fixed::FromRaw(p_iB);
    p_pView->m_cBGColor.a = math::Fixed(1);
    p_pView->SetABM(kCheatBgColorAttribute, true);
}

}  // namespace

dravik::BaseState* CheatMenuState::Create(void* p_pParam0, void* p_pParam1)
{
    return new CheatMenuState(p_pParam0, p_pParam1);
}

CheatMenuState::CheatMenuState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_Functor(this),
      m_pView(nullptr),
      m_pPanels(),
      m_pAdvanceJourneyText(nullptr),
      m_pWaypointTexts(),
      m_pGemsText(nullptr)
{
    // Inside a constructor the virtual call reaches this class's own Init, so the view is loaded
    // at once. A later Init finds m_pView set and does not load it again.
    Init();
}

CheatMenuState::~CheatMenuState()
{
    CheatMenuState::CleanUp();
}

void CheatMenuState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
}

void CheatMenuState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
}

void CheatMenuState::LoadView()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/cheat_menu.gui", this, "bg");
    if (m_pView != nullptr) {
        for (int i = 0; i < PANEL_COUNT; ++i)
            m_pPanels[i] = FindScreenView(m_pView, kPanels[i].m_szView, kCheatMenuScreen);
        m_pAdvanceJourneyText = FindText(m_pView, "textbox_advance_journey");
        char szName[32];
        for (int j = 0; j < JOURNEYS; ++j) {
            // The layout numbers journeys from 1, the array from 0: j = 0 looks up
            // view_adv_way_journey_1. The text box is then searched under that view, because each
            // journey uses the same name "textbox".
            str::print(szName, sizeof szName, "view_adv_way_journey_%d", j + 1);
            gui::View* pJourney = FindScreenView(m_pView, szName, kCheatMenuScreen);
            if (pJourney != nullptr) m_pWaypointTexts[j] = FindText(pJourney, "textbox");
        }
        m_pGemsText = FindText(m_pView, "textbox_gems");
    }
    UpdateViewColors();
    UpdateJourneyWaypointTextBoxes();
    UpdateGemCount();
}

void CheatMenuState::UpdateMain(math::Fixed p_fDt)
{
    m_Functor.Call(p_fDt);
    if (m_pView != nullptr) m_pView->Update(p_fDt);
}

void CheatMenuState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void CheatMenuState::CleanUp()
{
    // The panels and text boxes belong to the tree under m_pView and are not deleted separately.
    // Their pointers are cleared with it so that a later refresh cannot reach a deleted view.
    delete m_pView;
    m_pView = nullptr;
    for (gui::View*& p : m_pPanels) p = nullptr;
    for (gui::TextBox*& p : m_pWaypointTexts) p = nullptr;
    m_pAdvanceJourneyText = nullptr;
    m_pGemsText = nullptr;
    ZOQBaseState::CleanUp();
}

void CheatMenuState::ProcessInput(math::Fixed p_fDt)
{
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if ((uPressed & io::Input::BUTTON_A) != 0) DebugPrintf("KEY A Pressed\n");
    if ((uPressed & io::Input::BUTTON_B) != 0) {
        DebugPrintf("KEY B Pressed\n");
        ChangeState(StateHash(STATE_MAIN_MENU), false);
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

// Names match regardless of case. A null or unknown name also returns true and is not passed to
// ZOQBaseState::Call, so a new button needs its own branch here.
bool CheatMenuState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return true;
    GameData* gd = GameData::m_pInstance;
    for (const BitCall& c : kBitCalls) {
        if (str::icmp(p_szFunction, c.m_szCall) != 0) continue;
        DebugPrintf("%s Pressed\n", c.m_szCall);
        SwitchCheatBit(c.m_iBit);
        UpdateViewColors();
        return true;
    }
    if (str::icmp(p_szFunction, "EnableCheats") == 0) {
        DebugPrintf("EnableCheats Pressed\n");
        if (gd != nullptr) gd->m_bCheatsEnabled = !gd->m_bCheatsEnabled;
        UpdateViewColors();
    } else if (str::icmp(p_szFunction, "EnableWaypoints") == 0) {
        DebugPrintf("EnableWaypoints Pressed\n");
        SwitchCheatBit(0x01);
        UpdateViewColors();
    } else if (str::icmp(p_szFunction, "AdvanceJourney") == 0) {
        DebugPrintf("AdvanceJourney Pressed\n");
        AdvanceJourney();
        UpdateJourneyWaypointTextBoxes();
    } else if (str::icmp(p_szFunction, "AdvanceWaypoint") == 0) {
        DebugPrintf("AdvanceWaypoint Pressed\n");
        int iJourney = 0;
        // ParamInt has to come first, as it fills iJourney. A fraction is cut, so 3.9 advances
        // journey 3, while 0.5 becomes 0 and is ignored.
        if (ParamInt(p_pParams, p_iCount, 0, iJourney) && iJourney >= 1 && iJourney <= JOURNEYS) {
            AdvanceWaypointFromJourney(iJourney);
            UpdateJourneyWaypointTextBoxes();
        } else {
            DebugPrintf("%s: AdvanceWaypoint without a journey from 1 to %d; ignored\n", kCheatMenuScreen, JOURNEYS);
        }
    } else if (str::icmp(p_szFunction, "ResetData") == 0) {
        DebugPrintf("ResetData Pressed\n");
        ResetData();
        UpdateJourneyWaypointTextBoxes();
        UpdateGemCount();
    } else if (str::icmp(p_szFunction, "ResetPermanentData") == 0) {
        DebugPrintf("ResetPermanentData Pressed\n");
        ResetPermanentData();
        UpdateJourneyWaypointTextBoxes();
    } else if (str::icmp(p_szFunction, "GiveGems") == 0) {
        DebugPrintf("GiveGems Pressed\n");
        if (gd != nullptr) gd->m_iGemCount = GivenGems(gd->m_iGemCount);
        UpdateGemCount();
    } else if (str::icmp(p_szFunction, "BackButtonPress") == 0) {
        DebugPrintf("BackButtonPress Pressed\n");
        ChangeState(StateHash(STATE_MAIN_MENU), false);
        // The Enable calls and GiveGems do not call Save themselves; leaving through this button
        // does.
        if (gd != nullptr) gd->Save();
    }
    return true;
}

// With flags 0x04 and cheats on, pressing minigames gives 0x00; with cheats off it leaves 0x04.
// All panels are red while cheats are off, so a flip there could clear a bit without the user
// seeing that it was set.
void CheatMenuState::SwitchCheatBit(int p_iBit)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    if (gd->m_bCheatsEnabled)
        gd->m_iCheatFlags ^= p_iBit;
    else
        gd->m_iCheatFlags |= p_iBit;
}

int CheatMenuState::GivenGems(int p_iGems)
{
    if (p_iGems <= 0) return 1;
    // The test comes before the doubling, so the product cannot overflow. MAX_GEMS / 2 is 4999:
    // 4999 gives 9998, while 5000 goes straight to 9999, as does a count already above the limit.
    if (p_iGems > MAX_GEMS / 2) return MAX_GEMS;
    return p_iGems * 2;
}

void CheatMenuState::UpdateViewColors()
{
    GameData* gd = GameData::m_pInstance;
    const bool bCheats = gd != nullptr && gd->m_bCheatsEnabled;
    const int iFlags = gd != nullptr ? gd->m_iCheatFlags : 0;
    for (int i = 0; i < PANEL_COUNT; ++i) {
        // The bits are kept while cheats are off but show as red. Flags 0x05 with cheats on turn
        // waypoints, minigames and the cheat panel itself green; switching cheats off turns all
        // the panels red.
        const bool bOn = bCheats && (kPanels[i].m_iBit == 0 || (iFlags & kPanels[i].m_iBit) != 0);
        if (bOn)
            SetEnabledColor(m_pPanels[i]);
        else
            SetDisabledColor(m_pPanels[i]);
    }
}

void CheatMenuState::SetEnabledColor(gui::View* p_pView)
{
    SetBackground(p_pView, 0, 32768, 0);
}

void CheatMenuState::SetDisabledColor(gui::View* p_pView)
{
    SetBackground(p_pView, 65536, 0, 0);
}

void CheatMenuState::UpdateJourneyWaypointTextBoxes()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    char szText[64];
    for (int j = 0; j < JOURNEYS; ++j) {
        if (m_pWaypointTexts[j] == nullptr) continue;
        // GetWaypointProgression takes the journey counted from 1, and its result is shown one
        // higher: 0 reads "Way 1".
        str::print(szText, sizeof szText, "Way %d", gd->m_MapData.GetWaypointProgression(j + 1, false) + 1);
        m_pWaypointTexts[j]->SetText(szText);
    }
    if (m_pAdvanceJourneyText != nullptr) {
        str::print(szText, sizeof szText, "%d", gd->m_JourneyData.GetLatestUnlockedJourneyTheme() + 1);
        m_pAdvanceJourneyText->SetText(szText);
    }
}

void CheatMenuState::UpdateGemCount()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || m_pGemsText == nullptr) return;
    char szText[64];
    str::print(szText, sizeof szText, "Gems %d", gd->m_iGemCount);
    m_pGemsText->SetText(szText);
}

void CheatMenuState::AdvanceJourney()
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_JourneyData.UnlockNextJourney();
}

void CheatMenuState::AdvanceWaypointFromJourney(int p_iJourney)
{
    if (GameData::m_pInstance == nullptr || p_iJourney < 1 || p_iJourney > JOURNEYS) return;
    GameData::m_pInstance->m_MapData.UnlockNextWaypoint(p_iJourney);
}

// Leaves the badges to ResetPermanentData. The gem count falls to 0, from which the next GiveGems
// gives 1.
void CheatMenuState::ResetData()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    // The journeys start again from their first step, as after the options' erase.
    for (int j = 0; j < GameData::JOURNEYS; ++j) {
        gd->m_iLastLeg[j] = 0;
        gd->m_iWaypoint[j] = 1;
    }
    gd->m_BexilData.ResetData();
    gd->m_JourneyData.ResetData();
    gd->m_MapData.ResetData();
    gd->m_MicromodData.ResetData();
    gd->m_ShopData.m_bPlayerAccessedShop = false;
    gd->m_iGemCount = 0;
    // Saving comes last so that the saved data includes the resets above.
    gd->Save();
}

void CheatMenuState::ResetPermanentData()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    gd->m_BadgeData.ResetData();
    gd->Save();
}

}  // namespace zoq
