// The apple-orchard input: the gui's calls, the hint and repeat buttons, the
// d-pad selection and the keys.
#include "AppleOrchardState.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

namespace {

// Turns gui calls and pressed buttons into changes of the current question. Call handles events by
// name and ProcessInput reads the pressed-button mask; both lead into shared helpers such as
// AskForHint, RepeatQuestion and CheckAnswer. What an input means depends on m_iStage: 0 is the
// slider, 1 the apple tree, 2 the fraction boxes. The d-pad moves m_iDpadSelectIndex in
// DpadSelectionChange, and PressCurrButtonViewSelected later acts on that index. The flags
// m_bInputAllowed, m_bHintAllowed and m_bRepeatAllowed are shared with the step functions, which
// close and reopen them as they speak.
const char* const kOrchardSelect = "L_ZELM_MenuSelectSfx_6";

// The order is shared with kDpadSelectPhase1: indexes 0 to 4 are answer positions, 5 is hint and 6
// is repeat. PressCurrButtonViewSelected tests for 5 and 6 directly, so moving an entry means
// changing that too.
const char* const kDpadPhase1[7] = {"image_slider_slot_1", "image_slider_slot_2", "image_slider_slot_3",
                                    "image_slider_slot_4", "image_slider_slot_5", "image_btn_hint",
                                    "image_btn_repeat"};
const char* const kDpadSelectPhase1[7] = {
    "select_apple_empty", "select_apple_quarter", "select_apple_half", "select_apple_threequarter",
    "select_apple_full",  "select_hint",          "select_repeat"};
// Hint and repeat keep indexes 5 and 6 here as well, which lets the box stage take their highlight
// names from kDpadSelectPhase1.
const char* const kDpadPhase3[7] = {"image_option_box_1", "image_option_box_2", "image_option_box_3",
                                    "image_option_box_4", "image_option_box_5", "image_btn_hint",
                                    "image_btn_repeat"};

}  // namespace

// Picks what to read again from the progress made: the slider question in part 1, the apple
// picking while apples are left, and the fraction question after that. In part 1 the raised
// m_bRepeating keeps ReadSliderQuestion from sliding the slider in.
void AppleOrchardState::RepeatQuestion(math::Fixed)
{
    m_bRepeating = true;
    if (m_iPart == 1) {
        m_iSliderWalkSlot = 0;
        SetStep(&AppleOrchardState::ReadSliderQuestion);
    } else if (m_iApplesLeft > 0) {
        SetStep(&AppleOrchardState::ReadTapApples);
    } else {
        SetStep(&AppleOrchardState::AskFractionQuestionVO);
        m_bRepeating = true;
    }
}

// AskForHint closes m_bHintAllowed before it comes here. The tree stage starts no step that could
// reopen it, so that branch reopens it at once; the slider's reading steps do so themselves.
void AppleOrchardState::PlayHint(math::Fixed p_fDt)
{
    if (m_iStage == 0) {
        PlaySliderHint(p_fDt);
    } else if (m_iStage == 1) {
        Voice("MG_ORCHARD_CHAR_IDLE2");
        m_bHintAllowed = true;
    } else {
        SetStep(&AppleOrchardState::PlayFractionHint);
    }
}

void AppleOrchardState::ClearAllGuiHighlights()
{
    SetAllSliderSlotNormalAnim();
    SetAllFracBoxNormalAnim();
    PlayAnim(m_pConfirm, "normal_confirm");
    PlayAnim(Find("image_btn_hint"), "normal_hint");
    PlayAnim(Find("image_btn_repeat"), "normal_repeat");
    for (int i = 0; i < APPLES; ++i) {
        // Empty places, falling apples and unselected apples are skipped, so a falling apple keeps
        // its animation instead of being put back to the hanging look.
        if (m_lAppleColour[i] == APPLE_NONE || m_lAppleFalling[i] || !m_lAppleSelected[i]) continue;
        m_lAppleSelected[i] = false;
        PlayAnim(m_lTreeApples[i], ColourOfApple(i) ? "apple_green" : "apple_red");
    }
}

// Moves the selection from the current index in m_iDpadDirection until it meets something
// selectable. Old highlights are cleared first, so two items are not lit together.
void AppleOrchardState::DpadSelectionChange(int)
{
    ClearAllGuiHighlights();
    const int iCount = m_iStage == 1 ? APPLES : 7;
    // At most one full turn: a list with nothing to select leaves the index.
    for (int t = 0; t < iCount; ++t) {
        // The remainder of a negative number is negative in C++, hence the added iCount and second
        // remainder. With 7 entries, index 0 and direction -1: -1 % 7 is -1, plus 7 is 6, so the
        // selection wraps to the last entry.
        m_iDpadSelectIndex = ((m_iDpadSelectIndex + m_iDpadDirection) % iCount + iCount) % iCount;
        const int i = m_iDpadSelectIndex;
        if (m_iStage == 0) {
            gui::View* pView = Find(kDpadPhase1[i]);
            // Slider positions are judged by m_lSlotShown, while the two buttons are judged by
            // whether their view exists and is visible.
            if (i < SLOTS ? !m_lSlotShown[i] : (pView == nullptr || !pView->m_bVisible)) continue;
            // Landing on a position also makes it the pending answer, which CheckAnswer reads when
            // the button is pressed.
            if (i < SLOTS) m_iSelectedSlot = i;
            PlayAnim(pView, kDpadSelectPhase1[i]);
            return;
        }
        if (m_iStage == 1) {
            if (m_lAppleColour[i] == APPLE_NONE || m_lAppleFalling[i]) continue;
            m_lAppleSelected[i] = true;
            PlayAnim(m_lTreeApples[i], ColourOfApple(i) ? "select_apple_green" : "select_apple_red");
            return;
        }
        // The number of boxes varies by question, and a box counts only once m_bOptionBoxIn marks
        // it as in.
        if (i < BOXES && (i >= m_Boxes.m_iBoxes || !m_bOptionBoxIn[i])) continue;
        if (i < BOXES) m_iSelectedBox = i;
        gui::View* pView = Find(kDpadPhase3[i]);
        if (pView != nullptr && pView->m_bVisible)
            PlayAnim(pView, i < BOXES ? "select_fraction_box" : kDpadSelectPhase1[i]);
        return;
    }
}

// Acts on what DpadSelectionChange last chose. A negative index means nothing has been chosen yet
// and the press is ignored. Unlike a touch on a slider position, a press here goes to CheckAnswer
// without speaking the word first.
void AppleOrchardState::PressCurrButtonViewSelected()
{
    const int i = m_iDpadSelectIndex;
    if (i < 0) return;
    if (m_iStage == 1) {
        // The index may outlive the highlight, as ClearAllGuiHighlights or a fall can deselect the
        // apple, so the selected flag is checked again here.
        if (i < APPLES && m_lAppleSelected[i] && m_lTreeApples[i] != nullptr && m_lTreeApples[i]->m_bVisible)
            TreeAppleTouched(i);
        return;
    }
    if (i == 5) {
        ZeroOutInactivityTimers();
        LogHint();
        PlayHint(m_fDt);
    } else if (i == 6) {
        RepeatQuestion(m_fDt);
    } else if ((m_iStage == 0 && m_iSelectedSlot >= 0) || (m_iStage == 2 && m_iSelectedBox >= 0)) {
        CheckAnswer(m_fDt);
    }
}

// Matches the event name against the known gui calls and reports it as handled on every path, a
// null name included. Calls that are not finished early reset the inactivity timers and, outside a
// tutorial, also reach the base state at the end.
bool AppleOrchardState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return true;
    if (DropWhileLeaving(p_szFunction, {"optionBoxInDone", "optionBoxOutDone", "sliderInDone", "sliderScaleDownDone",
                                        "shelfInDone", "shelfOutDone"}))
        return true;
    GameData* gd = GameData::m_pInstance;
    const int iParam = CallParamInt(p_pParams, p_iCount);
    if (str::cmp(p_szFunction, "pause_button_touched") == 0) {
        if (m_bTutorialActive)
            Click();
        else if (gd != nullptr)
            gd->m_bPauseRequested = true;
        // Outside a tutorial the pause request ends here, so it neither resets the inactivity
        // timers nor reaches the base state.
        if (!m_bTutorialActive) return true;
    } else if (str::cmp(p_szFunction, "optionBoxInDone") == 0) {
        DebugPrintf("\noptionBoxInDone %d\n", iParam);
    } else if (str::cmp(p_szFunction, "optionBoxOutDone") == 0) {
        DebugPrintf("\noptionBoxOutDone %d\n", iParam);
    } else if (str::cmp(p_szFunction, "sliderInDone") == 0 || str::cmp(p_szFunction, "sliderScaleDownDone") == 0) {
        DebugPrintf("\n%s\n", p_szFunction);
    } else if (str::cmp(p_szFunction, "shelfInDone") == 0) {
        // Slider_CA_VO has already set m_iPart to 2 when it sent the shelf in, but m_iStage
        // follows only now. An apple touch needs both values, so apples cannot be picked while the
        // shelf is still moving.
        m_iStage = 1;
        if (m_iPart == 2 && m_iApplesLeft <= 0) {
            // A tree without apples: nothing to pick, the fraction question follows.
            m_iStage = 2;
            m_bRepeatAllowed = m_bHintAllowed = false;
            SetStep(&AppleOrchardState::CollectedAllApplesPlayVO);
        }
    } else if (str::cmp(p_szFunction, "Back") == 0) {
        if (m_bTutorialActive) {
            Click();
        } else {
            Sfx("L_ZELM_BackSfx_6");
            PressBackButton(false);
            return true;
        }
    }
    ZeroOutInactivityTimers();

    static const char* const kGated[] = {"optionbox_touched",  "repeat_button_touched", "slider_slot_ontouch",
                                         "tree_apple_ontouch", "hint_button_touched",   "confirm_btn_OnTouch"};
    bool bGated = false;
    // The comparison ignores case because the confirm event is spelled with different capitals in
    // this list and in its branch below.
    for (const char* sz : kGated) bGated = bGated || str::icmp(p_szFunction, sz) == 0;
    if (bGated && (!m_bInputAllowed || m_bTutorialActive)) {
        DebugPrintf("\nCANNOT TOUCH SCREEN Y\n");
        Click();
    } else if (str::cmp(p_szFunction, "optionbox_touched") == 0) {
        if (iParam >= 0 && iParam < BOXES) {
            m_iSelectedBox = iParam;
            FracBoxTouched(iParam);
            CheckAnswer(m_fDt);
        }
    } else if (str::cmp(p_szFunction, "slider_slot_ontouch") == 0) {
        m_iSelectedSlot = iParam;
        if (iParam >= 0 && iParam < SLOTS && m_lSlotShown[iParam]) {
            // Input closes while the word is spoken. m_bCheckAfterWord must be raised before
            // SliderSlotTouched, which reads it to start the step that waits for the voice and
            // then checks the answer.
            m_bInputAllowed = false;
            m_bCheckAfterWord = true;
            SliderSlotTouched(iParam);
        } else {
            Click();
        }
    } else if (str::cmp(p_szFunction, "tree_apple_ontouch") == 0 || str::cmp(p_szFunction, "tree_apple_onEnter") == 0) {
        if (m_iPart == 2 && m_iStage == 1)
            TreeAppleTouched(iParam);
        else
            Click();
    } else if (str::cmp(p_szFunction, "bexil_onTouch") == 0) {
        if (!m_bTutorialActive) RepeatQuestion(m_fDt);
    } else if (str::cmp(p_szFunction, "repeat_button_touched") == 0) {
        if (m_bRepeatAllowed) {
            Sfx(kOrchardSelect);
            m_bRepeatAllowed = false;
            RepeatQuestion(m_fDt);
        } else {
            Click();
        }
    } else if (str::cmp(p_szFunction, "hint_button_touched") == 0) {
        AskForHint(m_fDt);
    } else if (str::icmp(p_szFunction, "confirm_btn_ontouch") == 0) {
        if (m_iStage == 1) {
            Click();
        } else {
            Sfx(kOrchardSelect);
            PlayAnim(m_pConfirm, "press_confirm");
            m_fConfirmTimer = 0;
            m_bConfirmPressed = true;
            // Input stays off in the shared game data until NextQuestion turns it on again.
            if (gd != nullptr) gd->m_bInputEnabled = false;
            CheckAnswer(m_fDt);
        }
    }
    if (!m_bTutorialActive) ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    return true;
}

// The hint button or key: a hint when one is allowed now, else the refusing click.
void AppleOrchardState::AskForHint(math::Fixed p_fDt)
{
    if (!m_bHintAllowed) {
        Click();
        return;
    }
    // This must come before PlayHint, because the tree branch there sets the flag again; clearing
    // it afterwards would leave the hint refused.
    m_bHintAllowed = false;
    Sfx(kOrchardSelect);
    ZeroOutInactivityTimers();
    LogHint();
    PlayHint(p_fDt);
}

// Handles the buttons in a fixed order: back first, then the debug keys, then the question's own
// keys. While the debug text is shown with cheats enabled, the function returns before the
// question's keys are looked at.
void AppleOrchardState::ProcessInput(math::Fixed p_fDt)
{
    if (io::Input::s_bHideInput) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (uPressed & io::Input::BUTTON_B) {
        if (m_bTutorialActive) {
            Click();
        } else {
            PressBackButton(true);
            Sfx("L_ZELM_BackSfx_6");
            return;
        }
    }
    if (gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug) {
        const bool bWide = gd->m_iScreenMode == 1;
        // The stepping buttons depend on the screen mode: mode 1 uses DOWN to go up a level and UP
        // to go down, other modes use RIGHT and LEFT. If both are pressed, the later test wins and
        // the level goes down.
        const uint32_t uUp = bWide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t uDown = bWide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int iStep = 0;
        if (uPressed & uUp) iStep = 1;
        if (uPressed & uDown) iStep = -1;
        if (iStep != 0) {
            const int iNew = AO_StepSublevel(m_pLevelMgr->GetSublevelNum(), iStep);
            DebugPrintf(iStep > 0 ? "Level Up via cheat to %d\n" : "Level Down via cheat to %d\n", iNew);
            m_pLevelMgr->ForceSublevel(iNew);
            // The copy follows the forced level at once, but the question on screen keeps its own
            // sublevel in m_iQuestionSubLevel.
            m_iRealSubLevel = iNew;
        }
        if (!m_bTutorialActive) ZOQBaseState::ProcessInput(p_fDt);
        str::print(m_szDebugText, sizeof m_szDebugText, "Sub-Level: %s\nAuto-Levelling: %s",
                   AO_SublevelName(m_pLevelMgr->GetSublevelNum()), m_bAutoLevellingOff ? "Off" : "On");
        return;
    }
    if (m_bInputAllowed && !m_bTutorialActive) {
        if (uPressed & io::Input::BUTTON_A) {
            ZeroOutInactivityTimers();
            PressCurrButtonViewSelected();
        }
        if (uPressed & (io::Input::BUTTON_RIGHT | io::Input::BUTTON_LEFT)) {
            ZeroOutInactivityTimers();
            // With both directions pressed, right wins.
            m_iDpadDirection = (uPressed & io::Input::BUTTON_RIGHT) ? 1 : -1;
            DpadSelectionChange(0);
        }
        if (uPressed & io::Input::BUTTON_HINT) AskForHint(p_fDt);
        ZOQBaseState::ProcessInput(p_fDt);
    } else if (uPressed & io::Input::BUTTON_HINT) {
        Click();
    }
}

}  // namespace zoq
