// A text box each frame: its transform, colours, update, drawing and
// per-glyph changes.
#include "gfx/2D/GFX_TextBox.h"

#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBoxColor.h"

namespace gfx {

using math::Fixed;

// --- Per frame ------------------------------------------------------------------------

// M x T(x, y, 0) x S(sx, sy, 1), written out: the zeros of T and S add exact
// zeros to the full products and their ones give exact copies, so every
// element is the same sum of the same rounded 16.16 terms.
static math::Matrix4 PlacedAndScaled(const math::Matrix4& p_m, Fixed p_x, Fixed p_y, Fixed p_sx, Fixed p_sy)
{
    math::Matrix4 r = p_m;
    for (int i = 0; i < 4; ++i) {
        // Reads come from p_m and not from r, whose columns are being overwritten. Elements 12 to
        // 15 are the translation column; 8 to 11 keep the copy made above.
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
        // Glyph quads carry a scale of their own; the image quads below get only the translation.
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
    // Kept for DebugDraw, which places its rectangle without the matrix.
    m_vTranslation[0] = p_m[12];
    m_vTranslation[1] = p_m[13];
    if (m_pOutlineBox) m_pOutlineBox->SetTransform(p_m);
}

void TextBox::SetColor(const Color4& p_c, EChangeColorMethod p_eMethod)
{
    m_color = p_c;
    // With a drop shadow the first half of the quads are glyphs and the second half their shadows:
    // of 10 quads, quad 7 is the shadow of glyph 2.
    const unsigned glyphs = m_bDropShadow ? m_uiQuadCount / 2 : m_uiQuadCount;
    for (unsigned k = 0; k < glyphs; ++k) SetColor(p_c, k, p_eMethod);
    // Images take only the alpha, so a text colour does not tint them.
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
    // Once recoloured with CHANGE_ALL, a glyph no longer counts as tagged and follows later
    // KEEP_TAGGED calls too.
    r.m_bOwnColor = false;
    m_aQuads[p_uiGlyph].SetColor(ToBytes(p_c));
    // The shadow keeps its colour and only fades with its glyph.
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
    // Time per glyph in raw 16.16: a rate of 20 is raw 1310720, and 2^32 / 1310720 gives 3276,
    // about 0.05.
    const int64_t step = (int64_t(1) << 32) / m_fTypewriterRate.Raw();
    if (m_fTypewriterTime.Raw() >= step) {
        // At most one glyph is added per call, and time beyond the step is dropped by the reset.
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
        // Shadows are drawn first so that a shadow does not cover a neighbouring glyph.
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
    // Follows the last SetTransform by its translation only; its rotation and scale are not
    // applied.
    m_pDebugQuad->SetPos(m_rect[0] + m_vTranslation[0], m_rect[1] + m_vTranslation[1]);
    m_pDebugQuad->SetColor(0, 0, 255, 127);
    m_pDebugQuad->Render();
}

// Finds the quad that starts furthest right and returns its right edge, measured from x 0 and not
// from the leftmost quad: quads of width 8 at 5 and 20 give 28. A box without quads gives -1.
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
    // Rectangle and quads move together through the whole outline chain, so the text need not be
    // laid out again.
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
    // Each glyph is mirrored in its own place; the order of the glyphs and the inline images stay
    // as they are.
    for (unsigned k = 0; k < m_uiQuadCount; ++k) {
        if (m_aQuads[k].m_bFlipHorizontal != p_bFlip) {
            m_aQuads[k].m_bFlipHorizontal = p_bFlip;
            m_aQuads[k].MarkDirty();
        }
    }
}

}  // namespace gfx
