#include "ent/ENT_PropertyScalar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZUL_String.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyText.h"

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

namespace {

// str::toFlt reads at most four decimals (weights 6554, 655, 65 and 6 raw),
// so only some values have a text it reads exactly: the shortest such text,
// or false when the value has none.
bool ShortTextOf(int32_t p_iRaw, char* p_szBuffer, unsigned p_uSize)
{
    const uint32_t u = p_iRaw < 0 ? 0u - static_cast<uint32_t>(p_iRaw) : static_cast<uint32_t>(p_iRaw);
    const uint32_t uFrac = u & 0xFFFFu;
    const char* szSign = p_iRaw < 0 ? "-" : "";
    int iScale = 1;
    for (int iPlaces = 0; iPlaces <= 4; ++iPlaces, iScale *= 10)
        for (int d = 0; d < iScale; ++d) {
            // The digits of d, padded to iPlaces, weighted as the reader does.
            uint32_t uRaw = 0, uWeight = 6554;
            for (int k = iScale / 10; k > 0; k /= 10) {
                uRaw += static_cast<uint32_t>((d / k) % 10) * uWeight;
                uWeight = (uWeight * 6554u) >> 16;
            }
            if (uRaw != uFrac || (iPlaces > 0 && d % 10 == 0)) continue;
            if (iPlaces == 0)
                std::snprintf(p_szBuffer, p_uSize, "%s%u", szSign, u >> 16);
            else
                std::snprintf(p_szBuffer, p_uSize, "%s%u.%0*d", szSign, u >> 16, iPlaces, d);
            return true;
        }
    return false;
}

unsigned FractionDigits(const char* p_szText)
{
    const char* p = p_szText;
    if (*p == '-') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != '.') return 0;
    unsigned n = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p) ++n;
    return n;
}

}  // namespace

// A value is written as the shortest text str::toFlt reads back exactly;
// one that has none gets five decimals, which the reader takes as an exact
// decimal (to the nearest raw value), so every value comes back unchanged.
void FloatProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    if (ShortTextOf(m_fValue.Raw(), p_szBuffer, p_uSize)) return;
    std::snprintf(p_szBuffer, p_uSize, "%.5f", m_fValue.Raw() / 65536.0);
}

void FloatProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    if (FractionDigits(p_szText) <= 4) {
        m_fValue = str::toFlt(p_szText);
        return;
    }
    m_fValue = text::FixedFromNumber(std::strtod(p_szText, nullptr));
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
