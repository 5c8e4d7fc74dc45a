#ifndef ZIBBETPLATFORM_H
#define ZIBBETPLATFORM_H

#include "GLO_Platform.h"

namespace Quendrix {
namespace Tavu {
class TavuOpenGLConfig;
}
}  // namespace Quendrix

namespace dravik {

// The handheld: one screen whose size the display service reports once, a
// d-pad, and the platform's OpenGL ES 1.1 context, presented once a frame.
class ZibbetPlatform : public Platform {
public:
    explicit ZibbetPlatform(math::Fixed p_fFrameRate);
    ~ZibbetPlatform() override {}

    int GetType() override { return 1; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return false; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 0; }
    int GetScreenWidth(int) override { return m_iScreenWidth; }
    int GetScreenHeight(int) override { return m_iScreenHeight; }
    void SetOrientation(ScreenOrientation) override {}
    void SetFullscreen(bool) override {}
    void BindFramebuffer() override {}
    void Update(math::Fixed p_fDt) override { Platform::Update(p_fDt); }
    // The game's drawing, then the frame's one buffer swap.
    void Render(math::Fixed p_fDt) override;

    // Creates the platform object in m_pPlatform and its OpenGL ES context.
    static void Init(int p_iHeapBytes, math::Fixed p_fFrameRate);
    // Releases the OpenGL ES context; the platform object itself is deleted
    // by Platform::Cleanup.
    static void Cleanup();

    Quendrix::Tavu::TavuOpenGLConfig* m_pGLConfig;

private:
    int m_iScreenWidth;
    int m_iScreenHeight;
};

}  // namespace dravik

#endif
