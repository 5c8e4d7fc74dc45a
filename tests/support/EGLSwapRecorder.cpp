/*
 * Forwards buffer swaps and flushes to the real libraries while keeping a log of them. Each flush
 * raises a running count. A swap stores that count beside its display and surface, zeroes it,
 * tells the observer and only then performs the real swap.
 */
#include "EGLSwapRecorder.h"

#include <GLES/gl.h>
#include <dlfcn.h>

namespace zoqtest {
namespace eglrec {

namespace {

std::vector<Swap> g_swaps;
unsigned g_uFlushes = 0;
void (*g_pfnObserver)(EGLDisplay, EGLSurface) = nullptr;

}  // namespace

void Reset()
{
    g_swaps.clear();
    g_uFlushes = 0;
    g_pfnObserver = nullptr;
}

const std::vector<Swap>& Swaps()
{
    return g_swaps;
}

void SetObserver(void (*p_pfnObserver)(EGLDisplay, EGLSurface))
{
    g_pfnObserver = p_pfnObserver;
}

}  // namespace eglrec
}  // namespace zoqtest

extern "C" EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay p_display, EGLSurface p_surface)
{
    using namespace zoqtest::eglrec;
    // Two flushes and a swap store 2; a second swap straight after stores 0.
    g_swaps.push_back(Swap{p_display, p_surface, g_uFlushes});
    g_uFlushes = 0;
    if (g_pfnObserver != nullptr) g_pfnObserver(p_display, p_surface);
    typedef EGLBoolean(EGLAPIENTRY * SwapFunction)(EGLDisplay, EGLSurface);
    // RTLD_NEXT starts the search after this object, so it skips this very definition, which would
    // otherwise call itself for ever.
    static const SwapFunction s_pfnReal = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    return s_pfnReal != nullptr ? s_pfnReal(p_display, p_surface) : EGL_FALSE;
}

extern "C" GL_API void GL_APIENTRY glFlush(void)
{
    ++zoqtest::eglrec::g_uFlushes;
    typedef void(GL_APIENTRY * FlushFunction)(void);
    static const FlushFunction s_pfnReal = reinterpret_cast<FlushFunction>(dlsym(RTLD_NEXT, "glFlush"));
    if (s_pfnReal != nullptr) s_pfnReal();
}
