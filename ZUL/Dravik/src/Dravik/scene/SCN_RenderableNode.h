#ifndef SCN_RENDERABLENODE_H
#define SCN_RENDERABLENODE_H

// The scene node that draws one sub-mesh of an actor's mesh: a renderable
// for the render queue and a node in the actor's tree. A skinned sub-mesh is
// drawn batch by batch with one bone palette per batch, refreshed every
// frame from the parent actor's animation; a rigid one is placed by its mesh
// node's matrix (or that node's animated matrix).

#include <cstdint>

#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Matrix4.h"
#include "scene/SCN_Node.h"

namespace gfx {
class CpuSkinning;
class Skeleton;
class SubMesh;
}  // namespace gfx

namespace scene {

class Actor;

// Bone palettes of a skinned sub-mesh, one per batch, with their sizes;
// a base of the renderable node and of the sub-actor, whose fields
// m_pPalettes and m_iPaletteCount they are.
struct BonePalettes {
    BonePalettes();
    ~BonePalettes();
    BonePalettes(const BonePalettes&) = delete;
    BonePalettes& operator=(const BonePalettes&) = delete;

    void Free();
    // One identity palette per batch of the skinned sub-mesh.
    void Allocate(const gfx::SubMesh* p_pSub);
    // The matrices of palette b that may be written or uploaded for a batch
    // of p_uBones bones.
    unsigned Usable(unsigned p_uBatch, unsigned p_uBones) const;

    math::Matrix4** m_pPalettes;
    unsigned* m_pSizes;
    int m_iPaletteCount;
};

// The box around the eight corners of a box moved by a matrix; an empty box
// stays empty.
math::AxisAlignedBox TransformBox(const math::AxisAlignedBox& p_box, const math::Matrix4& p_m);

// The skinned draw of both classes: the palette batch by batch on GL, or the
// vertices blended on the CPU where GL has no matrix palette.
void DrawSkinned(gfx::Renderable* p_pRenderable, const gfx::SubMesh* p_pSub, const BonePalettes& p_palettes,
                 gfx::CpuSkinning*& p_pCpu);

class RenderableNode : public gfx::Renderable, public Node, public BonePalettes {
public:
    RenderableNode(Scene3D* p_pScene, bool p_bParentOwned);
    ~RenderableNode() override;

    void SetSubMesh(gfx::SubMesh* p_pSubMesh);
    void SetBaseMatrix(const math::Matrix4& p_m) { m_nodeMatrix = p_m; }
    Actor* GetParentActor() const;
    gfx::Skeleton* GetSkeleton() const;
    math::AxisAlignedBox GetGeometryBoundingBox() const;
    math::AxisAlignedBox GetGeometryBoundingBoxTransformed() const;
    bool GetBoneMatrix(math::Matrix4* p_pOut, const char* p_sBone, bool p_bUpdate);

    static void EnableMatrixPalette();
    static void DisableMatrixPalette();
    static void SetMatrixPaletteBone(unsigned int p_uIndex, const math::Matrix4& p_m);

    // Renderable side.
    void Render() override;
    void ApplyLightingParams(gfx::LightingParams* p_pParams) override;
    void InvokeDrawCall() override;

    // Node side.
    NodeType GetType() const override { return NODE_TYPE_RENDERABLE; }
    void Update(math::Fixed p_fDt) override;
    void UpdateTransform() override;

    gfx::SubMesh* m_pSubMesh;
    math::Matrix4 m_nodeMatrix;

private:
    gfx::CpuSkinning* m_pCpuSkinning;
};

// A renderable (not a node) of one named sub-mesh with its own palettes and
// material instance; its world matrix is whatever its owner sets.
class SubActor : public gfx::Renderable, public BonePalettes {
public:
    SubActor();
    ~SubActor() override;

    void SetName(const char* p_sName);
    void SetSubMesh(gfx::SubMesh* p_pSubMesh, const ZUL::sptr<gfx::MaterialInstance>& p_spMaterial);
    // The actor whose lights the sub-actor is drawn with.
    void SetActor(Actor* p_pActor) { m_pActor = p_pActor; }

    void Render() override { gfx::Renderable::Render(); }
    void ApplyLightingParams(gfx::LightingParams* p_pParams) override;
    void InvokeDrawCall() override;

    char* m_pName;
    uint32_t m_uNameHash;
    gfx::SubMesh* m_pSubMesh;
    Actor* m_pActor;
    math::Matrix4 m_matrix;

private:
    gfx::CpuSkinning* m_pCpuSkinning;
};

}  // namespace scene

#endif
