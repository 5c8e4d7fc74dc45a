// A real font (DejaVu Sans, rendered by FreeType into the bitmap font form)
// laid out and drawn headless through the render queue: every lit pixel of the text lies inside its
// box, and the box is not empty.
#include <GLES/gl.h>

#include "FontBaker.h"
#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"

namespace gfx2dtest {
namespace {

using math::Fixed;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RealFontTest : public Gfx2DTest {
protected:
    RealFontTest() {}
};

TEST_F(RealFontTest, BakedDejaVuTextLandsInsideItsBox)
{
    // The three numbers are the sizes baked into one font, which is why GetNumSizes must answer 3
    // below.
    BakedFont baked = BakeFont(kDejaVu, {10, 14, 20});
    ASSERT_TRUE(baked.ok) << baked.error;
    Put("fonts/dejavu_ENGLISH.fnt", baked.fnt);
    Put("fonts/dejavu_ENGLISH.png", baked.png);
    gfx::Font* font = gfx::FontManager::LoadFont("fonts/dejavu");
    ASSERT_EQ(font->GetNumSizes(), 3u);
    EXPECT_GT(font->GetMetrics('W', 7, 2)->m_iWidth, font->GetMetrics('i', 7, 2)->m_iWidth);

    const struct {
        int left, top, right, bottom;
        gfx::TextBox::eAlign h, v;
        // The doubled backslash puts a backslash and the letter n into the text, not a newline
        // character.
        const char* text;
    } cases[] = {
        {4, 4, 60, 60, gfx::TextBox::ALIGN_LEFT, gfx::TextBox::ALIGN_TOP, "Hello world, a longer line"},
        {2, 10, 62, 40, gfx::TextBox::ALIGN_CENTER_H, gfx::TextBox::ALIGN_CENTER_V, "Quick fox"},
        {8, 8, 56, 56, gfx::TextBox::ALIGN_RIGHT, gfx::TextBox::ALIGN_BOTTOM, "Jumps\\nover"},
    };
    QueueDraw draw;
    for (const auto& c : cases) {
        gfx::TextBox box;
        box.SetFont(font);
        box.SetFontSize(20);
        box.m_bAutoResize = true;
        box.m_rect[0] = Fixed(c.left);
        box.m_rect[1] = Fixed(c.top);
        box.m_rect[2] = Fixed(c.right);
        box.m_rect[3] = Fixed(c.bottom);
        box.SetAlignment(c.h);
        box.SetAlignment(c.v);
        box.SetText(c.text);
        box.BuildGeometry();
        // Checked before drawing, so that text which laid out to nothing is told apart from text
        // that was laid out but not drawn.
        ASSERT_GT(box.GetQuadCount(), 0u) << c.text;
        draw.Frame([&] { box.Draw(); });
        // The count needs each frame to start dark: pixels left from the first box, which begins
        // at 4, would lie outside the third, which begins at 8.
        int lit = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const zoqtest::RGBA p = m_pGL->Pixel(x, y);
                // Only red is tested. Faint edge pixels under 40 count neither as lit nor as
                // outside.
                if (p.r < 40) continue;
                ++lit;
                // Right and bottom are exclusive: the first box holds pixels 4 to 59.
                if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) ++outside;
            }
        // Without this a blank frame would pass, having nothing outside the box.
        EXPECT_GT(lit, 20) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
    }
    gfx::FontManager::ReleaseFont(font);
}

}  // namespace
}  // namespace gfx2dtest
