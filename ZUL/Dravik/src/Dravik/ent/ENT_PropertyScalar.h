#ifndef ENT_PROPERTYSCALAR_H
#define ENT_PROPERTYSCALAR_H

#include "ent/ENT_ValueProperty.h"

namespace ent {

ENT_DECLARE_VALUE_PROPERTY(IntProperty, PT_INT, int32_t, GetInt, m_iValue)

// The id of another entity, -1 for none.
class LinkProperty : public IntProperty {
public:
    E_PropertyType GetType() const override { return PT_LINK; }
};

ENT_DECLARE_VALUE_PROPERTY(UIntProperty, PT_UINT, uint32_t, GetUInt, m_uValue)
ENT_DECLARE_VALUE_PROPERTY(FloatProperty, PT_FLOAT, math::Fixed, GetFloat, m_fValue)

// Its text form is "1" or "0"; SetString sets it exactly for the text "1".
ENT_DECLARE_VALUE_PROPERTY(BoolProperty, PT_BOOL, bool, GetBool, m_bValue)

}  // namespace ent

#endif
