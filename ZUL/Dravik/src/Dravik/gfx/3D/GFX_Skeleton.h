#ifndef GFX_SKELETON_H
#define GFX_SKELETON_H

// A mesh's bones over its POD or packed model: names and numbers, bone
// batches, bind poses, the blend cache and the bone palettes.

#include <cstdint>

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Vec3D.h"

class CPVRTModelPOD;
struct SPODMesh;
struct SPODNode;

namespace gfx {

namespace collada {
class ColladaModel;
}

class Animation;
class SubMesh;

struct InterpableTransform {
    math::Quaternion rotation;  // packed: (w, x, y, z); POD: the kit's (x, y, z, w)
    math::Vec3D translation;
    math::Vec3D scale;

    static bool Equal(const InterpableTransform& p_a, const InterpableTransform& p_b);
    static void Lerp(InterpableTransform* p_pOut, InterpableTransform* p_pA, InterpableTransform* p_pB,
                     math::Fixed p_t);
    void ToMatrix(math::Matrix4& p_out) const;
    void FromMatrix(const math::Matrix4& p_m);
};
static_assert(sizeof(InterpableTransform) == 40, "ten 16.16 values");

class Skeleton {
public:
    struct Bone {
        Bone();
        ~Bone();
        Bone(const Bone&) = delete;
        Bone& operator=(const Bone&) = delete;
        void PrintHierarchy(int p_iDepth) const;
        // Deletes the record and its subtree.
        static void DeleteTree(Bone* p_pRoot);

        char* name;                // owned
        ZUL::LinkedList children;  // Bone*, not owned by the list
        Bone* parent;
        int nodeIndex;
    };

    // The most POD nodes the cache-driven palette operations memoise.
    static const unsigned kMaxCachedNodes = 256;

    explicit Skeleton(CPVRTModelPOD* p_pPod);
    explicit Skeleton(collada::ColladaModel* p_pModel);
    virtual ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    unsigned GetSlotCount() const { return m_uSlotCount; }
    unsigned GetBatchCount(SubMesh* p_pSub) const;
    unsigned GetBoneCountInBatch(SubMesh* p_pSub, unsigned p_uBatch) const;
    const char* GetBoneName(unsigned p_uBone) const;
    bool GetBoneIndex(const char* p_szName, unsigned& p_uOut);
    bool GetBatchBoneIndex(SubMesh* p_pSub, int p_iBatch, const char* p_szName, unsigned& p_uOut);
    void GetInvBindMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition);
    void GetBindMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition);
    void GetNodeMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, int p_iFrame);
    bool GetCamera(math::Vec3D* p_pFrom, math::Vec3D* p_pTo, math::Vec3D* p_pUp, math::Fixed* p_pFov, int p_iCamera);
    int GetCameraIndexByName(const char* p_szName) const;
    Bone* GetBoneHierarchy(SubMesh* p_pSub);
    Bone* AddBone(ZUL::LinkedList& p_all, SPODNode* p_pNode, CPVRTModelPOD* p_pPod);

    // Blending and palettes.
    void ClearBlendData();
    void BlendTransforms(math::Fixed p_weight, math::Fixed p_frame, bool, int, int);
    void BlendTransformsFromAnim(ZUL::sptr<Animation> p_spAnim, math::Fixed p_weight, math::Fixed p_frame, bool, int,
                                 int);
    void GetMatricesFromBlendTransforms(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch) const;
    void GetMatrixFromBlendTransforms(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBone) const;
    void GetSkeletonMatrices(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch, math::Fixed p_frame, bool,
                             int, int) const;
    void GetSkeletonMatricesWithAnim(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch, math::Fixed p_frame,
                                     ZUL::sptr<Animation> p_spAnim) const;
    void GetSkeletonMatricesWithAnims(math::Matrix4* p_pPalette, SubMesh* p_pSub, unsigned p_uBatch,
                                      ZUL::sptr<Animation> p_spAnimA, int p_iFrameA, int p_iStartA, int p_iEndA,
                                      math::Fixed p_fractionA, bool p_bLoopA, ZUL::sptr<Animation> p_spAnimB,
                                      int p_iFrameB, int p_iStartB, int p_iEndB, math::Fixed p_fractionB, bool p_bLoopB,
                                      math::Fixed p_crossFade) const;
    void GetBoneMatrix(math::Matrix4* p_pOut, SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition,
                       math::Fixed p_frame, bool, int, int) const;
    void GetBoneMatrix(math::Matrix4* p_pOut, const math::Matrix4& p_entry, unsigned p_uBone) const;

    collada::ColladaModel* m_pPackedModel;
    CPVRTModelPOD* m_pPOD;
    math::Matrix4* m_pLocalMatrices;
    InterpableTransform* m_pBlendTransforms;
    ZUL::HashTable<unsigned int> m_boneIndices;
    bool m_bBlendCleared;

private:
    void Init(unsigned p_uSlots);
    // The POD mesh a sub-mesh draws with, through its node; null when absent.
    const SPODMesh* PodMeshOf(const SubMesh* p_pSub) const;
    const SPODNode* PodMeshNodeOf(const SubMesh* p_pSub) const;
    // Node position of a batch bone, -1 for an empty slot or one out of range.
    int BatchNode(const SubMesh* p_pSub, unsigned p_uBatch, unsigned p_uPosition) const;
    // Packed: the ancestors of a bone applied to p_rX, parent first.
    void ApplyPackedAncestors(unsigned p_uBone, const math::Matrix4* p_pLocal, math::Matrix4& p_rX) const;
    void SampleBlend(unsigned p_uSlot, const InterpableTransform& p_sample, math::Fixed p_weight);

    unsigned m_uSlotCount;
};

}  // namespace gfx

#endif
