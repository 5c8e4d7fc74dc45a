// Window mode's OpenGL ES (WindowGL.h). Both contexts are on the window's X11
// display through Mesa's EGL. The app's context keeps a framebuffer object
// bound whose colour is the frame texture (and a depth buffer as the headless
// surface has), so its picture is the headless one; its own surface, a
// pbuffer of the screen's size, is never drawn into. The presenting context
// draws the frame texture as one quad into the window, GL sampling it by
// nearest pixel for whole multiples and linearly when smoothed, clears the
// bars around it, and swaps the window; where the display shares memory with
// this process, the X server shows the frame instead (WindowShm.h). This file
// is compiled on its own: X11's headers define macros (None, Bool, Status)
// other sources must not see.
#include "WindowGL.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

#include "FrameWatch.h"
#include "StandInState.h"
#include "WindowFit.h"
#include "WindowShm.h"

namespace standin {
namespace detail {

namespace {

struct FboCalls {
    PFNGLGENFRAMEBUFFERSOESPROC gen = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC texture = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRender = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRender = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC storage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC attach = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status = nullptr;
};

struct DeskGL {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface frameSurface = EGL_NO_SURFACE;   // the app's pbuffer
    EGLSurface windowSurface = EGL_NO_SURFACE;  // the window's own
    EGLContext appContext = EGL_NO_CONTEXT;
    EGLContext showContext = EGL_NO_CONTEXT;
    Display* pX11 = nullptr;  // the window's connection, SDL's
    unsigned long ulX11Window = 0;
    GLuint uFrameTexture = 0;
    GLuint uPausedTexture = 0;  // the frame as it was when the window fell asleep
    bool bPausedKept = false;
    int iWidth = 0;
    int iHeight = 0;
    void* pSdlWindow = nullptr;  // the window the display and its surface are for
};

DeskGL& G()
{
    static DeskGL* s_gl = new DeskGL();
    return *s_gl;
}

// A configuration of the screen's (ScreenConfigs) that draws into windows
// and pbuffers, of the window's own visual where the display has one.
EGLConfig ChooseConfig(EGLDisplay p_display, EGLint p_iVisual)
{
    EGLConfig configs[64];
    EGLint count = 0;
    if (ScreenConfigs(p_display, EGL_WINDOW_BIT | EGL_PBUFFER_BIT, configs, 64, count) < 1) return nullptr;
    for (EGLint i = 0; i < count; ++i) {
        EGLint visual = 0;
        if (eglGetConfigAttrib(p_display, configs[i], EGL_NATIVE_VISUAL_ID, &visual) && visual == p_iVisual)
            return configs[i];
    }
    return configs[0];
}

// In the app's context: the frame texture, a depth buffer and the
// framebuffer object joining them, left bound. False when the GL has no
// framebuffer objects or the frame cannot be drawn into.
bool MakeFrame(DeskGL& p_gl)
{
    if (!HasGLExtension("GL_OES_framebuffer_object")) {
        Log("[platform] the window's GL has no GL_OES_framebuffer_object");
        return false;
    }
    FboCalls fbo;
    fbo.gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
    fbo.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
    fbo.texture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
    fbo.genRender = reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(eglGetProcAddress("glGenRenderbuffersOES"));
    fbo.bindRender = reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(eglGetProcAddress("glBindRenderbufferOES"));
    fbo.storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(eglGetProcAddress("glRenderbufferStorageOES"));
    fbo.attach =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(eglGetProcAddress("glFramebufferRenderbufferOES"));
    fbo.status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
    if (!fbo.gen || !fbo.bind || !fbo.texture || !fbo.genRender || !fbo.bindRender || !fbo.storage || !fbo.attach ||
        !fbo.status)
        return false;
    glGenTextures(1, &p_gl.uFrameTexture);
    glBindTexture(GL_TEXTURE_2D, p_gl.uFrameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p_gl.iWidth, p_gl.iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint framebuffer = 0, depth = 0;
    fbo.genRender(1, &depth);
    fbo.bindRender(GL_RENDERBUFFER_OES, depth);
    fbo.storage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, p_gl.iWidth, p_gl.iHeight);
    fbo.gen(1, &framebuffer);
    fbo.bind(GL_FRAMEBUFFER_OES, framebuffer);
    fbo.texture(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, p_gl.uFrameTexture, 0);
    fbo.attach(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    if (fbo.status(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        Log("[platform] the window's frame cannot be drawn into (0x%x)", fbo.status(GL_FRAMEBUFFER_OES));
        return false;
    }
    // A new context's picture starts cleared, as a new pbuffer's does.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR;
}

// In the presenting context: the state of every present, set once.
void SetUpShowing()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClearColor(0, 0, 0, 1);
}

// A rectangle of the window (pixels, top row first) cleared to a colour.
void ClearRect(int p_iWindowH, int p_iX, int p_iY, int p_iW, int p_iH, GLfloat p_fGrey)
{
    if (p_iW <= 0 || p_iH <= 0) return;
    glScissor(p_iX, p_iWindowH - p_iY - p_iH, p_iW, p_iH);
    glClearColor(p_fGrey, p_fGrey, p_fGrey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The picture's quad over p_rRect, the frame's bottom row at its bottom.
void DrawQuad(int p_iWindowW, int p_iWindowH, const FitRect& p_rRect)
{
    const GLfloat left = 2.0f * (GLfloat)p_rRect.iX / (GLfloat)p_iWindowW - 1.0f;
    const GLfloat right = 2.0f * (GLfloat)(p_rRect.iX + p_rRect.iW) / (GLfloat)p_iWindowW - 1.0f;
    const GLfloat top = 1.0f - 2.0f * (GLfloat)p_rRect.iY / (GLfloat)p_iWindowH;
    const GLfloat bottom = 1.0f - 2.0f * (GLfloat)(p_rRect.iY + p_rRect.iH) / (GLfloat)p_iWindowH;
    const GLfloat corners[] = {left, bottom, right, bottom, left, top, right, top};
    static const GLfloat s_texels[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, s_texels);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Asleep: the picture dimmed by black at 160/255 and the pause sign.
void DrawAsleep(int p_iWindowW, int p_iWindowH, const FitRect& p_rRect)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0, 0, 0, 160.0f / 255.0f);
    DrawQuad(p_iWindowW, p_iWindowH, p_rRect);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    FitRect bars[2];
    PauseSignBars(p_rRect, bars);
    glEnable(GL_SCISSOR_TEST);
    for (const FitRect& bar : bars) ClearRect(p_iWindowH, bar.iX, bar.iY, bar.iW, bar.iH, 1);
    glDisable(GL_SCISSOR_TEST);
}

// The GL driver Mesa loaded for the display stays loaded for the life of the
// process, as with the headless display, which is never ended: ending the
// window's display would otherwise unload it with what it still holds.
void KeepDriverLoaded()
{
    static bool s_bKept = false;
    if (s_bKept) return;
    dl_iterate_phdr(
        [](struct dl_phdr_info* p_pInfo, size_t, void*) {
            const char* name = p_pInfo->dlpi_name;
            const size_t len = name ? std::strlen(name) : 0;
            if (len < 7 || std::strcmp(name + len - 7, "_dri.so") != 0) return 0;
            s_bKept = dlopen(name, RTLD_NOW | RTLD_NOLOAD) != nullptr;
            return 1;
        },
        nullptr);
}

bool MakeCurrent(EGLSurface p_surface, EGLContext p_context)
{
    return eglMakeCurrent(G().display, p_surface, p_surface, p_context) == EGL_TRUE;
}

// What belongs to the window, made once for it: the display and the
// window's own surface. False, with nothing left made, when the window's
// display gives no OpenGL ES 1.1 that can draw into it.
bool OpenWindowDisplay(void* p_pSdlWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(p_pSdlWindow), &info) || info.subsystem != SDL_SYSWM_X11) {
        Log("[platform] the window is not on an X11 display: no GL for it");
        return false;
    }
    DeskGL& gl = G();
    gl = DeskGL();
    gl.pX11 = info.info.x11.display;
    gl.ulX11Window = info.info.x11.window;
    gl.display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, info.info.x11.display, nullptr);
    KeepEglDisplay(gl.display);
    EGLint major = 0, minor = 0;
    if (gl.display == EGL_NO_DISPLAY || !eglInitialize(gl.display, &major, &minor)) {
        Log("[platform] no EGL on the window's display (0x%x)", eglGetError());
        gl.display = EGL_NO_DISPLAY;
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    XWindowAttributes attrs;
    const EGLint visual = XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attrs)
                              ? (EGLint)XVisualIDFromVisual(attrs.visual)
                              : 0;
    gl.config = ChooseConfig(gl.display, visual);
    if (gl.config != nullptr)
        gl.windowSurface =
            eglCreateWindowSurface(gl.display, gl.config, (EGLNativeWindowType)info.info.x11.window, nullptr);
    KeepDriverLoaded();
    if (gl.windowSurface == EGL_NO_SURFACE) {
        Log("[platform] cannot make the window's GL surface (0x%x)", eglGetError());
        CloseWindowGL();
        return false;
    }
    gl.pSdlWindow = p_pSdlWindow;
    return true;
}

// What belongs to the app, made for each app on the window's display: a
// frame of the screen's size and two fresh contexts (the app's, and the
// presenting one sharing its frame), so nothing an app before it left in GL
// reaches it.
bool OpenAppGL(int p_iWidth, int p_iHeight)
{
    DeskGL& gl = G();
    gl.iWidth = p_iWidth;
    gl.iHeight = p_iHeight;
    const EGLint size[] = {EGL_WIDTH, p_iWidth, EGL_HEIGHT, p_iHeight, EGL_NONE};
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    gl.frameSurface = eglCreatePbufferSurface(gl.display, gl.config, size);
    gl.appContext = eglCreateContext(gl.display, gl.config, EGL_NO_CONTEXT, version);
    if (gl.appContext != EGL_NO_CONTEXT)
        gl.showContext = eglCreateContext(gl.display, gl.config, gl.appContext, version);
    bool ok = gl.frameSurface != EGL_NO_SURFACE && gl.showContext != EGL_NO_CONTEXT;
    if (!ok) Log("[platform] cannot make the window's GL surfaces and contexts (0x%x)", eglGetError());
    if (ok && MakeCurrent(gl.windowSurface, gl.showContext)) {
        SetUpShowing();
        eglSwapInterval(gl.display, 0);  // a still picture is not shown again, a new one at once
    }
    ok = ok && MakeCurrent(gl.frameSurface, gl.appContext) && MakeFrame(gl);
    // The X server shows this app's frames through shared memory where it can.
    if (ok) OpenShmPresent(gl.pX11, gl.ulX11Window, p_iWidth, p_iHeight);
    return ok;
}

}  // namespace

bool HasGLExtension(const char* p_szName)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t len = std::strlen(p_szName);
    for (const char* at = all; at && (at = std::strstr(at, p_szName)) != nullptr; at += len)
        if ((at == all || at[-1] == ' ') && (at[len] == ' ' || at[len] == '\0')) return true;
    return false;
}

bool OpenWindowGL(void* p_pSdlWindow, int p_iWidth, int p_iHeight, WindowGLSetup& p_rSetup)
{
    DeskGL& gl = G();
    // A window kept open from the app before keeps its display and surface.
    if (gl.display == EGL_NO_DISPLAY || gl.pSdlWindow != p_pSdlWindow) {
        CloseWindowGL();
        if (!OpenWindowDisplay(p_pSdlWindow)) return false;
    }
    if (!OpenAppGL(p_iWidth, p_iHeight)) {
        CloseWindowGL();
        return false;
    }
    p_rSetup.display = gl.display;
    p_rSetup.config = gl.config;
    p_rSetup.surface = gl.frameSurface;
    p_rSetup.context = gl.appContext;
    FrameWatchStart(p_iWidth, p_iHeight);
    return true;
}

void EndAppGL()
{
    DeskGL& gl = G();
    FrameWatchStop();
    CloseShmPresent();
    if (gl.display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The contexts take their share of textures and buffers with them.
    for (EGLContext context : {gl.showContext, gl.appContext})
        if (context != EGL_NO_CONTEXT) eglDestroyContext(gl.display, context);
    if (gl.frameSurface != EGL_NO_SURFACE) eglDestroySurface(gl.display, gl.frameSurface);
    gl.showContext = gl.appContext = EGL_NO_CONTEXT;
    gl.frameSurface = EGL_NO_SURFACE;
    gl.uFrameTexture = gl.uPausedTexture = 0;
    gl.bPausedKept = false;
}

void CloseWindowGL()
{
    DeskGL& gl = G();
    EndAppGL();
    if (gl.display == EGL_NO_DISPLAY) return;
    if (gl.windowSurface != EGL_NO_SURFACE) eglDestroySurface(gl.display, gl.windowSurface);
    // The display is the window's connection's: it ends before the window does.
    eglTerminate(gl.display);
    gl = DeskGL();
}

bool PresentWindowGL(int p_iWindowW, int p_iWindowH, const FitRect& p_rPicture, bool p_bSmooth, bool p_bAsleep,
                     const Damage* p_pPart)
{
    DeskGL& gl = G();
    if (gl.display == EGL_NO_DISPLAY || p_iWindowW <= 0 || p_iWindowH <= 0) return false;
    if (ShmPresentOn()) {
        FrameWatchBypass(true);
        const bool shown = PresentThroughShm(p_iWindowW, p_iWindowH, p_rPicture, p_bSmooth, p_bAsleep, p_pPart);
        FrameWatchBypass(false);
        if (shown) return true;  // else it is off: GL shows this picture and the next
    }
    const GLuint texture = p_bAsleep && gl.bPausedKept ? gl.uPausedTexture : gl.uFrameTexture;
    FrameWatchBypass(true);
    // The app's drawing is finished before the other context samples it.
    glFinish();
    bool shown = MakeCurrent(gl.windowSurface, gl.showContext);
    if (shown) {
        glViewport(0, 0, p_iWindowW, p_iWindowH);
        const FitRect& r = p_rPicture;
        glEnable(GL_SCISSOR_TEST);
        ClearRect(p_iWindowH, 0, 0, p_iWindowW, r.iY, 0);
        ClearRect(p_iWindowH, 0, r.iY + r.iH, p_iWindowW, p_iWindowH - r.iY - r.iH, 0);
        ClearRect(p_iWindowH, 0, r.iY, r.iX, r.iH, 0);
        ClearRect(p_iWindowH, r.iX + r.iW, r.iY, p_iWindowW - r.iX - r.iW, r.iH, 0);
        glDisable(GL_SCISSOR_TEST);
        if (r.iW > 0 && r.iH > 0) {
            glBindTexture(GL_TEXTURE_2D, texture);
            const GLint filter = p_bSmooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            DrawQuad(p_iWindowW, p_iWindowH, r);
            if (p_bAsleep) DrawAsleep(p_iWindowW, p_iWindowH, r);
        }
        shown = eglSwapBuffers(gl.display, gl.windowSurface) == EGL_TRUE;
        // The picture is on the display when the present returns, not with
        // the next events.
        XSync(gl.pX11, False);
    }
    if (!MakeCurrent(gl.frameSurface, gl.appContext))
        Log("[platform] the app's GL context is lost (0x%x)", eglGetError());
    FrameWatchBypass(false);
    return shown;
}

void KeepPausedPicture()
{
    DeskGL& gl = G();
    if (gl.display == EGL_NO_DISPLAY) return;
    FrameWatchBypass(true);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (gl.uPausedTexture == 0) glGenTextures(1, &gl.uPausedTexture);
    glBindTexture(GL_TEXTURE_2D, gl.uPausedTexture);
    // Read from the bound frame: the picture as it is now.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, gl.iWidth, gl.iHeight, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    gl.bPausedKept = glGetError() == GL_NO_ERROR;
    KeepShmPausedPicture();
    FrameWatchBypass(false);
}

void SyncWindowDisplay()
{
    if (G().pX11) XSync(G().pX11, False);
}

}  // namespace detail
}  // namespace standin
