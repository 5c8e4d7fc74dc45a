/*
 * Renders codes 32 to 126 of a font file through FreeType at up to eight pixel sizes and packs
 * them, left to right in rows, onto one square RGBA page. Each glyph drawn adds a record of its
 * place and metrics; the records become the font file and the page a PNG. Failures return early
 * with an error text, after releasing whatever FreeType objects exist by then.
 */
#include "FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TextureFileWriter.h"

namespace gfx2dtest {

BakedFont BakeFont(const std::string& p_sTtfPath, const std::vector<int>& p_sizes, unsigned p_uiPage)
{
    BakedFont out;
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
    // Colour is white everywhere, so only the alpha written below shapes a glyph.
    for (size_t i = 0; i < page.size(); i += 4) page[i] = page[i + 1] = page[i + 2] = 255;
    std::vector<GlyphRec> recs;
    FntFields fields;
    unsigned x = 0, y = 0, rowHeight = 0;
    for (size_t s = 0; s < p_sizes.size() && s < 8; ++s) {
        fields.sizes.push_back(int8_t(p_sizes[s]));
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(p_sizes[s]));
        for (uint16_t c = 32; c < 127; ++c) {
            // A code that fails to load gets no record and takes no space.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const unsigned w = g->bitmap.width, h = g->bitmap.rows;
            if (x + w + 1 > p_uiPage) {
                x = 0;
                // The extra 1 keeps rows apart: after a tallest glyph of 9, the next row starts 10
                // lower.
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
            // FreeType advances are in 64ths of a pixel: 448 >> 6 gives 7.
            recs.push_back(GlyphRec{c, uint32_t(s), int32_t(x), int32_t(y), int32_t(w), int32_t(h), g->bitmap_left,
                                    g->bitmap_top, int32_t(g->advance.x >> 6)});
            x += w + 1;
            if (h > rowHeight) rowHeight = h;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    out.fnt = MakeFnt(fields, recs);
    out.png = gfxtest::MakeRgbaPng(p_uiPage, p_uiPage, page);
    out.ok = true;
    return out;
}

}  // namespace gfx2dtest
