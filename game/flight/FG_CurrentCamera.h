#pragma once
// The camera the flight world draws with this frame; null before the
// graphics state is up.
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

namespace zoq {

inline gfx::Camera2D* CurrentCamera()
{
    return gfx::State::m_pInstance ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
}

}  // namespace zoq
