// Where a scrolling layer's tiles lie together, in world pixels: the scene
// checks at each screen size compare it with the camera's view.
#pragma once

#include <algorithm>

#include "flight/FG_Layer.h"
#include "gfx/2D/GFX_Quad2D.h"

namespace layertest {

struct Box {
    double left, top, right, bottom;
};

inline double At(math::Fixed p_f)
{
    return p_f.Raw() / 65536.0;
}

// The box the layer's tiles cover as drawn (position plus scaled size).
inline Box Tiles(const zoq::FG_Layer* p_pLayer)
{
    Box b = {1e9, 1e9, -1e9, -1e9};
    for (const gfx::Quad2D* t : p_pLayer->m_pTiles) {
        if (t == nullptr) continue;
        const double x = At(t->GetX()), y = At(t->GetY());
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + At(t->GetWidth() * t->m_vScale.x));
        b.bottom = std::max(b.bottom, y + At(t->GetHeight() * t->m_vScale.y));
    }
    return b;
}

}  // namespace layertest
