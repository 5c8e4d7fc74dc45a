#include "pfx/PFX_MaterialRef.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace pfx {

const char* const MaterialRef::kDefaultKey = "dravik/materials/dravik.material:defaultPosTexColorPfx";

MaterialRef::MaterialRef() : m_szParent(), m_szName(), m_bUseDefault(true), m_uNumParams(0), m_aParams()
{
    SetDefault();
}

void MaterialRef::SetDefault()
{
    str::cpy(m_szParent, sizeof(m_szParent), kDefaultKey);
    m_szName[0] = 0;
    m_bUseDefault = false;
    m_uNumParams = 0;
}

bool MaterialRef::LoadFromXml(const xml::Element* p_pElement)
{
    if (!p_pElement) return false;
    const char* szParent = p_pElement->GetAttribute("parent");
    if (!szParent || !szParent[0]) return false;
    str::cpy(m_szParent, sizeof(m_szParent), szParent);
    m_bUseDefault = p_pElement->GetAttributeBool("usedefault", false);
    const char* szName = p_pElement->GetAttribute("name");
    str::cpy(m_szName, sizeof(m_szName), szName ? szName : "");
    m_uNumParams = 0;
    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr); pChild;
         pChild = p_pElement->IterateChildren(pChild)) {
        if (m_uNumParams == kMaxParams) {
            dravik::Logger::LogWarning("Material instance %s has more than %d parameters; the rest are ignored",
                                       m_szParent, static_cast<int>(kMaxParams));
            break;
        }
        Param& param = m_aParams[m_uNumParams++];
        const char* szParamName = pChild->GetAttribute("name");
        const char* szValue = pChild->GetAttribute("value");
        str::cpy(param.m_szTag, sizeof(param.m_szTag), pChild->GetName() ? pChild->GetName() : "param");
        str::cpy(param.m_szName, sizeof(param.m_szName), szParamName ? szParamName : "");
        str::cpy(param.m_szValue, sizeof(param.m_szValue), szValue ? szValue : "");
    }
    return true;
}

void MaterialRef::WriteToXml(xml::Writer* p_pWriter, gfx::MaterialInstance* p_pInstance) const
{
    // The shared default instance has no parameters of its own to write.
    const bool bLiveParams = p_pInstance && !m_bUseDefault;
    const char* szName = p_pInstance ? p_pInstance->name : m_szName;
    const bool bEmpty = bLiveParams ? false : m_uNumParams == 0;
    p_pWriter->WriteElement("materialInstance", bEmpty, "parent", m_szParent, "usedefault",
                            m_bUseDefault ? "true" : "false", "name", szName);
    p_pWriter->WriteLineBreak();
    if (bEmpty) return;
    if (bLiveParams) {
        p_pInstance->WriteToXml(p_pWriter);
    } else {
        for (uint32_t i = 0; i < m_uNumParams; ++i) {
            const Param& param = m_aParams[i];
            const char* szTag = param.m_szTag[0] ? param.m_szTag : "param";
            if (param.m_szName[0])
                p_pWriter->WriteElement(szTag, true, "name", param.m_szName, "value", param.m_szValue);
            else
                p_pWriter->WriteElement(szTag, true, "value", param.m_szValue);
            p_pWriter->WriteLineBreak();
        }
    }
    p_pWriter->WriteClosingTag("materialInstance");
    p_pWriter->WriteLineBreak();
}

bool MaterialRef::Equals(const MaterialRef& p_other) const
{
    if (str::cmp(m_szParent, p_other.m_szParent) != 0 || str::cmp(m_szName, p_other.m_szName) != 0 ||
        m_bUseDefault != p_other.m_bUseDefault || m_uNumParams != p_other.m_uNumParams)
        return false;
    for (uint32_t i = 0; i < m_uNumParams; ++i) {
        const Param& a = m_aParams[i];
        const Param& b = p_other.m_aParams[i];
        if (str::cmp(a.m_szTag, b.m_szTag) != 0 || str::cmp(a.m_szName, b.m_szName) != 0 ||
            str::cmp(a.m_szValue, b.m_szValue) != 0)
            return false;
    }
    return true;
}

}  // namespace pfx
