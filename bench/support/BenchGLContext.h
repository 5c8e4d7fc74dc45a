#ifndef BENCH_GLCONTEXT_H
#define BENCH_GLCONTEXT_H

// A headless OpenGL ES 1.1 context for benchmarks: EGL on Mesa's surfaceless
// platform with a small pbuffer, made current once per program. A small
// surface keeps rasterisation out of the figures.

#include <EGL/egl.h>
#include <EGL/eglext.h>

// True when the context exists and is current; the first call makes it.
inline bool MakeBenchGLContext(int p_iWidth = 16, int p_iHeight = 16)
{
    static bool s_bDone = false, s_bOk = false;
    if (s_bDone) return s_bOk;
    s_bDone = true;
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) return false;
    const EGLint size[] = {EGL_WIDTH, p_iWidth, EGL_HEIGHT, p_iHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    s_bOk =
        surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT && eglMakeCurrent(display, surface, surface, context);
    return s_bOk;
}

#endif
