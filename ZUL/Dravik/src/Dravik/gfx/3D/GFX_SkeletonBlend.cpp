// Blending animations into the skeleton's cache and building bone palettes,
// for packed-model and POD skeletons. Nothing here allocates.

#include <cstring>

#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkeletonPOD.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace gfx {

namespace {

// Turns animation samples into bone matrices by two routes. On the cached route, ClearBlendData
// zeroes one transform per slot, the BlendTransforms methods fold weighted samples into those
// slots, and GetMatricesFromBlendTransforms turns them into local matrices and then a palette;
// GetMatrixFromBlendTransforms reuses those local matrices, so it has to come after. On the direct
// route, the GetSkeletonMatrices family and GetBoneMatrix sample a frame and leave the blend cache
// alone. Most steps fork on the model kind, with the packed model tested before the POD. Packed
// palettes have one entry per bone slot, while POD palettes follow the bones of one batch.
const math::Matrix4 kIdentity;

math::Matrix4 ToEngine(const PVRTMATRIXx& p_m)
{
    return PodToMatrix4(p_m);
}

// The cache holds a POD rotation in the kit's order (x, y, z, w) in the four
// fields of a math::Quaternion.
math::Quaternion FromKit(const PVRTQUATERNIONx& p_q)
{
    // The fields are shifted by one: the kit's x lands in w, y in x, z in y and w in z. Such a
    // value has to go through ToKit before it is used as a rotation; InterpableTransform::ToMatrix
    // is for the packed order.
    return math::Quaternion(math::Fixed::FromRaw(p_q.x), math::Fixed::FromRaw(p_q.y), math::Fixed::FromRaw(p_q.z),
                            math::Fixed::FromRaw(p_q.w));
}

PVRTQUATERNIONx ToKit(const math::Quaternion& p_q)
{
    return PVRTQUATERNIONx{p_q.w.Raw(), p_q.x.Raw(), p_q.y.Raw(), p_q.z.Raw()};
}

// A rotation decomposed from a matrix (engine order and sense) in the kit's
// form: the kit's quaternion-to-matrix routine builds the transposed matrix
// of the engine's, so the conjugate gives back the same matrix.
math::Quaternion EngineToKitStorage(const math::Quaternion& p_q)
{
    return math::Quaternion(-p_q.x, -p_q.y, -p_q.z, p_q.w);
}

// FromMatrix leaves the rotation in engine order, so it is converted before the transform can be
// mixed with samples that came through FromKit. Skipping that step would blend two different field
// orders in one cache slot.
void SamplePodFromMatrix(const PVRTMATRIXx& p_m, InterpableTransform& p_out)
{
    p_out.FromMatrix(ToEngine(p_m));
    p_out.rotation = EngineToKitStorage(p_out.rotation);
}

// Samples a node at the frame last given to SetFrame on p_pod, so the caller sets the frame first.
// A node with a matrix track is decomposed from its whole matrix, and its separate rotation, scale
// and position tracks are not consulted.
void SamplePodNode(const CPVRTModelPOD& p_pod, const SPODNode& p_node, InterpableTransform& p_out)
{
    if (p_node.matrices) {
        PVRTMATRIXx m;
        p_pod.GetTransformationMatrix(m, p_node);
        SamplePodFromMatrix(m, p_out);
        return;
    }
    PVRTQUATERNIONx q;
    p_pod.GetRotation(q, p_node);
    p_out.rotation = FromKit(q);
    PVRTVECTOR3x v;
    p_pod.GetScaling(v, p_node);
    p_out.scale = math::Vec3D(math::Fixed::FromRaw(v.x), math::Fixed::FromRaw(v.y), math::Fixed::FromRaw(v.z));
    p_pod.GetTranslation(v, p_node);
    p_out.translation = math::Vec3D(math::Fixed::FromRaw(v.x), math::Fixed::FromRaw(v.y), math::Fixed::FromRaw(v.z));
}

// Reads three consecutive raw 16.16 integers, so a stored 65536 becomes 1.0.
math::Vec3D Vec(const int* p_pValues)
{
    return math::Vec3D(math::Fixed::FromRaw(p_pValues[0]), math::Fixed::FromRaw(p_pValues[1]),
                       math::Fixed::FromRaw(p_pValues[2]));
}

// The first-frame transform of a node; the identity parts stand in for the
// arrays a node lacks.
void FirstFrame(const SPODNode& p_node, InterpableTransform& p_out)
{
    if (p_node.matrices) {
        SamplePodFromMatrix(p_node.matrices[0], p_out);
        return;
    }
    // The identity rotation is written as (0, 0, 0, 1) because the cache uses the kit's order
    // here, with the real part last. In the packed order the same four values would mean a half
    // turn about z.
    const math::Fixed one(1), zero;
    p_out.rotation = p_node.rotations ? FromKit(p_node.rotations[0]) : math::Quaternion(zero, zero, zero, one);
    p_out.scale = p_node.scales ? Vec(p_node.scales) : math::Vec3D(one, one, one);
    p_out.translation = p_node.positions ? Vec(p_node.positions) : math::Vec3D();
}

// Local matrix of a POD slot: T x R x S with the kit's routines.
void PodLocalMatrix(const InterpableTransform& p_t, math::Matrix4& p_out)
{
    // The kit multiplies in row-vector order, so s before r means that scale acts first and
    // rotation second. Translation is then written straight into elements 12 to 14, which leaves
    // it unaffected by either.
    PVRTMATRIXx s, r, m;
    PVRTMatrixScalingX(s, p_t.scale.x.Raw(), p_t.scale.y.Raw(), p_t.scale.z.Raw());
    PVRTMatrixRotationQuaternionX(r, ToKit(p_t.rotation));
    PVRTMatrixMultiplyX(m, s, r);
    m.f[12] = p_t.translation.x.Raw();
    m.f[13] = p_t.translation.y.Raw();
    m.f[14] = p_t.translation.z.Raw();
    p_out = ToEngine(m);
}

// Bones sit at different positions in two PODs when the numbers of cameras, meshes and lights
// differ, and this is the shift between them. An animation with 1 camera, 2 meshes and 1 light
// against a skeleton with 1 mesh gives 4 - 1 = 3, so skeleton node 5 is matched with animation
// node 8. The sums are made in 64 bits and clamped so that the result fits an int.
int PodOffset(const CPVRTModelPOD& p_anim, const CPVRTModelPOD& p_skel)
{
    const int64_t a = int64_t(p_anim.cameraCount) + p_anim.meshCount + p_anim.lightCount;
    const int64_t s = int64_t(p_skel.cameraCount) + p_skel.lightCount + p_skel.meshCount;
    const int64_t d = a - s;
    return d < -0x7FFFFFFF ? -0x7FFFFFFF : (d > 0x7FFFFFFF ? 0x7FFFFFFF : int(d));
}

// A node of the animation at position i + offset, or -1 when it has none.
int AnimNode(const CPVRTModelPOD& p_anim, int p_iNode, int p_iOffset)
{
    // The sum is widened because the offset can be close to the int limits, where a 32-bit
    // addition would overflow.
    const int64_t k = int64_t(p_iNode) + p_iOffset;
    return k >= 0 && k < int64_t(p_anim.nodeCount) ? int(k) : -1;
}

// A missing bone or an index past the list yields the identity, so the palette entry is then just
// the bone's full matrix.
const math::Matrix4& PackedInvBind(const collada::ColladaModel& p_model, unsigned p_uBone)
{
    const collada::Bone* bone = p_uBone < p_model.m_lBones.GetCount() ? p_model.m_lBones[p_uBone] : nullptr;
    return bone ? bone->GetInvBindMatrix() : kIdentity;
}

}  // namespace

// The full matrix of a POD node from the local matrices, memoised for the
// first 256 node positions. Iterative, so deep chains cannot exhaust the
// stack, and bounded by the node count, so a cyclic parent chain ends.
void GetCachedMatrixWithParent(CPVRTModelPOD* p_pPod, bool* p_pMarks, math::Matrix4* p_pCache, math::Matrix4* p_pLocal,
                               const SPODNode& p_node, math::Matrix4* p_pOut)
{
    // The walk goes up from the node and stores positions child first, then multiplies from the
    // top down. For node 7 with parent 3 and root 0, the chain is {7, 3, 0} and the products are
    // L0, L0 x L3 and L0 x L3 x L7, each kept for later bones that share those ancestors. The
    // caller clears the marks whenever the local matrices change, and p_pLocal needs an entry for
    // every node position reached.
    const uint32_t count = p_pPod->nodeCount;
    const int start = int(&p_node - p_pPod->nodes);
    int chain[Skeleton::kMaxCachedNodes];
    unsigned n = 0;
    math::Matrix4 base;  // the full matrix above the chain; identity at a root
    uint32_t steps = 0;
    for (int q = start;;) {
        // A marked ancestor already holds its full matrix, so the climb can stop here. Positions
        // of 256 and above have no cache entry and are worked out again on each call.
        if (unsigned(q) < Skeleton::kMaxCachedNodes && p_pMarks[q]) {
            base = p_pCache[q];
            break;
        }
        if (n == Skeleton::kMaxCachedNodes) {
            // A chain deeper than the cache: the rest is multiplied out upwards.
            math::Matrix4 top = p_pLocal[q];
            // Parents multiply on the left, since this part climbs while it multiplies. The step
            // counter carries on from the outer loop, so both share one limit of nodeCount steps.
            for (int r = p_pPod->nodes[q].parentIndex; r >= 0 && uint32_t(r) < count && ++steps <= count;
                 r = p_pPod->nodes[r].parentIndex)
                top = p_pLocal[r] * top;
            base = top;
            break;
        }
        chain[n++] = q;
        const int parent = p_pPod->nodes[q].parentIndex;
        // A parent index that is negative or past the node array marks a root, and base stays the
        // identity.
        if (parent < 0 || uint32_t(parent) >= count || ++steps > count) break;
        q = parent;
    }
    math::Matrix4 x = base;
    // Counting down from n visits the topmost stored node first, which is the order that parent x
    // child needs. The test before the decrement keeps the unsigned counter from wrapping when n
    // is 0.
    for (unsigned i = n; i-- > 0;) {
        x = x * p_pLocal[chain[i]];
        if (unsigned(chain[i]) < Skeleton::kMaxCachedNodes) {
            p_pCache[chain[i]] = x;
            p_pMarks[chain[i]] = true;
        }
    }
    *p_pOut = x;
}

// On entry p_rX holds the bone's own local matrix, and each ancestor is multiplied on the left.
// For bone 5 under 2 under 0 it goes from L5 to L2 x L5 to L0 x L2 x L5. The whole p_pLocal array
// must be filled beforehand, and p_uBone must be a valid index into the bone list. A parent chain
// that loops ends after m_uSlotCount steps.
void Skeleton::ApplyPackedAncestors(unsigned p_uBone, const math::Matrix4* p_pLocal, math::Matrix4& p_rX) const
{
    const collada::Bone* bone = m_pPackedModel->m_lBones[p_uBone];
    unsigned steps = 0;
    for (const collada::Bone* p = bone ? bone->GetParent() : nullptr; p && steps < m_uSlotCount;
         p = p->GetParent(), ++steps) {
        const uint32_t index = p->GetIndex();
        if (index >= m_uSlotCount) break;
        p_rX = p_pLocal[index] * p_rX;
    }
}

void Skeleton::SampleBlend(unsigned p_uSlot, const InterpableTransform& p_sample, math::Fixed p_weight)
{
    // Lerp takes non-const pointers, so the const sample is copied first. The slot is both an
    // input and the output, which means each blend builds on the ones before it and the order of
    // the calls affects the result.
    InterpableTransform sample = p_sample;
    InterpableTransform::Lerp(&m_pBlendTransforms[p_uSlot], &m_pBlendTransforms[p_uSlot], &sample, p_weight);
}

// Zeroed slots are not identity transforms, as even scale and rotation are 0. The flag is what
// tells the next BlendTransformsFromAnim to write every node it visits instead of skipping the
// unmoved ones.
void Skeleton::ClearBlendData()
{
    m_bBlendCleared = true;
    if (!m_pPackedModel && !m_pPOD) return;
    // The cast to void* tells the compiler that overwriting a class type byte by byte is intended.
    std::memset(static_cast<void*>(m_pBlendTransforms), 0, sizeof(InterpableTransform) * m_uSlotCount);
}

void Skeleton::BlendTransforms(math::Fixed p_weight, math::Fixed p_frame, bool, int, int)
{
    if (m_pPackedModel) {
        for (unsigned i = 0; i < m_uSlotCount; ++i) {
            const collada::Bone* bone = m_pPackedModel->m_lBones[i];
            // A missing bone leaves its slot as it was, so after a clear it stays all zero.
            if (!bone) continue;
            const math::Matrix4 m = bone->GetAnimFrameMatrix(p_frame);
            InterpableTransform sample;
            sample.FromMatrix(m);
            SampleBlend(i, sample, p_weight);
        }
    } else if (m_pPOD) {
        // Past the last frame but one (a negative frame too), the whole frame
        // F - 2, which past 32,769 frames no 16.16 frame value can name.
        const uint32_t frames = m_pPOD->frameCount;
        const int raw = p_frame.Raw();
        // With 10 frames, 8.5 goes to SetFrame, while 9.0 and -0.5 both select whole frame 8: the
        // shift turns -0.5 into -1, which as unsigned is larger than any frame count. The frames >
        // 1 test comes first because frames - 1 or frames - 2 would wrap for 0 or 1 frames.
        if (frames > 1 && uint32_t(raw >> 16) >= frames - 1) {
            m_pPOD->SetWholeFrame(frames - 2);
        } else {
            m_pPOD->SetFrame(raw);
        }
        // The node position doubles as the cache slot, so the cache needs at least nodeCount
        // slots.
        for (uint32_t i = 0; i < m_pPOD->nodeCount; ++i) {
            m_pPOD->nodes[i].selfIndex = int32_t(i);
            InterpableTransform sample;
            SamplePodNode(*m_pPOD, m_pPOD->nodes[i], sample);
            SampleBlend(i, sample, p_weight);
        }
    }
    m_bBlendCleared = false;
}

// Unlike BlendTransforms, this reads the motion from a separate animation and matches its bones to
// the skeleton's by position, not by name. A packed animation takes precedence over a POD one, and
// if its kind differs from the skeleton's nothing is blended. The cleared flag is dropped even
// then.
void Skeleton::BlendTransformsFromAnim(ZUL::sptr<Animation> p_spAnim, math::Fixed p_weight, math::Fixed p_frame, bool,
                                       int, int)
{
    collada::ColladaModel* packed = p_spAnim ? p_spAnim->GetCollada() : nullptr;
    CPVRTModelPOD* pod = p_spAnim ? p_spAnim->GetPOD() : nullptr;
    if (packed) {
        // Only onto a packed-model skeleton, and only over the bones both have.
        if (m_pPackedModel) {
            const uint32_t count = packed->m_lBones.GetCount();
            for (uint32_t i = 0; i < count && i < m_uSlotCount; ++i) {
                const collada::Bone* bone = packed->m_lBones[i];
                if (!bone) continue;
                const math::Matrix4 m = bone->GetAnimFrameMatrix(p_frame);
                InterpableTransform sample;
                sample.FromMatrix(m);
                SampleBlend(i, sample, p_weight);
            }
        }
    } else if (pod && m_pPOD) {
        // Skeleton nodes with no counterpart in the animation are sampled from the skeleton's own
        // POD, so that is put at frame 0 to supply their rest values.
        m_pPOD->SetFrame(0);
        pod->SetFrame(p_frame.Raw());
        const int offset = PodOffset(*pod, *m_pPOD);
        for (uint32_t i = 0; i < m_pPOD->nodeCount; ++i) {
            m_pPOD->nodes[i].selfIndex = int32_t(i);
            const int k = AnimNode(*pod, int(i), offset);
            const CPVRTModelPOD& source = k >= 0 ? *pod : *m_pPOD;
            SPODNode& node = k >= 0 ? pod->nodes[k] : m_pPOD->nodes[i];
            // The animation's node is given the skeleton's position i, not its own position k.
            if (k >= 0) node.selfIndex = int32_t(i);
            InterpableTransform sample, first;
            SamplePodNode(source, node, sample);
            FirstFrame(node, first);
            // A node that still equals its first frame counts as not animated and is skipped, so a
            // partial animation leaves the other bones as earlier blends set them. Right after a
            // clear there is nothing to keep, so every node is written. The flag is reset after
            // the loop, because resetting it inside would let later nodes be skipped while still
            // zero.
            if (m_bBlendCleared || !InterpableTransform::Equal(sample, first)) SampleBlend(i, sample, p_weight);
        }
    }
    m_bBlendCleared = false;
}

// Rebuilds m_pLocalMatrices from the blend cache and then writes the palette as full matrix x
// inverse bind. For a packed model the batch is ignored and p_pPalette needs m_uSlotCount entries;
// for a POD it needs as many as the batch has bones.
void Skeleton::GetMatricesFromBlendTransforms(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch) const
{
    // These statics are shared by all Skeleton objects, so calls must not overlap between threads.
    // The marks are cleared on each call because entries from an earlier call belong to other
    // local matrices, or even to another skeleton.
    static math::Matrix4 aCachedFullMatrix[kMaxCachedNodes];
    static bool aCachedFullMatrixMark[kMaxCachedNodes];
    std::memset(aCachedFullMatrixMark, 0, sizeof(aCachedFullMatrixMark));
    if (!p_pPalette) return;
    if (m_pPackedModel) {
        for (unsigned j = 0; j < m_uSlotCount; ++j) m_pBlendTransforms[j].ToMatrix(m_pLocalMatrices[j]);
        for (unsigned a = 0; a < m_uSlotCount; ++a) {
            math::Matrix4 x = m_pLocalMatrices[a];
            ApplyPackedAncestors(a, m_pLocalMatrices, x);
            p_pPalette[a] = x * PackedInvBind(*m_pPackedModel, a);
        }
    } else if (m_pPOD) {
        // PodLocalMatrix is used here in place of ToMatrix because POD slots hold the rotation in
        // the kit's order. All the slots are converted, not just the batch's bones, since
        // ancestors may lie outside the batch.
        for (unsigned i = 0; i < m_uSlotCount; ++i) PodLocalMatrix(m_pBlendTransforms[i], m_pLocalMatrices[i]);
        const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
        const unsigned count = GetBoneCountInBatch(p_pSub, p_uBatch);
        for (unsigned q = 0; q < count; ++q) {
            const int n = BatchNode(p_pSub, p_uBatch, q);
            // Each unusable position still gets an identity, so the later entries keep their place
            // in the palette.
            if (n < 0 || !meshNode) {
                p_pPalette[q] = kIdentity;
                continue;
            }
            math::Matrix4 ib, full;
            // The inverse bind depends on the mesh node as well as on the bone, so it is fetched
            // for this sub-mesh's own node.
            PODGetInvBindMatrix(ib, m_pPOD, m_pPOD->nodes[n], *meshNode);
            GetCachedMatrixWithParent(m_pPOD, aCachedFullMatrixMark, aCachedFullMatrix, m_pLocalMatrices,
                                      m_pPOD->nodes[n], &full);
            p_pPalette[q] = full * ib;
        }
    }
}

// Gives a bone's full matrix without the inverse bind, for example to place something at the bone.
// It reads m_pLocalMatrices as they stand, so GetMatricesFromBlendTransforms must have run since
// the last blend. The packed branches of GetSkeletonMatrices and GetSkeletonMatricesWithAnim
// overwrite the same array. For an index out of range, *p_pOut is left unchanged.
void Skeleton::GetMatrixFromBlendTransforms(math::Matrix4* p_pOut, SubMesh*, unsigned p_uBone) const
{
    static math::Matrix4 aCachedFullMatrix[kMaxCachedNodes];
    static bool aCachedFullMatrixMark[kMaxCachedNodes];
    std::memset(aCachedFullMatrixMark, 0, sizeof(aCachedFullMatrixMark));
    if (!p_pOut) return;
    if (m_pPackedModel) {
        if (p_uBone >= m_uSlotCount) return;
        math::Matrix4 x = m_pLocalMatrices[p_uBone];
        ApplyPackedAncestors(p_uBone, m_pLocalMatrices, x);
        *p_pOut = x;
    } else if (m_pPOD) {
        // Here p_uBone counts from the first node after the mesh, light and camera nodes: with 3,
        // 1 and 1 of them, bone 2 is node 7. The 64-bit sum keeps a huge index from wrapping round
        // into the valid range.
        const uint64_t pos = uint64_t(m_pPOD->meshNodeCount) + m_pPOD->lightCount + m_pPOD->cameraCount + p_uBone;
        if (pos >= m_pPOD->nodeCount) return;
        GetCachedMatrixWithParent(m_pPOD, aCachedFullMatrixMark, aCachedFullMatrix, m_pLocalMatrices,
                                  m_pPOD->nodes[pos], p_pOut);
    }
}

// Samples the skeleton's own model at one frame, without weights. In the packed case it replaces
// the contents of m_pLocalMatrices, though the method is const.
void Skeleton::GetSkeletonMatrices(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch, math::Fixed p_frame,
                                   bool, int, int) const
{
    if (!p_pPalette) return;
    if (m_pPackedModel) {
        for (unsigned j = 0; j < m_uSlotCount; ++j) {
            const collada::Bone* bone = m_pPackedModel->m_lBones[j];
            m_pLocalMatrices[j] = bone ? bone->GetAnimFrameMatrix(p_frame) : kIdentity;
        }
        // This is a second loop because an ancestor may have a higher index than its child; in a
        // single pass its local matrix could still be from an earlier frame.
        for (unsigned a = 0; a < m_uSlotCount; ++a) {
            math::Matrix4 x = m_pLocalMatrices[a];
            ApplyPackedAncestors(a, m_pLocalMatrices, x);
            p_pPalette[a] = x * PackedInvBind(*m_pPackedModel, a);
        }
    } else if (m_pPOD) {
        // GetBoneWorldMatrix works from the POD's current frame, so this has to come before the
        // loop.
        m_pPOD->SetFrame(p_frame.Raw());
        const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
        const unsigned count = GetBoneCountInBatch(p_pSub, p_uBatch);
        for (unsigned q = 0; q < count; ++q) {
            const int n = BatchNode(p_pSub, p_uBatch, q);
            if (n < 0 || !meshNode) {
                p_pPalette[q] = kIdentity;
                continue;
            }
            PVRTMATRIXx m;
            m_pPOD->GetBoneWorldMatrix(m, *meshNode, m_pPOD->nodes[n]);
            p_pPalette[q] = ToEngine(m);
        }
    }
}

void Skeleton::GetSkeletonMatricesWithAnim(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch,
                                           math::Fixed p_frame, ZUL::sptr<Animation> p_spAnim) const
{
    if (!p_pPalette) return;
    if (m_pPackedModel) {
        collada::ColladaModel* packed = p_spAnim ? p_spAnim->GetCollada() : nullptr;
        // Without a packed animation the palette is left untouched, so the caller's earlier
        // contents stay in place.
        if (!packed) return;
        for (unsigned j = 0; j < m_uSlotCount; ++j) {
            // A bone the animation lacks keeps the skeleton's own first frame.
            const collada::Bone* bone = j < packed->m_lBones.GetCount() ? packed->m_lBones[j] : nullptr;
            const collada::Bone* own = m_pPackedModel->m_lBones[j];
            m_pLocalMatrices[j] = bone  ? bone->GetAnimFrameMatrix(p_frame)
                                  : own ? own->GetAnimFrameMatrix(math::Fixed())
                                        : kIdentity;
        }
        for (unsigned a = 0; a < m_uSlotCount; ++a) {
            math::Matrix4 x = m_pLocalMatrices[a];
            ApplyPackedAncestors(a, m_pLocalMatrices, x);
            p_pPalette[a] = x * PackedInvBind(*m_pPackedModel, a);
        }
        return;
    }
    if (!m_pPOD) return;
    CPVRTModelPOD* pod = p_spAnim ? p_spAnim->GetPOD() : nullptr;
    const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
    const unsigned count = GetBoneCountInBatch(p_pSub, p_uBatch);
    if (pod) pod->SetFrame(p_frame.Raw());
    const int offset = pod ? PodOffset(*pod, *m_pPOD) : 0;
    for (unsigned q = 0; q < count; ++q) {
        const int n = BatchNode(p_pSub, p_uBatch, q);
        if (n < 0) {
            p_pPalette[q] = kIdentity;
            continue;
        }
        // With no POD animation, only the empty slots were set to the identity; entries for real
        // bones keep what the caller had in them.
        if (!pod) continue;
        const int d = AnimNode(*pod, n, offset);
        if (d < 0 || !meshNode) {
            p_pPalette[q] = kIdentity;
            continue;
        }
        PVRTMATRIXx m;
        // The motion comes from the animation's node d, while the skeleton's POD and mesh node are
        // handed over with it.
        pod->GetBoneWorldMatrix2(m, *m_pPOD, *meshNode, pod->nodes[d]);
        p_pPalette[q] = ToEngine(m);
    }
}

// Cross-fades two POD animations, each with its own frame, range, fraction and loop flag. A packed
// skeleton returns at once with the palette unchanged. If the first animation has no POD, just the
// empty slots are written, even when the second has one.
void Skeleton::GetSkeletonMatricesWithAnims(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch,
                                            ZUL::sptr<Animation> p_spAnimA, int p_iFrameA, int p_iStartA, int p_iEndA,
                                            math::Fixed p_fractionA, bool p_bLoopA, ZUL::sptr<Animation> p_spAnimB,
                                            int p_iFrameB, int p_iStartB, int p_iEndB, math::Fixed p_fractionB,
                                            bool p_bLoopB, math::Fixed p_crossFade) const
{
    if (!p_pPalette || m_pPackedModel || !m_pPOD) return;
    CPVRTModelPOD* a = p_spAnimA ? p_spAnimA->GetPOD() : nullptr;
    CPVRTModelPOD* b = p_spAnimB ? p_spAnimB->GetPOD() : nullptr;
    const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
    const unsigned count = GetBoneCountInBatch(p_pSub, p_uBatch);
    if (!a) {
        for (unsigned q = 0; q < count; ++q)
            if (BatchNode(p_pSub, p_uBatch, q) < 0) p_pPalette[q] = kIdentity;
        return;
    }
    // A second animation without a POD fades the first into itself.
    if (!b) {
        b = a;
        p_iFrameB = p_iFrameA;
        p_iStartB = p_iStartA;
        p_iEndB = p_iEndA;
        p_fractionB = p_fractionA;
        p_bLoopB = p_bLoopA;
    }
    // Whole frame numbers become 16.16 values, so frame 3 is passed as 196608. The shift is done
    // on an unsigned value because shifting a negative int left is undefined before C++20.
    a->SetFrame(int(uint32_t(p_iFrameA) << 16));
    b->SetFrame(int(uint32_t(p_iFrameB) << 16));
    const int offset = PodOffset(*a, *m_pPOD);
    for (unsigned q = 0; q < count; ++q) {
        const int n = BatchNode(p_pSub, p_uBatch, q);
        const int d = n < 0 ? -1 : AnimNode(*a, n, offset);
        // Position d is worked out from the first animation's layout but indexes the nodes of
        // both, hence the extra check against b. The two animations therefore need the same node
        // order for their bones to correspond.
        if (d < 0 || uint32_t(d) >= b->nodeCount || !meshNode) {
            p_pPalette[q] = kIdentity;
            continue;
        }
        PVRTMATRIXx m;
        a->GetBoneWorldMatrix2(m, *m_pPOD, *meshNode, b, a->nodes[d], p_iFrameA, p_iStartA, p_iEndA, p_bLoopA,
                               p_fractionA.Raw(), b->nodes[d], p_iFrameB, p_iStartB, p_iEndB, p_bLoopB,
                               p_fractionB.Raw(), p_crossFade.Raw());
        p_pPalette[q] = ToEngine(m);
    }
}

// For a packed model p_uPosition is the bone index itself and the batch is ignored; for a POD it
// is a position within the batch. The packed result has no inverse bind applied, while the POD
// result is the same matrix that GetSkeletonMatrices stores in the palette.
void Skeleton::GetBoneMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition,
                             math::Fixed p_frame, bool, int, int) const
{
    if (!p_pOut) return;
    if (m_pPackedModel) {
        math::Matrix4 out;
        const collada::Bone* bone = p_uPosition < m_uSlotCount ? m_pPackedModel->m_lBones[p_uPosition] : nullptr;
        unsigned steps = 0;
        // The walk starts at the bone itself, so the limit allows one step more than in
        // ApplyPackedAncestors. Frames are sampled directly, which leaves m_pLocalMatrices
        // unchanged. An index out of range skips the loop and returns the default matrix.
        for (const collada::Bone* p = bone; p && steps <= m_uSlotCount; p = p->GetParent(), ++steps)
            out = p->GetAnimFrameMatrix(p_frame) * out;
        *p_pOut = out;
    } else if (m_pPOD) {
        m_pPOD->SetFrame(p_frame.Raw());
        const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
        const int n = BatchNode(p_pSub, p_uBatch, p_uPosition);
        if (n < 0 || !meshNode) {
            *p_pOut = kIdentity;
            return;
        }
        PVRTMATRIXx m;
        m_pPOD->GetBoneWorldMatrix(m, *meshNode, m_pPOD->nodes[n]);
        *p_pOut = ToEngine(m);
    }
}

// Recovers a bone's full matrix from a packed palette entry: the entry is full x inverse bind, so
// multiplying by the inverse of that bind matrix on the right cancels it. A POD entry is passed
// through as it is, and p_uBone is then not used.
void Skeleton::GetBoneMatrix(math::Matrix4* p_pOut, const math::Matrix4& p_entry, unsigned p_uBone) const
{
    if (!p_pOut) return;
    if (m_pPackedModel) {
        *p_pOut = p_uBone < m_uSlotCount ? p_entry * PackedInvBind(*m_pPackedModel, p_uBone).GetInverse() : kIdentity;
    } else if (m_pPOD) {
        *p_pOut = p_entry;
    } else {
        *p_pOut = kIdentity;
    }
}

}  // namespace gfx
