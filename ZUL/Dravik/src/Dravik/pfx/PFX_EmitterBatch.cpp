/*
 * Collects particle vertices from many writers in CPU arrays and turns each run that shares a
 * material instance and array into one triangle draw. BeginWrite hands out a pointer behind the
 * staged vertices, EndWrite moves the count forward, and FlushBatches draws the run through Draw,
 * then resets the state for the next one. The two calls must come in pairs, since nothing counts
 * as staged until EndWrite.
 */
#include "pfx/PFX_EmitterBatch.h"

#include <cstring>

#include "gfx/common/GFX_Batcher.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_PixelTally.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace pfx {

EmitterBatch* EmitterBatch::m_pInstance = nullptr;

namespace {

// Two triangles per quad, corners 0-1-2 and 2-3-0, so a quad's six positions must be written in
// this same order.
const int32_t kQuadUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};

}  // namespace

EmitterBatch::EmitterBatch() : m_iCurrentBuffer(0), m_aChainVerts(), m_aQuadVerts(), m_uiNumVerts(0), m_bChain(false)
{
    m_ePrimitiveType = gfx::PRIM_TRIANGLES;
    m_uiNumPrimitives = 0;
    m_uiFirstVertex = 0;
    gfx::BufferManager* pManager = gfx::BufferManager::m_pInstance;
    if (pManager != nullptr) {
        for (int i = 0; i < 2; ++i)
            m_spVertexBuffers[i] =
                pManager->CreateVertexBuffer(kMaxVerts, sizeof(ParticleVertex), gfx::Buffer::USAGE_DYNAMIC);
    }
    // kMaxVerts is a multiple of six, so the pattern ends on a whole quad. Vertex 8, for example,
    // takes entry 8 % 6 = 2, which is (1, 1).
    for (unsigned i = 0; i < kMaxVerts; ++i) {
        m_aQuadVerts[i].m_fU = math::Fixed(kQuadUV[i % 6][0]);
        m_aQuadVerts[i].m_fV = math::Fixed(kQuadUV[i % 6][1]);
    }
    if (pManager != nullptr) {
        m_spDeclaration = pManager->CreateVertexDeclaration();
        m_spDeclaration->Begin();
        // The offsets mirror ParticleVertex: position at 0, colour at 12, texture coordinates at
        // 16, 24 bytes in all. A change to the struct must be repeated here.
        m_spDeclaration->AddAttribute(gfx::ATTR_POSITION, gfx::ATTRTYPE_FIXED, 3, 0, sizeof(ParticleVertex), 0);
        m_spDeclaration->AddAttribute(gfx::ATTR_COLOR, gfx::ATTRTYPE_COLOR, 4, 12, sizeof(ParticleVertex), 0);
        m_spDeclaration->AddAttribute(gfx::ATTR_TEXCOORD0, gfx::ATTRTYPE_FIXED, 2, 16, sizeof(ParticleVertex), 0);
        m_spDeclaration->End();
    }
    m_pVertexDefinition = new gfx::VertexDefinition();
    m_pVertexDefinition->SetDeclaration(m_spDeclaration);
    m_pVertexDefinition->SetDataSource(0, m_spVertexBuffers[0]);
}

EmitterBatch::~EmitterBatch()
{
    m_spDeclaration.Release();
    m_spVertexBuffers[0].Release();
    m_spVertexBuffers[1].Release();
    m_spMaterialInstance.Release();
}

// The limit is one below kMaxVerts, so a full array flushes even for a count of zero and the
// returned pointer stays inside the array. With 6000 vertices staged, 23 more particles make 6138
// and fit; 24 make 6144 and flush first.
ParticleVertex* EmitterBatch::BeginWrite(const ZUL::sptr<gfx::MaterialInstance>& p_material, unsigned p_uCount,
                                         bool p_bChain)
{
    if (m_spMaterialInstance && m_spMaterialInstance != p_material) FlushBatches();
    // The flush must come before the switch, because FlushBatches picks the array to draw by
    // m_bChain.
    if (p_bChain != m_bChain) {
        FlushBatches();
        m_bChain = p_bChain;
    }
    // 64-bit, so that no particle count can wrap the sum below the limit.
    if (uint64_t(m_uiNumVerts) + 6ull * p_uCount > kMaxVerts - 1) FlushBatches();
    // Set after the possible flushes, since each of them releases the instance.
    m_spMaterialInstance = p_material;
    return (m_bChain ? m_aChainVerts : m_aQuadVerts) + m_uiNumVerts;
}

// The count is clamped to whole particles: with 6120 vertices staged there is room for 4, so a
// report of 10 adds 24 vertices, not 60.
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
    // An empty flush drops the material but keeps the current buffer, as nothing was uploaded to
    // it.
    if (uTriangles == 0) {
        m_spMaterialInstance.Release();
        return;
    }
    m_uiFirstVertex = 0;
    // Draw reads the material instance, so it is released only afterwards.
    Draw(m_bChain ? m_aChainVerts : m_aQuadVerts, m_uiNumVerts, uTriangles);
    m_uiNumVerts = 0;
    m_uiNumPrimitives = 0;
    m_uiFirstVertex = 0;
    m_spMaterialInstance.Release();
    m_iCurrentBuffer = (m_iCurrentBuffer + 1) & 1;
    if (m_pVertexDefinition != nullptr) m_pVertexDefinition->SetDataSource(0, m_spVertexBuffers[m_iCurrentBuffer]);
}

void EmitterBatch::Draw(const ParticleVertex* p_pVerts, unsigned p_uNumVerts, unsigned)
{
    gfx::VertexBuffer* pBuffer = m_spVertexBuffers[m_iCurrentBuffer].get();
    if (pBuffer == nullptr) return;
    const unsigned uBytes = p_uNumVerts * unsigned(sizeof(ParticleVertex));
    void* pDst = pBuffer->Lock(0, uBytes, gfx::Buffer::LOCK_DISCARD);
    if (pDst != nullptr) std::memcpy(pDst, p_pVerts, uBytes);
    pBuffer->Unlock();
    // The array pointers follow the buffer bound when they were set, and
    // consecutive flushes fill different buffers: point them at this one.
    gfx::VertexDeclaration* pDecl = m_spDeclaration.get();
    if (pDecl != nullptr && m_pVertexDefinition != nullptr) {
        const ZUL::sptr<gfx::Material> spMaterial =
            m_spMaterialInstance ? m_spMaterialInstance->GetParentMaterial() : ZUL::sptr<gfx::Material>();
        m_pVertexDefinition->SetDataSource(0, m_spVertexBuffers[m_iCurrentBuffer]);
        // Each attribute's stream is bound just before that attribute is resolved against the
        // parent material.
        for (int i = 0; i < pDecl->GetCount(); ++i) {
            m_pVertexDefinition->BindDataSource(pDecl->GetElement(i).stream);
            pDecl->ResolveAttribute(i, spMaterial);
        }
        pDecl->FinalizeAttributes();
    }
    InvokeDrawCall();
    gfx::State* pState = gfx::State::m_pInstance;
    if (gfx::PixelTally::IsOn() && pState != nullptr) {
        const gfx::MaterialPass* pPass = gfx::ActivePassOf(m_spMaterialInstance.get());
        int16_t aScissor[4];
        const bool bScissor = pPass != nullptr && pPass->scissorTest;
        if (bScissor) {
            short x, y, w, h;
            pState->GetScissorRect(x, y, w, h);
            aScissor[0] = x, aScissor[1] = y, aScissor[2] = w, aScissor[3] = h;
        }
        gfx::PixelTally::AddTriangles(p_pVerts, sizeof(ParticleVertex), p_uNumVerts, nullptr, 0, 0,
                                      pState->GetWorldMatrix(), pPass != nullptr && pPass->blend,
                                      bScissor ? aScissor : nullptr);
    }
}

}  // namespace pfx
