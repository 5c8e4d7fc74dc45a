/*
 * Runs a small app on the engine in place of the game, leaving its content to the derived class.
 * Enter brings the engine up and calls Open; each Update calls Step, advances and renders the
 * platform, and asks Done whether to leave; Exit calls Close and takes the engine down. Render
 * puts a frame around Draw. Button presses gather between updates until TakePressed collects them.
 */
#include "PlayersShell.h"

#include "AppManager.h"
#include "ButtonMPI.h"
#include "DebugMPI.h"

#include "GLO_Platform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace zoqhost {

namespace {

using namespace Quendrix::Tavu;

const tEventType kShellButtonEvents = kAllButtonEvents;

}  // namespace

PlayersShell::Buttons::Buttons() : IEventListener(&kShellButtonEvents, 1) {}

tEventStatus PlayersShell::Buttons::Notify(const IEventMessage& p_msg)
{
    if (p_msg.GetEventType() != kButtonStateChanged) return kEventStatusOK;
    const tButtonData data = static_cast<const CButtonMessage&>(p_msg).GetButtonState();
    // Keeps the buttons that changed and are now down: from 0101 to 0110 the change is 0011, and
    // the press is 0010. The bits add up, so a press released before the next Step is not lost.
    m_uPressed |= data.buttonTransition & data.buttonState;
    m_uDown = data.buttonState;
    return kEventStatusOK;
}

PlayersShell::PlayersShell(int p_iHeapBytes, const char* p_szUpLine)
    : m_iHeapBytes(p_iHeapBytes), m_szUpLine(p_szUpLine), m_frame(*this)
{
}

// The order matters: Open loads fonts and asks for the screen's size, so the platform, the
// archive, the render queue and the text table come first. The listeners come last, so no input
// arrives before the content exists.
void PlayersShell::Enter()
{
    io::File::SetFilenamePrefix("");
    dravik::Platform::Init(m_iHeapBytes, math::Fixed(60), true, true);
    dravik::Platform* platform = dravik::Platform::m_pPlatform;
    // A failed load does not stop the app; the result is kept so that Exit closes only an archive
    // that was opened.
    m_bArchive = io::Archiver::LoadArc("data.arc");
    gfx::RenderQueue::m_pActive = new gfx::RenderQueue(0, 0);
    // The font's files are the language's, named in the title's text table.
    dravik::TextTable::Load("font/text.csv", "ENGLISH", nullptr, 0, nullptr);
    Open(platform->GetScreenWidth(0), platform->GetScreenHeight(0));
    dravik::Game::m_pGame = &m_frame;
    CButtonMPI().RegisterEventListener(&m_buttons);
    CEventMPI().RegisterEventListener(&m_touch, 0);
}

void PlayersShell::Update()
{
    if (!m_bUp) {
        // In the log: when the app takes its first input.
        CDebugMPI(0).DebugOut(kDbgLvlImportant, "%s\n", m_szUpLine);
        m_bUp = true;
    }
    Step();
    // A sixtieth of a second in fixed point, where 65536 is one: the division gives 1092.
    const math::Fixed step = math::Fixed::FromRaw(65536 / 60);
    dravik::Platform::m_pPlatform->Update(step);
    dravik::Platform::m_pPlatform->Render(step);
    // Asked after rendering, so the last step is still drawn. m_bPopped keeps PopApp to a single
    // call even if Update runs again while Done stays true.
    if (!m_bPopped && Done()) {
        m_bPopped = true;
        CAppManager::Instance()->PopApp();
    }
}

void PlayersShell::Exit()
{
    CButtonMPI().UnregisterEventListener(&m_buttons);
    dravik::Game::m_pGame = nullptr;
    // The derived class lets go of its fonts and quads while the queue, the text table and the
    // platform still exist.
    Close();
    delete gfx::RenderQueue::m_pActive;
    gfx::RenderQueue::m_pActive = nullptr;
    dravik::TextTable::Unload();
    if (m_bArchive) {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
    }
    dravik::Platform::Cleanup();
}

U32 PlayersShell::TakePressed()
{
    // Taking the presses clears them, so a second call before new input returns 0; ButtonsDown
    // leaves its state alone.
    const U32 pressed = m_buttons.m_uPressed;
    m_buttons.m_uPressed = 0;
    return pressed;
}

U32 PlayersShell::ButtonsDown() const
{
    return m_buttons.m_uDown;
}

std::vector<tTouchData>* PlayersShell::TakeTouches()
{
    return m_touch.GetQueue();
}

void PlayersShell::Render()
{
    gfx::State* state = gfx::State::m_pInstance;
    if (state == nullptr) return;
    state->BeginFrame();
    state->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(0), math::Fixed(1));
    state->ClearFramebuffer(false, false);
    Draw();
    // The render queue in the screen's pixels: no camera.
    gfx::Camera2D* camera = state->m_pCamera2D;
    // Removed for this pass only and put back before EndFrame, so the state keeps its camera for
    // later use.
    state->m_pCamera2D = nullptr;
    state->Begin2D();
    if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
    state->End2D();
    state->m_pCamera2D = camera;
    state->EndFrame();
}

}  // namespace zoqhost
