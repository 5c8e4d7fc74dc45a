#ifndef GUI_TEXTEDIT_H
#define GUI_TEXTEDIT_H

#include "gfx/2D/GFX_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Keyboard.h"

namespace gfx {
class Font;
}

namespace gui {

// An editable one-line text field: a tap on it or its parent starts editing,
// key-down events type into it, a cursor blinks after the text. In expose
// mode it lifts itself to the middle of the screen while editing.
class TextEdit : public View {
public:
    TextEdit(const char* p_szFont, math::Fixed p_fTextSize, const char* p_szPrompt, const char* p_szName,
             View* p_pParent);
    TextEdit(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~TextEdit() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    // The field's own properties ("font", "text_size", the expose settings,
    // the prompt, the alignments, "debug_draw", "password", "max_length"),
    // then the view's.
    void Serialize(ent::PropertyStream* p_pStream) override;
    void Process(math::Fixed p_fDt) override;
    void Render(bool p_bChildren) const override;
    gfx::Color4 GetColor() const override;
    const char* GetTypeName() override { return "textedit"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    // Reads the text edit's own attributes; the generic ones follow.
    void ParseXml(const xml::Element* p_pElement) override;
    void PositionChanged(bool p_b) override;
    void SizeChanged() override;

    void Accept();
    void KeyHandler(io::Keyboard::KeyType p_eType, int p_iKey);
    static void _KeyHandler(io::Keyboard::KeyType p_eType, int p_iKey, void* p_pUser);
    static void _ExposeEntered(View* p_pView, void* p_pUser);
    static void _ExposeFinished(View* p_pView, void* p_pUser);
    void ExposeEntered(View* p_pView);
    void ExposeFinished(View* p_pView);
    void RemovePrompt();
    void UpdateTextBoxText();

    const char* GetTypedText() const { return m_szText != nullptr ? m_szText : ""; }
    int GetTextCapacity() const { return m_iCapacity; }
    bool IsEditing() const { return m_bEditing; }
    gfx::TextBox* GetTextBox() const { return m_pTextBox; }
    View* GetCursor() const { return m_pCursor; }

    gfx::TextBox* m_pTextBox;
    View* m_pCursor;
    gfx::Font* m_pFont;
    char* m_szFontName;
    math::Fixed m_fTextSize;
    bool m_bDebugDraw;
    bool m_bRebuild;
    bool m_bTouched;
    bool m_bEditing;
    char* m_szText;
    int m_iLength;
    int m_iCapacity;
    char* m_szPrompt;
    int m_iMaxLength;
    gfx::Color4 m_cPromptColor;
    bool m_bPromptShown;
    gfx::TextBox::eAlign m_eTextAlignX;
    gfx::TextBox::eAlign m_eTextAlignY;
    View* m_pSavedParent;
    math::Vec3D m_vSavedPos;
    math::Vec3D m_vExposeStartScreenPos;
    bool m_bExposeActive;
    View* m_pRoot;
    math::Fixed m_afOwnColor[3];
    math::Fixed m_afRootColor[3];
    math::Fixed m_fStartScale;
    View* m_pBackdrop;
    int m_iBlink;
    bool m_bExpose;
    gfx::Color4 m_cExposeColor;
    gfx::Color4 m_cExposeTextColor;
    bool m_bPassword;
    bool m_bKeyHandlerRegistered;

    static TextEdit* s_pExposeObj;

private:
    void SetDefaults();
    void CommonInit();
    void ApplyTextSize();
    void SetRect();
    void StartExpose();
    void ReleaseFont();
    void RemoveBackdrop();
    static void BackdropGone(View* p_pView, void* p_pUser);
};

}  // namespace gui

#endif
