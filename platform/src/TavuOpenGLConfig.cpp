// OpenGL ES 1.1 context on an EGL pbuffer: headless on Mesa's surfaceless
// platform; in a window on the window's display, drawing into a frame that
// the window shows scaled by GL (WindowGL.cpp), its picture the headless
// one. The frame keeps its content after eglSwapBuffers so the host can read
// it back.
#include "TavuOpenGLConfig.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "StandInState.h"
#include "FrameWatch.h"
#include "SdlWindow.h"
#include "WindowGL.h"

namespace Quendrix {
namespace Tavu {

using standin::detail::Log;

// Both arguments are ignored; the size comes from the configured screen. A failure does not throw:
// it logs, returns early and leaves eglContext at EGL_NO_CONTEXT. The configuration becomes the
// live one only as the last step of a full success, headless here or in OpenInWindow.
TavuOpenGLConfig::TavuOpenGLConfig(unsigned long, unsigned long)
    : eglDisplay(EGL_NO_DISPLAY),
      eglConfig(nullptr),
      eglSurface(EGL_NO_SURFACE),
      eglContext(EGL_NO_CONTEXT),
      m_pWindow(nullptr)
{
    const int width = standin::ScreenWidth();
    const int height = standin::ScreenHeight();
    const bool window = standin::GetDisplayMode() == standin::DisplayMode::Window;

    if (window) {
        OpenInWindow(width, height);
        return;
    }
    // The surfaceless platform needs no display server, which is why this path draws into a
    // pbuffer instead of a window.
    eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    standin::detail::KeepEglDisplay(eglDisplay);
    EGLint major = 0, minor = 0;
    if (eglDisplay == EGL_NO_DISPLAY || !eglInitialize(eglDisplay, &major, &minor)) {
        Log("[platform] EGL display unavailable (0x%x)", eglGetError());
        // Clearing the handle makes the destructor skip its EGL calls on a display that was never
        // initialised.
        eglDisplay = EGL_NO_DISPLAY;
        return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);

    EGLint found = 0;
    if (standin::detail::ScreenConfigs(eglDisplay, EGL_PBUFFER_BIT, &eglConfig, 1, found) < 1) eglConfig = nullptr;
    if (!eglConfig) {
        Log("[platform] no RGBA8 OpenGL ES configuration");
        return;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    eglSurface = eglCreatePbufferSurface(eglDisplay, eglConfig, size);
    if (eglSurface == EGL_NO_SURFACE) {
        Log("[platform] cannot create the EGL surface (0x%x)", eglGetError());
        return;
    }
    // Best effort: a pbuffer keeps its content anyway.
    eglSurfaceAttrib(eglDisplay, eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    // Reading the error resets it, so a refusal of the optional attribute above is not mistaken
    // for a failure of a later step.
    eglGetError();

    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, contextAttribs);
    // The context stays in a local until it is current, so eglContext never holds one that could
    // not be bound. On failure it is destroyed here, while the surface is left in eglSurface for
    // the destructor.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(eglDisplay, eglSurface, eglSurface, context)) {
        Log("[platform] cannot create the OpenGL ES 1.1 context (0x%x)", eglGetError());
        if (context != EGL_NO_CONTEXT) eglDestroyContext(eglDisplay, context);
        return;
    }
    eglContext = context;
    standin::detail::SetLiveConfig(this);
}

// Stepping down as the live configuration comes first, because SetLiveConfig may still destroy the
// 1x1 surface through this object's eglDisplay. After that the two kinds part: a window is handed
// back to the SDL code, and a headless configuration destroys its own context and surface.
TavuOpenGLConfig::~TavuOpenGLConfig()
{
    if (standin::detail::LiveConfig() == this) standin::detail::SetLiveConfig(nullptr);
    if (m_pWindow != nullptr && standin::detail::SdlWindowIs(m_pWindow)) {
        // The window closes, or waits for the next app when it is held.
        standin::detail::EndSdlWindowUse();
    } else if (m_pWindow == nullptr && eglDisplay != EGL_NO_DISPLAY) {
        // EGL puts off the destruction of a context or surface that is still current, so both are
        // unbound before they are destroyed.
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglContext != EGL_NO_CONTEXT) eglDestroyContext(eglDisplay, eglContext);
        if (eglSurface != EGL_NO_SURFACE) eglDestroySurface(eglDisplay, eglSurface);
        // The display is not terminated: EGL displays are shared per process
        // and another context (a test fixture) may still use it.
    }
}

// The members take over the EGL handles only after both the window and its GL setup have
// succeeded. A failure at either step therefore leaves the context unset and the live
// configuration unchanged.
void TavuOpenGLConfig::OpenInWindow(int p_iWidth, int p_iHeight)
{
    if (!standin::detail::OpenSdlWindow(p_iWidth, p_iHeight, m_pWindow)) {
        Log("[platform] no window (is a display server running?)");
        return;
    }
    standin::detail::WindowGLSetup setup;
    if (!standin::detail::OpenWindowGL(m_pWindow, p_iWidth, p_iHeight, setup)) {
        standin::detail::Notice("the window cannot be drawn into with OpenGL ES 1.1");
        standin::detail::CloseSdlWindow();
        // With no window and no display set, the destructor does nothing, so the window closed
        // above is not given up a second time.
        m_pWindow = nullptr;
        return;
    }
    eglDisplay = setup.display;
    eglConfig = setup.config;
    eglSurface = setup.surface;
    eglContext = setup.context;
    standin::detail::SetLiveConfig(this);
}

}  // namespace Tavu
}  // namespace Quendrix

namespace standin {
namespace detail {

// The colour and depth sizes are minimums to EGL, so a match may have more bits than asked. The
// number of configurations written is both returned and stored in p_rCount, and it is 0 when the
// query fails.
EGLint ScreenConfigs(EGLDisplay p_display, EGLint p_iSurfaceBits, EGLConfig* p_pConfigs, EGLint p_iMax,
                     EGLint& p_rCount)
{
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              p_iSurfaceBits,
                              EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_DEPTH_SIZE,
                              16,
                              EGL_NONE};
    p_rCount = 0;
    if (!eglChooseConfig(p_display, attribs, p_pConfigs, p_iMax, &p_rCount)) p_rCount = 0;
    return p_rCount;
}

namespace {
// Not owned: the configuration registers itself when it is ready and its destructor takes the
// pointer out again.
Quendrix::Tavu::TavuOpenGLConfig* g_pLiveConfig = nullptr;
// The displays got (KeepEglDisplay): the headless one and the first windows'.
void* g_aKeptDisplays[4] = {};
// SetDrawing's 1x1 surface, made on first use for the live configuration.
EGLSurface g_tinySurface = EGL_NO_SURFACE;
// Remembers whose display g_tinySurface was made on, since the surface has to be destroyed on that
// same display.
Quendrix::Tavu::TavuOpenGLConfig* g_pTinyOwner = nullptr;
}  // namespace

// The 1x1 surface belongs to one configuration, so it is destroyed when another one, or none,
// takes over. This must run while the old owner still exists, because its eglDisplay is read here.
// Setting the same configuration again keeps the surface.
void SetLiveConfig(Quendrix::Tavu::TavuOpenGLConfig* p_pConfig)
{
    if (g_pTinyOwner != nullptr && g_pTinyOwner != p_pConfig) {
        eglDestroySurface(g_pTinyOwner->eglDisplay, g_tinySurface);
        g_tinySurface = EGL_NO_SURFACE;
        g_pTinyOwner = nullptr;
    }
    g_pLiveConfig = p_pConfig;
    g_bDrawsDropped = false;
}
Quendrix::Tavu::TavuOpenGLConfig* LiveConfig()
{
    return g_pLiveConfig;
}

// Slots fill from the front and a null slot ends the used part, so displays A, B and A again leave
// A, B, null, null. When all four are taken, a further display is not recorded.
void KeepEglDisplay(void* p_pDisplay)
{
    if (p_pDisplay == nullptr) return;
    for (void*& kept : g_aKeptDisplays) {
        if (kept == p_pDisplay) return;
        if (kept == nullptr) {
            kept = p_pDisplay;
            return;
        }
    }
}

}  // namespace detail

// Drawing is switched off by binding the same context to a 1x1 pbuffer. GL commands still run and
// change state and textures, but their pixels miss the frame surface, which keeps its last
// picture. Without a valid live configuration, or in window mode, the call does nothing.
void SetDrawing(bool p_bDraw)
{
    Quendrix::Tavu::TavuOpenGLConfig* cfg = detail::LiveConfig();
    if (!cfg || !cfg->IsValid() || GetDisplayMode() != DisplayMode::Headless) return;
    if (p_bDraw) {
        detail::g_bDrawsDropped = false;
        eglMakeCurrent(cfg->eglDisplay, cfg->eglSurface, cfg->eglSurface, cfg->eglContext);
        return;
    }
    if (detail::g_tinySurface == EGL_NO_SURFACE) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        detail::g_tinySurface = eglCreatePbufferSurface(cfg->eglDisplay, cfg->eglConfig, size);
        // Without the small surface the real one stays bound, so drawing simply goes on and the
        // flag is left alone.
        if (detail::g_tinySurface == EGL_NO_SURFACE) return;
        detail::g_pTinyOwner = cfg;
    }
    // The flag follows the result of the switch: if the bind fails, draws are not reported as
    // dropped.
    detail::g_bDrawsDropped =
        eglMakeCurrent(cfg->eglDisplay, detail::g_tinySurface, detail::g_tinySurface, cfg->eglContext) == EGL_TRUE;
}

bool DrawsDropped()
{
    return detail::g_bDrawsDropped;
}

bool FramePictureStale()
{
    return detail::FrameWatchPictureStale();
}

// The outputs are written only on success; each failure returns false and leaves them as they
// were. The pixels come from the surface that is current, as tightly packed RGBA rows with the top
// row first.
bool ReadFramePixels(std::vector<uint8_t>& p_vRGBA, int& p_iWidth, int& p_iHeight)
{
    Quendrix::Tavu::TavuOpenGLConfig* cfg = detail::LiveConfig();
    if (!cfg || !cfg->IsValid()) return false;
    if (detail::FrameWatchPictureStale()) {
        detail::Log("[platform] the last frame was not drawn: no picture of it to read");
        return false;
    }
    // Starting from zero lets the check below also catch queries that failed and wrote nothing.
    EGLint w = 0, h = 0;
    eglQuerySurface(cfg->eglDisplay, cfg->eglSurface, EGL_WIDTH, &w);
    eglQuerySurface(cfg->eglDisplay, cfg->eglSurface, EGL_HEIGHT, &h);
    if (w <= 0 || h <= 0) return false;
    GLint oldAlign = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlign);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding. With 8, a width of 3
    // would take 16 bytes a row instead of 12 and overrun the buffer. The caller's setting is put
    // back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> bottomUp((size_t)w * (size_t)h * 4u);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlign);
    if (glGetError() != GL_NO_ERROR) return false;
    const size_t row = (size_t)w * 4u;
    p_vRGBA.resize(bottomUp.size());
    // GL delivers the bottom row first, so the rows are copied in reverse: with h = 3, output row
    // 0 comes from row 2 and output row 2 from row 0.
    for (EGLint y = 0; y < h; ++y) memcpy(&p_vRGBA[(size_t)y * row], &bottomUp[(size_t)(h - 1 - y) * row], row);
    p_iWidth = w;
    p_iHeight = h;
    return true;
}

}  // namespace standin
