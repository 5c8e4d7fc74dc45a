#ifndef GFX_LIGHTINGPARAMS_H
#define GFX_LIGHTINGPARAMS_H

#include <cstdint>

namespace gfx {

// The lights a drawable hands to a pass that needs lighting. The render
// queue resets the three counts once per phase of its 3D pass; drawables
// that know lights add theirs.
class LightingParams {
public:
    uint32_t m_uiNumDirectionalLights = 0;
    uint32_t m_uiNumPointLights = 0;
    uint32_t m_uiNumSpotLights = 0;

    void ResetCounts()
    {
        m_uiNumDirectionalLights = 0;
        m_uiNumPointLights = 0;
        m_uiNumSpotLights = 0;
    }
};

}  // namespace gfx

#endif
