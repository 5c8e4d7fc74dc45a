/*
 * Walks the children and attributes of a parsed element and turns attribute text into typed
 * values. Both kinds of entry sit in circular lists, so a walk ends when it comes back to the
 * first entry, not at a null link. The typed getters take their text from the one-argument
 * GetAttribute and pass it to a str conversion, or return a fallback when that text is null. The
 * code here only reads the tree.
 */
#include "xml/XML_Element.h"

#include "ZUL_String.h"

namespace xml {

// Pass null to start, then the child last returned. With children A, B and C, null gives A, A
// gives B, and C gives null because its next is A again. The previous element must be a child of
// this one, or the end test compares against the wrong list head.
const Element* Element::IterateChildren(const Element* p_pPrevious) const
{
    if (!p_pPrevious) return m_pFirstChild;
    return p_pPrevious->m_pNext == m_pFirstChild ? nullptr : p_pPrevious->m_pNext;
}

namespace {

// The first byte of a name as the case-blind compare sees it ('\0' for none).
inline unsigned char FoldedFirst(const char* p_sz)
{
    const unsigned char c = p_sz ? static_cast<unsigned char>(p_sz[0]) : 0;
    // Folds ASCII capitals only: 'Q' (81) becomes 'q' (113). Other bytes pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

// Resumes after the previous match, so feeding each result back in visits all children of that
// name in order.
const Element* Element::IterateChildren(const Element* p_pPrevious, const char* p_szName) const
{
    // Names that differ in their first byte cannot compare equal.
    const unsigned char cFirst = FoldedFirst(p_szName);
    for (const Element* p = IterateChildren(p_pPrevious); p; p = IterateChildren(p))
        if (FoldedFirst(p->m_szName) == cFirst && str::icmp(p->m_szName, p_szName) == 0) return p;
    return nullptr;
}

const Element* Element::FindChild(const char* p_szName) const
{
    return IterateChildren(nullptr, p_szName);
}

// Returns the element's own text, not a copy. Null means either no such attribute or one without a
// value; callers cannot tell the two apart. When a name occurs twice, the first one wins.
char* Element::GetAttribute(const char* p_szName) const
{
    const Attribute* pFirst = m_pFirstAttribute;
    if (!pFirst || !p_szName) return nullptr;
    // Names that differ in their first byte cannot compare equal: the full
    // compare runs only on the few that share it.
    const unsigned char cFirst = FoldedFirst(p_szName);
    const Attribute* p = pFirst;
    // The test stands at the end because the walk starts on pFirst, the very entry that ends it.
    do {
        if (FoldedFirst(p->m_szName) == cFirst && str::icmp(p->m_szName, p_szName) == 0) return p->m_szValue;
        p = p->m_pNext;
    } while (p != pFirst);
    return nullptr;
}

char* Element::GetAttribute(const char* p_szName, math::Fixed* p_pValue) const
{
    char* szValue = GetAttribute(p_szName);
    // The number is written even when the attribute is missing, so the returned pointer tells a
    // missing value from a converted one.
    if (p_pValue) *p_pValue = szValue ? str::toFlt(szValue) : math::Fixed();
    return szValue;
}

bool Element::GetAttributeBool(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toBool(sz) : false;
}

bool Element::GetAttributeBool(const char* p_szName, bool p_bDefault) const
{
    const char* sz = GetAttribute(p_szName);
    // The default covers only a null text; a text that is present, even an empty one, goes to the
    // conversion.
    return sz ? str::toBool(sz) : p_bDefault;
}

int Element::GetAttributeInt(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toInt(sz) : 0;
}

int Element::GetAttributeInt(const char* p_szName, int p_iDefault) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toInt(sz) : p_iDefault;
}

unsigned Element::GetAttributeUInt(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toUInt(sz) : 0;
}

math::Fixed Element::GetAttributeFlt(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toFlt(sz) : math::Fixed();
}

math::Fixed Element::GetAttributeFlt(const char* p_szName, math::Fixed p_fDefault) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toFlt(sz) : p_fDefault;
}

// A text holding "%" is divided by 100, so one that converts to 50 comes back as 0.5. The default
// is returned undivided and must already be a fraction. Set the flag before the call, since a
// missing attribute leaves it untouched.
math::Fixed Element::GetAttributeFltAcceptingPercent(const char* p_szName, bool* p_pIsPercent,
                                                     math::Fixed p_fDefault) const
{
    const char* sz = GetAttribute(p_szName);
    if (!sz) return p_fDefault;
    math::Fixed fValue = str::toFlt(sz);
    bool bPercent = str::sub(sz, "%") != nullptr;
    if (bPercent) fValue = fValue / math::Fixed(100);
    if (p_pIsPercent) *p_pIsPercent = bPercent;
    return fValue;
}

math::Vec2D Element::GetAttributeVec2D(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toVec2D(sz) : math::Vec2D::ZERO;
}

math::Vec3D Element::GetAttributeVec3D(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toVec3D(sz, math::Vec3D::ZERO) : math::Vec3D::ZERO;
}

math::Vec4D Element::GetAttributeVec4D(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toVec4D(sz, math::Vec4D::ZERO) : math::Vec4D::ZERO;
}

math::Vec3D Element::GetAttributeColor3(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    // A missing colour gives one in every component, unlike the vector getters, which give zero.
    return sz ? str::toColor3(sz) : math::Vec3D(math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE);
}

math::Vec4D Element::GetAttributeColor4(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toColor4(sz) : math::Vec4D(math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE);
}

math::Vec4D Element::GetAttributeBox(const char* p_szName) const
{
    const char* sz = GetAttribute(p_szName);
    return sz ? str::toBox(sz) : math::Vec4D::ZERO;
}

}  // namespace xml
