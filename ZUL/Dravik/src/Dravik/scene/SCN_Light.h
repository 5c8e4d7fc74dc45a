#ifndef SCN_LIGHT_H
#define SCN_LIGHT_H

// Light nodes: directional, point and spot lights. Each packs its colour,
// position or direction and falloff into a block of 16.16 values, rebuilt
// only after the light moved or was marked changed. A light files itself in
// its scene's lists when made (directional lights apart from the others).

#include <cstdint>

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_Node.h"

namespace scene {

class Light : public Node {
public:
    enum LightType { LIGHT_POINT = 0, LIGHT_DIRECTIONAL = 1, LIGHT_SPOT = 2 };

    explicit Light(Scene3D* p_pScene);
    ~Light() override;

    NodeType GetType() const override { return NODE_TYPE_LIGHT; }
    void UpdateTransform() override;
    virtual int GetLightType() const = 0;
    virtual const math::Fixed* GetLightData() = 0;
    // After a change of colour, intensity, range, angles or parameters.
    void MarkChanged() { m_bLightDataDirty = 1; }

    math::Fixed m_aColor[3];   // white by default
    math::Fixed m_fIntensity;  // 1.0 by default
    uint8_t m_bLightDataDirty;

protected:
    bool NeedsRebuild() const { return m_bLightDataDirty || TransformDirty(); }
    void ColourTimesIntensity(math::Fixed* p_pOut) const;
};

class DirectionalLight : public Light {
public:
    explicit DirectionalLight(Scene3D* p_pScene);
    int GetLightType() const override { return LIGHT_DIRECTIONAL; }
    const math::Fixed* GetLightData() override;

    math::Fixed m_aLightData[8];
    uint8_t m_bFixedDirection;
    math::Vec3D m_vFixedDirection;
};

class PointLight : public Light {
public:
    // The light's box (what the octree files and intersects) is the cube of
    // the range around it.
    PointLight(Scene3D* p_pScene, math::Fixed p_fRange);
    int GetLightType() const override { return LIGHT_POINT; }
    const math::Fixed* GetLightData() override;
    // Changes the range, its box and marks the data for rebuilding.
    void SetRange(math::Fixed p_fRange);

    math::Fixed m_fRange;
    math::Fixed m_fPositionParam;
    math::Fixed m_aLightData[8];

protected:
    // 1 / range², saturated (range 0 or under 1/256 has no finite value).
    math::Fixed InverseRangeSquared() const;
};

class SpotLight : public PointLight {
public:
    SpotLight(Scene3D* p_pScene, math::Fixed p_fRange, math::Fixed p_fInnerDegrees, math::Fixed p_fOuterDegrees);
    int GetLightType() const override { return LIGHT_SPOT; }
    const math::Fixed* GetLightData() override;

    math::Fixed m_fInnerAngle;
    math::Fixed m_fOuterAngle;
    math::Fixed m_fSpotParam;
    math::Fixed m_aSpotLightData[16];
};

}  // namespace scene

#endif
