// Evaluation of a POD model at its current frame: node samples, local and
// world matrices through the per-node cache, bone matrices for skinning,
// lights and cameras. A model without an evaluation state (its read failed)
// evaluates at frame 0 without caches.

#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/3D/PVR/GFX_PVRTModelPODNodes.h"

using podnodes::Entry;
using podnodes::Pick;
using podnodes::PickAt;

// Takes a 16.16 frame number and splits it into a whole index and a fraction for the samplers. It
// also ends the mode set by SetWholeFrame, so the world cache may be used again.
void CPVRTModelPOD::SetFrame(int p_iFrame)
{
    if (!m_pEval) return;
    m_pEval->wholeFrameOnly = false;
    m_pEval->frame = p_iFrame;
    if (frameCount != 0) {
        const int fi = static_cast<int>(static_cast<float>(p_iFrame) * (1.0f / 65536.0f));
        m_pEval->frameIndex = fi;
        // The fraction is what remains after fi whole frames, so index and blend add up to the
        // given frame: 0x28000 gives index 2 and blend 0x8000, halfway to frame 3. The product is
        // unsigned to avoid signed overflow.
        m_pEval->blend = XSUB(p_iFrame, static_cast<int>(static_cast<uint32_t>(fi) * 65536u));
    } else {
        m_pEval->frameIndex = 0;
        m_pEval->blend = 0;
    }
}

// Selects a frame without a fraction. The shifted number loses its upper bits from 65536 on, while
// frameIndex keeps them up to the limit of an int, so only the index identifies the frame in this
// mode.
void CPVRTModelPOD::SetWholeFrame(uint32_t p_uFrame)
{
    if (!m_pEval) return;
    m_pEval->wholeFrameOnly = true;
    m_pEval->frame = static_cast<int>(p_uFrame << 16);
    m_pEval->frameIndex = frameCount != 0 ? static_cast<int>(p_uFrame < 0x7FFFFFFFu ? p_uFrame : 0x7FFFFFFFu) : 0;
    m_pEval->blend = 0;
}

int CPVRTModelPOD::GetFrame() const
{
    return m_pEval ? m_pEval->frame : 0;
}

int CPVRTModelPOD::CurrentFrameIndex() const
{
    return m_pEval ? m_pEval->frameIndex : 0;
}

int CPVRTModelPOD::CurrentBlend() const
{
    return m_pEval ? m_pEval->blend : 0;
}

// Turns a node reference into its position in this model's array, or -1 for a node that lives
// elsewhere. Addresses are compared as integers because ordering pointers into different arrays is
// not defined by the language. The remainder test rejects an address that is not the start of a
// node.
int CPVRTModelPOD::NodeIndex(const SPODNode& p_node) const
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(&p_node);
    const uintptr_t first = reinterpret_cast<uintptr_t>(nodes);
    if (!nodes || p < first) return -1;
    const uintptr_t offset = p - first;
    if (offset % sizeof(SPODNode) != 0 || offset / sizeof(SPODNode) >= nodeCount) return -1;
    return static_cast<int>(offset / sizeof(SPODNode));
}

// A negative or out-of-range parent index makes the node a root, which is how the chain walks end.
const SPODNode* CPVRTModelPOD::Parent(const SPODNode& p_node) const
{
    if (p_node.parentIndex < 0 || static_cast<uint32_t>(p_node.parentIndex) >= nodeCount) return nullptr;
    return &nodes[p_node.parentIndex];
}

// Leaves p_out untouched when the node has no positions, unlike GetScaling and GetRotation, which
// write a neutral value. Callers therefore set a default first.
void CPVRTModelPOD::GetTranslation(PVRTVECTOR3x& p_out, const SPODNode& p_node) const
{
    if (!p_node.positions || !p_node.positionCount) return;
    if (!(p_node.animFlags & POD_ANIM_POSITIONS)) {
        p_out = podnodes::Position(p_node, 0);
        return;
    }
    const Pick p = PickAt(CurrentFrameIndex(), p_node.positionCount);
    p_out = podnodes::Position(p_node, p.a);
    // At or past the last entry, or before the first, PickAt asks for no blend and the entry
    // already in p_out stands.
    if (p.blend) PVRTMatrixVec3LerpX(p_out, p_out, podnodes::Position(p_node, p.b), CurrentBlend());
}

PVRTVECTOR3x CPVRTModelPOD::GetTranslation(const SPODNode& p_node) const
{
    // A node without positions sits at the origin.
    PVRTVECTOR3x v = {0, 0, 0};
    GetTranslation(v, p_node);
    return v;
}

void CPVRTModelPOD::GetScaling(PVRTVECTOR3x& p_out, const SPODNode& p_node) const
{
    if (!p_node.scales || !p_node.scaleCount) {
        p_out = {PVRT_FIXED_ONE, PVRT_FIXED_ONE, PVRT_FIXED_ONE};
        return;
    }
    if (!(p_node.animFlags & POD_ANIM_SCALES)) {
        p_out = podnodes::Scale(p_node, 0);
        return;
    }
    const Pick p = PickAt(CurrentFrameIndex(), p_node.scaleCount);
    p_out = podnodes::Scale(p_node, p.a);
    if (p.blend) PVRTMatrixVec3LerpX(p_out, p_out, podnodes::Scale(p_node, p.b), CurrentBlend());
}

void CPVRTModelPOD::GetRotation(PVRTQUATERNIONx& p_out, const SPODNode& p_node) const
{
    if (!p_node.rotations || !p_node.rotationCount) {
        // The identity quaternion, with the real part last.
        p_out = {0, 0, 0, PVRT_FIXED_ONE};
        return;
    }
    if (!(p_node.animFlags & POD_ANIM_ROTATIONS)) {
        p_out = p_node.rotations[0];
        return;
    }
    const Pick p = PickAt(CurrentFrameIndex(), p_node.rotationCount);
    if (p.blend) {
        PVRTMatrixQuaternionSlerpX(p_out, p_node.rotations[p.a], p_node.rotations[p.b], CurrentBlend());
    } else {
        p_out = p_node.rotations[p.a];
    }
}

void CPVRTModelPOD::GetTranslationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    if (!p_node.positions || !p_node.positionCount) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x v = {0, 0, 0};
    GetTranslation(v, p_node);
    PVRTMatrixTranslationX(p_out, v.x, v.y, v.z);
}

void CPVRTModelPOD::GetScalingMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    if (!p_node.scales || !p_node.scaleCount) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x v;
    GetScaling(v, p_node);
    PVRTMatrixScalingX(p_out, v.x, v.y, v.z);
}

void CPVRTModelPOD::GetRotationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    if (!p_node.rotations || !p_node.rotationCount) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTQUATERNIONx q;
    GetRotation(q, p_node);
    PVRTMatrixRotationQuaternionX(p_out, q);
}

// Matrices are picked, not interpolated: at frame 2.5 an animated node uses entry 2. Entry keeps
// the index inside the array, and without the flag entry 0 serves for the whole animation.
void CPVRTModelPOD::GetTransformationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    if (!p_node.matrices || !p_node.matrixCount) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    int k = 0;
    if (p_node.animFlags & POD_ANIM_MATRICES) k = Entry(CurrentFrameIndex(), p_node.matrixCount);
    p_out = p_node.matrices[k];
}

PVRTMATRIXx CPVRTModelPOD::GetTranslationMatrix(const SPODNode& p_node) const
{
    PVRTMATRIXx m;
    GetTranslationMatrix(m, p_node);
    return m;
}

PVRTMATRIXx CPVRTModelPOD::GetScalingMatrix(const SPODNode& p_node) const
{
    PVRTMATRIXx m;
    GetScalingMatrix(m, p_node);
    return m;
}

PVRTMATRIXx CPVRTModelPOD::GetRotationMatrix(const SPODNode& p_node) const
{
    PVRTMATRIXx m;
    GetRotationMatrix(m, p_node);
    return m;
}

// Gives the node's matrix relative to its parent. Stored matrices replace the separate scale,
// rotation and translation entirely.
void CPVRTModelPOD::GetWorldMatrixNoCacheNoParent(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    if (p_node.matrices && p_node.matrixCount) {
        GetTransformationMatrix(p_out, p_node);
        return;
    }
    PVRTMATRIXx m;
    // The factors are multiplied in the order scale, rotation, translation, which with row vectors
    // keeps the translation free of the node's own scale and rotation.
    GetScalingMatrix(p_out, p_node);
    GetRotationMatrix(m, p_node);
    PVRTMatrixMultiplyX(p_out, p_out, m);
    GetTranslationMatrix(m, p_node);
    PVRTMatrixMultiplyX(p_out, p_out, m);
}

void CPVRTModelPOD::GetWorldMatrixNoCache(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    // world(n) = local(n) x world(parent): the products nest toward the root,
    // so the chain is composed from the root down. A chain can hold at most
    // nodeCount ancestors, which also ends a cycle of parents.
    podnodes::Chain chain;
    for (const SPODNode* p = Parent(p_node); p && chain.depth < nodeCount; p = Parent(*p)) chain.Push(p, nullptr);
    GetWorldMatrixNoCacheNoParent(p_out, p_node);
    if (chain.depth == 0) return;
    PVRTMATRIXx acc, local;
    for (uint32_t k = chain.depth; k >= 1; --k) {
        const SPODNode *a, *unused;
        // Ancestors beyond the remembered ones are reached by climbing again from p_node, which
        // costs time on very deep chains but sets no limit on depth.
        chain.At(
            k, [this](const SPODNode*& p_a, const SPODNode*&) { p_a = Parent(*p_a); }, &p_node, nullptr, a, unused);
        GetWorldMatrixNoCacheNoParent(local, *a);
        if (k == chain.depth) {
            acc = local;
        } else {
            PVRTMatrixMultiplyX(acc, local, acc);
        }
    }
    PVRTMatrixMultiplyX(p_out, p_out, acc);
}

// Answers from the per-node cache when it can and otherwise computes and stores. Although the
// method is const, it writes to the evaluation state, so calls on one model share that memory.
void CPVRTModelPOD::GetWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const
{
    const int n = NodeIndex(p_node);
    // Whole-frame mode must bypass the cache, because its shifted frame number can repeat: frame
    // 65536 shifts to 0 and would be answered with the matrices of frame 0. Nodes outside this
    // model have no cache slot.
    if (!m_pEval || n < 0 || !m_pEval->worldCache || m_pEval->wholeFrameOnly) {
        GetWorldMatrixNoCache(p_out, p_node);
        return;
    }
    // Frame 0 has its own array, so the switch to frame 0 in the bone methods does not evict the
    // matrices kept for the current frame.
    if (m_pEval->frame == 0) {
        p_out = m_pEval->frameZeroCache[n];
        return;
    }
    // Each node has one slot, tagged with the full 16.16 frame. A different fraction counts as a
    // different frame and overwrites the slot.
    if (m_pEval->cachedFrame[n] == m_pEval->frame) {
        p_out = m_pEval->worldCache[n];
        return;
    }
    GetWorldMatrixNoCache(p_out, p_node);
    m_pEval->cachedFrame[n] = m_pEval->frame;
    m_pEval->worldCache[n] = p_out;
}

PVRTMATRIXx CPVRTModelPOD::GetWorldMatrix(const SPODNode& p_node) const
{
    PVRTMATRIXx m;
    GetWorldMatrix(m, p_node);
    return m;
}

PVRTMATRIXx CPVRTModelPOD::GetWorldMatrixNoCache(const SPODNode& p_node) const
{
    PVRTMATRIXx m;
    GetWorldMatrixNoCache(m, p_node);
    return m;
}

// Builds mesh(0) x inverse(bone(0)) x bone(now): a vertex goes into the bone's space as posed at
// frame 0 and follows the bone from there. If the bone stood at x = 2 and now stands at x = 5, a
// vertex at x = 3 ends at 3 - 2 + 5 = 6. The model's frame is changed on the way, hence no const.
void CPVRTModelPOD::GetBoneWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_meshNode, const SPODNode& p_boneNode)
{
    const int frame = GetFrame();
    SetFrame(0);
    PVRTMATRIXx tmp;
    GetWorldMatrix(p_out, p_meshNode);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixInverseX(tmp, tmp);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    // The frame must be back before the bone is read again, or the inverse and the bone would
    // cancel out.
    SetFrame(frame);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
}

PVRTMATRIXx CPVRTModelPOD::GetBoneWorldMatrix(const SPODNode& p_meshNode, const SPODNode& p_boneNode)
{
    PVRTMATRIXx m;
    GetBoneWorldMatrix(m, p_meshNode, p_boneNode);
    return m;
}

// The frame 0 part is the same as in the simple overload; only the bone's present pose differs,
// being a blend of two animation positions.
void CPVRTModelPOD::GetBoneWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_meshNode, const SPODNode& p_boneNode,
                                       int p_iFrameA, int p_iLoopStartA, int p_iLastFrameA, bool p_bLoopA,
                                       int p_iBlendA, int p_iFrameB, int p_iLoopStartB, int p_iLastFrameB,
                                       bool p_bLoopB, int p_iBlendB, int p_iBlend)
{
    const int frame = GetFrame();
    SetFrame(0);
    PVRTMATRIXx tmp;
    GetWorldMatrix(p_out, p_meshNode);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixInverseX(tmp, tmp);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    // Restored before the blend because nodes with stored matrices read the model's current frame
    // there.
    SetFrame(frame);
    // With looping, a last frame of 29 and a loop start of 10, frame 29 is paired with 10. Without
    // looping it is paired with 30, which the samplers clamp to the last entry.
    const int nextA = podnodes::NextFrame(p_iFrameA, p_iLoopStartA, p_iLastFrameA, p_bLoopA);
    const int nextB = podnodes::NextFrame(p_iFrameB, p_iLoopStartB, p_iLastFrameB, p_bLoopB);
    GetWorldMatrix(tmp, p_boneNode, p_iFrameA, nextA, p_iBlendA, p_iFrameB, nextB, p_iBlendB, p_iBlend);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
}

// The mesh node comes from one model and the bone from this one. A computed result leaves
// p_meshModel at frame 0, while a cache hit changes no frame.
void CPVRTModelPOD::GetBoneWorldMatrix2(PVRTMATRIXx& p_out, CPVRTModelPOD& p_meshModel, const SPODNode& p_meshNode,
                                        const SPODNode& p_boneNode)
{
    const int fi = CurrentFrameIndex();
    const int b = NodeIndex(p_boneNode);
    const bool cacheOn = m_pEval && m_pEval->boneCacheOn;
    // The cache holds whole frames below frameCount of this model's nodes;
    // any other frame or node is computed and not kept.
    int64_t e = -1;
    if (cacheOn && m_pEval->boneCacheValid && b >= 0 && fi >= 0 && static_cast<uint32_t>(fi) < frameCount) {
        // Frames are laid out one after another, nodeCount entries each: with 40 nodes, frame 2
        // and bone 5 use entry 85. The mesh node is not part of the key.
        e = int64_t(fi) * nodeCount + b;
        if (e >= int64_t(m_pEval->boneCacheEntries)) e = -1;
    }
    if (e >= 0 && m_pEval->boneCacheValid[e]) {
        p_out = m_pEval->boneCache[e];
        return;
    }
    const int frame = GetFrame();
    SetFrame(0);
    p_meshModel.SetFrame(0);
    PVRTMATRIXx tmp;
    p_meshModel.GetWorldMatrix(p_out, p_meshNode);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixInverseX(tmp, tmp);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    // With the cache on, the fraction is dropped so that the stored matrix depends on the whole
    // frame alone. This model then stays at that whole frame after the call.
    SetFrame(cacheOn ? static_cast<int>(static_cast<uint32_t>(fi) * 65536u) : frame);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    if (e >= 0) {
        m_pEval->boneCache[e] = p_out;
        m_pEval->boneCacheValid[e] = 1;
    }
}

// Cross-fades the bone between this model and p_pModel2, while the mesh comes from p_meshModel.
// This model's frame is restored at the end, but p_meshModel stays at frame 0. With p_pModel2
// null, the blended bone matrix leaves out its ancestors.
void CPVRTModelPOD::GetBoneWorldMatrix2(PVRTMATRIXx& p_out, CPVRTModelPOD& p_meshModel, const SPODNode& p_meshNode,
                                        const CPVRTModelPOD* p_pModel2, const SPODNode& p_boneNode, int p_iFrameA,
                                        int p_iLoopStartA, int p_iLastFrameA, bool p_bLoopA, int p_iBlendA,
                                        const SPODNode& p_boneNode2, int p_iFrameB, int p_iLoopStartB,
                                        int p_iLastFrameB, bool p_bLoopB, int p_iBlendB, int p_iBlend)
{
    const int frame = GetFrame();
    SetFrame(0);
    p_meshModel.SetFrame(0);
    PVRTMATRIXx tmp;
    p_meshModel.GetWorldMatrix(p_out, p_meshNode);
    GetWorldMatrix(tmp, p_boneNode);
    PVRTMatrixInverseX(tmp, tmp);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    const int nextA = podnodes::NextFrame(p_iFrameA, p_iLoopStartA, p_iLastFrameA, p_bLoopA);
    const int nextB = podnodes::NextFrame(p_iFrameB, p_iLoopStartB, p_iLastFrameB, p_bLoopB);
    GetWorldMatrix2(tmp, p_pModel2, p_boneNode, p_iFrameA, nextA, p_iBlendA, p_boneNode2, p_iFrameB, nextB, p_iBlendB,
                    p_iBlend);
    PVRTMatrixMultiplyX(p_out, p_out, tmp);
    SetFrame(frame);
}
