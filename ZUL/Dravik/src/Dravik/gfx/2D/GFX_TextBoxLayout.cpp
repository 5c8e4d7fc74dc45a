// Laying a text box's symbols out in lines and building their quads.
#include "gfx/2D/GFX_TextBox.h"

#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBoxColor.h"
#include "io/IO_TextTable.h"

namespace gfx {

using math::Fixed;

namespace {

const Fixed kLayoutOne = Fixed(1);

Fixed FromByte(unsigned p_b)
{
    return Fixed(float(p_b) / 255.0f);
}

// Pixel sums and products of line heights wrap as 32-bit values do: a line
// spacing from content near the int limits must not overflow a signed int.
int WrapMul(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) * static_cast<uint32_t>(p_b));
}

// Only code 0x20 counts, so a no-break space (0xA0) is neither swallowed after a wrap nor trimmed
// from a line's end.
bool IsSpace(uint16_t p_c)
{
    return p_c == ' ';
}

// A symbol that CountSymbols counts: one that is drawn as a glyph quad.
bool DrawnAsGlyph(const TextBox::SymbolData& p_sym)
{
    // Keep this test the same as the one in CountSymbols: BuildQuads counts glyphs with that one,
    // then uses this one to take off those without metrics and to place the rest.
    const uint16_t c = p_sym.code;
    return !p_sym.image && c != 0xA0 && c != 0x20 && c != 0x0A && c != TextBox::kCodeColorTag &&
           c != TextBox::kCodeColorReset;
}

}  // namespace

// --- Layout -------------------------------------------------------------------------

void TextBox::BuildGeometryHelper()
{
    // A pass returns false only after lowering the font size by 2, and it does so only while the
    // result stays at 0 or above, so the loop ends.
    while (!LayoutPass()) {}
}

// Reads the text into symbols, fills lines greedily and hands them to BuildQuads. Returns false
// when the font size was lowered instead; the lines are then worthless and the pass must be run
// again.
bool TextBox::LayoutPass()
{
    ZUL::ExpList<LineData>& lines = m_lLayoutLines;
    lines.Clear();
    lines.Add(LineData{Fixed(), 0, 0});
    if (!m_strText) return true;
    // The records of the last layout's images are no longer pointed to.
    FreeImageMetrics();
    // A symbol uses up at least one byte of text, so the text length bounds the symbol count. The
    // extra entry keeps the arrays non-empty, and ProcessText leaves it out of its byte limit.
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
    // The arrays are reused between passes and texts, so old codes, images and metrics have to be
    // wiped first.
    for (unsigned k = 0; k < n; ++k) {
        symbols[k] = SymbolData();
        metrics[k] = nullptr;
    }
    m_iSymbolCount = ProcessText(n, symbols, metrics);
    const int count = m_iSymbolCount;
    bool restart = false;
    // Set when a space overflowed the line. The spaces after it are skipped and the next line is
    // opened only by the first other symbol, so trailing spaces don't produce an empty line.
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
            // A line break adds its own line just below; adding one here too would leave a blank
            // line between them.
            if (code != kCodeLineBreak) lines.Add(LineData{Fixed(), i, i});
        }
        if (code == kCodeLineBreak) {
            // A line starts at its break symbol, which has no width and draws nothing. Two breaks
            // in a row thus give two lines, the first of them blank.
            int k = i;
            while (k < count && symbols[k].code == kCodeLineBreak) {
                lines.Add(LineData{Fixed(), k, k});
                ++k;
            }
            i = k;
            continue;
        }
        // Colour codes and glyphs the font lacks take no room. They don't move the line's end
        // either; they fall inside it once a measured symbol after them joins.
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
        // From here the symbol does not fit. The width is wound back while looking for a break, so
        // that it ends up as the width of the symbols from the line's first up to b.
        Fixed running = L.width;
        int b;
        if (IsSpace(code)) {
            b = i;
        } else {
            const int line = static_cast<int>(lines.GetCount()) - 1;
            const int floor = line == noBreakLine ? noBreakUpTo + 1 : L.first;
            b = i - 1;
            while (b >= floor) {
                // The line may be cut after b if b itself allows it, if a slash or backslash
                // stands on either side of the cut, or if b has no metrics. With advances of 10
                // and a box 45 wide, "ab cd" overflows at d (50); the search passes c and stops at
                // the space with running at 30.
                if (IsBreakable(symbols[b].code) || IsBreakablePair(symbols[b].code, symbols[b + 1].code) ||
                    !metrics[b])
                    break;
                running = running - Advance(metrics[b]);
                --b;
            }
            if (b < floor) {
                // Puts b before the line, which sends the code on to the shrinking or widening
                // below.
                b = L.first - 1;
                noBreakLine = line;
                noBreakUpTo = i - 1;
            }
        }
        if (b >= L.first) {
            // Spaces before the cut leave the line so that they don't shift right-aligned or
            // centred text. In the "ab cd" example the line ends at b and its width falls from 30
            // to 20. The overflowing symbol i is left out of the subtraction because its advance
            // was never added.
            int last = b;
            while (last >= L.first && IsSpace(symbols[last].code)) --last;
            // A line made of spaces alone keeps its first symbol, so its range never turns
            // backwards.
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
                // The symbols after the cut, including the overflowing one, move to the new line
                // with the width they already had: 50 - 30 = 20 for "cd".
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
            // Metrics, line height and breaks all depend on the size, so the whole pass is
            // abandoned and repeated. At size 0 or 1 this branch is no longer taken and the box is
            // widened instead.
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
        // The symbol is accepted even if it is still too wide for the grown box, so the loop
        // always moves on. The wider rectangle stays and counts for the alignment of the other
        // lines as well.
        L.width = w;
        L.last = i;
        ++i;
    }
    if (!restart) {
        LineData& L = lines[lines.GetCount() - 1];
        // The last line was not cut by a wrap, so its trailing spaces are taken off here. The test
        // against count covers text that gave no symbols, where first and last are both 0.
        for (int k = L.last; k >= L.first && k < count && IsSpace(symbols[k].code); --k)
            L.width = L.width - Advance(metrics[k]);
        // Has to come before the images are released below, since the image quads are made from
        // them.
        BuildQuads(symbols, metrics, count, lines);
        m_uiLineCount = lines.GetCount();
    }
    // The images held by the symbols are let go now, as before.
    for (unsigned k = 0; k < n; ++k) symbols[k].image = ZUL::sptr<Texture>();
    return !restart;
}

// Lays out this box and then its chain of outline boxes, shrinking each until its lines fit the
// height. A box without a font ends the walk, and the boxes after it are not built.
void TextBox::BuildGeometry()
{
    for (TextBox* box = this; box; box = box->m_pOutlineBox) {
        if (!box->m_pFont) {
            dravik::Logger::LogWarning("TextBox::BuildGeometry without a font");
            return;
        }
        Font* font = box->m_pFont;
        // Starting again from the base size keeps the shrinking of an earlier build from carrying
        // over to a shorter text or a larger box.
        box->m_uiSizeIndex = box->m_uiBaseSizeIndex;
        box->m_iFontSize = font->GetNaturalSizeAtIndex(box->m_uiSizeIndex);
        box->BuildGeometryHelper();
        // Three lines of height 20 need 60, so a box 50 high moves to the font's next smaller
        // natural size and is laid out again. With no smaller size left, the text is allowed to
        // overflow.
        while ((box->m_rect[3] - box->m_rect[1]) < Fixed(WrapMul(int(box->m_uiLineCount), box->m_iLineHeight))) {
            const int next = font->GetNextNaturalFontSizeDecreasing(box->m_uiSizeIndex);
            if (next < 0) break;
            box->m_uiSizeIndex = unsigned(next);
            box->m_fScale = kLayoutOne;
            box->m_iFontSize = font->GetNaturalSizeAtIndex(unsigned(next));
            box->BuildGeometryHelper();
        }
        // Done only now, because the outline box takes over the final size, rectangle and
        // alignment, all of which layout can change. The loop visits it next.
        box->PrepareOutlineBox();
    }
}

void TextBox::PrepareOutlineBox()
{
    TextBox* o = m_pOutlineBox;
    if (!o) return;
    o->m_iFontSize = m_iFontSize;
    if (o->m_pFont) {
        // The base index is set too, since BuildGeometry starts the outline box from it. A
        // negative size becomes 0 rather than a huge unsigned value.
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

// Turns the lines into placed quads: one per measured glyph, a separate one per image and, with a
// drop shadow, a second set behind the first in the array.
void TextBox::BuildQuads(SymbolData* p_aSymbols, Font::tMetric** p_aMetrics, int p_iCount,
                         ZUL::ExpList<LineData>& p_lLines)
{
    const Fixed s = m_fScale;
    const int H = m_iLineHeight;
    const int L = int(p_lLines.GetCount());
    // A glyph without metrics (the font has none: no file for the language)
    // has nothing to show and gets no quad, so no quad is left unplaced.
    unsigned glyphs = unsigned(CountSymbols(p_aSymbols, p_iCount));
    for (int i = 0; i < p_iCount; ++i)
        if (!p_aMetrics[i] && DrawnAsGlyph(p_aSymbols[i])) --glyphs;
    // Glyph k has its shadow at index glyphs + k, in the colour records as well as in the quads.
    const unsigned n = m_bDropShadow ? glyphs * 2 : glyphs;
    const unsigned oldCount = m_uiQuadCount;
    m_uiQuadCount = n;

    if (m_bUseLocalizationAlignment && L >= 2 && str::cmp(dravik::TextTable::s_strLanguage, "JAPANESE") == 0)
        m_eHAlign = ALIGN_LEFT;

    // The same number of glyphs keeps its colour records as they are.
    if (!(m_aColors && n == oldCount)) {
        ColorData* colors = n ? new ColorData[n] : nullptr;
        for (unsigned k = 0; k < n; ++k) {
            // Growing from 3 records to 5 copies the first three and repeats the third for the new
            // ones, so added text continues in the last colour.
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
        // Raw memory with placement new, as the quads take constructor arguments. It must be
        // released by destructor calls and operator delete, not by delete[].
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
    Color4 current{kLayoutOne, kLayoutOne, kLayoutOne, kLayoutOne};
    // Colour state lives outside the line loop, so a tag's colour runs on over line ends until a
    // reset.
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
                // The last line gets offset 0 and the earlier ones lie above it: -2H, -H and 0 for
                // three lines.
                y = Fixed((m_rect[3] - Bs + Fixed(WrapMul(j - (L - 1), H))).ToInt());
                break;
            case ALIGN_CENTER_V: {
                // Centres the block of lines. With edges 0 and 100, top + bottom = 10, scale 1 and
                // three lines of height 20, the sum is 100 - 10 - 40 = 50, so the lines go to 25,
                // 45 and 65.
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
            const bool glyph = m && DrawnAsGlyph(sym);
            if (glyph || image || c == 0xA0) {
                // The pen moves just before a symbol is placed, by the font's advance for this
                // pair or, when that is -1, by the previous symbol's own advance times the
                // character spacing.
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
                // Unpacks bits 16 to 23, 8 to 15, 0 to 7 and then 24 to 31: 0x80FF0000 gives 1, 0,
                // 0 and about 0.5.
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
                // A pair advance is used as it stands, without the glyph's own offset. A glyph
                // with nothing but colour codes before it on its line also sits right at the
                // line's start.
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
            // A colour tag or reset sits between two glyphs without parting
            // them: the pair across it is kerned as if it were not there.
            if (c != kCodeColorTag && c != kCodeColorReset) prev = c;
        }
    }
    if (m_bDropShadow) {
        // Runs after all glyphs are placed, because a shadow copies its glyph's texture area, size
        // and position, moved by 2 pixels both ways. It is black, and its alpha comes from its own
        // colour record.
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

}  // namespace gfx
