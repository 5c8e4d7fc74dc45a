/*
 * Gives the vector and colour properties their text form, packed form and equality test through
 * one set of templates. View exposes a value as pointers to its math::Fixed components, and Make
 * rebuilds a value from numbers in that same order, so the templates know a type only through
 * these two overloads. Parsed or unpacked numbers collect in a temporary array before Make
 * replaces the property's member.
 */
#include "ent/ENT_PropertyVector.h"

#include <cstdio>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyText.h"

namespace ent {

namespace {

// Raising this also means adding a format to both tables and an argument in PrintValue and
// ParseValue.
const unsigned kMaxComponents = 4;

// The text form of 1 to 4 components: the numbers' texts are printed with
// "%s" (text::NumberText) and read with "%lf".
const char* const kPrintFormats[kMaxComponents + 1] = {"", "%s", "%s, %s", "%s, %s, %s", "%s, %s, %s, %s"};
// A space here matches white space or nothing, but the comma must follow its number directly:
// "1,2" yields both numbers, "1 , 2" only the first.
const char* const kScanFormats[kMaxComponents + 1] = {"", "%lf", "%lf, %lf", "%lf, %lf, %lf", "%lf, %lf, %lf, %lf"};

// A read-only view of the components of a vector or colour, in text and
// pack order.
struct Components {
    // Pointers into the viewed value, valid only while it lives; entries from m_uCount on are
    // null.
    const math::Fixed* m_p[kMaxComponents];
    unsigned m_uCount;
};

Components View(const math::Vec2D& p_v)
{
    return {{&p_v.x, &p_v.y}, 2};
}
Components View(const math::Vec3D& p_v)
{
    return {{&p_v.x, &p_v.y, &p_v.z}, 3};
}
Components View(const ColorRGBA& p_c)
{
    return {{&p_c.r, &p_c.g, &p_c.b, &p_c.a}, 4};
}
Components View(const ColorRGB& p_c)
{
    return {{&p_c.r, &p_c.g, &p_c.b}, 3};
}

// Builds a value from its components, given in view order.
void Make(const math::Fixed* p_f, math::Vec2D& p_v)
{
    p_v = math::Vec2D(p_f[0], p_f[1]);
}
void Make(const math::Fixed* p_f, math::Vec3D& p_v)
{
    p_v = math::Vec3D(p_f[0], p_f[1], p_f[2]);
}
void Make(const math::Fixed* p_f, ColorRGBA& p_c)
{
    p_c = ColorRGBA{p_f[0], p_f[1], p_f[2], p_f[3]};
}
void Make(const math::Fixed* p_f, ColorRGB& p_c)
{
    p_c = ColorRGB{p_f[0], p_f[1], p_f[2]};
}

// Needs at least two components: the first two are read unconditionally, while a missing third or
// fourth is a null pointer and is replaced by zero.
template <class V>
void PrintValue(char* p_szBuffer, unsigned p_uSize, const V& p_value)
{
    const Components c = View(p_value);
    const math::Fixed zero;
    const text::NumberText t[kMaxComponents] = {text::NumberText(*c.m_p[0]), text::NumberText(*c.m_p[1]),
                                                text::NumberText(c.m_uCount > 2 ? *c.m_p[2] : zero),
                                                text::NumberText(c.m_uCount > 3 ? *c.m_p[3] : zero)};
    // All four texts are passed whatever the count; the chosen format uses the leading ones and
    // ignores the rest.
    str::print(p_szBuffer, p_uSize, kPrintFormats[c.m_uCount], t[0].Get(), t[1].Get(), t[2].Get(), t[3].Get());
}

// Stores the numbers found, 0 for the missing ones, and logs an error
// naming p_szClass when some are missing.
template <class V>
void ParseValue(const char* p_szText, V& p_value, const char* p_szClass)
{
    const unsigned count = View(p_value).m_uCount;
    double d[kMaxComponents] = {0, 0, 0, 0};
    const int n = std::sscanf(p_szText, kScanFormats[count], &d[0], &d[1], &d[2], &d[3]);
    math::Fixed fixed[kMaxComponents];
    for (unsigned i = 0; i < count; ++i) fixed[i] = text::FixedFromNumber(d[i]);
    Make(fixed, p_value);
    // sscanf returns the count of numbers stored, or the negative EOF for empty text; the cast
    // keeps the comparison signed, so EOF also counts as too few. For a vec3d, "1.5, 2" gives n =
    // 2 against 3: (1.5, 2, 0) is stored and the error logged.
    if (n < static_cast<int>(count)) dravik::Logger::LogError("Incorrect number of params in %s::SetString", p_szClass);
}

// Appends the components in view order without a count or type, so the reader must already know
// which kind of value follows.
template <class V>
void WriteValue(dravik::MemoryStream& p_ms, const V& p_value)
{
    const Components c = View(p_value);
    for (unsigned i = 0; i < c.m_uCount; ++i) packed::AppendFixed(p_ms, *c.m_p[i]);
}

// The value changes only when all its components fit in the stream.
template <class V>
bool ReadValue(dravik::MemoryStream& p_ms, V& p_value)
{
    const unsigned count = View(p_value).m_uCount;
    math::Fixed fixed[kMaxComponents];
    // If the stream runs out at the third of three components, the return comes before Make and
    // p_value keeps its old content.
    for (unsigned i = 0; i < count; ++i)
        if (!packed::TakeFixed(p_ms, fixed[i])) return false;
    Make(fixed, p_value);
    return true;
}

// Compares exactly, without a tolerance; both sides have the same type, so one count serves for
// both.
template <class V>
bool SameValue(const V& p_a, const V& p_b)
{
    const Components a = View(p_a);
    const Components b = View(p_b);
    for (unsigned i = 0; i < a.m_uCount; ++i)
        if (*a.m_p[i] != *b.m_p[i]) return false;
    return true;
}

}  // namespace

// ---- vec2d -----------------------------------------------------------------

void Vec2DProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    PrintValue(p_szBuffer, p_uSize, m_vValue);
}

// Null text leaves the value alone and logs nothing, unlike empty text, which zeroes it and logs.
void Vec2DProperty::SetString(const char* p_szText)
{
    if (p_szText) ParseValue(p_szText, m_vValue, "Vec2DProperty");
}

void Vec2DProperty::SetValue(const void* p_pIn)
{
    m_vValue = *static_cast<const math::Vec2D*>(p_pIn);
}

void Vec2DProperty::Write(dravik::MemoryStream& p_ms) const
{
    WriteValue(p_ms, m_vValue);
}

bool Vec2DProperty::Read(dravik::MemoryStream& p_ms)
{
    return ReadValue(p_ms, m_vValue);
}

// The base test must stay first: when it fails, && stops before p_pOther is dereferenced.
bool Vec2DProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && SameValue(p_pOther->GetVec2D(), m_vValue);
}

// ---- vec3d -----------------------------------------------------------------

void Vec3DProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    PrintValue(p_szBuffer, p_uSize, m_vValue);
}

void Vec3DProperty::SetString(const char* p_szText)
{
    if (p_szText) ParseValue(p_szText, m_vValue, "Vec3DProperty");
}

void Vec3DProperty::SetValue(const void* p_pIn)
{
    m_vValue = *static_cast<const math::Vec3D*>(p_pIn);
}

void Vec3DProperty::Write(dravik::MemoryStream& p_ms) const
{
    WriteValue(p_ms, m_vValue);
}

bool Vec3DProperty::Read(dravik::MemoryStream& p_ms)
{
    return ReadValue(p_ms, m_vValue);
}

bool Vec3DProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && SameValue(p_pOther->GetVec3D(), m_vValue);
}

// ---- color_rgba ------------------------------------------------------------

void ColorRGBAProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    PrintValue(p_szBuffer, p_uSize, m_cValue);
}

void ColorRGBAProperty::SetString(const char* p_szText)
{
    if (p_szText) ParseValue(p_szText, m_cValue, "ColorRGBAProperty");
}

void ColorRGBAProperty::SetValue(const void* p_pIn)
{
    m_cValue = *static_cast<const ColorRGBA*>(p_pIn);
}

void ColorRGBAProperty::Write(dravik::MemoryStream& p_ms) const
{
    WriteValue(p_ms, m_cValue);
}

bool ColorRGBAProperty::Read(dravik::MemoryStream& p_ms)
{
    return ReadValue(p_ms, m_cValue);
}

bool ColorRGBAProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && SameValue(p_pOther->GetColorRGBA(), m_cValue);
}

// ---- color_rgb and color_float_rgb -----------------------------------------

void ColorRGBProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    PrintValue(p_szBuffer, p_uSize, m_cValue);
}

// ColorFloatRGBProperty inherits this method, so its parse errors are logged under this class name
// too.
void ColorRGBProperty::SetString(const char* p_szText)
{
    if (p_szText) ParseValue(p_szText, m_cValue, "ColorRGBProperty");
}

void ColorRGBProperty::SetValue(const void* p_pIn)
{
    m_cValue = *static_cast<const ColorRGB*>(p_pIn);
}

void ColorRGBProperty::Write(dravik::MemoryStream& p_ms) const
{
    WriteValue(p_ms, m_cValue);
}

bool ColorRGBProperty::Read(dravik::MemoryStream& p_ms)
{
    return ReadValue(p_ms, m_cValue);
}

bool ColorRGBProperty::Equals(const Property* p_pOther) const
{
    return Property::Equals(p_pOther) && SameValue(p_pOther->GetColorRGB(), m_cValue);
}

}  // namespace ent
