/*
 * Renders an outline font with FreeType and packs the glyphs of every requested size onto one
 * square page, left to right in rows. While packing it collects glyph records and, when asked, the
 * pen steps of each size; MakeFnt, EncodeRgbaPng and MakeKern turn these into file bytes at the
 * end. Failures return early with the error text set and ok still false.
 */
#include "tools/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/PngWriter.h"

namespace ztool {

namespace {
const uint16_t kFirstCode = 32;
const uint16_t kLastCode = 126;
}  // namespace

BakedFont BakeFont(const std::string& p_sTtfPath, const std::vector<int>& p_sizes, unsigned p_uiPage, bool p_bKerning)
{
    BakedFont out;
    // MakeFnt's head has eight size bytes, so a ninth size could not be recorded.
    if (p_sizes.empty() || p_sizes.size() > 8) {
        out.error = "a font needs one to eight sizes";
        return out;
    }
    // Sizes are stored as int8_t, hence the upper limit of 127.
    for (int s : p_sizes)
        if (s < 4 || s > 127) {
            out.error = "font size out of range 4..127";
            return out;
        }
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        out.error = "FreeType did not start";
        return out;
    }
    if (FT_New_Face(lib, p_sTtfPath.c_str(), 0, &face) != 0) {
        out.error = "cannot open " + p_sTtfPath;
        FT_Done_FreeType(lib);
        return out;
    }
    Bytes page(size_t(p_uiPage) * p_uiPage * 4, 0);
    for (size_t i = 0; i < page.size(); i += 4) page[i] = page[i + 1] = page[i + 2] = 255;
    std::vector<GlyphRec> recs;
    std::vector<KernTable> kerns;
    FntFields fields;
    // The pen and the row height live outside the size loop, so each size continues on the same
    // page.
    unsigned x = 0, y = 0, rowHeight = 0;
    for (size_t s = 0; s < p_sizes.size(); ++s) {
        fields.sizes.push_back(int8_t(p_sizes[s]));
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(p_sizes[s]));
        int advance[256] = {0}, offsetX[256] = {0};
        bool have[256] = {false};
        // A code that does not load is passed over: it gets no record, and have[] keeps it out of
        // the kerning pairs.
        for (uint16_t c = kFirstCode; c <= kLastCode; ++c) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const unsigned w = g->bitmap.width, h = g->bitmap.rows;
            // Glyphs keep one free pixel to their right and below. On a 512 page with x = 500 a
            // glyph 11 wide still fits (500 + 11 + 1 = 512); one 12 wide starts a new row.
            if (x + w + 1 > p_uiPage) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            if (y + h + 1 > p_uiPage) {
                out.error = "page too small";
                FT_Done_Face(face);
                FT_Done_FreeType(lib);
                return out;
            }
            for (unsigned r = 0; r < h; ++r)
                for (unsigned k = 0; k < w; ++k)
                    page[((size_t(y) + r) * p_uiPage + x + k) * 4 + 3] =
                        g->bitmap.buffer[int(r) * g->bitmap.pitch + int(k)];
            // The record refers to the size by its index in p_sizes, not in pixels. FreeType gives
            // advances in 1/64 pixel, so 640 becomes 10.
            recs.push_back(GlyphRec{c, uint32_t(s), int32_t(x), int32_t(y), int32_t(w), int32_t(h), g->bitmap_left,
                                    g->bitmap_top, int32_t(g->advance.x >> 6)});
            advance[c] = int(g->advance.x >> 6);
            offsetX[c] = g->bitmap_left;
            have[c] = true;
            x += w + 1;
            if (h > rowHeight) rowHeight = h;
        }
        if (!p_bKerning) continue;
        // The text box moves its pen by the table's byte from one glyph's
        // left edge to the next one's (it adds no offset of its own for a
        // kerned pair), so each byte is the previous glyph's advance and the
        // font's kerning, corrected by both glyphs' left offsets.
        KernTable table;
        table.size = p_sizes[s];
        for (uint16_t p = kFirstCode; p <= kLastCode; ++p)
            for (uint16_t c = kFirstCode; c <= kLastCode; ++c) {
                if (!have[p] || !have[c]) continue;
                int kern = 0;
                if (FT_HAS_KERNING(face)) {
                    FT_Vector delta;
                    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, p), FT_Get_Char_Index(face, c), FT_KERNING_DEFAULT,
                                       &delta) == 0)
                        kern = int(delta.x >> 6);
                }
                // With advance 10, kerning -1 and left offsets 1 and 2 the step is 10 - 1 - 1 + 2
                // = 10. Clamping keeps it inside the table's one byte.
                const int step = std::min(255, std::max(0, advance[p] + kern - offsetX[p] + offsetX[c]));
                table.pairs.push_back({{int(p), int(c)}, uint8_t(step)});
            }
        kerns.push_back(table);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    out.fnt = MakeFnt(fields, recs);
    out.png = EncodeRgbaPng(p_uiPage, p_uiPage, page);
    if (p_bKerning) out.kern = MakeKern(kerns);
    out.ok = true;
    return out;
}

}  // namespace ztool
