#pragma once
// A recording seam for the buffer swap. Link the object library
// `zoq_egl_swap_recorder` into a test executable: its definitions of
// eglSwapBuffers and glFlush take the place of the libraries' for the code
// linked into the executable, note every call, tell the observer (if one is
// set) of a swap, and then hand the call on to the real function, so a real
// context keeps working.
#include <EGL/egl.h>

#include <vector>

namespace zoqtest {
namespace eglrec {

struct Swap {
    EGLDisplay display;
    EGLSurface surface;
    unsigned flushesBefore;  // glFlush calls since the previous swap (or the reset)
};

// Forgets the swaps seen so far and the observer.
void Reset();
const std::vector<Swap>& Swaps();
// Called on every swap, before it is handed on; null for none.
void SetObserver(void (*p_pfnObserver)(EGLDisplay, EGLSurface));

}  // namespace eglrec
}  // namespace zoqtest
