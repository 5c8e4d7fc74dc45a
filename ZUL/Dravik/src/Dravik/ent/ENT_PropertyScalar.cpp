#include "ent/ENT_PropertyScalar.h"

#include <cstring>

#include "ZUL_String.h"
#include "ent/ENT_Packed.h"

namespace ent {

// ---- int and link ----------------------------------------------------------

void IntProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%d", m_iValue);
}

void IntProperty::SetString(const char* p_szText)
{
    if (p_szText) m_iValue = str::toInt(p_szText);
}

void IntProperty::SetValue(const void* p_pIn)
{
    std::memcpy(&m_iValue, p_pIn, sizeof(m_iValue));
}

void IntProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendI32(p_ms, m_iValue);
}

bool IntProperty::Read(dravik::MemoryStream& p_ms)
{
    return packed::TakeI32(p_ms, m_iValue);
}

bool IntProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && p_pOther->GetInt() == m_iValue;
}

// ---- uint ------------------------------------------------------------------

void UIntProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%u", m_uValue);
}

void UIntProperty::SetString(const char* p_szText)
{
    if (p_szText) m_uValue = str::toUInt(p_szText);
}

void UIntProperty::SetValue(const void* p_pIn)
{
    std::memcpy(&m_uValue, p_pIn, sizeof(m_uValue));
}

void UIntProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendU32(p_ms, m_uValue);
}

bool UIntProperty::Read(dravik::MemoryStream& p_ms)
{
    return packed::TakeU32(p_ms, m_uValue);
}

bool UIntProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && p_pOther->GetUInt() == m_uValue;
}

// ---- float -----------------------------------------------------------------

void FloatProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%f", m_fValue.Raw() / 65536.0);
}

void FloatProperty::SetString(const char* p_szText)
{
    if (p_szText) m_fValue = str::toFlt(p_szText);
}

void FloatProperty::SetValue(const void* p_pIn)
{
    std::memcpy(&m_fValue, p_pIn, sizeof(m_fValue));
}

void FloatProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendFixed(p_ms, m_fValue);
}

bool FloatProperty::Read(dravik::MemoryStream& p_ms)
{
    return packed::TakeFixed(p_ms, m_fValue);
}

bool FloatProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && p_pOther->GetFloat() == m_fValue;
}

// ---- bool ------------------------------------------------------------------

void BoolProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%d", m_bValue ? 1 : 0);
}

void BoolProperty::SetString(const char* p_szText)
{
    if (p_szText) m_bValue = str::cmp(p_szText, "1") == 0;
}

void BoolProperty::SetValue(const void* p_pIn)
{
    // Read as a byte so that a field holding something other than 0 or 1
    // still gives a valid bool.
    unsigned char u = 0;
    std::memcpy(&u, p_pIn, 1);
    m_bValue = u != 0;
}

void BoolProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendU8(p_ms, m_bValue ? 1 : 0);
}

bool BoolProperty::Read(dravik::MemoryStream& p_ms)
{
    return packed::TakeBool(p_ms, m_bValue);
}

bool BoolProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && p_pOther->GetBool() == m_bValue;
}

}  // namespace ent
