#ifndef PFX_MATERIALREF_H
#define PFX_MATERIALREF_H

#include <string>
#include <utility>
#include <vector>

namespace gfx {
class MaterialInstance;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace pfx {

// An emitter's material as its effect file gives it: either a material
// instance (the parent material's key "library:material", the instance
// name, whether it is the material's shared default instance, and the
// instance's parameter elements) or a private `material` element. What the
// file says is kept whole, so that the emitter is written back as read; the
// material manager makes the instance the emitter draws with.
struct MaterialRef {
    // An element as read: its name, its attributes in order, its children.
    struct Node {
        std::string m_sName;
        std::vector<std::pair<std::string, std::string>> m_aAttributes;
        std::vector<Node> m_aChildren;

        void CopyFrom(const xml::Element* p_pElement);
        // The value of an attribute, or "" when the element has none of that name.
        const char* GetAttribute(const char* p_szName) const;
        void Write(xml::Writer* p_pWriter) const;
        bool operator==(const Node& p_other) const;
    };

    // The emitters' default material, drawn with its default instance.
    static const char* const kDefaultKey;

    MaterialRef();
    void SetDefault();
    // Reads a `materialInstance` element; false (unchanged) without a parent.
    bool LoadFromXml(const xml::Element* p_pElement);
    // Keeps a private `material` element, to be written back as it was read.
    void KeepPrivateMaterial(const xml::Element* p_pElement);
    bool HasPrivateMaterial() const { return !m_privateMaterial.m_sName.empty(); }
    // Writes the element that the emitter reader takes its material from:
    // the private material as read, or a `materialInstance` with the live
    // instance's parameters when there is one of its own.
    void WriteToXml(xml::Writer* p_pWriter, gfx::MaterialInstance* p_pInstance) const;
    bool Equals(const MaterialRef& p_other) const;

    std::string m_sParent;
    std::string m_sName;
    bool m_bUseDefault;
    std::vector<Node> m_aParams;  // the instance's parameter elements
    Node m_privateMaterial;       // empty name when there is none
};

}  // namespace pfx

#endif
