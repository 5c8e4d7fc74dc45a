#pragma once
// Mouse state for platforms that have one; this device has none, so it stays idle.
namespace io {

class Mouse {
public:
    static bool Exists() { return false; }
    // Stores a device position, mapped into the game screen when the platform
    // letterboxes a virtual screen into the device's.
    static void SetMousePos(int p_iX, int p_iY);

    static int m_iX;
    static int m_iY;
    static int m_iMouseWheelDelta;
    static bool m_bLMB;
    static bool m_bRMB;
    static bool m_bMMB;
    static bool m_bLMBFirst;
    static bool m_bRMBFirst;
    static bool m_bMMBFirst;
};

}  // namespace io
