// Reading a text box's text into symbols: escape sequences, inline images
// and colours, and the rules for where lines may break.
#include "gfx/2D/GFX_TextBox.h"

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace gfx {

using math::Fixed;

namespace {

// Pixel sums and products of line heights wrap as 32-bit values do: a line
// spacing from content near the int limits must not overflow a signed int.
int WrapAdd(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) + static_cast<uint32_t>(p_b));
}

}  // namespace

// --- Symbols ------------------------------------------------------------------------

bool TextBox::EvaluateEscapeSequence(unsigned short p_usChar, unsigned short* p_pCode, Font::tMetric** p_ppMetric)
{
    // Decodes the character after a backslash. On false the outputs are left untouched, and
    // ProcessText keeps the backslash as an ordinary symbol.
    switch (p_usChar) {
        case 'n':
            *p_pCode = kCodeLineBreak;
            *p_ppMetric = nullptr;
            return true;
        case '\\':
        case '{':
        case '}':
            *p_pCode = p_usChar;
            *p_ppMetric = m_pFont ? m_pFont->GetMetrics(p_usChar, 7, m_uiSizeIndex) : nullptr;
            return true;
        // Only a marker: ProcessText looks at what follows and turns it into a colour tag or a
        // reset.
        case '#':
            *p_pCode = '#';
            *p_ppMetric = nullptr;
            return true;
        default:
            dravik::Logger::LogWarning("espace sequence not recognized: \\%c", char(p_usChar));
            return false;
    }
}

// Reads a braced expression such as {img=a.png} and, if it names a texture that can be had, stores
// one image symbol. The caller moves on by the two advances returned, so an expression that yields
// no image vanishes from the text.
void TextBox::EvaluateExpression(unsigned int p_uiPos, unsigned int p_uiSymbol, unsigned int& p_uiByteAdvance,
                                 unsigned int& p_uiSymbolAdvance, SymbolData* p_aSymbols, Font::tMetric** p_aMetrics)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(m_strText) + p_uiPos;
    const unsigned char* token = nullptr;
    int length = 0;
    p_uiSymbolAdvance = 0;
    str::tokenize(text, "={}", token, length);
    const unsigned char* end = token ? token + length : text;
    if (token && length > 0) {
        const bool img = str::ncmp(reinterpret_cast<const char*>(token), "img", length) == 0 && length <= 3;
        // This form counts only while a callback for special textures is set. If the callback
        // returns nothing, the name is still tried as a file below.
        const bool dimg = !img && s_funcGetSpecialTexture &&
                          str::ncmp(reinterpret_cast<const char*>(token), "dimg", length) == 0 && length <= 4;
        if (img || dimg) {
            const unsigned char* name = nullptr;
            int nameLength = 0;
            str::tokenize(end, "={}", name, nameLength);
            if (name && nameLength > 0) {
                end = name + nameLength;
                // The token is a slice of the text with no terminator of its own, so it is copied
                // to get one.
                char* file = new char[size_t(nameLength) + 1];
                std::memcpy(file, name, size_t(nameLength));
                file[nameLength] = 0;
                ZUL::sptr<Texture> tex;
                if (dimg) tex = s_funcGetSpecialTexture(file);
                // Image names come from text: only paths under the title's
                // directory are opened (IsSafePath logs a refusal).
                if (!tex && TextureManager::m_pInstance && io::File::IsSafePath(file))
                    tex =
                        TextureManager::m_pInstance->CreateTexture(file, Texture::FORMAT_FROM_FILE, 3, false, nullptr);
                delete[] file;
                if (tex) {
                    SymbolData& s = p_aSymbols[p_uiSymbol];
                    s.code = kCodeImage;
                    s.image = tex;
                    // The record belongs to the image list, which LayoutPass frees before it reads
                    // the text again; the metrics array only points to it.
                    Font::tMetric* m = new Font::tMetric();
                    m->m_iWidth = int32_t(tex->GetWidth());
                    m->m_iHeight = int32_t(tex->GetHeight());
                    m->m_iAdvance = m->m_iWidth;
                    if (dimg) {
                        // BuildQuads subtracts the offset from the line's y, so a negative top
                        // cancels the font top that top alignment took off, and the image starts
                        // at the line's upper edge.
                        m->m_iOffsetY = m_pFont ? -m_pFont->GetTop(m_uiSizeIndex) : 0;
                    } else {
                        // An image 64 wide is placed 32 right of the pen, before scaling.
                        m->m_iOffsetX = m->m_iWidth >> 1;
                    }
                    m_lImageMetrics.Add(m);
                    p_aMetrics[p_uiSymbol] = m;
                    p_uiSymbolAdvance = 1;
                }
            }
        }
    }
    // The one added byte steps over the closing brace: 10 + 1 = 11 for {img=a.png}. With no token
    // only the opening brace is passed, so the caller always gets ahead. Without a closing brace
    // this may go beyond the text's end, which just ends the caller's loop.
    p_uiByteAdvance = unsigned(end - text) + 1;
}

// Decodes the text into symbols and their metrics in one run and returns the symbol count. It also
// sets the line height, which starts as spacing plus font size and grows to the tallest metric
// met.
int TextBox::ProcessText(unsigned int p_uiLength, SymbolData* p_aSymbols, Font::tMetric** p_aMetrics)
{
    m_iLineHeight = WrapAdd(m_iLineSpacing, m_iFontSize);
    if (!m_strText || p_uiLength == 0) return 0;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(m_strText);
    unsigned len = TextLength();
    if (len > p_uiLength - 1) len = p_uiLength - 1;
    unsigned p = 0, i = 0;
    bool afterBackslash = false;
    Font* font = m_pFont;
    auto metricOf = [&](unsigned p_uiCode, unsigned p_uiBits) -> Font::tMetric* {
        return font ? font->GetMetrics(static_cast<unsigned short>(p_uiCode), p_uiBits, m_uiSizeIndex) : nullptr;
    };
    while (p < len && i < p_uiLength) {
        const unsigned before = i;
        // The backslash was written to slot i without counting it, so a known escape overwrites
        // it. For an unknown one such as \q the slot is kept and q is read on the next turn,
        // giving two symbols.
        if (afterBackslash) {
            afterBackslash = false;
            unsigned short code = 0;
            Font::tMetric* metric = nullptr;
            if (EvaluateEscapeSequence(text[p], &code, &metric)) {
                SymbolData& s = p_aSymbols[i];
                s.code = code;
                p_aMetrics[i] = metric;
                p += 1;
                if (code == '#') {
                    // A second # makes it a reset; otherwise a colour is parsed from here, and one
                    // byte beyond the characters it took is skipped too.
                    if (p < len && text[p] == '#') {
                        s.code = kCodeColorReset;
                        p += 1;
                    } else {
                        int count = 0;
                        s.code = kCodeColorTag;
                        s.colour = ParseColor(reinterpret_cast<const char*>(text + p), &count);
                        p += unsigned(count) + 1;
                    }
                }
                ++i;
            } else {
                ++i;  // the backslash keeps its symbol; the character is read again
            }
        } else {
            const unsigned c = text[p];
            SymbolData& s = p_aSymbols[i];
            if (c > 0xDF && p + 2 < len) {
                // Three bytes give 4 + 6 + 6 bits: E3 81 82 becomes 0x3000 + 0x40 + 0x02 = 0x3042.
                s.code = static_cast<uint16_t>(((c & 0x0F) << 12) | ((text[p + 1] & 0x3F) << 6) | (text[p + 2] & 0x3F));
                p_aMetrics[i] = metricOf(s.code, 16);
                p += 3;
                ++i;
            } else if (c > 0xBF && c <= 0xDF && p + 1 < len) {
                // Two bytes give 5 + 6 bits: C3 A9 becomes 0xC0 + 0x29 = 0xE9.
                s.code = static_cast<uint16_t>(((c & 0x1F) << 6) | (text[p + 1] & 0x3F));
                p_aMetrics[i] = metricOf(s.code, 11);
                p += 2;
                ++i;
            } else if (c > 0xBF) {
                // A sequence cut off by the end of the text: its lead byte
                // alone, and nothing is read past the end.
                s.code = static_cast<uint16_t>(c);
                p_aMetrics[i] = metricOf(c, 16);
                p = len;
                ++i;
            } else if (c == '\\') {
                s.code = '\\';
                p_aMetrics[i] = metricOf('\\', 7);
                p += 1;
                afterBackslash = true;
            } else if (c == '{') {
                unsigned byteAdvance = 1, symbolAdvance = 0;
                EvaluateExpression(p, i, byteAdvance, symbolAdvance, p_aSymbols, p_aMetrics);
                p += byteAdvance;
                i += symbolAdvance;
            } else {
                // Lone bytes 0x80 to 0xBF keep their code and are measured by
                // their low 7 bits, as ASCII is (0xA0, a no-break space,
                // takes the space's metrics).
                s.code = static_cast<uint16_t>(c);
                p_aMetrics[i] = metricOf(c, 7);
                p += 1;
                ++i;
            }
        }
        // A turn may add no symbol, after a backslash or an expression without an image; then
        // there is no new metric to look at.
        if (i != before) {
            const Font::tMetric* m = p_aMetrics[i - 1];
            if (m && m->m_iHeight > m_iLineHeight) m_iLineHeight = m->m_iHeight;
        }
    }
    return int(i);
}

// Tells whether a line may end right after this symbol. In Japanese any symbol will do, as its
// words are not parted by spaces.
bool TextBox::IsBreakable(unsigned short p_usCode) const
{
    if (str::cmp(dravik::TextTable::s_strLanguage, "JAPANESE") == 0) return true;
    return p_usCode == ' ' || p_usCode == '!' || p_usCode == ',' || p_usCode == '.' || p_usCode == ';' ||
           p_usCode == '?';
}

bool TextBox::IsBreakablePair(unsigned short p_usA, unsigned short p_usB) const
{
    // Allows a cut on both sides of a slash or backslash, so long paths can wrap: "a/b" may be
    // split before or after the slash.
    return p_usA == '/' || p_usA == '\\' || p_usB == '/' || p_usB == '\\';
}

// Sizes the quad and colour arrays in BuildQuads, so a code that draws no glyph has to be excluded
// here and in DrawnAsGlyph alike.
int TextBox::CountSymbols(SymbolData* p_aSymbols, int p_iCount) const
{
    int n = 0;
    for (int i = 0; i < p_iCount; ++i) {
        const uint16_t c = p_aSymbols[i].code;
        if (c != 0xA0 && c != 0x20 && c != 0x0A && c != kCodeColorTag && c != kCodeColorReset && !p_aSymbols[i].image)
            ++n;
    }
    return n;
}

// The width a symbol adds to a line: an advance of 10 at scale 0.5 and spacing 1.2 gives 6.
// BuildQuads multiplies in the same order, but takes pair advances where the font has them, which
// are not measured here. No metric means no width.
Fixed TextBox::Advance(const Font::tMetric* p_pMetric) const
{
    if (!p_pMetric) return Fixed();
    return (Fixed(p_pMetric->m_iAdvance) * m_fScale) * m_fCharSpacing;
}

}  // namespace gfx
