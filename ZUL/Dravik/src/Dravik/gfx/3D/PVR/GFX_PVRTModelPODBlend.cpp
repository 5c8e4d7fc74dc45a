// Matrices of a node blended over two frame pairs: a node of this model
// against its partner in a second model (the cross-fade of two animations),
// and one node of this model over two pairs of its own frames.

#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/3D/PVR/GFX_PVRTModelPODNodes.h"

using podnodes::Entry;

namespace {

// A vector array (positions or the first three scale values) sampled between
// entries k1 and k2; an array that is not animated gives its entry 0.
template <class Get>
PVRTVECTOR3x VecPair(const SPODNode& p_node, uint32_t p_uCount, bool p_bAnimated, int p_k1, int p_k2, int p_t,
                     Get p_get)
{
    // The caller must have found the array present, because entry 0 is read here without a check.
    // The frame numbers and the weight play no part for an array without animation.
    if (!p_bAnimated) return p_get(p_node, 0);
    PVRTVECTOR3x v;
    // Entry clamps the two numbers separately, so a pair running past the end holds the last
    // value: with 10 entries, k1 = 9 and k2 = 10 both read entry 9 and the weight has no effect.
    PVRTMatrixVec3LerpX(v, p_get(p_node, Entry(p_k1, p_uCount)), p_get(p_node, Entry(p_k2, p_uCount)), p_t);
    return v;
}

// Rotations need their own sampler because quaternions are interpolated along the sphere, not
// component by component; the clamping of entries is the same as in VecPair.
PVRTQUATERNIONx RotPair(const SPODNode& p_node, int p_k1, int p_k2, int p_t)
{
    if (!(p_node.animFlags & POD_ANIM_ROTATIONS)) return p_node.rotations[0];
    PVRTQUATERNIONx q;
    PVRTMatrixQuaternionSlerpX(q, p_node.rotations[Entry(p_k1, p_node.rotationCount)],
                               p_node.rotations[Entry(p_k2, p_node.rotationCount)], p_t);
    return q;
}

// This test and its two siblings guard the pair samplers, which read entry 0 unconditionally when
// the array is not animated.
bool HasPositions(const SPODNode& p_n)
{
    return p_n.positions && p_n.positionCount;
}
bool HasScales(const SPODNode& p_n)
{
    return p_n.scales && p_n.scaleCount;
}
bool HasRotations(const SPODNode& p_n)
{
    return p_n.rotations && p_n.rotationCount;
}

PVRTVECTOR3x PositionPair(const SPODNode& p_n, int p_k1, int p_k2, int p_t)
{
    return VecPair(p_n, p_n.positionCount, p_n.animFlags & POD_ANIM_POSITIONS, p_k1, p_k2, p_t, podnodes::Position);
}

PVRTVECTOR3x ScalePair(const SPODNode& p_n, int p_k1, int p_k2, int p_t)
{
    return VecPair(p_n, p_n.scaleCount, p_n.animFlags & POD_ANIM_SCALES, p_k1, p_k2, p_t, podnodes::Scale);
}

}  // namespace

void CPVRTModelPOD::GetTranslationMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                                          const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const
{
    // Both nodes must have positions. If either lacks them the result is the identity, not the
    // translation of the node that has some.
    if (!HasPositions(p_node) || !HasPositions(p_node2)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x p;
    // Three interpolations in 16.16: one inside each frame pair, then one across the two results.
    // On one axis, a first pair of 0 and 10 at half gives 5; if the second pair gives 20, p_t =
    // 0x4000 (a quarter) yields 5 + 15 / 4 = 8.75.
    PVRTMatrixVec3LerpX(p, PositionPair(p_node, p_a1, p_a2, p_tA), PositionPair(p_node2, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixTranslationX(p_out, p.x, p.y, p.z);
}

void CPVRTModelPOD::GetScalingMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                                      const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const
{
    if (!HasScales(p_node) || !HasScales(p_node2)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x s;
    // The scale values are blended before the matrix is built, so only the three diagonal factors
    // are interpolated.
    PVRTMatrixVec3LerpX(s, ScalePair(p_node, p_a1, p_a2, p_tA), ScalePair(p_node2, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixScalingX(p_out, s.x, s.y, s.z);
}

void CPVRTModelPOD::GetRotationMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                                       const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const
{
    if (!HasRotations(p_node) || !HasRotations(p_node2)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTQUATERNIONx q;
    // The blend is done on quaternions and turned into a matrix last; interpolating two rotation
    // matrices directly would not in general give a rotation.
    PVRTMatrixQuaternionSlerpX(q, RotPair(p_node, p_a1, p_a2, p_tA), RotPair(p_node2, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixRotationQuaternionX(p_out, q);
}

// Composes the blended local matrix of the node pair with those of its ancestor pairs. Both
// hierarchies are climbed in step, so the result is meaningful only where the two models' parent
// chains correspond. A null p_pModel2 leaves the ancestors out and gives the local blend alone.
void CPVRTModelPOD::GetWorldMatrix2(PVRTMATRIXx& p_out, const CPVRTModelPOD* p_pModel2, const SPODNode& p_node,
                                    int p_a1, int p_a2, int p_tA, const SPODNode& p_node2, int p_b1, int p_b2, int p_tB,
                                    int p_t) const
{
    auto local = [&](PVRTMATRIXx& p_m, const SPODNode& p_n, const SPODNode& p_n2) {
        // A node with stored matrices is not blended: its matrix comes from this model's current
        // frame, and the partner node and the frame arguments are ignored.
        if (p_n.matrices && p_n.matrixCount) {
            GetTransformationMatrix(p_m, p_n);
            return;
        }
        PVRTMATRIXx tmp;
        // Scale, then rotation, then translation: with row vectors the leftmost factor acts first,
        // so the translation is neither scaled nor rotated by its own node.
        GetScalingMatrix2(p_m, p_n, p_a1, p_a2, p_tA, p_n2, p_b1, p_b2, p_tB, p_t);
        GetRotationMatrix2(tmp, p_n, p_a1, p_a2, p_tA, p_n2, p_b1, p_b2, p_tB, p_t);
        PVRTMatrixMultiplyX(p_m, p_m, tmp);
        GetTranslationMatrix2(tmp, p_n, p_a1, p_a2, p_tA, p_n2, p_b1, p_b2, p_tB, p_t);
        PVRTMatrixMultiplyX(p_m, p_m, tmp);
    };
    // Parents are applied while both nodes have one; each model's chain ends
    // after as many steps as it has nodes (a cycle ends there too).
    auto step = [this, p_pModel2](const SPODNode*& p_a, const SPODNode*& p_b) {
        p_a = Parent(*p_a);
        p_b = p_pModel2->Parent(*p_b);
    };
    podnodes::Chain chain;
    if (p_pModel2) {
        const uint32_t limit = nodeCount < p_pModel2->nodeCount ? nodeCount : p_pModel2->nodeCount;
        const SPODNode* a = &p_node;
        const SPODNode* b = &p_node2;
        while (chain.depth < limit) {
            step(a, b);
            // The pair walk stops at the shorter chain: with three ancestors on one side and two
            // on the other, two pairs are kept.
            if (!a || !b) break;
            chain.Push(a, b);
        }
    }
    local(p_out, p_node, p_node2);
    if (chain.depth == 0) return;
    PVRTMATRIXx acc, m;
    // Runs from the farthest ancestor to the nearest. For three ancestors acc becomes P3, then P2
    // x P3, then P1 x (P2 x P3), and the node's own matrix is put in front after the loop.
    for (uint32_t k = chain.depth; k >= 1; --k) {
        const SPODNode *a, *b;
        // Passing the starting nodes and the step lets the chain find ancestors beyond those it
        // remembers by climbing again from the start.
        chain.At(k, step, &p_node, &p_node2, a, b);
        local(m, *a, *b);
        if (k == chain.depth) {
            acc = m;
        } else {
            PVRTMatrixMultiplyX(acc, m, acc);
        }
    }
    PVRTMatrixMultiplyX(p_out, p_out, acc);
}

void CPVRTModelPOD::GetTranslationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                                         int p_b1, int p_b2, int p_tB, int p_t) const
{
    if (!HasPositions(p_node)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x p = podnodes::Position(p_node, 0);
    // Only an animated array goes through the three interpolations; otherwise entry 0, loaded
    // above, is final.
    if (p_node.animFlags & POD_ANIM_POSITIONS)
        PVRTMatrixVec3LerpX(p, PositionPair(p_node, p_a1, p_a2, p_tA), PositionPair(p_node, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixTranslationX(p_out, p.x, p.y, p.z);
}

void CPVRTModelPOD::GetScalingMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1,
                                     int p_b2, int p_tB, int p_t) const
{
    if (!HasScales(p_node)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTVECTOR3x s = podnodes::Scale(p_node, 0);
    if (p_node.animFlags & POD_ANIM_SCALES)
        PVRTMatrixVec3LerpX(s, ScalePair(p_node, p_a1, p_a2, p_tA), ScalePair(p_node, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixScalingX(p_out, s.x, s.y, s.z);
}

void CPVRTModelPOD::GetRotationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                                      int p_b1, int p_b2, int p_tB, int p_t) const
{
    if (!HasRotations(p_node)) {
        PVRTMatrixIdentityX(p_out);
        return;
    }
    PVRTQUATERNIONx q = p_node.rotations[0];
    if (p_node.animFlags & POD_ANIM_ROTATIONS)
        PVRTMatrixQuaternionSlerpX(q, RotPair(p_node, p_a1, p_a2, p_tA), RotPair(p_node, p_b1, p_b2, p_tB), p_t);
    PVRTMatrixRotationQuaternionX(p_out, q);
}

// Works like GetWorldMatrix2, but both frame pairs are sampled from the same node, so a single
// parent chain serves both. Nothing is read from or written to the world matrix cache, whose key
// is one frame number and could not describe a blend.
void CPVRTModelPOD::GetWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1,
                                   int p_b2, int p_tB, int p_t) const
{
    auto local = [&](PVRTMATRIXx& p_m, const SPODNode& p_n) {
        // Stored matrices bypass the frame pairs here too and follow the model's current frame.
        if (p_n.matrices && p_n.matrixCount) {
            GetTransformationMatrix(p_m, p_n);
            return;
        }
        PVRTMATRIXx tmp;
        GetScalingMatrix(p_m, p_n, p_a1, p_a2, p_tA, p_b1, p_b2, p_tB, p_t);
        GetRotationMatrix(tmp, p_n, p_a1, p_a2, p_tA, p_b1, p_b2, p_tB, p_t);
        PVRTMatrixMultiplyX(p_m, p_m, tmp);
        GetTranslationMatrix(tmp, p_n, p_a1, p_a2, p_tA, p_b1, p_b2, p_tB, p_t);
        PVRTMatrixMultiplyX(p_m, p_m, tmp);
    };
    auto step = [this](const SPODNode*& p_a, const SPODNode*&) { p_a = Parent(*p_a); };
    podnodes::Chain chain;
    // The depth limit ends the walk if the parents form a cycle, since a proper chain has fewer
    // ancestors than the model has nodes.
    for (const SPODNode* p = Parent(p_node); p && chain.depth < nodeCount; p = Parent(*p)) chain.Push(p, nullptr);
    local(p_out, p_node);
    if (chain.depth == 0) return;
    PVRTMATRIXx acc, m;
    for (uint32_t k = chain.depth; k >= 1; --k) {
        const SPODNode *a, *unused;
        chain.At(k, step, &p_node, nullptr, a, unused);
        local(m, *a);
        if (k == chain.depth) {
            acc = m;
        } else {
            PVRTMatrixMultiplyX(acc, m, acc);
        }
    }
    PVRTMatrixMultiplyX(p_out, p_out, acc);
}
