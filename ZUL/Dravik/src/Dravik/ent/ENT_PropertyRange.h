#ifndef ENT_PROPERTYRANGE_H
#define ENT_PROPERTYRANGE_H

#include "ent/ENT_Property.h"

namespace ent {

// Value ranges with their random (and uniform) flags. The flags print as 0
// or 1 and parse as set exactly for 1; colour bytes keep the low 8 bits of
// the number read.
#define ENT_DECLARE_RANGE_PROPERTY(CLASS, TYPE_ID, VALUE, GETTER)                  \
    class CLASS : public Property {                                                \
    public:                                                                        \
        E_PropertyType GetType() const override { return TYPE_ID; }                \
        VALUE GETTER() const override { return m_value; }                          \
        void GetString(char* p_szBuffer, unsigned p_uSize) const override;         \
        void SetString(const char* p_szText) override;                             \
        void GetValue(void* p_pOut) const override { *static_cast<VALUE*>(p_pOut) = m_value; } \
        void SetValue(const void* p_pIn) override;                                 \
        void Write(dravik::MemoryStream& p_ms) const override;                     \
        bool Read(dravik::MemoryStream& p_ms) override;                            \
        bool Equals(const Property* p_pOther) const override;                      \
                                                                                   \
        VALUE m_value{};                                                           \
                                                                                   \
    protected:                                                                     \
        void CopyValueTo(Property* p_pCopy) const override { static_cast<CLASS*>(p_pCopy)->m_value = m_value; } \
    };

ENT_DECLARE_RANGE_PROPERTY(IntRangeProperty, PT_INT_RANGE, IntRange, GetIntRange)
ENT_DECLARE_RANGE_PROPERTY(FloatRangeProperty, PT_FLOAT_RANGE, FloatRange, GetFloatRange)
ENT_DECLARE_RANGE_PROPERTY(Vec2DRangeProperty, PT_VEC2D_RANGE, Vec2DRange, GetVec2DRange)
ENT_DECLARE_RANGE_PROPERTY(Vec3DRangeProperty, PT_VEC3D_RANGE, Vec3DRange, GetVec3DRange)
ENT_DECLARE_RANGE_PROPERTY(Color3bRangeProperty, PT_COLOR3B_RANGE, Color3bRange, GetColor3bRange)
ENT_DECLARE_RANGE_PROPERTY(Color4bRangeProperty, PT_COLOR4B_RANGE, Color4bRange, GetColor4bRange)

#undef ENT_DECLARE_RANGE_PROPERTY

} // namespace ent

#endif
