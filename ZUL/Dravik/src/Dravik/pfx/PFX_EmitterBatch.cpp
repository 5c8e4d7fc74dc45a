#include "pfx/PFX_EmitterBatch.h"

#include "gfx/common/GFX_MaterialInstance.h"

namespace pfx {

EmitterBatch* EmitterBatch::m_pInstance = nullptr;

namespace {

const int32_t kQuadUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};

}  // namespace

EmitterBatch::EmitterBatch()
    : m_aChainVerts(), m_aQuadVerts(), m_uiNumVerts(0), m_bChain(false), m_iCurrentBuffer(0), m_uiNumPrimitives(0)
{
    for (unsigned i = 0; i < kMaxVerts; ++i) {
        m_aQuadVerts[i].m_fU = math::Fixed(kQuadUV[i % 6][0]);
        m_aQuadVerts[i].m_fV = math::Fixed(kQuadUV[i % 6][1]);
    }
}

EmitterBatch::~EmitterBatch()
{
    m_spMaterialInstance.Release();
}

ParticleVertex* EmitterBatch::BeginWrite(const ZUL::sptr<gfx::MaterialInstance>& p_material, unsigned p_uCount,
                                         bool p_bChain)
{
    if (m_spMaterialInstance && m_spMaterialInstance != p_material) FlushBatches();
    if (p_bChain != m_bChain) {
        FlushBatches();
        m_bChain = p_bChain;
    }
    if (m_uiNumVerts + 6 * p_uCount > kMaxVerts - 1) FlushBatches();
    m_spMaterialInstance = p_material;
    return (m_bChain ? m_aChainVerts : m_aQuadVerts) + m_uiNumVerts;
}

void EmitterBatch::EndWrite(unsigned p_uCount)
{
    // A writer that reports more than the batch holds cannot make a later
    // write run past the staging array.
    const unsigned uRoom = (kMaxVerts - m_uiNumVerts) / 6;
    m_uiNumVerts += 6 * (p_uCount < uRoom ? p_uCount : uRoom);
}

void EmitterBatch::FlushBatches()
{
    const unsigned uTriangles = m_uiNumVerts / 3;
    m_uiNumPrimitives = uTriangles;
    if (uTriangles == 0) {
        m_spMaterialInstance.Release();
        return;
    }
    Draw(m_bChain ? m_aChainVerts : m_aQuadVerts, m_uiNumVerts, uTriangles);
    m_uiNumVerts = 0;
    m_uiNumPrimitives = 0;
    m_spMaterialInstance.Release();
    m_iCurrentBuffer = (m_iCurrentBuffer + 1) & 1;
}

void EmitterBatch::Draw(const ParticleVertex* p_pVerts, unsigned p_uNumVerts, unsigned p_uTriangles)
{
    (void)p_pVerts;
    (void)p_uNumVerts;
    (void)p_uTriangles;
}

}  // namespace pfx
