/*
 * Runs the game from start to close through one global object. Init checks the title's files,
 * creates the shared singletons, registers the states and enters the first; Cleanup undoes this.
 * Each Update takes one of four paths: load a new state, wait for the loading screen to go, begin
 * an unload, or run a normal frame, in which the menu can hold back the state and the HUD. The
 * three global flags carry the progress of a load across several Updates.
 */
#include "shell/ZOQGame.h"

#include "shell/AccelerometerManager.h"
#include "AppManager.h"
#include "SystemData.h"
#include "learn/CLogger.h"
#include "shell/FlightStage.h"
#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "GLO_StateManager.h"
#include "data/GameData.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/LoadingScreen.h"
#include "shell/StateTable.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "audio/old/AUD_SoundManager.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "input/IO_Input.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "pfx/PFX_EmitterBatch.h"

zoq::ZOQGame game;

namespace zoq {

bool g_bLoadingAssets = false;
bool g_bHasCalledLoadAssets = false;
bool g_bLoadingScreenComplete = true;

namespace {

const char* const kGameSelectSfx = "L_ZELM_MenuSelectSfx_6";
const char* const kClickSfx = "h_ZELM_DefaultClickSfx_6";

}  // namespace

ZOQGame::ZOQGame()
    : m_iFrameCount(0), m_fFrameTimer(0), m_pHomeMenu(nullptr), m_bUseArchive(false), m_bTitleUnreadable(false)
{
}

ZOQGame::~ZOQGame() {}

void ZOQGame::Init()
{
    dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
    if (pPlatform != nullptr) pPlatform->DisableIdleTimer();
    const char* szWhy = "";
    if (m_bUseArchive && !LoadTitle(szWhy)) {
        // Nothing runs on an unreadable title: no activity record, no save,
        // and the player's files stay as they are.
        const Glib::ustring path = Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath();
        dravik::Logger::LogError("The title in %s cannot be read: %s. The game closes.\n", path.c_str(), szWhy);
        m_bTitleUnreadable = true;
        Quendrix::Tavu::CAppManager::Instance()->PopAppOnError();
        // Returning here skips the creation of everything below, so Update, Render and Cleanup
        // must keep their null tests.
        return;
    }
    // This and the home menu are created without a null test, so a second Init with no Cleanup
    // between would lose the first objects.
    gfx::RenderQueue::m_pActive = new gfx::RenderQueue(0, 0);
    dravik::TextTable::Load("font/text.csv", "ENGLISH", nullptr, 0, nullptr);
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->InitSoundManager();
    if (pPlatform != nullptr) pPlatform->m_pMissingAudioFile = "audio/missingaudio.wav";
    fe::Manager::Init();
    if (LoadingScreen::m_pInstance == nullptr) LoadingScreen::m_pInstance = new LoadingScreen();
    if (pfx::EmitterBatch::m_pInstance == nullptr) pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch();
    if (CLogger::m_pInstance == nullptr) CLogger::m_pInstance = new CLogger();
    CLogger::m_pInstance->LogTitleStart();
    if (HUD::m_pInstance == nullptr) HUD::m_pInstance = new HUD();
    if (gd != nullptr) {
        gd->Reset();
        gd->Load();
    }
    if (io::AccelerometerManager::m_pInstance == nullptr)
        io::AccelerometerManager::m_pInstance = new io::AccelerometerManager();
    m_pHomeMenu = new HomeMenu();
    // The enum value is also the index into s_StateCreators, so both must keep the same order.
    // Entry 0 is skipped. Registration has to come before the ChangeState below, which picks a
    // state by the same hash.
    for (int i = 1; i < STATE_COUNT; ++i)
        dravik::StateManager::RegisterState(StateHash(static_cast<StateNames>(i)), s_StateCreators[i]);
    const bool bArtTest = gd != nullptr && gd->m_bArtTest;
    dravik::StateManager::ChangeState(StateHash(bArtTest ? STATE_PFX : STATE_NIS), nullptr, nullptr);
}

bool ZOQGame::LoadTitle(const char*& p_rszWhy)
{
    if (io::Archiver::LoadArc("data.arc")) return true;
    // Without an archive every file is read from the title's folder, which
    // must then hold the title's files loose.
    const Glib::ustring path = Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath();
    // A data.arc that is there but did not load fails the title, even with loose files beside it.
    // The name is appended directly, so the path has to end with a slash.
    if (Quendrix::Tavu::BaseUtils::FileExists(path + "data.arc") ||
        Quendrix::Tavu::BaseUtils::DirectoryExists(path + "data.arc")) {
        p_rszWhy = "its data.arc is not an archive that can be read";
        return false;
    }
    // A pipe or a device in its place is never read (the one would wait for
    // a writer, the other never end).
    if (Quendrix::Tavu::BaseUtils::PathExists(path + "data.arc")) {
        p_rszWhy = "its data.arc is not a regular file";
        return false;
    }
    if (!io::File::Exists("font/text.csv", false) || !io::File::Exists("GameConfig.cfg", false)) {
        p_rszWhy = "it has no data.arc, nor its files (font/text.csv, GameConfig.cfg) loose";
        return false;
    }
    return true;
}

void ZOQGame::Update(math::Fixed p_fDt)
{
    ZOQBaseState* cur = CurrentState();
    GameData* gd = GameData::m_pInstance;
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;

    old_audio::SoundManager::Update(p_fDt);
    if (old_audio::SoundManager::m_bVorbisChannelsExceeded) {
        if (gd != nullptr) gd->m_bVorbisExceeded = true;
        old_audio::SoundManager::m_bVorbisChannelsExceeded = false;
    }
    if (pLoading != nullptr) pLoading->Update(p_fDt);

    const bool bKeep = gd != nullptr && gd->m_bKeepLoadingScreen;
    // Taken after the screen's own update but before any Show or Hide below, so a Hide made in
    // this frame is first acted on by the waiting branch in a later one.
    const bool bLoadingVisible = pLoading != nullptr && pLoading->IsVisible();
    if (cur != nullptr && !cur->m_bInitialised && cur->RequiresLoadingScreen()) {
        // Loading: no input is latched and neither the state nor the HUD runs.
        fe::Manager::Update(p_fDt);
        // Runs once per load, as the flag stays true until a normal frame. With
        // m_bKeepLoadingScreen set, Show is skipped and the request is used up.
        if (!g_bLoadingAssets) {
            if (!bKeep && pLoading != nullptr) pLoading->Show();
            if (gd != nullptr) gd->m_bKeepLoadingScreen = false;
            g_bLoadingAssets = true;
        }
        if (fe::Manager::IsFadedIn() && !g_bHasCalledLoadAssets) {
            cur->LoadAssets();
            g_bHasCalledLoadAssets = true;
            if (pLoading != nullptr) pLoading->Hide(false, false);
        }
        // Visibility is asked again because the Hide above may have changed it. Setting
        // m_bInitialised ends this branch for the state, and resetting g_bHasCalledLoadAssets lets
        // the next state load its own assets.
        if ((pLoading == nullptr || !pLoading->IsVisible()) && fe::Manager::IsFadedOut()) {
            cur->m_bInitialised = true;
            cur->Init();
            g_bHasCalledLoadAssets = false;
        }
    } else if (!g_bLoadingScreenComplete) {
        fe::Manager::Update(p_fDt);
        // Say UnloadMe is seen in frame 10 and the screen is last visible in frame 14. Frames 11
        // to 14 run neither state nor HUD, frame 15 sets the flag and withdraws the unload
        // request, and frame 16 can run normally. A keep request cuts the wait short, since the
        // screen is then meant to stay.
        if (!bLoadingVisible || bKeep) {
            g_bLoadingScreenComplete = true;
            if (cur != nullptr) cur->SetToUnload(false);
        }
    } else if (cur != nullptr && cur->UnloadMe() && !(gd != nullptr && gd->m_bNextStateHidesLoadingScreen)) {
        if (!bKeep && pLoading != nullptr) pLoading->Hide(false, false);
        g_bLoadingScreenComplete = false;
    } else {
        // Presses are handed over and then cleared, so one press is not handed over again in the
        // next normal frame. ProcessHomeMenu reads the handed-over copy, so this has to come
        // first.
        io::Input::s_uiQuery = io::Input::s_uiUpdate;
        io::Input::s_uiQueryPressed = io::Input::s_uiUpdatePressed;
        io::Input::s_uiUpdatePressed = 0;
        g_bLoadingAssets = false;
        if (!ProcessHomeMenu(p_fDt, cur)) {
            dravik::StateManager::Update(p_fDt);
            if (HUD::m_pInstance != nullptr) HUD::m_pInstance->Update(p_fDt);
        }
    }
    CountFrame(p_fDt);
}

void ZOQGame::CountFrame(math::Fixed p_fDt)
{
    ++m_iFrameCount;
    m_fFrameTimer += p_fDt;
    if (m_fFrameTimer < math::Fixed(1)) return;
    // Only one second is taken off, so the remainder counts towards the next one: with steps of
    // 0.375 the third frame reaches 1.125, m_iFPS becomes 3 and 0.125 carries over.
    m_fFrameTimer -= math::Fixed(1);
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) {
        gd->m_iFPS = m_iFrameCount;
        gfx::TextureManager* pTextures = gfx::TextureManager::m_pInstance;
        gd->m_iVRAMUsage = pTextures != nullptr ? pTextures->GetTotalVRAMUsage() : 0;
    }
    m_iFrameCount = 0;
}

// Returns true when the menu used the frame, which makes Update skip the state and the HUD.
// Without a menu or GameData it returns false and the state runs.
bool ZOQGame::ProcessHomeMenu(math::Fixed p_fDt, ZOQBaseState* p_pState)
{
    GameData* gd = GameData::m_pInstance;
    HomeMenu* pMenu = m_pHomeMenu;
    if (pMenu == nullptr || gd == nullptr) return false;
    const bool bWasShown = pMenu->m_bShown;
    const math::Fixed fFade = fe::Manager::GetFade();
    const bool bLoadingVisible = LoadingScreen::m_pInstance != nullptr && LoadingScreen::m_pInstance->IsVisible();
    // The button counts only when no fade is under way: a fade of 0 or 1 passes, 0.5 does not.
    const bool bHome = !bLoadingVisible && (fFade == math::Fixed(0) || fFade >= math::Fixed(1)) &&
                       !io::Input::s_bHideInput && (io::Input::s_uiQueryPressed & io::Input::BUTTON_HOME) != 0;
    bool bResult = false;
    if (bHome) {
        if (gd->m_bHomeMenuEnabled) {
            gd->PlaySFXByID(kGameSelectSfx, true, false, -1, true);
            if (bWasShown)
                pMenu->Hide();
            else
                pMenu->Show(false);
            // The menu is updated after a Hide too, and true is returned, so the state does not
            // run in the frame that closes the menu.
            pMenu->Update(p_fDt);
            bResult = true;
        } else {
            // With the home menu disabled, the button closes the app from the main menu and
            // elsewhere only plays the click.
            if (p_pState != nullptr && p_pState->m_eStateID == STATE_MAIN_MENU) {
                Quendrix::Tavu::CAppManager::Instance()->PopApp();
                DebugPrintf("EXIT APP - PopApp() Called\n");
                gd->PlaySFXByID(kGameSelectSfx, true, false, -1, false);
            } else {
                gd->PlaySFXByID(kClickSfx, true, false, -1, true);
            }
            if (bWasShown) {
                pMenu->Update(p_fDt);
                bResult = true;
            }
        }
    } else if (gd->m_bPauseRequested) {
        // A home press in the same frame is handled first, so the pause request stays set until a
        // frame without one.
        pMenu->Show(true);
        gd->PlaySFXByID(kGameSelectSfx, true, false, -1, false);
        gd->m_bPauseRequested = false;
        pMenu->Update(p_fDt);
        bResult = true;
    } else if (bWasShown) {
        pMenu->Update(p_fDt);
        bResult = true;
    }
    if (pMenu->m_bFinished && pMenu->m_bExitConfirmed) {
        // With no state running there is nothing to leave from.
        if (p_pState != nullptr) p_pState->ChangeState(StateHash(STATE_MAIN_MENU), true);
        // Both flags are cleared even when no state is running, so an old confirmation cannot act
        // on a later state.
        pMenu->m_bFinished = false;
        pMenu->m_bExitConfirmed = false;
    }
    return bResult;
}

void ZOQGame::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState == nullptr) return;
    pState->BeginFrame();
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (pLoading != nullptr && pLoading->IsVisible()) {
        pLoading->Render();
    } else {
        dravik::StateManager::Render();
        gfx::Camera2D* pCamera = pState->m_pCamera2D;
        // The menu, the HUD and the queued primitives are drawn without the state's 2D camera,
        // which is put back before the frame ends.
        pState->m_pCamera2D = nullptr;
        if (m_pHomeMenu != nullptr) m_pHomeMenu->Render();
        if (HUD::m_pInstance != nullptr) HUD::m_pInstance->Render();
        pState->Begin2D();
        if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
        pState->End2D();
        pState->m_pCamera2D = pCamera;
    }
    pState->EndFrame();
}

void ZOQGame::Cleanup()
{
    delete gfx::RenderQueue::m_pActive;
    gfx::RenderQueue::m_pActive = nullptr;
    dravik::TextTable::Unload();
    fe::Manager::Cleanup();
    delete LoadingScreen::m_pInstance;
    LoadingScreen::m_pInstance = nullptr;
    delete pfx::EmitterBatch::m_pInstance;
    pfx::EmitterBatch::m_pInstance = nullptr;
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogTitleStop();
    delete HUD::m_pInstance;
    HUD::m_pInstance = nullptr;
    // The save needs GameData, so it comes before the delete below. After an unreadable title it
    // is skipped: Init returned before Load, and a save could replace the player's progress with
    // values that were never loaded.
    if (GameData::m_pInstance != nullptr && !m_bTitleUnreadable) GameData::m_pInstance->Save();
    delete io::AccelerometerManager::m_pInstance;
    io::AccelerometerManager::m_pInstance = nullptr;
    delete m_pHomeMenu;
    m_pHomeMenu = nullptr;
    dravik::StateManager::Cleanup();
    delete GameData::m_pInstance;
    GameData::m_pInstance = nullptr;
    delete CLogger::m_pInstance;
    CLogger::m_pInstance = nullptr;
    if (m_bUseArchive) io::Archiver::DestroyArchive();
    // A later start in the same process begins like the first.
    g_bLoadingAssets = false;
    g_bHasCalledLoadAssets = false;
    g_bLoadingScreenComplete = true;
    m_bTitleUnreadable = false;
    m_iFrameCount = 0;
    m_fFrameTimer = 0;
}

void ZOQGame::Suspend()
{
    DebugPrintf("%s\n", "Suspend");
    // Before the first state runs there is nothing to keep awake for.
    if (IsFlightState(CurrentState())) Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(true);
}

void ZOQGame::Resume()
{
    DebugPrintf("%s\n", "Resume");
    GameData* gd = GameData::m_pInstance;
    // Turns the tutorial flag into a single flush request and clears it, so the next Resume does
    // not ask again.
    if (gd != nullptr && gd->m_bTutorialInputH4X) {
        DebugPrintf("\n IN  ZOQGame::Resume - GD.m_bTutorialInputH4X is TRUE, so going to FLUSH INPUT \n");
        gd->m_bTutorialInputH4X = false;
        gd->m_bFlushTutorialInput = true;
    }
    ZOQBaseState* cur = CurrentState();
    // While IsBexilAirborne is true this passes false, undoing what Suspend switched on; otherwise
    // inactivity stays enabled. Other states are left alone.
    if (IsFlightState(cur)) Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(!IsBexilAirborne(cur));
}

int ZOQGame::DesiredScreenWidth()
{
    return GameData::m_pInstance != nullptr ? GameData::m_pInstance->GetDeviceScreenWidth() : 320;
}

int ZOQGame::DesiredScreenHeight()
{
    return GameData::m_pInstance != nullptr ? GameData::m_pInstance->GetDeviceScreenHeight() : 240;
}

}  // namespace zoq
