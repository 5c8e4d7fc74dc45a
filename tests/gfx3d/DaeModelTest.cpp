// The packed model file: reading both bone kinds, writing back byte for
// byte, the empty model, and damaged files.

#include <algorithm>
#include <cstring>
#include <memory>

#include "DaeWriter.h"
#include "Gfx3dTestSupport.h"
#include "gfx/3D/DAE_Model.h"

using namespace gfx::collada;
using daetest::DaeWriter;

namespace {

// Precalculated bones: two sub-meshes, three bones (the first parented to a
// later one, the second named with a NUL inside, the third's parent index
// equal to the bone count unless given), two nodes.
std::vector<unsigned char> PrecalculatedFile(int32_t p_iThirdParent = 3)
{
    DaeWriter w;
    w.Header('0');
    w.U32(2);
    w.SubMesh(3, 3, 0, "skin");
    w.SubMesh(2, 0, 1, "rigid");
    w.U32(3);
    w.U32(0x12345678);
    const struct {
        uint32_t index;
        int32_t parent;
        std::string name;
        uint32_t frames;
    } bones[] = {{0, 2, "hip", 2}, {1, -1, std::string("ab\0cd", 5), 0}, {2, p_iThirdParent, "spine", 1}};
    for (const auto& b : bones) {
        w.U32(b.index);
        w.U32(static_cast<uint32_t>(b.parent));
        w.Name(b.name);
        w.Matrix(1, 2, 3);
        w.Matrix(-1, -2, -3);
        w.U32(b.frames);
        for (uint32_t f = 0; f < b.frames; ++f) w.Matrix(float(f), 0, 0);
    }
    w.U32(2);
    w.Node(0, -1, "root", false, 0);
    w.Node(1, 0, "body", true, 1);
    return w.bytes;
}

// Runtime-interpolated bones with one transform of each type; a second bone
// holding p_bOddSlot's transform of type 7 when asked.
std::vector<unsigned char> RuntimeFile(bool p_bOddSlot)
{
    DaeWriter w;
    w.Header('1');
    w.U32(0);
    w.U32(2);
    w.U32(0x3F800000);
    // Bone 0: four transforms.
    w.U32(0);
    w.U32(0xFFFFFFFF);
    w.Name("arm");
    w.U32(4);
    w.Matrix();
    w.Matrix(0, 0, 1);
    w.U32(4);
    w.U32(0);  // matrix: base, one sample
    w.Matrix(5, 0, 0);
    w.U32(1);
    w.Matrix(6, 0, 0);
    w.U32(1);  // translation: base, two samples
    w.Fx(1), w.Fx(2), w.Fx(3);
    w.U32(2);
    w.Fx(0), w.Fx(0), w.Fx(0);
    w.Fx(4), w.Fx(0), w.Fx(0);
    w.U32(2);  // rotation: axis, base angle, one axis sample, two angles
    w.Fx(0), w.Fx(0), w.Fx(1);
    w.Fx(45);
    w.U32(1);
    w.Fx(0), w.Fx(1), w.Fx(0);
    w.U32(2);
    w.Fx(30), w.Fx(90);
    w.U32(3);  // scaling: base, no samples
    w.Fx(2), w.Fx(2), w.Fx(2);
    w.U32(0);
    // Bone 1, child of bone 0.
    w.U32(1);
    w.U32(0);
    w.Name("hand");
    w.U32(4);
    w.Matrix();
    w.Matrix();
    if (p_bOddSlot) {
        w.U32(1);
        w.U32(7);
    } else {
        w.U32(0);
    }
    w.U32(0);
    return w.bytes;
}

class DaeModelTest : public gfx3dtest::ModelFileTest {
protected:
    std::unique_ptr<ColladaModel> Read(const std::vector<unsigned char>& p_bytes)
    {
        WriteFile("model.daebin", p_bytes);
        return std::unique_ptr<ColladaModel>(ColladaModel::DeSerialize("model.daebin"));
    }
};

TEST_F(DaeModelTest, PrecalculatedModelReadsEveryField)
{
    std::unique_ptr<ColladaModel> m = Read(PrecalculatedFile());
    ASSERT_NE(nullptr, m);
    EXPECT_FALSE(m->m_bRuntimeInterp);
    EXPECT_EQ(0x12345678u, m->m_uModelValue);
    ASSERT_EQ(2u, m->m_lSubMeshes.GetCount());
    const ColladaSubMesh& skin = *m->m_lSubMeshes[0];
    EXPECT_STREQ("skin", skin.GetName());
    EXPECT_EQ(3u, skin.m_uVertexCount);
    EXPECT_EQ(12u, skin.m_uVertexStride);
    EXPECT_EQ(1u, skin.m_uBatchTriangleCount);
    EXPECT_FALSE(skin.m_b32BitIndices);
    ASSERT_NE(nullptr, skin.m_pIndexData);
    EXPECT_EQ(5, skin.m_pIndexData[5]);
    int32_t lastX;
    std::memcpy(&lastX, skin.m_pVertexData + 24, 4);
    EXPECT_EQ(6 * 0x10000, lastX);
    ASSERT_EQ(1u, skin.m_lLayout.GetCount());
    EXPECT_EQ(15u, skin.m_lLayout[0].m_uType);
    EXPECT_EQ(22u, skin.m_lLayout[0].m_uReserved1);
    const ColladaSubMesh& rigid = *m->m_lSubMeshes[1];
    EXPECT_TRUE(rigid.m_b32BitIndices);
    EXPECT_EQ(nullptr, rigid.m_pIndexData);

    ASSERT_EQ(3u, m->m_lBones.GetCount());
    const Bone& hip = *m->m_lBones[0];
    EXPECT_STREQ("hip", hip.GetName());
    EXPECT_EQ(m->m_lBones[2], hip.GetParent());  // a parent later in the file
    EXPECT_EQ(2u, hip.GetFrameCount());
    EXPECT_EQ(-0x10000, hip.GetInvBindMatrix()[12].Raw());
    EXPECT_EQ(0x10000, hip.GetAnimFrameMatrix(math::Fixed(1))[12].Raw());
    EXPECT_STREQ("ab", m->m_lBones[1]->GetName());  // cut at the NUL
    EXPECT_EQ(nullptr, m->m_lBones[1]->GetParent());
    EXPECT_EQ(nullptr, m->m_lBones[2]->GetParent());  // parent index == bone count
    EXPECT_EQ(1u, m->m_lBones[2]->GetFrameCount());

    ASSERT_EQ(2u, m->m_lNodes.GetCount());
    EXPECT_STREQ("body", m->m_lNodes[1].m_szName);
    EXPECT_EQ(1, m->m_lNodes[1].m_bHasMesh);
    EXPECT_EQ(1u, m->m_lNodes[1].m_uSubMeshIndex);
    EXPECT_STREQ("material", m->m_lNodes[1].m_szMaterialName);
}

TEST_F(DaeModelTest, OnlyByteEightOfTheHeaderCounts)
{
    struct Case {
        const char* header;
        bool runtime;
    } cases[] = {{"ZULMODEL1000000", true},
                 {"ZULMODEL0000000", false},
                 {"ZULMODELx000000", false},
                 {"NOTMODEL1999999", true},
                 {"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", false}};
    for (const Case& c : cases) {
        DaeWriter w;
        w.Raw(c.header, 15);
        w.U32(0);  // two zero bytes and the first two of the sub-mesh count
        w.Raw("\0\0", 2);
        w.U32(0);
        w.U32(0);
        w.U32(0);
        std::unique_ptr<ColladaModel> m = Read(w.bytes);
        ASSERT_NE(nullptr, m) << c.header;
        EXPECT_EQ(c.runtime, m->m_bRuntimeInterp) << c.header;
    }
}

TEST_F(DaeModelTest, IndexWidthSelectsTwoOrFourBytes)
{
    for (uint32_t width : {0u, 1u, 7u}) {
        DaeWriter w;
        w.Header();
        w.U32(1);
        w.SubMesh(1, 3, width, "part");
        w.U32(0);
        w.U32(0);
        w.U32(0);
        std::unique_ptr<ColladaModel> m = Read(w.bytes);
        ASSERT_NE(nullptr, m) << width;
        EXPECT_EQ(width ? 12u : 6u, m->m_lSubMeshes[0]->IndexBytes());
        EXPECT_STREQ("part", m->m_lSubMeshes[0]->GetName());
    }
}

TEST_F(DaeModelTest, RuntimeModelReadsItsTransformStacks)
{
    std::unique_ptr<ColladaModel> m = Read(RuntimeFile(true));
    ASSERT_NE(nullptr, m);
    EXPECT_TRUE(m->m_bRuntimeInterp);
    const Bone_RuntimeInterp& arm = static_cast<const Bone_RuntimeInterp&>(*m->m_lBones[0]);
    EXPECT_EQ(4u, arm.GetFrameCount());
    ASSERT_EQ(4u, arm.m_lTransforms.GetCount());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i, arm.m_lTransforms[uint32_t(i)]->GetType());
    const auto& rotation = static_cast<const Bone_RuntimeInterp::BoneTransform_Rotation&>(*arm.m_lTransforms[2]);
    EXPECT_EQ(math::Fixed(45), rotation.m_baseAngle);
    ASSERT_EQ(2u, rotation.m_lAngleSamples.GetCount());
    EXPECT_EQ(math::Fixed(90), rotation.m_lAngleSamples[1]);
    EXPECT_EQ(math::Fixed(1), rotation.m_lAxisSamples[0].y);
    const Bone_RuntimeInterp& hand = static_cast<const Bone_RuntimeInterp&>(*m->m_lBones[1]);
    EXPECT_EQ(&arm, hand.GetParent());
    // Type 7 has no payload: an empty slot.
    ASSERT_EQ(1u, hand.m_lTransforms.GetCount());
    EXPECT_EQ(nullptr, hand.m_lTransforms[0]);
    EXPECT_EQ(math::Matrix4::IDENTITY[0], hand.GetAnimFrameMatrix(math::Fixed(2))[0]);
}

TEST_F(DaeModelTest, WritingBackGivesTheSameBytes)
{
    // A parent index naming no bone is written back as -1, so the third bone
    // is a plain root here.
    for (const std::vector<unsigned char>& file : {PrecalculatedFile(-1), RuntimeFile(false)}) {
        std::unique_ptr<ColladaModel> m = Read(file);
        ASSERT_NE(nullptr, m);
        ASSERT_TRUE(m->Serialize("copy.daebin"));
        std::vector<unsigned char> copy = ReadFile("copy.daebin");
        // Bone names are written as the text before their NUL.
        std::vector<unsigned char> expected = file;
        if (!m->m_bRuntimeInterp) {
            const unsigned char cut[] = {5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'};
            const unsigned char kept[] = {2, 0, 0, 0, 'a', 'b'};
            auto at = std::search(expected.begin(), expected.end(), cut, cut + sizeof(cut));
            ASSERT_NE(expected.end(), at);
            at = expected.erase(at, at + sizeof(cut));
            expected.insert(at, kept, kept + sizeof(kept));
        }
        ASSERT_EQ(expected.size(), copy.size());
        for (size_t i = 0; i < copy.size(); ++i) ASSERT_EQ(expected[i], copy[i]) << i;
        std::unique_ptr<ColladaModel> again(ColladaModel::DeSerialize("copy.daebin"));
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(m->m_lBones.GetCount(), again->m_lBones.GetCount());
        EXPECT_STREQ(m->m_lBones[1]->GetName(), again->m_lBones[1]->GetName());
        EXPECT_EQ(m->m_uModelValue, again->m_uModelValue);
    }
}

TEST_F(DaeModelTest, AnEmptyModelIs33Bytes)
{
    ColladaModel empty;
    ASSERT_TRUE(empty.Serialize("empty.daebin"));
    const std::vector<unsigned char> bytes = ReadFile("empty.daebin");
    ASSERT_EQ(33u, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "ZULMODEL0000000\0\0", 17));
    const unsigned char tail[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 17, tail, 16));
    std::unique_ptr<ColladaModel> m(ColladaModel::DeSerialize("empty.daebin"));
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(0u, m->m_lSubMeshes.GetCount() + m->m_lBones.GetCount() + m->m_lNodes.GetCount());
    EXPECT_EQ(0x3F800000u, m->m_uModelValue);
}

TEST_F(DaeModelTest, ALongBoneNameIsCutAndTheFileReadsOn)
{
    DaeWriter w;
    w.Header();
    w.U32(0);
    w.U32(2);
    w.U32(0);
    for (const std::string& name : {std::string(400, 'n'), std::string("next")}) {
        w.U32(0);
        w.U32(0xFFFFFFFF);
        w.Name(name);
        w.Matrix();
        w.Matrix();
        w.U32(0);
    }
    w.U32(0);
    std::unique_ptr<ColladaModel> m = Read(w.bytes);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(std::string(299, 'n'), m->m_lBones[0]->GetName());
    EXPECT_STREQ("next", m->m_lBones[1]->GetName());
    EXPECT_TRUE(Logged("cut to 299"));
}

TEST_F(DaeModelTest, EveryCutOfAGoodFileGivesNoModel)
{
    for (const std::vector<unsigned char>& file : {PrecalculatedFile(), RuntimeFile(true)}) {
        ASSERT_NE(nullptr, Read(file));
        for (size_t n = 0; n + 1 < file.size(); n += 7) {
            std::vector<unsigned char> cut(file.begin(), file.begin() + long(n));
            EXPECT_EQ(nullptr, Read(cut)) << n;
        }
    }
    EXPECT_TRUE(Logged("damaged or cut short"));
}

TEST_F(DaeModelTest, CountsTheFileCannotHoldGiveNoModel)
{
    struct Case {
        const char* what;
        size_t offset;  // where the count lies in PrecalculatedFile / RuntimeFile
        bool runtime;
    };
    // Offsets: sub-mesh count 17, first layout count 21, first vertex count
    // 21 + 4 + 24 + 4 = 53, first index count 61; bone count after the
    // sub-meshes.
    const std::vector<unsigned char> pre = PrecalculatedFile();
    const size_t boneCount = 17 + 4 + (4 + 24 + 20 + 36 + 6 + 8) + (4 + 24 + 20 + 24 + 9);
    const Case cases[] = {{"sub-meshes", 17, false},
                          {"layout entries", 21, false},
                          {"vertices", 53, false},
                          {"indices", 61, false},
                          {"bones", boneCount, false},
                          {"bone name", boneCount + 16, false},
                          {"frames", boneCount + 8 + 4 + 4 + 4 + 3 + 128, false}};
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = pre;
        const uint32_t huge = 0xFFFFFFF0u;
        std::memcpy(bad.data() + c.offset, &huge, 4);
        EXPECT_EQ(nullptr, Read(bad)) << c.what;
    }
    // The node table count.
    std::vector<unsigned char> bad = pre;
    const uint32_t huge = 0x10000000u;
    std::memcpy(bad.data() + bad.size() - 2 * 336 - 4, &huge, 4);
    EXPECT_EQ(nullptr, Read(bad));
    // Transform and sample counts of a runtime file: the first transform
    // count, then the matrix transform's sample count.
    std::vector<unsigned char> rt = RuntimeFile(false);
    const size_t transforms = 17 + 4 + 4 + 4 + 4 + 4 + 7 + 4 + 128;
    for (size_t offset : {transforms, transforms + 4 + 4 + 64}) {
        std::vector<unsigned char> b = rt;
        std::memcpy(b.data() + offset, &huge, 4);
        EXPECT_EQ(nullptr, Read(b)) << offset;
    }
}

// Bones with the given parent indices, each with one frame moved up by 1,
// storing their positions as their bone indices unless others are given.
std::vector<unsigned char> BonesFile(const std::vector<int32_t>& p_parents, const std::vector<uint32_t>& p_indices = {})
{
    DaeWriter w;
    w.Header('0');
    w.U32(0);
    w.U32(uint32_t(p_parents.size()));
    w.U32(0x3F800000);
    for (size_t i = 0; i < p_parents.size(); ++i) {
        w.U32(p_indices.empty() ? uint32_t(i) : p_indices[i]);
        w.U32(static_cast<uint32_t>(p_parents[i]));
        w.Name("b" + std::to_string(i));
        w.Matrix();
        w.Matrix();
        w.U32(1);
        w.Matrix(0, 1, 0);
    }
    w.U32(0);
    return w.bytes;
}

TEST_F(DaeModelTest, BonesThatAreTheirOwnAncestorsGiveNoModel)
{
    // A pose walks up the parents to a root: in a loop it would apply a
    // bone's matrix again (a self-parented bone moved up by 1 would stand at
    // 2). A parent index past the bones makes a root.
    const struct {
        std::vector<int32_t> parents;
        bool reads;
    } cases[] = {
        {{0}, false},       {{1, 0}, false},    {{1, 2, 0}, false}, {{-1, 1}, false},   {{-1, 2, 3, 1}, false},
        {{-1, 0, 1}, true}, {{2, -1, 1}, true}, {{5}, true},        {{-7, 0, 0}, true},
    };
    for (const auto& c : cases) {
        m_lLog.clear();
        std::unique_ptr<ColladaModel> model = Read(BonesFile(c.parents));
        EXPECT_EQ(c.reads, model != nullptr) << ::testing::PrintToString(c.parents);
        EXPECT_EQ(!c.reads, Logged("model.daebin: a bone is its own ancestor; refused"))
            << ::testing::PrintToString(c.parents);
    }
}

TEST_F(DaeModelTest, WritingBackKeepsEveryBonesParentWhateverTheStoredIndices)
{
    // The reader links a parent by its position in the bone list; a copy
    // names each parent by position too, so it reads back with the same
    // links even where the stored bone indices are not the positions.
    const struct {
        std::vector<int32_t> parents;
        std::vector<uint32_t> indices;
    } cases[] = {
        {{-1, 0, 1}, {0, 1, 2}},
        {{-1, 0}, {1, 0}},
        {{-1, 0, 0}, {7, 3, 3}},
        {{2, -1, 1}, {9, 8, 7}},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.indices);
        std::unique_ptr<ColladaModel> m = Read(BonesFile(c.parents, c.indices));
        ASSERT_NE(nullptr, m) << what;
        ASSERT_TRUE(m->Serialize("copy.daebin")) << what;
        std::unique_ptr<ColladaModel> again(ColladaModel::DeSerialize("copy.daebin"));
        ASSERT_NE(nullptr, again) << what;
        ASSERT_EQ(c.parents.size(), again->m_lBones.GetCount()) << what;
        for (uint32_t i = 0; i < again->m_lBones.GetCount(); ++i) {
            const Bone* parent = again->m_lBones[i]->GetParent();
            const int32_t expected = c.parents[i];
            EXPECT_EQ(expected < 0 ? nullptr : again->m_lBones[uint32_t(expected)], parent) << what << " bone " << i;
            EXPECT_EQ(c.indices[i], again->m_lBones[i]->GetIndex()) << what << " bone " << i;
        }
    }
}

TEST_F(DaeModelTest, WritingToAPathThatCannotBeOpenedWritesNothing)
{
    std::unique_ptr<ColladaModel> m = Read(PrecalculatedFile());
    ASSERT_NE(nullptr, m);
    EXPECT_FALSE(m->Serialize("no_such_folder/copy.daebin"));
    EXPECT_FALSE(m->Serialize("../escape.daebin"));
    EXPECT_TRUE(Logged("cannot be opened for writing"));
    EXPECT_TRUE(ReadFile("no_such_folder/copy.daebin").empty());
}

TEST_F(DaeModelTest, AMissingFileGivesNoModel)
{
    EXPECT_EQ(nullptr, ColladaModel::DeSerialize("missing.daebin"));
}

}  // namespace
