// A real font (DejaVu Sans, rendered by FreeType into the bitmap font form)
// laid out and drawn headless: every lit pixel of the text lies inside its
// box, and the box is not empty.
#include <GLES/gl.h>

#include "FontBaker.h"
#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace gfx2dtest {
namespace {

using math::Fixed;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RealFontTest : public Gfx2DTest {
protected:
    RealFontTest() {}
};

// Draws the glyph quads of a box as the quad batcher feeds GL ES 1.1.
void DrawBox(gfx::TextBox& p_box, int p_w, int p_h)
{
    glViewport(0, 0, p_w, p_h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, float(p_w), float(p_h), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (unsigned k = 0; k < p_box.GetQuadCount(); ++k) {
        gfx::Quad2D* q = p_box.GetQuad(k);
        auto* tex = static_cast<gfx::TextureGLES11*>(q->GetTexture());
        glBindTexture(GL_TEXTURE_2D, tex->GetGLName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const uint8_t* v = static_cast<const uint8_t*>(q->BatchGetVertexData());
        glVertexPointer(3, GL_FIXED, 24, v);
        glTexCoordPointer(2, GL_FIXED, 24, v + 12);
        glColorPointer(4, GL_UNSIGNED_BYTE, 24, v + 20);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, q->BatchGetIndexData());
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glFinish();
}

TEST_F(RealFontTest, BakedDejaVuTextLandsInsideItsBox)
{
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
        const char* text;
    } cases[] = {
        {4, 4, 60, 60, gfx::TextBox::ALIGN_LEFT, gfx::TextBox::ALIGN_TOP, "Hello world, a longer line"},
        {2, 10, 62, 40, gfx::TextBox::ALIGN_CENTER_H, gfx::TextBox::ALIGN_CENTER_V, "Quick fox"},
        {8, 8, 56, 56, gfx::TextBox::ALIGN_RIGHT, gfx::TextBox::ALIGN_BOTTOM, "Jumps\\nover"},
    };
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
        ASSERT_GT(box.GetQuadCount(), 0u) << c.text;
        DrawBox(box, 64, 64);
        int lit = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const zoqtest::RGBA p = m_pGL->Pixel(x, y);
                if (p.r < 40) continue;
                ++lit;
                if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) ++outside;
            }
        EXPECT_GT(lit, 20) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
    }
    gfx::FontManager::ReleaseFont(font);
}

}  // namespace
}  // namespace gfx2dtest
