// The first byte picks the format ('P' POD, else packed); the rest is the
// model file. It is loaded as a mesh and as an animation, then the skeleton
// blends its own animation and the file's, and every palette form is built
// for each batch of each part.
#include <vector>

#include "FuzzGfx3dSupport.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SubMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgfx3d::Setup();
    // The format byte must exist before it is read; an input of just that byte gives an empty
    // model file.
    if (p_uSize < 1) return 0;
    const char* path = p_pData[0] == 'P' ? "fuzz.pod" : "fuzz.daebin";
    if (!fuzzgfx3d::WriteInput(path, p_pData + 1, p_uSize - 1)) return 0;
    gfx::Mesh mesh(path);
    ZUL::sptr<gfx::Animation> anim(new gfx::Animation(path));
    // Borrowed from the mesh, which stays alive to the end of the function, so it is not deleted
    // here.
    gfx::Skeleton* s = mesh.m_pSkeleton;
    if (!s) return 0;
    const math::Fixed frames[] = {math::Fixed(0), math::Fixed(1.5), math::Fixed(-1), math::Fixed(30000)};
    std::vector<math::Matrix4> palette;
    for (math::Fixed frame : frames) {
        // Cleared for each frame so the two blends below do not mix with those of the frame
        // before.
        s->ClearBlendData();
        s->BlendTransforms(math::Fixed(0.5), frame, false, -1, -1);
        s->BlendTransformsFromAnim(anim, math::Fixed(0.5), frame, false, -1, -1);
        const unsigned parts = mesh.m_uSubMeshCount < 8 ? mesh.m_uSubMeshCount : 8;
        for (unsigned i = 0; i < parts; ++i) {
            gfx::SubMesh* sub = mesh.GetSubMeshWithIndex(i);
            const unsigned batches = s->GetBatchCount(sub) < 4 ? s->GetBatchCount(sub) : 4;
            // Goes one batch past the count on purpose: with two batches b runs 0, 1, 2, and with
            // none it still runs once for 0. The caps keep the work to 4 frames x 8 parts x 5
            // batches, 160 passes at most.
            for (unsigned b = 0; b < batches + 1; ++b) {
                const unsigned count = s->GetBoneCountInBatch(sub, b);
                if (count > 4096) continue;
                // At least one matrix, so data() and palette[0] are usable for a batch with no
                // bones; assign also resets what the previous batch wrote.
                palette.assign(count ? count : 1, math::Matrix4());
                s->GetMatricesFromBlendTransforms(palette.data(), sub, b);
                math::Matrix4 one;
                s->GetMatrixFromBlendTransforms(&one, sub, 0);
                s->GetSkeletonMatrices(palette.data(), sub, b, frame, false, -1, -1);
                s->GetSkeletonMatricesWithAnim(palette.data(), sub, b, frame, anim);
                s->GetSkeletonMatricesWithAnims(palette.data(), sub, b, anim, 1, 0, 3, math::Fixed(0.25), true, anim, 2,
                                                0, 3, math::Fixed(0.5), false, math::Fixed(0.5));
                s->GetBoneMatrix(&one, sub, b, 0, frame, false, -1, -1);
                s->GetBoneMatrix(&one, palette[0], 0);
                s->GetInvBindMatrix(&one, sub, b, 0);
                s->GetBindMatrix(&one, sub, b, 1);
                unsigned index = 0;
                s->GetBatchBoneIndex(sub, int(b), "bone", index);
            }
            s->GetNodeMatrix(&palette[0], sub, 1);
            // The returned hierarchy is the caller's to free, so it is deleted as soon as it has
            // been built.
            gfx::Skeleton::Bone::DeleteTree(s->GetBoneHierarchy(sub));
        }
        math::Vec3D from, to, up;
        math::Fixed fov;
        s->GetCamera(&from, &to, &up, &fov, 0);
        s->GetCameraIndexByName("camera");
    }
    // Reached only when the mesh has a skeleton, because of the early return above.
    mesh.CalculateBoundingBox();
    mesh.OnDeviceReset();
    return 0;
}
