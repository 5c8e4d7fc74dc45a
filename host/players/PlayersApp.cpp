// The players' screen as an app of the app manager's own, run by the host
// through the app interface before the game: the engine's shell with the
// title's archive, font and pictures, the device's buttons and touch screen,
// and typed text while a name or an answer is asked.
#include "PlayersApp.h"

#include "AppManager.h"
#include "ButtonMPI.h"
#include "DebugMPI.h"
#include "EventMPI.h"
#include "KernelMPI.h"
#include "PlayersCurriculum.h"
#include "PlayersDraw.h"
#include "StandIn.h"

#include <memory>

#include "GLO_Game.h"
#include "GLO_Platform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace zoqhost {

namespace {

using namespace Quendrix::Tavu;

const int kHeapBytes = 0x200000;
// A held arrow repeats after this many frames, then every few.
const int kRepeatDelay = 24;
const int kRepeatEvery = 6;
const tEventType kButtonEvents = kAllButtonEvents;

class ButtonListener : public IEventListener {
public:
    ButtonListener() : IEventListener(&kButtonEvents, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        if (p_msg.GetEventType() != kButtonStateChanged) return kEventStatusOK;
        const tButtonData data = static_cast<const CButtonMessage&>(p_msg).GetButtonState();
        // A press shorter than a frame still counts.
        m_uPressed |= data.buttonTransition & data.buttonState;
        m_uDown = data.buttonState;
        return kEventStatusOK;
    }
    U32 m_uDown = 0;
    U32 m_uPressed = 0;
};

class ScreenGame : public dravik::Game {
public:
    void Init() override {}
    void Update(math::Fixed) override {}
    void Cleanup() override {}
    void Render() override
    {
        gfx::State* state = gfx::State::m_pInstance;
        if (state == nullptr || m_pDraw == nullptr || m_pFlow == nullptr) return;
        state->BeginFrame();
        state->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(0), math::Fixed(1));
        state->ClearFramebuffer(false, false);
        m_pDraw->Draw(*m_pFlow, m_bChanged);
        m_bChanged = false;
        gfx::Camera2D* camera = state->m_pCamera2D;
        state->m_pCamera2D = nullptr;
        state->Begin2D();
        if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
        state->End2D();
        state->m_pCamera2D = camera;
        state->EndFrame();
        // The batches keep one set of buffers from frame to frame, as the
        // game's do: a still screen then repeats its frames call for call,
        // and the window neither draws nor shows it again.
    }
    PlayersDraw* m_pDraw = nullptr;
    const PlayersFlow* m_pFlow = nullptr;
    bool m_bChanged = true;  // the screen changed since it was last laid out
};

class PlayersApp : public CAppInterface {
public:
    PlayersApp(const Options& p_rOptions, PlayersChoice& p_rChoice) : m_rOptions(p_rOptions), m_rChoice(p_rChoice) {}

    void Enter() override
    {
        io::File::SetFilenamePrefix("");
        dravik::Platform::Init(kHeapBytes, math::Fixed(60), true, true);
        dravik::Platform* platform = dravik::Platform::m_pPlatform;
        m_bArchive = io::Archiver::LoadArc("data.arc");
        gfx::RenderQueue::m_pActive = new gfx::RenderQueue(0, 0);
        dravik::TextTable::Load("font/text.csv", "ENGLISH", nullptr, 0, nullptr);
        m_pDraw.reset(new PlayersDraw(platform->GetScreenWidth(0), platform->GetScreenHeight(0)));
        const bool font = m_pDraw->Load();
        // The grown-ups' questions follow the clock at the screen's start:
        // a pinned clock's start value, on the real clock too, so that a run
        // on a pinned clock asks the same questions every time.
        CKernelMPI kernel;
        const uint32_t seed = m_rOptions.m_bClockPinned ? m_rOptions.m_uClockStartMs : kernel.GetElapsedTimeAsMSecs();
        PlayersDraw* draw = m_pDraw.get();
        m_pFlow.reset(new PlayersFlow(m_rOptions.m_sPlayerDataDir, seed,
                                      [draw](uint32_t p_uCode) { return draw->CanDraw(p_uCode); }));
        m_pFlow->SetWindowSettings(m_rOptions.m_bWindow, m_rChoice.m_iVolume, m_rChoice.m_bFullscreen);
        m_pFlow->SetGradeChangeRules(ReadGradeChangeRules());
        if (!font) m_pFlow->Say("The title's font cannot be read: no name can be typed.");
        m_game.m_bChanged = true;
        // A first run asks a name at once: its first letter is typed before
        // the first frame.
        standin::SetTextInput(m_pFlow->Editing());
        m_game.m_pDraw = m_pDraw.get();
        m_game.m_pFlow = m_pFlow.get();
        dravik::Game::m_pGame = &m_game;
        m_buttons.RegisterEventListener(&m_listener);
        CEventMPI events;
        events.RegisterEventListener(&m_touch, 0);
    }

    void Update() override
    {
        if (!m_bUp) {
            // In the log: when the screen takes its first input.
            CDebugMPI(0).DebugOut(kDbgLvlImportant, "[players] the players' screen is up\n");
            m_bUp = true;
        }
        standin::SetTextInput(m_pFlow->Editing());
        const std::string typed = standin::TakeTypedText();
        if (!typed.empty()) m_pFlow->Type(typed);
        // The screen is laid out again only when something was pressed,
        // typed or touched: a still screen costs no allocation a frame.
        const bool pressed = ReadButtons();
        const bool touched = ReadTouch();
        // The gate's wait counts down once a second.
        const bool ticked = m_pFlow->Tick();
        m_game.m_bChanged = m_game.m_bChanged || !typed.empty() || pressed || touched || ticked;
        if (m_pFlow->TakeReportRequest()) OpenReport();
        FollowReport(false);
        bool fullscreen = false;
        if (m_pFlow->TakeFullscreenChange(fullscreen)) standin::SetWindowFullscreen(fullscreen);
        m_rChoice.m_iVolume = m_pFlow->Volume();
        m_rChoice.m_bFullscreen = m_pFlow->Fullscreen();
        const math::Fixed step = math::Fixed::FromRaw(65536 / 60);
        dravik::Platform::m_pPlatform->Update(step);
        dravik::Platform::m_pPlatform->Render(step);
        if (m_pFlow->Done() && !m_bPopped) {
            m_rChoice.m_iPlayer = m_pFlow->Chosen();
            m_bPopped = true;
            CAppManager::Instance()->PopApp();
        }
    }

    void Exit() override
    {
        // A report still being written is stopped: the run ends.
        m_pReport.reset();
        standin::SetTextInput(false);
        m_buttons.UnregisterEventListener(&m_listener);
        dravik::Game::m_pGame = nullptr;
        m_game.m_pDraw = nullptr;
        m_pDraw.reset();
        delete gfx::RenderQueue::m_pActive;
        gfx::RenderQueue::m_pActive = nullptr;
        dravik::TextTable::Unload();
        if (m_bArchive) {
            io::Archiver::CloseArchive();
            io::Archiver::DestroyArchive();
        }
        dravik::Platform::Cleanup();
    }

private:
    // True when a button acted on the screen.
    bool ReadButtons()
    {
        const U32 pressed = m_listener.m_uPressed;
        m_listener.m_uPressed = 0;
        const U32 arrows = kButtonUp | kButtonDown | kButtonLeft | kButtonRight;
        // A held arrow walks through a long list.
        const U32 held = m_listener.m_uDown & arrows;
        m_iHeldFrames = held != 0 && held == m_uHeld ? m_iHeldFrames + 1 : 0;
        m_uHeld = held;
        U32 act = pressed;
        if (m_iHeldFrames >= kRepeatDelay && (m_iHeldFrames - kRepeatDelay) % kRepeatEvery == 0) act |= held;
        static const struct {
            U32 m_uButton;
            PlayersFlow::Key m_eKey;
        } kKeys[] = {{kButtonUp, PlayersFlow::Key::Up},     {kButtonDown, PlayersFlow::Key::Down},
                     {kButtonLeft, PlayersFlow::Key::Left}, {kButtonRight, PlayersFlow::Key::Right},
                     {kButtonA, PlayersFlow::Key::A},       {kButtonB, PlayersFlow::Key::B},
                     {kButtonMenu, PlayersFlow::Key::Home}};
        for (const auto& key : kKeys) {
            if (!(act & key.m_uButton)) continue;
            // On a page of tiles the arrows move as the tiles are laid out.
            const int to = m_pDraw->Layout().Move(*m_pFlow, key.m_eKey);
            if (to >= 0)
                m_pFlow->Select(to);
            else
                m_pFlow->Press(key.m_eKey);
        }
        return act != 0;
    }

    // A touch chooses what it was put down and lifted on, as a button does.
    // True when it acted on the screen.
    bool ReadTouch()
    {
        std::vector<tTouchData>* records = m_touch.GetQueue();
        if (!records) return false;
        bool acted = false;
        for (const tTouchData& record : *records) {
            const int hit = m_pDraw->Layout().HitTest(record.x, record.y);
            if (record.touchState != 0) {
                if (!m_bTouching) m_iTouchDown = hit;
                m_bTouching = true;
                continue;
            }
            m_bTouching = false;
            if (hit != m_iTouchDown) continue;
            acted = true;
            if (hit >= 0)
                m_pFlow->Tap(hit);
            else if (hit == kHitOk)
                m_pFlow->Press(PlayersFlow::Key::A);
            else if (hit == kHitBack)
                m_pFlow->GoBack();
            else if (hit == kHitScrollUp || hit == kHitScrollDown)
                m_pFlow->Select(m_pDraw->Layout().Page(*m_pFlow, hit == kHitScrollUp ? -1 : 1));
        }
        return acted;
    }

    // The report is written beside the screen, which goes on meanwhile; on
    // the virtual clock the screen waits for it, so a run repeats exactly.
    void OpenReport()
    {
        std::string error;
        if (m_pReport)
            return;
        else if (!m_rChoice.m_fOpenReport)
            m_pFlow->Say("This program cannot write the report.");
        else if (!(m_pReport = m_rChoice.m_fOpenReport(error)))
            m_pFlow->Say("The report cannot be written: " + error);
        m_game.m_bChanged = true;
        FollowReport(!m_rOptions.m_bRealTime);
    }

    void FollowReport(bool p_bWait)
    {
        if (!m_pReport) return;
        std::string error;
        const ReportJob::State state = m_pReport->Poll(p_bWait, error);
        if (state == ReportJob::State::Running) return;
        if (state == ReportJob::State::Failed) m_pFlow->Say("The report cannot be written: " + error);
        m_pReport.reset();
        m_game.m_bChanged = true;
    }

    const Options& m_rOptions;
    PlayersChoice& m_rChoice;
    ScreenGame m_game;
    std::unique_ptr<PlayersDraw> m_pDraw;
    std::unique_ptr<PlayersFlow> m_pFlow;
    std::unique_ptr<ReportJob> m_pReport;  // the report being written
    CButtonMPI m_buttons;
    ButtonListener m_listener;
    CTouchEventQueue m_touch;
    bool m_bArchive = false;
    bool m_bPopped = false;
    bool m_bUp = false;
    bool m_bTouching = false;
    int m_iTouchDown = kHitNothing;
    U32 m_uHeld = 0;
    int m_iHeldFrames = 0;
};

}  // namespace

Quendrix::Tavu::CAppInterface* MakePlayersApp(const Options& p_rOptions, PlayersChoice& p_rChoice)
{
    return new PlayersApp(p_rOptions, p_rChoice);
}

}  // namespace zoqhost
