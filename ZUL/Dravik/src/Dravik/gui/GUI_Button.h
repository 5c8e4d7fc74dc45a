#ifndef GUI_BUTTON_H
#define GUI_BUTTON_H

#include "gui/GUI_View.h"
#include "math/MATH_Matrix4.h"

namespace vornak {
class Sprite;
}

namespace gui {

// A pressable button drawn by an owned vornak::Sprite whose animation follows
// the pointer (normal, press, hover). Each animation change is announced to the
// children as an event of the same name, the children can ride on a node of
// the sprite, and a completed tap fires "OnPressed".
class Button : public View {
public:
    static constexpr unsigned kNameSize = 256;
    static const char* const s_astrOptAttrBitMaskNames[4];

    Button(const char* p_szPath, const char* p_szName, View* p_pParent);
    Button(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~Button() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    // Name of attribute mask bit 37 to 40, null outside.
    static const char* GetOptAttrName(int p_iBit);

    // The view's set, the animation names and the node (with a sprite), then
    // the sprite file.
    void Serialize(ent::PropertyStream* p_pStream) override;
    void Copy(View* p_pTarget) const override;
    View* Clone() const override;
    void Process(math::Fixed p_fDt) override;
    void Render(bool p_bChildren) const override;
    const char* GetTypeName() override { return "button"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    math::Matrix4 GetAnimatedTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const override;
    // Reads the button's own attributes; the generic ones follow.
    void ParseXml(const xml::Element* p_pElement) override;
    math::Fixed GetTouchCollisionWidth() const override { return m_fTouchW; }
    math::Fixed GetTouchCollisionHeight() const override { return m_fTouchH; }
    void ViewTouchDown() override;
    void ViewTouchUp() override;
    void ViewTouched() override;
    void ViewTouchEnter() override;
    void ViewTouchLeave() override;
    void ViewMouseEnter() override;
    void ViewMouseLeave() override;
    void ViewMouseHover() override;

    void SetSprite(const char* p_szPath);
    void LoadSprite(const char* p_szPath);
    void SetNormalAnim(const char* p_szName);
    void SetPressAnim(const char* p_szName);
    void SetHoverAnim(const char* p_szName);
    void SetSpriteNormalAnim();
    // Plays the animation (with a sprite) and raises it as an event on every
    // direct child.
    void TriggerSpriteAnim(const char* p_szName);
    int GetAnimIndex(const char* p_szName) const;
    void GenerateSpriteAnimLiterals();
    void CacheStartNodeMatrix();
    void UpdateSpriteWorldTransform() const;
    // Names the node that carries the children; a name too long for the
    // field is refused with a log line (it could never match a node).
    void SetNodeName(const char* p_szName);

    vornak::Sprite* GetSprite() const { return m_pSprite; }
    const char* GetFile() const { return m_szFile; }
    const char* GetNormalAnim() const { return m_szNormal; }
    const char* GetPressAnim() const { return m_szPress; }
    const char* GetHoverAnim() const { return m_szHover; }
    const char* GetNodeName() const { return m_szNode; }
    const char* const* GetAnimNames() const { return m_ppAnimNames; }
    bool IsHovering() const { return m_bHover; }
    // Whether the children follow the node (the cached frame-0 node matrix
    // could be inverted).
    bool IsNodeTied() const { return m_bNodeTied; }
    const math::Matrix4& GetStartNodeMatrix() const { return m_mStartNode; }

    vornak::Sprite* m_pSprite;
    char m_szFile[kNameSize];
    math::Fixed m_fSpriteW;
    math::Fixed m_fSpriteH;
    math::Fixed m_fTouchW;
    math::Fixed m_fTouchH;
    char m_szNormal[kNameSize];
    char m_szPress[kNameSize];
    char m_szHover[kNameSize];
    char m_szNode[kNameSize];
    bool m_bHover;
    const char** m_ppAnimNames;
    math::Matrix4 m_mStartNode;
    bool m_bNodeTied;

private:
    void InitFields();
    bool SerializeAnimName(ent::PropertyStream* p_pStream, const char* p_szProperty, char* p_szName, int p_iBit);
    void Hover();
    void Unhover(const char* p_szAnim);
};

// Compares two animation names for sorting in descending byte order: the
// negated str::cmp of the two.
int StrCompFunc(const char* const& p_szA, const char* const& p_szB);

}  // namespace gui

#endif
