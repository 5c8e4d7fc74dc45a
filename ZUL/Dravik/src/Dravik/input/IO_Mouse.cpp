#include "input/IO_Mouse.h"

#include <cstdint>

#include "GLO_Platform.h"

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

// 16.16 values held in 64 bits. Products of pixel sizes (240 x 320) lie outside
// the 32-bit 16.16 range and would wrap; kept wide, each step rounds exactly as
// math::Fixed does: products shifted right by 16, quotients truncated.
typedef int64_t Wide;

Wide ToWide(int p_iValue)
{
    return static_cast<Wide>(p_iValue) * 65536;
}

Wide WideMul(Wide p_a, Wide p_b)
{
    return (p_a * p_b) >> 16;
}

// A zero divisor gives 0 instead of trapping.
Wide WideDiv(Wide p_a, Wide p_b)
{
    return p_b == 0 ? 0 : p_a * 65536 / p_b;
}

int IntPart(Wide p_a)
{
    return static_cast<int>(p_a >> 16);
}

// Maps one device coordinate along the axis that the game area spans:
// pos x screen / device.
int MapAlongSpan(int p_iPos, int p_iScreen, int p_iDevice)
{
    return IntPart(WideDiv(WideMul(ToWide(p_iPos), ToWide(p_iScreen)), ToWide(p_iDevice)));
}

// Maps one device coordinate across the axis that has letterbox bars:
// (pos - bar) / area x screen.
int MapAcrossBars(int p_iPos, Wide p_bar, Wide p_area, int p_iScreen)
{
    return IntPart(WideMul(WideDiv(ToWide(p_iPos) - p_bar, p_area), ToWide(p_iScreen)));
}

// The length of the game area across the barred axis (device x screen / screen
// of the spanned axis) and the width of one bar.
void Area(int p_iDeviceSpan, int p_iScreenAcross, int p_iScreenSpan, int p_iDeviceAcross, Wide& p_area, Wide& p_bar)
{
    p_area = WideDiv(WideMul(ToWide(p_iDeviceSpan), ToWide(p_iScreenAcross)), ToWide(p_iScreenSpan));
    p_bar = WideDiv(ToWide(p_iDeviceAcross) - p_area, ToWide(2));
}

}  // namespace

void Mouse::SetMousePos(int p_iX, int p_iY)
{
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
    const Wide deviceAspect = WideDiv(ToWide(deviceW), ToWide(deviceH));
    const Wide screenAspect = WideDiv(ToWide(screenW), ToWide(screenH));
    Wide area = 0;
    Wide bar = 0;
    if (deviceAspect < screenAspect) {
        // Full width, bars above and below.
        Area(deviceW, screenH, screenW, deviceH, area, bar);
        m_iX = MapAlongSpan(p_iX, screenW, deviceW);
        m_iY = MapAcrossBars(p_iY, bar, area, screenH);
    } else {
        // Full height, bars left and right.
        Area(deviceH, screenW, screenH, deviceW, area, bar);
        m_iX = MapAcrossBars(p_iX, bar, area, screenW);
        m_iY = MapAlongSpan(p_iY, screenH, deviceH);
    }
}

}  // namespace io
