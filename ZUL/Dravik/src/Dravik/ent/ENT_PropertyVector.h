#ifndef ENT_PROPERTYVECTOR_H
#define ENT_PROPERTYVECTOR_H

#include "ent/ENT_ValueProperty.h"

namespace ent {

// Vectors and colours of math::Fixed components, printed as "%f" numbers
// separated by ", ". Parsing stores the numbers it finds, 0 for the missing
// ones, and logs an error when some are missing.

ENT_DECLARE_VALUE_PROPERTY(Vec2DProperty, PT_VEC2D, math::Vec2D, GetVec2D, m_vValue)
ENT_DECLARE_VALUE_PROPERTY(Vec3DProperty, PT_VEC3D, math::Vec3D, GetVec3D, m_vValue)
ENT_DECLARE_VALUE_PROPERTY(ColorRGBAProperty, PT_COLOR_RGBA, ColorRGBA, GetColorRGBA, m_cValue)
ENT_DECLARE_VALUE_PROPERTY(ColorRGBProperty, PT_COLOR_RGB, ColorRGB, GetColorRGB, m_cValue)

// Differs from its parent only in its type id; its typed getter stays
// GetColorRGB.
class ColorFloatRGBProperty : public ColorRGBProperty {
public:
    E_PropertyType GetType() const override { return PT_COLOR_FLOAT_RGB; }
};

}  // namespace ent

#endif
