#ifndef TESTS_GFX3D_MESHTESTSUPPORT_H
#define TESTS_GFX3D_MESHTESTSUPPORT_H

#include <string>
#include <vector>

#include "GLRecorder.h"
#include "Gfx3dTestSupport.h"
#include "MeshFiles.h"
#include "PodWriter.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_State.h"

namespace gfx3dtest {

// Model files in a title folder, with a buffer manager over the recording GL
// seam so that meshes can build their buffers.
class MeshFileTest : public ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        zoqtest::glrec::Reset();
    }
    void TearDown() override
    {
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        delete gfx::BufferManager::m_pInstance;
        gfx::BufferManager::m_pInstance = nullptr;
        ModelFileTest::TearDown();
    }

    // A fixed-point POD scene with the given mesh records.
    void WritePod(const std::string& p_sName, podtest::Scene p_scene,
                  const std::vector<meshtest::PodMesh>& p_meshes = {})
    {
        p_scene.fixed = true;
        for (const meshtest::PodMesh& m : p_meshes) p_scene.meshRecords.push_back(meshtest::PodMeshRecord(m));
        WriteFile(p_sName, podtest::WriteScene(p_scene));
    }
};

}  // namespace gfx3dtest

#endif
