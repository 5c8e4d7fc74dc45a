/*
 * Holds what the property types share: the table of type names, the parameter builders, naming,
 * grouping and copying, and the factories that make a property from a name or an id. The type enum
 * ties these together, being both the index into the name table and the case label in
 * CreateFromTypeId. Copying goes from type to name to a new object and leaves the value itself to
 * the derived class's CopyValueTo.
 */
#include "ent/ENT_Property.h"

#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyRange.h"
#include "ent/ENT_PropertyScalar.h"
#include "ent/ENT_PropertyStream.h"
#include "ent/ENT_PropertyString.h"
#include "ent/ENT_PropertyVector.h"

namespace ent {

// The order has to follow E_PropertyType, since the enum value is the index; a name out of place
// would create a property of another type. The closing null lies at PT_COUNT, which the lookups
// here do not reach.
const char* const g_propertyTypeNames[PT_COUNT + 1] = {
    "int",           "float",       "string",      "bool",        "vec2d",         "vec3d",
    "file",          "dir",         "link",        "text",        "enum",          "color_rgba",
    "sprite_anim",   "array",       "struct",      "uint",        "color_rgb",     "color_float_rgb",
    "int_range",     "float_range", "vec2d_range", "vec3d_range", "color3b_range", "color4b_range",
    "string_choice", "category",    nullptr};

// ---- parameters --------------------------------------------------------------

Property::Params Property::Params::MaxLength(uint32_t p_uLength)
{
    // The default constructor zeroes the other parameters, so each builder sets only those it is
    // named for.
    Params p;
    p.m_uMaxLength = p_uLength;
    return p;
}

Property::Params Property::Params::Literals(const char* const* p_pLiterals)
{
    Params p;
    // Only the pointer is kept, so the array has to live as long as the parameters are in use.
    p.m_pLiterals = p_pLiterals;
    return p;
}

Property::Params Property::Params::Sprite(gfx::Sprite* p_pSprite)
{
    Params p;
    p.m_pSprite = p_pSprite;
    return p;
}

Property::Params Property::Params::File(uint32_t p_uLength, const char* p_szFilter, uint32_t p_uFlag)
{
    Params p;
    p.m_uMaxLength = p_uLength;
    p.m_szFilter = p_szFilter;
    p.m_uFlag = p_uFlag;
    return p;
}

// ---- base --------------------------------------------------------------------

Property::Property() : m_uNameHash(0), m_bPersistent(true), m_bVisibleInEditor(true), m_bEditable(true)
{
    m_szName[0] = 0;
    // The group thus starts out non-empty, and IsVisibleInEditor looks for a property of this name
    // until SetGroup sets another.
    str::cpy(m_szGroup, kTextSize, "General");
}

Property::~Property() {}

void Property::SetName(const char* p_szName)
{
    str::cpy(m_szName, kTextSize, p_szName);
    // The stored text is hashed, not the argument, so that a name cut to fit the buffer and its
    // hash still agree.
    m_uNameHash = ZUL::StringToHash(m_szName, 0);
}

void Property::SetGroup(const char* p_szGroup)
{
    str::cpy(m_szGroup, kTextSize, p_szGroup);
}

bool Property::IsVisibleInEditor(PropertyStream* p_pStream) const
{
    if (p_pStream && m_szGroup[0]) {
        const Property* pCategory = p_pStream->GetProperty(m_szGroup);
        // The null stream makes the category answer with its own flag and ends the lookup after
        // one step; a category whose group led back to itself would otherwise recurse without end.
        // With an empty group or no property of that name, the property's own flag decides.
        if (pCategory) return pCategory->IsVisibleInEditor(nullptr);
    }
    return m_bVisibleInEditor;
}

Property* Property::Copy() const
{
    // Creating by type gives CopyValueTo an object of the class it expects. A type that cannot be
    // created yields null before anything is copied.
    Property* pCopy = CreateFromTypeName(GetTypeName(GetType()));
    if (!pCopy) return nullptr;
    pCopy->SetName(m_szName);
    pCopy->SetGroup(m_szGroup);
    CopyValueTo(pCopy);
    return pCopy;
}

bool Property::Equals(const Property* p_pOther) const
{
    // The base settles only null and differing types; two properties of one type count as equal
    // here whatever their values, so comparing those takes an override.
    return p_pOther && p_pOther->GetType() == GetType();
}

// ---- factories -------------------------------------------------------------

const char* Property::GetTypeName(E_PropertyType p_eType)
{
    // The cast turns a negative value into a large one, so a single comparison rejects both ends
    // of the range.
    const unsigned u = static_cast<unsigned>(p_eType);
    return u < PT_COUNT ? g_propertyTypeNames[u] : nullptr;
}

Property* Property::CreateFromTypeName(const char* p_szName)
{
    if (!p_szName) return nullptr;
    const uint32_t uHash = ZUL::StringToHash(p_szName, 0);
    for (unsigned i = 0; i < PT_COUNT; ++i) {
        // Hashes stand in for the texts, and the index of the match serves as the type id: "bool"
        // is found at 3, and 3 goes to CreateFromTypeId.
        if (ZUL::StringToHash(g_propertyTypeNames[i], 0) == uHash)
            return CreateFromTypeId(static_cast<unsigned char>(i));
    }
    return nullptr;
}

Property* Property::CreateFromTypeId(unsigned char p_uId)
{
    // Each successful call makes a new object that the caller has to delete. An id that names no
    // type gives null, which callers have to check for, as Copy does.
    switch (p_uId) {
        case PT_INT:
            return new IntProperty;
        case PT_FLOAT:
            return new FloatProperty;
        case PT_STRING:
            return new StringProperty;
        case PT_BOOL:
            return new BoolProperty;
        case PT_VEC2D:
            return new Vec2DProperty;
        case PT_VEC3D:
            return new Vec3DProperty;
        case PT_FILE:
            return new FileProperty;
        case PT_DIR:
            return new DirProperty;
        case PT_LINK:
            return new LinkProperty;
        case PT_TEXT:
            return new TextProperty;
        case PT_ENUM:
            return new EnumProperty;
        case PT_COLOR_RGBA:
            return new ColorRGBAProperty;
        case PT_SPRITE_ANIM:
            return new SpriteAnimProperty;
        case PT_ARRAY:
            return new ArrayProperty;
        case PT_STRUCT:
            return new StructProperty;
        case PT_UINT:
            return new UIntProperty;
        case PT_COLOR_RGB:
            return new ColorRGBProperty;
        case PT_COLOR_FLOAT_RGB:
            return new ColorFloatRGBProperty;
        case PT_INT_RANGE:
            return new IntRangeProperty;
        case PT_FLOAT_RANGE:
            return new FloatRangeProperty;
        case PT_VEC2D_RANGE:
            return new Vec2DRangeProperty;
        case PT_VEC3D_RANGE:
            return new Vec3DRangeProperty;
        case PT_COLOR3B_RANGE:
            return new Color3bRangeProperty;
        case PT_COLOR4B_RANGE:
            return new Color4bRangeProperty;
        case PT_STRING_CHOICE:
            return new StringChoiceProperty;
        case PT_CATEGORY:
            return new CategoryProperty;
        default:
            return nullptr;
    }
}

}  // namespace ent
