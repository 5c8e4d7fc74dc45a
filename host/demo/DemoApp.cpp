// The demonstration app module run by scripts/run until the game module exists.
#include "AppInterface.h"
#include "AppManager.h"
#include "ButtonMPI.h"
#include "DisplayMPI.h"
#include "EventMPI.h"
#include "TavuOpenGLConfig.h"

#include <GLES/gl.h>

#include <memory>

namespace {

using namespace Quendrix::Tavu;

const int s_iSquareHalf = 16;
const int s_iStepPixels = 4;         // d-pad movement per frame
const unsigned s_uLifeFrames = 600;  // ten seconds at 60 frames a second

// Background colours as bytes, so they read back exactly.
const GLubyte s_aBackground[3] = {0, 0, 96};
const GLubyte s_aBackgroundA[3] = {0, 96, 0};
const GLubyte s_aBackgroundB[3] = {96, 0, 0};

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

class DemoApp : public CAppInterface {
public:
    void Enter() override
    {
        CDisplayMPI display;
        const tDisplayScreenStats* stats = display.GetScreenStats(kDisplayScreenAllScreens);
        m_iWidth = stats ? stats->width : 480;
        m_iHeight = stats ? stats->height : 272;
        m_iX = m_iWidth / 2;
        m_iY = m_iHeight / 2;
        m_pGL.reset(new TavuOpenGLConfig(2, 14));
        m_buttons.RegisterEventListener(&m_listener);
        CEventMPI events;
        events.RegisterEventListener(&m_touch, 0);
        SetUpView();
    }

    void Update() override
    {
        ++m_uFrame;
        ReadTouch();
        MoveWithPad();
        if ((m_listener.m_uDown & kButtonMenu) != 0 || m_uFrame == s_uLifeFrames) CAppManager::Instance()->PopApp();
        Draw();
    }

    void Exit() override
    {
        m_buttons.UnregisterEventListener(&m_listener);
        m_pGL.reset();
    }

private:
    void SetUpView()
    {
        glViewport(0, 0, m_iWidth, m_iHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Screen pixels with y down, as touch positions come.
        glOrthof(0.0f, static_cast<GLfloat>(m_iWidth), static_cast<GLfloat>(m_iHeight), 0.0f, -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }

    void ReadTouch()
    {
        std::vector<tTouchData>* records = m_touch.GetQueue();
        if (!records) return;
        for (const tTouchData& record : *records) {
            if (record.touchState != 0) {
                m_iX = record.x;
                m_iY = record.y;
            }
        }
    }

    void MoveWithPad()
    {
        U32 down = m_listener.m_uDown;
        if (down & kButtonLeft) m_iX -= s_iStepPixels;
        if (down & kButtonRight) m_iX += s_iStepPixels;
        if (down & kButtonUp) m_iY -= s_iStepPixels;
        if (down & kButtonDown) m_iY += s_iStepPixels;
        m_iX = m_iX < 0 ? 0 : (m_iX >= m_iWidth ? m_iWidth - 1 : m_iX);
        m_iY = m_iY < 0 ? 0 : (m_iY >= m_iHeight ? m_iHeight - 1 : m_iY);
    }

    void Draw()
    {
        const GLubyte* back = s_aBackground;
        if (m_listener.m_uDown & kButtonA)
            back = s_aBackgroundA;
        else if (m_listener.m_uDown & kButtonB)
            back = s_aBackgroundB;
        glClearColor(back[0] / 255.0f, back[1] / 255.0f, back[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        const GLshort left = static_cast<GLshort>(m_iX - s_iSquareHalf);
        const GLshort top = static_cast<GLshort>(m_iY - s_iSquareHalf);
        const GLshort right = static_cast<GLshort>(m_iX + s_iSquareHalf);
        const GLshort bottom = static_cast<GLshort>(m_iY + s_iSquareHalf);
        const GLshort corners[8] = {left, top, right, top, left, bottom, right, bottom};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_SHORT, 0, corners);
        glColor4ub(255, 255, 255, 255);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);

        if (m_pGL && m_pGL->IsValid()) eglSwapBuffers(m_pGL->eglDisplay, m_pGL->eglSurface);
    }

    std::unique_ptr<TavuOpenGLConfig> m_pGL;
    CButtonMPI m_buttons;
    ButtonListener m_listener;
    CTouchEventQueue m_touch;
    int m_iWidth = 480;
    int m_iHeight = 272;
    int m_iX = 0;
    int m_iY = 0;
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
