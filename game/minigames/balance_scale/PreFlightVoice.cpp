// What the host says and shows: the intro, the question read aloud, the
// answer lines, the hints and the wrong-answer hints.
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

// Raw 6554 out of 65536 is just over 0.1.
const math::Fixed kTenthSecond = math::Fixed::FromRaw(6554);

}  // namespace

// ---- Voice, hints and tutorials -------------------------------------------------

void PreFlightState::SayVariant(const char* p_szBase, int p_iFamily, int p_iCount, bool p_bWithCode, int p_iTheme,
                                bool p_bQueue)
{
    // Without game data, or with a family outside the enum, nothing is said. Callers then find no
    // new voice playing and simply move on.
    GameData* gd = GD();
    if (gd == nullptr || p_iFamily < 0 || p_iFamily >= VF_COUNT) return;
    // A reference, so the pick works on the family's own record and not on a copy that would be
    // lost after the call.
    VoiceFamily& f = m_aVoiceFamilies[p_iFamily];
    gd->GrabRandomAudioHandle(m_szVOName, p_szBase, static_cast<BexilTheme>(p_iTheme), p_iCount, f.used, f.list,
                              p_bWithCode, false);
    gd->PlayVOByID(m_szVOName, p_bQueue, false);
}

// A missing sprite is skipped, so the phases that call this keep running without a host.
void PreFlightState::HostAnim(const char* p_szAnim)
{
    if (m_pHostSprite != nullptr) m_pHostSprite->SetAnim(p_szAnim, false);
}

void PreFlightState::PlayerAnim(const char* p_szAnim)
{
    if (m_pPlayerSprite != nullptr) m_pPlayerSprite->SetAnim(p_szAnim, false);
}

// Reads the flag that belongs to the current look; the tutorial's last phase clears the same flag.
// Without game data no tutorial is due, and the intro goes straight to the question.
bool PreFlightState::FirstTimeTutorialDue() const
{
    GameData* gd = GD();
    if (gd == nullptr) return false;
    const bool pileSets = m_iCurrSubLevelIndex == 0 || m_iCurrSubLevelIndex == 1;
    return pileSets ? gd->m_bPreFlightVar1HowToPlayFirstTime : gd->m_bPreFlightVar2HowToPlayFirstTime;
}

// Two openings join at phase 4. Leg 1, or no game data, plays the two fixed lines of phases 1 and
// 2; other legs play one of five variants in phase 3. The player character then speaks, and phase
// 9 goes on to the tutorial or the question. Phases 6 and 7 do not occur.
void PreFlightState::IntroPhase(math::Fixed)
{
    GameData* gd = GD();
    switch (m_iIntroPhase) {
        case 0:
            // Closed already during the intro, so that a touch cannot disturb the scene before the
            // tutorial takes over.
            if (FirstTimeTutorialDue()) m_QMCanTouchScreen = false;
            // Every question is counted once, when it starts (SetupQuestion).
            m_iIntroPhase = (gd == nullptr || gd->m_iCurrentLeg == 1) ? 1 : 3;
            break;
        case 1:
            HostAnim("talk_02");
            PlayVoice("MG_WEIGHT_CHAR_INTRO_APPLE1", false);
            m_iIntroPhase = 2;
            break;
        case 2:
            if (!VoicePlaying()) {
                PlayVoice("MG_WEIGHT_CHAR_INTRO_APPLE2", false);
                m_iIntroPhase = 4;
            }
            break;
        case 3:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_INTRO2_", VF_INTRO2, 5, true, 0, false);
            m_iIntroPhase = 4;
            break;
        case 4:
            // The host goes idle only when the line has ended; the player's line starts in the
            // next phase, so the two do not talk over each other.
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iIntroPhase = 5;
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                PlayerAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_INTRO_", VF_INTRO_PLAYER, 2, true, gd ? gd->GetThemeIDForAssets() : 1,
                           false);
                m_iIntroPhase = 8;
            }
            break;
        case 8:
            if (!VoicePlaying()) {
                PlayerAnim("idle_02");
                m_iIntroPhase = 9;
            }
            break;
        case 9:
            // Phase 10 has no case, so a further call does nothing and the choice below is made
            // once.
            m_iIntroPhase = 10;
            if (FirstTimeTutorialDue()) {
                SetGamePhase(&PreFlightState::TutorialVar1Start);
            } else {
                ShowView(m_pStylusView, false);
                // The intro is ended before SetupQuestion is called.
                m_bGamePhaseEnabled = false;
                SetupQuestion();
            }
            break;
        default:
            break;
    }
}

// Keeps the target ring lit for as long as the question is being spoken. Sets 0, 1, 6 and 7 use
// one line and go from phase 0 to 2; other sets use a line in two parts and pass through phase 1.
void PreFlightState::ReadOutQuestion(math::Fixed)
{
    const int set = m_iCurrSubLevelIndex;
    switch (m_iReadOutPhase) {
        case 0:
            // False on the first reading, which has to be heard out, and true on a repeat, so the
            // child can go on playing meanwhile.
            m_QMCanTouchScreen = m_bCanTouchRepeatButton;
            ShowView("view_target_ring_1", true);
            if (set == 0 || set == 1 || set == 6 || set == 7) {
                PlayVoice("MG_WEIGHT_CHAR_Q_01", true);
                m_iReadOutPhase = 2;
            } else {
                PlayVoice("MG_WEIGHT_CHAR_Q_02_1", true);
                m_iReadOutPhase = 1;
            }
            break;
        case 1:
            if (!VoicePlaying()) {
                PlayVoice("MG_WEIGHT_CHAR_Q_02_2", false);
                m_iReadOutPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                ShowView("view_target_ring_1", false);
                m_iReadOutPhase = 3;
                // Input opens only after the last line has ended. From here on the repeat button
                // counts too.
                if (GD() != nullptr) GD()->m_bInputEnabled = true;
                m_bCanTouchRepeatButton = true;
                m_QMCanTouchScreen = true;
            }
            break;
        default:
            break;
    }
}

// The caller sets m_iAnswerVOPhase to 0, 2 or 4 for correct, too light or too heavy. That phase
// starts the line and steps to 1, 3 or 5, which all share one wait. Phase 10 settles the
// characters and reports the end through m_bAnswerVOPending.
void PreFlightState::AnimateScaleEndPlayAnswerVO(math::Fixed)
{
    switch (m_iAnswerVOPhase) {
        case 0:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_CA_APPLE", VF_CA, 4, false, 0, true);
            m_iAnswerVOPhase = 1;
            break;
        case 2:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_WA_LIGHT", VF_WA_LIGHT, 4, false, 0, true);
            m_iAnswerVOPhase = 3;
            break;
        case 4:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_WA_HEAVY", VF_WA_HEAVY, 4, false, 0, false);
            m_iAnswerVOPhase = 5;
            break;
        case 1:
        case 3:
        case 5:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iAnswerVOPhase = 10;
            }
            break;
        case 10:
            if (!VoicePlaying()) {
                // The name is compared first so that an idle animation already running is not set
                // again from the start.
                if (m_pHostSprite && std::strcmp(m_pHostSprite->m_currAnim.GetName(), "idle_02") != 0)
                    HostAnim("idle_02");
                if (m_pPlayerSprite && std::strcmp(m_pPlayerSprite->m_currAnim.GetName(), "idle_02") != 0)
                    PlayerAnim("idle_02");
                m_bAnswerVOPending = false;
                m_iAnswerVOPhase = 11;
            }
            break;
        default:
            // Phase 11 and any unexpected value land here, so whoever waits on the flag is not
            // left waiting.
            m_bAnswerVOPending = false;
            break;
    }
}

// Called at the start of a hint so that rings left over from an earlier one do not mix with the
// new ones.
void PreFlightState::ZeroOutInactivityTimers()
{
    m_fInactivityTimer = 0;
    ShowView("view_target_ring_1", false);
    // The time is not used; the method has that parameter because it has the signature of a game
    // phase.
    WA_Hint_DeFlash(math::Fixed(0));
}

// The hint button or key was pressed while touches count: no more until the hint has played.
void PreFlightState::StartHint()
{
    // Each hint has its own place that opens touches again: phase 5 of Hint1_1, phase 2 of
    // Hint1_2, Hint2_1_WaitForVOToFinish, PlayZQQuillsumTutorial, and phase 18 of the stylus
    // tutorial. A new hint needs one as well.
    m_QMCanTouchScreen = false;
    if (GD() != nullptr) GD()->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
    ThingsToDoForHint();
}

// Clears old highlights, logs the hint, then chooses by look and m_iHintLevel. Piles alternate
// between Hint1_1 and Hint1_2. In set 2 the order is empty slots, math-facts tutorial, how to
// play, then from the start again; set 4 leaves out the math-facts step.
void PreFlightState::ThingsToDoForHint()
{
    ZeroOutInactivityTimers();
    if (CLogger::m_pInstance != nullptr) {
        char empty[1] = "";
        CLogger::m_pInstance->LogHint(empty, m_pLevelMgr->GetSublevelNum() + 1);
    }
    const int set = m_iCurrSubLevelIndex;
    if (IsPileLook()) {
        if (m_iHintLevel == 1) {
            // The level is moved on before the hint plays, so the next press gets the other hint.
            m_iHintLevel = 2;
            SetGamePhase(&PreFlightState::Hint1_1);
        } else {
            m_iHintLevel = 1;
            SetGamePhase(&PreFlightState::Hint1_2);
        }
        return;
    }
    if (m_iHintLevel == 1) {
        m_iHintLevel = 2;
        // Called directly because it does its work at once and then installs its own waiting
        // phase.
        Hint2_1();
        return;
    }
    // In sets 2, 3, 5 and 6 the second hint is the math-facts tutorial; any other hint after the first shows how
    // to play, and the hints start over.
    if (m_iHintLevel == 2 && (set == 2 || set == 3 || set == 5 || set == 6)) {
        m_iHintLevel = 3;
        PlayZQQuillsumTutorial(nullptr, m_iNumForZQBaseTut[0], m_iNumForZQBaseTut[1], m_iNumForZQBaseTut[2]);
        return;
    }
    m_iHintLevel = 1;
    // The stylus must be back at its start before the tutorial phase runs again.
    TutorialSetupInit();
    SetGamePhase(&PreFlightState::TutorialVar1Start);
}

// Flashes the target and says its amount. A target of 5 plays A1_1, MG_DAT_NUM_5, A1_2 and A1_4; a
// target of 1 plays A1_3 and A1_4. Phase 6 has no case, so the method then stays idle until
// another phase is set.
void PreFlightState::Hint1_1(math::Fixed)
{
    switch (m_iHintPhase) {
        case 0: {
            ShowGuiBasedOnSubLevel("target", 1, true, true, true, false, false);
            gui::TextBox* t = LookTextBox("target", 1);
            // A missing text box counts as 0 and so takes the short wording of phase 3.
            const int value = t ? std::atoi(t->GetText()) : 0;
            if (value > 1) {
                PlayVoice("MG_WEIGHT_CHAR_HINT_A1_1", false);
                std::snprintf(m_szRememberedVO, sizeof(m_szRememberedVO), "MG_DAT_NUM_%d", value);
                m_iHintPhase = 1;
            } else {
                m_iHintPhase = 3;
            }
            break;
        }
        case 1:
            if (!VoicePlaying()) {
                PlayVoice(m_szRememberedVO, false);
                m_iHintPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                PlayVoice("MG_WEIGHT_CHAR_HINT_A1_2", false);
                m_iHintPhase = 4;
            }
            break;
        // No wait is needed, since phase 0 started no line on the way here.
        case 3:
            PlayVoice("MG_WEIGHT_CHAR_HINT_A1_3", false);
            m_iHintPhase = 4;
            break;
        case 4:
            if (!VoicePlaying()) {
                // The flashing stops before the last line, which is spoken without a highlight.
                ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
                PlayVoice("MG_WEIGHT_CHAR_HINT_A1_4", false);
                m_iHintPhase = 5;
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                m_QMCanTouchScreen = true;
                m_iHintPhase = 6;
            }
            break;
        default:
            break;
    }
}

// Compares whole parts only. The option and the first answer slot are both examined, because the
// right value may already lie on the pan. Passing false puts the same rings out again.
void PreFlightState::Hint1_2_FlashCorrectAnswer(bool p_bOn)
{
    gui::TextBox* t = LookTextBox("target", 1);
    const int target = PF_FractionAndIntMath::GetTextBoxMathValue(t).whole;
    char name[32];
    for (int i = 1; i <= kOptionSlots; ++i) {
        if (PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("option", i)).whole != target) continue;
        gui::View* pile = LookView("view_option", i);
        std::snprintf(name, sizeof(name), "view_option_ring_%d", i);
        // The ring lights only under a visible pile. The search still stops at this slot, so a
        // second option with the same value is not ringed.
        ShowView(name, p_bOn && pile != nullptr && pile->m_bVisible);
        break;
    }
    if (PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("answer", 1)).whole == target) {
        gui::View* pile = View("view_answer_pile_1");
        ShowView("view_answer_ring_1", p_bOn && pile != nullptr && pile->m_bVisible);
    }
}

// Rings the right value while the line plays, then waits a tenth of a second before touches count
// again.
void PreFlightState::Hint1_2(math::Fixed p_fDt)
{
    switch (m_iHintPhase) {
        case 0:
            PlayVoice("MG_WEIGHT_CHAR_HINT_A2_1", false);
            Hint1_2_FlashCorrectAnswer(true);
            m_iHintPhase = 1;
            break;
        case 1:
            if (!VoicePlaying()) {
                Hint1_2_FlashCorrectAnswer(false);
                // The timer is shared with the stylus tutorial and may hold an old value.
                m_fTutorialTimer = 0;
                m_iHintPhase = 2;
            }
            break;
        case 2:
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTenthSecond) {
                m_QMCanTouchScreen = true;
                m_iHintPhase = 3;
            }
            break;
        default:
            break;
    }
}

void PreFlightState::Hint2_1()
{
    char name[32];
    for (int i = 0; i < kAnswerSlots; ++i) {
        // Only empty slots are ringed; filled and fixed ones are passed over.
        if (m_aAnswerSlotState[i] != 0) continue;
        std::snprintf(name, sizeof(name), "view_answer_ring_%d", i + 1);
        ShowView(name, true);
    }
    PlayVoice("MG_WEIGHT_CHAR_HINT_B1_1", false);
    SetGamePhase(&PreFlightState::Hint2_1_WaitForVOToFinish);
}

// Puts out all answer rings, including those Hint2_1 did not light, so it need not remember which
// slots were empty at the time.
void PreFlightState::Hint2_1_WaitForVOToFinish(math::Fixed)
{
    if (VoicePlaying()) return;
    char name[32];
    for (int i = 1; i <= kAnswerSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_answer_ring_%d", i);
        ShowView(name, false);
    }
    // No phase follows: the child carries on with the same question.
    m_bGamePhaseEnabled = false;
    m_QMCanTouchScreen = true;
}

// Rings the options whose whole part is one of the question's answers. With answers 3 and 5 and
// options 5, 3, 5 and 8, slots 1 and 2 are ringed; slot 3 is not, because the answer 5 has already
// been matched.
void PreFlightState::WrongAnswerAutoHint()
{
    int options[kOptionSlots];
    for (int i = 0; i < kOptionSlots; ++i)
        options[i] = PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("option", i + 1)).whole;
    // -1 stands for no answer in that place, and the comparison below skips it.
    int answers[3] = {-1, -1, -1};
    bool matched[3] = {false, false, false};
    if (m_iCurrQuestionIndex >= 0) {
        const PF_DataSetManager::PF_Question& q = m_aQuestions[m_iCurrQuestionIndex];
        answers[0] = std::atoi(q.correct_answer_1);
        answers[1] = std::atoi(q.correct_answer_2);
        answers[2] = std::atoi(q.correct_answer_3);
    }
    char name[32];
    for (int i = 0; i < kOptionSlots; ++i) {
        // An option that was taken has state 0 and is still considered; only state -1 or a value
        // of -1 drops out.
        if (options[i] == -1 || m_aOptionSlotState[i] == -1) continue;
        bool mark = false;
        for (int a = 0; a < 3; ++a) {
            if (!matched[a] && answers[a] != -1 && answers[a] == options[i]) {
                matched[a] = true;
                mark = true;
            }
        }
        if (mark) {
            std::snprintf(name, sizeof(name), "view_option_ring_%d", i + 1);
            ShowView(name, true);
        }
    }
}

// Speaks, marks the right options from the second mistake on, then empties the pan and returns the
// taken options so the child can try again.
void PreFlightState::WrongAnswerAutoHint_New()
{
    ++m_iWrongAnswerCount;
    if (m_iWrongAnswerCount == 1) {
        PlayVoice("MG_WEIGHT_CHAR_WA_ALT1", true);
    } else {
        PlayVoice("MG_WEIGHT_CHAR_WA_ALT4", true);
        // Runs before the options are put back. That works because it reads their text boxes and
        // accepts state 0, so a value still on the pan is ringed at its home.
        WrongAnswerAutoHint();
    }
    m_bAnimateScale = true;
    m_iScaleResult = 1;
    for (int i = 0; i < kAnswerSlots; ++i) {
        // The value in a slot with state 2 belongs to the question and stays on the pan.
        if (m_aAnswerSlotState[i] == 2) continue;
        bool hid = false;
        // Covers the pile and the basket, so the reset does not need to know the current look. The
        // ring at index 2 is not touched.
        for (int k = 0; k < 2; ++k) {
            gui::View* v = m_aAnswerViews[i][k];
            if (v != nullptr && v->m_bVisible) {
                v->m_bVisible = false;
                hid = true;
            }
        }
        if (hid || m_aAnswerSlotState[i] == 1) m_aAnswerSlotState[i] = 0;
    }
    // The movable values have just left the pan, so the count has to start over with them.
    m_iNumAnswersPlaced = 0;
    for (int i = 0; i < kOptionSlots; ++i) {
        // State 0 marks the options that were taken; those still on their rings need no move.
        if (m_aOptionSlotState[i] != 0) continue;
        PutOptionBack(i);
    }
}

// Every option and answer ring goes out.
void PreFlightState::WA_Hint_DeFlash(math::Fixed)
{
    char name[32];
    for (int i = 1; i <= kOptionSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_option_ring_%d", i);
        ShowView(name, false);
    }
    // Index 2 is the ring in the views cached at load, while the option rings above are looked up
    // by name.
    for (int i = 0; i < kAnswerSlots; ++i) ShowView(m_aAnswerViews[i][2], false);
}

}  // namespace zoq
