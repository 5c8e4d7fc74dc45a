#pragma once
// What a gui text box draws, read from its layout rather than from a draw:
// where its glyph quads lie on the screen (the quads its layout placed, after
// its automatic shrinking, through the view's transform as it stands now) and
// the height of the em they are drawn at (the font's pixel size at the size
// the layout chose, times the scale the box and the views above it apply).
#include <algorithm>
#include <cmath>

#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gui/GUI_TextBox.h"
#include "support/ViewCheck.h"

namespace layoutcheck {

// The least em height a child reads at a screen size: 10 px of the game's
// bold sans on the handheld's screens, and 13 px on the 1024x600 tablet, whose
// pixels are about 3/4 the size.
inline double LeastEm(int p_iScreenWidth)
{
    return p_iScreenWidth >= 1024 ? 13.0 : 10.0;
}

struct DrawnText {
    zoq_test::ViewRect glyphs;  // the box of its glyph quads on the screen
    double em;                  // the em height its glyphs are drawn at, in screen pixels
};

// What the text box draws now; false when it draws no glyph.
inline bool MeasureDrawnText(gui::TextBox* p_pBox, DrawnText& r_out)
{
    gfx::TextBox* t = p_pBox->GetTextBox();
    if (t == nullptr || t->m_pFont == nullptr || t->m_bHidden || t->GetQuadCount() == 0) return false;
    const math::Matrix4 m = p_pBox->GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    auto at = [&m](int p_i) { return m[p_i].Raw() / 65536.0; };
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, scale = 0;
    for (unsigned q = 0; q < t->GetQuadCount(); ++q) {
        const gfx::Quad2D* quad = t->GetQuad(q);
        if (quad == nullptr) continue;
        const double sx = quad->m_vScale.x.Raw() / 65536.0, sy = quad->m_vScale.y.Raw() / 65536.0;
        const double px = quad->GetX().Raw() / 65536.0, py = quad->GetY().Raw() / 65536.0;
        const double w = quad->GetWidth().Raw() / 65536.0 * sx, h = quad->GetHeight().Raw() / 65536.0 * sy;
        for (int corner = 0; corner < 4; ++corner) {
            const double lx = px + (corner & 1 ? w : 0), ly = py + (corner & 2 ? h : 0);
            const double x = at(12) + lx * at(0) + ly * at(4), y = at(13) + lx * at(1) + ly * at(5);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        scale = std::max(scale, std::abs(sy));
    }
    if (x1 < x0) return false;
    r_out.glyphs = {x0, y0, x1 - x0, y1 - y0};
    r_out.em = t->m_pFont->GetNaturalSizeAtIndex(t->m_uiSizeIndex) * scale * std::hypot(at(4), at(5));
    return true;
}

}  // namespace layoutcheck
