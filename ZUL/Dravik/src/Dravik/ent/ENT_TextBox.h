#ifndef ENT_TEXTBOX_H
#define ENT_TEXTBOX_H

#include "ent/ENT_Entity2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_Color.h"
#include "math/MATH_Vec2D.h"

namespace ent {

// An entity-tree node showing marked-up text in a box with a shared font.
// "Font" names the font; the box is made when a stream applies a new font
// (or by Create), and the font released and the box deleted in Uninit. The
// text is placed at the entity's absolute position and never turned.
class TextBox : public Entity2D {
public:
    static unsigned s_uiTextBoxTypeID;

    TextBox();
    // Releases a font and deletes a box that Uninit has not.
    ~TextBox() override;

    void Serialize(PropertyStream* p_pStream) override;
    void LoadToVRAM() override;
    void Update(math::Fixed p_fDeltaTime) override { Entity2D::Update(p_fDeltaTime); }
    void Render() override;
    void UnloadFromVRAM() override;
    void Uninit() override;
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "TextBox"; }
    using Entity2D::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiTextBoxTypeID; }
    // The box's rectangle moved to the absolute position.
    ObjectBox GetObjectBox() override;
    math::Fixed GetObjectScaleX() override { return math::FIXED_ONE; }
    math::Fixed GetObjectScaleY() override { return math::FIXED_ONE; }
    bool IsPixelTransparent(int, int) override { return false; }

    // Keeps at most 255 characters and lays the box out again.
    void SetText(const char* p_szText);
    gfx::TextBox* GetTextBox() const { return m_pTextBox; }

    // A ready entity with the named font; the caller owns it.
    static TextBox* Create(const char* p_szFont);

    gfx::TextBox* m_pTextBox;
    char m_strFont[kNameSize];
    char m_strText[kNameSize];
    int m_iFontSize;
    gfx::Color4 m_color;
    math::Vec2D m_vBoxSize;

private:
    void ReleaseBox();
};

}  // namespace ent

#endif
