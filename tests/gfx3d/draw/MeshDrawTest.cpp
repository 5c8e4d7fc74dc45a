// Parts of POD and packed models drawn through their own vertex definitions
// and read back, and a two-bone strip posed by its palette and blended on the
// CPU (Mesa has no GL_OES_matrix_palette).
#include <cstring>

#include "DrawFixture.h"
#include "MeshFiles.h"
#include "PodWriter.h"
#include "gfx/3D/GFX_CpuSkinning.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/gles11/GFX_State_GLES11.h"

namespace drawtest {
namespace {

using math::Fixed;
using math::Matrix4;
using meshtest::FixedXYZ;
using meshtest::Raw;

// The unit square (0,0)-(1,1) as two triangles.
const std::vector<uint16_t> kSquareFaces = {0, 1, 2, 0, 2, 3};
std::vector<unsigned char> SquareVertices()
{
    std::vector<unsigned char> v;
    FixedXYZ(v, 0, 0, 0);
    FixedXYZ(v, 1, 0, 0);
    FixedXYZ(v, 1, 1, 0);
    FixedXYZ(v, 0, 1, 0);
    return v;
}

// A renderable over a part's vertex definition, as a scene node sets it up.
class PartRenderable : public gfx::Renderable {
public:
    PartRenderable(const gfx::SubMesh& p_sub, gfx::VertexDefinition* p_pDefinition, const Matrix4& p_world,
                   const ZUL::sptr<gfx::MaterialInstance>& p_material)
    {
        m_pVertexDefinition = p_pDefinition;
        m_uiNumPrimitives = p_sub.m_uPrimitiveCount;
        m_ePrimitiveType = gfx::PrimitiveType(p_sub.m_ePrimitiveType);
        m_uiFirstVertex = p_sub.m_uStartIndex;
        m_mWorld = p_world;
        SetMaterial(p_material);
    }
    // The part owns its definition.
    ~PartRenderable() override { m_pVertexDefinition = nullptr; }
};

Matrix4 Moved(double p_x, double p_y)
{
    Matrix4 m;
    m[12] = Fixed(p_x);
    m[13] = Fixed(p_y);
    return m;
}

class MeshDrawTest : public DrawFixture {};

TEST_F(MeshDrawTest, PodAndPackedPartsDrawWhereTheirVerticesLie)
{
    // POD: one geometry node over a mesh of 16.16 positions.
    podtest::Scene scene = podtest::MeshScene("square");
    scene.fixed = true;
    meshtest::PodMesh pod;
    pod.vertexCount = 4;
    pod.faceCount = 2;
    pod.interleaved = SquareVertices();
    Raw(pod.faces, kSquareFaces.data(), 12);
    pod.channels.push_back({6006, 9, 3, 12, 0});
    scene.meshRecords.push_back(meshtest::PodMeshRecord(pod));
    WriteFile("square.pod", podtest::WriteScene(scene));

    // Packed: the same square as a part with 16-bit indices.
    meshtest::PackedModel packed;
    meshtest::PackedPart part;
    part.layout = {0, 15, 3, 0, 0, 0};
    part.vertexCount = 4;
    part.vertices = SquareVertices();
    part.indexCount = 6;
    Raw(part.indices, kSquareFaces.data(), 12);
    part.batchTriangles = 2;
    packed.parts.push_back(part);
    meshtest::PackedNode pn;
    pn.name = "square";
    pn.mesh = true;
    packed.nodes.push_back(pn);
    WriteFile("square.daebin", meshtest::PackedFile(packed));

    gfx::Mesh podMesh("square.pod"), packedMesh("square.daebin");
    ASSERT_EQ(1u, podMesh.m_uSubMeshCount);
    ASSERT_EQ(1u, packedMesh.m_uSubMeshCount);
    const gfx::SubMesh& a = *podMesh.GetSubMeshWithIndex(0);
    const gfx::SubMesh& b = *packedMesh.GetSubMeshWithIndex(0);
    PartRenderable left(a, a.m_pVertexDefinition, Moved(-3, 0), White());
    PartRenderable right(b, b.m_pVertexDefinition, Moved(2, -2), Solid({255, 0, 0, 255}));
    Frame([&] {
        left.Render();
        right.Render();
    });

    // Inside each square, and just outside its corners.
    EXPECT_EQ(kWhite, At(-2.5, 0.5));
    EXPECT_EQ(kBlack, At(-3.25, 0.5));
    EXPECT_EQ(kBlack, At(-1.75, 0.5));
    EXPECT_EQ(kBlack, At(-2.5, 1.25));
    EXPECT_EQ((RGBA{255, 0, 0, 255}), At(2.5, -1.5));
    EXPECT_EQ(kBlack, At(2.5, -0.75));
    EXPECT_EQ(kBlack, At(3.25, -1.5));
    EXPECT_EQ(kBlack, At(0, 0));
    EXPECT_EQ(64 * 64 - 2 * 64, m_pGL->CountPixels(kBlack));
}

// A strip along x from 0 to 2, half a unit either side of the axis: the
// vertices at x 0 and 1 follow the root bone, those at x 2 the tip bone,
// whose bind pose lies at x 1. Frame 1 turns the tip a quarter turn
// counter-clockwise about its joint.
meshtest::PackedModel TwoBoneStrip()
{
    meshtest::PackedModel m;
    meshtest::PackedPart p;
    // Position (16.16), 4 byte bone indices, one 16.16 weight: 20 bytes.
    p.layout = {0, 15, 3, 0, 0, 0, 13, 7, 4, 0, 0, 12, 12, 15, 1, 0, 0, 16};
    p.stride = 20;
    p.vertexCount = 6;
    for (int i = 0; i < 6; ++i) {
        const double x = i / 2, y = (i % 2) ? 0.5 : -0.5;
        FixedXYZ(p.vertices, x, y, 0);
        const unsigned char bones[4] = {static_cast<unsigned char>(i >= 4 ? 1 : 0), 0, 0, 0};
        Raw(p.vertices, bones, 4);
        const int32_t w = Fixed(1).Raw();
        Raw(p.vertices, &w, 4);
    }
    const uint16_t idx[12] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
    p.indexCount = 12;
    Raw(p.indices, idx, 24);
    p.batchTriangles = 4;
    p.name = "strip";
    m.parts.push_back(p);

    meshtest::PackedBone root, tip;
    root.index = 0;
    root.name = "root";
    root.frames = {meshtest::PackedBone::Identity16(), meshtest::PackedBone::Identity16()};
    tip.index = 1;
    tip.parent = 0;
    tip.name = "tip";
    tip.bone = meshtest::Moved(1, 0, 0);
    tip.invBind = meshtest::Moved(-1, 0, 0);
    tip.frames = {meshtest::Moved(1, 0, 0), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}};
    m.bones = {root, tip};
    meshtest::PackedNode n;
    n.name = "strip";
    n.mesh = true;
    m.nodes.push_back(n);
    return m;
}

TEST_F(MeshDrawTest, TwoBoneStripIsSkinnedOnTheCpuWithoutThePaletteExtension)
{
    gfx::StateGLES11* pState = static_cast<gfx::StateGLES11*>(m_pState);
    if (pState->HasMatrixPalette()) GTEST_SKIP() << "this GL has the matrix palette";
    EXPECT_TRUE(Logged("GL_OES_matrix_palette is missing"));
    m_lLog.clear();
    EXPECT_FALSE(pState->HasMatrixPalette());
    EXPECT_FALSE(Logged("GL_OES_matrix_palette is missing")) << "logged once only";

    WriteFile("strip.daebin", meshtest::PackedFile(TwoBoneStrip()));
    gfx::Mesh mesh("strip.daebin");
    ASSERT_EQ(1u, mesh.m_uSubMeshCount);
    ASSERT_NE(nullptr, mesh.m_pSkeleton);
    gfx::SkinnedSubMesh* skin = dynamic_cast<gfx::SkinnedSubMesh*>(mesh.GetSubMeshWithIndex(0));
    ASSERT_NE(nullptr, skin);
    ASSERT_EQ(1u, skin->m_uBatchCount);
    ASSERT_EQ(2u, skin->m_pBatches[0].boneCount);

    gfx::CpuSkinning cpu;
    ASSERT_TRUE(cpu.Prepare(skin));
    Matrix4 palette[2];
    Matrix4* palettes[1] = {palette};
    const ZUL::sptr<gfx::MaterialInstance> white = White();

    struct {
        int frame;
        double litX, litY, darkX, darkY;
    } poses[] = {
        {0, 0.75, 0.25, 0, 0.85},  // bind pose: straight along x
        {1, 0, 0.8, 0.75, 0.25},   // the tip turned up about x 1
    };
    for (const auto& pose : poses) {
        mesh.m_pSkeleton->GetSkeletonMatrices(palette, skin, 0, Fixed(pose.frame), false, -1, -1);
        cpu.Skin(skin, palettes, 1);
        PartRenderable strip(*skin, cpu.GetDefinition(), Moved(-1, 0), white);
        Frame([&] { strip.Render(); });
        EXPECT_EQ(kWhite, At(pose.litX, pose.litY)) << "frame " << pose.frame;
        EXPECT_EQ(kBlack, At(pose.darkX, pose.darkY)) << "frame " << pose.frame;
        EXPECT_EQ(kWhite, At(-0.5, 0)) << "the root half never moves, frame " << pose.frame;
    }
}

TEST(CpuSkinning, VertexBlendTable)
{
    // Position 16.16 at 0, two byte indices at 12, two 16.16 weights at 16.
    gfx::CpuSkinning::Layout l = {0,  gfx::ATTRTYPE_FIXED, -1, 0, 16, gfx::ATTRTYPE_FIXED, 2,
                                  12, gfx::ATTRTYPE_UBYTE, 2,  24};
    Matrix4 palette[2];
    palette[1][12] = Fixed(4);  // entry 1 moves by 4 in x
    struct {
        int i0, i1;
        double w0, w1, x;
    } cases[] = {
        {0, 1, 1.0, 0.0, 1.0},  // all on the identity
        {0, 1, 0.0, 1.0, 5.0},  // all on the move
        {0, 1, 0.5, 0.5, 3.0},  // half way
        {1, 7, 1.0, 1.0, 5.0},  // an index past the palette is skipped
        {9, 9, 1.0, 1.0, 1.0},  // nothing valid: the bind position stays
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> v;
        FixedXYZ(v, 1, 2, 3);
        const unsigned char idx[4] = {static_cast<unsigned char>(c.i0), static_cast<unsigned char>(c.i1), 0, 0};
        Raw(v, idx, 4);
        const int32_t w[2] = {Fixed(c.w0).Raw(), Fixed(c.w1).Raw()};
        Raw(v, w, 8);
        std::vector<unsigned char> out = v;
        gfx::CpuSkinning::SkinVertex(l, v.data(), out.data(), palette, 2);
        int32_t x, y;
        std::memcpy(&x, out.data(), 4);
        std::memcpy(&y, out.data() + 4, 4);
        EXPECT_EQ(Fixed(c.x).Raw(), x) << c.i0 << " " << c.i1 << " " << c.w0 << " " << c.w1;
        EXPECT_EQ(Fixed(2).Raw(), y);
    }
}

}  // namespace
}  // namespace drawtest
