/*
 * Reads colours, boxes, vectors and a matrix from text with sscanf. Most parsers fill an array
 * with defaults, and ScanForms supplies as many leading elements as it could read, so short or
 * null text keeps the remaining defaults. Numbers go from float to 16.16 on the way out of
 * ScanForms, and the two colour parsers then divide what was read by 255.
 */
#include <cstdio>
#include <cstring>

#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"
#include "ZUL_String.h"
#include "ZUL_StringNumber.h"

namespace str {
namespace {

// Tries the forms in order until one reads `want` numbers; returns the count
// read by the last form tried. Numbers are stored as 16.16.
int ScanForms(const char* p_sText, const char* const* p_forms, int p_iForms, int p_iWant, math::Fixed* p_out)
{
    if (!p_sText) return 0;
    int count = 0;
    float v[16] = {};
    for (int f = 0; f < p_iForms; ++f) {
        // All 16 addresses are passed whatever the form; sscanf ignores those it has no conversion
        // for.
        count = std::sscanf(p_sText, p_forms[f], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                            &v[10], &v[11], &v[12], &v[13], &v[14], &v[15]);
        // sscanf returns EOF, a negative value, when the text ends before the first number.
        if (count < 0) count = 0;
        if (count == p_iWant) break;
    }
    // Fewer numbers than wanted are still stored: toVec3D on "5" with defaults 1, 2, 3 gives 5, 2,
    // 3.
    for (int i = 0; i < count && i < p_iWant; ++i) p_out[i] = math::Fixed::FromRaw(detail::FloatToFixedRaw(v[i]));
    return count;
}

// 0..255 text to a 0..1.0 component, through 16.16 and back to float.
math::Fixed ColorComponent(math::Fixed p_value)
{
    // 255 becomes raw 65536, and 51 becomes 0.2, which is raw 13107.
    return math::Fixed::FromRaw(detail::FloatToFixedRaw(detail::FixedRawToFloat(p_value.Raw()) / 255.0f));
}

int ReadColor(const char* p_sText, int p_iComponents, math::Fixed* p_out)
{
    static const char* const kForms4[] = {"%f %f %f %f", "%f, %f, %f, %f"};
    static const char* const kForms3[] = {"%f %f %f", "%f, %f, %f"};
    math::Fixed v[4];
    int count = ScanForms(p_sText, p_iComponents == 4 ? kForms4 : kForms3, 2, p_iComponents, v);
    for (int i = 0; i < count && i < p_iComponents; ++i) p_out[i] = v[i];
    return count;
}

}  // namespace

math::Vec4D toColor4(const char* p_sText)
{
    // White with full alpha is the default, so "255, 0, 0" gives 1, 0, 0 and alpha 1.
    math::Fixed c[4] = {math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE};
    int count = ReadColor(p_sText, 4, c);
    for (int i = 0; i < count && i < 4; ++i) c[i] = ColorComponent(c[i]);
    return math::Vec4D(c[0], c[1], c[2], c[3]);
}

math::Vec3D toColor3(const char* p_sText)
{
    math::Fixed c[3] = {math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE};
    int count = ReadColor(p_sText, 3, c);
    for (int i = 0; i < count && i < 3; ++i) c[i] = ColorComponent(c[i]);
    return math::Vec3D(c[0], c[1], c[2]);
}

math::Vec4D toBox(const char* p_sText)
{
    math::Fixed b[4];
    // Shares the two separator forms with the colours but skips their scaling.
    ReadColor(p_sText, 4, b);
    return math::Vec4D(b[0], b[1], b[2], b[3]);
}

math::Vec2D toVec2D(const char* p_sText)
{
    static const char* const kForms[] = {"%f %f", "%f, %f", "%f,%f"};
    math::Fixed v[2];
    ScanForms(p_sText, kForms, 3, 2, v);
    return math::Vec2D(v[0], v[1]);
}

math::Vec3D toVec3D(const char* p_sText, const math::Vec3D& p_default)
{
    static const char* const kForms[] = {"%f %f %f", "%f, %f, %f"};
    math::Fixed v[3] = {p_default.x, p_default.y, p_default.z};
    ScanForms(p_sText, kForms, 2, 3, v);
    return math::Vec3D(v[0], v[1], v[2]);
}

math::Vec4D toVec4D(const char* p_sText, const math::Vec4D& p_default)
{
    static const char* const kComma[] = {"%f, %f, %f, %f"};
    static const char* const kBlank[] = {"%f %f %f %f"};
    math::Fixed v[4] = {p_default.x, p_default.y, p_default.z, p_default.w};
    // A comma anywhere selects the single form to try, so the short text "1 2" still sets x and y.
    bool comma = p_sText && std::strchr(p_sText, ',');
    ScanForms(p_sText, comma ? kComma : kBlank, 1, 4, v);
    return math::Vec4D(v[0], v[1], v[2], v[3]);
}

math::Matrix4 toMatrix4(const char* p_sText)
{
    static const char* const kForms[] = {
        "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f",
        "%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f",
        "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f",
    };
    math::Matrix4 m;
    m.SetIdentity();
    math::Fixed v[16];
    // Taken from the identity before the scan, so elements missing from the text keep their
    // identity values.
    for (int i = 0; i < 16; ++i) v[i] = m[i];
    ScanForms(p_sText, kForms, 3, 16, v);
    m.SetMatrix(v);
    return m;
}

}  // namespace str
