// The four transforms of a runtime-interpolated bone: sampling between keyed
// samples, and storing samples by binding.

#include "gfx/3D/DAE_Animation.h"

namespace gfx {
namespace collada {

namespace {

// True when samples k and k + 1 exist.
bool Between(int p_k, uint32_t p_uCount)
{
    // The widening to 64 bits keeps k + 1 from overflowing at the largest int. With 5 samples,
    // frames 0 to 3 pass; frame 4 has no successor, so the Resample methods fall back to their
    // base value there.
    return p_k >= 0 && int64_t(p_k) + 1 < int64_t(p_uCount);
}

bool SlotExists(int p_iIndex, uint32_t p_uCount)
{
    return p_iIndex >= 0 && uint32_t(p_iIndex) < p_uCount;
}

math::Vec3D Lerp(const math::Vec3D& p_a, const math::Vec3D& p_b, math::Fixed p_t)
{
    math::Vec3D v;
    v.Interpolate(p_a, p_b, p_t);
    return v;
}

const math::Fixed kDeg360 = math::Fixed(360);
const math::Fixed kDeg180 = math::Fixed(180);
const math::Fixed kLastBelow360 = math::Fixed::FromRaw(0x167FFFF);
const math::Fixed kPi = math::Fixed::FromRaw(0x3243F);

// Brings an angle into 0 up to the last 16.16 step below 360, one full turn per pass: -30 becomes
// 330, and 360 becomes 0.
math::Fixed Wrap360(math::Fixed p_a)
{
    while (p_a < math::Fixed()) p_a += kDeg360;
    while (p_a > kLastBelow360) p_a -= kDeg360;
    return p_a;
}

math::Fixed Radians(math::Fixed p_degrees)
{
    // Dividing first keeps the intermediate small: 90 degrees gives 0.5, then about 1.5708.
    return (p_degrees / kDeg180) * kPi;
}

}  // namespace

math::Matrix4 Bone_RuntimeInterp::BoneTransform_Matrix::Resample(int p_iFrame, math::Fixed p_t) const
{
    if (!Between(p_iFrame, m_lSamples.GetCount())) return m_mBase;
    const math::Matrix4& a = m_lSamples[uint32_t(p_iFrame)];
    const math::Matrix4& b = m_lSamples[uint32_t(p_iFrame) + 1];
    const math::Fixed s = math::FIXED_ONE - p_t;
    math::Matrix4 m;
    // A plain blend per element: p_t = 0 gives a and p_t = 1 gives b. Between two different
    // rotations the result is in general not a pure rotation.
    for (int i = 0; i < 16; ++i) m[i] = s * a[i] + p_t * b[i];
    return m;
}

math::Matrix4 Bone_RuntimeInterp::BoneTransform_Translate::Resample(int p_iFrame, math::Fixed p_t) const
{
    math::Matrix4 m;
    if (!Between(p_iFrame, m_lSamples.GetCount())) return m.TranslationMatrix(m_vBase);
    return m.TranslationMatrix(Lerp(m_lSamples[uint32_t(p_iFrame)], m_lSamples[uint32_t(p_iFrame) + 1], p_t));
}

math::Matrix4 Bone_RuntimeInterp::BoneTransform_Scaling::Resample(int p_iFrame, math::Fixed p_t) const
{
    math::Matrix4 m;
    const math::Vec3D s = Between(p_iFrame, m_lSamples.GetCount())
                              ? Lerp(m_lSamples[uint32_t(p_iFrame)], m_lSamples[uint32_t(p_iFrame) + 1], p_t)
                              : m_vBase;
    return m.ScaleMatrix(s.x, s.y, s.z);
}

// Blends two angles in degrees along the shorter arc, by lifting the smaller one a full turn when
// they lie 180 or more apart. For 350 and 10 at 0.5, the 10 becomes 370, the blend is 360, and the
// last step brings it to 0.
math::Fixed Bone_RuntimeInterp::BoneTransform_Rotation::BlendAngle(math::Fixed p_a0, math::Fixed p_a1, math::Fixed p_t)
{
    math::Fixed a0 = Wrap360(p_a0);
    math::Fixed a1 = Wrap360(p_a1);
    const math::Fixed d = a0 - a1;
    // A gap of exactly 180 counts as the long way: 0 and 180 blend as 360 down to 180, so the
    // midpoint is 270.
    const bool shortWay = (d < math::Fixed() ? -d : d) < kDeg180;
    if (!shortWay) {
        if (a0 < a1) {
            a0 += kDeg360;
        } else {
            a1 += kDeg360;
        }
    }
    math::Fixed a = (math::FIXED_ONE - p_t) * a0 + p_t * a1;
    // Only a lifted angle can carry the blend to 360 or beyond; two wrapped angles blend to a
    // value below it.
    if (!shortWay && a >= kDeg360) a -= kDeg360;
    return a;
}

math::Matrix4 Bone_RuntimeInterp::BoneTransform_Rotation::Resample(int p_iFrame, math::Fixed p_t) const
{
    math::Matrix4 m;
    if (!Between(p_iFrame, m_lAngleSamples.GetCount())) return m.RotateAxisMatrix(m_vAxis, Radians(m_baseAngle));
    const math::Fixed angle =
        BlendAngle(m_lAngleSamples[uint32_t(p_iFrame)], m_lAngleSamples[uint32_t(p_iFrame) + 1], p_t);
    // A copy is normalised because the method is const and the stored axis must stay as it was
    // read.
    math::Vec3D axis = m_vAxis;
    axis.Normalize();
    return m.RotateAxisMatrix(axis, Radians(angle));
}

bool Bone_RuntimeInterp::BoneTransform_Translate::AppendSample(EAnimBindingClass p_eBinding, int p_iIndex,
                                                               const ZUL::List<math::Fixed>& p_lValues)
{
    // Despite the name nothing is appended: the slot must already exist, so the list has to be
    // sized before samples are stored.
    if (!SlotExists(p_iIndex, m_lSamples.GetCount())) return false;
    math::Vec3D& v = m_lSamples[uint32_t(p_iIndex)];
    const uint32_t n = p_lValues.GetCount();
    // A sample arrives whole or one component at a time. The single-component bindings leave the
    // other two as they are, so three separate channels can fill the same slot in any order.
    if (p_eBinding == ANIM_BINDING_TRANSLATION && n == 3) {
        v = math::Vec3D(p_lValues[0], p_lValues[1], p_lValues[2]);
        return true;
    }
    if (n != 1) return false;
    if (p_eBinding == ANIM_BINDING_TRANSLATION_X) {
        v.x = p_lValues[0];
    } else if (p_eBinding == ANIM_BINDING_TRANSLATION_Y) {
        v.y = p_lValues[0];
    } else if (p_eBinding == ANIM_BINDING_TRANSLATION_Z) {
        v.z = p_lValues[0];
    } else {
        return false;
    }
    return true;
}

bool Bone_RuntimeInterp::BoneTransform_Rotation::AppendSample(EAnimBindingClass p_eBinding, int p_iIndex,
                                                              const ZUL::List<math::Fixed>& p_lValues)
{
    // Binding and value count are checked before the slot is touched, so a refused call leaves the
    // samples unchanged.
    if (p_eBinding != ANIM_BINDING_ROTATION_ANGLE || p_lValues.GetCount() != 1) return false;
    if (!SlotExists(p_iIndex, m_lAngleSamples.GetCount())) return false;
    m_lAngleSamples[uint32_t(p_iIndex)] = p_lValues[0];
    return true;
}

bool Bone_RuntimeInterp::BoneTransform_Matrix::AppendSample(EAnimBindingClass p_eBinding, int p_iIndex,
                                                            const ZUL::List<math::Fixed>& p_lValues)
{
    if (p_eBinding != ANIM_BINDING_MATRIX || p_lValues.GetCount() != 16) return false;
    if (!SlotExists(p_iIndex, m_lSamples.GetCount())) return false;
    // The values come row by row.
    math::Matrix4 m;
    m.SetMatrix(p_lValues.GetData());
    m.Transpose();
    m_lSamples[uint32_t(p_iIndex)] = m;
    return true;
}

// No binding is accepted here; scaling samples are filled by the packed-model reader, straight
// into the list.
bool Bone_RuntimeInterp::BoneTransform_Scaling::AppendSample(EAnimBindingClass, int, const ZUL::List<math::Fixed>&)
{
    return false;
}

}  // namespace collada
}  // namespace gfx
