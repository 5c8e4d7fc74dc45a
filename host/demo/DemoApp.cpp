// The demonstration app module run by scripts/run until the game module
// exists. It runs on the engine shell and draws every frame through the
// render state: a clear of the whole screen, then a 2D pass whose scissor
// rectangle (a panel inset from the screen's edges) clips a panel fill and a
// square that the d-pad and the touch screen move.
#include "AppInterface.h"
#include "AppManager.h"
#include "ButtonMPI.h"
#include "EventMPI.h"

#include <GLES/gl.h>

#include "GLO_Game.h"
#include "GLO_Platform.h"
#include "gfx/common/GFX_State.h"

namespace {

using namespace Quendrix::Tavu;

const int s_iSquareHalf = 16;
const int s_iStepPixels = 4;         // d-pad movement per frame
const int s_iPanelInset = 16;        // the scissored panel leaves this border
const unsigned s_uLifeFrames = 600;  // ten seconds at 60 frames a second
const int s_iHeapBytes = 0x100000;

// Colours as bytes, so they read back exactly.
const GLubyte s_aBackground[3] = {0, 0, 96};
const GLubyte s_aBackgroundA[3] = {0, 96, 0};
const GLubyte s_aBackgroundB[3] = {96, 0, 0};
const GLubyte s_aPanel[3] = {32, 32, 160};

const tEventType s_uButtonEvents = kAllButtonEvents;

// Keeps the buttons down now; the platform calls Notify when they change.
class ButtonListener : public IEventListener {
public:
    ButtonListener() : IEventListener(&s_uButtonEvents, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        if (p_msg.GetEventType() == kButtonStateChanged)
            m_uDown = static_cast<const CButtonMessage&>(p_msg).GetButtonState().buttonState;
        return kEventStatusOK;
    }
    U32 m_uDown = 0;
};

math::Fixed ByteToFixed(GLubyte p_uValue)
{
    return math::Fixed(static_cast<float>(p_uValue) / 255.0f);
}

// The frame: everything goes through the render state.
class DemoGame : public dravik::Game {
public:
    void Init() override {}
    void Update(math::Fixed) override {}
    void Cleanup() override {}
    void Render() override
    {
        gfx::State* pState = gfx::State::m_pInstance;
        if (pState == nullptr) return;
        pState->BeginFrame();
        pState->SetClearColor(ByteToFixed(m_pBackground[0]), ByteToFixed(m_pBackground[1]),
                              ByteToFixed(m_pBackground[2]), math::Fixed(1));
        pState->ClearFramebuffer(false, false);

        gfx::Camera2D* pCamera = pState->m_pCamera2D;
        pState->m_pCamera2D = nullptr;
        pState->Begin2D();
        pState->SetScissorRect(static_cast<short>(s_iPanelInset), static_cast<short>(s_iPanelInset),
                               static_cast<short>(m_iWidth - 2 * s_iPanelInset),
                               static_cast<short>(m_iHeight - 2 * s_iPanelInset));
        pState->Enable(gfx::RENDERSTATE_SCISSOR_TEST);
        pState->Disable(gfx::RENDERSTATE_BLEND);
        pState->UpdateObjectMatrices();
        pState->LoadProjectionMatrix(pState->m_mProjection);
        pState->LoadWorldViewMatrix(pState->m_mWorldView);
        DrawRect(0, 0, m_iWidth, m_iHeight, s_aPanel);
        const GLubyte aWhite[3] = {255, 255, 255};
        DrawRect(m_iX - s_iSquareHalf, m_iY - s_iSquareHalf, m_iX + s_iSquareHalf, m_iY + s_iSquareHalf, aWhite);
        pState->End2D();
        pState->m_pCamera2D = pCamera;
        pState->EndFrame();
    }

    const GLubyte* m_pBackground = s_aBackground;
    int m_iWidth = 480;
    int m_iHeight = 272;
    int m_iX = 0;
    int m_iY = 0;

private:
    // A rectangle in screen pixels, top-left origin.
    static void DrawRect(int p_iLeft, int p_iTop, int p_iRight, int p_iBottom, const GLubyte* p_pColour)
    {
        const GLshort l = static_cast<GLshort>(p_iLeft), t = static_cast<GLshort>(p_iTop);
        const GLshort r = static_cast<GLshort>(p_iRight), b = static_cast<GLshort>(p_iBottom);
        const GLshort aCorners[8] = {l, t, r, t, l, b, r, b};
        glVertexPointer(2, GL_SHORT, 0, aCorners);
        glColor4ub(p_pColour[0], p_pColour[1], p_pColour[2], 255);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

class DemoApp : public CAppInterface {
public:
    void Enter() override
    {
        dravik::Platform::Init(s_iHeapBytes, math::Fixed(60), true, true);
        dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
        m_game.m_iWidth = pPlatform->GetScreenWidth(0);
        m_game.m_iHeight = pPlatform->GetScreenHeight(0);
        m_game.m_iX = m_game.m_iWidth / 2;
        m_game.m_iY = m_game.m_iHeight / 2;
        dravik::Game::m_pGame = &m_game;
        m_buttons.RegisterEventListener(&m_listener);
        CEventMPI events;
        events.RegisterEventListener(&m_touch, 0);
    }

    void Update() override
    {
        ++m_uFrame;
        ReadTouch();
        MoveWithPad();
        if ((m_listener.m_uDown & kButtonMenu) != 0 || m_uFrame == s_uLifeFrames) CAppManager::Instance()->PopApp();
        if (m_listener.m_uDown & kButtonA)
            m_game.m_pBackground = s_aBackgroundA;
        else if (m_listener.m_uDown & kButtonB)
            m_game.m_pBackground = s_aBackgroundB;
        else
            m_game.m_pBackground = s_aBackground;
        const math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
        dravik::Platform::m_pPlatform->Update(fDt);
        dravik::Platform::m_pPlatform->Render(fDt);
    }

    void Exit() override
    {
        m_buttons.UnregisterEventListener(&m_listener);
        dravik::Game::m_pGame = nullptr;
        dravik::Platform::Cleanup();
    }

private:
    void ReadTouch()
    {
        std::vector<tTouchData>* records = m_touch.GetQueue();
        if (!records) return;
        for (const tTouchData& record : *records) {
            if (record.touchState != 0) {
                m_game.m_iX = record.x;
                m_game.m_iY = record.y;
            }
        }
    }

    void MoveWithPad()
    {
        U32 down = m_listener.m_uDown;
        int& x = m_game.m_iX;
        int& y = m_game.m_iY;
        if (down & kButtonLeft) x -= s_iStepPixels;
        if (down & kButtonRight) x += s_iStepPixels;
        if (down & kButtonUp) y -= s_iStepPixels;
        if (down & kButtonDown) y += s_iStepPixels;
        x = x < 0 ? 0 : (x >= m_game.m_iWidth ? m_game.m_iWidth - 1 : x);
        y = y < 0 ? 0 : (y >= m_game.m_iHeight ? m_game.m_iHeight - 1 : y);
    }

    DemoGame m_game;
    CButtonMPI m_buttons;
    ButtonListener m_listener;
    CTouchEventQueue m_touch;
    unsigned m_uFrame = 0;
};

}  // namespace

// The app manager looks CreateApp up by its unmangled name; it is only ever
// called from C++, so its C++ return type is safe.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*)
{
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>(new DemoApp());
}
