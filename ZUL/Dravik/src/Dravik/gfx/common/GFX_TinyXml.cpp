/*
 * Finds attributes and elements by scanning tinyxml2's linked lists in document order, so the
 * first match wins when names repeat. FirstChild followed by repeated NextSibling calls with the
 * same name visits the matching children. A null element gives null, so lookups can be chained
 * without a check between them.
 */
#include "gfx/common/GFX_TinyXml.h"

#include <tinyxml2.h>

#include "ZUL_String.h"

namespace gfx {
namespace tinyxml {

const char* Attribute(const tinyxml2::XMLElement* p_pElement, const char* p_szName)
{
    if (!p_pElement || !p_szName) return nullptr;
    for (const tinyxml2::XMLAttribute* a = p_pElement->FirstAttribute(); a; a = a->Next())
        if (str::icmp(a->Name(), p_szName) == 0) return a->Value();
    return nullptr;
}

const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLElement* p_pElement, const char* p_szName)
{
    if (!p_pElement) return nullptr;
    // A null name matches any element, whereas Attribute returns null for one.
    for (const tinyxml2::XMLElement* c = p_pElement->FirstChildElement(); c; c = c->NextSiblingElement())
        if (!p_szName || str::icmp(c->Name(), p_szName) == 0) return c;
    return nullptr;
}

const tinyxml2::XMLElement* NextSibling(const tinyxml2::XMLElement* p_pElement, const char* p_szName)
{
    if (!p_pElement) return nullptr;
    for (const tinyxml2::XMLElement* c = p_pElement->NextSiblingElement(); c; c = c->NextSiblingElement())
        if (!p_szName || str::icmp(c->Name(), p_szName) == 0) return c;
    return nullptr;
}

}  // namespace tinyxml
}  // namespace gfx
