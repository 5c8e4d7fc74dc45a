#ifndef ENT_PROPERTYRANGE_H
#define ENT_PROPERTYRANGE_H

#include "ent/ENT_ValueProperty.h"

namespace ent {

// Value ranges with their random (and uniform) flags. The flags print as 0
// or 1 and parse as set exactly for 1; colour bytes keep the low 8 bits of
// the number read.
ENT_DECLARE_VALUE_PROPERTY(IntRangeProperty, PT_INT_RANGE, IntRange, GetIntRange, m_value)
ENT_DECLARE_VALUE_PROPERTY(FloatRangeProperty, PT_FLOAT_RANGE, FloatRange, GetFloatRange, m_value)
ENT_DECLARE_VALUE_PROPERTY(Vec2DRangeProperty, PT_VEC2D_RANGE, Vec2DRange, GetVec2DRange, m_value)
ENT_DECLARE_VALUE_PROPERTY(Vec3DRangeProperty, PT_VEC3D_RANGE, Vec3DRange, GetVec3DRange, m_value)
ENT_DECLARE_VALUE_PROPERTY(Color3bRangeProperty, PT_COLOR3B_RANGE, Color3bRange, GetColor3bRange, m_value)
ENT_DECLARE_VALUE_PROPERTY(Color4bRangeProperty, PT_COLOR4B_RANGE, Color4bRange, GetColor4bRange, m_value)

}  // namespace ent

#endif
