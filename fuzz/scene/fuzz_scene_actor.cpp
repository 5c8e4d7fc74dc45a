// Actor-definition and ".mesh" bytes from the input (two bytes give the
// definition's length, the rest is the replacement file), over a fixed
// skinned model and a material library: an actor is built, animated on two
// tracks, lit through the octree, queried, given the replacement and a new
// binding, updated and destroyed.
#include <cstring>
#include <string>

#include "../gfx3d/FuzzGfx3dSupport.h"
#include "gfx3d/MeshFiles.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_Scene3D.h"

namespace {

void WriteText(const char* p_szName, const std::string& p_sText)
{
    // The length comes from the string's size, so the file gets the text without a terminating
    // zero.
    fuzzgfx3d::WriteInput(p_szName, reinterpret_cast<const uint8_t*>(p_sText.data()), p_sText.size());
}

// A skinned strip of two bones with two frames, and a rigid square.
void WriteFixedFiles()
{
    meshtest::PackedModel m;
    meshtest::PackedPart p;
    p.layout = {0, 15, 3, 0, 0, 0, 13, 7, 4, 0, 0, 12, 12, 15, 1, 0, 0, 16};
    p.stride = 20;
    p.vertexCount = 4;
    for (int i = 0; i < 4; ++i) {
        // Five 32-bit words fill the 20-byte stride. For i = 3 they are 3 << 16, 1 << 16, 0, 1 and
        // 0x10000. The fourth word turns from 0 to 1 at i = 2, which splits the strip between the
        // two bones.
        const int32_t v[5] = {i << 16, (i & 1) << 16, 0, i >= 2 ? 1 : 0, 0x10000};
        p.vertices.insert(p.vertices.end(), reinterpret_cast<const unsigned char*>(v),
                          reinterpret_cast<const unsigned char*>(v) + 20);
    }
    const uint16_t idx[6] = {0, 1, 2, 1, 2, 3};
    // Six 16-bit indices take 12 bytes and form two triangles, so this size, the index count and
    // the batch's triangle count must change together.
    p.indices.assign(reinterpret_cast<const unsigned char*>(idx), reinterpret_cast<const unsigned char*>(idx) + 12);
    p.indexCount = 6;
    p.batchTriangles = 2;
    m.parts.push_back(p);
    meshtest::PackedBone root, tip;
    root.name = "root";
    root.frames = {meshtest::PackedBone::Identity16(), meshtest::Moved(0, 1, 0)};
    tip.index = 1;
    tip.parent = 0;
    tip.name = "tip";
    tip.frames = {meshtest::Moved(1, 0, 0), meshtest::Moved(2, 0, 0)};
    m.bones = {root, tip};
    m.nodes = {{0, -1, "strip", true, 0, "skin"}, {1, 0, "child", true, 0, "other"}};
    const std::vector<unsigned char> bytes = meshtest::PackedFile(m);
    fuzzgfx3d::WriteInput("m.daebin", bytes.data(), bytes.size());
    WriteText("game.material",
              "<library><material name=\"a\"><technique name=\"t\"><shaders vs=\"pos.fx:vs_main\"/></technique>"
              "</material></library>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static bool s_bReady = false;
    fuzzgfx3d::Setup();
    // The fixed files and the managers are made for the first input only, so whatever the managers
    // hold carries over from one input to the next.
    if (!s_bReady) {
        WriteFixedFiles();
        gfx::MeshManager::m_pInstance = new gfx::MeshManager();
        gfx::AnimationManager::m_pInstance = new gfx::AnimationManager();
        gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
        s_bReady = true;
    }
    if (p_uSize < 2) return 0;
    // The length is read low byte first: bytes 5 and 1 give 261.
    size_t uDef = size_t(p_pData[0]) | (size_t(p_pData[1]) << 8);
    // A length beyond the input is cut to what is there. A 10-byte input asking for 261 gets 8
    // bytes of definition and an empty replacement file. The size check above keeps the
    // subtraction from wrapping.
    if (uDef > p_uSize - 2) uDef = p_uSize - 2;
    if (!fuzzgfx3d::WriteInput("f.actor", p_pData + 2, uDef)) return 0;
    if (!fuzzgfx3d::WriteInput("r.mesh", p_pData + 2 + uDef, p_uSize - 2 - uDef)) return 0;
    {
        // The octree is built on the scene's address, so the scene is declared first and is
        // destroyed after it.
        scene::Scene3D sceneObj;
        scene::OctreeSceneManager octree(&sceneObj, math::Vec3D(-64, -64, -64), math::Vec3D(64, 64, 64), 4);
        scene::Actor* a = sceneObj.CreateActor("f.actor", nullptr, math::Vec3D(), math::Vec3D());
        scene::Actor* b = sceneObj.CreateActor("f.actor", "b", math::Vec3D(), math::Vec3D());
        scene::PointLight* light = new scene::PointLight(&sceneObj, math::Fixed(3));
        new scene::DirectionalLight(&sceneObj);
        a->SetAnimTrackWeight(1, math::Fixed(0.5), math::Fixed());
        for (unsigned i = 0; i < 3; ++i) {
            const char* name = a->GetAnimationName(i);
            // The tracks run 0, 1, 0, so the third name goes to the track the first one used,
            // while the other actor gets all three on track 0.
            a->SetAnim(name, math::Fixed(0.5), int(i % 2), false, math::Fixed(-1));
            b->SetAnim(name, math::Fixed(), 0, true, math::Fixed(1.5));
        }
        scene::Camera3D cam(nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            // The camera stands at y = 0, 100 and 200 in turn, so the level of detail is chosen
            // anew at three distances before the actors update.
            cam.SetPos(math::Fixed(0), math::Fixed(frame * 100), math::Fixed(0));
            sceneObj.SelectLOD(&cam);
            a->Update(math::Fixed(0.2));
            b->Update(math::Fixed(0.2));
            // The light moves one unit a frame, ahead of the octree's update, so that update works
            // with the new position.
            light->Translate(math::Fixed(1), math::Fixed(), math::Fixed());
            octree.UpdateScene();
        }
        math::Matrix4 m;
        // The fixed model has a bone of this name, but no node called "cam" for the camera query
        // below.
        a->GetBoneMatrix(&m, "tip");
        ZUL::ExpList<const char*> names(8, nullptr);
        a->GetBoneNames(names);
        a->GetCameraNode("cam");
        // "a" is the one material in the fixed library.
        a->ChangeMaterialBinding("paint", "a");
        a->ReplaceBaseMesh("root_mesh", "r.mesh");
        a->AddAnimationResource("m.daebin");
        // This update comes after the new binding, mesh and animation file, so the actor runs with
        // them in place.
        a->Update(math::Fixed(0.1));
        a->RemoveAnimTrack(1);
        sceneObj.DestroyNode(b, false);
        // The last update runs with track 1 removed and the second actor already gone from the
        // scene.
        a->Update(math::Fixed(0.1));
    }
    return 0;
}
