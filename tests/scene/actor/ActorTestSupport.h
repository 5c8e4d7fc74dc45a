/*
 * Prepares everything a test needs to create actors from files it writes itself. SquareModel makes
 * the geometry, WriteText stores definitions and libraries in the title folder, and the ActorTest
 * fixture brings up the managers with the scene last. TearDown undoes this from the scene
 * backwards and then checks that no actor definition is left.
 */
#ifndef TESTS_SCENE_ACTOR_ACTORTESTSUPPORT_H
#define TESTS_SCENE_ACTOR_ACTORTESTSUPPORT_H

// A title folder with model, material and actor-definition files, and the
// managers an actor needs: buffers, meshes, animations, materials and a
// scene. GL calls go to the recording seam.

#include <memory>
#include <string>
#include <vector>

#include "ActorFiles.h"
#include "ActorManagers.h"
#include "GLRecorder.h"
#include "Gfx3dTestSupport.h"
#include "MeshFiles.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include <functional>
#include <sys/stat.h>

#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_State.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_AnimationTrack.h"
#include "scene/SCN_Scene3D.h"

namespace actortest {

// The engine's default library and a game library of plain materials.
inline void WriteMaterialLibraries(const std::function<void(const std::string&, const std::string&)>& p_write)
{
    // This name has folders in it, so the p_write passed in must create them, as WriteText does.
    p_write("dravik/materials/dravik.material",
            MaterialLibraryXml({{"default"}, {"defaultSkinningWithLights", "skinning.fx:vs_main"}}));
    p_write("game.material",
            MaterialLibraryXml(
                {{"red", "quad.fx:vs_main"}, {"green", "quad.fx:vs_main"}, {"blue", "quad.fx:vs_main"}, {"white"}}));
}

// A packed model of square parts (side 1, at x = part index * 2), with the
// given geometry nodes {index, parent, name, mesh, part, material}.
inline meshtest::PackedModel SquareModel(unsigned p_uParts, const std::vector<meshtest::PackedNode>& p_nodes)
{
    meshtest::PackedModel m;
    for (unsigned i = 0; i < p_uParts; ++i) {
        meshtest::PackedPart p;
        p.layout = {0, 15, 3, 0, 0, 0};
        p.vertexCount = 4;
        // Part i spans x from 2i to 2i + 1, leaving a gap of 1 between squares. Two parts
        // therefore reach from 0 to 3, the extent tests expect of the bounding box.
        const double x0 = 2.0 * i;
        const double v[4][2] = {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}};
        for (const auto& c : v) {
            // Positions are stored as raw fixed-point integers, so 1.0 is written as 65536. Three
            // of 4 bytes make the 12 bytes copied per vertex.
            const int32_t xyz[3] = {math::Fixed(c[0]).Raw(), math::Fixed(c[1]).Raw(), 0};
            const unsigned char* b = reinterpret_cast<const unsigned char*>(xyz);
            p.vertices.insert(p.vertices.end(), b, b + 12);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. Six indices of 2 bytes make
        // the 12 bytes assigned below.
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        const unsigned char* b = reinterpret_cast<const unsigned char*>(idx);
        p.indices.assign(b, b + 12);
        p.indexCount = 6;
        p.batchTriangles = 2;
        p.name = "part" + std::to_string(i);
        m.parts.push_back(p);
    }
    // Nodes are taken as given: a part index past p_uParts is allowed, and tests use one to get a
    // plain node instead of a renderable one.
    m.nodes = p_nodes;
    return m;
}

class ActorTest : public gfx3dtest::ModelFileTest {
protected:
    void SetUp() override
    {
        gfx3dtest::ModelFileTest::SetUp();
        zoqtest::glrec::Reset();
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        actortest::CreateMeshAndAnimationManagers();
        WriteMaterialLibraries([this](const std::string& n, const std::string& t) { WriteText(n, t); });
        gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
        m_pScene.reset(new scene::Scene3D());
    }
    void TearDown() override
    {
        // The scene goes first because its actors still hold definitions, meshes and material
        // instances that belong with the managers deleted next.
        m_pScene.reset();
        actortest::DeleteModelManagers();
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        delete gfx::BufferManager::m_pInstance;
        gfx::BufferManager::m_pInstance = nullptr;
        // The table is static and would carry over into the next test, so a definition still held
        // by an actor shows up here.
        EXPECT_EQ(nullptr, scene::Actor::m_pDefinitions) << "every definition was given back";
        gfx3dtest::ModelFileTest::TearDown();
    }
    void WriteText(const std::string& p_sName, const std::string& p_sText)
    {
        const size_t slash = p_sName.rfind('/');
        if (slash != std::string::npos) {
            std::string sDir = m_sTitle;
            for (size_t p = 0; p <= slash; ++p) {
                // Creates the parent folders from the outside in, one at each slash: for
                // "dravik/materials/dravik.material" first "dravik", then "dravik/materials". The
                // result of mkdir is ignored, as a folder made by an earlier call makes it fail
                // harmlessly.
                if (p_sName[p] == '/') mkdir((m_sTitle + p_sName.substr(0, p)).c_str(), 0755);
            }
        }
        WriteFile(p_sName, std::vector<unsigned char>(p_sText.begin(), p_sText.end()));
    }
    scene::ActorDefinition* Definition(const char* p_sPath) const
    {
        scene::ActorDefinition* d = nullptr;
        // Without a table, or with a path not in it, the result stays null. No reference is taken,
        // so the pointer is good only while something else holds the definition.
        if (scene::Actor::m_pDefinitions) scene::Actor::m_pDefinitions->TryGetValue(p_sPath, d);
        return d;
    }

    std::unique_ptr<scene::Scene3D> m_pScene;
};

}  // namespace actortest

#endif
