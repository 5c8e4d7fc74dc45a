#ifndef ENT_PROPERTYVECTOR_H
#define ENT_PROPERTYVECTOR_H

#include "ent/ENT_Property.h"

namespace ent {

// Vectors and colours of math::Fixed components, printed as "%f" numbers
// separated by ", ". Parsing stores the numbers it finds, 0 for the missing
// ones, and logs an error when some are missing.

class Vec2DProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_VEC2D; }
    math::Vec2D GetVec2D() const override { return m_vValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    math::Vec2D m_vValue;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class Vec3DProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_VEC3D; }
    math::Vec3D GetVec3D() const override { return m_vValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    math::Vec3D m_vValue;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class ColorRGBAProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_COLOR_RGBA; }
    ColorRGBA GetColorRGBA() const override { return m_cValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    ColorRGBA m_cValue{};

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class ColorRGBProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_COLOR_RGB; }
    ColorRGB GetColorRGB() const override { return m_cValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    ColorRGB m_cValue{};

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

// Differs from its parent only in its type id; its typed getter stays
// GetColorRGB.
class ColorFloatRGBProperty : public ColorRGBProperty {
public:
    E_PropertyType GetType() const override { return PT_COLOR_FLOAT_RGB; }
};

} // namespace ent

#endif
