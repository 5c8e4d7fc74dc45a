#ifndef GFX_TINYXML_H
#define GFX_TINYXML_H

namespace tinyxml2 {
class XMLElement;
}

namespace gfx {

// Lookups on tinyxml2 elements with the engine's XML rule: element and
// attribute names match ignoring case.
namespace tinyxml {

const char* Attribute(const tinyxml2::XMLElement* p_pElement, const char* p_szName);
const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLElement* p_pElement, const char* p_szName);
const tinyxml2::XMLElement* NextSibling(const tinyxml2::XMLElement* p_pElement, const char* p_szName);

}  // namespace tinyxml
}  // namespace gfx

#endif
