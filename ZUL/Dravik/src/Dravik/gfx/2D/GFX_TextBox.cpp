// A text box of a font: its construction, text, alignment, size and font.
#include "gfx/2D/GFX_TextBox.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "io/IO_TextTable.h"

namespace gfx {

using math::Fixed;

TextBox::SpecialTextureFunc TextBox::s_funcGetSpecialTexture = nullptr;

namespace {

const Fixed kBoxOne = Fixed(1);

// Copies a string into a new array (released with delete[]).
char* Copy(const char* p_sz)
{
    const size_t n = std::strlen(p_sz);
    char* p = new char[n + 1];
    std::memcpy(p, p_sz, n + 1);
    return p;
}

}  // namespace

// Copies up to eight characters before a "#" or the end of the text, then reads them as
// hexadecimal. "FF8000#" gives a count of 6 and the value 0xFFFF8000; "80FF0000#" gives 8 and
// keeps its alpha of 80. The text must not be null.
uint32_t ParseColor(const char* p_szText, int* p_pCount)
{
    char buffer[9] = {0};
    int n = 0;
    while (n < 8 && p_szText[n] && p_szText[n] != '#') {
        buffer[n] = p_szText[n];
        ++n;
    }
    // With nothing before the "#" the caller's count stays as it was.
    if (n > 0 && p_pCount) *p_pCount = n;
    // Text that holds no hexadecimal number reads as 0: opaque black.
    unsigned value = 0;
    if (std::sscanf(buffer, "%x", &value) != 1) value = 0;
    if (value < 0x1000000u) value += 0xFF000000u;
    return value;
}

TextBox::TextBox()
    : m_rect(),
      m_fScale(kBoxOne),
      m_uiSizeIndex(2),
      m_uiBaseSizeIndex(2),
      m_iFontSize(32),
      m_strText(nullptr),
      m_strSource(nullptr),
      m_pFont(nullptr),
      m_aQuads(nullptr),
      m_uiQuadCapacity(0),
      m_uiQuadCount(0),
      m_uiSpaceCount(0),
      m_color{kBoxOne, kBoxOne, kBoxOne, kBoxOne},
      m_aColors(nullptr),
      m_bDropShadow(false),
      m_eHAlign(ALIGN_CENTER_H),
      m_eVAlign(ALIGN_CENTER_V),
      m_bHidden(false),
      m_bAutoResize(false),
      m_bSizePending(false),
      m_fCharSpacing(kBoxOne),
      m_vTranslation(),
      m_iLineSpacing(0),
      m_uiLineCount(0),
      m_iLineHeight(0),
      m_lImageQuads(16, nullptr),
      m_lImageMetrics(16, nullptr),
      m_bTypewriter(false),
      m_fTypewriterRate(),
      m_fTypewriterTime(),
      m_iTypewriterCount(0),
      m_pOutlineBox(nullptr),
      m_iSymbolCount(-1),
      m_bUseLocalizationAlignment(true),
      m_b3D(false),
      m_bScissor(false),
      m_aScissorRect(),
      m_pDebugQuad(nullptr),
      m_lLayoutLines(16, nullptr),
      m_aLayoutSymbols(nullptr),
      m_aLayoutMetrics(nullptr),
      m_uLayoutCapacity(0)
{
}

TextBox::~TextBox()
{
    delete m_pOutlineBox;
    m_pOutlineBox = nullptr;
    FreeText();
    FreeQuads();
    delete[] m_aColors;
    m_aColors = nullptr;
    delete m_pDebugQuad;
    m_pDebugQuad = nullptr;
    FreeImageQuads();
    FreeImageMetrics();
    delete[] m_aLayoutSymbols;
    delete[] m_aLayoutMetrics;
}

// m_strSource tells who owns the text. After SetText it holds the box's copy, and m_strText is
// either that copy or a string of the text table, which is not the box's to free. After
// SetActualText it is null and m_strText itself is owned.
void TextBox::FreeText()
{
    if (m_strSource) {
        delete[] m_strSource;
        m_strSource = nullptr;
    } else {
        delete[] m_strText;
    }
    m_strText = nullptr;
}

void TextBox::FreeQuads()
{
    // The quads lie in raw storage, so each is destroyed by hand and the block is released without
    // delete[]. The loop covers the capacity, so every slot has to hold a constructed quad, not
    // just those in use.
    for (unsigned i = m_uiQuadCapacity; i > 0; --i) m_aQuads[i - 1].~Quad2D();
    ::operator delete(m_aQuads);
    m_aQuads = nullptr;
    m_uiQuadCapacity = 0;
}

void TextBox::FreeImageQuads()
{
    for (uint32_t i = 0; i < m_lImageQuads.GetCount(); ++i) delete m_lImageQuads[i];
    m_lImageQuads.Clear();
}

void TextBox::FreeImageMetrics()
{
    for (uint32_t i = 0; i < m_lImageMetrics.GetCount(); ++i) delete m_lImageMetrics[i];
    m_lImageMetrics.Clear();
}

Quad2D* TextBox::GetQuad(unsigned p_ui) const
{
    return p_ui < m_uiQuadCount ? &m_aQuads[p_ui] : nullptr;
}

unsigned TextBox::TextLength() const
{
    return m_strText ? unsigned(std::strlen(m_strText)) : 0;
}

// --- Text and options -----------------------------------------------------------

void TextBox::SetText(const char* p_szText)
{
    if (!p_szText) p_szText = "";
    const size_t n = std::strlen(p_szText);
    // A text no longer than the one held reuses its buffer, so a text that
    // changes every frame (a counter) costs no allocation.
    if (m_strSource && n <= std::strlen(m_strSource)) {
        // memmove, since the new text may be a tail of this very buffer. Room is judged by the
        // text now held, not by the original allocation: after "abcdef" and then "abc", setting
        // "abcd" allocates again.
        std::memmove(m_strSource, p_szText, n + 1);
    } else {
        char* p = Copy(p_szText);  // before freeing: the text may be this box's own
        FreeText();
        m_strSource = p;
    }
    // Content found in the text table is shown in place of the text given. It is only borrowed, so
    // it must stay valid while the box holds it.
    const char* content = dravik::TextTable::GetContent(m_strSource);
    m_strText = content ? const_cast<char*>(content) : m_strSource;
    CountSpaces(TextLength());
    if (m_bTypewriter) {
        m_fTypewriterTime = Fixed();
        m_iTypewriterCount = 0;
    }
}

// Shows the text as given, without the table lookup, and leaves the typewriter count alone. Like
// SetText it does not rebuild the quads.
void TextBox::SetActualText(const char* p_szText)
{
    char* p = Copy(p_szText ? p_szText : "");  // before freeing: the text may be this box's own
    FreeText();
    m_strText = p;
    CountSpaces(TextLength());
}

void TextBox::SetAlignment(eAlign p_eAlign)
{
    // Values 0 to 2 are horizontal and 3 to 5 vertical, so a call changes one axis and keeps the
    // other.
    if (int(p_eAlign) < 3)
        m_eHAlign = p_eAlign;
    else
        m_eVAlign = p_eAlign;
}

// Without a font the size cannot be turned into an index yet, so it is remembered and SetFont
// resolves it.
void TextBox::SetFontSize(int p_iSize)
{
    m_iFontSize = p_iSize;
    if (m_pFont) {
        m_uiSizeIndex = m_uiBaseSizeIndex = m_pFont->GetFontSizeIndex(unsigned(p_iSize < 0 ? 0 : p_iSize), &m_fScale);
    } else {
        m_bSizePending = true;
    }
}

// The two enums number their values differently (ALIGN_CENTER_H is 0, HALIGN_CENTER is 1), so a
// cast will not do. A vertical value comes out as left.
TextBox::eHorizontalAlign TextBox::GetTextAlignmentAsHorizontalAlignment(eAlign p_e)
{
    return p_e == ALIGN_CENTER_H ? HALIGN_CENTER : p_e == ALIGN_RIGHT ? HALIGN_RIGHT : HALIGN_LEFT;
}

TextBox::eAlign TextBox::GetTextAlignmentFromHorizontalAlignment(eHorizontalAlign p_e)
{
    return p_e == HALIGN_CENTER ? ALIGN_CENTER_H : p_e == HALIGN_RIGHT ? ALIGN_RIGHT : ALIGN_LEFT;
}

TextBox::eVerticalAlign TextBox::GetTextAlignmentAsVerticalAlignment(eAlign p_e)
{
    return p_e == ALIGN_CENTER_V ? VALIGN_CENTER : p_e == ALIGN_BOTTOM ? VALIGN_BOTTOM : VALIGN_TOP;
}

TextBox::eAlign TextBox::GetTextAlignmentFromVerticalAlignment(eVerticalAlign p_e)
{
    return p_e == VALIGN_CENTER ? ALIGN_CENTER_V : p_e == VALIGN_BOTTOM ? ALIGN_BOTTOM : ALIGN_TOP;
}

// A space counts 1, an escaped backslash 1 and an escaped n 2: the five characters a, space, b,
// backslash, n give 3.
void TextBox::CountSpaces(unsigned int p_uiBytes)
{
    m_uiSpaceCount = 0;
    if (!m_strText) return;
    for (unsigned i = 0; i < p_uiBytes && m_strText[i]; ++i) {
        const char c = m_strText[i];
        if (c == ' ') ++m_uiSpaceCount;
        if (i > 0 && m_strText[i - 1] == '\\') {
            if (c == '\\') m_uiSpaceCount += 1;
            if (c == 'n') m_uiSpaceCount += 2;
        }
    }
}

int TextBox::UTF8Len() const
{
    if (!m_strText) return 0;
    const unsigned len = TextLength();
    int n = 0;
    for (unsigned p = 0; p < len; ++n) {
        const uint8_t c = uint8_t(m_strText[p]);
        // Only the lead byte sets the step: the bytes 61 C3 A9 E2 82 AC step by 1, 2 and 3 and
        // count as 3 characters.
        p += c > 0xDF ? 3 : c > 0xBF ? 2 : 1;
    }
    return n;
}

void TextBox::SetFont(Font* p_pFont)
{
    if (!p_pFont) {
        dravik::Logger::LogWarning("NULL font passed to TextBox::SetFont");
        return;
    }
    m_pFont = p_pFont;
    // The flag is not cleared here, so the next font works out its own index for the same size.
    if (m_bSizePending)
        m_uiSizeIndex = m_uiBaseSizeIndex =
            m_pFont->GetFontSizeIndex(unsigned(m_iFontSize < 0 ? 0 : m_iFontSize), &m_fScale);
    if (m_pFont->GetOutline()) {
        delete m_pOutlineBox;
        m_pOutlineBox = new TextBox();
        // Size and flag have to be set before SetFont, which resolves them against the outline
        // font. If that font has an outline too, SetFont adds a further box, forming a chain.
        m_pOutlineBox->m_iFontSize = m_iFontSize;
        m_pOutlineBox->m_bSizePending = true;
        m_pOutlineBox->SetRectDown(m_rect);
        m_pOutlineBox->SetFont(m_pFont->GetOutline());
        if (m_strText) m_pOutlineBox->SetText(m_strText);
        m_pOutlineBox->SetAlignment(m_eHAlign);
        m_pOutlineBox->SetAlignment(m_eVAlign);
        const Font::tHeader& h = m_pFont->GetHeader();
        // The new box has no quads yet, so this only sets its m_color.
        m_pOutlineBox->SetColor(
            Color4{Fixed(h.m_fOutlineRed), Fixed(h.m_fOutlineGreen), Fixed(h.m_fOutlineBlue), kBoxOne}, KEEP_TAGGED);
    } else {
        delete m_pOutlineBox;
        m_pOutlineBox = nullptr;
    }
}

void TextBox::SetRectDown(const Fixed (&p_rect)[4])
{
    for (TextBox* b = this; b; b = b->m_pOutlineBox)
        for (int k = 0; k < 4; ++k) b->m_rect[k] = p_rect[k];
}

}  // namespace gfx
