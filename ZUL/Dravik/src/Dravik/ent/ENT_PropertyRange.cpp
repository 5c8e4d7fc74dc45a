/*
 * Converts ranges of numbers, vectors and colours between their struct, a readable text and a
 * packed byte form, and compares them. Each class repeats the same pattern around its m_value:
 * GetString and SetString share one text layout, and Write and Read share one field order, so
 * either pair must be changed together. Text input is lenient: numbers that are missing become 0
 * and an error is logged. Packed input is strict: a failed Read leaves the stored range as it was.
 */
#include "ent/ENT_PropertyRange.h"

#include <cstdio>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyText.h"

namespace ent {

using text::FixedFromNumber;
using text::Flag;
using text::NumberText;

namespace {

// Compares the components exactly, with no tolerance; Equals uses it for both bounds.
bool SameVec2D(const math::Vec2D& a, const math::Vec2D& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SameVec3D(const math::Vec3D& a, const math::Vec3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// On failure p_v may already hold a new x, so the Read method passes a local range and not the
// stored value.
bool TakeVec2D(dravik::MemoryStream& p_ms, math::Vec2D& p_v)
{
    return packed::TakeFixed(p_ms, p_v.x) && packed::TakeFixed(p_ms, p_v.y);
}

bool TakeVec3D(dravik::MemoryStream& p_ms, math::Vec3D& p_v)
{
    return packed::TakeFixed(p_ms, p_v.x) && packed::TakeFixed(p_ms, p_v.y) && packed::TakeFixed(p_ms, p_v.z);
}

}  // namespace

// ---- int_range: "random, minimum, maximum"; packed minimum, maximum, random --

void IntRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%d, %d, %d", m_value.random ? 1 : 0, m_value.minimum, m_value.maximum);
}

// The text "1, 5, 10" gives a random range from 5 to 10. The text "1, 5" converts only two
// numbers, so the maximum becomes 0, and the error is logged after the stored value has already
// been replaced.
void IntRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int i[3] = {0, 0, 0};
    // A space in the format matches any amount of white space, even none, so "1,5,10" reads the
    // same, but a space before a comma ends the scan.
    const int n = std::sscanf(p_szText, "%d, %d, %d", &i[0], &i[1], &i[2]);
    m_value.random = Flag(i[0]);
    m_value.minimum = i[1];
    m_value.maximum = i[2];
    if (n < 3) dravik::Logger::LogError("Incorrect number of params in IntRangeProperty::SetString");
}

// The pointer must lead to a complete IntRange, not to a single bound. The bounds are not put in
// order: a minimum above the maximum is kept as given.
void IntRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const IntRange*>(p_pIn);
}

void IntRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    // The flag goes last here, whereas the text puts it first; Read must take the fields in this
    // same order.
    packed::AppendI32(p_ms, m_value.minimum);
    packed::AppendI32(p_ms, m_value.maximum);
    packed::AppendU8(p_ms, m_value.random ? 1 : 0);
}

bool IntRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    // Filled aside and assigned only when all three fields were taken, so a short stream cannot
    // leave a half-changed range.
    IntRange r{};
    if (!packed::TakeI32(p_ms, r.minimum) || !packed::TakeI32(p_ms, r.maximum) || !packed::TakeBool(p_ms, r.random))
        return false;
    m_value = r;
    return true;
}

bool IntRangeProperty::Equals(const Property* p_pOther) const
{
    // The base comparison must succeed before p_pOther is asked for its range.
    if (!Property::Equals(p_pOther)) return false;
    const IntRange o = p_pOther->GetIntRange();
    // Comparing field by field keeps any padding bytes inside the struct out of the result.
    return o.random == m_value.random && o.minimum == m_value.minimum && o.maximum == m_value.maximum;
}

// ---- float_range -------------------------------------------------------------

void FloatRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    // The NumberText temporaries live until the end of this full expression, so the objects behind
    // the Get pointers still exist while the print call runs.
    str::print(p_szBuffer, p_uSize, "%d, %s, %s", m_value.random ? 1 : 0, NumberText(m_value.minimum).Get(),
               NumberText(m_value.maximum).Get());
}

void FloatRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int iRandom = 0;
    // The %lf conversion needs double targets, so the numbers become fixed-point values only
    // afterwards. The text "0, 0.5, 2" gives a range that is not random, with the bounds 0.5 and
    // 2.
    double d[2] = {0, 0};
    const int n = std::sscanf(p_szText, "%d, %lf, %lf", &iRandom, &d[0], &d[1]);
    m_value.random = Flag(iRandom);
    m_value.minimum = FixedFromNumber(d[0]);
    m_value.maximum = FixedFromNumber(d[1]);
    if (n < 3) dravik::Logger::LogError("Incorrect number of params in FloatRangeProperty::SetString");
}

void FloatRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const FloatRange*>(p_pIn);
}

void FloatRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    // Both bounds come first and then the flag, as in the int range. The packed bytes carry no
    // field names, so only this order tells Read what it is taking.
    packed::AppendFixed(p_ms, m_value.minimum);
    packed::AppendFixed(p_ms, m_value.maximum);
    packed::AppendU8(p_ms, m_value.random ? 1 : 0);
}

bool FloatRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    FloatRange r{};
    if (!packed::TakeFixed(p_ms, r.minimum) || !packed::TakeFixed(p_ms, r.maximum) || !packed::TakeBool(p_ms, r.random))
        return false;
    m_value = r;
    return true;
}

bool FloatRangeProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    const FloatRange o = p_pOther->GetFloatRange();
    return o.random == m_value.random && o.minimum == m_value.minimum && o.maximum == m_value.maximum;
}

// ---- vec2d_range: packed random, uniform, minimum, maximum -----------------------

void Vec2DRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    // Commas follow the flags and part the components, but only a space stands between the two
    // brackets; the scan in SetString expects exactly this punctuation.
    str::print(p_szBuffer, p_uSize, "%d, %d, (%s, %s) (%s, %s)", m_value.random ? 1 : 0, m_value.uniform ? 1 : 0,
               NumberText(m_value.minimum.x).Get(), NumberText(m_value.minimum.y).Get(),
               NumberText(m_value.maximum.x).Get(), NumberText(m_value.maximum.y).Get());
}

void Vec2DRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int i[2] = {0, 0};
    double d[4] = {0, 0, 0, 0};
    // For "1, 0, (1, 2) (3, 4)" all six numbers convert: d[0] and d[1] form the minimum (1, 2),
    // d[2] and d[3] the maximum (3, 4).
    const int n = std::sscanf(p_szText, "%d, %d, (%lf, %lf) (%lf, %lf)", &i[0], &i[1], &d[0], &d[1], &d[2], &d[3]);
    m_value.random = Flag(i[0]);
    m_value.uniform = Flag(i[1]);
    m_value.minimum = math::Vec2D(FixedFromNumber(d[0]), FixedFromNumber(d[1]));
    m_value.maximum = math::Vec2D(FixedFromNumber(d[2]), FixedFromNumber(d[3]));
    if (n < 6) dravik::Logger::LogError("Incorrect number of params in Vec2DRangeProperty::SetString");
}

void Vec2DRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const Vec2DRange*>(p_pIn);
}

void Vec2DRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    // The flags lead the packed form here, unlike in the int and float ranges, where the flag
    // follows the bounds.
    packed::AppendU8(p_ms, m_value.random ? 1 : 0);
    packed::AppendU8(p_ms, m_value.uniform ? 1 : 0);
    packed::AppendFixed(p_ms, m_value.minimum.x);
    packed::AppendFixed(p_ms, m_value.minimum.y);
    packed::AppendFixed(p_ms, m_value.maximum.x);
    packed::AppendFixed(p_ms, m_value.maximum.y);
}

bool Vec2DRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    Vec2DRange r{};
    if (!packed::TakeBool(p_ms, r.random) || !packed::TakeBool(p_ms, r.uniform) || !TakeVec2D(p_ms, r.minimum) ||
        !TakeVec2D(p_ms, r.maximum))
        return false;
    m_value = r;
    return true;
}

bool Vec2DRangeProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    const Vec2DRange o = p_pOther->GetVec2DRange();
    // The uniform flag counts as well: two ranges with the same bounds but different flags are
    // unequal.
    return o.random == m_value.random && o.uniform == m_value.uniform && SameVec2D(o.minimum, m_value.minimum) &&
           SameVec2D(o.maximum, m_value.maximum);
}

// ---- vec3d_range -----------------------------------------------------------------

void Vec3DRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%d, %d, (%s, %s, %s) (%s, %s, %s)", m_value.random ? 1 : 0,
               m_value.uniform ? 1 : 0, NumberText(m_value.minimum.x).Get(), NumberText(m_value.minimum.y).Get(),
               NumberText(m_value.minimum.z).Get(), NumberText(m_value.maximum.x).Get(),
               NumberText(m_value.maximum.y).Get(), NumberText(m_value.maximum.z).Get());
}

void Vec3DRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int i[2] = {0, 0};
    // Slots 0 to 2 hold the minimum and 3 to 5 the maximum. A text that ends after the first
    // bracket, such as "0, 1, (1, 2, 3)", converts five numbers, so the maximum becomes (0, 0, 0)
    // and the error is logged.
    double d[6] = {0, 0, 0, 0, 0, 0};
    const int n = std::sscanf(p_szText, "%d, %d, (%lf, %lf, %lf) (%lf, %lf, %lf)", &i[0], &i[1], &d[0], &d[1], &d[2],
                              &d[3], &d[4], &d[5]);
    m_value.random = Flag(i[0]);
    m_value.uniform = Flag(i[1]);
    m_value.minimum = math::Vec3D(FixedFromNumber(d[0]), FixedFromNumber(d[1]), FixedFromNumber(d[2]));
    m_value.maximum = math::Vec3D(FixedFromNumber(d[3]), FixedFromNumber(d[4]), FixedFromNumber(d[5]));
    if (n < 8) dravik::Logger::LogError("Incorrect number of params in Vec3DRangeProperty::SetString");
}

void Vec3DRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const Vec3DRange*>(p_pIn);
}

void Vec3DRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendU8(p_ms, m_value.random ? 1 : 0);
    packed::AppendU8(p_ms, m_value.uniform ? 1 : 0);
    packed::AppendFixed(p_ms, m_value.minimum.x);
    packed::AppendFixed(p_ms, m_value.minimum.y);
    packed::AppendFixed(p_ms, m_value.minimum.z);
    packed::AppendFixed(p_ms, m_value.maximum.x);
    packed::AppendFixed(p_ms, m_value.maximum.y);
    packed::AppendFixed(p_ms, m_value.maximum.z);
}

bool Vec3DRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    // A local again, because TakeVec3D can fail after it has filled some of the components.
    Vec3DRange r{};
    if (!packed::TakeBool(p_ms, r.random) || !packed::TakeBool(p_ms, r.uniform) || !TakeVec3D(p_ms, r.minimum) ||
        !TakeVec3D(p_ms, r.maximum))
        return false;
    m_value = r;
    return true;
}

bool Vec3DRangeProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    const Vec3DRange o = p_pOther->GetVec3DRange();
    return o.random == m_value.random && o.uniform == m_value.uniform && SameVec3D(o.minimum, m_value.minimum) &&
           SameVec3D(o.maximum, m_value.maximum);
}

// ---- color3b_range: every field one byte ---------------------------------------

void Color3bRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    const Color3b& a = m_value.minimum;
    const Color3b& b = m_value.maximum;
    // The byte channels are promoted to int when passed as variadic arguments, which is what %d
    // expects.
    str::print(p_szBuffer, p_uSize, "%d, %d, (%d, %d, %d) (%d, %d, %d)", m_value.random ? 1 : 0,
               m_value.uniform ? 1 : 0, a.r, a.g, a.b, b.r, b.g, b.b);
}

void Color3bRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int i[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int n = std::sscanf(p_szText, "%d, %d, (%d, %d, %d) (%d, %d, %d)", &i[0], &i[1], &i[2], &i[3], &i[4], &i[5],
                              &i[6], &i[7]);
    m_value.random = Flag(i[0]);
    m_value.uniform = Flag(i[1]);
    // Numbers outside 0 to 255 wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
    m_value.minimum = Color3b{text::Byte(i[2]), text::Byte(i[3]), text::Byte(i[4])};
    m_value.maximum = Color3b{text::Byte(i[5]), text::Byte(i[6]), text::Byte(i[7])};
    if (n < 8) dravik::Logger::LogError("Incorrect number of params in Color3bRangeProperty::SetString");
}

void Color3bRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const Color3bRange*>(p_pIn);
}

void Color3bRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    // Listing the fields by hand makes the packed order independent of the struct's layout. Read
    // relies on the positions: 0 and 1 are the flags, 2 to 4 the minimum, 5 to 7 the maximum.
    const uint8_t bytes[8] = {uint8_t(m_value.random ? 1 : 0),
                              uint8_t(m_value.uniform ? 1 : 0),
                              m_value.minimum.r,
                              m_value.minimum.g,
                              m_value.minimum.b,
                              m_value.maximum.r,
                              m_value.maximum.g,
                              m_value.maximum.b};
    packed::Append(p_ms, bytes, sizeof(bytes));
}

bool Color3bRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    uint8_t b[8];
    // All eight bytes are taken in one call, so a failure returns before any field is assigned and
    // no local range is needed.
    if (!packed::Take(p_ms, b, sizeof(b))) return false;
    // Any nonzero byte counts as set here, while the text form accepts only 1.
    m_value.random = b[0] != 0;
    m_value.uniform = b[1] != 0;
    m_value.minimum = Color3b{b[2], b[3], b[4]};
    m_value.maximum = Color3b{b[5], b[6], b[7]};
    return true;
}

bool Color3bRangeProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    const Color3bRange o = p_pOther->GetColor3bRange();
    const Color3bRange& m = m_value;
    return o.random == m.random && o.uniform == m.uniform && o.minimum.r == m.minimum.r && o.minimum.g == m.minimum.g &&
           o.minimum.b == m.minimum.b && o.maximum.r == m.maximum.r && o.maximum.g == m.maximum.g &&
           o.maximum.b == m.maximum.b;
}

// ---- color4b_range ---------------------------------------------------------------

void Color4bRangeProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    const Color4b& a = m_value.minimum;
    const Color4b& b = m_value.maximum;
    str::print(p_szBuffer, p_uSize, "%d, %d, (%d, %d, %d, %d) (%d, %d, %d, %d)", m_value.random ? 1 : 0,
               m_value.uniform ? 1 : 0, a.r, a.g, a.b, a.a, b.r, b.g, b.b, b.a);
}

void Color4bRangeProperty::SetString(const char* p_szText)
{
    if (!p_szText) return;
    int i[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int n = std::sscanf(p_szText, "%d, %d, (%d, %d, %d, %d) (%d, %d, %d, %d)", &i[0], &i[1], &i[2], &i[3], &i[4],
                              &i[5], &i[6], &i[7], &i[8], &i[9]);
    m_value.random = Flag(i[0]);
    m_value.uniform = Flag(i[1]);
    m_value.minimum = Color4b{text::Byte(i[2]), text::Byte(i[3]), text::Byte(i[4]), text::Byte(i[5])};
    m_value.maximum = Color4b{text::Byte(i[6]), text::Byte(i[7]), text::Byte(i[8]), text::Byte(i[9])};
    // A text with three channels per colour stops the scan at the first closing bracket, after
    // five numbers: the minimum's alpha and the whole maximum become 0, and the error is logged.
    if (n < 10) dravik::Logger::LogError("Incorrect number of params in Color4bRangeProperty::SetString");
}

void Color4bRangeProperty::SetValue(const void* p_pIn)
{
    m_value = *static_cast<const Color4bRange*>(p_pIn);
}

void Color4bRangeProperty::Write(dravik::MemoryStream& p_ms) const
{
    // Two bytes longer than the color3b form, because each bound carries its alpha last; the two
    // packed forms are not interchangeable.
    const uint8_t bytes[10] = {uint8_t(m_value.random ? 1 : 0),
                               uint8_t(m_value.uniform ? 1 : 0),
                               m_value.minimum.r,
                               m_value.minimum.g,
                               m_value.minimum.b,
                               m_value.minimum.a,
                               m_value.maximum.r,
                               m_value.maximum.g,
                               m_value.maximum.b,
                               m_value.maximum.a};
    packed::Append(p_ms, bytes, sizeof(bytes));
}

bool Color4bRangeProperty::Read(dravik::MemoryStream& p_ms)
{
    uint8_t b[10];
    // The size must stay equal to what Write appends, or the next value in the stream would be
    // read from the wrong position.
    if (!packed::Take(p_ms, b, sizeof(b))) return false;
    m_value.random = b[0] != 0;
    m_value.uniform = b[1] != 0;
    m_value.minimum = Color4b{b[2], b[3], b[4], b[5]};
    m_value.maximum = Color4b{b[6], b[7], b[8], b[9]};
    return true;
}

bool Color4bRangeProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    const Color4bRange o = p_pOther->GetColor4bRange();
    const Color4bRange& m = m_value;
    // Alpha takes part too, so ranges that differ only in a bound's alpha are unequal.
    return o.random == m.random && o.uniform == m.uniform && o.minimum.r == m.minimum.r && o.minimum.g == m.minimum.g &&
           o.minimum.b == m.minimum.b && o.minimum.a == m.minimum.a && o.maximum.r == m.maximum.r &&
           o.maximum.g == m.maximum.g && o.maximum.b == m.maximum.b && o.maximum.a == m.maximum.a;
}

}  // namespace ent
