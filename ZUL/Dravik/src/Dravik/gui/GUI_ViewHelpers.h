#ifndef GUI_VIEWHELPERS_H
#define GUI_VIEWHELPERS_H

// Small helpers several view sources share, so each reads its screen size,
// flags and percentages the same way.
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace gui {

// The platform's screen in pixels; zero before the platform is up.
inline math::Vec2D PlatformScreenSize()
{
    dravik::Platform* p = dravik::Platform::m_pPlatform;
    if (p == nullptr) return math::Vec2D();
    return math::Vec2D(math::Fixed(p->GetScreenWidth(0)), math::Fixed(p->GetScreenHeight(0)));
}

// Whether a screen file's flag reads "true", in any case; false when absent.
inline bool IsTrue(const char* p_szValue)
{
    return p_szValue != nullptr && str::icmp(p_szValue, "true") == 0;
}

// A percentage as a fraction, shaped as the field converters that take a
// context pointer.
inline math::Fixed Percent(math::Fixed p_f, const void*)
{
    return p_f / math::Fixed(100);
}

}  // namespace gui

#endif
