#include "gfx/2D/GFX_TextBox.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace gfx {

using math::Fixed;

TextBox::SpecialTextureFunc TextBox::s_funcGetSpecialTexture = nullptr;

namespace {

const Fixed kOne = Fixed(1);

uint8_t ToByte(Fixed p_c)
{
    return static_cast<uint8_t>((int64_t(p_c.Raw()) * 255) >> 16);
}

Color4b ToBytes(const Color4& p_c)
{
    return Color4b{ToByte(p_c.r), ToByte(p_c.g), ToByte(p_c.b), ToByte(p_c.a)};
}

Fixed FromByte(unsigned p_b)
{
    return Fixed(float(p_b) / 255.0f);
}

// Pixel sums and products of line heights wrap as 32-bit values do: a line
// spacing from content near the int limits must not overflow a signed int.
int WrapAdd(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) + static_cast<uint32_t>(p_b));
}

int WrapMul(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) * static_cast<uint32_t>(p_b));
}

bool IsSpace(uint16_t p_c)
{
    return p_c == ' ';
}

// Copies a string into a new array (released with delete[]).
char* Copy(const char* p_sz)
{
    const size_t n = std::strlen(p_sz);
    char* p = new char[n + 1];
    std::memcpy(p, p_sz, n + 1);
    return p;
}

}  // namespace

uint32_t ParseColor(const char* p_szText, int* p_pCount)
{
    char buffer[9] = {0};
    int n = 0;
    while (n < 8 && p_szText[n] && p_szText[n] != '#') {
        buffer[n] = p_szText[n];
        ++n;
    }
    if (n > 0 && p_pCount) *p_pCount = n;
    // Text that holds no hexadecimal number reads as 0: opaque black.
    unsigned value = 0;
    if (std::sscanf(buffer, "%x", &value) != 1) value = 0;
    if (value < 0x1000000u) value += 0xFF000000u;
    return value;
}

TextBox::TextBox()
    : m_rect(),
      m_fScale(kOne),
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
      m_color{kOne, kOne, kOne, kOne},
      m_aColors(nullptr),
      m_bDropShadow(false),
      m_eHAlign(ALIGN_CENTER_H),
      m_eVAlign(ALIGN_CENTER_V),
      m_bHidden(false),
      m_bAutoResize(false),
      m_bSizePending(false),
      m_fCharSpacing(kOne),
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
        std::memmove(m_strSource, p_szText, n + 1);
    } else {
        char* p = Copy(p_szText);  // before freeing: the text may be this box's own
        FreeText();
        m_strSource = p;
    }
    const char* content = dravik::TextTable::GetContent(m_strSource);
    m_strText = content ? const_cast<char*>(content) : m_strSource;
    CountSpaces(TextLength());
    if (m_bTypewriter) {
        m_fTypewriterTime = Fixed();
        m_iTypewriterCount = 0;
    }
}

void TextBox::SetActualText(const char* p_szText)
{
    char* p = Copy(p_szText ? p_szText : "");  // before freeing: the text may be this box's own
    FreeText();
    m_strText = p;
    CountSpaces(TextLength());
}

void TextBox::SetAlignment(eAlign p_eAlign)
{
    if (int(p_eAlign) < 3)
        m_eHAlign = p_eAlign;
    else
        m_eVAlign = p_eAlign;
}

void TextBox::SetFontSize(int p_iSize)
{
    m_iFontSize = p_iSize;
    if (m_pFont) {
        m_uiSizeIndex = m_uiBaseSizeIndex = m_pFont->GetFontSizeIndex(unsigned(p_iSize < 0 ? 0 : p_iSize), &m_fScale);
    } else {
        m_bSizePending = true;
    }
}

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
    if (m_bSizePending)
        m_uiSizeIndex = m_uiBaseSizeIndex =
            m_pFont->GetFontSizeIndex(unsigned(m_iFontSize < 0 ? 0 : m_iFontSize), &m_fScale);
    if (m_pFont->GetOutline()) {
        delete m_pOutlineBox;
        m_pOutlineBox = new TextBox();
        m_pOutlineBox->m_iFontSize = m_iFontSize;
        m_pOutlineBox->m_bSizePending = true;
        m_pOutlineBox->SetRectDown(m_rect);
        m_pOutlineBox->SetFont(m_pFont->GetOutline());
        if (m_strText) m_pOutlineBox->SetText(m_strText);
        m_pOutlineBox->SetAlignment(m_eHAlign);
        m_pOutlineBox->SetAlignment(m_eVAlign);
        const Font::tHeader& h = m_pFont->GetHeader();
        m_pOutlineBox->SetColor(Color4{Fixed(h.m_fOutlineRed), Fixed(h.m_fOutlineGreen), Fixed(h.m_fOutlineBlue), kOne},
                                KEEP_TAGGED);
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

// --- Symbols ------------------------------------------------------------------------

bool TextBox::EvaluateEscapeSequence(unsigned short p_usChar, unsigned short* p_pCode, Font::tMetric** p_ppMetric)
{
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
        case '#':
            *p_pCode = '#';
            *p_ppMetric = nullptr;
            return true;
        default:
            dravik::Logger::LogWarning("espace sequence not recognized: \\%c", char(p_usChar));
            return false;
    }
}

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
        const bool dimg = !img && s_funcGetSpecialTexture &&
                          str::ncmp(reinterpret_cast<const char*>(token), "dimg", length) == 0 && length <= 4;
        if (img || dimg) {
            const unsigned char* name = nullptr;
            int nameLength = 0;
            str::tokenize(end, "={}", name, nameLength);
            if (name && nameLength > 0) {
                end = name + nameLength;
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
                    Font::tMetric* m = new Font::tMetric();
                    m->m_iWidth = int32_t(tex->GetWidth());
                    m->m_iHeight = int32_t(tex->GetHeight());
                    m->m_iAdvance = m->m_iWidth;
                    if (dimg) {
                        m->m_iOffsetY = m_pFont ? -m_pFont->GetTop(m_uiSizeIndex) : 0;
                    } else {
                        m->m_iOffsetX = m->m_iWidth >> 1;
                    }
                    m_lImageMetrics.Add(m);
                    p_aMetrics[p_uiSymbol] = m;
                    p_uiSymbolAdvance = 1;
                }
            }
        }
    }
    p_uiByteAdvance = unsigned(end - text) + 1;
}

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
                s.code = static_cast<uint16_t>(((c & 0x0F) << 12) | ((text[p + 1] & 0x3F) << 6) | (text[p + 2] & 0x3F));
                p_aMetrics[i] = metricOf(s.code, 16);
                p += 3;
                ++i;
            } else if (c > 0xBF && c <= 0xDF && p + 1 < len) {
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
        if (i != before) {
            const Font::tMetric* m = p_aMetrics[i - 1];
            if (m && m->m_iHeight > m_iLineHeight) m_iLineHeight = m->m_iHeight;
        }
    }
    return int(i);
}

bool TextBox::IsBreakable(unsigned short p_usCode) const
{
    if (str::cmp(dravik::TextTable::s_strLanguage, "JAPANESE") == 0) return true;
    return p_usCode == ' ' || p_usCode == '!' || p_usCode == ',' || p_usCode == '.' || p_usCode == ';' ||
           p_usCode == '?';
}

bool TextBox::IsBreakablePair(unsigned short p_usA, unsigned short p_usB) const
{
    return p_usA == '/' || p_usA == '\\' || p_usB == '/' || p_usB == '\\';
}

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

Fixed TextBox::Advance(const Font::tMetric* p_pMetric) const
{
    if (!p_pMetric) return Fixed();
    return (Fixed(p_pMetric->m_iAdvance) * m_fScale) * m_fCharSpacing;
}

// --- Layout -------------------------------------------------------------------------

void TextBox::BuildGeometryHelper()
{
    while (!LayoutPass()) {}
}

bool TextBox::LayoutPass()
{
    ZUL::ExpList<LineData>& lines = m_lLayoutLines;
    lines.Clear();
    lines.Add(LineData{Fixed(), 0, 0});
    if (!m_strText) return true;
    // The records of the last layout's images are no longer pointed to.
    FreeImageMetrics();
    const unsigned n = TextLength() + 1;
    if (n > m_uLayoutCapacity) {
        delete[] m_aLayoutSymbols;
        delete[] m_aLayoutMetrics;
        m_aLayoutSymbols = new SymbolData[n];
        m_aLayoutMetrics = new Font::tMetric*[n];
        m_uLayoutCapacity = n;
    }
    SymbolData* symbols = m_aLayoutSymbols;
    Font::tMetric** metrics = m_aLayoutMetrics;
    for (unsigned k = 0; k < n; ++k) {
        symbols[k] = SymbolData();
        metrics[k] = nullptr;
    }
    m_iSymbolCount = ProcessText(n, symbols, metrics);
    const int count = m_iSymbolCount;
    bool restart = false;
    bool wrapped = false;
    // The symbols of line noBreakLine up to noBreakUpTo were found, at an
    // earlier overflow of that line, to offer no break; a later overflow of
    // the same line searches only the symbols after them, so that one long
    // word is searched once rather than once per widening.
    int noBreakLine = -1;
    int noBreakUpTo = -1;
    int i = 0;
    while (i < count) {
        const uint16_t code = symbols[i].code;
        if (wrapped) {
            if (IsSpace(code)) {
                ++i;
                continue;
            }
            wrapped = false;
            if (code != kCodeLineBreak) lines.Add(LineData{Fixed(), i, i});
        }
        if (code == kCodeLineBreak) {
            int k = i;
            while (k < count && symbols[k].code == kCodeLineBreak) {
                lines.Add(LineData{Fixed(), k, k});
                ++k;
            }
            i = k;
            continue;
        }
        if (!metrics[i]) {
            ++i;
            continue;
        }
        LineData& L = lines[lines.GetCount() - 1];
        const Fixed width = m_rect[2] - m_rect[0];
        const Fixed w = L.width + Advance(metrics[i]);
        if (w <= width) {
            L.width = w;
            L.last = i;
            ++i;
            continue;
        }
        Fixed running = L.width;
        int b;
        if (IsSpace(code)) {
            b = i;
        } else {
            const int line = static_cast<int>(lines.GetCount()) - 1;
            const int floor = line == noBreakLine ? noBreakUpTo + 1 : L.first;
            b = i - 1;
            while (b >= floor) {
                if (IsBreakable(symbols[b].code) || IsBreakablePair(symbols[b].code, symbols[b + 1].code) ||
                    !metrics[b])
                    break;
                running = running - Advance(metrics[b]);
                --b;
            }
            if (b < floor) {
                b = L.first - 1;
                noBreakLine = line;
                noBreakUpTo = i - 1;
            }
        }
        if (b >= L.first) {
            int last = b;
            while (last >= L.first && IsSpace(symbols[last].code)) --last;
            if (last < L.first) last = L.first;
            Fixed trimmed = running;
            for (int k = last + 1; k <= b; ++k)
                if (k != i && IsSpace(symbols[k].code)) trimmed = trimmed - Advance(metrics[k]);
            const int first = L.first;
            (void)first;
            L.last = last;
            L.width = trimmed;
            if (IsSpace(code)) {
                wrapped = true;
            } else {
                lines.Add(LineData{w - running, b + 1, i});
            }
            ++i;
            continue;
        }
        // One word longer than the line.
        if (m_bAutoResize && m_iFontSize - 2 >= 0) {
            dravik::Logger::LogWarning(
                "text box is not wide enough, trying to resize font from %d to %d (text string: \"%s\")",
                (Fixed(m_iFontSize) * m_fScale).ToInt(), m_iFontSize - 2, m_strText);
            m_iFontSize -= 2;
            if (m_pFont) {
                m_uiSizeIndex = m_pFont->GetFontSizeIndex(unsigned(m_iFontSize), &m_fScale);
            } else {
                m_bSizePending = true;
            }
            restart = true;
            break;
        }
        // The box grows 100 pixels to the right and the symbol joins the line.
        m_rect[2] = m_rect[2] + Fixed(100);
        L.width = w;
        L.last = i;
        ++i;
    }
    if (!restart) {
        LineData& L = lines[lines.GetCount() - 1];
        for (int k = L.last; k >= L.first && k < count && IsSpace(symbols[k].code); --k)
            L.width = L.width - Advance(metrics[k]);
        BuildQuads(symbols, metrics, count, lines);
        m_uiLineCount = lines.GetCount();
    }
    // The images held by the symbols are let go now, as before.
    for (unsigned k = 0; k < n; ++k) symbols[k].image = ZUL::sptr<Texture>();
    return !restart;
}

void TextBox::BuildGeometry()
{
    for (TextBox* box = this; box; box = box->m_pOutlineBox) {
        if (!box->m_pFont) {
            dravik::Logger::LogWarning("TextBox::BuildGeometry without a font");
            return;
        }
        Font* font = box->m_pFont;
        box->m_uiSizeIndex = box->m_uiBaseSizeIndex;
        box->m_iFontSize = font->GetNaturalSizeAtIndex(box->m_uiSizeIndex);
        box->BuildGeometryHelper();
        while ((box->m_rect[3] - box->m_rect[1]) < Fixed(WrapMul(int(box->m_uiLineCount), box->m_iLineHeight))) {
            const int next = font->GetNextNaturalFontSizeDecreasing(box->m_uiSizeIndex);
            if (next < 0) break;
            box->m_uiSizeIndex = unsigned(next);
            box->m_fScale = kOne;
            box->m_iFontSize = font->GetNaturalSizeAtIndex(unsigned(next));
            box->BuildGeometryHelper();
        }
        box->PrepareOutlineBox();
    }
}

void TextBox::PrepareOutlineBox()
{
    TextBox* o = m_pOutlineBox;
    if (!o) return;
    o->m_iFontSize = m_iFontSize;
    if (o->m_pFont) {
        o->m_uiSizeIndex = o->m_uiBaseSizeIndex =
            o->m_pFont->GetFontSizeIndex(unsigned(m_iFontSize < 0 ? 0 : m_iFontSize), &o->m_fScale);
    } else {
        o->m_bSizePending = true;
    }
    o->SetRectDown(m_rect);
    Font* companion = m_pFont ? m_pFont->GetOutline() : nullptr;
    if (!companion) {
        dravik::Logger::LogWarning("NULL font passed to TextBox::SetFont");
    } else if (companion != o->m_pFont) {
        o->SetFont(companion);
    }
    if (m_strText) o->SetText(m_strText);
    o->SetAlignment(m_eHAlign);
    o->SetAlignment(m_eVAlign);
}

void TextBox::BuildQuads(SymbolData* p_aSymbols, Font::tMetric** p_aMetrics, int p_iCount,
                         ZUL::ExpList<LineData>& p_lLines)
{
    const Fixed s = m_fScale;
    const int H = m_iLineHeight;
    const int L = int(p_lLines.GetCount());
    const unsigned glyphs = unsigned(CountSymbols(p_aSymbols, p_iCount));
    const unsigned n = m_bDropShadow ? glyphs * 2 : glyphs;
    const unsigned oldCount = m_uiQuadCount;
    m_uiQuadCount = n;

    if (m_bUseLocalizationAlignment && L >= 2 && str::cmp(dravik::TextTable::s_strLanguage, "JAPANESE") == 0)
        m_eHAlign = ALIGN_LEFT;

    // The same number of glyphs keeps its colour records as they are.
    if (!(m_aColors && n == oldCount)) {
        ColorData* colors = n ? new ColorData[n] : nullptr;
        for (unsigned k = 0; k < n; ++k) {
            if (m_aColors && oldCount > 0)
                colors[k] = k < oldCount ? m_aColors[k] : colors[k - 1];
            else
                colors[k] = ColorData{m_color, false};
        }
        delete[] m_aColors;
        m_aColors = colors;
    }

    if (m_uiQuadCapacity < n) {
        FreeQuads();
        m_aQuads = static_cast<Quad2D*>(::operator new(sizeof(Quad2D) * n));
        for (unsigned k = 0; k < n; ++k) new (&m_aQuads[k]) Quad2D(nullptr, Texture::FORMAT_FROM_FILE);
        m_uiQuadCapacity = n;
    }
    for (unsigned k = 0; k < n; ++k) {
        Quad2D& q = m_aQuads[k];
        if (q.m_bScissor != m_bScissor) {
            q.m_bScissor = m_bScissor;
            q.CalculateMaterial();
        }
        for (int r = 0; r < 4; ++r) q.m_aScissorRect[r] = m_aScissorRect[r];
    }
    FreeImageQuads();

    const ZUL::sptr<Texture> noPage;
    const ZUL::sptr<Texture>& page = m_pFont ? m_pFont->GetTexture() : noPage;
    const int top = m_pFont ? m_pFont->GetTop(m_uiSizeIndex) : 0;
    const int bottom = m_pFont ? m_pFont->GetBottom(m_uiSizeIndex) : 0;
    Color4 current{kOne, kOne, kOne, kOne};
    bool own = false;
    unsigned q = 0;
    for (int j = 0; j < L; ++j) {
        const LineData& line = p_lLines[unsigned(j)];
        Fixed x;
        switch (m_eHAlign) {
            case ALIGN_LEFT:
                x = Fixed(m_rect[0].ToInt());
                break;
            case ALIGN_RIGHT:
                x = Fixed((m_rect[2] - line.width).ToInt());
                break;
            case ALIGN_CENTER_H: {
                const Fixed half = (m_rect[0] + m_rect[2] - line.width) / Fixed(2);
                x = Fixed((half + Fixed::FromRaw(0x8000)).ToInt());
                break;
            }
            default:
                x = Fixed();
        }
        Fixed y;
        const Fixed As = Fixed(top) * s, Bs = Fixed(bottom) * s;
        switch (m_eVAlign) {
            case ALIGN_TOP:
                y = Fixed((m_rect[1] - As + Fixed(WrapMul(j, H))).ToInt());
                break;
            case ALIGN_BOTTOM:
                y = Fixed((m_rect[3] - Bs + Fixed(WrapMul(j - (L - 1), H))).ToInt());
                break;
            case ALIGN_CENTER_V: {
                const Fixed sum = m_rect[1] + m_rect[3] - (Fixed(top + bottom) * s) - Fixed(WrapMul(L - 1, H));
                y = Fixed((Fixed::FromRaw(sum.Raw() >> 1) + Fixed(WrapMul(j, H))).ToInt());
                break;
            }
            default:
                y = Fixed();
        }
        Fixed pen = x, a;
        unsigned prev = 0;
        bool pair = false;
        for (int i = line.first; i <= line.last && i < p_iCount; ++i) {
            const SymbolData& sym = p_aSymbols[i];
            const uint16_t c = sym.code;
            const Font::tMetric* m = p_aMetrics[i];
            const bool image = bool(sym.image);
            const bool glyph =
                !image && c != 0xA0 && c != 0x20 && c != 0x0A && c != kCodeColorTag && c != kCodeColorReset;
            if (glyph || image || c == 0xA0) {
                const int v = (prev != 0 && m_pFont) ? m_pFont->GetAdvance(int(m_uiSizeIndex), prev, c) : -1;
                if (v != -1) {
                    pen = pen + Fixed(v) * s;
                    pair = true;
                } else {
                    pen = pen + a * m_fCharSpacing;
                    pair = false;
                }
            } else if (c == ' ') {
                pen = pen + a * m_fCharSpacing;
                pair = false;
            } else if (c == kCodeLineBreak) {
                pair = false;
            } else if (c == kCodeColorTag) {
                current = Color4{FromByte((sym.colour >> 16) & 0xFF), FromByte((sym.colour >> 8) & 0xFF),
                                 FromByte(sym.colour & 0xFF), FromByte(sym.colour >> 24)};
                own = true;
            } else if (c == kCodeColorReset) {
                current = m_color;
                own = false;
            }
            const Fixed offY = m ? Fixed(m->m_iOffsetY) * s : Fixed();
            const Fixed yq = m_b3D ? y - Fixed(H) : y - offY;
            if (image && m) {
                Quad2D* iq = new Quad2D(sym.image);
                iq->SetPos(pen + Fixed(m->m_iOffsetX) * s, yq);
                iq->m_vScale = math::Vec2D(s, s);
                iq->MarkDirty();
                iq->SetColor(ToBytes(m_color));
                m_lImageQuads.Add(iq);
            } else if (glyph && q < glyphs) {
                Quad2D& gq = m_aQuads[q];
                gq.SetTexture(page, false);
                if (m) {
                    gq.UseSubImage(m->m_iPageX, m->m_iPageY, m->m_iWidth, m->m_iHeight, true);
                    gq.SetSize(Fixed(m->m_iWidth), Fixed(m->m_iHeight));
                }
                const Fixed X = (!pair && prev != 0 && m) ? pen + Fixed(m->m_iOffsetX) * s : pen;
                gq.SetPos(X, yq);
                if (gq.m_vScale.x != s || gq.m_vScale.y != s) {
                    gq.m_vScale = math::Vec2D(s, s);
                    gq.MarkDirty();
                }
                m_aColors[q].m_bOwnColor = own;
                if (own) m_aColors[q].m_color = current;
                gq.SetColor(ToBytes(m_aColors[q].m_color));
                ++q;
            }
            if (m) a = Fixed(m->m_iAdvance) * s;
            prev = c;
        }
    }
    if (m_bDropShadow) {
        const unsigned half = n / 2;
        for (unsigned k = 0; k < half; ++k) {
            Quad2D& g = m_aQuads[k];
            Quad2D& sh = m_aQuads[k + half];
            sh.SetTexture(page, false);
            sh.CopyTexCoords(g);
            sh.SetSize(g.GetWidth(), g.GetHeight());
            sh.SetPos(g.GetX() + Fixed(2), g.GetY() + Fixed(2));
            if (sh.m_vScale.x != s || sh.m_vScale.y != s) {
                sh.m_vScale = math::Vec2D(s, s);
                sh.MarkDirty();
            }
            sh.SetColor(0, 0, 0, ToByte(m_aColors[k + half].m_color.a));
        }
    }
}

// --- Per frame ------------------------------------------------------------------------

// M x T(x, y, 0) x S(sx, sy, 1), written out: the zeros of T and S add exact
// zeros to the full products and their ones give exact copies, so every
// element is the same sum of the same rounded 16.16 terms.
static math::Matrix4 PlacedAndScaled(const math::Matrix4& p_m, Fixed p_x, Fixed p_y, Fixed p_sx, Fixed p_sy)
{
    math::Matrix4 r = p_m;
    for (int i = 0; i < 4; ++i) {
        r[12 + i] = p_m[i] * p_x + p_m[4 + i] * p_y + p_m[12 + i];
        r[i] = p_m[i] * p_sx;
        r[4 + i] = p_m[4 + i] * p_sy;
    }
    return r;
}

void TextBox::SetTransform(const math::Matrix4& p_m)
{
    math::Matrix4 t;
    for (unsigned k = 0; k < m_uiQuadCount; ++k) {
        Quad2D& q = m_aQuads[k];
        q.SetWorldMatrix(PlacedAndScaled(p_m, q.GetX(), q.GetY(), q.m_vScale.x, q.m_vScale.y));
        if (q.m_b3D != m_b3D) {
            q.m_b3D = m_b3D;
            q.MarkDirty();
        }
    }
    for (uint32_t k = 0; k < m_lImageQuads.GetCount(); ++k) {
        Quad2D* q = m_lImageQuads[k];
        t.TranslationMatrix(q->GetX(), q->GetY(), Fixed());
        q->SetWorldMatrix(p_m * t);
        if (q->m_b3D != m_b3D) {
            q->m_b3D = m_b3D;
            q->MarkDirty();
        }
    }
    m_vTranslation[0] = p_m[12];
    m_vTranslation[1] = p_m[13];
    if (m_pOutlineBox) m_pOutlineBox->SetTransform(p_m);
}

void TextBox::SetColor(const Color4& p_c, EChangeColorMethod p_eMethod)
{
    m_color = p_c;
    const unsigned glyphs = m_bDropShadow ? m_uiQuadCount / 2 : m_uiQuadCount;
    for (unsigned k = 0; k < glyphs; ++k) SetColor(p_c, k, p_eMethod);
    const uint8_t alpha = ToByte(p_c.a);
    for (uint32_t k = 0; k < m_lImageQuads.GetCount(); ++k) m_lImageQuads[k]->SetAlpha(alpha);
}

void TextBox::SetColor(const Color4& p_c, unsigned int p_uiGlyph, EChangeColorMethod p_eMethod)
{
    const unsigned glyphs = m_bDropShadow ? m_uiQuadCount / 2 : m_uiQuadCount;
    if (p_uiGlyph >= glyphs) return;
    ColorData& r = m_aColors[p_uiGlyph];
    if (p_eMethod == KEEP_TAGGED && r.m_bOwnColor) return;
    r.m_color = p_c;
    r.m_bOwnColor = false;
    m_aQuads[p_uiGlyph].SetColor(ToBytes(p_c));
    if (m_bDropShadow) m_aQuads[p_uiGlyph + glyphs].SetAlpha(p_c.a);
}

void TextBox::Update(Fixed p_fDt)
{
    if (!m_bTypewriter) return;
    // Without a positive rate there is nothing to wait for: all is shown.
    if (m_fTypewriterRate.Raw() <= 0) {
        m_iTypewriterCount = int(m_uiQuadCount);
        return;
    }
    m_fTypewriterTime = m_fTypewriterTime + p_fDt;
    const int64_t step = (int64_t(1) << 32) / m_fTypewriterRate.Raw();
    if (m_fTypewriterTime.Raw() >= step) {
        ++m_iTypewriterCount;
        m_fTypewriterTime = Fixed();
        if (m_iTypewriterCount > int(m_uiQuadCount)) m_iTypewriterCount = int(m_uiQuadCount);
    }
}

void TextBox::Draw()
{
    if (m_bHidden) return;
    if (m_pOutlineBox) m_pOutlineBox->Draw();
    if (m_bDropShadow) {
        const unsigned half = m_uiQuadCount / 2;
        for (unsigned k = half; k < m_uiQuadCount; ++k) m_aQuads[k].Render();
        for (unsigned k = 0; k < half; ++k) m_aQuads[k].Render();
    } else {
        unsigned count = m_uiQuadCount;
        if (m_bTypewriter && m_iTypewriterCount >= 0 && unsigned(m_iTypewriterCount) < count)
            count = unsigned(m_iTypewriterCount);
        for (unsigned k = 0; k < count; ++k) m_aQuads[k].Render();
    }
    for (uint32_t k = 0; k < m_lImageQuads.GetCount(); ++k) m_lImageQuads[k]->Render();
}

void TextBox::DebugDraw()
{
    const Fixed w = m_rect[2] - m_rect[0], h = m_rect[3] - m_rect[1];
    if (!m_pDebugQuad)
        m_pDebugQuad = new Quad2D(w, h);
    else
        m_pDebugQuad->SetSize(w, h);
    m_pDebugQuad->SetPos(m_rect[0] + m_vTranslation[0], m_rect[1] + m_vTranslation[1]);
    m_pDebugQuad->SetColor(0, 0, 255, 127);
    m_pDebugQuad->Render();
}

Fixed TextBox::GetWidth() const
{
    const Quad2D* best = nullptr;
    for (unsigned k = 0; k < m_uiQuadCount; ++k)
        if (!best || m_aQuads[k].GetX() > best->GetX()) best = &m_aQuads[k];
    for (uint32_t k = 0; k < m_lImageQuads.GetCount(); ++k)
        if (!best || m_lImageQuads[k]->GetX() > best->GetX()) best = m_lImageQuads[k];
    if (!best) return Fixed(-1);
    return best->GetX() + best->GetWidth();
}

void TextBox::Shift(const math::Vec2D& p_v)
{
    for (TextBox* b = this; b; b = b->m_pOutlineBox) {
        b->m_rect[0] = b->m_rect[0] + p_v.x;
        b->m_rect[2] = b->m_rect[2] + p_v.x;
        b->m_rect[1] = b->m_rect[1] + p_v.y;
        b->m_rect[3] = b->m_rect[3] + p_v.y;
        for (unsigned k = 0; k < b->m_uiQuadCount; ++k) b->m_aQuads[k].Translate(p_v);
        for (uint32_t k = 0; k < b->m_lImageQuads.GetCount(); ++k) b->m_lImageQuads[k]->Translate(p_v);
    }
}

void TextBox::FlipAllCharactersHorizontal(bool p_bFlip)
{
    for (unsigned k = 0; k < m_uiQuadCount; ++k) {
        if (m_aQuads[k].m_bFlipHorizontal != p_bFlip) {
            m_aQuads[k].m_bFlipHorizontal = p_bFlip;
            m_aQuads[k].MarkDirty();
        }
    }
}

}  // namespace gfx
