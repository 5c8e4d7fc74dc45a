// The placeholder view for elements of unknown types.
#include "gui/GUI_UnKnown.h"

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gui/GUI_Content.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// Whether one of the first p_uCount names of the element is p_szName (names
// compare in any case, as the reader matches them).
bool Written(xml::Writer::Element* p_pElement, unsigned p_uCount, const char* p_szName)
{
    for (unsigned i = 0; i < p_uCount; ++i)
        if (str::icmp(p_pElement->m_lNames[i], p_szName) == 0) return true;
    return false;
}

}  // namespace

// The placeholder's colour: white at half alpha.
const gfx::Color4 s_bgColor = {math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(0.5)};

UnKnown::UnKnown() : View(static_cast<const char*>(nullptr), nullptr), m_pFirstAttribute(nullptr), m_pQuad(nullptr)
{
    m_szTypeName[0] = '\0';
    MakeQuad();
}

UnKnown::UnKnown(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter), m_pFirstAttribute(nullptr), m_pQuad(nullptr)
{
    str::cpy(m_szTypeName, kTypeNameSize, p_pElement != nullptr ? p_pElement->GetName() : "");
    if (p_pElement != nullptr) UnKnown::ParseXml(p_pElement);
    MakeQuad();
}

UnKnown::~UnKnown()
{
    ClearAttributes();
    delete m_pQuad;
}

View* UnKnown::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new UnKnown(p_pElement, p_pParent, p_pSetter);
}

void UnKnown::MakeQuad()
{
    m_pQuad = new gfx::Quad2D(GetWidth(false), GetHeight(false));
    m_pQuad->SetColor(gfx::Color4b{255, 255, 255, 127});
}

void UnKnown::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    View::ParseXml(p_pElement);
    CopyAttributeList(p_pElement->GetFirstAttribute());
}

void UnKnown::ClearAttributes()
{
    for (AttributeRecord* r = m_pFirstAttribute; r != nullptr;) {
        AttributeRecord* next = r->m_pNext;
        delete[] r->m_szName;
        delete[] r->m_szValue;
        delete r;
        r = next;
    }
    m_pFirstAttribute = nullptr;
}

void UnKnown::Append(const char* p_szName, const char* p_szValue)
{
    AttributeRecord* r = new AttributeRecord{str::dup(p_szName != nullptr ? p_szName : ""),
                                             str::dup(p_szValue != nullptr ? p_szValue : ""), nullptr, nullptr};
    AttributeRecord* last = m_pFirstAttribute;
    while (last != nullptr && last->m_pNext != nullptr) last = last->m_pNext;
    if (last == nullptr)
        m_pFirstAttribute = r;
    else
        last->m_pNext = r, r->m_pPrev = last;
}

void UnKnown::CopyAttributeList(const xml::Attribute* p_pFirst)
{
    ClearAttributes();
    if (p_pFirst == nullptr) return;
    const xml::Attribute* a = p_pFirst;
    do {
        DebugPrintf("%s\n", a->m_szName != nullptr ? a->m_szName : "");
        Append(a->m_szName, a->m_szValue);
        a = a->m_pNext;
    } while (a != nullptr && a != p_pFirst);
}

void UnKnown::Render(bool p_bChildren) const
{
    View::Render(p_bChildren);
    if (!InCurrentPass()) return;
    const math::Vec3D o = GetTransformationMatrix(true, math::Matrix4::IDENTITY) * math::Vec3D();
    m_pQuad->SetPos(o.x, o.y);
    m_pQuad->SetSize(GetWidth(false), GetHeight(false));
    m_pQuad->Render();
}

void UnKnown::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    View::SaveAttributes(p_pElement);
    // The view's own names need not match their mask bits ("x" is written
    // under bit "pos_x"), so what it wrote is looked up in the element.
    const unsigned uWritten = p_pElement->m_lNames.GetCount();
    for (const AttributeRecord* r = m_pFirstAttribute; r != nullptr; r = r->m_pNext)
        if (!IsABMActive(r->m_szName) && !Written(p_pElement, uWritten, r->m_szName))
            AddAttribute(p_pElement, r->m_szName, r->m_szValue);
}

View* UnKnown::Clone() const
{
    UnKnown* p = new UnKnown();
    Copy(p);
    return p;
}

// The copy also takes the type name, so a clone saves as the element it
// stands for.
void UnKnown::Copy(UnKnown* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    str::cpy(p_pTarget->m_szTypeName, kTypeNameSize, m_szTypeName);
    p_pTarget->ClearAttributes();
    for (const AttributeRecord* r = m_pFirstAttribute; r != nullptr; r = r->m_pNext)
        p_pTarget->Append(r->m_szName, r->m_szValue);
}

}  // namespace gui
