// Meshes: the path classes, packed and POD parts (declarations, buffers,
// primitive counts, batches, boxes, names), both node trees, device reset,
// and damaged models that must not overrun or draw garbage.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MeshTestSupport.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_MeshData.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx3dtest {
namespace {

using gfx::Mesh;
using gfx::SkinnedSubMesh;
using gfx::SubMesh;
using math::Fixed;
using meshtest::PackedModel;
using meshtest::PodMesh;
namespace glrec = zoqtest::glrec;

// Returns the first element of the part's declaration with this usage, or null when the
// declaration has none. The part must have a vertex definition, so this is not for parts without
// vertices.
const gfx::VertexElement* Element(const SubMesh& p_sub, int p_iUsage)
{
    const gfx::VertexDeclaration& d = *p_sub.m_pVertexDefinition->GetDeclaration();
    for (int i = 0; i < d.GetCount(); ++i)
        if (d.GetElement(i).attribute == p_iUsage) return &d.GetElement(i);
    return nullptr;
}

// Counts over everything recorded so far, so a test calls glrec::Reset first when it wants only
// the calls of one step.
int CountCalls(const std::string& p_sName)
{
    int n = 0;
    for (const glrec::Call& c : glrec::Calls()) n += c.sName == p_sName;
    return n;
}

// The scene always holds the one material "skin" at index 0; p_iMaterial only sets which one node
// 0 refers to, and -1 refers to none.
podtest::Scene OneMeshScene(const std::string& p_sName = "body", int32_t p_iMaterial = 0)
{
    podtest::Scene s = podtest::MeshScene(p_sName);
    s.nodes[0].material = p_iMaterial;
    podtest::Material m;
    m.name = "skin";
    s.materials.push_back(m);
    return s;
}

// The first part has 36 indices, all naming vertex 1, which makes 12 triangles. The second has 9
// vertices and no indices, so its 3 triangles can only come from the vertex count. Together they
// cover the indexed and the unindexed way of counting.
PackedModel TwoPartModel()
{
    PackedModel m;
    m.parts.push_back(meshtest::PositionPart(12, std::vector<uint16_t>(36, 1)));
    m.parts.push_back(meshtest::PositionPart(9, {}));
    m.parts[1].name = "second";
    return m;
}

class MeshTest : public MeshFileTest {};

// No hero.dae is written: that path must warn and then load hero.daebin beside it, which is why it
// finds the same two parts. The log is cleared for each path so that a warning from one case
// cannot satisfy another.
TEST_F(MeshTest, PathClassesChooseTheLoader)
{
    WritePod("hero.pod", OneMeshScene(), {meshtest::PositionMesh(3, {0, 1, 2})});
    WriteFile("hero.daebin", meshtest::PackedFile(TwoPartModel()));
    const struct {
        const char* path;
        bool pod, packed, warned;
        unsigned parts;
    } cases[] = {
        {"hero.pod", true, false, false, 1},
        {"hero.daebin", false, true, false, 2},
        {"hero.dae", false, true, true, 2},
        {"hero.obj", false, false, false, 0},
    };
    for (const auto& c : cases) {
        m_lLog.clear();
        Mesh mesh(c.path);
        EXPECT_EQ(c.pod, mesh.GetPOD() != nullptr) << c.path;
        EXPECT_EQ(c.packed, mesh.GetCollada() != nullptr) << c.path;
        EXPECT_EQ(c.parts, mesh.m_uSubMeshCount) << c.path;
        EXPECT_EQ(c.pod || c.packed, mesh.m_pSkeleton != nullptr) << c.path;
        EXPECT_EQ(c.warned, Logged("Using DAE model when ZUL_SUPPORT_COLLADA_IMPORT is not defined. The application "
                                   "will try to load .daebin file in the same folder."))
            << c.path;
        EXPECT_STREQ(c.path, mesh.GetPath());
    }
    Mesh obj("hero.obj");
    EXPECT_EQ(0u, obj.GetNumNodes());
    // The log was last cleared before the hero.obj case of the loop, so this covers both meshes
    // made from that path: an unknown extension loads nothing and says nothing.
    EXPECT_TRUE(m_lLog.empty());
}

// Covers a file that is absent, one that is too short to read, and a .dae path whose .daebin is
// absent as well. The mesh object must stay usable in each case, so the reset and the box are run
// on it too.
TEST_F(MeshTest, AFailedLoadGivesAnEmptyMeshNotAModel)
{
    WriteFile("broken.pod", {1, 2, 3});
    for (const char* path : {"missing.daebin", "missing.pod", "broken.pod", "missing.dae"}) {
        m_lLog.clear();
        Mesh mesh(path);
        EXPECT_EQ(nullptr, mesh.m_pSource) << path;
        EXPECT_EQ(nullptr, mesh.m_pSkeleton) << path;
        EXPECT_EQ(0u, mesh.m_uSubMeshCount) << path;
        EXPECT_EQ(0u, mesh.GetNumNodes()) << path;
        EXPECT_TRUE(Logged("the mesh is empty")) << path;
        mesh.OnDeviceReset();
        // With no parts to widen it, the box keeps its inverted start, where the minimum is the
        // largest fixed-point value.
        EXPECT_EQ(Fixed::FromRaw(0x7FFFFFFF), mesh.CalculateBoundingBox().min.x);
    }
}

TEST_F(MeshTest, PackedPartsCountTrianglesNameThemselvesAndBuildBuffers)
{
    PackedModel model = TwoPartModel();
    // The second element has usage 12, which is what makes this part skinned. The other part keeps
    // the position alone and stays a plain SubMesh.
    model.parts[0].layout = {0, 15, 3, 0, 0, 0, 12, 15, 2, 0, 0, 0};  // weights over the position
    model.bones.resize(3);
    model.bones[1].index = 1;
    model.bones[2].index = 2;
    WriteFile("two.daebin", meshtest::PackedFile(model));
    Mesh mesh("two.daebin");
    ASSERT_EQ(2u, mesh.m_uSubMeshCount);

    SubMesh& first = *mesh.GetSubMeshWithIndex(0);
    ASSERT_TRUE(first.IsSkinned());
    const SkinnedSubMesh& skin = dynamic_cast<const SkinnedSubMesh&>(first);
    ASSERT_EQ(1u, skin.m_uBatchCount);
    // A packed part gets a single batch over all its triangles, and that batch counts the three
    // bones of the model.
    EXPECT_EQ(3u, skin.m_pBatches[0].boneCount);
    EXPECT_EQ(0u, skin.m_pBatches[0].firstIndex);
    EXPECT_EQ(12u, skin.m_pBatches[0].triangleCount);
    EXPECT_EQ(12u, first.m_uPrimitiveCount);
    EXPECT_EQ(3, first.m_ePrimitiveType);
    EXPECT_EQ(0u, first.m_uStartIndex);
    EXPECT_STREQ("submesh_0", first.m_szName);
    EXPECT_STREQ("part", first.m_szMaterialName);
    EXPECT_EQ(&mesh, first.m_pMesh);
    ASSERT_NE(nullptr, first.m_pVertexDefinition->GetIndexBuffer().get());
    // 36 indices of 2 bytes make 72 bytes, and 12 vertices of 12 bytes make the 144 of the vertex
    // buffer.
    EXPECT_EQ(72u, first.m_pVertexDefinition->GetIndexBuffer()->GetSize());
    EXPECT_EQ(144u, first.m_pVertexDefinition->GetDataSource(0)->GetSize());
    ASSERT_NE(nullptr, Element(first, 12));
    EXPECT_EQ(gfx::ATTRTYPE_FIXED, Element(first, 12)->type);
    EXPECT_EQ(2, Element(first, 12)->components);
    EXPECT_EQ(12u, Element(first, 0)->stride);

    SubMesh& second = *mesh.GetSubMeshWithIndex(1);
    EXPECT_FALSE(second.IsSkinned());
    EXPECT_EQ(nullptr, dynamic_cast<SkinnedSubMesh*>(&second));
    // Without indices, each three vertices form a triangle: 9 / 3 = 3.
    EXPECT_EQ(3u, second.m_uPrimitiveCount);
    EXPECT_EQ(nullptr, second.m_pVertexDefinition->GetIndexBuffer().get());
    EXPECT_STREQ("submesh_1", second.m_szName);
    // The part is named "submesh_1", so finding it by capitals shows that the search ignores case.
    EXPECT_EQ(&second, mesh.GetSubMesh("SUBMESH_1"));
    EXPECT_EQ(nullptr, mesh.GetSubMesh("submesh_2"));

    // Boxes of the parts (vertex i at (i, 2i, -i)) and of the mesh.
    EXPECT_EQ(Fixed(11), first.m_box.max.x);
    // The last vertex of the first part is (11, 22, -11) and that of the second is (8, 16, -8).
    // The mesh box therefore takes its largest y, 22, from the first part.
    EXPECT_EQ(Fixed(-11), first.m_box.min.z);
    EXPECT_EQ(Fixed(16), second.m_box.max.y);
    EXPECT_EQ(Fixed(22), mesh.CalculateBoundingBox().max.y);
    ASSERT_NE(nullptr, mesh.m_pSkeleton);
    EXPECT_EQ(3u, mesh.m_pSkeleton->GetSlotCount());
}

TEST_F(MeshTest, MeshBoxSpansThePartBoxes)
{
    Mesh mesh("none.obj");
    EXPECT_EQ(Fixed::FromRaw(0x7FFFFFFF), mesh.CalculateBoundingBox().min.x);
    EXPECT_EQ(Fixed::FromRaw(int32_t(0x80000000u)), mesh.CalculateBoundingBox().max.z);
    // The parts are built by hand so that each supplies different sides of the result: b gives the
    // lowest x and the highest y, a gives the highest x and z.
    SubMesh a, b;
    a.m_box = math::AxisAlignedBox(math::Vec3D(0, 0, 0), math::Vec3D(1, 1, 1));
    b.m_box = math::AxisAlignedBox(math::Vec3D(-2, 0, 0), math::Vec3D(0, 3, 0));
    SubMesh* parts[2] = {&a, &b};
    mesh.m_ppSubMeshes = parts;
    mesh.m_uSubMeshCount = 2;
    const math::AxisAlignedBox box = mesh.CalculateBoundingBox();
    // The array and both parts live on this stack frame and are only lent to the mesh. They are
    // detached before the checks and before the mesh is destroyed, so that it never treats them as
    // its own.
    mesh.m_ppSubMeshes = nullptr;
    mesh.m_uSubMeshCount = 0;
    EXPECT_EQ(Fixed(-2), box.min.x);
    EXPECT_EQ(Fixed(0), box.min.y);
    EXPECT_EQ(Fixed(0), box.min.z);
    EXPECT_EQ(Fixed(1), box.max.x);
    EXPECT_EQ(Fixed(3), box.max.y);
    EXPECT_EQ(Fixed(1), box.max.z);
}

TEST_F(MeshTest, PodTypeMapMatchesTheTable)
{
    // The index is the type number in the POD file and the value is the attribute type of the
    // engine. Entry 9 is 15, for example, so the type 9 positions written by PositionMesh arrive
    // as type 15.
    const int expected[15] = {16, 0, 1, 11, 7, 7, 5, 7, 16, 15, 7, 10, 12, 6, 8};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(expected[i], gfx::gs_aPodTypeMap[i]) << i;
}

// A POD mesh of 4 vertices of 32 bytes: position (fixed), normal (short),
// two texture sets, RGBA colour, bone indices and weights.
PodMesh RichMesh()
{
    PodMesh m;
    m.vertexCount = 4;
    m.faceCount = 2;
    m.interleaved.assign(4 * 32, 0);
    const uint16_t faces[6] = {0, 1, 2, 2, 1, 3};
    m.faces.assign(reinterpret_cast<const unsigned char*>(faces), reinterpret_cast<const unsigned char*>(faces) + 12);
    m.uvwCount = 2;
    // The channels fill the 32 bytes without gaps: 12 for the position, 6 for the normal, 4 and 2
    // for the texture sets, 4 for the colour, then 2 each for bone indices and weights. A changed
    // size moves every later offset.
    m.channels = {{6006, 9, 3, 32, 0},  {6007, 11, 3, 32, 12}, {6010, 11, 2, 32, 18}, {6010, 13, 2, 32, 22},
                  {6011, 4, 4, 32, 24}, {6012, 10, 2, 32, 28}, {6013, 10, 2, 32, 30}};
    // A single batch starting at face 0 that uses both entries of its row of two bones.
    m.batchBoneMax = 2;
    m.batchBones = {4, 5};
    m.batchBoneCounts = {2};
    m.batchOffsets = {0};
    return m;
}

// The expected rows follow the order of the channels. Repeated 6010 channels take usages 1 and 2
// in turn. Two rows differ from the file in their component count: the colour becomes one packed
// value instead of four components, and the bone indices are declared with 4 components although
// the channel has 2.
TEST_F(MeshTest, PodChannelsBecomeElementsWithTheirUsagesAndTypes)
{
    WritePod("rich.pod", OneMeshScene(), {RichMesh()});
    Mesh mesh("rich.pod");
    ASSERT_EQ(1u, mesh.m_uSubMeshCount);
    const SubMesh& sub = *mesh.GetSubMeshWithIndex(0);
    const struct {
        int usage, type, components, offset;
    } cases[] = {{0, 15, 3, 0},  {9, 10, 3, 12}, {1, 10, 2, 18}, {2, 6, 2, 22},
                 {10, 5, 1, 24}, {13, 7, 4, 28}, {12, 7, 2, 30}};
    const gfx::VertexDeclaration& decl = *sub.m_pVertexDefinition->GetDeclaration();
    ASSERT_EQ(7, decl.GetCount());
    for (int i = 0; i < 7; ++i) {
        const gfx::VertexElement& e = decl.GetElement(i);
        EXPECT_EQ(cases[i].usage, e.attribute) << i;
        EXPECT_EQ(cases[i].type, e.type) << i;
        EXPECT_EQ(cases[i].components, e.components) << i;
        EXPECT_EQ(cases[i].offset, e.offset) << i;
        EXPECT_EQ(32u, e.stride) << i;
        EXPECT_EQ(0, e.stream) << i;
    }
    // The RGBA colour channel is rewritten to a 32-bit colour in the model.
    EXPECT_EQ(uint32_t(EPODDataD3DCOLOR), mesh.GetPOD()->meshes[0].colours.type);
    EXPECT_TRUE(sub.IsSkinned());
    EXPECT_STREQ("body", sub.m_szName);
    EXPECT_STREQ("skin", sub.m_szMaterialName);
    EXPECT_EQ(2u, sub.m_uPrimitiveCount);
    // 4 vertices of 32 bytes make 128, and 6 indices of 2 bytes make 12.
    EXPECT_EQ(128u, sub.m_pVertexDefinition->GetDataSource(0)->GetSize());
    EXPECT_EQ(12u, sub.m_pVertexDefinition->GetIndexBuffer()->GetSize());
}

// Batch offsets count faces, not indices. With 360 indices there are 120 faces, so offsets 0, 40
// and 90 start at indices 0, 120 and 270. Each batch runs to the next offset and the last one to
// the end of the faces: 40, 50 and 30 triangles.
TEST_F(MeshTest, PodBoneBatchesTakeTheirOffsetsAndCounts)
{
    PodMesh m = meshtest::PositionMesh(3, std::vector<uint16_t>(360, 0));
    // Bone indices laid over the position bytes. This channel is enough to make the part skinned,
    // even with no weights beside it.
    m.channels.push_back({6012, 10, 4, 12, 0});
    m.batchBoneMax = 3;
    // One row of batchBoneMax entries for each batch, so 3 times 3, even where a batch uses fewer
    // bones than its row holds.
    m.batchBones = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.batchBoneCounts = {3, 2, 1};
    m.batchOffsets = {0, 40, 90};
    WritePod("batches.pod", OneMeshScene(), {m});
    Mesh mesh("batches.pod");
    const SkinnedSubMesh* skin = dynamic_cast<const SkinnedSubMesh*>(mesh.GetSubMeshWithIndex(0));
    ASSERT_NE(nullptr, skin);
    ASSERT_EQ(3u, skin->m_uBatchCount);
    const uint32_t first[3] = {0, 120, 270}, triangles[3] = {40, 50, 30}, bones[3] = {3, 2, 1};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(first[b], skin->m_pBatches[b].firstIndex) << b;
        EXPECT_EQ(triangles[b], skin->m_pBatches[b].triangleCount) << b;
        EXPECT_EQ(bones[b], skin->m_pBatches[b].boneCount) << b;
    }
    EXPECT_EQ(120u, skin->m_uPrimitiveCount);
}

TEST_F(MeshTest, PodNodeTreeHoldsEveryAncestorAndFindsDeepNodes)
{
    podtest::Scene s = OneMeshScene("leaf");
    // Nodes are numbered in the order they are pushed: leaf 0, light 1, top 2, middle 3. The leaf
    // thus names a parent that comes after it in the file, and the tree must not depend on parents
    // being read first.
    s.nodes[0].parent = 3;
    for (const char* name : {"light", "top", "middle"}) {
        podtest::Node n;
        n.name = name;
        s.nodes.push_back(n);
    }
    s.nodes[2].parent = -1;  // top
    s.nodes[3].parent = 2;   // middle under top
    s.nodes[3].positions = {1, 2, 3};
    WritePod("tree.pod", s, {meshtest::PositionMesh(3, {0, 1, 2})});
    Mesh mesh("tree.pod");
    // GetNumNodes counts roots only. Three nodes are in the tree, but top is the single root.
    ASSERT_EQ(1u, mesh.GetNumNodes());
    const Mesh::MeshNode* top = mesh.GetNode(0);
    EXPECT_STREQ("top", top->name);
    // Ancestors without geometry have kind 1, no material name and part index -1; nodes that draw
    // a part have kind 0.
    EXPECT_EQ(1, top->kind);
    EXPECT_EQ(nullptr, top->materialName);
    EXPECT_EQ(-1, top->subMeshIndex);
    const Mesh::MeshNode* leaf = mesh.FindMeshNode(0, nullptr);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(0, leaf->kind);
    EXPECT_EQ(0, leaf->subMeshIndex);
    EXPECT_STREQ("skin", leaf->materialName);
    ASSERT_NE(nullptr, leaf->parent);
    EXPECT_STREQ("middle", leaf->parent->name);
    // Element 13 is the y of the translation, here the 2 of the position (1, 2, 3).
    EXPECT_EQ(Fixed(2), leaf->parent->matrix[13]);
    EXPECT_EQ(top, leaf->parent->parent);
    // A null start searches the whole tree, and a node as the start searches from that node down.
    EXPECT_EQ(leaf, mesh.FindMeshNode(0, const_cast<Mesh::MeshNode*>(top)));
    // Node 1 is the light. It has no geometry and no mesh below it, so it is not in the tree.
    EXPECT_EQ(nullptr, mesh.FindMeshNode(1, nullptr));
}

// Unlike the POD tree, this one drops nodes without geometry instead of keeping them as ancestors.
// Child hung under the dropped "plain" and is not handed on to "grand" but becomes a second root,
// while leaf keeps child as its parent.
TEST_F(MeshTest, PackedTreeKeepsOnlyGeometryNodes)
{
    PackedModel model = TwoPartModel();
    // 0 mesh (root) <- 1 plain <- 2 mesh <- 3 mesh
    model.nodes = {{0, -1, "grand", true, 0, "m0"},
                   {1, 0, "plain", false, 0, ""},
                   {2, 1, "child", true, 1, "m1"},
                   {3, 2, "leaf", true, 0, "m2"}};
    WriteFile("tree.daebin", meshtest::PackedFile(model));
    Mesh mesh("tree.daebin");
    ASSERT_EQ(2u, mesh.GetNumNodes());
    EXPECT_STREQ("grand", mesh.GetNode(0)->name);
    const Mesh::MeshNode* child = mesh.GetNode(1);
    EXPECT_STREQ("child", child->name);
    EXPECT_EQ(nullptr, child->parent);
    EXPECT_EQ(1, child->subMeshIndex);
    EXPECT_STREQ("m1", child->materialName);
    // The search goes by the node's index in the file, not by its part: leaf has index 3 but draws
    // part 0.
    const Mesh::MeshNode* leaf = mesh.FindMeshNode(3, nullptr);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(child, leaf->parent);
    EXPECT_EQ(nullptr, mesh.FindMeshNode(1, nullptr));
}

TEST_F(MeshTest, DeviceResetUploadsEveryPartAgain)
{
    WriteFile("two.daebin", meshtest::PackedFile(TwoPartModel()));
    WritePod("one.pod", OneMeshScene(), {meshtest::PositionMesh(3, {0, 1, 2})});
    const struct {
        const char* path;
        int writes;
    } cases[] = {{"two.daebin", 3}, {"one.pod", 2}};
    // The calls are reset after loading, so only the uploads of OnDeviceReset count. The packed
    // model writes two vertex buffers and one index buffer, since its second part has no indices;
    // the POD writes one of each. No glGenBuffers may appear, because the existing buffers are
    // filled again.
    for (const auto& c : cases) {
        Mesh mesh(c.path);
        glrec::Reset();
        mesh.OnDeviceReset();
        EXPECT_EQ(c.writes, CountCalls("glBufferData")) << c.path;
        EXPECT_EQ(0, CountCalls("glGenBuffers")) << c.path;
    }
}

// ---- Damaged and unusual models ----

TEST_F(MeshTest, VertexlessPodMeshesKeepPartsAlignedWithMeshes)
{
    podtest::Scene s = OneMeshScene("empty");
    podtest::Node second;
    // The index of a mesh node names its mesh, so this node draws the second mesh. Nodes and parts
    // are matched by that number, and the empty mesh must therefore keep its place as part 0
    // rather than be skipped.
    second.index = 1;
    second.name = "full";
    second.material = 0;
    s.nodes.push_back(second);
    s.meshNodeCount = 2;
    WritePod("holes.pod", s, {PodMesh(), meshtest::PositionMesh(3, {0, 1, 2})});
    Mesh mesh("holes.pod");
    ASSERT_EQ(2u, mesh.m_uSubMeshCount);
    EXPECT_EQ(nullptr, mesh.GetSubMeshWithIndex(0)->m_pVertexDefinition);
    EXPECT_EQ(0u, mesh.GetSubMeshWithIndex(0)->m_uPrimitiveCount);
    EXPECT_STREQ("full", mesh.GetSubMeshWithIndex(1)->m_szName);
    EXPECT_EQ(1u, mesh.GetSubMeshWithIndex(1)->m_uPrimitiveCount);
    EXPECT_EQ(1, mesh.FindMeshNode(1, nullptr)->subMeshIndex);
    glrec::Reset();
    mesh.OnDeviceReset();
    // One vertex and one index buffer, both of the full part; the reset has to pass over the part
    // whose vertex definition is null.
    EXPECT_EQ(2, CountCalls("glBufferData"));
}

TEST_F(MeshTest, PartsWithoutVerticesAddNothingToTheMeshBox)
{
    // The part with vertices (i, 2i, -i) for i = 0, 1, 2 spans (0, 0, -2) to
    // (2, 4, 0); an empty part beside it, first or last, changes nothing.
    podtest::Scene s = OneMeshScene("empty");
    podtest::Node second;
    second.index = 1;
    second.name = "full";
    s.nodes.push_back(second);
    s.meshNodeCount = 2;
    // The two files are empty in different ways. The default PodMesh has no channels at all,
    // whereas the packed part still declares a position but has zero vertices.
    WritePod("holes.pod", s, {PodMesh(), meshtest::PositionMesh(3, {0, 1, 2})});
    PackedModel packed;
    packed.parts.push_back(meshtest::PositionPart(3, {0, 1, 2}));
    packed.parts.push_back(meshtest::PositionPart(0, {}));
    WriteFile("holes.daebin", meshtest::PackedFile(packed));
    for (const char* path : {"holes.pod", "holes.daebin"}) {
        Mesh mesh(path);
        ASSERT_EQ(2u, mesh.m_uSubMeshCount) << path;
        const math::AxisAlignedBox box = mesh.CalculateBoundingBox();
        EXPECT_EQ(std::vector<Fixed>({Fixed(0), Fixed(0), Fixed(-2)}),
                  std::vector<Fixed>({box.min.x, box.min.y, box.min.z}))
            << path;
        EXPECT_EQ(std::vector<Fixed>({Fixed(2), Fixed(4), Fixed(0)}),
                  std::vector<Fixed>({box.max.x, box.max.y, box.max.z}))
            << path;
    }
}

// A geometry node or part without a material gets an empty string, not null. Null is left for the
// nodes that have no geometry.
TEST_F(MeshTest, NoMaterialGivesAnEmptyMaterialName)
{
    WritePod("plain.pod", OneMeshScene("body", -1), {meshtest::PositionMesh(3, {0, 1, 2})});
    Mesh mesh("plain.pod");
    EXPECT_STREQ("", mesh.GetSubMeshWithIndex(0)->m_szMaterialName);
    EXPECT_STREQ("", mesh.FindMeshNode(0, nullptr)->materialName);
}

TEST_F(MeshTest, WideIndicesAreConvertedOrRefused)
{
    const struct {
        uint32_t lastIndex;
        uint32_t primitives;
    } cases[] = {{2, 1}, {3, 0}, {0x10002, 0}};
    for (const auto& c : cases) {
        PackedModel model;
        model.parts.push_back(meshtest::PositionPart(3, {}));
        model.parts[0].wide = true;
        model.parts[0].indexCount = 3;
        const uint32_t idx[3] = {0, 1, c.lastIndex};
        model.parts[0].indices.assign(reinterpret_cast<const unsigned char*>(idx),
                                      reinterpret_cast<const unsigned char*>(idx) + 12);
        WriteFile("wide.daebin", meshtest::PackedFile(model));
        m_lLog.clear();
        Mesh mesh("wide.daebin");
        const SubMesh& sub = *mesh.GetSubMeshWithIndex(0);
        EXPECT_EQ(c.primitives, sub.m_uPrimitiveCount) << c.lastIndex;
        // Refused indices leave the part without an index buffer and with no primitives. It does
        // not fall back to drawing its 3 vertices unindexed.
        EXPECT_EQ(c.primitives != 0, sub.m_pVertexDefinition->GetIndexBuffer().get() != nullptr) << c.lastIndex;
        EXPECT_EQ(c.primitives == 0, Logged("indices outside its vertices")) << c.lastIndex;
    }
    const uint32_t wide[3] = {7, 8, 9};
    // The last argument is the number of vertices, so the largest index must stay below it: 9
    // passes with 10 vertices and fails with 9.
    EXPECT_TRUE(gfx::IndicesValid(reinterpret_cast<const unsigned char*>(wide), 3, true, 10));
    EXPECT_FALSE(gfx::IndicesValid(reinterpret_cast<const unsigned char*>(wide), 3, true, 9));
}

TEST_F(MeshTest, TooManyTextureSetsAreCutToEight)
{
    PodMesh m = meshtest::PositionMesh(3, {0, 1, 2});
    m.uvwCount = 9;
    // Each set is one 4-byte value at offset 0 to 8, so even the last ends at byte 12, inside the
    // vertex. Only the limit on sets can drop one.
    for (int k = 0; k < 9; ++k) m.channels.push_back({6010, 9, 1, 12, uint32_t(k)});
    WritePod("uvw.pod", OneMeshScene(), {m});
    Mesh mesh("uvw.pod");
    const gfx::VertexDeclaration& decl = *mesh.GetSubMeshWithIndex(0)->m_pVertexDefinition->GetDeclaration();
    // The position and eight sets make nine elements. Sets take usages 1 to 8; a ninth would land
    // on 9, the usage of the normal.
    ASSERT_EQ(9, decl.GetCount());
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(k, decl.GetElement(k).attribute);
    EXPECT_TRUE(Logged("only the first 8"));
}

// The block is 36 bytes long. The second added channel would end at 24 + 4 + 12 = 40 and the third
// at 200 + 4 = 204, so both are dropped. The first lies inside the block and only its type is
// unknown: its element is kept with ATTRTYPE_NONE.
TEST_F(MeshTest, UnknownChannelTypesAndChannelsOutsideTheVerticesAreHandled)
{
    PodMesh m = meshtest::PositionMesh(3, {0, 1, 2});
    m.channels.push_back({6007, 40, 3, 12, 0});  // type past the map: no type
    m.channels.push_back({6008, 9, 3, 12, 4});   // runs past the last vertex
    m.channels.push_back({6009, 9, 1, 100, 0});  // stride past the block
    WritePod("types.pod", OneMeshScene(), {m});
    Mesh mesh("types.pod");
    const SubMesh& sub = *mesh.GetSubMeshWithIndex(0);
    ASSERT_NE(nullptr, Element(sub, 9));
    EXPECT_EQ(gfx::ATTRTYPE_NONE, Element(sub, 9)->type);
    EXPECT_EQ(nullptr, Element(sub, 11));
    EXPECT_EQ(nullptr, Element(sub, 15));
    EXPECT_TRUE(Logged("lies outside the vertex data"));
}

TEST_F(MeshTest, ZeroStrideWithBillionsOfVerticesBoxesTheFirstPositionAtOnce)
{
    // A file claiming four billion vertices that all sit on one position
    // must neither take billions of steps nor read past the block.
    PodMesh m = meshtest::PositionMesh(3, {0, 1, 2});
    m.vertexCount = 0xFFFFFFFFu;
    m.channels[0].stride = 0;
    WritePod("zero.pod", OneMeshScene(), {m});
    Mesh mesh("zero.pod");
    const SubMesh& sub = *mesh.GetSubMeshWithIndex(0);
    // The block still holds the positions (1, 2, -1) and (2, 4, -2). A maximum of 0 shows that
    // only the first position went into the box.
    EXPECT_EQ(Fixed(0), sub.m_box.min.x);
    EXPECT_EQ(Fixed(0), sub.m_box.max.x);
    EXPECT_EQ(Fixed(0), sub.m_box.max.y);
}

TEST_F(MeshTest, BatchesFacesAndVerticesOutsideTheirDataDrawNothing)
{
    // Batch offsets past the faces and decreasing.
    PodMesh m = meshtest::PositionMesh(3, std::vector<uint16_t>(30, 0));
    m.channels.push_back({6012, 10, 4, 12, 0});
    m.batchBoneMax = 1;
    m.batchBones = {0, 0, 0};
    // The 30 indices make 10 faces. Batch 0 gets 8 - 0 = 8 triangles, batch 1 would run backwards
    // from 8 to 4 and gets none, and batch 2 gets 10 - 4 = 6. The bone count of 5 is cut to the
    // row length of 1.
    m.batchBoneCounts = {5, 1, 1};
    m.batchOffsets = {0, 8, 4};
    // Faces naming a vertex that is not there; vertices longer than the block.
    PodMesh badFaces = meshtest::PositionMesh(3, {0, 1, 3});
    PodMesh shortBlock = meshtest::PositionMesh(3, {0, 1, 2});
    // Four vertices of 12 bytes need 48 bytes, but the block has 36.
    shortBlock.vertexCount = 4;
    podtest::Scene s = OneMeshScene();
    for (int i = 1; i < 3; ++i) {
        podtest::Node n;
        n.index = i;
        n.name = "n" + std::to_string(i);
        s.nodes.push_back(n);
    }
    s.meshNodeCount = 3;
    WritePod("bad.pod", s, {m, badFaces, shortBlock});
    Mesh mesh("bad.pod");
    const SkinnedSubMesh& skin = dynamic_cast<const SkinnedSubMesh&>(*mesh.GetSubMeshWithIndex(0));
    EXPECT_EQ(1u, skin.m_pBatches[0].boneCount);  // no more than the batch row holds
    EXPECT_EQ(8u, skin.m_pBatches[0].triangleCount);
    EXPECT_EQ(0u, skin.m_pBatches[1].triangleCount);
    EXPECT_EQ(6u, skin.m_pBatches[2].triangleCount);
    // The two faults end differently. A face naming vertex 3 of 3 costs the part its index buffer
    // and primitives but leaves its vertex definition, while a block shorter than its vertices
    // leaves no definition at all.
    EXPECT_EQ(0u, mesh.GetSubMeshWithIndex(1)->m_uPrimitiveCount);
    EXPECT_EQ(nullptr, mesh.GetSubMeshWithIndex(1)->m_pVertexDefinition->GetIndexBuffer().get());
    EXPECT_EQ(nullptr, mesh.GetSubMeshWithIndex(2)->m_pVertexDefinition);
    EXPECT_TRUE(Logged("lies outside its faces"));
    EXPECT_TRUE(Logged("faces outside their data"));
}

TEST_F(MeshTest, BadOrCyclicParentsBecomeRoots)
{
    // A parent past the nodes makes a root; a POD with a cycle does not read.
    podtest::Scene s = OneMeshScene("a");
    s.nodes[0].parent = 99;
    WritePod("far.pod", s, {meshtest::PositionMesh(3, {0, 1, 2})});
    Mesh far("far.pod");
    ASSERT_EQ(1u, far.GetNumNodes());
    EXPECT_EQ(nullptr, far.GetNode(0)->parent);
    podtest::Node b;
    b.name = "b";
    b.parent = 0;
    // Nodes 0 and 1 now name each other as parent. A POD like this is refused as a whole, so the
    // mesh has no source, whereas the far parent above only cost a node its place in the tree.
    s.nodes[0].parent = 1;
    s.nodes.push_back(b);
    WritePod("cycle.pod", s, {meshtest::PositionMesh(3, {0, 1, 2})});
    Mesh cycle("cycle.pod");
    EXPECT_EQ(0u, cycle.GetNumNodes());
    EXPECT_EQ(nullptr, cycle.m_pSource);

    PackedModel model = TwoPartModel();
    // Nodes 0 and 1 form a cycle and node 2 names a parent past the end. A packed file still
    // loads, with all three nodes as roots.
    model.nodes = {{0, 1, "x", true, 0, ""}, {1, 0, "y", true, 1, ""}, {2, 50, "z", true, 0, ""}};
    WriteFile("cycle.daebin", meshtest::PackedFile(model));
    m_lLog.clear();
    Mesh packed("cycle.daebin");
    EXPECT_EQ(3u, packed.GetNumNodes());
    EXPECT_TRUE(Logged("bad or cyclic parent"));
}

TEST_F(MeshTest, NodesDeeperThanTheTreeBoundBecomeRoots)
{
    // A chain of 1100 geometry nodes, each the child of the one before. The
    // tree is built, searched and freed by recursion: a node with more than
    // 1024 ancestors becomes a root, so a file's chain cannot exhaust the
    // stack.
    PackedModel model = TwoPartModel();
    const int kChain = 1100;
    model.nodes.clear();
    for (int i = 0; i < kChain; ++i) model.nodes.push_back({uint32_t(i), i - 1, "n" + std::to_string(i), true, 0, "m"});
    WriteFile("chain.daebin", meshtest::PackedFile(model));
    m_lLog.clear();
    Mesh mesh("chain.daebin");
    // Node i has i ancestors in the file, so nodes 0 to 1024 form one tree. The 75 nodes from 1025
    // to 1099 each become a root of their own, which makes 1100 - 1025 + 1 = 76.
    EXPECT_EQ(unsigned(kChain - 1025 + 1), mesh.GetNumNodes());
    const Mesh::MeshNode* deepest = mesh.FindMeshNode(1024, nullptr);
    ASSERT_NE(nullptr, deepest);
    int depth = 0;
    for (const Mesh::MeshNode* p = deepest->parent; p; p = p->parent) ++depth;
    // Exactly 1024 ancestors are still allowed; node 1025 is the first one cut.
    EXPECT_EQ(1024, depth);
    const Mesh::MeshNode* cut = mesh.FindMeshNode(1025, nullptr);
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(nullptr, cut->parent);
    ASSERT_NE(nullptr, mesh.FindMeshNode(1099, nullptr));
    // The last node is a root as well: the cut nodes do not start a new chain below 1025, since
    // depth is counted along the parents in the file.
    EXPECT_EQ(nullptr, mesh.FindMeshNode(1099, nullptr)->parent);
    EXPECT_TRUE(Logged("one too deep"));
}

}  // namespace
}  // namespace gfx3dtest
