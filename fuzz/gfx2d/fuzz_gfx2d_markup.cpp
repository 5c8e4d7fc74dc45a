// Marked-up text from arbitrary bytes laid out in a box with a small font:
// symbols, escapes, colour tags, expressions, line breaking, fitting and
// the quads. The first byte picks the options and the box width.
#include <string>
#include <vector>

#include "FuzzGfxSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "io/IO_TextTable.h"
#include "math/MATH_Matrix4.h"

namespace {

// Sizes 8 and 16; every code below 128 plus two wide ones; advances vary.
gfx::Font* MakeFont()
{
    const uint8_t sizes[8] = {16, 8, 0, 0, 0, 0, 0, 0};
    std::vector<std::vector<int32_t>> recs;
    for (uint32_t s = 0; s < 2; ++s)
        for (uint32_t c : {32u, 33u, 46u, 47u, 65u, 66u, 97u, 98u, 0xE9u, 0x3042u})
            recs.push_back({int32_t(c), int32_t(s), 0, 0, 6, 10, 1, 8, int32_t(4 + c % 7)});
    const std::vector<uint8_t> f = fuzzgfx::FontFile(2, sizes, recs);
    fuzzgfx::WriteInput("m.fnt", f.data(), f.size());
    return new gfx::Font("m");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    dravik::TextTable::s_strLanguage[0] = 0;
    static gfx::Font* s_pFont = MakeFont();
    if (p_uiSize < 1) return 0;
    const uint8_t opts = p_pData[0];
    std::string text(reinterpret_cast<const char*>(p_pData + 1), p_uiSize - 1);
    std::strncpy(dravik::TextTable::s_strLanguage, (opts & 0x80) ? "JAPANESE" : "", 16);
    gfx::TextBox box;
    box.SetFont(s_pFont);
    box.SetFontSize(12 + (opts & 7));
    box.m_rect[2] = math::Fixed(int(opts & 0x38) - 4);
    box.m_rect[3] = math::Fixed(30);
    box.m_bAutoResize = (opts & 0x40) != 0;
    box.m_bDropShadow = (opts & 1) != 0;
    box.SetAlignment(gfx::TextBox::eAlign(opts % 3));
    box.SetAlignment(gfx::TextBox::eAlign(3 + (opts >> 2) % 3));
    box.SetActualText(text.c_str());
    box.BuildGeometry();
    box.SetTransform(math::Matrix4::IDENTITY);
    box.SetColor(gfx::Color4{math::Fixed(1), math::Fixed(0), math::Fixed(1), math::Fixed(1)},
                 gfx::TextBox::KEEP_TAGGED);
    box.Draw();
    volatile int sink = box.GetWidth().Raw() + box.UTF8Len();
    (void)sink;
    dravik::TextTable::s_strLanguage[0] = 0;
    return 0;
}
