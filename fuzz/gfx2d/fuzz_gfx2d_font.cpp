// A bitmap font from arbitrary bytes: the first two bytes give the length of
// the .fnt part, the rest is the .kern file. Every lookup is then exercised.
#include <cstring>

#include "FuzzGfxSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "io/IO_TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    dravik::TextTable::s_strLanguage[0] = 0;
    if (p_uiSize < 2) return 0;
    size_t fntSize = size_t(p_pData[0]) | (size_t(p_pData[1]) << 8);
    if (fntSize > p_uiSize - 2) fntSize = p_uiSize - 2;
    if (!fuzzgfx::WriteInput("f.fnt", p_pData + 2, fntSize)) return 0;
    if (!fuzzgfx::WriteInput("f_.kern", p_pData + 2 + fntSize, p_uiSize - 2 - fntSize)) return 0;
    gfx::Font font("f");
    volatile unsigned sink = 0;
    for (unsigned s = 0; s < 9; ++s) {
        for (unsigned code : {0u, 32u, 65u, 127u, 0xE9u, 0x7FFu, 0x3042u, 0xFFFFu}) {
            for (unsigned bits : {7u, 11u, 16u}) {
                if (gfx::Font::tMetric* m = font.GetMetrics(static_cast<unsigned short>(code), bits, s))
                    sink = sink + unsigned(m->m_iAdvance);
            }
        }
        sink = sink + unsigned(font.GetAdvance(int(s), 65, 86) + font.GetAdvance(int(s), 255, 255));
        sink = sink + unsigned(font.GetNextNaturalFontSizeDecreasing(s) + font.GetNaturalSizeAtIndex(s));
        sink = sink + unsigned(font.GetTop(s)) + unsigned(font.GetBottom(s));
    }
    math::Fixed scale;
    sink = sink + font.GetFontSizeIndex(14, &scale) + unsigned(scale.Raw());
    (void)sink;
    return 0;
}
