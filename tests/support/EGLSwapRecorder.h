#pragma once
// A recording seam for the buffer swap. Link the object library
// `zoq_egl_swap_recorder` into a test executable: its definition of
// eglSwapBuffers takes the place of libEGL's for the code linked into the
// executable, notes every call, tells the observer (if one is set), and then
// hands the call on to the real eglSwapBuffers, so a real context keeps
// working.
#include <EGL/egl.h>

#include <vector>

namespace zoqtest {
namespace eglrec {

struct Swap {
    EGLDisplay display;
    EGLSurface surface;
};

// Forgets the swaps seen so far and the observer.
void Reset();
const std::vector<Swap>& Swaps();
// Called on every swap, before it is handed on; null for none.
void SetObserver(void (*p_pfnObserver)(EGLDisplay, EGLSurface));

}  // namespace eglrec
}  // namespace zoqtest
