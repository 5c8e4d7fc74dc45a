#ifndef GAME_XMLEDIT_H
#define GAME_XMLEDIT_H

#include <deque>
#include <string>

#include "ZUL_String.h"
#include "xml/XML_Element.h"

// Whether the element has that name, without regard to case, as the game's
// files are read.
inline bool Named(const xml::Element* p_pElement, const char* p_szName)
{
    return str::icmp(p_pElement->GetName(), p_szName) == 0;
}

// Changes to a parsed XML tree before it is written back: new value texts,
// attributes and elements are owned here (the document owns only what it
// read), so this object must outlive the write.
class XmlEdit {
public:
    // Points the attribute's value at a copy of the text.
    void SetValue(xml::Attribute* p_pAttribute, const char* p_szValue);
    // Appends an attribute (at the end of the ring).
    xml::Attribute* AddAttribute(xml::Element* p_pElement, const char* p_szName, const char* p_szValue);
    // Gives the element a new name.
    void SetName(xml::Element* p_pElement, const char* p_szName);
    // Appends a child element (at the end of the ring).
    xml::Element* AddChild(xml::Element* p_pParent, const char* p_szName);
    // The attribute of that name (without regard to case), or null.
    static xml::Attribute* FindAttribute(const xml::Element* p_pElement, const char* p_szName);
    // The child of that name (without regard to case), or null.
    static xml::Element* FindChild(const xml::Element* p_pElement, const char* p_szName);
    // Unlinks, from the element and all below it, every attribute the reader
    // found no value for (a text cut inside it): written back, it would read
    // as an empty value.
    static void RemoveAttributesWithoutValue(xml::Element* p_pElement);
    // Unlinks a child (with all below it) from its parent's ring.
    static void RemoveChild(xml::Element* p_pParent, xml::Element* p_pChild);
    // Sets the element's "value" attribute, adding it when it has none (the
    // reader looks for "value", whatever comes first).
    void SetValueAttribute(xml::Element* p_pElement, const char* p_szValue);

private:
    char* Keep(const char* p_szText);
    std::deque<std::string> m_lTexts;
    std::deque<xml::Attribute> m_lAttributes;
    std::deque<xml::Element> m_lElements;
};

#endif
