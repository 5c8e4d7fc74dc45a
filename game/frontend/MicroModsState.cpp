/*
 * Runs the menu screen on which micromods are browsed, described aloud and switched. The
 * constructor runs Init, which loads the view and starts its opening animation. Keys arrive
 * through ProcessInput and view events through Call, and both end in SelectMicromod, which redraws
 * the icons and may ask for a spoken description that Update plays later. Leaving is a round trip:
 * Leave starts the closing animation, and the view's report of its end changes the state and
 * saves.
 */
#include "MicroModsState.h"

#include "CallParams.h"
#include "data/GameData.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kMicroModsScreen[] = "MicroModsState";
// Activity-log records of the micromods start here.
const int kMicromodTracker = 33;

// Ids count from 0, and -1 stands for no selection, so this test also keeps "nothing selected" out
// of the array accesses.
bool InRange(int p_iID)
{
    return p_iID >= 0 && p_iID < MDL_COUNT;
}

}  // namespace

// Indexed by micromod id, so the order must follow the ids. An id added without a name would leave
// a null pointer here, which IconAnimName would pass to %s.
const char* const MicroModsState::s_strMicromodAnimationNames[MDL_COUNT] = {
    "tesmic_lilt", "orvane_gust", "murkel_tart", "murkel_glint",
    "murkel_hush", "murkel_zip",  "pellowings",  "brakka_hide"};

dravik::BaseState* MicroModsState::Create(void* p_pParam0, void* p_pParam1)
{
    return new MicroModsState(p_pParam0, p_pParam1);
}

// m_pView must be null before Init runs, because LoadAssets returns at once when a view is already
// set.
MicroModsState::MicroModsState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_iStartupLock(0),
      m_iSelection(-1),
      m_pView(nullptr),
      m_pIcons(),
      m_iSpokenMicromod(0)
{
    Init();
}

MicroModsState::~MicroModsState()
{
    MicroModsState::CleanUp();
}

void MicroModsState::Init()
{
    ApplyNoFadePolicy(this);
    ZOQBaseState::Init();
    LoadAssets();
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) {
        // Both announcements change stored data; the flag gathers them into a single save.
        bool bSave = false;
        if (gd->m_bMDLIntroFirstTime) {
            gd->PlayVOByID("FE_MICR_NAR_WELCOME_1", false, true);
            gd->PlayVOByID("FE_MICR_NAR_WELCOME_2", true, true);
            gd->m_bMDLIntroFirstTime = false;
            bSave = true;
        }
        if (gd->m_MicromodData.HasNewDownloadedMicromods()) {
            gd->PlayVOByID("FE_MICR_NAR_NEW", true, false);
            gd->m_MicromodData.UpdateDownloadedMicromods();
            bSave = true;
        }
        if (bSave) gd->Save();
    }
    // Raised before the event is triggered, so the matching decrement in Call cannot come first.
    ++m_iStartupLock;
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
}

void MicroModsState::LoadAssets()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/micromods.gui", this);
    char szName[16];
    for (int i = 1; i <= MDL_COUNT; ++i) {
        // View names count from 1 and icons from 0: image_md_3 goes into m_pIcons[2]. A name that
        // is not found leaves its icon null.
        str::print(szName, sizeof szName, "image_md_%d", i);
        if (FindScreenView(m_pView, szName, kMicroModsScreen) != nullptr)
            m_pIcons[i - 1] = GetVornakSprite(m_pView, szName);
        UpdateMdl(i - 1);
    }
    ZOQBaseState::LoadAssets();
}

void MicroModsState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // The description waits until ZELM has stopped playing. Only one id is remembered, so moving
    // quickly over several icons speaks just the last one requested.
    if (gd != nullptr && gd->m_bZELMVOPending && !gd->IsZELMPlaying()) {
        PlayVOForMicromod(m_iSpokenMicromod);
        gd->ResetZELMVO();
    }
    ZOQBaseState::Update(p_fDt);
}

void MicroModsState::UpdateMain(math::Fixed p_fDt)
{
    if (m_pView != nullptr) m_pView->Update(ClampMenuStep(p_fDt));
}

void MicroModsState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void MicroModsState::CleanUp()
{
    // The icon pointers are cleared along with the view they were looked up in. A second run
    // deletes a null pointer, which does nothing.
    delete m_pView;
    m_pView = nullptr;
    for (vornak::Sprite*& p : m_pIcons) p = nullptr;
    ZOQBaseState::CleanUp();
}

void MicroModsState::ProcessInput(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    const bool bSmall = gd != nullptr && gd->m_iScreenMode == 0;
    // Two keys share one action because a jump of 4 is half of the eight entries: from 1 it goes
    // to 5, and again back to 1. Outside screen mode 0 the two axes swap roles.
    const uint32_t uRow =
        bSmall ? (io::Input::BUTTON_UP | io::Input::BUTTON_DOWN) : (io::Input::BUTTON_LEFT | io::Input::BUTTON_RIGHT);
    const uint32_t uPrev = bSmall ? io::Input::BUTTON_LEFT : io::Input::BUTTON_DOWN;
    const uint32_t uNext = bSmall ? io::Input::BUTTON_RIGHT : io::Input::BUTTON_UP;
    // The sums are signed: from no selection (-1) the keys reach 3, 6 and 0.
    if ((uPressed & uRow) != 0) SelectMicromod((m_iSelection + 4) % MDL_COUNT, false);
    // With eight entries, adding 7 steps back by one without a negative remainder: 0 becomes 7 and
    // 5 becomes 4. The tests are not exclusive, so keys pressed together apply in turn, each from
    // the selection the previous one left.
    if ((uPressed & uPrev) != 0) SelectMicromod((m_iSelection + 7) % MDL_COUNT, false);
    if ((uPressed & uNext) != 0) SelectMicromod((m_iSelection + 1) % MDL_COUNT, false);
    if ((uPressed & io::Input::BUTTON_A) != 0) {
        DebugPrintf("QMDEBUG: A Pressed\n");
        if (gd != nullptr) gd->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
        // With nothing selected this passes -1, which SelectMicromod turns away before toggling.
        SelectMicromod(m_iSelection, true);
    }
    if ((uPressed & io::Input::BUTTON_B) != 0) {
        DebugPrintf("QMDEBUG: B Pressed\n");
        Leave();
        PressBackButton();
    }
}

bool MicroModsState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    GameData* gd = GameData::m_pInstance;
    // Both animation reports are handled ahead of the gate below. Behind it, IsLeaving() would
    // swallow this one and the change to the main menu would never happen.
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0) {
        ChangeState(StateHash(STATE_MAIN_MENU), false);
        if (gd != nullptr) gd->Save();
        return true;
    }
    if (str::icmp(p_szFunction, "startup_anim_finished") == 0) {
        --m_iStartupLock;
        return true;
    }
    // During the opening animation and after leaving has begun, other calls are reported as
    // handled but dropped. PlaySFX passes, and ends up in the base class.
    if (str::cmp(p_szFunction, "PlaySFX") != 0 && (m_iStartupLock > 0 || IsLeaving())) return true;
    if (str::icmp(p_szFunction, "Back") == 0) {
        if (gd != nullptr) gd->StopDialogue();
        Leave();
        return true;
    }
    if (str::icmp(p_szFunction, "SelectMdl") == 0) {
        int n = 0;
        // The view numbers micromods from 1: parameter 1 means id 0, while 0 becomes -1 and is
        // refused.
        if (!ParamInt(p_pParams, p_iCount, 0, n) || !InRange(n - 1)) {
            DebugPrintf("%s: SelectMdl without a micromod number in range; ignored\n", kMicroModsScreen);
            return true;
        }
        SelectMicromod(n - 1, true);
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void MicroModsState::IconAnimName(int p_iID, char* p_szOut, int p_iSize) const
{
    // An id out of range gives an empty name, written only if the buffer has room for the
    // terminator.
    if (!InRange(p_iID)) {
        if (p_iSize > 0) p_szOut[0] = '\0';
        return;
    }
    GameData* gd = GameData::m_pInstance;
    const int iState = gd != nullptr ? gd->m_MicromodData.GetMicromodState(p_iID) : 0;
    const bool bSelected = p_iID == m_iSelection;
    const char* szWord;
    if (iState == 1)
        szWord = bSelected ? "enabled_select" : "enabled";
    else if (iState == 2)
        szWord = bSelected ? "select" : "normal";
    else
        szWord = bSelected ? "locked_select" : "locked";
    // Id 2 in state 1 while selected gives "enabled_select_murkel_tart". The longest result, with
    // murkel_glint, takes 28 bytes with its terminator, against the 32 that UpdateMdl provides.
    str::print(p_szOut, p_iSize, "%s_%s", szWord, s_strMicromodAnimationNames[p_iID]);
}

void MicroModsState::UpdateMdl(int p_iID)
{
    if (!InRange(p_iID)) return;
    char szAnim[32];
    IconAnimName(p_iID, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pIcons[p_iID], szAnim);
}

void MicroModsState::SelectMicromod(int p_iID, bool p_bToggle)
{
    const int iOld = m_iSelection;
    // Stored before any redraw, because IconAnimName compares each id with it. Going from 2 to 5,
    // icon 5 then gets its selected animation and icon 2 its plain one.
    m_iSelection = p_iID;
    if (!InRange(p_iID)) {
        UpdateMdl(iOld);
        return;
    }
    GameData* gd = GameData::m_pInstance;
    m_iSpokenMicromod = p_iID;
    // Asked before the toggle, so the answer is the state the player saw: choosing a micromod that
    // is already enabled requests no description.
    if (gd != nullptr && !gd->m_MicromodData.IsMicromodEnabled(p_iID)) gd->m_bZELMVOPending = true;
    // Toggling comes before the redraw so that the icon shows the new state. The old icon is
    // redrawn only if it is a different one, and an old selection of -1 is ignored by UpdateMdl.
    if (p_bToggle) ToogleMdl(p_iID);
    UpdateMdl(p_iID);
    if (iOld != p_iID) UpdateMdl(iOld);
}

void MicroModsState::ToogleMdl(int p_iID)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || !InRange(p_iID)) return;
    gd->m_MicromodData.ToogleMdl(p_iID);
    // Each micromod has its own record number: id 3 logs 36. One that is not downloaded logs
    // nothing.
    if (gd->m_MicromodData.IsMicromodDownloaded(p_iID)) LogTracker(kMicromodTracker + p_iID);
}

void MicroModsState::PlayVOForMicromod(int p_iID)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || !InRange(p_iID)) return;
    char szLine[32];
    // Voice lines count from 1, so id 0 speaks FE_MICR_NAR_NAME_1, followed by its description and
    // then whether it is unlocked.
    str::print(szLine, sizeof szLine, "FE_MICR_NAR_NAME_%d", p_iID + 1);
    gd->PlayVOByID(szLine, false, false);
    str::print(szLine, sizeof szLine, "FE_MICR_NAR_DESC_%d", p_iID + 1);
    gd->PlayVOByID(szLine, true, false);
    if (gd->m_MicromodData.IsMicromodDownloaded(p_iID)) {
        gd->PlayVOByID("FE_MICR_NAR_UNLOCKED", true, false);
    } else {
        gd->PlayVOByID("FE_MICR_NAR_LOCKED", true, false);
        gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
    }
}

// The exit animation ends in the change to the main menu and the save: from
// its start no key, icon or back touch may switch a micromod.
void MicroModsState::Leave()
{
    // Marked before the event, so any call the view makes in response already meets the gate in
    // Call.
    MarkLeaving();
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
}

// Reached only from the B button; a touch on the back button arrives in Call as "Back" instead.
void MicroModsState::PressBackButton()
{
    PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID("L_ZELM_BackSfx_6", true, false, -1, true);
}

}  // namespace zoq
