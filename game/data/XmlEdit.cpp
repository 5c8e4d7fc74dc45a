/*
 * Edits a parsed XML tree in place by relinking its nodes and pointing them at texts held by the
 * XmlEdit object. Attributes and children form circular doubly linked rings: the parent points at
 * the first node, whose m_pPrev is the last. Walks therefore end on coming back to the first node,
 * not on a null link. Removal only unlinks and frees nothing.
 */
#include "data/XmlEdit.h"

#include "ZUL_String.h"

char* XmlEdit::Keep(const char* p_szText)
{
    // A null text is kept as an empty string, so names and values set through here are never null.
    m_lTexts.emplace_back(p_szText ? p_szText : "");
    // Adding at the end of a deque does not move its elements, so pointers handed out earlier stay
    // valid. A vector could move short strings along with their inline characters.
    return &m_lTexts.back()[0];
}

void XmlEdit::SetValue(xml::Attribute* p_pAttribute, const char* p_szValue)
{
    p_pAttribute->m_szValue = Keep(p_szValue);
}

void XmlEdit::SetName(xml::Element* p_pElement, const char* p_szName)
{
    p_pElement->m_szName = Keep(p_szName);
}

xml::Attribute* XmlEdit::AddAttribute(xml::Element* p_pElement, const char* p_szName, const char* p_szValue)
{
    m_lAttributes.emplace_back();
    xml::Attribute* a = &m_lAttributes.back();
    a->m_szName = Keep(p_szName);
    a->m_szValue = Keep(p_szValue);
    xml::Attribute* first = p_pElement->m_pFirstAttribute;
    if (first == nullptr) {
        a->m_pPrev = a;
        a->m_pNext = a;
        p_pElement->m_pFirstAttribute = a;
    } else {
        // The old last node must be read from first->m_pPrev before that link is overwritten.
        // Adding C to the ring A, B gives C.prev = B, C.next = A, B.next = C, A.prev = C.
        a->m_pPrev = first->m_pPrev;
        a->m_pNext = first;
        first->m_pPrev->m_pNext = a;
        first->m_pPrev = a;
    }
    return a;
}

xml::Element* XmlEdit::AddChild(xml::Element* p_pParent, const char* p_szName)
{
    m_lElements.emplace_back();
    xml::Element* e = &m_lElements.back();
    e->m_szName = Keep(p_szName);
    // Null marks an empty ring, which AddChild and AddAttribute test for when the new element gets
    // its first node.
    e->m_pFirstChild = nullptr;
    e->m_pFirstAttribute = nullptr;
    e->m_pParent = p_pParent;
    xml::Element* first = p_pParent->m_pFirstChild;
    if (first == nullptr) {
        e->m_pPrev = e;
        e->m_pNext = e;
        p_pParent->m_pFirstChild = e;
    } else {
        e->m_pPrev = first->m_pPrev;
        e->m_pNext = first;
        first->m_pPrev->m_pNext = e;
        first->m_pPrev = e;
    }
    return e;
}

xml::Attribute* XmlEdit::FindAttribute(const xml::Element* p_pElement, const char* p_szName)
{
    xml::Attribute* first = p_pElement->m_pFirstAttribute;
    xml::Attribute* a = first;
    while (a != nullptr) {
        if (a->m_szName != nullptr && str::icmp(a->m_szName, p_szName) == 0) return a;
        a = a->m_pNext == first ? nullptr : a->m_pNext;
    }
    return nullptr;
}

xml::Element* XmlEdit::FindChild(const xml::Element* p_pElement, const char* p_szName)
{
    return const_cast<xml::Element*>(p_pElement->FindChild(p_szName));
}

void XmlEdit::SetValueAttribute(xml::Element* p_pElement, const char* p_szValue)
{
    xml::Attribute* a = FindAttribute(p_pElement, "value");
    if (a != nullptr)
        SetValue(a, p_szValue);
    else
        AddAttribute(p_pElement, "value", p_szValue);
}

void XmlEdit::RemoveAttributesWithoutValue(xml::Element* p_pElement)
{
    xml::Attribute* first = p_pElement->m_pFirstAttribute;
    xml::Attribute* a = first;
    while (a != nullptr) {
        // Taken before any unlinking, against the current first node.
        xml::Attribute* next = a->m_pNext == first ? nullptr : a->m_pNext;
        if (a->m_szValue == nullptr) {
            // A node that is its own neighbour is the last one left; relinking could not empty the
            // ring, so the parent's pointer is cleared.
            if (a->m_pNext == a) {
                p_pElement->m_pFirstAttribute = nullptr;
                break;
            }
            a->m_pPrev->m_pNext = a->m_pNext;
            a->m_pNext->m_pPrev = a->m_pPrev;
            // The local first must move too, as it ends the walk: with A removed from A, B, C, the
            // walk has to stop when C leads back to B.
            if (a == first) first = p_pElement->m_pFirstAttribute = a->m_pNext;
        }
        a = next;
    }
    // The reader bounds the depth of a tree, and so this recursion.
    xml::Element* child = p_pElement->m_pFirstChild;
    while (child != nullptr) {
        RemoveAttributesWithoutValue(child);
        child = child->m_pNext == p_pElement->m_pFirstChild ? nullptr : child->m_pNext;
    }
}

// p_pChild must belong to p_pParent: the only-child test looks at the child's ring alone. The
// removed child keeps its own links.
void XmlEdit::RemoveChild(xml::Element* p_pParent, xml::Element* p_pChild)
{
    if (p_pChild->m_pNext == p_pChild) {
        p_pParent->m_pFirstChild = nullptr;
        return;
    }
    p_pChild->m_pPrev->m_pNext = p_pChild->m_pNext;
    p_pChild->m_pNext->m_pPrev = p_pChild->m_pPrev;
    if (p_pParent->m_pFirstChild == p_pChild) p_pParent->m_pFirstChild = p_pChild->m_pNext;
}
