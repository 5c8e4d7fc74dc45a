/*
 * Gives a mesh its transform slots, bone lookups, bind matrices and bone tree, and blends, splits
 * and rebuilds single transforms. Each kind of model has its own constructor, which sizes the
 * slots and fills the table of bone names; later calls branch on which model pointer is set. A POD
 * lookup runs from sub mesh to node, to mesh data, to a batch's row of bones, while a packed model
 * counts as one batch holding its whole bone list. Matrix queries on a POD move the current frame
 * of the model itself, which is state shared with its other users.
 */
#include "gfx/3D/GFX_Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/GFX_SkeletonPOD.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "math/MATH_Matrix33.h"
#include "memory/MEM_sys.h"

namespace gfx {

namespace {

bool Near(math::Fixed p_a, math::Fixed p_b)
{
    // The difference is taken in 64 bits because two 16.16 values far apart can differ by more
    // than an int holds. The tolerance of 65 raw units is about 0.001: 65536 (1.0) and 65601
    // match, 65536 and 65602 do not.
    const int64_t d = int64_t(p_a.Raw()) - p_b.Raw();
    return d >= -65 && d <= 65;
}

bool IsZero(const math::Quaternion& p_q)
{
    return p_q.w.Raw() == 0 && p_q.x.Raw() == 0 && p_q.y.Raw() == 0 && p_q.z.Raw() == 0;
}

const char* NameOr(const char* p_sz)
{
    return p_sz ? p_sz : "";
}

// The nearest 16.16 value, held inside its range.
math::Fixed FromDouble(double p_d)
{
    const double raw = std::floor(p_d * 65536.0 + 0.5);
    // The test is negated so that a NaN, which is not greater than anything, also leaves here and
    // does not reach the cast below, where an out-of-range value would be undefined behaviour.
    if (!(raw > -2147483648.0)) return math::Fixed::FromRaw(INT32_MIN);
    if (raw > 2147483647.0) return math::Fixed::FromRaw(INT32_MAX);
    return math::Fixed::FromRaw(int32_t(raw));
}

}  // namespace

// ---- InterpableTransform ----

bool InterpableTransform::Equal(const InterpableTransform& p_a, const InterpableTransform& p_b)
{
    return Near(p_a.rotation.w, p_b.rotation.w) && Near(p_a.rotation.x, p_b.rotation.x) &&
           Near(p_a.rotation.y, p_b.rotation.y) && Near(p_a.rotation.z, p_b.rotation.z) &&
           Near(p_a.translation.x, p_b.translation.x) && Near(p_a.translation.y, p_b.translation.y) &&
           Near(p_a.translation.z, p_b.translation.z) && Near(p_a.scale.x, p_b.scale.x) &&
           Near(p_a.scale.y, p_b.scale.y) && Near(p_a.scale.z, p_b.scale.z);
}

// Blends the three parts separately: translation and scale follow the weight in every case, while
// the rotation turns from A towards B only if A's quaternion is not all zero.
void InterpableTransform::Lerp(InterpableTransform* p_pOut, InterpableTransform* p_pA, InterpableTransform* p_pB,
                               math::Fixed p_t)
{
    const math::Quaternion a = p_pA->rotation;
    p_pOut->translation.Interpolate(p_pA->translation, p_pB->translation, p_t);
    p_pOut->scale.Interpolate(p_pA->scale, p_pB->scale, p_t);
    if (IsZero(a)) {
        // A cleared slot has no rotation to turn from: it takes the sample's,
        // whatever the weight, instead of keeping a zero quaternion.
        math::Quaternion q = p_pB->rotation;
        q.Normalize();
        p_pOut->rotation = q;
    } else {
        p_pOut->rotation = a.SlerpTo(p_pB->rotation, p_t, true);
    }
}

void InterpableTransform::ToMatrix(math::Matrix4& p_out) const
{
    const math::Matrix33 r = rotation.ToMatrix33();
    const math::Fixed s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
        // Both matrices are stored column after column, so column c of the rotation is multiplied
        // by scale c: a scale.y of 2 doubles elements 4, 5 and 6. Scale thus acts before rotation,
        // and FromMatrix relies on this layout when it measures the columns.
        for (int row = 0; row < 3; ++row) p_out[c * 4 + row] = r[c * 3 + row] * s[c];
        p_out[c * 4 + 3] = math::Fixed();
    }
    p_out[12] = translation.x;
    p_out[13] = translation.y;
    p_out[14] = translation.z;
    p_out[15] = math::Fixed(1);
}

// Splits the matrix exactly, for any rotation: the library's Decompose
// measures the columns with a length that counts in sixteenths (a unit column
// comes out 0.9355 long) and refuses most rotations that are not about one
// axis, leaving the rotation as it was; a blended pose would lose its turns
// and shrink. Here the columns are measured and divided in double precision,
// and the rotation read from them by the largest of the four quaternion
// terms, as math::Quaternion does from a rotation matrix.
void InterpableTransform::FromMatrix(const math::Matrix4& p_m)
{
    translation = math::Vec3D(p_m[12], p_m[13], p_m[14]);
    double axis[3][3];
    double length[3];
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int r = 0; r < 3; ++r) {
            axis[c][r] = p_m[c * 4 + r].Raw() / 65536.0;
            sum += axis[c][r] * axis[c][r];
        }
        length[c] = std::sqrt(sum);
    }
    // Columns too short to give a direction are made from the others, the
    // longest first, as Decompose does.
    int order[3] = {0, 1, 2};
    // Sorts the column numbers by falling length; three equal columns stay in the order 0, 1, 2.
    // The loop below needs this order, because a replacement axis is built from axes that earlier
    // rounds have already brought to unit length.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (length[order[j]] > length[order[i]]) std::swap(order[i], order[j]);
    const double kTiny = 6.0 / 65536.0;
    for (int k = 0; k < 3; ++k) {
        const int c = order[k];
        // Only the axis is replaced for a short column. Its measured length is kept, so a
        // flattened column still comes back with its near-zero scale.
        if (length[c] > kTiny) {
            for (int r = 0; r < 3; ++r) axis[c][r] /= length[c];
            continue;
        }
        // With all three columns zero, the rounds give (1,0,0), then (1,0,0) x (0,1,0) = (0,0,1),
        // then (1,0,0) x (0,0,1) = (0,-1,0). These axes are perpendicular with determinant 1, so a
        // valid quaternion can still be read from them.
        double v[3] = {0, 0, 0};
        if (k == 0) {
            v[c] = 1;
        } else {
            const double* a = axis[order[0]];
            double other[3] = {0, 0, 0};
            if (k == 1) {
                // The canonical axis least along the longest column.
                int least = 0;
                for (int r = 1; r < 3; ++r)
                    if (std::fabs(a[r]) < std::fabs(a[least])) least = r;
                other[least] = 1;
            } else {
                for (int r = 0; r < 3; ++r) other[r] = axis[order[1]][r];
            }
            v[0] = a[1] * other[2] - a[2] * other[1];
            v[1] = a[2] * other[0] - a[0] * other[2];
            v[2] = a[0] * other[1] - a[1] * other[0];
            const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // Parallel inputs give a zero cross product; canonical axis c then stands in, which
            // avoids a division by zero.
            for (int r = 0; r < 3; ++r) v[r] = n > 0 ? v[r] / n : (r == c ? 1 : 0);
        }
        for (int r = 0; r < 3; ++r) axis[c][r] = v[r];
    }
    // A mirror is carried by the scale of the longest column.
    const double det = axis[0][0] * (axis[1][1] * axis[2][2] - axis[1][2] * axis[2][1]) -
                       axis[1][0] * (axis[0][1] * axis[2][2] - axis[0][2] * axis[2][1]) +
                       axis[2][0] * (axis[0][1] * axis[1][2] - axis[0][2] * axis[1][1]);
    // Negating both the axis and its length leaves their product, and so the matrix, unchanged.
    // For diag(1,-1,1) the lengths tie and column 0 is flipped: the scale becomes (-1,1,1) and the
    // rotation a half turn about z.
    if (det < 0) {
        length[order[0]] = -length[order[0]];
        for (int r = 0; r < 3; ++r) axis[order[0]][r] = -axis[order[0]][r];
    }
    scale = math::Vec3D(FromDouble(length[0]), FromDouble(length[1]), FromDouble(length[2]));

    // m(r, c) = axis[c][r]; w, x, y, z from the largest of the four sums.
    const double m00 = axis[0][0], m11 = axis[1][1], m22 = axis[2][2];
    // Each sum plus 1 is four times the square of one quaternion term. The four sums add up to
    // zero whatever the axes are, so the largest is not below zero apart from rounding, e is about
    // 0.5 or more, and the division for f is well away from zero. The identity gives 3, -1, -1,
    // -1, so w wins with e = 1.
    const double sums[4] = {m00 + m11 + m22, m00 - m11 - m22, m11 - m00 - m22, m22 - m00 - m11};
    int winner = 0;
    for (int i = 1; i < 4; ++i)
        if (sums[i] > sums[winner]) winner = i;
    const double e = 0.5 * std::sqrt(std::max(0.0, sums[winner] + 1.0));
    const double f = 0.25 / e;
    double q[4];  // w, x, y, z
    // For a rotation, axis[1][2] - axis[2][1] equals 4wx. When w won, f is 1/(4w), so the product
    // is x with its sign right. The other cases divide the matching sums and differences by their
    // own winner in the same way.
    switch (winner) {
        case 0:
            q[0] = e;
            q[1] = f * (axis[1][2] - axis[2][1]);
            q[2] = f * (axis[2][0] - axis[0][2]);
            q[3] = f * (axis[0][1] - axis[1][0]);
            break;
        case 1:
            q[1] = e;
            q[0] = f * (axis[1][2] - axis[2][1]);
            q[2] = f * (axis[0][1] + axis[1][0]);
            q[3] = f * (axis[0][2] + axis[2][0]);
            break;
        case 2:
            q[2] = e;
            q[0] = f * (axis[2][0] - axis[0][2]);
            q[1] = f * (axis[0][1] + axis[1][0]);
            q[3] = f * (axis[2][1] + axis[1][2]);
            break;
        default:
            q[3] = e;
            q[0] = f * (axis[0][1] - axis[1][0]);
            q[1] = f * (axis[2][0] + axis[0][2]);
            q[2] = f * (axis[1][2] + axis[2][1]);
            break;
    }
    // Columns of a sheared matrix are not perpendicular, so the four terms need not form a unit
    // quaternion until they are divided by their length. The winning term keeps n above zero.
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    rotation = math::Quaternion(FromDouble(q[0] / n), FromDouble(q[1] / n), FromDouble(q[2] / n), FromDouble(q[3] / n));
}

// ---- Bone records ----

Skeleton::Bone::Bone() : name(nullptr), children(mem::g_pCurrentHeap, nullptr, 16), parent(nullptr), nodeIndex(-1) {}

// Frees the name but not the child bones; DeleteTree is what releases a whole tree.
Skeleton::Bone::~Bone()
{
    delete[] name;
}

// Children go first, because the list that reaches them lives inside the parent. A null root is
// accepted, so the result of GetBoneHierarchy can be passed without a check.
void Skeleton::Bone::DeleteTree(Bone* p_pRoot)
{
    if (!p_pRoot) return;
    for (ZUL::ListIterator it = p_pRoot->children.First(); !it.IsEnd(); ++it) DeleteTree(static_cast<Bone*>(*it));
    delete p_pRoot;
}

void Skeleton::Bone::PrintHierarchy(int p_iDepth) const
{
    for (int i = 0; i < p_iDepth; ++i) DebugPrintf("  ");
    DebugPrintf("%s\n", NameOr(name));
    for (ZUL::ListIterator it = children.First(); !it.IsEnd(); ++it)
        static_cast<const Bone*>(*it)->PrintHierarchy(p_iDepth + 1);
}

// ---- Construction ----

Skeleton::Skeleton(CPVRTModelPOD* p_pPod)
    : m_pPackedModel(nullptr),
      m_pPOD(p_pPod),
      m_pLocalMatrices(nullptr),
      m_pBlendTransforms(nullptr),
      m_boneIndices(mem::g_pCurrentHeap),
      m_bBlendCleared(true),
      m_uSlotCount(0)
{
    // Runs before the null check so that even a skeleton without a model has both arrays
    // allocated.
    Init(p_pPod ? p_pPod->nodeCount : 0);
    if (!p_pPod) return;
    const uint64_t first = uint64_t(p_pPod->meshNodeCount) + p_pPod->lightCount + p_pPod->cameraCount;
    // Bone indices count from the first node after the mesh, light and camera nodes. With 3, 1 and
    // 1 of those and 20 nodes in all, node 5 gets index 0 and node 19 index 14. If two nodes share
    // a name, the later one keeps the entry.
    for (uint64_t i = 0; first + i < p_pPod->nodeCount; ++i)
        m_boneIndices[NameOr(p_pPod->nodes[first + i].name)] = unsigned(i);
}

Skeleton::Skeleton(collada::ColladaModel* p_pModel)
    : m_pPackedModel(p_pModel),
      m_pPOD(nullptr),
      m_pLocalMatrices(nullptr),
      m_pBlendTransforms(nullptr),
      m_boneIndices(mem::g_pCurrentHeap),
      m_bBlendCleared(true),
      m_uSlotCount(0)
{
    Init(p_pModel ? p_pModel->m_lBones.GetCount() : 0);
    if (!p_pModel) return;
    // An empty entry is skipped without closing the gap, so an index from this table is also the
    // position in m_lBones that GetBoneName and GetInvBindMatrix read.
    for (uint32_t i = 0; i < p_pModel->m_lBones.GetCount(); ++i)
        if (p_pModel->m_lBones[i]) m_boneIndices[p_pModel->m_lBones[i]->GetName()] = i;
}

void Skeleton::Init(unsigned p_uSlots)
{
    // Init reads m_pPOD to choose the starting quaternion, so a constructor has to set the model
    // pointers before calling it.
    m_uSlotCount = p_uSlots;
    // Local matrices start as identities so that a palette built before any
    // blend reads defined values.
    m_pLocalMatrices = new math::Matrix4[p_uSlots ? p_uSlots : 1]();
    m_pBlendTransforms = new InterpableTransform[p_uSlots ? p_uSlots : 1]();
    const math::Fixed one(1), zero;
    const math::Quaternion identity =
        m_pPOD ? math::Quaternion(zero, zero, zero, one) : math::Quaternion(one, zero, zero, zero);
    for (unsigned i = 0; i < p_uSlots; ++i) {
        m_pBlendTransforms[i].rotation = identity;
        m_pBlendTransforms[i].translation = math::Vec3D(zero, zero, zero);
        m_pBlendTransforms[i].scale = math::Vec3D(one, one, one);
    }
}

Skeleton::~Skeleton()
{
    // The model is not released here: the skeleton only borrows the pointer, and the model has to
    // outlive every call that reads it.
    delete[] m_pLocalMatrices;
    delete[] m_pBlendTransforms;
}

// ---- Lookups ----

const SPODNode* Skeleton::PodMeshNodeOf(const SubMesh* p_pSub) const
{
    // m_iIndex is used as a position in the POD's node array. A packed model has no POD, so this
    // returns null and the lookups built on it fail in turn.
    if (!m_pPOD || !p_pSub || p_pSub->m_iIndex < 0 || uint32_t(p_pSub->m_iIndex) >= m_pPOD->nodeCount) return nullptr;
    return &m_pPOD->nodes[p_pSub->m_iIndex];
}

const SPODMesh* Skeleton::PodMeshOf(const SubMesh* p_pSub) const
{
    // Takes two steps: the sub mesh names a node, and that node's index names the mesh data.
    // Several nodes can therefore share one mesh.
    const SPODNode* node = PodMeshNodeOf(p_pSub);
    if (!node || node->index < 0 || uint32_t(node->index) >= m_pPOD->meshCount) return nullptr;
    return &m_pPOD->meshes[node->index];
}

int Skeleton::BatchNode(const SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition) const
{
    const SPODMesh* mesh = PodMeshOf(p_pSub);
    if (!mesh || !mesh->batchBones || p_uBatch >= mesh->batchCount || p_uPosition >= mesh->batchBoneMax) return -1;
    // The table has one row of batchBoneMax entries per batch. With a row width of 8, batch 2 and
    // position 3 read entry 2 * 8 + 3 = 19. The position is checked against the row width only;
    // the number of entries in use comes from GetBoneCountInBatch.
    const int32_t n = int32_t(mesh->batchBones[uint64_t(p_uBatch) * mesh->batchBoneMax + p_uPosition]);
    if (n < 0 || uint32_t(n) >= m_pPOD->nodeCount) return -1;
    return n;
}

unsigned Skeleton::GetBatchCount(SubMesh* p_pSub) const
{
    if (m_pPackedModel) return 1;
    const SPODMesh* mesh = PodMeshOf(p_pSub);
    return mesh ? mesh->batchCount : 0;
}

unsigned Skeleton::GetBoneCountInBatch(SubMesh* p_pSub, unsigned p_uBatch) const
{
    if (m_pPackedModel) return m_pPackedModel->m_lBones.GetCount();
    const SPODMesh* mesh = PodMeshOf(p_pSub);
    if (!mesh || !mesh->batchBoneCounts || p_uBatch >= mesh->batchCount) return 0;
    const uint32_t count = mesh->batchBoneCounts[p_uBatch];
    // A stored count larger than the row is cut to the row width, so a loop over the result does
    // not run on into the next batch's bones.
    return count < mesh->batchBoneMax ? count : mesh->batchBoneMax;
}

const char* Skeleton::GetBoneName(unsigned p_uBone) const
{
    if (m_pPackedModel) {
        if (p_uBone >= m_pPackedModel->m_lBones.GetCount() || !m_pPackedModel->m_lBones[p_uBone]) return "";
        return m_pPackedModel->m_lBones[p_uBone]->GetName();
    }
    if (!m_pPOD) return "";
    // Adds the same offset that the POD constructor subtracted, so an index from GetBoneIndex
    // leads back to its name.
    const uint64_t pos = uint64_t(m_pPOD->meshNodeCount) + m_pPOD->lightCount + m_pPOD->cameraCount + p_uBone;
    return pos < m_pPOD->nodeCount ? NameOr(m_pPOD->nodes[pos].name) : "";
}

bool Skeleton::GetBoneIndex(const char* p_szName, unsigned& p_uOut)
{
    if (!p_szName) return false;
    return m_boneIndices.TryGetValue(p_szName, p_uOut);
}

bool Skeleton::GetBatchBoneIndex(SubMesh* p_pSub, int p_iBatch, const char* p_szName, unsigned& p_uOut)
{
    // With a single batch of all bones, the position in the batch and the bone index are the same
    // number.
    if (m_pPackedModel) return GetBoneIndex(p_szName, p_uOut);
    if (!m_pPOD || !p_szName || p_iBatch < 0) return false;
    const unsigned count = GetBoneCountInBatch(p_pSub, unsigned(p_iBatch));
    for (unsigned q = 0; q < count; ++q) {
        const int n = BatchNode(p_pSub, unsigned(p_iBatch), q);
        if (n >= 0 && str::equals(NameOr(m_pPOD->nodes[n].name), p_szName, true)) {
            // For a POD the result is the position inside this batch, as BatchNode and
            // GetInvBindMatrix take it, and not the index that GetBoneIndex gives.
            p_uOut = q;
            return true;
        }
    }
    return false;
}

void PODGetInvBindMatrix(math::Matrix4& p_out, CPVRTModelPOD* p_pPod, const SPODNode& p_bone, const SPODNode& p_mesh)
{
    // Frame 0 serves as the bind pose. SetFrame changes the model itself, so the current frame is
    // remembered here and set again at the end; otherwise asking for a bind matrix would disturb
    // an animation in progress.
    const int saved = p_pPod->GetFrame();
    p_pPod->SetFrame(0);
    PVRTMATRIXx a, b, inv, out;
    p_pPod->GetWorldMatrix(a, p_mesh);
    p_pPod->GetWorldMatrix(b, p_bone);
    // A singular bone matrix has no inverse: the identity stands in for it.
    PVRTMatrixIdentityX(inv);
    PVRTMatrixInverseX(inv, b);
    // Combines the mesh's world matrix with the inverse of the bone's, which takes a vertex from
    // mesh space through world space into the space of the bone.
    PVRTMatrixMultiplyX(out, a, inv);
    p_out = PodToMatrix4(out);
    p_pPod->SetFrame(saved);
}

void Skeleton::GetInvBindMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition)
{
    // When the bone cannot be found, the function returns without a signal and *p_pOut keeps its
    // old value, so a caller should fill it beforehand.
    if (!p_pOut) return;
    if (m_pPackedModel) {
        if (p_uPosition < m_pPackedModel->m_lBones.GetCount() && m_pPackedModel->m_lBones[p_uPosition])
            *p_pOut = m_pPackedModel->m_lBones[p_uPosition]->GetInvBindMatrix();
        return;
    }
    if (!m_pPOD) return;
    const SPODNode* meshNode = PodMeshNodeOf(p_pSub);
    const int n = BatchNode(p_pSub, p_uBatch, p_uPosition);
    if (!meshNode || n < 0) return;
    PODGetInvBindMatrix(*p_pOut, m_pPOD, m_pPOD->nodes[n], *meshNode);
}

void Skeleton::GetBindMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition)
{
    if (!p_pOut) return;
    // The inversion runs even if this call wrote nothing, so the matrix passed in should already
    // hold defined values; an identity is the simplest choice.
    GetInvBindMatrix(p_pOut, p_pSub, p_uBatch, p_uPosition);
    p_pOut->Inverse();
}

void Skeleton::GetNodeMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, int p_iFrame)
{
    const SPODNode* node = PodMeshNodeOf(p_pSub);
    if (!p_pOut || !node) return;
    // SetFrame takes the frame in 16.16, so frame 3 becomes 196608; shifting as unsigned keeps a
    // negative frame clear of a signed shift. Unlike PODGetInvBindMatrix, this leaves the model at
    // the new frame.
    m_pPOD->SetFrame(int(uint32_t(p_iFrame) << 16));
    PVRTMATRIXx m;
    m_pPOD->GetWorldMatrix(m, *node);
    *p_pOut = PodToMatrix4(m);
}

bool Skeleton::GetCamera(math::Vec3D* p_pFrom, math::Vec3D* p_pTo, math::Vec3D* p_pUp, math::Fixed* p_pFov,
                         int p_iCamera)
{
    if (p_iCamera < 0 || m_pPackedModel || !m_pPOD || uint32_t(p_iCamera) >= m_pPOD->cameraCount) return false;
    // All four outputs are required, and both checks come before any write, so a false result
    // leaves them untouched.
    if (!p_pFrom || !p_pTo || !p_pUp || !p_pFov) return false;
    PVRTVECTOR3x from{}, to{}, up{};
    const int fov = m_pPOD->GetCamera(from, to, up, unsigned(p_iCamera));
    *p_pFrom = math::Vec3D(math::Fixed::FromRaw(from.x), math::Fixed::FromRaw(from.y), math::Fixed::FromRaw(from.z));
    *p_pTo = math::Vec3D(math::Fixed::FromRaw(to.x), math::Fixed::FromRaw(to.y), math::Fixed::FromRaw(to.z));
    *p_pUp = math::Vec3D(math::Fixed::FromRaw(up.x), math::Fixed::FromRaw(up.y), math::Fixed::FromRaw(up.z));
    *p_pFov = math::Fixed::FromRaw(fov);
    return true;
}

int Skeleton::GetCameraIndexByName(const char* p_szName) const
{
    if (m_pPackedModel || !m_pPOD || !p_szName) return -1;
    for (uint32_t i = 0; i < m_pPOD->cameraCount; ++i) {
        // Camera nodes follow the mesh and light nodes: with 3 mesh nodes and 2 lights, camera 1
        // is node 6. The result counts from the first camera, which is the range GetCamera
        // accepts.
        const uint64_t pos = uint64_t(m_pPOD->meshNodeCount) + m_pPOD->lightCount + i;
        if (pos >= m_pPOD->nodeCount) break;
        if (std::strcmp(NameOr(m_pPOD->nodes[pos].name), p_szName) == 0) return int(i);
    }
    return -1;
}

namespace {

Skeleton::Bone* FindBone(ZUL::LinkedList& p_all, int p_iNode)
{
    // A linear search by node index, which is what keeps a node from getting two bones when
    // several batches or children refer to it.
    for (ZUL::ListIterator it = p_all.First(); !it.IsEnd(); ++it)
        if (static_cast<Skeleton::Bone*>(*it)->nodeIndex == p_iNode) return static_cast<Skeleton::Bone*>(*it);
    return nullptr;
}

// The most ancestors a bone of the hierarchy tree may have: the tree is
// built, printed and freed by recursion, so a longer chain ends its branch.
const uint32_t kMaxBoneDepth = 1024;

// Does the parent chain of a node reach a root within the node count and
// the depth bound?
bool PodChainEnds(const CPVRTModelPOD& p_pod, int p_iNode)
{
    int p = p_pod.nodes[p_iNode].parentIndex;
    // A node with k ancestors succeeds at step k, so 1024 ancestors still pass. The comparison
    // with p_iNode catches a loop through the node itself; a loop further up, such as 7 to 3 to 4
    // to 3, is ended only by the step limit.
    for (uint32_t steps = 0; steps <= p_pod.nodeCount && steps <= kMaxBoneDepth; ++steps) {
        if (p < 0) return true;
        if (uint32_t(p) >= p_pod.nodeCount || p == p_iNode) return false;
        p = p_pod.nodes[p].parentIndex;
    }
    return false;
}

}  // namespace

Skeleton::Bone* Skeleton::AddBone(ZUL::LinkedList& p_all, SPODNode* p_pNode, CPVRTModelPOD* p_pPod)
{
    Bone* bone = new Bone();
    // The bone gets its own copy because its destructor deletes the name.
    bone->name = str::dup(NameOr(p_pNode->name));
    bone->nodeIndex = int(p_pNode - p_pPod->nodes);
    p_all.PushBack(bone);
    const int p = p_pNode->parentIndex;
    // A bad or cyclic parent chain ends the branch here.
    if (p < 0 || !PodChainEnds(*p_pPod, bone->nodeIndex)) return bone;
    // PodChainEnds has shown that p is in range and that the chain above it ends, so the recursion
    // does too. An existing parent is reused, which joins siblings under one bone.
    Bone* parent = FindBone(p_all, p);
    if (!parent) parent = AddBone(p_all, &p_pPod->nodes[p], p_pPod);
    bone->parent = parent;
    parent->children.PushBack(bone);
    return bone;
}

Skeleton::Bone* Skeleton::GetBoneHierarchy(SubMesh* p_pSub)
{
    if (m_pPackedModel || !m_pPOD) return nullptr;
    const SPODMesh* mesh = PodMeshOf(p_pSub);
    if (!mesh) return nullptr;
    ZUL::LinkedList all(mem::g_pCurrentHeap, nullptr, 16);
    // Batches may repeat a bone, so the union is collected in one list. AddBone also brings in
    // ancestors that no batch names.
    for (unsigned b = 0; b < mesh->batchCount; ++b) {
        const unsigned count = GetBoneCountInBatch(p_pSub, b);
        for (unsigned q = 0; q < count; ++q) {
            const int n = BatchNode(p_pSub, b, q);
            if (n >= 0 && !FindBone(all, n)) AddBone(all, &m_pPOD->nodes[n], m_pPOD);
        }
    }
    Bone* root = nullptr;
    // The extra roots are gathered first and freed after the loop, because deleting a tree at once
    // would free bones that the walk over the list has yet to read.
    ZUL::LinkedList others(mem::g_pCurrentHeap, nullptr, 16);
    for (ZUL::ListIterator it = all.First(); !it.IsEnd(); ++it) {
        Bone* bone = static_cast<Bone*>(*it);
        if (bone->parent) continue;
        if (!root) {
            root = bone;
        } else {
            others.PushBack(bone);
        }
    }
    // Trees other than the first cannot be reached from the result: free them.
    for (ZUL::ListIterator it = others.First(); !it.IsEnd(); ++it) Bone::DeleteTree(static_cast<Bone*>(*it));
    // The caller owns the tree and frees it with DeleteTree. The result is null when no batch
    // names a valid bone.
    return root;
}

}  // namespace gfx
