#ifndef GFX_SCREEN_H
#define GFX_SCREEN_H

#include "GLO_Platform.h"

namespace gfx {

// The platform's screen as the renderer sees it: 0 x 0 and the unturned
// orientation while no platform exists.
inline int ScreenWidth()
{
    return dravik::Platform::m_pPlatform != nullptr ? dravik::Platform::m_pPlatform->GetScreenWidth(0) : 0;
}

inline int ScreenHeight()
{
    return dravik::Platform::m_pPlatform != nullptr ? dravik::Platform::m_pPlatform->GetScreenHeight(0) : 0;
}

// 0 and 1 are the two turned screens.
inline int ScreenOrientation()
{
    return dravik::Platform::m_pPlatform != nullptr ? static_cast<int>(dravik::Platform::m_pPlatform->GetOrientation())
                                                    : static_cast<int>(dravik::SCREEN_ORIENTATION_LANDSCAPE);
}

inline bool IsTurnedOrientation(int p_iOrientation)
{
    return p_iOrientation == 0 || p_iOrientation == 1;
}

}  // namespace gfx

#endif
