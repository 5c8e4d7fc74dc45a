#pragma once
// The OpenGL ES 1.1 context of the screen, on an EGL pbuffer; in window mode
// a desktop window shows its frames, which it draws into a texture. The context is current on
// the calling thread from construction until destruction.
#include <EGL/egl.h>

namespace Quendrix {
namespace Tavu {

class TavuOpenGLConfig {
public:
    // The two values are the device's memory-pool settings; they do not
    // change anything here.
    TavuOpenGLConfig(unsigned long p_ulValue1 = 0, unsigned long p_ulValue2 = 0);
    ~TavuOpenGLConfig();

    bool IsValid() const { return eglContext != EGL_NO_CONTEXT; }

    // Callers rely on this order: display first, surface third.
    EGLDisplay eglDisplay;
    EGLConfig eglConfig;
    EGLSurface eglSurface;
    EGLContext eglContext;

private:
    // Window mode: the window and its GL, the configuration's fields.
    void OpenInWindow(int p_iWidth, int p_iHeight);

    void* m_pWindow;  // window mode: the window that shows this context's frames

    TavuOpenGLConfig(const TavuOpenGLConfig&) = delete;
    TavuOpenGLConfig& operator=(const TavuOpenGLConfig&) = delete;
};

}  // namespace Tavu
}  // namespace Quendrix
