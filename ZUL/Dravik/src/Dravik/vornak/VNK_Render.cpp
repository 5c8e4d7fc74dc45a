// Drawing a sprite into the active render queue: culling against the 2D
// camera, node materials, scissor and filtering, hidden nodes, partial draws
// before or after a named node, effects flushed between the quads, the depth
// sort of keyframed nodes and the debug outline.
#include <cstdlib>
#include <cstring>

#include "gfx/2D/GFX_QuadRegions.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::Fixed;

namespace {

// Compares with case. A null on either side never matches, so a node without a name cannot be the
// boundary of a partial draw.
bool SameName(const char* p_a, const char* p_b)
{
    return p_a && p_b && std::strcmp(p_a, p_b) == 0;
}

// Effect in the node update's sense: any node with flags bit 1 that is not a
// visible quad node.
bool IsEffectAt(const Sprite::NPNodeData* p_pData, Fixed p_fTime)
{
    return !(p_pData->IsQuad() && p_pData->IsVisible(p_fTime)) && (p_pData->flags & kNodeEffect) != 0;
}

// Advances the indices over a subtree that is not drawn.
void SkipSubtree(const Sprite::FrameNode* p_pNode, Fixed p_fTime, int& p_iQuad, int& p_iEffect)
{
    // Counts the descendants only; the caller counts the node itself. The test must agree with
    // UpdateFrameNode, or the nodes drawn after the skipped part would take each other's quads and
    // effects.
    for (uint32_t i = 0; i < p_pNode->m_iNumChildren; ++i) {
        const Sprite::FrameNode& child = p_pNode->m_pChildren[i];
        if (child.m_pNodeData->IsQuad() && child.m_pNodeData->IsVisible(p_fTime)) {
            ++p_iQuad;
        } else if (child.m_pNodeData->flags & kNodeEffect) {
            ++p_iEffect;
        }
        SkipSubtree(&child, p_fTime, p_iQuad, p_iEffect);
    }
}

void SetFilter(gfx::Quad2D* p_pQuad, int32_t p_iMode)
{
    // Writes into the material instance the quad holds at this moment, so it has to come after
    // PrepareQuad, which may exchange that instance.
    ZUL::sptr<gfx::MaterialInstance> inst = p_pQuad->GetMaterial();
    if (!inst) return;
    inst->samplers[0].minFilter = static_cast<uint8_t>(p_iMode);
    inst->samplers[0].magFilter = static_cast<uint8_t>(p_iMode);
}

}  // namespace

// Material and scissor of a quad about to be drawn. A node whose material
// index has no instance (no such material) keeps or regains its default
// material instead of being given an empty one.
void Sprite::PrepareQuad(gfx::Quad2D* p_pQuad, const char* p_szNode, uint32_t p_uFlags, bool p_bReplaced)
{
    // A replacement quad keeps whatever material its owner gave it. For the sprite's own quads, a
    // custom material left from an earlier draw is dropped when this node has none.
    if (!p_bReplaced) {
        ZUL::sptr<gfx::MaterialInstance> inst;
        if (MaterialIndex(p_uFlags) != kNoMaterial && m_nodeMaterials.GetCount() &&
            m_nodeMaterials.TryGetValue(p_szNode, inst) && inst) {
            p_pQuad->SetMaterial(inst);
        } else if (p_pQuad->HasCustomMaterial()) {
            p_pQuad->UseDefaultMaterial();
        }
    }
    // The vertices first: their rebuild settles the material for the
    // scissor as it stands, which must be the one of the last draw.
    p_pQuad->BatchGetVertexData();
    // Remembered so that the material is recalculated below only when scissoring is switched on or
    // off; a new rectangle alone does not cause it.
    const bool before = p_pQuad->m_bScissor;
    if (m_bClip) {
        p_pQuad->m_bScissor = true;
        p_pQuad->m_aScissorRect[0] = static_cast<int16_t>(m_clipX);
        p_pQuad->m_aScissorRect[1] = static_cast<int16_t>(m_clipY);
        p_pQuad->m_aScissorRect[2] = static_cast<int16_t>(m_clipW);
        p_pQuad->m_aScissorRect[3] = static_cast<int16_t>(m_clipH);
    } else {
        p_pQuad->m_bScissor = false;
    }
    // A turned node whose picture holds pixels in a small part of its quad
    // (a wheel's segment) is shaded only around them.
    gfx::QuadRegions::ClipToShown(*p_pQuad);
    // Compared after ClipToShown has had the quad, so a change it makes to the flag is noticed as
    // well.
    if (before != p_pQuad->m_bScissor) p_pQuad->CalculateMaterial();
}

void Sprite::RenderEffect(int p_iIndex)
{
    // The caller has already moved on to the next index, so an empty slot is passed over without
    // disturbing the numbering.
    if (p_iIndex >= m_pFile->m_iNumEffectSlots || !m_ppEffects[p_iIndex]) return;
    pfx::Effect* effect = m_ppEffects[p_iIndex];
    effect->Render();
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    // Sends out what is queued so far, this effect included, before later nodes add to the queue.
    // An effect with nothing to show skips this and does not split the queue.
    if (m_bFlushAroundEffects && queue && effect->HasSomethingToRender()) {
        queue->RenderPrimitives(gfx::PRT_ALL);
        queue->Render3D(true);
    }
}

void Sprite::Render(RenderType p_eType, const char* p_szName, bool* p_pCulled)
{
    if (!m_bVisible || !m_pFile || m_currAnim.GetNumFrames() == 0) return;
    if (!m_bNodesValid) UpdateNodes();
    gfx::Camera2D* camera = gfx::State::m_pInstance ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
    if (m_bCullToView && camera) {
        // Needed when a quad has been handed out since the box was built, because the cull below
        // would otherwise test the old place.
        if (m_bBoxDirty) RecomputeBoundingBox();
        const Fixed* view = camera->viewBox;
        // The comparisons are strict, so a box that only touches the view is culled: with the view
        // starting at x 0, a box ending at x 0 is not drawn. The flag is written only on a cull,
        // so the caller has to clear it beforehand.
        if (!(m_box.maxX > view[0] && m_box.minX < view[2] && m_box.minY < view[3] && m_box.maxY > view[1])) {
            if (p_pCulled) *p_pCulled = true;
            return;
        }
    }
    // A partial draw needs a boundary, so without a name everything is drawn.
    if (!p_szName) p_eType = RENDER_ALL;
    int q = 0;
    int e = 0;
    bool found = false;
    if (VNKBFrame* frame = m_currAnim.GetFrame(m_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            VNKBNode& node = nodes[i];
            const bool quad = node.IsQuad();
            const bool effect = node.IsEffect();
            // Counted before any test that can skip the node, so q - 1 is this node's quad even
            // when earlier ones were hidden.
            if (quad) ++q;
            if (m_hiddenNodes.GetCount() && m_hiddenNodes.HasKey(node.GetName())) {
                // A hidden effect still uses up its slot.
                if (effect) ++e;
                continue;
            }
            // The named node belongs to neither part: with nodes a, b, c and the name b, the draw
            // before gives a and the draw after gives c. If the name is not in the frame, the
            // first draws everything and the second nothing. A hidden node is skipped above and so
            // cannot be the boundary.
            if (p_eType == RENDER_BEFORE_NODE && SameName(node.GetName(), p_szName)) break;
            if (p_eType == RENDER_AFTER_NODE && !found) {
                if (SameName(node.GetName(), p_szName)) found = true;
                if (effect) ++e;
                continue;
            }
            if (quad) {
                if (q - 1 >= m_iNumQuads) continue;
                gfx::Quad2D* target = &m_pQuads[q - 1];
                gfx::Quad2D* replacement = nullptr;
                const bool replaced = m_replacementQuads.GetCount() &&
                                      m_replacementQuads.TryGetValue(node.GetName(), replacement) && replacement;
                if (replaced) target = replacement;
                PrepareQuad(target, node.GetName(), node.flags, replaced);
                SetFilter(target, m_bLinearFilter);
                target->Render();
            } else if (effect) {
                RenderEffect(e++);
            }
        }
    } else if (m_currAnim.m_pNPAnim) {
        // The list holds nodes for this call only, so entries of the previous draw must go first.
        m_frameNodes.Clear();
        for (uint32_t r = 0; r < m_currAnim.m_pNPAnim->m_uNumRoots; ++r) {
            // A false result means the boundary node was reached, which also ends the remaining
            // roots. The quads collected up to there are still drawn.
            if (!RenderFrameNode(&m_currAnim.m_pNPAnim->m_pRoots[r], q, e, found, p_eType, p_szName)) break;
        }
        if (m_frameNodes.GetCount()) {
            // The walk only collects quads, and they are drawn here in sorted order. Effects were
            // already rendered during the walk, so they come before all quads of the sprite. qsort
            // promises no order between nodes that compare equal.
            std::qsort(m_frameNodes.GetData(), m_frameNodes.GetCount(), sizeof(FrameNode*), QSortComparator);
            for (uint32_t i = 0; i < m_frameNodes.GetCount(); ++i) {
                gfx::Quad2D* quad = m_frameNodes[i]->m_pQuad;
                SetFilter(quad, m_bLinearFilter);
                quad->Render();
            }
        }
    }
    if (m_bDrawBox) {
        // The line list persists between draws, so it is emptied to leave only the current
        // outline: two horizontal edges, then two vertical ones.
        m_debugLines.m_lLines.Clear();
        m_debugLines.m_bDirty = true;
        const Fixed z;
        m_debugLines.AddLine(math::Vec3D(m_box.minX, m_box.minY, z), math::Vec3D(m_box.maxX, m_box.minY, z));
        m_debugLines.AddLine(math::Vec3D(m_box.minX, m_box.maxY, z), math::Vec3D(m_box.maxX, m_box.maxY, z));
        m_debugLines.AddLine(math::Vec3D(m_box.minX, m_box.minY, z), math::Vec3D(m_box.minX, m_box.maxY, z));
        m_debugLines.AddLine(math::Vec3D(m_box.maxX, m_box.minY, z), math::Vec3D(m_box.maxX, m_box.maxY, z));
        m_debugLines.Render();
    }
}

// Returns false to end the whole walk, not just this subtree. The indices and the found flag are
// references, so they carry on across siblings and roots.
bool Sprite::RenderFrameNode(FrameNode* p_pNode, int& p_iQuad, int& p_iEffect, bool& p_bFound, RenderType p_eType,
                             const char* p_szName)
{
    const Fixed t = WholeFrame(m_iFrame);
    const NPNodeData* d = p_pNode->m_pNodeData;
    const bool visibleQuad = d->IsQuad() && d->IsVisible(t);
    // Comes before every return, so a skipped quad node still uses its index.
    if (visibleQuad) ++p_iQuad;
    const bool hidden = m_hiddenNodes.GetCount() && m_hiddenNodes.HasKey(d->GetName());
    if (p_eType == RENDER_BEFORE_NODE && !hidden && SameName(d->GetName(), p_szName)) return false;
    const bool skipBefore = p_eType == RENDER_AFTER_NODE && !p_bFound && !hidden;
    // Hiding a node here hides its whole subtree, whereas in the frame layout it removes a single
    // node. The indices are still moved past everything left out.
    if (hidden || skipBefore) {
        if (skipBefore && SameName(d->GetName(), p_szName)) p_bFound = true;
        if (IsEffectAt(d, t)) ++p_iEffect;
        SkipSubtree(p_pNode, t, p_iQuad, p_iEffect);
        return true;
    }
    if (visibleQuad) {
        if (p_iQuad - 1 < m_iNumQuads) {
            gfx::Quad2D* target = &m_pQuads[p_iQuad - 1];
            gfx::Quad2D* replacement = nullptr;
            const bool replaced = m_replacementQuads.GetCount() &&
                                  m_replacementQuads.TryGetValue(d->GetName(), replacement) && replacement;
            if (replaced) target = replacement;
            PrepareQuad(target, d->GetName(), d->flags, replaced);
            // Kept on the node because the draw after the sort sees only the node, and the quad
            // may be a replacement.
            p_pNode->m_pQuad = target;
            m_frameNodes.Add(p_pNode);
        }
    } else if (d->flags & kNodeEffect) {
        RenderEffect(p_iEffect++);
    }
    for (uint32_t i = 0; i < p_pNode->m_iNumChildren; ++i) {
        // Passes the stop upwards through every level.
        if (!RenderFrameNode(&p_pNode->m_pChildren[i], p_iQuad, p_iEffect, p_bFound, p_eType, p_szName)) return false;
    }
    return true;
}

}  // namespace vornak
