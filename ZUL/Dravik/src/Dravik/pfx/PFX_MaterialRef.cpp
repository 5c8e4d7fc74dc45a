/*
 * Keeps an emitter's material as data that can be read from XML, compared and written back. It
 * holds either a reference to a parent material with its parameters, or a whole private material
 * element; loading one form first resets everything, so the two never mix. Elements are copied
 * into Node trees that own their text and so do not depend on the parsed document.
 */
#include "pfx/PFX_MaterialRef.h"

#include "ZUL_List.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace pfx {

const char* const MaterialRef::kDefaultKey = "dravik/materials/dravik.material:defaultPosTexColorPfx";

// ---- elements kept as read

void MaterialRef::Node::CopyFrom(const xml::Element* p_pElement)
{
    // Missing names and values become empty strings, as a std::string must not be built from null.
    m_sName = p_pElement->GetName() ? p_pElement->GetName() : "";
    m_aAttributes.clear();
    m_aChildren.clear();
    const xml::Attribute* pFirst = p_pElement->GetFirstAttribute();
    // The attribute list may be a ring: the walk ends on coming back to the first entry as well as
    // on a null link.
    for (const xml::Attribute* p = pFirst; p; p = p->m_pNext == pFirst ? nullptr : p->m_pNext)
        m_aAttributes.emplace_back(p->m_szName ? p->m_szName : "", p->m_szValue ? p->m_szValue : "");
    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr); pChild;
         pChild = p_pElement->IterateChildren(pChild)) {
        // The child is added empty and filled in place, so its subtree is not built elsewhere and
        // copied in.
        m_aChildren.emplace_back();
        m_aChildren.back().CopyFrom(pChild);
    }
}

// Ignores case and returns the first match. An absent attribute looks the same as an empty one,
// and the pointer is good only while the node keeps that text.
const char* MaterialRef::Node::GetAttribute(const char* p_szName) const
{
    for (const auto& a : m_aAttributes)
        if (str::icmp(a.first.c_str(), p_szName) == 0) return a.second.c_str();
    return "";
}

void MaterialRef::Node::Write(xml::Writer* p_pWriter) const
{
    // The writer's lists take the texts as they are: values go out whole.
    ZUL::List<const char*> lNames(16, mem::g_pCurrentHeap);
    ZUL::List<const char*> lValues(16, mem::g_pCurrentHeap);
    // The lists hold pointers into this node's strings, which stay valid because the element is
    // written before the call returns.
    for (const auto& a : m_aAttributes) {
        lNames.Add(a.first.c_str());
        lValues.Add(a.second.c_str());
    }
    // A node without children is written as an empty element, so the closing tag below is only for
    // nodes with children.
    p_pWriter->WriteElement(m_sName.c_str(), m_aChildren.empty(), lNames, lValues);
    p_pWriter->WriteLineBreak();
    if (m_aChildren.empty()) return;
    for (const Node& child : m_aChildren) child.Write(p_pWriter);
    p_pWriter->WriteClosingTag(m_sName.c_str());
    p_pWriter->WriteLineBreak();
}

// Compares the whole subtree; case and the order of attributes and children count.
bool MaterialRef::Node::operator==(const Node& p_other) const
{
    return m_sName == p_other.m_sName && m_aAttributes == p_other.m_aAttributes && m_aChildren == p_other.m_aChildren;
}

// ---- the emitter's material

MaterialRef::MaterialRef() : m_bUseDefault(false)
{
    SetDefault();
}

void MaterialRef::SetDefault()
{
    m_sParent = kDefaultKey;
    m_sName.clear();
    m_bUseDefault = false;
    m_aParams.clear();
    m_privateMaterial = Node();
}

bool MaterialRef::LoadFromXml(const xml::Element* p_pElement)
{
    if (!p_pElement) return false;
    const char* szParent = p_pElement->GetAttribute("parent");
    // Checked before SetDefault, so a failed load leaves the earlier material in place.
    if (!szParent || !szParent[0]) return false;
    SetDefault();
    m_sParent = szParent;
    m_bUseDefault = p_pElement->GetAttributeBool("usedefault", false);
    const char* szName = p_pElement->GetAttribute("name");
    m_sName = szName ? szName : "";
    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr); pChild;
         pChild = p_pElement->IterateChildren(pChild)) {
        m_aParams.emplace_back();
        m_aParams.back().CopyFrom(pChild);
    }
    return true;
}

void MaterialRef::KeepPrivateMaterial(const xml::Element* p_pElement)
{
    // With a null element the result is simply the default material.
    SetDefault();
    if (p_pElement) m_privateMaterial.CopyFrom(p_pElement);
}

void MaterialRef::WriteToXml(xml::Writer* p_pWriter, gfx::MaterialInstance* p_pInstance) const
{
    // A private material replaces the reference altogether, so nothing else is written.
    if (HasPrivateMaterial()) {
        m_privateMaterial.Write(p_pWriter);
        return;
    }
    // The shared default instance has no parameters of its own to write.
    // The name read is written whole (a live instance keeps a shorter one).
    const bool bLiveParams = p_pInstance && !m_bUseDefault;
    // The instance's name serves only when no name was read and an instance exists.
    const char* szName = !m_sName.empty() || !p_pInstance ? m_sName.c_str() : p_pInstance->name;
    // With live parameters the element is always opened and closed, since the instance writes its
    // own content between the tags.
    const bool bEmpty = bLiveParams ? false : m_aParams.empty();
    p_pWriter->WriteElement("materialInstance", bEmpty, "parent", m_sParent.c_str(), "usedefault",
                            m_bUseDefault ? "true" : "false", "name", szName);
    p_pWriter->WriteLineBreak();
    if (bEmpty) return;
    if (bLiveParams) {
        p_pInstance->WriteToXml(p_pWriter);
    } else {
        for (const Node& param : m_aParams) param.Write(p_pWriter);
    }
    p_pWriter->WriteClosingTag("materialInstance");
    p_pWriter->WriteLineBreak();
}

bool MaterialRef::Equals(const MaterialRef& p_other) const
{
    return m_sParent == p_other.m_sParent && m_sName == p_other.m_sName && m_bUseDefault == p_other.m_bUseDefault &&
           m_aParams == p_other.m_aParams && m_privateMaterial == p_other.m_privateMaterial;
}

}  // namespace pfx
