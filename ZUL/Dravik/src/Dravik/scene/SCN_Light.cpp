/*
 * Keeps the scene's lights and packs each one into an array of fixed-point values: colour times
 * intensity first, then range, position, direction and cone values as the kind of light needs.
 * GetLightData returns the cached array until NeedsRebuild asks for a new one. Constructors enter
 * a light in one of the scene's lists, and the base destructor takes it out again.
 */
#include "scene/SCN_Light.h"

#include "math/MATH_Trig.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_Scene3D.h"

namespace scene {

namespace {

int32_t Saturate(int64_t p_v)
{
    if (p_v > 0x7fffffff) return 0x7fffffff;
    if (p_v < -0x7fffffffLL - 1) return int32_t(-0x7fffffffLL - 1);
    return int32_t(p_v);
}

// 1 / x in 16.16, saturated at the largest value for x = 0.
math::Fixed Reciprocal(int64_t p_xRaw)
{
    if (p_xRaw == 0) return math::Fixed::FromRaw(0x7fffffff);
    // The dividend is 1.0 shifted up by another 16 bits, so the quotient is again 16.16: 2.0 is
    // raw 131072 and gives 32768, or 0.5. Raw 1 and 2 would exceed 32 bits and saturate.
    return math::Fixed::FromRaw(Saturate((int64_t(1) << 32) / p_xRaw));
}

// cos(angle / 2) of a full opening angle in degrees.
math::Fixed HalfAngleCos(math::Fixed p_degrees)
{
    // 205887 is pi in 16.16, and the product needs 64 bits. 90 degrees becomes raw 102943, about
    // 1.571, and half of that has a cosine of about 0.707.
    const int32_t radians = int32_t(int64_t(p_degrees.Raw()) * 205887 / (180 * 65536));
    return math::Cos(math::Fixed::FromRaw(radians / 2));
}

}  // namespace

Light::Light(Scene3D* p_pScene) : Node(p_pScene, false), m_fIntensity(1), m_bLightDataDirty(1)
{
    m_aColor[0] = m_aColor[1] = m_aColor[2] = math::Fixed(1);
}

Light::~Light()
{
    OctreeSceneManager::RemoveFromCell(this);
    // Actors holding this light forget it; a light deleted directly leaves
    // no pointer in the scene's lists.
    if (m_pScene != nullptr) {
        // Both lists are tried, because the base does not know which one the derived constructor
        // used.
        m_pScene->m_lDirectionalLights.Remove(static_cast<Node*>(this));
        m_pScene->m_lLights.Remove(static_cast<Node*>(this));
        for (ZUL::ListIterator it = m_pScene->m_lActors.First(); !it.IsEnd(); ++it) {
            Actor* a = static_cast<Actor*>(static_cast<Node*>(*it));
            if (a->m_pAttachedLight == this) a->AttachLights(nullptr, 0);
        }
    }
}

void Light::UpdateTransform()
{
    Node::UpdateTransform();
    // Position and direction are part of the packed data, so a moved light must be packed again.
    m_bLightDataDirty = 1;
}

void Light::ColourTimesIntensity(math::Fixed* p_pOut) const
{
    for (int c = 0; c < 3; ++c) p_pOut[c] = m_aColor[c] * m_fIntensity;
}

DirectionalLight::DirectionalLight(Scene3D* p_pScene)
    : Light(p_pScene), m_aLightData(), m_bFixedDirection(0), m_vFixedDirection(0, 0, 1)
{
    if (p_pScene != nullptr) p_pScene->m_lDirectionalLights.PushBack(static_cast<Node*>(this));
}

const math::Fixed* DirectionalLight::GetLightData()
{
    if (!NeedsRebuild()) return m_aLightData;
    ColourTimesIntensity(m_aLightData);
    m_aLightData[3] = math::Fixed();
    if (m_bFixedDirection) {
        m_aLightData[4] = m_vFixedDirection.x;
        m_aLightData[5] = m_vFixedDirection.y;
        m_aLightData[6] = m_vFixedDirection.z;
    } else {
        const math::Matrix4& m = GetTransform();
        // The direction is the matrix's third column, taken as it is, without normalising.
        m_aLightData[4] = m[8];
        m_aLightData[5] = m[9];
        m_aLightData[6] = m[10];
    }
    m_aLightData[7] = math::Fixed();
    // Cleared last: a transform update during the build would set the flag again through
    // Light::UpdateTransform.
    m_bLightDataDirty = 0;
    return m_aLightData;
}

PointLight::PointLight(Scene3D* p_pScene, math::Fixed p_fRange)
    : Light(p_pScene), m_fRange(), m_fPositionParam(), m_aLightData()
{
    SetRange(p_fRange);
    if (p_pScene != nullptr) p_pScene->m_lLights.PushBack(static_cast<Node*>(this));
}

void PointLight::SetRange(math::Fixed p_fRange)
{
    // The sign is dropped, so -5 and 5 both give range 5 and a box from -5 to 5 on each axis.
    m_fRange = p_fRange < math::Fixed() ? -p_fRange : p_fRange;
    m_boundingBox.min = math::Vec3D(-m_fRange, -m_fRange, -m_fRange);
    m_boundingBox.max = math::Vec3D(m_fRange, m_fRange, m_fRange);
    m_bLightDataDirty = 1;
    SetDirtyTransform();
}

math::Fixed PointLight::InverseRangeSquared() const
{
    // range² in 16.16 kept in 64 bits: it no longer fits from 181 on, and is
    // 0 under 1/256 (where the reciprocal saturates).
    const int64_t r2 = (int64_t(m_fRange.Raw()) * m_fRange.Raw()) >> 16;
    // Range 10 gives 100.0 here and a result of raw 655, just under 0.01.
    return Reciprocal(r2);
}

const math::Fixed* PointLight::GetLightData()
{
    if (!NeedsRebuild()) return m_aLightData;
    // The qualified call bypasses Light::UpdateTransform, which would mark the data dirty.
    Node::UpdateTransform();
    ColourTimesIntensity(m_aLightData);
    m_aLightData[3] = InverseRangeSquared();
    m_aLightData[4] = m_vPosition.x;
    m_aLightData[5] = m_vPosition.y;
    m_aLightData[6] = m_vPosition.z;
    m_aLightData[7] = m_fPositionParam;
    m_bLightDataDirty = 0;
    return m_aLightData;
}

// The PointLight constructor already sets the range and enters the light in m_lLights, so nothing
// is registered here.
SpotLight::SpotLight(Scene3D* p_pScene, math::Fixed p_fRange, math::Fixed p_fInnerDegrees, math::Fixed p_fOuterDegrees)
    : PointLight(p_pScene, p_fRange),
      m_fInnerAngle(p_fInnerDegrees),
      m_fOuterAngle(p_fOuterDegrees),
      m_fSpotParam(),
      m_aSpotLightData()
{
}

const math::Fixed* SpotLight::GetLightData()
{
    if (!NeedsRebuild()) return m_aSpotLightData;
    const math::Matrix4& m = GetTransform();
    math::Fixed* d = m_aSpotLightData;
    ColourTimesIntensity(d);
    d[3] = InverseRangeSquared();
    d[4] = m_vPosition.x;
    d[5] = m_vPosition.y;
    d[6] = m_vPosition.z;
    // Both angles are full openings. Outer 90 and inner 60 degrees give cosines of about 0.707 and
    // 0.866, and a falloff factor of about 6.29 in d[11].
    const math::Fixed cosOuter = HalfAngleCos(m_fOuterAngle);
    const math::Fixed cosInner = HalfAngleCos(m_fInnerAngle);
    d[7] = cosOuter;
    // A spot light points along the matrix's first column, unlike a directional light, which uses
    // the third.
    d[8] = m[0];
    d[9] = m[1];
    d[10] = m[2];
    // Equal angles have no falloff band: the reciprocal saturates.
    d[11] = Reciprocal(int64_t(cosInner.Raw()) - cosOuter.Raw());
    d[12] = m_fSpotParam;
    d[13] = m_fPositionParam;
    d[14] = d[15] = math::Fixed();
    m_bLightDataDirty = 0;
    return d;
}

}  // namespace scene
