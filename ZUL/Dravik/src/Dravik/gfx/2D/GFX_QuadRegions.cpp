#include "gfx/2D/GFX_QuadRegions.h"

#include <algorithm>
#include <cmath>

#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_Screen.h"
#include "gfx/common/GFX_ScreenMapping.h"
#include "gfx/common/GFX_State.h"

namespace gfx {

namespace {

short Short(int p_i)
{
    return short(std::max(-32768, std::min(32767, p_i)));
}

// Pixels a region at the picture's own edge reaches past where that edge
// falls: the quad's own edges decide the pixels there.
const int kPastTheEdge = 4;

// The pixel edge of texel edge p_iEdge of a side of p_iSize texels drawn from
// p_dFrom to p_dTo: the nearest pixel edge, and past the picture's own edges.
int PixelEdge(int p_iEdge, int p_iSize, double p_dFrom, double p_dTo)
{
    if (p_iEdge <= 0) return int(std::floor(p_dFrom)) - kPastTheEdge;
    if (p_iEdge >= p_iSize) return int(std::ceil(p_dTo)) + kPastTheEdge;
    return int(std::lround(p_dFrom + (p_dTo - p_dFrom) * p_iEdge / p_iSize));
}

Quad2D* NewRegion(Material* p_pMaterial)
{
    if (p_pMaterial == nullptr) return nullptr;
    Quad2D* region = new Quad2D(ZUL::sptr<MaterialInstance>(p_pMaterial->CreateInstance()));
    region->m_bScissor = true;
    return region;
}

}  // namespace

QuadRegions::QuadRegions()
{
    Quad2D::CacheMaterials();
    for (int i = 0; i < kMaxRegions; ++i) {
        m_apOpaque[i] = NewRegion(Quad2D::m_pDefaultMatScissor);
        m_apBlended[i] = NewRegion(Quad2D::m_pDefaultMatBlendScissor);
    }
}

QuadRegions::~QuadRegions()
{
    for (int i = 0; i < kMaxRegions; ++i) {
        delete m_apOpaque[i];
        delete m_apBlended[i];
    }
}

bool QuadRegions::Render(Quad2D& p_rQuad)
{
    Texture* texture = p_rQuad.GetTexture();
    const TextureCoverage* coverage = texture != nullptr ? texture->GetCoverage() : nullptr;
    const State* state = State::m_pInstance;
    const RenderQueue* queue = RenderQueue::m_pActive;
    if (coverage == nullptr || state == nullptr || queue == nullptr || RenderQueue::m_bIsRendering ||
        m_apOpaque[0] == nullptr || m_apBlended[0] == nullptr)
        return false;
    // The vertices first: their rebuild may give the quad its material.
    const Quad2DVertex* v = static_cast<const Quad2DVertex*>(p_rQuad.BatchGetVertexData());
    const ZUL::sptr<MaterialInstance> instance = p_rQuad.GetMaterial();
    if (!instance || p_rQuad.HasCustomMaterial() || p_rQuad.UsesWorldMatrix() || p_rQuad.m_b3D ||
        p_rQuad.m_fRotation.Raw() != 0 || p_rQuad.m_bFlipHorizontal || p_rQuad.m_bFlipVertical || p_rQuad.m_bScissor ||
        p_rQuad.Get2DDepth() != -1 || p_rQuad.GetColor().a != 255)
        return false;
    int subX, subY, subW, subH;
    p_rQuad.GetSubImage(&subX, &subY, &subW, &subH);
    if (subX != -1 || p_rQuad.GetUVMin().x.Raw() != 0 || p_rQuad.GetUVMin().y.Raw() != 0 ||
        p_rQuad.GetUVMax().x != texture->GetUExtent() || p_rQuad.GetUVMax().y != texture->GetVExtent())
        return false;
    // Corner 0 is the picture's top-left, corner 2 its bottom-right.
    const ScreenMapping mapping(*state, queue->m_mBatchTransform);
    double x0, y0, x1, y1;
    mapping.Map(v[0].x.Raw() / 65536.0, v[0].y.Raw() / 65536.0, 0.0, x0, y0);
    mapping.Map(v[2].x.Raw() / 65536.0, v[2].y.Raw() / 65536.0, 0.0, x1, y1);
    const int w = int(texture->GetWidth()), h = int(texture->GetHeight());
    // A pixel on either side of an edge put on the nearest pixel edge reads
    // a texel at most one past the texels' edge (at a tie), a linear sample
    // one more: the coverage's margin of two texels, as long as this
    // arithmetic and GL's agree to a fraction of a texel, which holds for a
    // picture drawn at three quarters of its size or larger.
    if (!(x1 - x0 >= 0.75 * w && y1 - y0 >= 0.75 * h)) return false;
    const int screenW = int(mapping.Width()), screenH = int(mapping.Height());
    const ZUL::sptr<Texture> spTexture(texture);
    int opaque = 0, blended = 0;
    for (int i = 0; i < coverage->GetCount(); ++i) {
        const CoverageRect& r = coverage->GetRect(i);
        const int left = std::max(0, PixelEdge(r.x0, w, x0, x1));
        const int right = std::min(screenW, PixelEdge(r.x1, w, x0, x1));
        const int top = std::max(0, PixelEdge(r.y0, h, y0, y1));
        const int bottom = std::min(screenH, PixelEdge(r.y1, h, y0, y1));
        if (left >= right || top >= bottom) continue;
        Quad2D* region = r.bOpaque ? m_apOpaque[opaque++] : m_apBlended[blended++];
        if (region->GetTexture() != texture) region->SetTexture(spTexture, false);
        MaterialInstance* regionInstance = region->GetMaterial().get();
        if (regionInstance != nullptr) regionInstance->samplers[0] = instance->samplers[0];
        region->SetSize(p_rQuad.GetSize());
        region->SetPos(p_rQuad.GetPos());
        region->SetHotSpot(p_rQuad.GetHotSpot());
        region->SetColor(p_rQuad.GetColor());
        region->m_vScale = p_rQuad.m_vScale;
        region->m_bFlipHotSpot = p_rQuad.m_bFlipHotSpot;
        region->m_aScissorRect[0] = int16_t(left);
        region->m_aScissorRect[1] = int16_t(top);
        region->m_aScissorRect[2] = int16_t(right - left);
        region->m_aScissorRect[3] = int16_t(bottom - top);
        region->MarkDirty();
        region->Render();
    }
    return true;
}

bool QuadRegions::ClipToShown(Quad2D& p_rQuad)
{
    p_rQuad.m_bClipToShown = false;
    Texture* texture = p_rQuad.GetTexture();
    const TextureCoverage* coverage = texture != nullptr ? texture->GetCoverage() : nullptr;
    if (coverage == nullptr || RenderQueue::m_pActive == nullptr || RenderQueue::m_bIsRendering) return false;
    const CoverageRect& shown = coverage->GetShown();
    if (shown.x0 >= shown.x1 || shown.y0 >= shown.y1) return false;
    // A texel of alpha 0 leaves the pixel under it as it is only under the
    // default blend (source alpha, one minus source alpha).
    if (p_rQuad.HasCustomMaterial() || p_rQuad.m_b3D || p_rQuad.Get2DDepth() != -1 ||
        !(p_rQuad.GetColor().a != 255 || Quad2D::IsBlendedFormat(texture->GetFormat())))
        return false;
    int subX, subY, subW, subH;
    p_rQuad.GetSubImage(&subX, &subY, &subW, &subH);
    if (subX != -1 || texture->GetUExtent().Raw() <= 0 || texture->GetVExtent().Raw() <= 0) return false;
    p_rQuad.m_bClipToShown = true;
    if (!p_rQuad.m_bScissor) {
        // No scissor of its own: the whole screen, narrowed when drawn.
        p_rQuad.m_bScissor = true;
        for (int16_t& v : p_rQuad.m_aScissorRect) v = -1;
    }
    // The scissor's material, when the quad had none (nothing when it has).
    p_rQuad.CalculateMaterial();
    return true;
}

void QuadRegions::NarrowToShown(Quad2D& p_rQuad, short& p_rX, short& p_rY, short& p_rW, short& p_rH)
{
    const State* state = State::m_pInstance;
    const RenderQueue* queue = RenderQueue::m_pActive;
    const int screenW = ScreenWidth(), screenH = ScreenHeight();
    if (p_rW < 0 || p_rH < 0) {
        p_rX = p_rY = 0;
        p_rW = Short(screenW);
        p_rH = Short(screenH);
    }
    Texture* texture = p_rQuad.GetTexture();
    const TextureCoverage* coverage = texture != nullptr ? texture->GetCoverage() : nullptr;
    if (coverage == nullptr || state == nullptr || queue == nullptr) return;
    const ScreenMapping mapping(*state, queue->m_mBatchTransform);
    // Drawn to the screen as the scissor counts it (not turned, no target
    // of another size).
    if (int(mapping.Width()) != screenW || int(mapping.Height()) != screenH) return;
    const CoverageRect& shown = coverage->GetShown();
    const Quad2DVertex* v = static_cast<const Quad2DVertex*>(p_rQuad.BatchGetVertexData());
    // The quad as an affine map from texels to its own coordinates, from
    // three corners; the fourth must agree (a parallelogram).
    const double uExtent = texture->GetUExtent().Raw() / 65536.0, vExtent = texture->GetVExtent().Raw() / 65536.0;
    const int w = int(texture->GetWidth()), h = int(texture->GetHeight());
    if (uExtent <= 0.0 || vExtent <= 0.0) return;
    double tx[4], ty[4], px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        tx[i] = v[i].u.Raw() / 65536.0 / uExtent * w;
        ty[i] = v[i].v.Raw() / 65536.0 / vExtent * h;
        px[i] = v[i].x.Raw() / 65536.0;
        py[i] = v[i].y.Raw() / 65536.0;
    }
    const double du1 = tx[1] - tx[0], dv1 = ty[1] - ty[0], du3 = tx[3] - tx[0], dv3 = ty[3] - ty[0];
    const double det = du1 * dv3 - du3 * dv1;
    if (std::fabs(det) < 1.0) return;
    // p = p0 + a * (t - t0): a's columns are where a texel step along u and
    // along v takes the quad.
    const double a00 = ((px[1] - px[0]) * dv3 - (px[3] - px[0]) * dv1) / det;
    const double a01 = ((px[3] - px[0]) * du1 - (px[1] - px[0]) * du3) / det;
    const double a10 = ((py[1] - py[0]) * dv3 - (py[3] - py[0]) * dv1) / det;
    const double a11 = ((py[3] - py[0]) * du1 - (py[1] - py[0]) * du3) / det;
    const auto at = [&](double p_tx, double p_ty, double& p_rPX, double& p_rPY) {
        p_rPX = px[0] + a00 * (p_tx - tx[0]) + a01 * (p_ty - ty[0]);
        p_rPY = py[0] + a10 * (p_tx - tx[0]) + a11 * (p_ty - ty[0]);
    };
    double x2, y2;
    at(tx[2], ty[2], x2, y2);
    if (std::fabs(x2 - px[2]) > 0.01 || std::fabs(y2 - py[2]) > 0.01) return;
    double sx[4], sy[4];
    for (int i = 0; i < 4; ++i) mapping.Map(px[i], py[i], 0.0, sx[i], sy[i]);
    // Three quarters of the picture's size or larger along both of its
    // sides, as the margin below assumes.
    const double sideU = std::hypot(sx[1] - sx[0], sy[1] - sy[0]) / std::hypot(du1, dv1);
    const double sideV = std::hypot(sx[3] - sx[0], sy[3] - sy[0]) / std::hypot(du3, dv3);
    if (!(sideU >= 0.75 && sideV >= 0.75)) return;
    // A pixel reads the texel under its centre, a linear sample one more on
    // each side, a mipmap level of a picture drawn at three quarters two
    // more: the shown rectangle and kShownMargin texels round it hold every
    // pixel that reads a texel with alpha. A margin that runs past an edge
    // of the picture takes the whole side, for a sample that wraps round.
    const int kShownMargin = 4;
    double t0x = shown.x0 - kShownMargin, t1x = shown.x1 + kShownMargin;
    double t0y = shown.y0 - kShownMargin, t1y = shown.y1 + kShownMargin;
    if (t0x < 0.0 || t1x > w) t0x = -kShownMargin, t1x = w + kShownMargin;
    if (t0y < 0.0 || t1y > h) t0y = -kShownMargin, t1y = h + kShownMargin;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    const double cornersX[4] = {t0x, t1x, t1x, t0x}, cornersY[4] = {t0y, t0y, t1y, t1y};
    for (int i = 0; i < 4; ++i) {
        double qx, qy, x, y;
        at(cornersX[i], cornersY[i], qx, qy);
        mapping.Map(qx, qy, 0.0, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (!(right - left < 2.0 * screenW && bottom - top < 2.0 * screenH)) return;
    // Inside the scissor the quad has, a pixel wider than the box each way.
    const int l = std::max(int(p_rX), int(std::floor(left)) - 1), t = std::max(int(p_rY), int(std::floor(top)) - 1);
    const int r = std::min(int(p_rX) + p_rW, int(std::ceil(right)) + 1);
    const int b = std::min(int(p_rY) + p_rH, int(std::ceil(bottom)) + 1);
    // Nothing shown inside the scissor: nothing drawn.
    p_rX = Short(std::min(l, int(p_rX) + p_rW));
    p_rY = Short(std::min(t, int(p_rY) + p_rH));
    p_rW = Short(std::max(0, r - l));
    p_rH = Short(std::max(0, b - t));
}

}  // namespace gfx
