/*
 * Poses and draws single sub-meshes of an actor's model, as nodes of the scene tree or as
 * free-standing renderables. Setting a sub-mesh copies its draw range and sizes one bone palette
 * per batch; the node's update then fills those palettes from the actor's first track or from the
 * skeleton's blend transforms, or moves a rigid part by its animated matrix; the draw call reads
 * what the update left. The blend transforms are shared between actors, so an actor's pose must be
 * blended into them before its nodes read them. Skinned drawing uses the GL matrix palette where
 * there is one and blends on the CPU otherwise.
 */
#include "scene/SCN_RenderableNode.h"

#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_CpuSkinning.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_State_GLES11.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_ActorDefinition.h"
#include "scene/SCN_Animation.h"
#include "scene/SCN_AnimationTrack.h"

namespace scene {

namespace {

// Gives null both for no sub-mesh and for a rigid one, so callers need a single test; the
// IsSkinned check is what makes the downcast valid.
const gfx::SkinnedSubMesh* SkinOf(const gfx::SubMesh* p_pSub)
{
    return p_pSub && p_pSub->IsSkinned() ? static_cast<const gfx::SkinnedSubMesh*>(p_pSub) : nullptr;
}

gfx::StateGLES11* GLState()
{
    return static_cast<gfx::StateGLES11*>(gfx::State::m_pInstance);
}

// The cursor's whole frame (towards minus infinity), as 16.16.
math::Fixed Floor(math::Fixed p_c)
{
    // Clearing the low 16 bits rounds down for negative values too: -0.5 is raw -0x8000 and
    // becomes -0x10000, which is -1.
    return math::Fixed::FromRaw(p_c.Raw() & ~0xffff);
}
int Whole(math::Fixed p_c)
{
    // Rounds down like Floor, so that Whole plus Frac gives the cursor back: -1.25 splits into -2
    // and 0.75.
    return p_c.Raw() >> 16;
}
math::Fixed Frac(math::Fixed p_c)
{
    return math::Fixed::FromRaw(p_c.Raw() & 0xffff);
}
// The nearest whole frame, halves up, in 64 bits so the top of the range
// does not wrap.
int Nearest(math::Fixed p_c)
{
    // 2.5 is raw 0x28000; adding 0x8000 gives 0x30000, frame 3. In the same way -2.5 gives -2.
    return int((int64_t(p_c.Raw()) + 0x8000) >> 16);
}
math::Fixed NearestFrame(math::Fixed p_c)
{
    const int n = Nearest(p_c);
    // A cursor of 32767.5 or more rounds to 32768, which 16.16 cannot hold, so the result stays at
    // 32767.0.
    return n > 32767 ? math::Fixed::FromRaw(0x7fff0000) : math::Fixed(n);
}

// The palettes of a skinned sub-mesh for the actor's track 0 when the actor
// samples directly (Update, case one).
void SampleDirect(gfx::Skeleton* K, gfx::SubMesh* s, BonePalettes& p, const ActorDefinition* R, const Animation* M,
                  const Animation* X, math::Fixed p_fMainWeight)
{
    // The skin is used without a null test: the caller must pass a skinned sub-mesh, as Update
    // does after its IsSkinned check.
    const gfx::SkinnedSubMesh* skin = SkinOf(s);
    // The smaller of the two counts bounds the loops, so that neither the batches nor the palettes
    // are overrun.
    const unsigned uBatches =
        skin->m_uBatchCount < unsigned(p.m_iPaletteCount) ? skin->m_uBatchCount : unsigned(p.m_iPaletteCount);
    // Two animations mean a transition: both are sampled at whole frame plus fraction, and the
    // last argument is the complement of the main weight, so a main weight of 0.75 passes 0.25.
    if (M && X) {
        const ZUL::sptr<gfx::Animation> rx = R ? R->GetResource(X->m_sName) : ZUL::sptr<gfx::Animation>();
        const ZUL::sptr<gfx::Animation> rm = R ? R->GetResource(M->m_sName) : ZUL::sptr<gfx::Animation>();
        for (unsigned b = 0; b < uBatches; ++b) {
            if (rx) {
                K->GetSkeletonMatricesWithAnims(p.m_pPalettes[b], s, b, rm, Whole(M->m_fCursor), Whole(M->m_fStart),
                                                Whole(M->m_fEnd), Frac(M->m_fCursor), M->m_iMode == 1, rx,
                                                Whole(X->m_fCursor), Whole(X->m_fStart), Whole(X->m_fEnd),
                                                Frac(X->m_fCursor), X->m_iMode == 1, math::Fixed(1) - p_fMainWeight);
            } else {
                // Without a resource for the second animation there is nothing to mix in: the pose
                // is taken at the main cursor's whole frame, and its fraction and the weight go
                // unused.
                K->GetSkeletonMatrices(p.m_pPalettes[b], s, b, Floor(M->m_fCursor), false, -1, -1);
            }
        }
        return;
    }
    const Animation* A = M ? M : X;
    if (A == nullptr) return;
    // A lone animation is shown at its nearest whole frame, with no blending between frames.
    const math::Fixed f = NearestFrame(A->m_fCursor);
    const ZUL::sptr<gfx::Animation> r = R ? R->GetResource(A->m_sName) : ZUL::sptr<gfx::Animation>();
    for (unsigned b = 0; b < uBatches; ++b) {
        if (r)
            K->GetSkeletonMatricesWithAnim(p.m_pPalettes[b], s, b, f, r);
        else
            K->GetSkeletonMatrices(p.m_pPalettes[b], s, b, f, false, -1, -1);
    }
}

}  // namespace

// ---- palettes ------------------------------------------------------------------

BonePalettes::BonePalettes() : m_pPalettes(nullptr), m_pSizes(nullptr), m_iPaletteCount(0) {}

BonePalettes::~BonePalettes()
{
    Free();
}

// Leaves the pointers null and the count zero, so it may run repeatedly: the owners' destructors
// call it, and the destructor here calls it again after them.
void BonePalettes::Free()
{
    for (int b = 0; b < m_iPaletteCount && m_pPalettes; ++b) delete[] m_pPalettes[b];
    delete[] m_pPalettes;
    delete[] m_pSizes;
    m_pPalettes = nullptr;
    m_pSizes = nullptr;
    m_iPaletteCount = 0;
}

void BonePalettes::Allocate(const gfx::SubMesh* p_pSub)
{
    Free();
    const gfx::SkinnedSubMesh* skin = SkinOf(p_pSub);
    if (skin == nullptr) return;
    const unsigned uBatches = skin->m_uBatchCount;
    m_iPaletteCount = int(uBatches);
    // At least one entry is made, so the array is not null for a skin with no batches, and
    // GetBoneMatrix can still go on to its blend transform lookup. The entries start null.
    m_pPalettes = new math::Matrix4*[uBatches ? uBatches : 1]();
    m_pSizes = new unsigned[uBatches ? uBatches : 1]();
    for (unsigned b = 0; b < uBatches; ++b) {
        m_pSizes[b] = skin->m_pBatches[b].boneCount;
        m_pPalettes[b] = new math::Matrix4[m_pSizes[b] ? m_pSizes[b] : 1];
    }
}

// Gives 0 for a batch without a palette and otherwise the smaller count: a palette sized for 20
// bones and a request for 24 give 20.
unsigned BonePalettes::Usable(unsigned p_uBatch, unsigned p_uBones) const
{
    if (p_uBatch >= unsigned(m_iPaletteCount) || m_pPalettes == nullptr) return 0;
    return p_uBones < m_pSizes[p_uBatch] ? p_uBones : m_pSizes[p_uBatch];
}

// The renderable's first vertex and primitive count are overwritten for each batch and stay at the
// last batch's values afterwards. Later skinned draws set them again, and rigid draws use the
// values from SetSubMesh.
void DrawSkinned(gfx::Renderable* p_pRenderable, const gfx::SubMesh* p_pSub, const BonePalettes& p_palettes,
                 gfx::CpuSkinning*& p_pCpu)
{
    const gfx::SkinnedSubMesh* skin = SkinOf(p_pSub);
    gfx::StateGLES11* pState = GLState();
    if (skin == nullptr || pState == nullptr) return;
    if (!pState->HasMatrixPalette()) {
        // No palette on this GL: the vertices are blended here and drawn from
        // a buffer of their own, batch by batch as on the palette path.
        if (p_pCpu == nullptr) p_pCpu = new gfx::CpuSkinning();
        // The blender is created at the first draw that needs it and kept through the caller's
        // pointer, so later draws reuse it; the caller deletes it.
        if (!p_pCpu->Prepare(skin)) return;
        p_pCpu->Skin(skin, p_palettes.m_pPalettes, unsigned(p_palettes.m_iPaletteCount));
        gfx::VertexDefinition* pOwn = p_pRenderable->m_pVertexDefinition;
        const ZUL::sptr<gfx::MaterialInstance> spInstance = p_pRenderable->GetMaterial();
        const ZUL::sptr<gfx::Material> spMaterial(spInstance ? spInstance->GetParent() : nullptr);
        const bool bQueue = gfx::RenderQueue::m_bIsRendering;
        if (bQueue) gfx::RenderQueue::BindVertexLayout(p_pCpu->GetDefinition(), spMaterial);
        // The draw call works on the renderable's own definition, so the blended one is swapped in
        // for the loop and the original must be put back after it.
        p_pRenderable->m_pVertexDefinition = p_pCpu->GetDefinition();
        for (unsigned b = 0; b < skin->m_uBatchCount; ++b) {
            p_pRenderable->m_uiFirstVertex = skin->m_pBatches[b].firstIndex;
            p_pRenderable->m_uiNumPrimitives = skin->m_pBatches[b].triangleCount;
            p_pRenderable->InvokeDrawCallGLES11();
        }
        p_pRenderable->m_pVertexDefinition = pOwn;
        // The queue keeps the part's own streams bound for the next object.
        if (bQueue && pOwn != nullptr) gfx::RenderQueue::BindVertexLayout(pOwn, spMaterial);
        return;
    }
    // Enabled once around all batches and switched off at the end, so that the next draw does not
    // go through the palette. The early returns all come before this point, which keeps the two
    // calls paired.
    pState->EnableMatrixPalette();
    for (unsigned b = 0; b < skin->m_uBatchCount; ++b) {
        const gfx::SkinnedSubMesh::BoneBatch& batch = skin->m_pBatches[b];
        p_pRenderable->m_uiFirstVertex = batch.firstIndex;
        p_pRenderable->m_uiNumPrimitives = batch.triangleCount;
        // Only the matrices the palette holds are uploaded.
        const unsigned uBones = p_palettes.Usable(b, batch.boneCount);
        for (unsigned j = 0; j < uBones; ++j) pState->SetMatrixPaletteBone(j, p_palettes.m_pPalettes[b][j]);
        p_pRenderable->InvokeDrawCallGLES11();
    }
    pState->DisableMatrixPalette();
}

namespace {

// Draws a renderable's sub-mesh: through the fixed pipeline, or skinned with
// its bone palettes when the sub-mesh has a skin. Nothing without a sub-mesh.
void DrawSubMesh(gfx::Renderable* p_pRenderable, const gfx::SubMesh* p_pSub, const BonePalettes& p_palettes,
                 gfx::CpuSkinning*& p_pCpu)
{
    if (p_pSub == nullptr) return;
    if (!p_pSub->IsSkinned()) {
        p_pRenderable->InvokeDrawCallGLES11();
        return;
    }
    DrawSkinned(p_pRenderable, p_pSub, p_palettes, p_pCpu);
}

}  // namespace

// ---- renderable node -----------------------------------------------------------

RenderableNode::RenderableNode(Scene3D* p_pScene, bool p_bParentOwned)
    : gfx::Renderable(), Node(p_pScene, p_bParentOwned), m_pSubMesh(nullptr), m_nodeMatrix(), m_pCpuSkinning(nullptr)
{
}

RenderableNode::~RenderableNode()
{
    Free();
    delete m_pCpuSkinning;
    // The definition belongs to the sub-mesh and was only borrowed, so the pointer is dropped
    // before the Renderable base is destroyed.
    m_pVertexDefinition = nullptr;
}

void RenderableNode::SetSubMesh(gfx::SubMesh* p_pSubMesh)
{
    m_pSubMesh = p_pSubMesh;
    if (p_pSubMesh == nullptr) {
        m_pVertexDefinition = nullptr;
        m_uiNumPrimitives = 0;
        Free();
        return;
    }
    m_pVertexDefinition = p_pSubMesh->m_pVertexDefinition;
    m_uiNumPrimitives = p_pSubMesh->m_uPrimitiveCount;
    m_uiFirstVertex = p_pSubMesh->m_uStartIndex;
    m_ePrimitiveType = gfx::PrimitiveType(p_pSubMesh->m_ePrimitiveType);
    // This is the local box; UpdateTransform makes the world box from it when it next runs on a
    // dirty node.
    m_boundingBox = p_pSubMesh->m_box;
    // A rigid sub-mesh keeps no palettes: old ones would not match its
    // (absent) batches.
    Allocate(p_pSubMesh);
}

// Climbs from the parent upwards to the nearest actor, so a part hung below another part finds it
// too; null when no ancestor is an actor.
Actor* RenderableNode::GetParentActor() const
{
    for (Node* n = m_pParent; n; n = n->GetParent())
        if (n->GetType() == NODE_TYPE_ACTOR) return static_cast<Actor*>(n);
    return nullptr;
}

// Gives null for a rigid sub-mesh even if its mesh has a skeleton. Update needs that skeleton for
// rigid parts and therefore reads it from the mesh directly.
gfx::Skeleton* RenderableNode::GetSkeleton() const
{
    if (m_pSubMesh == nullptr || !m_pSubMesh->IsSkinned() || m_pSubMesh->m_pMesh == nullptr) return nullptr;
    return m_pSubMesh->m_pMesh->m_pSkeleton;
}

math::AxisAlignedBox RenderableNode::GetGeometryBoundingBox() const
{
    return m_pSubMesh ? m_pSubMesh->m_box : EmptyBox();
}

// Uses the world matrix as it stands and does not refresh it, so on a dirty node the box is that
// of the last UpdateTransform.
math::AxisAlignedBox RenderableNode::GetGeometryBoundingBoxTransformed() const
{
    return TransformBox(GetGeometryBoundingBox(), m_mTransform);
}

math::AxisAlignedBox TransformBox(const math::AxisAlignedBox& box, const math::Matrix4& p_m)
{
    math::AxisAlignedBox out = EmptyBox();
    if (IsEmptyBox(box)) return out;
    math::Vec3D corners[8];
    box.GetVertices(corners);
    for (const math::Vec3D& c : corners) {
        const math::Vec3D p = p_m * c;
        // Minimum and maximum are tested separately, without else, because the first corner has to
        // replace both sentinels. A box from -1 to 1 turned by 45 degrees about z grows to about
        // -1.414 to 1.414 in x and y.
        if (p.x < out.min.x) out.min.x = p.x;
        if (p.y < out.min.y) out.min.y = p.y;
        if (p.z < out.min.z) out.min.z = p.z;
        if (p.x > out.max.x) out.max.x = p.x;
        if (p.y > out.max.y) out.max.y = p.y;
        if (p.z > out.max.z) out.max.z = p.z;
    }
    return out;
}

void RenderableNode::Update(math::Fixed p_fDt)
{
    Actor* A = GetParentActor();
    gfx::SubMesh* s = m_pSubMesh;
    gfx::Skeleton* K = (s && s->m_pMesh) ? s->m_pMesh->m_pSkeleton : nullptr;
    AnimationTrack* T = (A && A->m_lTracks.GetCount() > 0) ? A->m_lTracks[0] : nullptr;
    const Animation* M = T ? T->m_pMain : nullptr;
    const Animation* X = T ? T->m_pNext : nullptr;
    if (A != nullptr && s != nullptr && K != nullptr) {
        if (s->IsSkinned()) {
            // With one track at most, a direct-sampling actor fills the palettes from its
            // animations; without a track they keep their last contents. In the other case the
            // shared blend transforms must already hold this actor's pose.
            if (A->m_bDirectSampling && A->m_lTracks.GetCount() <= 1) {
                if (T != nullptr) SampleDirect(K, s, *this, A->m_pDefinition, M, X, T->GetMainAnimWeight());
            } else {
                const gfx::SkinnedSubMesh* skin = SkinOf(s);
                for (unsigned b = 0; b < skin->m_uBatchCount && b < unsigned(m_iPaletteCount); ++b)
                    K->GetMatricesFromBlendTransforms(m_pPalettes[b], s, b);
            }
        } else if (M != nullptr && X == nullptr) {
            // Rigid parts follow the main animation only while no next one is set; during a
            // transition they keep their last matrix. The matrix must be written before the
            // transform is rebuilt from it.
            K->GetNodeMatrix(&m_nodeMatrix, s, Nearest(M->m_fCursor));
            // The whole subtree moves with the node: children are marked too.
            SetDirtyTransform();
            // Works only after the node is marked dirty, since it returns at once on a clean one.
            // Done before Node::Update, so the node's own transform is current by then.
            UpdateTransform();
        }
    }
    // Nodes hung below a drawn part are animated as well.
    Node::Update(p_fDt);
}

// Rebuilds the world matrix as parent, then mesh node matrix, then local transform, so the local
// one acts on the vertices first. Without a parent the mesh node matrix is not applied.
void RenderableNode::UpdateTransform()
{
    if (!m_bDirty) return;
    math::Matrix4 L;
    if (m_pParent == nullptr) {
        if (m_bManualTransform) {
            m_mTransform = m_mManualTransform;
        } else {
            m_qDerivedOrientation = m_qOrientation;
            m_vDerivedScale = m_vScale;
            m_vDerivedPosition = m_vPosition;
            m_mTransform.MakeTransform(m_vPosition, m_vScale, m_qOrientation);
        }
    } else if (m_bManualTransform) {
        m_mTransform = m_pParent->GetTransform() * m_nodeMatrix * m_mManualTransform;
    } else if (m_pParent->m_bManualTransform) {
        // Below a manually placed parent the derived values are simply the node's own local ones,
        // not parts of the world matrix.
        m_qDerivedOrientation = m_qOrientation;
        m_vDerivedScale = m_vScale;
        m_vDerivedPosition = m_vPosition;
        L.MakeTransform(m_vPosition, m_vScale, m_qOrientation);
        m_mTransform = m_pParent->GetTransform() * m_nodeMatrix * L;
    } else {
        // The parent is brought up to date first, because its matrix goes into this one; the
        // derived values are then split out of the finished world matrix.
        m_pParent->UpdateTransform();
        L.MakeTransform(m_vPosition, m_vScale, m_qOrientation);
        m_mTransform = m_pParent->GetTransform() * m_nodeMatrix * L;
        m_mTransform.Decompose(m_vDerivedScale, m_qDerivedOrientation, m_vDerivedPosition);
    }
    m_boundingBoxTransformed = EmptyBox();
    m_boundingBoxTransformed = TransformBox(m_boundingBox, m_mTransform);
    m_bDirty = 0;
    m_bMoved = 1;
}

// Looks for the bone in the batch palettes first and falls back on the skeleton's blend transforms
// for a bone no usable palette entry holds. Returns false, without writing the output, when
// neither source can give it.
bool RenderableNode::GetBoneMatrix(math::Matrix4* p_pOut, const char* p_sBone, bool p_bUpdate)
{
    if (m_pPalettes == nullptr || p_pOut == nullptr) return false;
    gfx::SubMesh* s = m_pSubMesh;
    gfx::Skeleton* K = GetSkeleton();
    const gfx::SkinnedSubMesh* skin = SkinOf(s);
    if (K == nullptr || skin == nullptr) return false;
    // The skeleton and its blend cache are shared by every actor of the
    // model and hold the pose of whichever blended last: this actor's own
    // pose is blended again before the cache is read.
    Actor* A = GetParentActor();
    // The pose is blended at most once per call, whether the update or the fallback asks for it
    // first.
    bool bOwnPose = false;
    auto ownPose = [&]() {
        if (A != nullptr && !bOwnPose) A->UpdateSkeleton(K);
        bOwnPose = true;
    };
    if (p_bUpdate) {
        // Must come before Update, which may fill the palettes from the blend transforms.
        ownPose();
        Update(math::Fixed());
    }
    for (unsigned b = 0; b < skin->m_uBatchCount; ++b) {
        unsigned j = 0;
        if (!K->GetBatchBoneIndex(s, int(b), p_sBone, j)) continue;
        // An index beyond the palette is passed over, and a later batch may still supply the bone.
        if (j >= Usable(b, skin->m_pBatches[b].boneCount)) continue;
        math::Matrix4 bind;
        K->GetBindMatrix(&bind, s, b, j);
        *p_pOut = m_pPalettes[b][j] * bind;
        return true;
    }
    // Direct sampling does not pose the palettes from the blend transforms, so these are not taken
    // as this actor's pose.
    if (A != nullptr && A->m_bDirectSampling && A->m_lTracks.GetCount() <= 1) return false;
    unsigned uBone = 0;
    if (!K->GetBoneIndex(p_sBone, uBone)) return false;
    ownPose();
    K->GetMatrixFromBlendTransforms(p_pOut, s, uBone);
    return true;
}

void RenderableNode::EnableMatrixPalette()
{
    if (GLState()) GLState()->EnableMatrixPalette();
}

void RenderableNode::DisableMatrixPalette()
{
    if (GLState()) GLState()->DisableMatrixPalette();
}

void RenderableNode::SetMatrixPaletteBone(unsigned int p_uIndex, const math::Matrix4& p_m)
{
    if (GLState()) GLState()->SetMatrixPaletteBone(p_uIndex, p_m);
}

void RenderableNode::Render()
{
    // A hidden node returns before its children are reached, so they are skipped with it.
    if (!m_bVisible) return;
    SetWorldMatrix(GetTransform());
    gfx::Renderable::Render();
    // Children are visited only while a queue is active and not yet drawing; otherwise only this
    // part is handled.
    if (gfx::RenderQueue::m_pActive != nullptr && !gfx::RenderQueue::m_bIsRendering) Node::Render();
}

void RenderableNode::ApplyLightingParams(gfx::LightingParams* p_pParams)
{
    if (Actor* A = GetParentActor()) A->ApplyLightingParams(p_pParams);
}

void RenderableNode::InvokeDrawCall()
{
    DrawSubMesh(this, m_pSubMesh, *this, m_pCpuSkinning);
}

// ---- sub-actor -----------------------------------------------------------------

SubActor::SubActor()
    : gfx::Renderable(),
      m_pName(nullptr),
      m_uNameHash(0),
      m_pSubMesh(nullptr),
      m_pActor(nullptr),
      m_matrix(),
      m_pCpuSkinning(nullptr)
{
}

SubActor::~SubActor()
{
    Free();
    delete m_pCpuSkinning;
    delete[] m_pName;
    m_pVertexDefinition = nullptr;
}

void SubActor::SetName(const char* p_sName)
{
    // A null name leaves the old name and its hash in place.
    if (p_sName == nullptr) return;
    delete[] m_pName;
    m_pName = str::dup(p_sName);
    m_uNameHash = ZUL::StringToHash(p_sName, 0);
}

void SubActor::SetSubMesh(gfx::SubMesh* p_pSubMesh, const ZUL::sptr<gfx::MaterialInstance>& p_spMaterial)
{
    m_pSubMesh = p_pSubMesh;
    // The reference may be this object's own member, when only the sub-mesh is to change; the
    // assignment is then skipped.
    if (&p_spMaterial != &m_spMatInstance) m_spMatInstance = p_spMaterial;
    if (p_pSubMesh == nullptr) {
        // The primitive count is left alone here; drawing still does nothing, since DrawSubMesh
        // returns when there is no sub-mesh.
        m_pVertexDefinition = nullptr;
        Free();
        return;
    }
    m_pVertexDefinition = p_pSubMesh->m_pVertexDefinition;
    m_uiNumPrimitives = p_pSubMesh->m_uPrimitiveCount;
    m_uiFirstVertex = p_pSubMesh->m_uStartIndex;
    m_ePrimitiveType = gfx::PrimitiveType(p_pSubMesh->m_ePrimitiveType);
    // The old palettes are discarded. This class has no update of its own, so whoever owns it has
    // to fill the new ones before drawing a posed skin.
    Allocate(p_pSubMesh);
}

void SubActor::ApplyLightingParams(gfx::LightingParams* p_pParams)
{
    // Without an actor the lighting parameters stay as the caller passed them.
    if (m_pActor) m_pActor->ApplyLightingParams(p_pParams);
}

void SubActor::InvokeDrawCall()
{
    DrawSubMesh(this, m_pSubMesh, *this, m_pCpuSkinning);
}

}  // namespace scene
