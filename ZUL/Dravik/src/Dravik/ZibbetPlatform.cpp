#include "ZibbetPlatform.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include "DisplayMPI.h"
#include "TavuOpenGLConfig.h"

namespace dravik {

ZibbetPlatform::ZibbetPlatform(math::Fixed) : m_pGLConfig(nullptr), m_iScreenWidth(0), m_iScreenHeight(0)
{
    Quendrix::Tavu::CDisplayMPI* pDisplay = new Quendrix::Tavu::CDisplayMPI();
    const Quendrix::Tavu::tDisplayScreenStats* pStats = pDisplay->GetScreenStats(~0ul);
    if (pStats != nullptr) {
        m_iScreenWidth = pStats->width;
        m_iScreenHeight = pStats->height;
    }
    delete pDisplay;
}

void ZibbetPlatform::Init(int, math::Fixed p_fFrameRate)
{
    ZibbetPlatform* pPlatform = new ZibbetPlatform(p_fFrameRate);
    m_pPlatform = pPlatform;
    pPlatform->m_pGLConfig = new Quendrix::Tavu::TavuOpenGLConfig(2, 14);
}

void ZibbetPlatform::Cleanup()
{
    ZibbetPlatform* pPlatform = static_cast<ZibbetPlatform*>(m_pPlatform);
    if (pPlatform == nullptr || pPlatform->m_pGLConfig == nullptr) return;
    delete pPlatform->m_pGLConfig;
    pPlatform->m_pGLConfig = nullptr;
}

void ZibbetPlatform::Render(math::Fixed p_fDt)
{
    Platform::Render(p_fDt);
    if (m_pGLConfig == nullptr) return;
    // A swap on a pbuffer presents nothing and so flushes nothing: without the
    // flush a software renderer queues frame after frame of commands, and its
    // memory grows with every frame. A window's swap flushes anyway.
    glFlush();
    eglSwapBuffers(m_pGLConfig->eglDisplay, m_pGLConfig->eglSurface);
}

}  // namespace dravik
