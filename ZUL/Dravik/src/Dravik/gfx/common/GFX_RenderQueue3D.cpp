/*
 * Draws the 3D part of a render queue: multipass objects first, each with every pass of its
 * current technique, then the sorted default and alpha objects with the first pass of their
 * material. The second part remembers the last material, instance and vertex definition and
 * reapplies only what differs, so sorted neighbours share work. Particle batches are flushed
 * before such a change. While drawing runs, m_bIsRendering makes Renderable::Render draw at once
 * instead of queueing the object again.
 */
#include <cstdlib>

#include "gfx/common/GFX_LightingParams.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialFirstPass.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_VertexDefinition.h"
#include "pfx/PFX_EmitterBatch.h"

namespace gfx {

namespace {

void Flush()
{
    if (pfx::EmitterBatch::m_pInstance != nullptr) pfx::EmitterBatch::m_pInstance->FlushBatches();
}

// The renderable writes its lights into p_lighting before the pass reads them, so the two calls
// can't be swapped.
void Lighting(MaterialPass* p_pPass, Renderable* p_pRenderable, LightingParams& p_lighting)
{
    if (!p_pPass->RequireLighting()) return;
    p_pRenderable->ApplyLightingParams(&p_lighting);
    p_pPass->ApplyLightingParams(&p_lighting);
}

}  // namespace

// Lists of 0 or 1 entries are left alone. qsort isn't stable, so entries the comparator calls
// equal may change places between frames.
void RenderQueue::Sort()
{
    if (m_uiDefaultCount > 1) std::qsort(m_pDefaultEntries, m_uiDefaultCount, sizeof(Entry), DefaultComparator);
    if (m_uiAlphaCount > 1) std::qsort(m_pAlphaEntries, m_uiAlphaCount, sizeof(Entry), DefaultComparator);
}

void RenderQueue::SortPrimitiveQueue(PrimitiveRenderType p_eType)
{
    const uint32_t t = static_cast<uint32_t>(p_eType);
    // The unsigned cast turns a negative type into a huge number, so one comparison rejects both
    // ends of the range before the arrays are indexed.
    if (t >= static_cast<uint32_t>(kNumPrimQueues) || m_auiPrimCount[t] == 0) return;
    std::qsort(m_apPrimEntries[t], m_auiPrimCount[t], sizeof(Entry), DefaultComparator);
}

void RenderQueue::BindVertexLayout(VertexDefinition* p_pDefinition, const ZUL::sptr<Material>& p_spMaterial)
{
    VertexDeclaration* d = p_pDefinition->GetDeclaration().get();
    // Without a declaration nothing is bound and the previous layout stays in force.
    if (d == nullptr) return;
    for (int i = 0; i < d->GetCount(); ++i) {
        // The source is chosen per element, since elements of one declaration can name different
        // streams.
        p_pDefinition->BindDataSource(d->GetElement(i).stream);
        d->ResolveAttribute(i, p_spMaterial);
    }
    d->FinalizeAttributes();
}

void RenderQueue::SetObjectMatrices(const math::Matrix4& p_mWorld)
{
    State* pState = State::m_pInstance;
    if (pState == nullptr) return;
    pState->SetWorldMatrix(p_mWorld);
    // Must follow SetWorldMatrix, and callers run it before ApplyPerObjectParams so that the pass
    // finds matrices of the current object.
    pState->UpdateObjectMatrices();
}

void RenderQueue::Render3D(bool p_bClear)
{
    if (pfx::EmitterBatch::m_pInstance == nullptr) pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch();
    m_bIsRendering = true;
    LightingParams lighting;
    lighting.ResetCounts();

    // Multipass objects, object by object and pass by pass.
    for (uint32_t e = 0; e < m_uiMultipassCount; ++e) {
        Renderable* r = m_pMultipassEntries[e].m_pRenderable;
        VertexDefinition* vd = r->GetVertexDefinition();
        const ZUL::sptr<MaterialInstance> spInstance = r->GetMaterial();
        Material* m = spInstance ? spInstance->GetParent() : nullptr;
        MaterialTechnique* t = m ? m->GetCurrentTechnique() : nullptr;
        if (t == nullptr) continue;
        const ZUL::sptr<Material> spMaterial(m);
        // Rewinds the technique; otherwise MoveToNextPass would go on from wherever an earlier
        // walk left off.
        t->currentPass = nullptr;
        for (MaterialPass* p = t->MoveToNextPass(); p != nullptr; p = t->MoveToNextPass()) {
            Flush();
            p->ApplyStates();
            p->ApplyPerViewParams();
            p->ApplyMaterialInstance(spInstance.get());
            if (vd != nullptr) BindVertexLayout(vd, spMaterial);
            SetObjectMatrices(r->GetWorldMatrix());
            p->ApplyPerObjectParams();
            Lighting(p, r, lighting);
            r->Render();
        }
    }

    // Default then alpha objects, sorted; states are applied on change only.
    lighting.ResetCounts();
    ZUL::sptr<Material> spCachedMaterial;
    const MaterialInstance* pCachedInstance = nullptr;
    const VertexDefinition* pCachedDefinition = nullptr;
    MaterialPass* p = nullptr;
    Sort();
    // One index runs over both lists: with 3 default and 2 alpha entries, k = 3 reads alpha entry
    // 0.
    for (uint32_t k = 0; k < m_uiDefaultCount + m_uiAlphaCount; ++k) {
        Renderable* r = k < m_uiDefaultCount ? m_pDefaultEntries[k].m_pRenderable
                                             : m_pAlphaEntries[k - m_uiDefaultCount].m_pRenderable;
        const ZUL::sptr<MaterialInstance> spInstance = r->GetMaterial();
        Material* m = spInstance ? spInstance->GetParent() : nullptr;
        if (m == nullptr) continue;
        if (m != spCachedMaterial.get()) {
            MaterialPass* pFirst = FirstPassOf(m);
            // Skips the object before any cached value changes, so the next object can still rely
            // on the material that is applied.
            if (pFirst == nullptr) continue;
            Flush();
            spCachedMaterial = ZUL::sptr<Material>(m);
            p = pFirst;
            p->ApplyStates();
            p->ApplyPerViewParams();
            pCachedInstance = nullptr;
            // A layout is resolved against a material, so a new material forces a rebind even for
            // the same vertex definition.
            pCachedDefinition = nullptr;
        }
        if (spInstance.get() != pCachedInstance) {
            Flush();
            p->ApplyMaterialInstance(spInstance.get());
            pCachedInstance = spInstance.get();
        }
        VertexDefinition* vd = r->GetVertexDefinition();
        if (vd != pCachedDefinition) {
            Flush();
            pCachedDefinition = vd;
            if (vd != nullptr) BindVertexLayout(vd, spCachedMaterial);
        }
        SetObjectMatrices(r->GetWorldMatrix());
        p->ApplyPerObjectParams();
        Lighting(p, r, lighting);
        r->Render();
    }
    spCachedMaterial.Release();
    // Sends out what the last objects left batched, while m_bIsRendering still holds.
    Flush();
    m_bIsRendering = false;
    // Without clearing, the counts stay and the same entries are drawn again by the next call.
    if (p_bClear) {
        m_uiAlphaCount = 0;
        m_uiMultipassCount = 0;
        m_uiDefaultCount = 0;
    }
}

}  // namespace gfx
