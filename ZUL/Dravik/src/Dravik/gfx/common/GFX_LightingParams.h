#ifndef GFX_LIGHTINGPARAMS_H
#define GFX_LIGHTINGPARAMS_H

#include <cstdint>
#include <cstring>

#include "math/MATH_Fixed.h"

namespace gfx {

// The lights a drawable hands to a pass that needs lighting: one slot per
// light kind holding that light's data record (eight values for a
// directional or point light, sixteen for a spot light) and a count per
// kind. The render queue resets the three counts once per phase of its 3D
// pass; drawables that know lights add theirs.
class LightingParams {
public:
    static const int kDirectionalSize = 8;
    static const int kPointSize = 8;
    static const int kSpotSize = 16;

    uint32_t m_uiNumDirectionalLights = 0;
    uint32_t m_uiNumPointLights = 0;
    uint32_t m_uiNumSpotLights = 0;
    math::Fixed m_aDirectional[kDirectionalSize];
    math::Fixed m_aPoint[kPointSize];
    math::Fixed m_aSpot[kSpotSize];

    void ResetCounts()
    {
        m_uiNumDirectionalLights = 0;
        m_uiNumPointLights = 0;
        m_uiNumSpotLights = 0;
    }
    // Copy a light's data record into its slot and count it; a null record
    // is ignored.
    void SetDirectional(const math::Fixed* p_pData)
    {
        Copy(m_aDirectional, p_pData, kDirectionalSize, m_uiNumDirectionalLights);
    }
    void SetPoint(const math::Fixed* p_pData) { Copy(m_aPoint, p_pData, kPointSize, m_uiNumPointLights); }
    void SetSpot(const math::Fixed* p_pData) { Copy(m_aSpot, p_pData, kSpotSize, m_uiNumSpotLights); }

private:
    static void Copy(math::Fixed* p_pTo, const math::Fixed* p_pFrom, int p_iCount, uint32_t& p_rCount)
    {
        if (p_pFrom == nullptr) return;
        std::memcpy(static_cast<void*>(p_pTo), p_pFrom, sizeof(math::Fixed) * size_t(p_iCount));
        ++p_rCount;
    }
};

}  // namespace gfx

#endif
