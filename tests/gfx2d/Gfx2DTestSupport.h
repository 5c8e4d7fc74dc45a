#ifndef TESTS_GFX2D_GFX2DTESTSUPPORT_H
#define TESTS_GFX2D_GFX2DTESTSUPPORT_H

#include <cstring>
#include <fstream>
#include <memory>

#include "TextureTestSupport.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "io/IO_TextTable.h"

namespace gfx2dtest {

// The engine library's four default quad materials.
const char kQuadLibrary[] =
    "<library>"
    "<material name=\"defaultQuad2D\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/></technique>"
    "</material>"
    "<material name=\"defaultQuad2DBlend\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "</technique></material>"
    "<material name=\"defaultQuad2DScissor\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "</technique></material>"
    "<material name=\"defaultQuad2DBlendScissor\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "</technique></material>"
    "</library>";

// A render queue that only records what is submitted to it.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable* p_p) override { m_lAdded.push_back(p_p); }
    std::vector<gfx::Renderable*> m_lAdded;
};

// Headless GL, a title directory, the texture manager, and the material
// manager with the default quad materials.
class Gfx2DTest : public gfxtest::TextureTest {
protected:
    void SetUp() override
    {
        gfxtest::TextureTest::SetUp();
        Put("dravik/materials/dravik.material", gfxtest::Bytes(kQuadLibrary, kQuadLibrary + sizeof kQuadLibrary - 1));
        m_pMaterials.reset(new gfx::MaterialManager());
        gfx::MaterialManager::m_pInstance = m_pMaterials.get();
        gfx::Quad2D::ForgetCachedMaterials();
        SetLanguage("ENGLISH");
    }
    void TearDown() override
    {
        SetLanguage("");
        gfx::Quad2D::ForgetCachedMaterials();
        gfx::MaterialManager::m_pInstance = nullptr;
        m_pMaterials.reset();
        gfxtest::TextureTest::TearDown();
    }
    static void SetLanguage(const char* p_sz)
    {
        std::memset(dravik::TextTable::s_strLanguage, 0, sizeof dravik::TextTable::s_strLanguage);
        std::strncpy(dravik::TextTable::s_strLanguage, p_sz, sizeof dravik::TextTable::s_strLanguage - 1);
    }
    gfx::Material* Mat(const char* p_szKey) { return m_pMaterials->GetMaterial(p_szKey).get(); }

    std::unique_ptr<gfx::MaterialManager> m_pMaterials;
};

inline math::Fixed Fx(int p_i)
{
    return math::Fixed(p_i);
}

}  // namespace gfx2dtest

#endif
