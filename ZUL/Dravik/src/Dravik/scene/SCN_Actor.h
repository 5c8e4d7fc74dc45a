#ifndef SCN_ACTOR_H
#define SCN_ACTOR_H

// The scene node of one 3D model instance, built from an actor definition:
// one branch per LOD level with a renderable node per drawn part, material
// choice through bindings, LOD choice by camera distance, lights, base-mesh
// replacement, and (SCN_ActorAnimation.cpp) animation tracks, skeleton
// blending, animation events, bone queries and model cameras.

#include "ZUL_HashTable.h"
#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/3D/GFX_Mesh.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "scene/SCN_ActorDefinition.h"
#include "scene/SCN_Animation.h"
#include "scene/SCN_Node.h"

namespace gfx {
class LightingParams;
class Skeleton;
}  // namespace gfx

namespace scene {

class AnimationTrack;
class Camera3D;
class Light;
class RenderableNode;

class Actor : public Node {
public:
    // The root of one LOD level, named "_LOD_<level>".
    class LODNode : public Node {
    public:
        explicit LODNode(Scene3D* p_pScene) : Node(p_pScene, false) {}
        NodeType GetType() const override { return NODE_TYPE_LOD; }
    };

    // The most lights the octree hands an actor.
    static const int kMaxLights = 20;

    Actor(Scene3D* p_pScene, const char* p_sDefinition);
    ~Actor() override;

    NodeType GetType() const override { return NODE_TYPE_ACTOR; }
    void Render() override;
    void Update(math::Fixed p_fDt) override;
    virtual void ApplyLightingParams(gfx::LightingParams* p_pParams);

    void SelectLOD(Camera3D* p_pCamera);
    LODNode* GetLODRootChild(unsigned p_uLevel, bool p_bCreate);
    void AddMeshNode(Node* p_pParent, const gfx::Mesh::MeshNode* p_pMeshNode, const ZUL::sptr<gfx::Mesh>& p_spMesh,
                     unsigned p_uLevel);
    void ChooseMaterial(RenderableNode* p_pNode, const char* p_sNodeName, const char* p_sMaterialName);
    void RefreshMaterials();
    void ChangeMaterialBinding(const char* p_sBindName, const char* p_sMaterialName);
    void BindMaterial(const char*, const char*) {}
    void AttachLights(Light** p_ppLights, int p_iCount);
    void ReplaceBaseMesh(const char* p_sBaseMesh, const char* p_sPath);
    RenderableNode* GetSubActor(const char* p_sName);
    void PrintNode(Node* p_pNode, int p_iDepth);
    void Dump() {}

    // Animation, bones and model cameras.
    void UpdateSkeleton(gfx::Skeleton* p_pSkeleton);
    Animation* GetAnimation(const char* p_sName);
    const char* GetAnimationName(unsigned p_uIndex);
    void SetAnim(Animation* p_pAnim, math::Fixed p_fBlend, int p_iTrack, bool p_bForce, math::Fixed p_fStartFrame);
    void SetAnim(const char* p_sAnim, math::Fixed p_fBlend, int p_iTrack, bool p_bForce, math::Fixed p_fStartFrame);
    void SetAnimTrackWeight(int p_iTrack, math::Fixed p_fWeight, math::Fixed p_fDuration);
    void RemoveAnimTrack(int p_iTrack);
    void AddAnimationResource(const char* p_sPath);
    void AnimReachedCallback(Animation::CallbackType p_eType, Animation* p_pAnim);
    static void _AnimReachedCallback(void* p_pUser, Animation::CallbackType p_eType, Animation* p_pAnim);
    void GetBoneMatrix(math::Matrix4* p_pOut, const char* p_sBone);
    void GetBoneNames(ZUL::ExpList<const char*>& p_out);
    int GetAttatchedCameraIndexByName(const char* p_sName);
    bool GetAttatchedCameraData(math::Vec3D* p_pFrom, math::Vec3D* p_pTo, math::Vec3D* p_pUp, math::Fixed* p_pFov,
                                int p_iCamera);
    Camera3D* GetCameraNode(const char* p_sName);

    static void LoadActorDefinition(const char* p_sPath);
    static void UnloadActorDefinition(const char* p_sPath);
    static ZUL::HashTable<ActorDefinition*>* m_pDefinitions;
    // The cached definition of exactly this path, or null.
    static ActorDefinition* FindDefinition(const char* p_sPath);

    ZUL::HashTable<Animation*> m_animations;
    ZUL::List<AnimationTrack*> m_lTracks;
    int m_bDirectSampling;
    ActorDefinition* m_pDefinition;
    char* m_sDefinitionName;
    Light* m_pAttachedLight;
    int m_iAttachedLightCount;
    ZUL::List<LODNode*> m_lLODRoots;
    ZUL::HashTable<ReplacementMesh*> m_replacements;
    int m_iSelectedLOD;
    BindingTable m_bindings;

private:
    // Gives the definition reference back (unloading steps 3 to 5).
    static void ReleaseDefinition(ActorDefinition* p_pDefinition);
    // The skeleton of the first mesh of a base mesh that carries one, for
    // camera queries; walks base meshes in order.
    gfx::Skeleton* CameraSkeleton(int p_iCamera, bool p_bByIndex, const char* p_sName, int* p_pIndex);
    void RunEvents(Animation* p_pAnim);
};

}  // namespace scene

#endif
