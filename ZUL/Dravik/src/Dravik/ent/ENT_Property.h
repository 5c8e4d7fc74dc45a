#ifndef ENT_PROPERTY_H
#define ENT_PROPERTY_H

#include <cstdint>

#include "ent/ENT_PropertyValues.h"

namespace dravik {
class MemoryStream;
}
namespace gfx {
class Sprite;
}

namespace ent {

class PropertyStream;

// One named, typed value that an object exposes. Each type prints and parses
// its value as text (the XML form), copies it to and from a caller's variable
// of the value type, and packs it onto a memory stream.
class Property {
public:
    static const unsigned kTextSize = 256;

    // Optional parameters passed with a field and applied by SetParams.
    struct Params {
        Params() : m_uMaxLength(0), m_pLiterals(nullptr), m_pSprite(nullptr), m_szFilter(nullptr), m_uFlag(0) {}
        // String family: the maximum text length (low 16 bits).
        uint32_t m_uMaxLength;
        // "enum" and "string_choice": a null-terminated array of literals.
        const char* const* m_pLiterals;
        // "sprite_anim": the source sprite.
        gfx::Sprite* m_pSprite;
        // "file": the filter text and the flag byte.
        const char* m_szFilter;
        uint32_t m_uFlag;

        static Params MaxLength(uint32_t p_uLength);
        static Params Literals(const char* const* p_pLiterals);
        static Params Sprite(gfx::Sprite* p_pSprite);
        static Params File(uint32_t p_uLength, const char* p_szFilter, uint32_t p_uFlag);
    };

    Property();
    virtual ~Property();
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    virtual E_PropertyType GetType() const = 0;

    // Typed getters; a type answers its own and the rest give zero.
    virtual int32_t GetInt() const { return 0; }
    virtual uint32_t GetUInt() const { return 0; }
    virtual math::Fixed GetFloat() const { return math::Fixed(); }
    virtual bool GetBool() const { return false; }
    virtual math::Vec3D GetVec3D() const { return math::Vec3D(); }
    virtual math::Vec2D GetVec2D() const { return math::Vec2D(); }
    virtual ColorRGBA GetColorRGBA() const { return ColorRGBA{}; }
    virtual ColorRGB GetColorRGB() const { return ColorRGB{}; }
    virtual ColorRGB GetColorFloatRGB() const { return ColorRGB{}; }
    virtual IntRange GetIntRange() const { return IntRange{}; }
    virtual FloatRange GetFloatRange() const { return FloatRange{}; }
    virtual Vec2DRange GetVec2DRange() const { return Vec2DRange{}; }
    virtual Vec3DRange GetVec3DRange() const { return Vec3DRange{}; }
    virtual Color3bRange GetColor3bRange() const { return Color3bRange{}; }
    virtual Color4bRange GetColor4bRange() const { return Color4bRange{}; }

    // Text form: printed into the caller's buffer of p_uSize bytes, parsed
    // back by SetString. A null text leaves the value unchanged.
    virtual void GetString(char* p_szBuffer, unsigned p_uSize) const = 0;
    virtual void SetString(const char* p_szText) = 0;
    // Copies to and from a caller's variable of the value type.
    virtual void GetValue(void* p_pOut) const = 0;
    virtual void SetValue(const void* p_pIn) = 0;

    virtual void SetPersistent(bool p_bPersistent) { m_bPersistent = p_bPersistent; }
    virtual bool IsPersistent() const { return m_bPersistent; }
    virtual void SetVisibleInEditor(bool p_bVisible) { m_bVisibleInEditor = p_bVisible; }
    // A property in the group of a category property answers that
    // category's visible flag when asked with the stream that holds both.
    virtual bool IsVisibleInEditor(PropertyStream* p_pStream) const;
    virtual void SetEditable(bool p_bEditable) { m_bEditable = p_bEditable; }
    virtual bool IsEditable() const { return m_bEditable; }
    virtual void SetParams(const Params* p_pParams) { (void)p_pParams; }

    // Packed form. Read returns false when the value did not fit in what
    // is left of the stream; the position is then at the stream's end.
    virtual void Write(dravik::MemoryStream& p_ms) const = 0;
    virtual bool Read(dravik::MemoryStream& p_ms) = 0;

    // A new property of the same type, name, group and value, with default
    // flags; the caller owns it.
    virtual Property* Copy() const;
    virtual bool Equals(const Property* p_pOther) const;

    static const char* GetTypeName(E_PropertyType p_eType);
    static Property* CreateFromTypeName(const char* p_szName);
    static Property* CreateFromTypeId(unsigned char p_uId);

    // Sets the name (at most 255 characters) and its hash.
    void SetName(const char* p_szName);
    void SetGroup(const char* p_szGroup);
    const char* GetName() const { return m_szName; }
    const char* GetGroup() const { return m_szGroup; }

    char m_szName[kTextSize];
    char m_szGroup[kTextSize];
    uint32_t m_uNameHash;
    bool m_bPersistent;
    bool m_bVisibleInEditor;
    bool m_bEditable;

protected:
    // Copies the value part into a property of the same class.
    virtual void CopyValueTo(Property* p_pCopy) const = 0;
};

}  // namespace ent

#endif
