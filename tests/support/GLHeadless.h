#pragma once
// Headless OpenGL ES 1.1 for tests: EGL on Mesa's surfaceless platform with a
// pbuffer (llvmpipe; no display server, no environment variables), and pixel
// read-back helpers.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zoqtest {

struct RGBA {
    uint8_t r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const RGBA& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& p_os, const RGBA& p_c);

class HeadlessGL {
public:
    // Creates the context and makes it current; check IsValid().
    HeadlessGL(int p_iWidth, int p_iHeight);
    ~HeadlessGL();
    bool IsValid() const { return m_context != EGL_NO_CONTEXT; }
    const std::string& Error() const { return m_sError; }
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    EGLDisplay Display() const { return m_display; }
    EGLSurface Surface() const { return m_surface; }
    bool MakeCurrent();

    // The whole surface, RGBA, top row first.
    std::vector<uint8_t> ReadPixels() const;
    // One pixel; x from the left, y from the top.
    RGBA Pixel(int p_iX, int p_iY) const;
    // The number of pixels of the given colour.
    int CountPixels(const RGBA& p_colour) const;

private:
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    int m_iWidth;
    int m_iHeight;
    EGLDisplay m_display;
    EGLSurface m_surface;
    EGLContext m_context;
    std::string m_sError;
};

// A test fixture with a current 64x64 context (the size is a parameter of the
// constructor of a derived fixture).
class HeadlessGLTest : public ::testing::Test {
protected:
    explicit HeadlessGLTest(int p_iWidth = 64, int p_iHeight = 64) : m_iWidth(p_iWidth), m_iHeight(p_iHeight) {}
    void SetUp() override
    {
        m_pGL = std::make_unique<HeadlessGL>(m_iWidth, m_iHeight);
        ASSERT_TRUE(m_pGL->IsValid()) << m_pGL->Error();
    }
    void TearDown() override { m_pGL.reset(); }

    int m_iWidth;
    int m_iHeight;
    std::unique_ptr<HeadlessGL> m_pGL;
};

}  // namespace zoqtest
