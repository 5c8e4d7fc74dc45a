#ifndef GUI_TEXTBOX_H
#define GUI_TEXTBOX_H

#include "gfx/2D/GFX_TextBox.h"
#include "gui/GUI_View.h"

namespace gfx {
class Font;
}

namespace gui {

// The view that shows a piece of text through one owned gfx::TextBox. Game
// code replaces its text every frame through SetText; the layout is deferred
// to the next Process, so any number of changes in a frame cost one layout.
class TextBox : public View {
public:
    // Texts up to this length that shrink or keep their length reuse their buffer.
    static constexpr unsigned kReuseLimit = 256;

    TextBox(const char* p_szText, const char* p_szFont, math::Fixed p_fTextSize, const char* p_szName, View* p_pParent);
    TextBox(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~TextBox() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    // The text box's own properties ("font", "text_size", "text", the
    // alignments, "line_spacing", "debug_draw",
    // "use_localization_alignment"), then the view's.
    void Serialize(ent::PropertyStream* p_pStream) override;
    View* Clone() const override;
    void Process(math::Fixed p_fDt) override;
    void Render(bool p_bChildren) const override;
    void ResolvePositionAndSize() override;
    const char* GetTypeName() override { return "textbox"; }
    void LoadToVRAM() override;
    void UnloadFromVRAM() override;
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    // Reads the text box's own attributes; the generic ones follow.
    void ParseXml(const xml::Element* p_pElement) override;
    void PositionChanged(bool p_b) override;
    void SizeChanged() override;
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    using View::Copy;
    virtual void Copy(TextBox* p_pTarget) const;

    void SetText(const char* p_szText);
    void SetTextAlignment(gfx::TextBox::eAlign p_eAlign);
    void SetTextSize(math::Fixed p_fSize);
    void BuildGeometry();

    const char* GetText() const { return m_szText; }
    gfx::TextBox* GetTextBox() const { return m_pTextBox; }
    gfx::Font* GetFont() const { return m_pFont; }
    bool NeedsRebuild() const { return m_bRebuild; }

    gfx::TextBox* m_pTextBox;
    gfx::Font* m_pFont;
    char* m_szFontName;
    char* m_szText;
    math::Fixed m_fTextSize;
    bool m_bDebugDraw;
    bool m_bRebuild;
    gfx::TextBox::eAlign m_eTextAlignX;
    gfx::TextBox::eAlign m_eTextAlignY;
    int m_iLineSpacing;
    bool m_bUseLocalizationAlignment;
    bool m_bDropShadow;
    unsigned m_uTextLength;

private:
    void SetDefaults();
    void CommonInit();
    void ApplyTextSize();
    void SetRect(bool p_bRebuild);
    void ReleaseFont();
    void ApplyFontFile(const char* p_szFile);
};

}  // namespace gui

#endif
