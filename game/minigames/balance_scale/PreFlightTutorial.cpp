// The first-time tutorial: the stylus carries values to the scale while the
// host explains, and the addition tutorial app.
#include "PreFlightState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppManager.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_State.h"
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

namespace {

// Limit for a carrying move. The movement itself is over after one second, so the stylus rests at
// its goal for the second one.
const math::Fixed kTwoSeconds(2);
// About 0.15 seconds: raw 6554 is a tenth of a second in this format, and 9830 is one and a half
// times that.
const math::Fixed kStylusPause = math::Fixed::FromRaw(9830);

}  // namespace

// Reads the stylus's stopping places from marker views in the layout, so moving a marker moves the
// tutorial with it. A missing marker gives a default Vec2D instead of a failure. ThingsToDoForHint
// runs this again before a replay, which parks the stylus at its start, hidden until phase 0 shows
// it.
void PreFlightState::TutorialSetupInit()
{
    auto pos = [this](const char* p_szName) {
        gui::View* v = View(p_szName);
        return v ? math::Vec2D(v->m_vPos.x, v->m_vPos.y) : math::Vec2D();
    };
    m_vStylusStart = pos("stylusStartSpot");
    m_vOptionSpot = pos("optionPileSpot");
    m_vAnswerSpot = pos("answerSpot_1");
    m_vAnswerSpot2 = pos("answerSpot_2");
    m_vButtonSpot = pos("buttonSpot");
    if (m_pStylusView != nullptr) {
        m_pStylusView->SetPos(m_vStylusStart);
        m_pStylusView->m_bVisible = false;
    }
}

// The stylus shows its pressed frame and its next move starts from the beginning.
void PreFlightState::PressTutorialStylus()
{
    // The sprite may be missing; the clocks below are reset all the same, so the tutorial keeps
    // its timing without a stylus.
    gui::VornakSprite* stylus = AsSprite(m_pStylusView);
    if (stylus != nullptr) {
        stylus->SetAnim("press_stylus");
        if (stylus->m_pSprite) {
            // Frame 5 is held by stopping the sprite. It stays pressed through the carry until
            // phase 4 sets frame 6 and starts it again.
            stylus->m_pSprite->SetFrame(5, false);
            stylus->m_pSprite->Stop();
        }
    }
    // One clock drives the position and the other ends the phase. Both restart together so that
    // the two-second limit is measured from the start of the move.
    m_fStylusTime = 0;
    m_fTutorialTimer = 0;
}

// The option of slot index p_iIndex stands on its ring again, shown and free to take.
void PreFlightState::PutOptionBack(int p_iIndex)
{
    // The position is restored before the option is shown, so it does not appear where it was last
    // dropped. Index 0 becomes slot 1 for the view names.
    ReturnOptionHome(LookView("view_option", p_iIndex + 1), p_iIndex + 1);
    ShowGuiBasedOnSubLevel("option", p_iIndex + 1, true, true, false, false, false);
    // State 1 makes the slot available again; showing the view alone would not.
    m_aOptionSlotState[p_iIndex] = 1;
}

// An option value goes back to its ring.
void PreFlightState::ReturnOptionHome(gui::View* p_pOption, int p_iSlot)
{
    char ring[32];
    std::snprintf(ring, sizeof(ring), "view_option_ring_%d", p_iSlot);
    gui::View* home = View(ring);
    // The ring's present position is the home, so no separate copy of the option's starting place
    // has to be kept. With either view missing nothing moves.
    if (p_pOption != nullptr && home != nullptr) p_pOption->SetPos(math::Vec2D(home->m_vPos.x, home->m_vPos.y));
}

// Places the stylus on the straight line between two points by the share of one second that has
// passed. From x 100 to x 300 at 0.25 seconds it stands at 150, and a carried view at 130. The
// caller must set m_fStylusTime to 0 before each new move.
void PreFlightState::UpdateTutorialStylus(math::Fixed p_fDt, const math::Vec2D& p_vFrom, const math::Vec2D& p_vTo,
                                          gui::View* p_pCarried)
{
    m_fStylusTime += p_fDt;
    gui::View* stylus = m_pStylusView;
    if (stylus == nullptr) return;
    // Held at 1 so that the stylus waits at the end point while the voice or the phase timer is
    // still running.
    const math::Fixed t = m_fStylusTime > math::Fixed(1) ? math::Fixed(1) : m_fStylusTime;
    const math::Vec2D p(p_vFrom.x + (p_vTo.x - p_vFrom.x) * t, p_vFrom.y + (p_vTo.y - p_vFrom.y) * t);
    stylus->SetPos(p);
    // Takes off the 20 that phase 2 added when it chose the grip point. An option at (100, 50) is
    // gripped at (120, 70) and so starts exactly at (100, 50), without a jump.
    if (p_pCarried != nullptr) p_pCarried->SetPos(math::Vec2D(p.x - math::Fixed(20), p.y - math::Fixed(20)));
}

// Runs once a frame and does one phase's work: explain the target, carry a value to the scale,
// carry it back, point at the confirm button, then fade out and set up the question. Both looks
// share the phases and differ in the voice and sound names. Phase 4 goes straight to 6; there is
// no phase 5.
void PreFlightState::TutorialVar1Start(math::Fixed p_fDt)
{
    const bool pile = IsPileLook();
    auto say = [&](const char* p_szPile, const char* p_szBasket) { PlayVoice(pile ? p_szPile : p_szBasket, false); };
    auto sfx = [&](const char* p_szPile, const char* p_szBasket) { PlaySFX(pile ? p_szPile : p_szBasket); };
    gui::VornakSprite* stylus = AsSprite(m_pStylusView);
    switch (m_iTutorialPhase) {
        case 0:
            // Lets a line that is still being spoken finish before the tutorial begins to talk.
            if (VoicePlaying()) break;
            // Touches stay closed through the whole tutorial and open again in phase 18.
            m_QMCanTouchScreen = false;
            say("MG_WEIGHT_CHAR_H2P_ALT_01", "MG_WEIGHT_CHAR_H2P_ALT_05");
            ShowView(m_pStylusView, true);
            ShowView("view_target_ring_1", true);
            m_iTutorialPhase = 1;
            break;
        case 1:
            if (VoicePlaying()) break;
            ShowView("view_target_ring_1", false);
            say("MG_WEIGHT_CHAR_H2P_ALT_02", "MG_WEIGHT_CHAR_H2P_ALT_06");
            m_iTutorialPhase = 2;
            break;
        case 2: {
            if (VoicePlaying()) break;
            m_fStylusTime = 0;
            say("MG_WEIGHT_CHAR_H2P_ALT_03", "MG_WEIGHT_CHAR_H2P_ALT_07");
            m_vOptionPoint = m_vOptionSpot;
            // Forgets a view from an earlier run. If no option is visible the stylus moves to the
            // fixed spot with nothing in tow.
            m_pTutorialCarried = nullptr;
            for (int i = 1; i <= kOptionSlots; ++i) {
                gui::View* v = LookView("view_option", i);
                if (v != nullptr && v->m_bVisible) {
                    m_vOptionPoint = math::Vec2D(v->m_vPos.x + math::Fixed(20), v->m_vPos.y + math::Fixed(20));
                    m_iTutorialOptionIndex = i;
                    m_pTutorialCarried = v;
                    // Leaves the loop at the first visible option; the rest of phase 2 still runs.
                    break;
                }
            }
            m_vAnswerPoint = m_vAnswerSpot;
            // In the pile look the search starts at slot 1. In the basket look it starts at slot 2
            // when the first slot is fixed.
            for (int i = (pile || !m_bFirstSlotFixed) ? 1 : 2; i <= kAnswerSlots; ++i) {
                gui::View* v = LookView("view_answer", i);
                // The two looks test opposite things: a pile that is on show is the goal, while
                // for baskets the goal is a slot whose basket is hidden, that is, not yet filled.
                if (v != nullptr && (pile ? v->m_bVisible : !v->m_bVisible)) {
                    m_vAnswerPoint = math::Vec2D(v->m_vPos.x + math::Fixed(20), v->m_vPos.y + math::Fixed(20));
                    break;
                }
            }
            m_fTutorialTimer = 0;
            m_iTutorialPhase = 3;
            break;
        }
        case 3:
            // This move ends with the voice line and not with a timer. The next one starts from
            // m_vOptionPoint whether or not the stylus had arrived.
            UpdateTutorialStylus(p_fDt, m_vStylusStart, m_vOptionPoint, nullptr);
            m_fTutorialTimer += p_fDt;
            if (!VoicePlaying()) {
                PressTutorialStylus();
                m_iTutorialPhase = 4;
            }
            break;
        case 4:
            UpdateTutorialStylus(p_fDt, m_vOptionPoint, m_vAnswerPoint, m_pTutorialCarried);
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTwoSeconds) {
                // Lets go of the value: the animation held at frame 5 runs on from frame 6.
                if (stylus != nullptr && stylus->m_pSprite) {
                    stylus->m_pSprite->SetFrame(6, false);
                    stylus->m_pSprite->Start();
                }
                m_iOptionIdSelected = 1;
                sfx("MG_WEIGHT_SFX_PILE1", "MG_WEIGHT_SFX_BASKET1");
                m_iTutorialPhase = 6;
            }
            break;
        case 6:
            // An already enabled button is left alone and not recorded, so that phase 16 does not
            // switch it off.
            if (!m_bConfirmEnabled) {
                if (View("view_btn_confirm")) View("view_btn_confirm")->TriggerEvent("enable", false, 1, -1);
                m_bTutorialEnabledConfirm = true;
            }
            sfx("MG_WEIGHT_SFX_PILE2", "MG_WEIGHT_SFX_BASKET2");
            m_iTutorialPhase = 7;
            break;
        case 7:
            m_fStylusTime = 0;
            m_iTutorialPhase = 8;
            break;
        case 8:
            if (VoicePlaying()) break;
            say("MG_WEIGHT_CHAR_H2P_ALT_04", "MG_WEIGHT_CHAR_H2P_ALT_08");
            m_iTutorialPhase = 9;
            break;
        case 9:
            if (VoicePlaying()) break;
            // Grips the value again and restarts both clocks for the way back.
            PressTutorialStylus();
            m_iTutorialPhase = 10;
            break;
        case 10:
            // The same path with its ends swapped, so the value returns to the place it was taken
            // from.
            UpdateTutorialStylus(p_fDt, m_vAnswerPoint, m_vOptionPoint, m_pTutorialCarried);
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTwoSeconds) {
                sfx("MG_WEIGHT_SFX_PILE1", "MG_WEIGHT_SFX_BASKET1");
                // Without this reset the timer would still be above two seconds and the pause in
                // phase 11 would end on its first frame.
                m_fTutorialTimer = 0;
                m_iTutorialPhase = 11;
            }
            break;
        case 11:
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kStylusPause) m_iTutorialPhase = 12;
            break;
        case 12:
            sfx("MG_WEIGHT_SFX_PILE2", "MG_WEIGHT_SFX_BASKET2");
            m_iTutorialPhase = 13;
            break;
        case 13:
            // Phase 15 moves without pressing first, so its clock is reset here. Otherwise the
            // time would already be past one second and the stylus would jump to the button.
            m_fStylusTime = 0;
            m_iTutorialPhase = 14;
            break;
        case 14:
            if (VoicePlaying()) break;
            HostAnim("talk_02");
            PlayVoice("MG_WEIGHT_CHAR_H2P_ALT_09", false);
            m_iTutorialPhase = 15;
            break;
        case 15:
            // Nothing is carried now; the value stays where phase 10 left it.
            UpdateTutorialStylus(p_fDt, m_vOptionPoint, m_vButtonSpot, nullptr);
            if (!VoicePlaying()) {
                PlayViewAnim("image_btn_confirm", "select_confirm");
                PlayVoice("MG_WEIGHT_CHAR_H2P_END", false);
                m_iTutorialPhase = 16;
            }
            break;
        // Both phases wait for the voice and request the fade; the cleanup inside the condition is
        // done in 16 alone.
        case 16:
        case 17:
            if (VoicePlaying()) break;
            if (m_iTutorialPhase == 16) {
                HostAnim("idle_02");
                if (m_bTutorialEnabledConfirm && View("view_btn_confirm"))
                    View("view_btn_confirm")->TriggerEvent("disable", false, 1, -1);
                m_bTutorialEnabledConfirm = false;
            }
            fe::Manager::FadeOut(kHalfSecond, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
            ShowView(m_pStylusView, false);
            ++m_iTutorialPhase;
            break;
        case 18:
            // The question is rebuilt only behind a full fade, so the child does not see the
            // values change.
            if (!fe::Manager::IsFadedOut()) break;
            // Each look has its own flag, so finishing the pile tutorial still leaves the basket
            // one due. Saving keeps the tutorial from starting by itself on a later visit.
            if (GD() != nullptr) {
                if (IsPileLook())
                    GD()->m_bPreFlightVar1HowToPlayFirstTime = false;
                else
                    GD()->m_bPreFlightVar2HowToPlayFirstTime = false;
                GD()->Save();
            }
            m_QMCanTouchScreen = true;
            // Back to 0 so that a hint can play the tutorial again from the beginning.
            m_iTutorialPhase = 0;
            fe::Manager::FadeIn(kHalfSecond, false);
            // Ends this phase before SetupQuestion, the same order that IntroPhase uses.
            m_bGamePhaseEnabled = false;
            // The value the stylus carried goes back to its slot.
            if (m_iTutorialOptionIndex >= 1) ReturnOptionHome(m_pTutorialCarried, m_iTutorialOptionIndex);
            // The pointer is needed for the return just above and must not be cleared earlier.
            m_pTutorialCarried = nullptr;
            SetupQuestion();
            break;
        default:
            break;
    }
}

// The first matching range wins and the order of the operands counts. 10 and 5 give QS.1.1; 12 and
// 7 give tutorialId=QS.2.1&operand1=12&operand2=7&result=19; 5 and 12 fit neither range and return
// false.
bool PreFlightState::QuillsumTutorialParams(int p_iOperand1, int p_iOperand2, char* p_szParams, int p_iSize)
{
    const char* id = nullptr;
    if (p_iOperand1 >= 0 && p_iOperand1 <= 10 && p_iOperand2 >= 0 && p_iOperand2 <= 10)
        id = "QS.1.1";
    else if (p_iOperand1 >= 10 && p_iOperand1 <= 49 && p_iOperand2 >= 1 && p_iOperand2 <= 40)
        id = "QS.2.1";
    // Checked before the write, so on false the caller's buffer still holds whatever it held.
    if (id == nullptr || p_szParams == nullptr || p_iSize <= 0) return false;
    std::snprintf(p_szParams, static_cast<size_t>(p_iSize), "tutorialId=%s&operand1=%d&operand2=%d&result=%d", id,
                  p_iOperand1, p_iOperand2, p_iOperand1 + p_iOperand2);
    return true;
}

// The tutorial id and the result passed in are ignored; both are worked out from the two operands.
void PreFlightState::PlayZQQuillsumTutorial(const char*, int p_iOperand1, int p_iOperand2, int)
{
    if (GD() != nullptr) GD()->m_bTutorialInputH4X = true;
    char params[256];
    // The tutorial adds whole numbers: for a sum of fractions it would show the
    // whole parts alone, a sum that is not the question's, so none starts.
    if (!m_bTutorialSumWhole) {
        DebugPrintf("No math-facts tutorial for a question with fractions\n");
    } else if (QuillsumTutorialParams(p_iOperand1, p_iOperand2, params, sizeof(params))) {
        char path[256];
        const Glib::ustring base = Quendrix::Tavu::CSystemData::Instance()->GetBaseTutorialPath();
        // The file name follows the base path directly, so the base path has to end with its own
        // separator.
        std::snprintf(path, sizeof(path), "%sEnglishQuillsumTutorial.so", base.c_str());
        const Glib::ustring sPath(path);
        const Glib::ustring sParams(params);
        Quendrix::Tavu::CAppManager::Instance()->PushApp(sPath, &sParams);
    } else {
        DebugPrintf("No math-facts tutorial for the operands %d and %d\n", p_iOperand1, p_iOperand2);
    }
    // Reached whether or not a tutorial was started. StartHint closed touches, and no game phase
    // follows here that could open them.
    m_QMCanTouchScreen = true;
}

}  // namespace zoq
