#include "ent/ENT_PropertyVector.h"

#include <cstdio>
#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyText.h"

namespace ent {

// ---- vec2d -----------------------------------------------------------------

void Vec2DProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%f, %f", text::Flt(m_vValue.x), text::Flt(m_vValue.y));
}

void Vec2DProperty::SetString(const char* p_szText)
{
    if (!p_szText)
        return;
    float f[2] = {0, 0};
    const int n = std::sscanf(p_szText, "%f, %f", &f[0], &f[1]);
    m_vValue = math::Vec2D(math::Fixed(f[0]), math::Fixed(f[1]));
    if (n < 2)
        dravik::Logger::LogError("Incorrect number of params in Vec2DProperty::SetString");
}

void Vec2DProperty::GetValue(void* p_pOut) const
{
    *static_cast<math::Vec2D*>(p_pOut) = m_vValue;
}

void Vec2DProperty::SetValue(const void* p_pIn)
{
    m_vValue = *static_cast<const math::Vec2D*>(p_pIn);
}

void Vec2DProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendFixed(p_ms, m_vValue.x);
    packed::AppendFixed(p_ms, m_vValue.y);
}

bool Vec2DProperty::Read(dravik::MemoryStream& p_ms)
{
    math::Vec2D v;
    if (!packed::TakeFixed(p_ms, v.x) || !packed::TakeFixed(p_ms, v.y))
        return false;
    m_vValue = v;
    return true;
}

bool Vec2DProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther))
        return false;
    const math::Vec2D v = p_pOther->GetVec2D();
    return v.x == m_vValue.x && v.y == m_vValue.y;
}

void Vec2DProperty::CopyValueTo(Property* p_pCopy) const
{
    static_cast<Vec2DProperty*>(p_pCopy)->m_vValue = m_vValue;
}

// ---- vec3d -----------------------------------------------------------------

void Vec3DProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%f, %f, %f", text::Flt(m_vValue.x), text::Flt(m_vValue.y),
               text::Flt(m_vValue.z));
}

void Vec3DProperty::SetString(const char* p_szText)
{
    if (!p_szText)
        return;
    float f[3] = {0, 0, 0};
    const int n = std::sscanf(p_szText, "%f, %f, %f", &f[0], &f[1], &f[2]);
    m_vValue = math::Vec3D(math::Fixed(f[0]), math::Fixed(f[1]), math::Fixed(f[2]));
    if (n < 3)
        dravik::Logger::LogError("Incorrect number of params in Vec3DProperty::SetString");
}

void Vec3DProperty::GetValue(void* p_pOut) const
{
    *static_cast<math::Vec3D*>(p_pOut) = m_vValue;
}

void Vec3DProperty::SetValue(const void* p_pIn)
{
    m_vValue = *static_cast<const math::Vec3D*>(p_pIn);
}

void Vec3DProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendFixed(p_ms, m_vValue.x);
    packed::AppendFixed(p_ms, m_vValue.y);
    packed::AppendFixed(p_ms, m_vValue.z);
}

bool Vec3DProperty::Read(dravik::MemoryStream& p_ms)
{
    math::Vec3D v;
    if (!packed::TakeFixed(p_ms, v.x) || !packed::TakeFixed(p_ms, v.y) || !packed::TakeFixed(p_ms, v.z))
        return false;
    m_vValue = v;
    return true;
}

bool Vec3DProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther))
        return false;
    const math::Vec3D v = p_pOther->GetVec3D();
    return v.x == m_vValue.x && v.y == m_vValue.y && v.z == m_vValue.z;
}

void Vec3DProperty::CopyValueTo(Property* p_pCopy) const
{
    static_cast<Vec3DProperty*>(p_pCopy)->m_vValue = m_vValue;
}

// ---- color_rgba ------------------------------------------------------------

void ColorRGBAProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%f, %f, %f, %f", text::Flt(m_cValue.r), text::Flt(m_cValue.g),
               text::Flt(m_cValue.b), text::Flt(m_cValue.a));
}

void ColorRGBAProperty::SetString(const char* p_szText)
{
    if (!p_szText)
        return;
    float f[4] = {0, 0, 0, 0};
    const int n = std::sscanf(p_szText, "%f, %f, %f, %f", &f[0], &f[1], &f[2], &f[3]);
    m_cValue = ColorRGBA{math::Fixed(f[0]), math::Fixed(f[1]), math::Fixed(f[2]), math::Fixed(f[3])};
    if (n < 4)
        dravik::Logger::LogError("Incorrect number of params in ColorRGBAProperty::SetString");
}

void ColorRGBAProperty::GetValue(void* p_pOut) const
{
    *static_cast<ColorRGBA*>(p_pOut) = m_cValue;
}

void ColorRGBAProperty::SetValue(const void* p_pIn)
{
    m_cValue = *static_cast<const ColorRGBA*>(p_pIn);
}

void ColorRGBAProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendFixed(p_ms, m_cValue.r);
    packed::AppendFixed(p_ms, m_cValue.g);
    packed::AppendFixed(p_ms, m_cValue.b);
    packed::AppendFixed(p_ms, m_cValue.a);
}

bool ColorRGBAProperty::Read(dravik::MemoryStream& p_ms)
{
    ColorRGBA c{};
    if (!packed::TakeFixed(p_ms, c.r) || !packed::TakeFixed(p_ms, c.g) || !packed::TakeFixed(p_ms, c.b) ||
        !packed::TakeFixed(p_ms, c.a))
        return false;
    m_cValue = c;
    return true;
}

bool ColorRGBAProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther))
        return false;
    const ColorRGBA c = p_pOther->GetColorRGBA();
    return c.r == m_cValue.r && c.g == m_cValue.g && c.b == m_cValue.b && c.a == m_cValue.a;
}

void ColorRGBAProperty::CopyValueTo(Property* p_pCopy) const
{
    static_cast<ColorRGBAProperty*>(p_pCopy)->m_cValue = m_cValue;
}

// ---- color_rgb and color_float_rgb -----------------------------------------

void ColorRGBProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::print(p_szBuffer, p_uSize, "%f, %f, %f", text::Flt(m_cValue.r), text::Flt(m_cValue.g),
               text::Flt(m_cValue.b));
}

void ColorRGBProperty::SetString(const char* p_szText)
{
    if (!p_szText)
        return;
    float f[3] = {0, 0, 0};
    const int n = std::sscanf(p_szText, "%f, %f, %f", &f[0], &f[1], &f[2]);
    m_cValue = ColorRGB{math::Fixed(f[0]), math::Fixed(f[1]), math::Fixed(f[2])};
    if (n < 3)
        dravik::Logger::LogError("Incorrect number of params in ColorRGBProperty::SetString");
}

void ColorRGBProperty::GetValue(void* p_pOut) const
{
    *static_cast<ColorRGB*>(p_pOut) = m_cValue;
}

void ColorRGBProperty::SetValue(const void* p_pIn)
{
    m_cValue = *static_cast<const ColorRGB*>(p_pIn);
}

void ColorRGBProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendFixed(p_ms, m_cValue.r);
    packed::AppendFixed(p_ms, m_cValue.g);
    packed::AppendFixed(p_ms, m_cValue.b);
}

bool ColorRGBProperty::Read(dravik::MemoryStream& p_ms)
{
    ColorRGB c{};
    if (!packed::TakeFixed(p_ms, c.r) || !packed::TakeFixed(p_ms, c.g) || !packed::TakeFixed(p_ms, c.b))
        return false;
    m_cValue = c;
    return true;
}

bool ColorRGBProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther))
        return false;
    const ColorRGB c = p_pOther->GetColorRGB();
    return c.r == m_cValue.r && c.g == m_cValue.g && c.b == m_cValue.b;
}

void ColorRGBProperty::CopyValueTo(Property* p_pCopy) const
{
    static_cast<ColorRGBProperty*>(p_pCopy)->m_cValue = m_cValue;
}

} // namespace ent
