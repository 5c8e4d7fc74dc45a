// Input on the balance scale: moving values between the slots, the d-pad
// selection, gui events and buttons.
#include "PreFlightState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "PreFlightShared.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace preflight;

// ---- Moving values -----------------------------------------------------------------------

void PreFlightState::EndDrag()
{
    // The view goes back to its saved home before the pointer is cleared: UpdateMain moves it to
    // the touch position while the pointer is set, so clearing alone would strand it where it was
    // last held. With no drag in progress the call changes nothing.
    if (m_pSelectedObjView != nullptr) m_pSelectedObjView->SetPos(m_vSelectedObjHome);
    m_pSelectedObjView = nullptr;
}

// Callers set m_iOptionIdSelected first; this only installs the phase handler, and UpdateMain then
// runs the move step by step.
void PreFlightState::OptionBasketClicked()
{
    SetGamePhase(&PreFlightState::OptionClickedWithFunctor);
    // The enable event is sent once per question, since SetupQuestionSceneOnly clears the flag.
    // The same flag lets the d-pad walk stop on the confirm button.
    if (!m_bConfirmEnabled) {
        m_bConfirmEnabled = true;
        if (gui::View* v = View("view_btn_confirm")) v->TriggerEvent("enable", false, 1, -1);
    }
}

// Moves an option onto the scale, one phase per call from UpdateMain. With a free answer slot the
// phases run 0, 2, 3, 6, 7; with a full scale they run 0, 4, 5, 6, 7.
void PreFlightState::OptionClickedWithFunctor(math::Fixed)
{
    const bool pile = IsPileLook();
    switch (m_iOptionClickedPhase) {
        case 0:
            ClearHighlightStateForAllViews();
            m_iFreeAnswerSlot = GetAvailableAnswerSlot();
            // A negative slot means that no answer slot is free. The option is then neither
            // selected nor hidden, and phase 4 tells the child that the scale is full.
            if (m_iFreeAnswerSlot < 0) {
                m_iOptionClickedPhase = 4;
            } else {
                m_iOptionClickedPhase = 2;
                SelectOption(true);
                HideOption();
                if (GD())
                    GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE1" : "MG_WEIGHT_SFX_BASKET1", true, false, -1, true);
            }
            // Runs on both branches, so a refused value returns to its place and an accepted one
            // does not leave its view following the pointer.
            EndDrag();
            break;
        case 2:
            // UpdateMain compares this count with m_iNumAnswersNeeded to start the confirm flash,
            // so every placed value must be counted exactly once.
            ++m_iNumAnswersPlaced;
            if (GD()) GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE2" : "MG_WEIGHT_SFX_BASKET2", true, false, -1, true);
            m_iOptionClickedPhase = 3;
            break;
        case 3:
            ShowAnswer(m_iFreeAnswerSlot, true, m_szSelectedValue);
            // The cursor follows the value to its new slot. This is the inverse of the table in
            // SelectionView: slot 1 is index 2, slot 2 is index 1 and slot 3 stays 3.
            m_iButtonSelectionIndex = m_iFreeAnswerSlot == 1 ? 2 : (m_iFreeAnswerSlot == 2 ? 1 : 3);
            m_iOptionClickedPhase = 6;
            break;
        case 4: {
            if (m_bDPadMode) ShowHighlightState(true, "red", m_iOptionIdSelected, "option");
            if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_SCALEFULL1", false, false);
            char name[32];
            for (int i = 0; i < kAnswerSlots; ++i) {
                // States 0 and -1 hold no value, so only slots with something on them get a ring.
                if (m_aAnswerSlotState[i] <= 0) continue;
                std::snprintf(name, sizeof(name), "view_answer_ring_%d", i + 1);
                ShowView(name, true);
            }
            m_iOptionClickedPhase = 5;
            break;
        }
        case 5:
            // Polled on each call until the voice line ends; without game data there is nothing to
            // wait for and the rings go at once.
            if (GD() == nullptr || !GD()->IsVoicePlaying()) {
                for (int i = 0; i < kAnswerSlots; ++i) ShowView(m_aAnswerViews[i][2], false);
                m_iOptionClickedPhase = 6;
            }
            break;
        case 6:
            // Both paths end here, because new d-pad, target and confirm actions are refused while
            // m_bTouchBusy is set. Phase 7 matches no case, so the handler then idles until
            // another one is installed.
            m_bTouchBusy = false;
            m_iOptionClickedPhase = 7;
            break;
        default:
            break;
    }
}

void PreFlightState::AnswerBasketClicked()
{
    SetGamePhase(&PreFlightState::AnswerClickedWithFunctor);
}

// The way back from the scale to the options, built like OptionClickedWithFunctor. A normal move
// runs through phases 0, 2, 3, 4, 5; a refused one jumps from 0 to 4, which releases the touch
// lock.
void PreFlightState::AnswerClickedWithFunctor(math::Fixed)
{
    const bool pile = IsPileLook();
    switch (m_iAnswerClickedPhase) {
        case 0:
            // The range test has to stand first: an id of 0 would otherwise read the slot state at
            // index -1. State 2 marks a fixed answer, which must stay on the scale.
            if (m_iAnswerIdSelected < 1 || m_iAnswerIdSelected > kAnswerSlots ||
                m_aAnswerSlotState[m_iAnswerIdSelected - 1] == 2) {
                DebugPrintf("\nSTUCK - should never get here, cos fixed answers cannot be selected\n");
                EndDrag();
                m_iAnswerClickedPhase = 4;
                break;
            }
            m_iFreeOptionSlot = GetAvailableOptionSlot();
            // With no free option slot the value stays on the scale and its count is left alone.
            if (m_iFreeOptionSlot < 0) {
                m_iAnswerClickedPhase = 4;
            } else {
                ClearHighlightStateForAllViews();
                HideAnswer();
                SelectAnswer();
                if (GD())
                    GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE1" : "MG_WEIGHT_SFX_BASKET1", true, false, -1, true);
                m_iAnswerClickedPhase = 2;
            }
            EndDrag();
            break;
        case 2:
            // Once the count drops below the needed number, UpdateMain ends the confirm flash:
            // with 2 needed, going from 2 to 1 returns the button to its normal look.
            --m_iNumAnswersPlaced;
            if (GD()) GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE2" : "MG_WEIGHT_SFX_BASKET2", true, false, -1, true);
            m_iAnswerClickedPhase = 3;
            break;
        case 3: {
            char ring[32];
            std::snprintf(ring, sizeof(ring), "view_option_ring_%d", m_iFreeOptionSlot);
            ShowOption(m_iFreeOptionSlot, true, m_szSelectedValue, View(ring));
            // Option slots 1 to 4 are selection indices 4 to 7, so a value returned to slot 2 puts
            // the cursor on index 5.
            m_iButtonSelectionIndex = m_iFreeOptionSlot + 3;
            m_iAnswerClickedPhase = 4;
            break;
        }
        case 4:
            m_bTouchBusy = false;
            m_iAnswerClickedPhase = 5;
            break;
        default:
            break;
    }
}

void PreFlightState::TargetClicked()
{
    SetGamePhase(&PreFlightState::TargetClickedWithFunctor);
}

// Reads a hint about the target as a chain of voice clips. A value above 1 goes through phases 0,
// 1, 2, 4 with the number spoken in the middle; otherwise 0, 3, 4 plays a single line.
void PreFlightState::TargetClickedWithFunctor(math::Fixed)
{
    // Sampled before the switch, so a clip started in this call is first waited for in the next
    // one.
    const bool voice = GD() != nullptr && GD()->IsVoicePlaying();
    switch (m_iTargetClickedPhase) {
        case 0: {
            m_iButtonSelectionIndex = 0;
            ClearHighlightStateForAllViews();
            ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, true);
            gui::TextBox* t = LookTextBox("target", 1);
            // A target of "10" gives 10 and so the clip MG_DAT_NUM_10. A missing text box counts
            // as 0 and takes the single line of phase 3.
            const int value = t ? std::atoi(t->GetText()) : 0;
            if (value > 1) {
                if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_1", true, false);
                std::snprintf(m_szRememberedVO, sizeof(m_szRememberedVO), "MG_DAT_NUM_%d", value);
                m_iTargetClickedPhase = 1;
            } else {
                m_iTargetClickedPhase = 3;
            }
            break;
        }
        case 1:
            if (!voice) {
                if (GD()) GD()->PlayVOByID(m_szRememberedVO, false, false);
                m_iTargetClickedPhase = 2;
            }
            break;
        case 2:
            if (!voice) {
                if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_2", false, false);
                m_iTargetClickedPhase = 4;
            }
            break;
        case 3:
            if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_3", false, false);
            m_iTargetClickedPhase = 4;
            break;
        case 4:
            if (!voice) {
                // The last argument was true in phase 0 and is false here, which ends the target's
                // special look. In d-pad mode it stays until the next call that clears the
                // highlights.
                if (!m_bDPadMode) ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
                m_bTouchBusy = false;
                m_iTargetClickedPhase = 5;
            }
            break;
        default:
            break;
    }
}

// Shared by the touch button and the d-pad. Index 8 is the confirm button, so the cursor rests
// there while CheckAnswer takes over as phase handler.
void PreFlightState::StartConfirm()
{
    ClearHighlightStateForAllViews();
    m_iButtonSelectionIndex = 8;
    PlayViewAnim("image_btn_confirm", "select_confirm");
    SetGamePhase(&PreFlightState::CheckAnswer);
}

// ---- D-pad selection ------------------------------------------------------------------------

gui::View* PreFlightState::SelectionView(int p_iIndex)
{
    // The selection order is 0 for the target, 1 to 3 for answers, 4 to 7 for options and 8 for
    // confirm. Other indices give null, which the callers treat as nothing to select.
    if (p_iIndex == 0) return LookView("view_target", 1);
    if (p_iIndex >= 1 && p_iIndex <= 3) {
        // Index 1 is answer slot 2 and index 2 is slot 1; entry 0 is not used.
        // ButtonSelectionChange and phase 3 of OptionClickedWithFunctor repeat this swap, so all
        // three have to change together.
        static const int kAnswerOfIndex[4] = {0, 2, 1, 3};
        return LookView("view_answer", kAnswerOfIndex[p_iIndex]);
    }
    if (p_iIndex >= 4 && p_iIndex <= 7) return LookView("view_option", p_iIndex - 3);
    if (p_iIndex == 8) return View("image_btn_confirm");
    return nullptr;
}

// Walks from the current index to the first place that can be selected and highlights it. If index
// 4 is hidden on a move to the right, for example, the cursor goes on to 5.
void PreFlightState::ButtonSelectionChange()
{
    ClearHighlightStateForAllViews();
    PlayViewAnim("image_btn_confirm", "normal_confirm");
    m_pSelectedButtonView = nullptr;
    // Nine places at most: a screen with nothing selectable stops the walk.
    for (int tries = 0; tries < 9; ++tries) {
        const int index = m_iButtonSelectionIndex;
        gui::View* view = SelectionView(index);
        // Visibility is not enough for the confirm button, which also needs a value to have been
        // moved since the question was set up.
        const bool usable = view != nullptr && view->m_bVisible && (index != 8 || m_bConfirmEnabled);
        if (usable) {
            if (index == 8) {
                PlayViewAnim(view, "select_confirm");
            } else {
                const char* kind = index == 0 ? "target" : (index <= 3 ? "answer" : "option");
                const int slot = index == 0 ? 1 : (index <= 3 ? (index == 1 ? 2 : (index == 2 ? 1 : 3)) : index - 3);
                ShowHighlightState(true, index == 0 ? "green" : "red", slot, kind);
            }
            m_pSelectedButtonView = view;
            return;
        }
        if (index == 8)
            m_iButtonSelectionIndex = 0;
        else if (m_bSelectBackwards)
            m_iButtonSelectionIndex = index == 0 ? 8 : index - 1;
        else
            m_iButtonSelectionIndex = index + 1;
    }
}

// Turns an A press into the same action as a touch, choosing by the name of the selected view. The
// caller has already set m_bTouchBusy, so each path that starts no phase handler has to clear it
// here.
void PreFlightState::PressCurrButtonViewSelected()
{
    ClearHighlightStateForAllViews();
    m_bDPadMode = true;
    gui::View* view = SelectionView(m_iButtonSelectionIndex);
    const char* name = view ? view->GetName() : nullptr;
    if (name == nullptr) {
        m_bTouchBusy = false;
        return;
    }
    const size_t len = std::strlen(name);
    // The slot is the last character of the name, so a name ending in '3' gives 3. An empty name
    // gives -1, which fails the range tests below.
    const int digit = len > 0 ? name[len - 1] - '0' : -1;
    if (std::strncmp(name, "view_option", 11) == 0 && digit >= 1 && digit <= kOptionSlots) {
        m_iOptionIdSelected = digit;
        OptionBasketClicked();
    } else if (std::strncmp(name, "view_answer", 11) == 0 && digit >= 1 && digit <= kAnswerSlots) {
        m_iAnswerIdSelected = digit;
        AnswerBasketClicked();
    } else if (std::strncmp(name, "view_target", 11) == 0) {
        TargetClicked();
    } else if (std::strcmp(name, "image_btn_confirm") == 0) {
        StartConfirm();
    } else {
        m_bTouchBusy = false;
    }
}

// ---- Events and buttons ------------------------------------------------------------------------

bool PreFlightState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // Events that arrive while the state is being left are swallowed but reported as handled.
    if (DropWhileLeaving(p_szFunction)) return true;
    auto is = [p_szFunction](const char* p_szName) { return str::equals(p_szFunction, p_szName, false); };
    auto isExact = [p_szFunction](const char* p_szName) { return std::strcmp(p_szFunction, p_szName) == 0; };
    GameData* gd = GD();
    // Back and pause come before the touch lock, so they keep working while an answer is being
    // judged.
    if (isExact("back_btn_ondown")) {
        PressBackButton(false);
        return true;
    }
    if (isExact("pause_btn_ondown")) {
        if (gd != nullptr) gd->m_bPauseRequested = true;
        return true;
    }
    // While the lock is on, the listed touches only get a click sound, and the event goes on to
    // the base class, whose result is returned.
    if (!m_QMCanTouchScreen) {
        if (is("option_apples_OnDown") || is("answer_apples_OnDown") || is("repeat_button_touched") ||
            is("target_basket_OnTouch") || is("target_pile_OnTouch") || is("hint_button_touched") ||
            is("confirm_btn_OnTouch")) {
            if (gd != nullptr) gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
            DebugPrintf("\nCANNOT TOUCH SCREEN Y\n");
        }
        return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    }
    // The slot of a drag event, kept to the slots there are.
    const int slot = p_pParams != nullptr && p_iCount >= 1 && p_pParams[0].m_eType == gui::Param::TYPE_NUMBER
                         ? p_pParams[0].m_fValue.ToInt()
                         : 0;
    const char* dragName = ParamText(p_pParams, p_iCount, 1);
    if (isExact("repeat_btn_ondown")) {
        // One repeat per permission: the flag drops before the reading starts, so more presses
        // only click until it is set again.
        if (m_bCanTouchRepeatButton) {
            if (gd != nullptr) gd->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
            m_bCanTouchRepeatButton = false;
            SetGamePhase(&PreFlightState::ReadOutQuestion);
        } else if (gd != nullptr) {
            gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
        }
    } else if (is("option_apples_OnDown") || is("answer_apples_OnDown")) {
        const bool option = is("option_apples_OnDown");
        ZeroOutInactivityTimers();
        m_bTouchBusy = true;
        const int max = option ? kOptionSlots : kAnswerSlots;
        // A second finger cannot replace a value that is already being dragged, and the slot must
        // exist before it is stored as the selected id.
        if (m_pSelectedObjView == nullptr && slot >= 1 && slot <= max) {
            gui::View* v = dragName ? View(dragName) : nullptr;
            if (v != nullptr) {
                (option ? m_iOptionIdSelected : m_iAnswerIdSelected) = slot;
                m_pSelectedObjView = v;
                // Saved before UpdateMain first moves the view, so that EndDrag can bring it home.
                m_vSelectedObjHome = math::Vec2D(v->m_vPos.x, v->m_vPos.y);
            }
        } else if (slot < 1 || slot > max) {
            DebugPrintf("\n%s with slot %d outside 1..%d\n", p_szFunction, slot, max);
        }
    } else if (is("option_apples_OnUp") || is("answer_apples_OnUp")) {
        m_bTouchBusy = false;
    } else if (is("OptionAreaOnUp") || is("AnswerAreaOnUp")) {
        if (m_pSelectedObjView != nullptr) {
            const bool toOptions = is("OptionAreaOnUp");
            const bool dragOption = std::strstr(m_pSelectedObjView->GetName(), "option") != nullptr;
            // Equal flags mean that the value was dropped in the area it came from, so it just
            // goes home. An option dropped on the answer area, or an answer on the option area,
            // starts a move.
            if (dragOption == toOptions)
                EndDrag();
            else if (dragOption)
                OptionBasketClicked();
            else
                AnswerBasketClicked();
            // Tells the root_OnUp that follows that this release is dealt with; otherwise it would
            // end the drag before phase 0 of the move has run.
            m_bDroppedInArea = true;
        }
    } else if (is("root_OnUp")) {
        if (m_pSelectedObjView != nullptr && !m_bDroppedInArea) EndDrag();
        m_bDroppedInArea = false;
        // After the last question a release anywhere may end the visit before the outro is over.
        // FinishVisit ignores a second call, so the transition may still reach it too.
        if (m_bVisitFinished) FinishVisit();
    } else if (!is("target_basket_OnTouch") && !is("target_pile_OnTouch") && !is("confirm_btn_ondown") &&
               !isExact("hint_btn_ondown")) {
        DebugPrintf("\n Unhandled call event --> %s\n", p_szFunction);
    }

    if (is("target_basket_OnTouch") || is("target_pile_OnTouch")) {
        ZeroOutInactivityTimers();
        // A target hint must not replace the phase handler of a move still in progress, as that
        // move would never finish.
        if (!m_bTouchBusy) {
            m_bTouchBusy = true;
            TargetClicked();
        }
    } else if (is("confirm_btn_ondown")) {
        ZeroOutInactivityTimers();
        if (!m_bTouchBusy) {
            m_bTouchBusy = true;
            // Touch stays locked while the answer is judged. It is freed by the empty-scale reply,
            // after the hint for a wrong answer, or when the next question is set up.
            m_QMCanTouchScreen = false;
            StartConfirm();
        }
    } else if (isExact("hint_btn_ondown")) {
        StartHint();
    }
    ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    return true;
}

void PreFlightState::ProcessInput(math::Fixed p_fDt)
{
    if (io::Input::s_bHideInput) return;
    GameData* gd = GD();
    if (gd != nullptr && gd->m_bFlushTutorialInput) {
        // Keys pressed during the tutorial are dropped and this frame is skipped, so they cannot
        // act on the question behind it.
        m_QMCanTouchScreen = true;
        gd->m_bFlushTutorialInput = false;
        io::Input::ClearAllKeys();
        DebugPrintf("Flushing Key Input after Tutorial\n");
        return;
    }
    const uint32_t pressed = io::Input::s_uiQueryPressed;
    const bool developer = gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug;
    if (developer) {
        // In screen mode 1 the level keys are down and up; in the other modes they are right and
        // left.
        const bool wide = gd->m_iScreenMode == 1;
        const uint32_t up = wide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t down = wide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int level = m_pLevelMgr->GetSublevelNum();
        if (pressed & (up | down)) {
            ZeroOutInactivityTimers();
            // The limits keep the level within 0 to kSublevelCount - 1. While the debug display is
            // active, this branch takes the place of the normal selection keys.
            if ((pressed & up) && level < PF_Rules::kSublevelCount - 1) {
                m_pLevelMgr->ForceSublevel(++level);
                m_bReadQuestionAloud = true;
            } else if ((pressed & down) && level > 0) {
                m_pLevelMgr->ForceSublevel(--level);
            }
        }
        str::print(m_szDebugText, sizeof(m_szDebugText), "Sub-Level: %s\nAuto-Levelling: %s",
                   PF_Rules::SublevelName(m_pLevelMgr->GetSublevelNum()), m_bAutoLevellingOff ? "Off" : "On");
    } else if (m_QMCanTouchScreen) {
        if (pressed & io::Input::BUTTON_A) {
            ZeroOutInactivityTimers();
            if (!m_bTouchBusy) {
                m_bTouchBusy = true;
                PressCurrButtonViewSelected();
            }
        } else if (pressed & (io::Input::BUTTON_RIGHT | io::Input::BUTTON_LEFT)) {
            ZeroOutInactivityTimers();
            m_bSelectBackwards = (pressed & io::Input::BUTTON_LEFT) != 0;
            // Wraps at both ends: left from 0 gives 8 and right from 8 gives 0.
            // ButtonSelectionChange then moves on from places that cannot be selected.
            if (m_bSelectBackwards)
                m_iButtonSelectionIndex = m_iButtonSelectionIndex <= 0 ? 8 : m_iButtonSelectionIndex - 1;
            else
                m_iButtonSelectionIndex = m_iButtonSelectionIndex >= 8 ? 0 : m_iButtonSelectionIndex + 1;
            m_bDPadMode = true;
            ButtonSelectionChange();
        }
    }
    // Outside the chain above, so back also works during the touch lock and with the debug display
    // on.
    if (pressed & io::Input::BUTTON_B) {
        PressBackButton(true);
        if (gd != nullptr) gd->PlaySFXByID("h_ZELM_BackSfx_6", true, false, -1, true);
    }
    if (pressed & io::Input::BUTTON_HINT) {
        if (m_QMCanTouchScreen) {
            StartHint();
        } else if (gd != nullptr) {
            gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
        }
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

}  // namespace zoq
