#ifndef GUI_UNKNOWN_H
#define GUI_UNKNOWN_H

#include "gui/GUI_View.h"

namespace xml {
struct Attribute;
}

namespace gui {

// Stands for an element of a type the program does not know: keeps the
// element's name as its type name and a copy of every attribute, takes the
// generic view attributes, and draws a half-transparent white rectangle.
class UnKnown : public View {
public:
    static constexpr unsigned kTypeNameSize = 256;

    // One kept attribute; the records form a list in the element's order.
    struct AttributeRecord {
        char* m_szName;
        char* m_szValue;
        AttributeRecord* m_pPrev;
        AttributeRecord* m_pNext;
    };

    UnKnown();
    UnKnown(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~UnKnown() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    View* Clone() const override;
    void Render(bool p_bChildren) const override;
    const char* GetTypeName() override { return m_szTypeName; }
    void ParseXml(const xml::Element* p_pElement) override;
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    using View::Copy;
    virtual void Copy(UnKnown* p_pTarget) const;

    void CommonInit() {}
    void ClearAttributes();
    void CopyAttributeList(const xml::Attribute* p_pFirst);
    const AttributeRecord* GetAttributes() const { return m_pFirstAttribute; }
    gfx::Quad2D* GetQuad() const { return m_pQuad; }

    char m_szTypeName[kTypeNameSize];
    AttributeRecord* m_pFirstAttribute;
    gfx::Quad2D* m_pQuad;

private:
    void Append(const char* p_szName, const char* p_szValue);
    void MakeQuad();
};

}  // namespace gui

#endif
