#include "gfx/2D/GFX_QuadRegions.h"

#include <algorithm>
#include <cmath>

#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_ScreenMapping.h"
#include "gfx/common/GFX_State.h"

namespace gfx {

namespace {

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

}  // namespace gfx
