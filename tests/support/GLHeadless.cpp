// Headless OpenGL ES 1.1 context for tests.
#include "GLHeadless.h"

#include <EGL/eglext.h>
#include <cstring>
#include <ostream>

namespace zoqtest {

std::ostream& operator<<(std::ostream& p_os, const RGBA& p_c)
{
    // The casts make the channels print as numbers; a uint8_t would go to the stream as a
    // character.
    return p_os << "RGBA(" << (int)p_c.r << "," << (int)p_c.g << "," << (int)p_c.b << "," << (int)p_c.a << ")";
}

HeadlessGL::HeadlessGL(int p_iWidth, int p_iHeight)
    : m_iWidth(p_iWidth),
      m_iHeight(p_iHeight),
      m_display(EGL_NO_DISPLAY),
      m_surface(EGL_NO_SURFACE),
      m_context(EGL_NO_CONTEXT)
{
    m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Every early return leaves m_context at EGL_NO_CONTEXT, which is what IsValid() tests, and
    // the reason in m_sError.
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) {
        m_sError = "no surfaceless EGL display";
        return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT,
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
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(m_display, attribs, &config, 1, &count) || count < 1) {
        m_sError = "no RGBA8 pbuffer configuration";
        return;
    }
    const EGLint size[] = {EGL_WIDTH, p_iWidth, EGL_HEIGHT, p_iHeight, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, config, size);
    if (m_surface == EGL_NO_SURFACE) {
        m_sError = "cannot create the pbuffer";
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    // Held in a local until it has been made current, so that a valid object always means a
    // context that worked. On failure it is destroyed here, because the destructor only sees
    // m_context.
    EGLContext context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(m_display, m_surface, m_surface, context)) {
        m_sError = "cannot create an OpenGL ES 1.1 context";
        if (context != EGL_NO_CONTEXT) eglDestroyContext(m_display, context);
        return;
    }
    m_context = context;
    glViewport(0, 0, p_iWidth, p_iHeight);
}

HeadlessGL::~HeadlessGL()
{
    if (m_display == EGL_NO_DISPLAY) return;
    // Released first, since EGL puts off destroying a context or surface for as long as it is
    // current.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
    // The display stays initialised: it is shared by every context of the
    // process (the platform's own included).
}

bool HeadlessGL::MakeCurrent()
{
    return IsValid() && eglMakeCurrent(m_display, m_surface, m_surface, m_context);
}

// Reads from whichever context is current, so call MakeCurrent() first if another one has been
// bound since. Without a valid context the result has its full size but is all zeros.
std::vector<uint8_t> HeadlessGL::ReadPixels() const
{
    const size_t row = (size_t)m_iWidth * 4;
    std::vector<uint8_t> bottomUp(row * (size_t)m_iHeight);
    std::vector<uint8_t> out(bottomUp.size());
    if (!IsValid()) return out;
    // A row is a multiple of 4 bytes at any width, so this alignment adds no padding and the rows
    // lie exactly `row` bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_iWidth, m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL delivers the bottom row first, so the rows are copied in reverse: at height 64, output
    // row 0 comes from row 63.
    for (int y = 0; y < m_iHeight; ++y)
        memcpy(&out[(size_t)y * row], &bottomUp[(size_t)(m_iHeight - 1 - y) * row], row);
    return out;
}

// A point outside the surface, or a missing context, gives {0, 0, 0, 0}, the same as a pixel that
// really is transparent black.
RGBA HeadlessGL::Pixel(int p_iX, int p_iY) const
{
    uint8_t p[4] = {0, 0, 0, 0};
    if (IsValid() && p_iX >= 0 && p_iY >= 0 && p_iX < m_iWidth && p_iY < m_iHeight)
        glReadPixels(p_iX, m_iHeight - 1 - p_iY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return RGBA{p[0], p[1], p[2], p[3]};
}

// Compares all four channels exactly, with no tolerance, so a colour that differs only in alpha is
// not counted.
int HeadlessGL::CountPixels(const RGBA& p_colour) const
{
    std::vector<uint8_t> px = ReadPixels();
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += RGBA{px[i], px[i + 1], px[i + 2], px[i + 3]} == p_colour ? 1 : 0;
    return n;
}

}  // namespace zoqtest
