// The mesh and animation caches and the animation resource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "ZUL_Hash.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace gfx3dtest {
namespace {

using gfx::Animation;
using gfx::AnimationManager;
using gfx::Mesh;
using gfx::MeshManager;
using ZUL::sptr;

// Two different texts with the same key hash (found once by search).
std::pair<std::string, std::string> CollidingPaths()
{
    const std::pair<std::string, std::string> paths("m100005.obj", "m10193220.obj");
    // Checked on every use: if the hash changed, the paths might no longer collide, and the test
    // built on them would pass without trying a collision.
    EXPECT_EQ(ZUL::StringToHash(paths.first.c_str(), 0), ZUL::StringToHash(paths.second.c_str(), 0));
    return paths;
}

class ManagerTest : public MeshFileTest {};

TEST_F(ManagerTest, MeshesAreLoadedOnceAndShared)
{
    WriteFile("two.daebin", meshtest::PackedFile({{meshtest::PositionPart(3, {0, 1, 2})}, {}, {}}));
    MeshManager manager;
    sptr<Mesh> a = manager.CreateMesh("two.daebin");
    ASSERT_TRUE(a);
    // One reference is the manager's and one is a's; b below brings the count to 3.
    EXPECT_EQ(2, a->m_iRefCount);
    sptr<Mesh> b = manager.CreateMesh("two.daebin");
    EXPECT_EQ(a, b);
    EXPECT_EQ(3, a->m_iRefCount);
    EXPECT_EQ(1u, a->m_uSubMeshCount);
    EXPECT_EQ(1u, manager.m_cache.GetCount());
    // Run with a mesh in the cache; no expectation follows, so this only shows that both calls
    // return.
    manager.OnDeviceLost();
    manager.OnDeviceReset();
}

TEST_F(ManagerTest, EmptyResourcesAreCachedLikeOthers)
{
    MeshManager meshes;
    // No file of this name was written, yet the result is a mesh with no sub-meshes, not null.
    sptr<Mesh> a = meshes.CreateMesh("models/hero.obj");
    EXPECT_EQ(0u, a->m_uSubMeshCount);
    EXPECT_EQ(a, meshes.CreateMesh("models/hero.obj"));
    AnimationManager animations;
    sptr<Animation> x = animations.CreateAnimation("anims/walk.obj");
    EXPECT_EQ(nullptr, x->GetPOD());
    EXPECT_EQ(nullptr, x->GetCollada());
    EXPECT_EQ(x, animations.CreateAnimation("anims/walk.obj"));
    // A packed path without the ".daebin" ending loads nothing.
    sptr<Animation> dae = animations.CreateAnimation("anims/walk.dae");
    EXPECT_EQ(nullptr, dae->GetPOD());
    EXPECT_EQ(nullptr, dae->GetCollada());
    // An unreadable POD animation is cached with its POD model, empty.
    sptr<Animation> pod = animations.CreateAnimation("anims/missing.pod");
    ASSERT_NE(nullptr, pod->GetPOD());
    EXPECT_EQ(nullptr, pod->GetCollada());
    EXPECT_EQ(pod, animations.CreateAnimation("anims/missing.pod"));
    // The three are walk.obj, walk.dae and missing.pod; asking again for the first and last added
    // no entries.
    EXPECT_EQ(3u, animations.m_cache.GetCount());
}

TEST_F(ManagerTest, AnUnreadablePodAnimationKeepsAnEmptyModel)
{
    // A file that cannot be opened, and one cut before the end of its scene
    // (its node already read): both leave the POD model empty, not half-read.
    podtest::Scene s;
    s.fixed = true;
    // A value other than zero, so that the frame count of 0 expected below cannot be one left over
    // from the file.
    s.frameCount = 3;
    podtest::Node n;
    n.name = "bone";
    s.nodes.push_back(n);
    std::vector<unsigned char> bytes = podtest::WriteScene(s);
    bytes.resize(bytes.size() - 8);
    WriteFile("short.pod", bytes);
    for (const char* path : {"anims/missing.pod", "short.pod"}) {
        // Built without a manager, so no cache stands between the path and the load.
        Animation anim(path);
        CPVRTModelPOD* pod = anim.GetPOD();
        ASSERT_NE(nullptr, pod) << path;
        EXPECT_EQ(nullptr, anim.GetCollada()) << path;
        // The short file's one node is read before the data ends, so a half-read model would show
        // 1 here.
        EXPECT_EQ(0u, pod->nodeCount) << path;
        EXPECT_EQ(nullptr, pod->nodes) << path;
        EXPECT_EQ(0u, pod->meshCount) << path;
        EXPECT_EQ(0u, pod->frameCount) << path;
        EXPECT_EQ(nullptr, pod->m_pEval) << path;
    }
}

TEST_F(ManagerTest, PathsOfOneHashAreTwoEntries)
{
    const std::pair<std::string, std::string> paths = CollidingPaths();
    MeshManager meshes;
    // Neither path has a file, so both meshes are empty and only their addresses tell them apart.
    // The manager's references keep both alive, so unequal pointers mean two separate objects.
    EXPECT_NE(meshes.CreateMesh(paths.first.c_str()), meshes.CreateMesh(paths.second.c_str()));
    EXPECT_EQ(2u, meshes.m_cache.GetCount());
    AnimationManager animations;
    EXPECT_NE(animations.CreateAnimation(paths.first.c_str()), animations.CreateAnimation(paths.second.c_str()));
}

TEST_F(ManagerTest, AMeshOutlivesItsManagerAndANewManagerLoadsAgain)
{
    WriteFile("one.daebin", meshtest::PackedFile({{meshtest::PositionPart(3, {0, 1, 2})}, {}, {}}));
    MeshManager* manager = new MeshManager();
    sptr<Mesh> kept = manager->CreateMesh("one.daebin");
    delete manager;
    // Deleting the manager dropped its reference, taking the count from 2 to 1; the mesh now lives
    // through kept alone.
    EXPECT_EQ(1, kept->m_iRefCount);
    EXPECT_EQ(1u, kept->m_uSubMeshCount);
    MeshManager again;
    sptr<Mesh> fresh = again.CreateMesh("one.daebin");
    // Because kept still holds the old mesh, the new one cannot have been given the same address,
    // so unequal pointers prove a second load.
    EXPECT_NE(kept, fresh);
}

TEST_F(ManagerTest, AnimationsLoadPodAndPackedModels)
{
    podtest::Scene s;
    s.fixed = true;
    podtest::Node n;
    n.name = "bone";
    s.nodes.push_back(n);
    WriteFile("walk.pod", podtest::WriteScene(s));
    meshtest::PackedModel model;
    // One bone with default values is enough, as only the bone count is checked after loading.
    model.bones.resize(1);
    WriteFile("walk.daebin", meshtest::PackedFile(model));
    Animation pod("walk.pod");
    ASSERT_NE(nullptr, pod.GetPOD());
    EXPECT_EQ(1u, pod.GetPOD()->nodeCount);
    // The path's ending picks the loader, and just one of the two models is set: the POD for
    // walk.pod, the packed one for walk.daebin.
    EXPECT_EQ(nullptr, pod.GetCollada());
    Animation packed("walk.daebin");
    ASSERT_NE(nullptr, packed.GetCollada());
    EXPECT_EQ(1u, packed.GetCollada()->m_lBones.GetCount());
}

}  // namespace
}  // namespace gfx3dtest
