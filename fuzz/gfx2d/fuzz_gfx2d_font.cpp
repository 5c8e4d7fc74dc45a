// A bitmap font from arbitrary bytes: the first two bytes give the length of
// the .fnt part, the rest is the .kern file. Every lookup is then exercised,
// and a marked-up text is laid out, placed and drawn with the font, so that
// glyph rectangles, offsets and advances of any size meet the layout's sums
// and products (the page is the texture manager's stand-in for a missing
// image).
#include <cstring>

#include "FuzzGfxSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_TextTable.h"
#include "math/MATH_Matrix4.h"

namespace {

class FontNullQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override {}
};

// Two layouts of one text: narrow, left and top, with the drop shadow and
// the font shrunk to fit; wide and centred, turned and moved.
void LayOut(gfx::Font& p_font)
{
    static FontNullQueue s_queue;
    gfx::RenderQueue::m_pActive = &s_queue;
    const char kText[] = "AV W.\\#FF0000#Ta\\##y/q \\n\xC3\xA9\xE3\x81\x82 \xA0x\\n\\nfi!";
    for (int pass = 0; pass < 2; ++pass) {
        gfx::TextBox box;
        box.SetFont(&p_font);
        box.SetFontSize(pass ? 40 : 9);
        box.m_rect[2] = math::Fixed(pass ? 400 : 30);
        box.m_rect[3] = math::Fixed(pass ? 300 : 12);
        box.m_bDropShadow = pass == 0;
        box.m_bAutoResize = pass == 0;
        box.SetAlignment(pass ? gfx::TextBox::ALIGN_CENTER_H : gfx::TextBox::ALIGN_LEFT);
        box.SetAlignment(pass ? gfx::TextBox::ALIGN_CENTER_V : gfx::TextBox::ALIGN_TOP);
        box.SetActualText(kText);
        box.BuildGeometry();
        math::Matrix4 m = math::Matrix4::IDENTITY;
        if (pass) m.RotateZMatrix(math::Fixed::FromRaw(40000));
        m[12] = math::Fixed(pass ? -7 : 3);
        box.SetTransform(m);
        box.Draw();
        volatile int sink = box.GetWidth().Raw() + int(box.GetQuadCount());
        (void)sink;
    }
    gfx::RenderQueue::m_pActive = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (!gfx::TextureManager::m_pInstance) gfx::TextureManager::m_pInstance = new gfx::TextureManager();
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
    LayOut(font);
    return 0;
}
