#ifndef XML_ELEMENT_H
#define XML_ELEMENT_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"

namespace xml {

// An attribute of an element. The attributes of one element form a circular
// doubly linked list in the order they appear.
struct Attribute {
    char* m_szName;
    char* m_szValue;  // null when the attribute had no value
    Attribute* m_pPrev;
    Attribute* m_pNext;
};

// An element of a parsed document. The children of one parent form a
// circular doubly linked list (the first child's previous is the last).
// Elements are made only by the reader and belong to their document.
class Element {
public:
    const char* GetName() const { return m_szName; }
    Element* GetParent() const { return m_pParent; }
    Attribute* GetFirstAttribute() const { return m_pFirstAttribute; }

    const Element* IterateChildren(const Element* p_pPrevious) const;
    const Element* IterateChildren(const Element* p_pPrevious, const char* p_szName) const;
    const Element* FindChild(const char* p_szName) const;

    // Attribute names are compared ignoring case; values convert on every call.
    char* GetAttribute(const char* p_szName) const;
    char* GetAttribute(const char* p_szName, math::Fixed* p_pValue) const;
    char* GetAttributeStr(const char* p_szName) const { return GetAttribute(p_szName); }
    bool GetAttributeBool(const char* p_szName) const;
    bool GetAttributeBool(const char* p_szName, bool p_bDefault) const;
    int GetAttributeInt(const char* p_szName) const;
    int GetAttributeInt(const char* p_szName, int p_iDefault) const;
    unsigned GetAttributeUInt(const char* p_szName) const;
    math::Fixed GetAttributeFlt(const char* p_szName) const;
    math::Fixed GetAttributeFlt(const char* p_szName, math::Fixed p_fDefault) const;
    math::Fixed GetAttributeFltAcceptingPercent(const char* p_szName, bool* p_pIsPercent, math::Fixed p_fDefault) const;
    math::Vec2D GetAttributeVec2D(const char* p_szName) const;
    math::Vec3D GetAttributeVec3D(const char* p_szName) const;
    math::Vec4D GetAttributeVec4D(const char* p_szName) const;
    math::Vec3D GetAttributeColor3(const char* p_szName) const;
    math::Vec4D GetAttributeColor4(const char* p_szName) const;
    math::Vec4D GetAttributeBox(const char* p_szName) const;

    char* m_szName;
    Element* m_pPrev;
    Element* m_pNext;
    Element* m_pFirstChild;
    Element* m_pParent;
    Attribute* m_pFirstAttribute;
};

}  // namespace xml

#endif
