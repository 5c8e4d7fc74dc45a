// Client arrays across drawers: a 3D object whose layout has only positions,
// drawn after a frame of coloured quads and lines, takes none of their
// arrays (neither their colours nor their texture coordinates).
#include <cstring>

#include "DrawFixture.h"
#include "gfx/common/GFX_VertexDefinition.h"
#include "ondrel/OND_Lines.h"

namespace drawtest {
namespace {

// A square of 16.16 positions only (no colour, no texture coordinates), in
// its own vertex and index buffers, drawn through the 3D queue.
class PositionSquare : public gfx::Renderable {
public:
    PositionSquare(double p_dHalf, const ZUL::sptr<gfx::MaterialInstance>& p_material)
    {
        gfx::BufferManager* pManager = gfx::BufferManager::m_pInstance;
        ZUL::sptr<gfx::VertexDeclaration> decl = pManager->CreateVertexDeclaration();
        decl->AddAttribute(gfx::ATTR_POSITION, gfx::ATTRTYPE_FIXED, 3, 0, 12, 0);
        ZUL::sptr<gfx::VertexBuffer> vb = pManager->CreateVertexBuffer(4, 12, gfx::Buffer::USAGE_STATIC);
        const int32_t h = math::Fixed(p_dHalf).Raw();
        const int32_t aPos[12] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0};
        std::memcpy(vb->Lock(0, sizeof(aPos), gfx::Buffer::LOCK_DISCARD), aPos, sizeof(aPos));
        vb->Unlock();
        ZUL::sptr<gfx::IndexBuffer> ib =
            pManager->CreateIndexBuffer(gfx::IndexBuffer::INDEX_16, 6, gfx::Buffer::USAGE_STATIC);
        const uint16_t aIndices[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(ib->Lock(0, sizeof(aIndices), gfx::Buffer::LOCK_DISCARD), aIndices, sizeof(aIndices));
        ib->Unlock();
        m_definition.SetDeclaration(decl);
        m_definition.SetDataSource(0, vb);
        m_definition.SetIndexBuffer(ib);
        m_pVertexDefinition = &m_definition;
        m_ePrimitiveType = gfx::PRIM_TRIANGLES;
        m_uiNumPrimitives = 2;
        SetMaterial(p_material);
    }
    ~PositionSquare() override { m_pVertexDefinition = nullptr; }

private:
    gfx::VertexDefinition m_definition;
};

class ClientArrayDrawTest : public DrawFixture {
protected:
    // One 2D frame: a red quad over the whole surface and red lines.
    void DrawQuadsAndLines()
    {
        const uint8_t red[4] = {255, 0, 0, 255};
        ZUL::sptr<gfx::Material> lines =
            queuetest::LoadMaterial(queuetest::PassMaterial("lines", "", "pos_color.fx:vs_main"));
        ASSERT_TRUE(lines);
        m_materials.push_back(lines);
        queuetest::TestQuad quad(0, 0, 64, 64, red, Solid(kWhite, "quad"));
        ondrel::Lines row;
        row.SetMaterial(lines);
        row.SetColor(255, 0, 0);
        for (int y = 0; y < 64; y += 4) row.AddLine(math::Fixed(0), math::Fixed(y), math::Fixed(64), math::Fixed(y));
        m_pState->BeginFrame();
        quad.Render();
        row.Render();
        m_pState->Begin2D();
        m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        m_pState->End2D();
        m_pState->EndFrame();
        glFinish();
        SetModelView();
    }
};

TEST_F(ClientArrayDrawTest, APositionOnlyObjectAfterQuadsAndLinesDrawsInItsMaterialsWhite)
{
    DrawQuadsAndLines();
    // The lines' layout has positions and colours: the quads' texture
    // coordinates are off for them.
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    PositionSquare square(2, White());
    Frame([&] { square.Render(); });
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_EQ(At(-1.5, 1.5), kWhite);
    EXPECT_EQ(At(3, 3), kBlack);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

}  // namespace
}  // namespace drawtest
