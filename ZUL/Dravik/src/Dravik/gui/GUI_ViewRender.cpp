// View drawing: the effective colour, the normal pass that leaves on-top
// subtrees out, and the top-views pass (plain on-top views, then overlays).
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_View.h"

namespace gui {

namespace {

// About 0.001: a view this faded or less is not drawn.
const math::Fixed kMinAlpha = math::Fixed::FromRaw(65);

// The view itself counts, so this holds for an on-top view and everything below it.
bool InOnTopSubtree(const View* p_pView)
{
    for (const View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v->m_bOnTop) return true;
    return false;
}

bool InOverlaySubtree(const View* p_pView)
{
    for (const View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v->m_bOverlay) return true;
    return false;
}

// Maps 1 to 255. Nothing is clamped, so the value must lie in 0 to 1; a larger one would keep just
// its low byte.
uint8_t ToByte(math::Fixed p_f)
{
    return static_cast<uint8_t>((p_f * math::Fixed(255)).ToInt());
}

}  // namespace

// Colour and alpha are inherited by separate flags, and the product runs up the tree: an alpha of
// 0.5 under a parent of 0.5 gives 0.25. A root returns its own colour whatever its flags.
gfx::Color4 View::GetColor() const
{
    if (m_pParent == nullptr) return m_cColor;
    gfx::Color4 p = m_pParent->GetColor();
    gfx::Color4 c = m_cColor;
    if (m_bInheritColor) {
        c.r = c.r * p.r;
        c.g = c.g * p.g;
        c.b = c.b * p.b;
    }
    if (m_bInheritAlpha) c.a = c.a * p.a;
    return c;
}

// Multiplies the view's colour by the background colour. Alpha is passed apart from the colour
// because Render derives it from the attribute mask.
void View::BackgroundBytes(const gfx::Color4& p_c, math::Fixed p_fAlpha, const gfx::Color4& p_bg, uint8_t p_aOut[4])
{
    p_aOut[0] = ToByte(p_c.r * p_bg.r);
    p_aOut[1] = ToByte(p_c.g * p_bg.g);
    p_aOut[2] = ToByte(p_c.b * p_bg.b);
    p_aOut[3] = ToByte(p_fAlpha * p_bg.a);
}

ZUL::sptr<gfx::MaterialInstance> View::GetMaterial() const
{
    return m_pBackgroundQuad != nullptr ? m_pBackgroundQuad->GetMaterial() : ZUL::sptr<gfx::MaterialInstance>();
}

void View::SetMaterial(ZUL::sptr<gfx::MaterialInstance> p_spInstance) const
{
    if (m_pBackgroundQuad != nullptr) m_pBackgroundQuad->SetMaterial(p_spInstance);
}

// In the normal pass the flag is false and plain views match; in the top pass it is true and
// on-top subtrees match.
bool View::InCurrentPass() const
{
    return InOnTopSubtree(this) == m_bRenderingTopViews;
}

void View::ClipQuad(gfx::Quad2D* p_pQuad) const
{
    if (ShouldClip()) {
        int x, y, w, h;
        GetClipRectConsideringCamera2D(&x, &y, &w, &h);
        // The material is recalculated just when scissoring is switched on or off; the rectangle
        // is rewritten on each call, as it may move without that.
        if (!p_pQuad->m_bScissor) {
            p_pQuad->m_bScissor = true;
            p_pQuad->CalculateMaterial();
        }
        p_pQuad->m_aScissorRect[0] = static_cast<int16_t>(x);
        p_pQuad->m_aScissorRect[1] = static_cast<int16_t>(y);
        p_pQuad->m_aScissorRect[2] = static_cast<int16_t>(w);
        p_pQuad->m_aScissorRect[3] = static_cast<int16_t>(h);
    } else if (p_pQuad->m_bScissor) {
        p_pQuad->m_bScissor = false;
        p_pQuad->CalculateMaterial();
    }
}

void View::Render(bool p_bChildren) const
{
    if (!InCurrentPass()) return;
    // Tests the view's own alpha and returns before the children, so a hidden or faded view takes
    // its subtree with it, even children that do not inherit alpha.
    if (!m_bVisible || m_cColor.a <= kMinAlpha) return;

    // Culling skips this view's own quad but not its children, which are rendered below and decide
    // for themselves.
    const bool bCulled = m_bCulling && ShouldCull();
    if (!bCulled && m_pBackgroundQuad != nullptr) {
        gfx::Quad2D* q = m_pBackgroundQuad;
        gfx::Color4 c = GetColor();
        // With bit 17 clear the alpha is 0, so the background is not drawn.
        math::Fixed fAlpha = (m_uAttributeMask >> 17) & 1u ? c.a : math::Fixed();
        if (fAlpha > kMinAlpha) {
            uint8_t aBytes[4];
            BackgroundBytes(c, fAlpha, m_cBGColor, aBytes);
            q->SetWorldMatrix(GetTransformationMatrix(true, math::Matrix4::IDENTITY));
            q->SetWidth(m_vSize.x);
            q->SetHeight(m_vSize.y);
            q->SetColor(gfx::Color4b{aBytes[0], aBytes[1], aBytes[2], aBytes[3]});
            q->Render();
        }
        // The queue reads the scissor when it draws the quad later in the
        // frame, so the setting made after queueing is the one used.
        ClipQuad(q);
    }
    if (p_bChildren) RenderChildren();
}

void View::RenderChildren() const
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) static_cast<View*>(*it)->Render(true);
}

void View::RenderTopViews()
{
    // Walks the on-top list twice, so that overlays are drawn after the plain on-top views,
    // whatever their order in the list.
    if (m_plOnTop == nullptr) return;
    // InCurrentPass reads this flag. It must be cleared again after the walks, or the normal pass
    // would skip the plain views.
    m_bRenderingTopViews = true;
    for (ZUL::ListIterator it = m_plOnTop->First(); !it.IsEnd(); ++it) {
        View* v = static_cast<View*>(*it);
        if (!InOverlaySubtree(v)) v->Render(true);
    }
    // A drawing view may have emptied the list (it cannot add to it here).
    if (m_plOnTop != nullptr)
        for (ZUL::ListIterator it = m_plOnTop->First(); !it.IsEnd(); ++it) {
            View* v = static_cast<View*>(*it);
            // An on-top view below an overlay waits for this second walk too, since the test looks
            // at its ancestors.
            if (InOverlaySubtree(v)) v->Render(true);
        }
    m_bRenderingTopViews = false;
    // Runs once after both walks, when the quads of both groups have been rendered.
    if (gfx::RenderQueue::m_pActive != nullptr)
        gfx::RenderQueue::m_pActive->RenderPrimitives(static_cast<gfx::RenderQueue::PrimitiveRenderType>(5));
}

}  // namespace gui
