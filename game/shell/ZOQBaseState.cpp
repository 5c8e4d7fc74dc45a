/*
 * Drives a state through its phases: enter, main, an optional pre-exit and exit, each run once a
 * frame by the functor until it binds the next. ChangeState starts the way out, and the exit
 * phases wait for the fades before they ask the state manager for the new state. Once m_bLeaving
 * is set, Update stops reading touches and buttons but keeps running the phase. Input, audio and
 * cheat settings are shared through the GameData record, which may be null and is tested before
 * use. Gui events arrive through Call, outside that input gate.
 */
#include "shell/ZOQBaseState.h"

#include <cstring>

#include "GLO_StateManager.h"
#include "data/GameData.h"
#include "shell/LoadingScreen.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"

namespace zoq {

namespace {

const math::Fixed kStateFadeSeconds = math::Fixed::FromRaw(0x8000);  // 0.5 s
const uint32_t kButtonAnyMask = 0xFFFFFFFFu;

}  // namespace

const char* ParamText(gui::Param* p_pParams, int p_iCount, int p_iIndex)
{
    // Null covers three cases: no array, an index outside 0 to count - 1, and a parameter that is
    // not text.
    if (p_pParams == nullptr || p_iIndex < 0 || p_iIndex >= p_iCount) return nullptr;
    if (p_pParams[p_iIndex].m_eType != gui::Param::TYPE_TEXT) return nullptr;
    return p_pParams[p_iIndex].m_sValue;
}

// No phase is bound here; Init does that. A derived class that wants no fades has to clear
// m_bUseFades before Init reads it.
ZOQBaseState::ZOQBaseState(void*, void*)
    : m_PhaseFunctor(this),
      m_uiNextState(0),
      m_bInitialised(false),
      m_bUnloadMe(false),
      m_bShowDebug(false),
      m_fInactivityTimer(0),
      m_bAutoLevellingOff(false),
      m_bUseFades(true),
      m_bLeaving(false),
      m_eStateID(STATE_BASE),
      m_iQuestionSubLevel(0),
      m_pDebugTextBox(nullptr),
      m_pDebugQuad(nullptr),
      m_szDebugText()
{
}

ZOQBaseState::~ZOQBaseState()
{
    // During destruction virtual calls stop at this class, so the CleanUp reached from here is the
    // base one. A derived state must free its own objects itself.
    ZOQBaseState::Exit();
}

void ZOQBaseState::Init()
{
    if (m_bUseFades) fe::Manager::FadeIn(kStateFadeSeconds, false);
    SetPhase(&ZOQBaseState::UpdateEnter);
}

void ZOQBaseState::PlayPendingVoiceLine()
{
    GameData* gd = GameData::m_pInstance;
    // The line stays pending while ZELM is still playing and is tried again on the next update.
    if (gd == nullptr || !gd->m_bZELMVOPending || gd->IsZELMPlaying()) return;
    // The id is read from the record before ResetZELMVO runs.
    gd->PlayVOByID(gd->m_sZELMVO, false, false);
    gd->ResetZELMVO();
}

void ZOQBaseState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    m_fInactivityTimer += p_fDt;
    // A voice line holds the timer at zero, so inactivity is counted from the end of the speech.
    if (gd != nullptr && gd->IsVoicePlaying()) m_fInactivityTimer = 0;
    PlayPendingVoiceLine();
    if (io::TouchManager::m_pInstance != nullptr) io::TouchManager::m_pInstance->Update(p_fDt);
    // A state takes presses once it has started (a state that waits for the
    // loading screen runs its first update the frame it is made, before its
    // Init) and until it has chosen where it goes.
    if (!m_bLeaving && m_PhaseFunctor.m_bEnabled) {
        // Input comes before the phase, so a press that calls ChangeState has its exit phase run
        // in the same frame.
        ProcessTouch(p_fDt);
        ProcessInput(p_fDt);
    }
    // There is no m_bLeaving test here, because the exit phases have to run while the state
    // leaves.
    if (m_PhaseFunctor.m_bEnabled) m_PhaseFunctor(p_fDt);

    if (gd != nullptr && gd->m_bCheatsEnabled && m_pDebugTextBox != nullptr) {
        const char* szCurrent = m_pDebugTextBox->GetText();
        // The box's text may be this very buffer's earlier content: copy it first.
        char szPrevious[kDebugTextSize];
        str::cpy(szPrevious, sizeof(szPrevious), szCurrent != nullptr ? szCurrent : "");
        str::print(m_szDebugText, sizeof(m_szDebugText), "%s\nLeg: %d, FPS: %d, Vorbis: %s", szPrevious,
                   gd->m_iCurrentLeg, gd->m_iFPS, gd->m_bVorbisExceeded ? "exceeded" : "ok");
        m_pDebugTextBox->SetText(m_szDebugText);
        m_pDebugTextBox->Update(p_fDt);
    }
}

void ZOQBaseState::ProcessTouch(math::Fixed)
{
    io::TouchManager* pTouch = io::TouchManager::m_pInstance;
    // A finger held down keeps the timer at zero on each frame, not just at the first touch.
    if (pTouch != nullptr && pTouch->IsStillTouching(0)) m_fInactivityTimer = 0;
}

void ZOQBaseState::ProcessInput(math::Fixed)
{
    // Hidden input also skips the developer keys and leaves the inactivity timer running.
    if (io::Input::s_bHideInput) return;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if ((uPressed & kButtonAnyMask) != 0) m_fInactivityTimer = 0;
    if (uPressed & io::Input::BUTTON_HINT) {
        LogTracker(26);
        DebugPrintf("Hint Button Pressed - Tracker 26 logged\n");
    }
    ApplyDeveloperKeys(uPressed);
}

void ZOQBaseState::ApplyDeveloperKeys(uint32_t p_uPressed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || !gd->m_bCheatsEnabled) return;
    if (p_uPressed & io::Input::BUTTON_EXTRA1) gd->NextLevel(this);
    // The flag is read again because NextLevel was handed this state and may have changed it.
    if (!gd->m_bCheatsEnabled) return;
    // The 480x272 screen uses left and right; the other two up and down.
    const bool bWide = gd->m_iScreenMode == 1;
    const uint32_t uToggleDebug = bWide ? io::Input::BUTTON_LEFT : io::Input::BUTTON_UP;
    const uint32_t uToggleLevelling = bWide ? io::Input::BUTTON_RIGHT : io::Input::BUTTON_DOWN;
    if (p_uPressed & uToggleDebug) m_bShowDebug = !m_bShowDebug;
    // Levelling can be switched only while the overlay is on. With both keys pressed in one frame
    // and the overlay off, the line above turns it on first, so both settings change.
    if (m_bShowDebug && (p_uPressed & uToggleLevelling)) m_bAutoLevellingOff = !m_bAutoLevellingOff;
}

void ZOQBaseState::ChangeState(unsigned p_hState, bool p_bKeepLoadingScreen)
{
    m_uiNextState = p_hState;
    m_bLeaving = true;
    if (m_bUseFades) fe::Manager::FadeOut(kStateFadeSeconds, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
    // With a loading screen the way out has two steps, pre-exit to reach black and show the
    // picture, then exit; without one it goes straight to exit.
    SetPhase(RequiresLoadingScreen() ? &ZOQBaseState::UpdatePreExit : &ZOQBaseState::UpdateExit);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bKeepLoadingScreen = p_bKeepLoadingScreen;
}

void ZOQBaseState::UpdatePreExit(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->m_bInputEnabled = false;
    // The loading screen is brought up only once the picture is black, so the swap is not seen.
    // Show then fades the cover away, which is what UpdateExit waits for.
    if (!m_bUseFades || fe::Manager::IsFadedOut()) {
        if (LoadingScreen::m_pInstance != nullptr) LoadingScreen::m_pInstance->Show();
        if (gd != nullptr) gd->StopAllAudio(false);
        SetPhase(&ZOQBaseState::UpdateExit);
    }
}

void ZOQBaseState::UpdateExit(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (RequiresLoadingScreen()) {
        // Faded in here means that the loading picture is in full view, not this state.
        // m_bUseFades is not consulted, since this fade belongs to the loading screen.
        if (fe::Manager::IsFadedIn()) {
            // The unload flag is set before the request, so it already holds when the state
            // manager gets the call.
            SetToUnload(true);
            dravik::StateManager::ChangeState(m_uiNextState, nullptr, nullptr);
            // Asked once: the state stays until the shell lets the change through.
            m_PhaseFunctor.m_bEnabled = false;
        }
        return;
    }
    if (gd != nullptr) gd->m_bInputEnabled = false;
    // Without a loading screen the change is asked for at full black, or at once when the state
    // uses no fades.
    if (!m_bUseFades || fe::Manager::IsFadedOut()) {
        dravik::StateManager::ChangeState(m_uiNextState, nullptr, nullptr);
        if (gd != nullptr) gd->StopAllAudio(false);
        // Disabling the functor keeps later updates from asking again and also closes the input
        // gate in Update.
        m_PhaseFunctor.m_bEnabled = false;
    }
}

void ZOQBaseState::UpdateEnter(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->m_bInputEnabled = false;
    // Input stays off until the cover is gone. Without fades the first call turns it off and on
    // again and goes straight to the main phase.
    if (!m_bUseFades || fe::Manager::IsFadedIn()) {
        if (gd != nullptr) gd->m_bInputEnabled = true;
        SetPhase(&ZOQBaseState::UpdateMain);
    }
}

bool ZOQBaseState::DropWhileLeaving(const char* p_szFunction,
                                    std::initializer_list<const char*> p_lAnimationCalls) const
{
    // True means drop the call. While leaving, "hint_button_touched" gives true, "PlaySFX" gives
    // false, and so does a name in the caller's list. Names must match exactly, including case.
    if (!m_bLeaving || p_szFunction == nullptr) return false;
    for (const char* szKept : {"PlaySFX", "PlayVO", "PlayBGM"})
        if (std::strcmp(p_szFunction, szKept) == 0) return false;
    for (const char* szKept : p_lAnimationCalls)
        if (std::strcmp(p_szFunction, szKept) == 0) return false;
    return true;
}

bool ZOQBaseState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    // The result says whether the name was recognised, not whether a sound played; false leaves
    // the call to an override to handle.
    if (p_szFunction == nullptr) return false;
    GameData* gd = GameData::m_pInstance;
    if (std::strcmp(p_szFunction, "hint_button_touched") == 0) {
        // The touch version of the hint button logs the same tracker as the hardware button in
        // ProcessInput.
        LogTracker(26);
        DebugPrintf("Hint Button Pressed - Tracker 26 logged\n");
        return true;
    }
    const bool bVO = std::strcmp(p_szFunction, "PlayVO") == 0;
    const bool bSFX = std::strcmp(p_szFunction, "PlaySFX") == 0;
    const bool bBGM = std::strcmp(p_szFunction, "PlayBGM") == 0;
    if (!bVO && !bSFX && !bBGM) return false;
    // An event without a text parameter names no sound: it is answered but plays nothing.
    const char* szID = ParamText(p_pParams, p_iCount, 0);
    if (szID == nullptr) {
        DebugPrintf("%s called without a sound id; nothing played\n", p_szFunction);
        return true;
    }
    // Without game data a sound call still counts as handled.
    if (gd == nullptr) return true;
    if (bVO) {
        gd->PlayVOByID(szID, false, false);
    } else if (bSFX) {
        gd->PlaySFXByID(szID, true, false, -1, true);
        // The follow-up voice line is taken only from a call with exactly two parameters; with
        // three, just the effect plays.
        const char* szVoice = p_iCount == 2 ? ParamText(p_pParams, p_iCount, 1) : nullptr;
        if (szVoice != nullptr) gd->PlayVOAfterZELM(szVoice);
    } else {
        gd->PlayBGMByID(szID, math::Fixed(1));
    }
    return true;
}

void ZOQBaseState::LoadAssets()
{
    // The null tests let this run more than once: existing objects are kept, and after CleanUp
    // they are made anew.
    if (m_pDebugTextBox == nullptr) {
        m_pDebugTextBox = new gui::TextBox("", "font/ZAZovov", math::Fixed(15), nullptr, nullptr);
        m_pDebugTextBox->SetTextAlignment(gfx::TextBox::ALIGN_LEFT);
        m_pDebugTextBox->SetTextAlignment(gfx::TextBox::ALIGN_TOP);
        m_pDebugTextBox->m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
        // The colour is written straight into the field, so the box has to be told; the position
        // below is handled the same way.
        m_pDebugTextBox->ColorChanged();
        m_pDebugTextBox->SetSize(math::Fixed(320), math::Fixed(240));
        m_pDebugTextBox->m_vPos = math::Vec3D(math::Fixed(0), math::Fixed(0), math::Fixed(0));
        m_pDebugTextBox->PositionChanged(false);
    }
    if (m_pDebugQuad == nullptr) {
        m_pDebugQuad = new gfx::Quad2D(nullptr, static_cast<gfx::Texture::Format>(18));
        m_pDebugQuad->SetPos(math::Fixed(0), math::Fixed(0));
        // The backing covers the top 80 rows, a third of the text box's height.
        m_pDebugQuad->SetSize(math::Fixed(320), math::Fixed(80));
        m_pDebugQuad->SetColor(gfx::Color4b{0, 0, 0, 100});
    }
}

void ZOQBaseState::Render()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || !gd->m_bCheatsEnabled || !m_bShowDebug) return;
    // The quad goes first so that the text lies on top of it.
    if (m_pDebugQuad != nullptr) m_pDebugQuad->Render();
    if (m_pDebugTextBox != nullptr) m_pDebugTextBox->Render(true);
}

void ZOQBaseState::CleanUp()
{
    delete m_pDebugTextBox;
    // Nulling the pointers makes a second call harmless, as when Exit has run and the destructor
    // calls it again.
    m_pDebugTextBox = nullptr;
    delete m_pDebugQuad;
    m_pDebugQuad = nullptr;
}

void ZOQBaseState::Exit()
{
    // Outside the destructor this reaches a derived state's CleanUp, which must call the base
    // version to free the overlay.
    CleanUp();
}

}  // namespace zoq
