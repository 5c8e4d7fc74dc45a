#ifndef GFX_TEXTBOX_H
#define GFX_TEXTBOX_H

#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"

namespace gfx {

class Quad2D;

// The colour of a colour tag: up to eight hexadecimal digits before a "#",
// read as 0xAARRGGBB (six digits are opaque, as is an alpha of 00). p_pCount
// receives the number of digits copied.
uint32_t ParseColor(const char* p_szText, int* p_pCount);

// Marked-up text laid out in a rectangle with a bitmap font: one textured
// quad per glyph cut from the font's page, quads of their own for inline
// images, lines broken to the box width, the font fitted to the box height,
// an optional drop shadow, an outline box drawn behind with the font's
// outline companion, and a typewriter reveal. The font is borrowed.
class TextBox {
public:
    enum eAlign : int32_t {
        ALIGN_CENTER_H = 0,
        ALIGN_LEFT = 1,
        ALIGN_RIGHT = 2,
        ALIGN_CENTER_V = 3,
        ALIGN_TOP = 4,
        ALIGN_BOTTOM = 5
    };
    enum eHorizontalAlign : int32_t { HALIGN_LEFT = 0, HALIGN_CENTER = 1, HALIGN_RIGHT = 2 };
    enum eVerticalAlign : int32_t { VALIGN_TOP = 0, VALIGN_CENTER = 1, VALIGN_BOTTOM = 2 };
    enum EChangeColorMethod : int32_t { CHANGE_ALL = 0, KEEP_TAGGED = 1 };

    static const uint16_t kCodeColorTag = 2;
    static const uint16_t kCodeColorReset = 3;
    static const uint16_t kCodeLineBreak = 10;
    static const uint16_t kCodeImage = 0xFFFF;

    struct SymbolData {
        uint16_t code = kCodeImage;
        ZUL::sptr<Texture> image;
        uint32_t colour = 0xFFFFFFFFu;
    };
    struct LineData {
        math::Fixed width;
        int first;
        int last;
    };
    struct ColorData {
        Color4 m_color;
        bool m_bOwnColor;
    };

    typedef ZUL::sptr<Texture> (*SpecialTextureFunc)(const char*);
    static SpecialTextureFunc s_funcGetSpecialTexture;

    TextBox();
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // Text and options.
    void SetText(const char* p_szText);
    void SetActualText(const char* p_szText);
    void SetAlignment(eAlign p_eAlign);
    void SetFontSize(int p_iSize);
    void SetFont(Font* p_pFont);
    void CountSpaces(unsigned int p_uiBytes);
    int UTF8Len() const;

    static eHorizontalAlign GetTextAlignmentAsHorizontalAlignment(eAlign p_e);
    static eAlign GetTextAlignmentFromHorizontalAlignment(eHorizontalAlign p_e);
    static eVerticalAlign GetTextAlignmentAsVerticalAlignment(eAlign p_e);
    static eAlign GetTextAlignmentFromVerticalAlignment(eVerticalAlign p_e);

    // Layout.
    int ProcessText(unsigned int p_uiLength, SymbolData* p_aSymbols, Font::tMetric** p_aMetrics);
    bool EvaluateEscapeSequence(unsigned short p_usChar, unsigned short* p_pCode, Font::tMetric** p_ppMetric);
    void EvaluateExpression(unsigned int p_uiPos, unsigned int p_uiSymbol, unsigned int& p_uiByteAdvance,
                            unsigned int& p_uiSymbolAdvance, SymbolData* p_aSymbols, Font::tMetric** p_aMetrics);
    bool IsBreakable(unsigned short p_usCode) const;
    bool IsBreakablePair(unsigned short p_usA, unsigned short p_usB) const;
    int CountSymbols(SymbolData* p_aSymbols, int p_iCount) const;
    void BuildGeometryHelper();
    void BuildGeometry();
    void BuildQuads(SymbolData* p_aSymbols, Font::tMetric** p_aMetrics, int p_iCount, ZUL::ExpList<LineData>& p_lLines);

    // Per frame.
    void SetTransform(const math::Matrix4& p_m);
    void SetColor(const Color4& p_c, EChangeColorMethod p_eMethod);
    void SetColor(const Color4& p_c, unsigned int p_uiGlyph, EChangeColorMethod p_eMethod);
    void Update(math::Fixed p_fDt);
    void Draw();
    void DebugDraw();

    math::Fixed GetWidth() const;
    void Shift(const math::Vec2D& p_v);
    void FlipAllCharactersHorizontal(bool p_bFlip);
    void LoadToVRAM(bool) {}
    void UnloadFromVRAM() {}

    // Read access.
    const char* GetText() const { return m_strText; }
    Font* GetFont() const { return m_pFont; }
    unsigned GetQuadCount() const { return m_uiQuadCount; }
    Quad2D* GetQuad(unsigned p_ui) const;
    unsigned GetImageQuadCount() const { return m_lImageQuads.GetCount(); }
    Quad2D* GetImageQuad(unsigned p_ui) const
    {
        return p_ui < m_lImageQuads.GetCount() ? m_lImageQuads[p_ui] : nullptr;
    }
    const ColorData* GetColorRecord(unsigned p_ui) const { return p_ui < m_uiQuadCount ? &m_aColors[p_ui] : nullptr; }
    TextBox* GetOutlineBox() const { return m_pOutlineBox; }

    math::Fixed m_rect[4];
    math::Fixed m_fScale;
    unsigned int m_uiSizeIndex;
    unsigned int m_uiBaseSizeIndex;
    int m_iFontSize;
    char* m_strText;
    char* m_strSource;
    Font* m_pFont;
    Quad2D* m_aQuads;
    unsigned int m_uiQuadCapacity;
    unsigned int m_uiQuadCount;
    unsigned int m_uiSpaceCount;
    Color4 m_color;
    ColorData* m_aColors;
    bool m_bDropShadow;
    eAlign m_eHAlign;
    eAlign m_eVAlign;
    bool m_bHidden;
    bool m_bAutoResize;
    bool m_bSizePending;
    math::Fixed m_fCharSpacing;
    math::Fixed m_vTranslation[2];
    int m_iLineSpacing;
    unsigned int m_uiLineCount;
    int m_iLineHeight;
    ZUL::ExpList<Quad2D*> m_lImageQuads;
    ZUL::ExpList<Font::tMetric*> m_lImageMetrics;
    bool m_bTypewriter;
    math::Fixed m_fTypewriterRate;
    math::Fixed m_fTypewriterTime;
    int m_iTypewriterCount;
    TextBox* m_pOutlineBox;
    int m_iSymbolCount;
    bool m_bUseLocalizationAlignment;
    bool m_b3D;
    bool m_bScissor;
    int16_t m_aScissorRect[4];
    Quad2D* m_pDebugQuad;
    // The layout's scratch, kept between layouts so that a text that changes
    // every frame (a counter) lays out without allocating.
    ZUL::ExpList<LineData> m_lLayoutLines;
    SymbolData* m_aLayoutSymbols;
    Font::tMetric** m_aLayoutMetrics;
    unsigned m_uLayoutCapacity;

private:
    void FreeText();
    void FreeQuads();
    void FreeImageQuads();
    void FreeImageMetrics();
    void PrepareOutlineBox();
    void SetRectDown(const math::Fixed (&p_rect)[4]);
    // One measuring pass; false when the font was made smaller and the pass
    // must start again.
    bool LayoutPass();
    math::Fixed Advance(const Font::tMetric* p_pMetric) const;
    unsigned TextLength() const;
};

}  // namespace gfx

#endif
