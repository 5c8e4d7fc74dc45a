#include "input/IO_Mouse.h"

#include "GLO_Platform.h"
#include "math/MATH_Fixed.h"

namespace io {

int Mouse::m_iX = 0;
int Mouse::m_iY = 0;
int Mouse::m_iMouseWheelDelta = 0;
bool Mouse::m_bLMB = false;
bool Mouse::m_bRMB = false;
bool Mouse::m_bMMB = false;
bool Mouse::m_bLMBFirst = false;
bool Mouse::m_bRMBFirst = false;
bool Mouse::m_bMMBFirst = false;

namespace {

// 16.16 division whose zero divisor gives 0 instead of trapping.
math::Fixed SafeDiv(math::Fixed p_a, math::Fixed p_b) {
    return p_b == math::Fixed(0) ? math::Fixed(0) : p_a / p_b;
}

// Maps one device coordinate into the game screen along the axis that the game
// area spans. The ratio is formed first: pixel products such as 240 x 320 lie
// outside the 16.16 range.
int MapAlongSpan(int p_iPos, int p_iScreen, int p_iDevice) {
    return (math::Fixed(p_iPos) * SafeDiv(math::Fixed(p_iScreen), math::Fixed(p_iDevice))).ToInt();
}

// Maps one device coordinate across the axis that has letterbox bars.

int MapAcrossBars(int p_iPos, math::Fixed p_fBar, math::Fixed p_fArea, int p_iScreen) {
    return (SafeDiv(math::Fixed(p_iPos) - p_fBar, p_fArea) * math::Fixed(p_iScreen)).ToInt();
}

}  // namespace

void Mouse::SetMousePos(int p_iX, int p_iY) {
    dravik::Platform* platform = dravik::Platform::m_pPlatform;
    if (!platform || !platform->HasVirtualScreen()) {
        m_iX = p_iX;
        m_iY = p_iY;
        return;
    }
    const int screenW = platform->GetScreenWidth(0);
    const int screenH = platform->GetScreenHeight(0);
    const int deviceW = platform->GetDeviceScreenWidth();
    const int deviceH = platform->GetDeviceScreenHeight();
    const math::Fixed deviceAspect = SafeDiv(math::Fixed(deviceW), math::Fixed(deviceH));
    const math::Fixed screenAspect = SafeDiv(math::Fixed(screenW), math::Fixed(screenH));
    if (deviceAspect < screenAspect) {
        // Full width, bars above and below.
        const math::Fixed areaH = SafeDiv(math::Fixed(deviceW), screenAspect);
        const math::Fixed bar = (math::Fixed(deviceH) - areaH) / math::Fixed(2);
        m_iX = MapAlongSpan(p_iX, screenW, deviceW);
        m_iY = MapAcrossBars(p_iY, bar, areaH, screenH);
    } else {
        // Full height, bars left and right.
        const math::Fixed areaW = math::Fixed(deviceH) * screenAspect;
        const math::Fixed bar = (math::Fixed(deviceW) - areaW) / math::Fixed(2);
        m_iX = MapAcrossBars(p_iX, bar, areaW, screenW);
        m_iY = MapAlongSpan(p_iY, screenH, deviceH);
    }
}

}  // namespace io
