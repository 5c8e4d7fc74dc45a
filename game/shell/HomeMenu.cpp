/*
 * Runs one overlay with two faces, an exit question and a pause panel, chosen by the flag given to
 * Show. Show resets the state flags and starts an opening event; Hide starts the closing event and
 * marks the menu as closing, but it stays shown until the gui reports through Call that the
 * closing animation ended. Answers arrive either as buttons polled in Update or as function names
 * passed to Call, and both routes end in Hide. Sound pausing and the inactivity setting are
 * changed in Show and put back in Hide, so the two must be paired.
 */
#include "shell/HomeMenu.h"

#include "AppManager.h"
#include "shell/FlightStage.h"
#include "data/GameData.h"
#include "shell/ShellServices.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "audio/old/AUD_Sound.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

const char* const kHomeFile = "gui/home.gui";
const char* const kHomeSelectSfx = "L_ZELM_MenuSelectSfx_6";

bool IsCutScene(const zoq::ZOQBaseState* p_pState)
{
    return p_pState != nullptr && p_pState->m_eStateID == zoq::STATE_NIS;
}

}  // namespace

// Voice, music, the six effects and the looping effects.
const int HomeMenu::s_aPausedChannels[kPausedChannelCount] = {0, 1, 2, 6, 7, 8, 9, 10, 14};

HomeMenu::HomeMenu()
    : m_pView(nullptr),
      m_pHomeView(nullptr),
      m_pPauseView(nullptr),
      m_bShown(false),
      m_bClosing(false),
      m_bFinished(false),
      m_bExitConfirmed(false),
      m_bPauseMode(false),
      m_bPauseDelay(false),
      m_fPauseDelay(1)
{
    xml::Document doc(kHomeFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("HomeMenu: %s has no \"view\" element; the menu has no screen\n", kHomeFile);
        // Leaves all view pointers null, which the other methods check for, so the flags still
        // work without a screen.
        return;
    }
    m_pView = new gui::View(pTop, nullptr, true, nullptr);
    m_pView->SetController(this);
    gui::View* pControl = m_pView->GetSubview("View_main_control");
    if (pControl != nullptr)
        pControl->m_bVisible = false;
    else
        DebugPrintf("HomeMenu: %s has no view \"View_main_control\"\n", kHomeFile);
    m_pHomeView = m_pView->GetSubview("home");
    m_pPauseView = m_pView->GetSubview("pause");
    if (m_pHomeView == nullptr) DebugPrintf("HomeMenu: %s has no view \"home\"\n", kHomeFile);
    if (m_pPauseView == nullptr)
        DebugPrintf("HomeMenu: %s has no view \"pause\"\n", kHomeFile);
    else
        m_pPauseView->m_bVisible = false;
}

HomeMenu::~HomeMenu()
{
    // The home and pause pointers are subviews found inside this view, so they are not deleted
    // separately.
    delete m_pView;
}

void HomeMenu::Trigger(gui::View* p_pView, const char* p_szEvent)
{
    if (p_pView != nullptr) p_pView->TriggerEvent(p_szEvent, false, 1, -1);
}

// Applies the same channel list for pausing and resuming; channels with no sound object are passed
// over.
void HomeMenu::PauseChannels(bool p_bPause)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    for (int i = 0; i < kPausedChannelCount; ++i) {
        old_audio::Sound* pSound = gd->m_pSounds[s_aPausedChannels[i]];
        if (pSound == nullptr) continue;
        if (p_bPause)
            pSound->Pause();
        else
            pSound->UnPause();
    }
}

void HomeMenu::Show(bool p_bPause)
{
    GameData* gd = GameData::m_pInstance;
    // Set first because the code below and the later Hide both choose their branch by it.
    m_bPauseMode = p_bPause;
    // The last panel to close faded out what it showed: the exit question the
    // whole menu, the pause menu only its panel. A panel that opens starts
    // from the whole menu drawn, with no fade of the other still running (its
    // end would close this one); its own fade-in then brings it in.
    if (m_pView != nullptr) {
        m_pView->RemoveAllAnimations();
        m_pView->m_cColor.a = math::Fixed(1);
    }
    if (m_pPauseView != nullptr) m_pPauseView->RemoveAllAnimations();
    if (p_bPause) {
        m_fPauseDelay = 1;
        if (m_pHomeView != nullptr) m_pHomeView->m_bVisible = false;
        if (m_pPauseView != nullptr) {
            m_pPauseView->m_bVisible = true;
            // The panel takes no input through its views until Update has counted the delay down
            // and enabled it.
            m_pPauseView->Disable();
        }
        m_bPauseDelay = true;
        Trigger(m_pPauseView, "pause_startup");
        zoq::LogPause();
    } else {
        if (m_pHomeView != nullptr) m_pHomeView->m_bVisible = true;
        if (m_pPauseView != nullptr) m_pPauseView->m_bVisible = false;
        Trigger(m_pView, "startup");
    }
    m_bShown = true;
    m_bFinished = false;
    m_bClosing = false;
    m_bExitConfirmed = false;
    if (!p_bPause && gd != nullptr) gd->PlayVOAfterZELM("UI_NAR_EXITCONFIRM");
    zoq::ZOQBaseState* pState = zoq::CurrentState();
    // The exit question silences the game only over a cut scene, while the pause menu does so over
    // any state.
    if (IsCutScene(pState) || m_bPauseMode) PauseChannels(true);
    // The menu turns inactivity on over a flight state, even in mid-flight; Hide decides again
    // from the stage.
    if (zoq::IsFlightState(pState)) Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(true);
}

void HomeMenu::Hide()
{
    // The mode flag still holds what Show set, so the matching panel is faded and the channel test
    // below mirrors the one in Show. Call clears it only after the animation.
    if (m_bPauseMode) {
        Trigger(m_pPauseView, "pause_finish");
        zoq::LogUnpause();
    } else {
        Trigger(m_pView, "finish");
    }
    // Blocks further answers while the closing animation plays. m_bShown stays true so that the
    // fade is still drawn.
    m_bClosing = true;
    zoq::ZOQBaseState* pState = zoq::CurrentState();
    if (IsCutScene(pState) || m_bPauseMode) PauseChannels(false);
    // Back in the game, inactivity is off while the bexil is airborne and on in any other stage.
    if (zoq::IsFlightState(pState))
        Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(!zoq::IsBexilAirborne(pState));
}

void HomeMenu::AnswerYes()
{
    GameData* gd = GameData::m_pInstance;
    Hide();
    if (gd != nullptr) {
        gd->PlaySFXByID(kHomeSelectSfx, true, false, -1, true);
        gd->PlayVOAfterZELM("UI_NAR_EXITCONFIRM_YES");
    }
    // Known at once, whereas m_bFinished is set only when the closing animation ends, so the two
    // flags do not change together.
    m_bExitConfirmed = true;
}

void HomeMenu::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (m_bPauseDelay) {
        // Counts down from 1 by the frame time: with steps of 0.25 the fourth update reaches 0 and
        // enables the panel.
        m_fPauseDelay -= p_fDt;
        if (m_fPauseDelay <= math::Fixed(0)) {
            if (m_pPauseView != nullptr) m_pPauseView->Enable();
            m_bPauseDelay = false;
            m_fPauseDelay = 1;
        }
    }
    // A voice line held back by PlayVOAfterZELM starts once the ZELM sound has ended. This runs
    // even when the menu is not shown, so the reply to an answer can still play after closing.
    if (gd != nullptr && gd->m_bZELMVOPending && !gd->IsZELMPlaying()) {
        gd->PlayVOByID(gd->m_sZELMVO, false, false);
        gd->ResetZELMVO();
    }
    if (m_bShown && !m_bClosing && !io::Input::s_bHideInput) {
        const uint32_t uPressed = io::Input::s_uiQueryPressed;
        if (!m_bPauseMode) {
            // AnswerYes sets m_bClosing through Hide, so with A and B pressed together the answer
            // is yes.
            if (uPressed & io::Input::BUTTON_A) AnswerYes();
            // Once closing, a second answer in the same frame is ignored.
            if ((uPressed & io::Input::BUTTON_B) && !m_bClosing) {
                if (gd != nullptr) {
                    gd->PlaySFXByID(kHomeSelectSfx, true, false, -1, true);
                    gd->PlayVOAfterZELM("UI_NAR_EXITCONFIRM_NO");
                }
                Hide();
            }
        } else if (uPressed & (io::Input::BUTTON_A | io::Input::BUTTON_B)) {
            Hide();
        }
    }
    // Processed whether shown or not, after the input, so a closing event triggered above is
    // already in place.
    if (m_pView != nullptr) m_pView->Process(p_fDt);
}

void HomeMenu::Render()
{
    if (m_bShown && m_pView != nullptr) m_pView->Render(true);
}

bool HomeMenu::Call(const char* p_szFunction, gui::Param*, int)
{
    if (p_szFunction == nullptr) return true;
    // Must stand before the closing test below: these messages arrive while m_bClosing is set, and
    // rejecting them would leave the menu closing for good.
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0 ||
        str::icmp(p_szFunction, "pause_finish_anim_finished") == 0) {
        m_bFinished = true;
        m_bPauseMode = false;
        m_bClosing = false;
        m_bShown = false;
    }
    // A second click during the fade is refused, so Hide does not run twice.
    if (m_bClosing) return false;
    GameData* gd = GameData::m_pInstance;
    if (str::icmp(p_szFunction, "no") == 0 || str::icmp(p_szFunction, "unpause") == 0) {
        // Only the exit question has a sound and a spoken reply; leaving the pause menu is silent
        // here.
        if (!m_bPauseMode && gd != nullptr) {
            gd->PlaySFXByID(kHomeSelectSfx, true, false, -1, true);
            gd->PlayVOAfterZELM("UI_NAR_EXITCONFIRM_NO");
        }
        DebugPrintf("%s called\n", p_szFunction);
        Hide();
    } else if (str::icmp(p_szFunction, "yes") == 0) {
        AnswerYes();
    }
    return true;
}
