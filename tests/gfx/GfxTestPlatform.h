#ifndef TESTS_GFX_GFXTESTPLATFORM_H
#define TESTS_GFX_GFXTESTPLATFORM_H

#include "GLO_Platform.h"

namespace gfxtest {

// A platform of a settable screen size and orientation, installed as the
// platform singleton for the lifetime of the object.
class ScreenPlatform : public dravik::Platform {
public:
    ScreenPlatform(int p_iWidth = 480, int p_iHeight = 272, int p_iOrientation = 2)
        : m_iWidth(p_iWidth), m_iHeight(p_iHeight)
    {
        m_eOrientation = static_cast<dravik::ScreenOrientation>(p_iOrientation);
        m_pPrevious = m_pPlatform;
        m_pPlatform = this;
    }
    ~ScreenPlatform() override { m_pPlatform = m_pPrevious; }

    int GetType() override { return 99; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return true; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 0; }
    int GetScreenWidth(int) override { return m_iWidth; }
    int GetScreenHeight(int) override { return m_iHeight; }

    void SetScreen(int p_iWidth, int p_iHeight, int p_iOrientation)
    {
        m_iWidth = p_iWidth;
        m_iHeight = p_iHeight;
        m_eOrientation = static_cast<dravik::ScreenOrientation>(p_iOrientation);
    }
    int VirtualWidth() const { return m_iVirtualScreenWidth; }
    int VirtualHeight() const { return m_iVirtualScreenHeight; }

private:
    int m_iWidth;
    int m_iHeight;
    dravik::Platform* m_pPrevious;
};

}  // namespace gfxtest

#endif
