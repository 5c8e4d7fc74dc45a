// The POD reader: blocks, counts, the 16.16 conversion, older-form nodes,
// interleaved meshes, and damaged files that must give an empty model.

#include <cstring>
#include <string>

#include "Gfx3dTestSupport.h"
#include "PodWriter.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

using namespace podtest;

namespace {

// Fixture around one model, m_model, that a test may read into several times, so tests with loops
// also check reading over the result of an earlier read. ReadFromFile returns 0 on success and 1
// on failure, and the tests compare against those two numbers.
class PodReaderTest : public gfx3dtest::ModelFileTest {
protected:
    // Writes the bytes under one fixed name and reads them back into m_model with no export
    // options buffer. A test that needs the buffer or a second model calls ReadFromFile itself.
    int Read(const std::vector<unsigned char>& p_bytes, bool p_bBoneCache = false)
    {
        WriteFile("model.pod", p_bytes);
        return m_model.ReadFromFile("model.pod", nullptr, 0, p_bBoneCache);
    }

    // A failed read leaves nothing behind.
    void ExpectEmpty() const
    {
        // The evaluation state has to go together with the arrays it was built from, so m_pEval is
        // checked along with the counts.
        EXPECT_EQ(nullptr, m_model.m_pEval);
        EXPECT_EQ(0u, m_model.nodeCount);
        EXPECT_EQ(nullptr, m_model.nodes);
        EXPECT_EQ(0u, m_model.meshCount);
        EXPECT_EQ(0u, m_model.cameraCount);
        EXPECT_EQ(0u, m_model.frameCount);
    }

    // Builds a scene that has at least one camera, light, material, texture, mesh and node.
    // p_bFixed changes only how the numbers are stored, so the two variants must read back alike.
    static Scene FullScene(bool p_bFixed)
    {
        Scene s;
        s.fixed = p_bFixed;
        s.frameCount = 2;
        s.meshNodeCount = 0;
        Node root;
        root.name = "root";
        root.animFlags = POD_ANIM_POSITIONS | POD_ANIM_ROTATIONS;
        // Two frames of three floats, matching frameCount 2 and the position flag. 0.99999 and
        // -0.99999 are there to show which way the conversion cuts.
        root.positions = {1.5f, -2.25f, 0.99999f, 3.0f, -0.99999f, 0.1f};
        // The second quaternion is a quarter turn about z: sine and cosine of 45 degrees are both
        // about 0.70710677.
        root.rotations = {0, 0, 0, 1, 0, 0, 0.70710677f, 0.70710677f};
        // A scale entry is seven values. The scale flag is not set, so a single entry is enough
        // although the scene has two frames.
        root.scales = {2, 3, 4, 0, 0, 0, 0};
        Node light;
        light.index = 0;
        light.parent = 0;
        light.name = "light";
        light.matrices = Identity();
        // Element 12 is the x translation. The node has no animation flags, so one matrix serves
        // both frames.
        light.matrices[12] = 7.5f;
        Node camera;
        camera.index = 0;
        camera.name = "camera";
        camera.positions = {0, 0, 10};
        // The children are listed before their parent, so the reader cannot count on a parent's
        // matrix being ready when it reaches a node. The parents are set after this line because
        // root only gets its index, 2, from this order.
        s.nodes = {light, camera, root};
        s.nodes[0].parent = 2;
        s.nodes[1].parent = 2;
        s.lights.resize(1);
        s.cameras.resize(1);
        // One value per frame. Fewer values than frames would make the file fail, as one of the
        // damaged scenes shows.
        s.cameras[0].fovFrames = {0.5f, 0.75f};
        s.materials.resize(1);
        s.textures = {"tex.png"};
        s.meshes = 1;
        return s;
    }

    CPVRTModelPOD m_model;
};

TEST_F(PodReaderTest, FloatAndFixedScenesGiveTheSame16_16Values)
{
    // A second model is needed because both results must be alive at once to be compared.
    CPVRTModelPOD fixedModel;
    WriteFile("fixed.pod", WriteScene(FullScene(true)));
    ASSERT_EQ(0, fixedModel.ReadFromFile("fixed.pod", nullptr, 0, false));
    ASSERT_EQ(0, Read(WriteScene(FullScene(false))));
    const CPVRTModelPOD& a = m_model;
    const CPVRTModelPOD& b = fixedModel;

    // Truncation toward zero: 0.99999 becomes 65535, -0.99999 -65535.
    const SPODNode& root = a.nodes[2];
    // 0.99999 * 65536 is about 65535.34. The positive value alone would not tell truncation from
    // rounding down; the negative one does, since rounding down would give -65536.
    EXPECT_EQ(65535, root.positions[2]);
    EXPECT_EQ(-65535, root.positions[4]);
    // 1.5 * 65536 is 98304, which is 0x18000.
    EXPECT_EQ(0x18000, root.positions[0]);
    EXPECT_EQ(65535, a.backgroundColour[2]);
    EXPECT_EQ(Fx(0.70710677f), root.rotations[1].z);
    EXPECT_EQ(0x30000, root.scales[1]);
    EXPECT_EQ(Fx(7.5f), a.nodes[0].matrices[0].f[12]);
    EXPECT_EQ(65535, a.materials[0].opacity);
    EXPECT_EQ(Fx(12.5f), a.materials[0].shininess);
    EXPECT_EQ(Fx(0.5f), a.lights[0].colour[1]);
    EXPECT_EQ(Fx(0.7f), a.cameras[0].fov);
    EXPECT_EQ(Fx(0.75f), a.cameras[0].fovFrames[1]);
    // The float scene stores 0 in its fixed-point block, yet bit 0 is set after the read: the flag
    // describes the converted values in memory, not the form of the file.
    EXPECT_EQ(1u, a.flags & 1);

    for (uint32_t i = 0; i < 3; ++i) {
        const SPODNode& na = a.nodes[i];
        const SPODNode& nb = b.nodes[i];
        EXPECT_STREQ(na.name, nb.name);
        // This must stop the test on a mismatch, because the count sets how many bytes the
        // comparison below reads from both arrays.
        ASSERT_EQ(na.positionCount, nb.positionCount);
        if (na.positions) {
            // An entry is three 4-byte words, so root's two frames compare 24 bytes. The other
            // arrays work the same way with 4, 7 and 16 words per entry.
            EXPECT_EQ(0, std::memcmp(na.positions, nb.positions, 12 * na.positionCount));
        }
        if (na.rotations) {
            EXPECT_EQ(0, std::memcmp(na.rotations, nb.rotations, 16 * na.rotationCount));
        }
        if (na.scales) {
            EXPECT_EQ(0, std::memcmp(na.scales, nb.scales, 28 * na.scaleCount));
        }
        if (na.matrices) {
            EXPECT_EQ(0, std::memcmp(na.matrices, nb.matrices, 64 * na.matrixCount));
        }
    }
    EXPECT_EQ(0, std::memcmp(a.ambientColour, b.ambientColour, 12));
    EXPECT_EQ(0, std::memcmp(a.materials[0].specular, b.materials[0].specular, 12));
    EXPECT_EQ(a.cameras[0].near, b.cameras[0].near);
    EXPECT_STREQ("tex.png", a.textures[0].name);
    EXPECT_STREQ("effect", a.materials[0].effectName);
    EXPECT_EQ(1u, a.meshCount);
}

TEST_F(PodReaderTest, AfterAReadTheModelIsAtFrameZeroWithEveryCacheEntryItsFrameZeroMatrix)
{
    ASSERT_EQ(0, Read(WriteScene(FullScene(false))));
    ASSERT_NE(nullptr, m_model.m_pEval);
    EXPECT_EQ(0, m_model.GetFrame());
    for (uint32_t i = 0; i < m_model.nodeCount; ++i) {
        // The uncached call works the matrix out for the current frame, which was just checked to
        // be 0, and so gives an independent value to hold both caches against.
        const PVRTMATRIXx m = m_model.GetWorldMatrixNoCache(m_model.nodes[i]);
        // Compares all 64 bytes, so a difference in the last bit of one element fails the test.
        EXPECT_EQ(0, std::memcmp(&m, &m_model.m_pEval->frameZeroCache[i], 64)) << i;
        EXPECT_EQ(0, std::memcmp(&m, &m_model.m_pEval->worldCache[i], 64)) << i;
        EXPECT_EQ(0, m_model.m_pEval->cachedFrame[i]);
    }
}

TEST_F(PodReaderTest, LongParentChainsGetTheirFrameZeroMatricesInOnePass)
{
    // Two chains of 2500 nodes: one listed child first (each node's parent
    // comes after it), one root first. Walking every node's whole chain
    // again took time cubic in the depth; the frame-0 matrices are the same
    // bits as the walk to the root gives.
    const int kDepth = 2500;
    Scene s;
    s.fixed = true;
    for (int i = 0; i < 2 * kDepth; ++i) {
        Node n;
        n.name = "n" + std::to_string(i);
        // Nodes 0 to 2499 point at the next node, with 2499 as root. Nodes 2500 to 4999 point at
        // the previous one, with 2500 as root.
        if (i < kDepth) {
            n.parent = i + 1 < kDepth ? i + 1 : -1;
        } else {
            n.parent = i > kDepth ? i - 1 : -1;
        }
        // Each link moves 1.0 along z. The rotation is about z and the z scale is 1, so neither
        // disturbs that sum, while x and y do change from link to link.
        n.positions = {0.1f, -0.2f, 1.0f};
        n.rotations = {0.0f, 0.0f, 0.0499792f, 0.99875f};
        n.scales = {1.001f, 1.0f, 1.0f, 0, 0, 0, 0};
        s.nodes.push_back(n);
    }
    ASSERT_EQ(0, Read(WriteScene(s)));
    // Samples both ends and the middle of each chain. Checking all 5000 nodes with the uncached
    // walk would cost time quadratic in the depth.
    for (int i : {0, 1, kDepth / 2, kDepth - 1, kDepth, kDepth + 1, 3 * kDepth / 2, 2 * kDepth - 1}) {
        const PVRTMATRIXx m = m_model.GetWorldMatrixNoCache(m_model.nodes[i]);
        EXPECT_EQ(0, std::memcmp(&m, &m_model.m_pEval->frameZeroCache[i], 64)) << i;
        EXPECT_EQ(0, std::memcmp(&m, &m_model.m_pEval->worldCache[i], 64)) << i;
    }
    // The deepest nodes lie a whole chain above their roots.
    EXPECT_GT(m_model.m_pEval->frameZeroCache[0].f[14], (kDepth - 10) * 65536);
    EXPECT_GT(m_model.m_pEval->frameZeroCache[2 * kDepth - 1].f[14], (kDepth - 10) * 65536);
}

TEST_F(PodReaderTest, VersionBlockMustBeExactlyTheElevenBytesOfTheVersionText)
{
    struct Case {
        // The text is ten characters and its terminator makes eleven. The cases include a right
        // text with bytes after the terminator and a text of the right length that lacks the
        // terminator.
        const char* text;
        uint32_t length;
        bool ok;
    } cases[] = {{"AB.POD.2.0", 11, true},   {"AB.POD.2.", 10, false},  {"AB.POD.2.0\0X", 12, false},
                 {"AB.POD.2.1", 11, false},  {"ab.POD.2.0", 11, false}, {"AB-POD.2.0", 11, false},
                 {"AB.POD.2.0X", 11, false}, {"AB.POD.3.0", 11, false}};
    for (const Case& c : cases) {
        PodWriter w;
        w.Block(1000, c.text, c.length);
        // A valid empty scene follows, so the version block is the one thing that can make the
        // read fail.
        WriteSceneBody(w, Scene());
        EXPECT_EQ(c.ok ? 0 : 1, Read(w.bytes)) << c.text << " " << c.length;
        if (!c.ok) ExpectEmpty();
    }
}

TEST_F(PodReaderTest, AByteSwappedFileIsRefusedWithItsMessage)
{
    PodWriter w;
    // 1000 is 0x000003E8 and 11 is 0x0000000B; these are the same two numbers with their four
    // bytes reversed, the start of a version block written in the other byte order.
    w.Marker(0xE8030000u, 0x0B000000u);
    // Capturing has to start before the read, or the message would be missed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, Read(w.bytes));
    EXPECT_EQ("Error: Endianness mismatch between the .pod file and the platform.\n",
              testing::internal::GetCapturedStderr());
}

TEST_F(PodReaderTest, AFileWithoutVersionOrWithoutACompleteSceneFails)
{
    PodWriter noVersion;
    // The scene itself is complete here, so the failure comes from the absent version alone.
    WriteSceneBody(noVersion, Scene());
    EXPECT_EQ(1, Read(noVersion.bytes));
    PodWriter noScene;
    noScene.Version();
    EXPECT_EQ(1, Read(noScene.bytes));
    ExpectEmpty();
}

TEST_F(PodReaderTest, UnknownTagsAreSkippedAtEveryLevel)
{
    PodWriter w;
    // Placed ahead of the version block, so unknown tags are also passed over before the file has
    // been identified.
    w.U32(1234, 5);
    w.Version();
    w.Begin(1001);
    w.U32(2017, 99);
    w.U32(2005, 1);
    w.U32(2004, 1);
    w.U32(2002, 1);
    w.Begin(2010);
    w.U32(8099, 1);
    w.End(2010);
    w.Begin(2012);
    w.U32(6999, 1);
    w.Begin(6006);
    // The known tag right after this one is read back below. If the skip did not step over exactly
    // the unknown payload, that next marker would be misread.
    w.U32(9999, 3);
    w.U32(9001, 3);
    w.End(6006);
    w.End(2012);
    w.Begin(2013);
    w.U32(5010, 1);
    w.U32(5999, 7);
    w.U32(5000, 0);
    w.U32(5003, 0xFFFFFFFF);
    w.End(2013);
    w.End(1001);
    ASSERT_EQ(0, Read(w.bytes));
    EXPECT_EQ(3u, m_model.meshes[0].vertices.componentCount);
    EXPECT_EQ(0, m_model.nodes[0].index);
}

TEST_F(PodReaderTest, ExportOptionsAreReadIntoTheBufferAlone)
{
    PodWriter w;
    w.Version();
    w.Block(1002, "options!", 8);
    WriteSceneBody(w, FullScene(false));
    WriteFile("model.pod", w.bytes);
    // Six bytes with only five offered to the reader. The last one stays zero and ends the string,
    // whatever the reader does about a terminator.
    char buffer[6] = {};
    // The file has eight option bytes and the buffer takes the first five. The call succeeds
    // without loading the scene behind them, hence zero nodes afterwards.
    EXPECT_EQ(0, m_model.ReadFromFile("model.pod", buffer, 5, false));
    EXPECT_EQ(std::string("optio"), std::string(buffer));
    EXPECT_EQ(0u, m_model.nodeCount);
}

// Older-form nodes: static position, rotation and scale tags.
TEST_F(PodReaderTest, AnOlderFormNodeGetsDefaultRotationAndScaleIn16_16)
{
    for (bool fixed : {false, true}) {
        // A scene with one older-form node holding only a position.
        PodWriter n;
        n.Version();
        n.Begin(1001);
        n.U32(2016, fixed ? 1 : 0);
        n.U32(2005, 1);
        n.Begin(2013);
        // 0xFFFFFFFF is -1 in the signed parent field, meaning no parent.
        n.U32(5003, 0xFFFFFFFF);
        n.Values(5004, {1.0f, 2.0f, -3.5f}, fixed);
        n.End(2013);
        n.End(1001);
        ASSERT_EQ(0, Read(n.bytes)) << fixed;
        const SPODNode& node = m_model.nodes[0];
        EXPECT_EQ(0x10000, node.positions[0]);
        EXPECT_EQ(-0x38000, node.positions[2]);
        ASSERT_NE(nullptr, node.rotations);
        EXPECT_EQ(0, node.rotations[0].x);
        // The default rotation is the identity quaternion, with w as 1.0 in 16.16 and not the
        // integer 1.
        EXPECT_EQ(0x10000, node.rotations[0].w);
        ASSERT_NE(nullptr, node.scales);
        // The default scale is 1.0 on three axes, with the four remaining values of the entry
        // zero.
        const int scale[7] = {0x10000, 0x10000, 0x10000, 0, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(scale, node.scales, sizeof(scale)));
        // A single static position is no animation, so no flag is set.
        EXPECT_EQ(0u, node.animFlags);
    }
}

TEST_F(PodReaderTest, AnOlderFormNodeFlagsOnlyTheArraysTheFileGave)
{
    PodWriter w;
    w.Version();
    w.Begin(1001);
    w.U32(2009, 2);
    w.U32(2005, 1);
    w.Begin(2013);
    w.U32(5003, 0xFFFFFFFF);
    // One static quaternion next to two frames of positions. No flags block is written, so the
    // reader has to work the flags out from the arrays it finds.
    w.Values(5005, {0, 0, 1, 0}, false);
    w.Values(5007, {1, 2, 3, 4, 5, 6}, false);
    w.End(2013);
    w.End(1001);
    ASSERT_EQ(0, Read(w.bytes));
    const SPODNode& node = m_model.nodes[0];
    EXPECT_EQ(uint32_t(POD_ANIM_POSITIONS), node.animFlags);
    // The last value of the second frame, 6.0, shows that both frames were kept.
    EXPECT_EQ(0x60000, node.positions[5]);
    EXPECT_EQ(0x10000, node.rotations[0].z);
    EXPECT_EQ(0x10000, node.scales[0]);
}

TEST_F(PodReaderTest, AnInterleavedMeshKeepsOffsetsInItsChannels)
{
    PodWriter w;
    w.Version();
    w.Begin(1001);
    w.U32(2004, 1);
    w.U32(2005, 1);
    w.U32(2006, 1);
    w.Begin(2012);
    w.U32(6000, 2);
    w.U32(6002, 1);
    // A channel before the interleaved block owns its bytes.
    w.Begin(6003);
    w.U32(9000, EPODDataUnsignedShort);
    // Three little-endian 16-bit indices. Until the interleaved block has been seen, tag 9003
    // carries the channel's own bytes.
    w.Block(9003, "\1\0\2\0\3\0", 6);
    w.End(6003);
    w.Begin(6011);
    w.Block(9003, "abcd", 4);
    w.End(6011);
    std::vector<unsigned char> vertices(40, 7);
    // Two vertices of 20 bytes each. From here on tag 9003 holds a 4-byte offset into this block,
    // so the order of the blocks decides how it is read.
    w.Block(6014, vertices.data(), 40);
    w.Begin(6006);
    w.U32(9002, 20);
    w.U32(9003, 0);
    w.End(6006);
    w.Begin(6010);
    // The offset 12 lies inside the 20-byte stride given for the vertices.
    w.U32(9003, 12);
    w.End(6010);
    w.End(2012);
    w.Begin(2013);
    w.U32(5000, 0);
    w.U32(5003, 0xFFFFFFFF);
    w.End(2013);
    w.End(1001);
    ASSERT_EQ(0, Read(w.bytes));
    const SPODMesh& mesh = m_model.meshes[0];
    EXPECT_EQ(40u, mesh.interleavedSize);
    // A null pointer does not mean an absent channel in an interleaved mesh; its position is in
    // dataOffset.
    EXPECT_EQ(nullptr, mesh.vertices.data);
    EXPECT_EQ(0u, mesh.vertices.dataOffset);
    EXPECT_EQ(nullptr, mesh.uvws[0].data);
    EXPECT_EQ(12u, mesh.uvws[0].dataOffset);
    ASSERT_NE(nullptr, mesh.faces.data);
    EXPECT_EQ(6u, mesh.faces.dataSize);
    ASSERT_NE(nullptr, mesh.colours.data);
    // Destroy frees the interleaved block and the channels' own blocks
    // (the sanitizer build reports any leak).
    m_model.Destroy();
    ExpectEmpty();
}

TEST_F(PodReaderTest, TextsWithoutATerminatorAreTerminated)
{
    PodWriter w;
    w.Version();
    w.Begin(1001);
    w.U32(2007, 1);
    w.Begin(2014);
    // Writes three bytes with no zero after them, so the reader must add the terminator itself.
    w.Text(4000, "abc", false);
    w.End(2014);
    w.End(1001);
    ASSERT_EQ(0, Read(w.bytes));
    EXPECT_STREQ("abc", m_model.textures[0].name);
}

// Damaged files: each fails and leaves an empty model, without writing or
// reading outside an array.
struct Damage {
    const char* what;
    // Writes only what goes between the scene's begin and end markers; the test supplies the
    // version and both markers.
    void (*write)(PodWriter&);
};

// A small valid node without a parent, so cases using it fail for their counts and not for the
// node.
void NodeBlock(PodWriter& w)
{
    w.Begin(2013);
    w.U32(5000, 0);
    w.U32(5003, 0xFFFFFFFF);
    w.End(2013);
}

const Damage kDamage[] = {
    {"three nodes counted, two given",
     [](PodWriter& w) {
         w.U32(2005, 3);
         NodeBlock(w);
         NodeBlock(w);
     }},
    {"a node beyond the count",
     [](PodWriter& w) {
         w.U32(2005, 1);
         NodeBlock(w);
         NodeBlock(w);
     }},
    {"a node before its count",
     [](PodWriter& w) {
         NodeBlock(w);
         w.U32(2005, 1);
     }},
    {"a count given twice",
     [](PodWriter& w) {
         w.U32(2005, 1);
         w.U32(2005, 1);
         NodeBlock(w);
     }},
    {"a count the file cannot hold", [](PodWriter& w) { w.U32(2005, 0x10000000); }},
    {"a texture count the file cannot hold", [](PodWriter& w) { w.U32(2007, 0xFFFFFFFF); }},
    {"a record without a count", [](PodWriter& w) { NodeBlock(w); }},
    {"a texture-coordinate block beyond uvwCount",
     [](PodWriter& w) {
         w.U32(2004, 1);
         w.Begin(2012);
         w.U32(6002, 1);
         w.Begin(6010);
         w.End(6010);
         w.Begin(6010);
         w.End(6010);
         w.End(2012);
     }},
    {"a texture-coordinate block before uvwCount",
     [](PodWriter& w) {
         w.U32(2004, 1);
         w.Begin(2012);
         w.Begin(6010);
         w.End(6010);
         w.U32(6002, 1);
         w.End(2012);
     }},
    {"fewer texture-coordinate blocks than uvwCount",
     [](PodWriter& w) {
         w.U32(2004, 1);
         w.Begin(2012);
         w.U32(6002, 2);
         w.Begin(6010);
         w.End(6010);
         w.End(2012);
     }},
    {"batch arrays shorter than the batch count",
     [](PodWriter& w) {
         w.U32(2004, 1);
         w.Begin(2012);
         w.U32(6019, 3);
         w.U32(6018, 2);
         w.Block(6016, "\1\0\0\0\1\0\0\0\1\0\0\0", 12);
         w.Block(6017, "\0\0\0\0\1\0\0\0\2\0\0\0", 12);
         // The blocks 6016 and 6017 each carry three 4-byte entries, matching the count of three,
         // while this one carries just one.
         w.Block(6015, "\0\0\0\0", 4);
         w.End(2012);
     }},
    {"animated positions shorter than the frames",
     [](PodWriter& w) {
         w.U32(2009, 3);
         w.U32(2005, 1);
         w.Begin(2013);
         w.U32(5012, POD_ANIM_POSITIONS);
         // Six floats cover two of the three frames; nine would be needed.
         w.Values(5007, {1, 2, 3, 4, 5, 6}, false);
         w.End(2013);
     }},
    {"animated matrices shorter than the frames",
     [](PodWriter& w) {
         w.U32(2009, 2);
         w.U32(2005, 1);
         w.Begin(2013);
         w.U32(5012, POD_ANIM_MATRICES);
         // One matrix of 16 floats for two frames, where 32 are needed.
         w.Values(5011, Identity(), false);
         w.End(2013);
     }},
    {"a static rotation shorter than one quaternion",
     [](PodWriter& w) {
         w.U32(2005, 1);
         w.Begin(2013);
         w.Values(5008, {0, 0, 1}, false);
         w.End(2013);
     }},
    {"field-of-view frames shorter than the frames",
     [](PodWriter& w) {
         w.U32(2009, 4);
         w.U32(2002, 1);
         w.Begin(2010);
         w.Values(8004, {0.5f, 0.6f, 0.7f}, false);
         w.End(2010);
     }},
    {"a node that is its own ancestor",
     [](PodWriter& w) {
         w.U32(2005, 3);
         // Node 0 points to 1, 1 to 2 and 2 back to 0. Each index is in range, so a range check
         // alone would accept them, and a walk to the root would never end.
         for (uint32_t parent : {1u, 2u, 0u}) {
             w.Begin(2013);
             w.U32(5003, parent);
             w.End(2013);
         }
     }},
    {"a block longer than the file",
     [](PodWriter& w) {
         w.U32(2005, 1);
         w.Begin(2013);
         // The marker claims almost 2 GB, but nothing follows except the scene's end marker.
         w.Marker(5001, 0x7FFFFFF0);
     }},
};

TEST_F(PodReaderTest, DamagedScenesFailAndLeaveTheModelEmpty)
{
    for (const Damage& d : kDamage) {
        PodWriter w;
        w.Version();
        w.Begin(1001);
        d.write(w);
        w.End(1001);
        EXPECT_EQ(1, Read(w.bytes)) << d.what;
        ExpectEmpty();
        // The failed model still evaluates: frame 0, no caches, no crash.
        m_model.SetFrame(0x18000);
        EXPECT_EQ(0, m_model.GetFrame());
        PVRTVECTOR3x from = {1, 2, 3}, to = {4, 5, 6}, up = {7, 8, 9};
        EXPECT_EQ(0, m_model.GetCamera(from, to, up, 0));
        // With no camera to read, the call returns 0 and leaves the caller's vector as it was.
        EXPECT_EQ(1, from.x);
    }
}

TEST_F(PodReaderTest, EveryCutOfAGoodFileFailsCleanly)
{
    const std::vector<unsigned char> good = WriteScene(FullScene(false));
    // The whole file must read first, so that each failure below is due to the cut.
    ASSERT_EQ(0, Read(good));
    // Steps of three bytes put cuts inside markers and payloads as well as between them, starting
    // from an empty file.
    for (size_t n = 0; n < good.size(); n += 3) {
        std::vector<unsigned char> cut(good.begin(), good.begin() + long(n));
        EXPECT_EQ(1, Read(cut)) << n;
        ExpectEmpty();
    }
}

TEST_F(PodReaderTest, AFileThatCannotBeOpenedLeavesTheModelAsItWas)
{
    ASSERT_EQ(0, Read(WriteScene(FullScene(false))));
    // Opening fails before the old model is given up. This differs from a damaged file, which
    // opens and then leaves the model empty.
    EXPECT_EQ(1, m_model.ReadFromFile("missing.pod", nullptr, 0, false));
    EXPECT_EQ(3u, m_model.nodeCount);
    EXPECT_NE(nullptr, m_model.m_pEval);
}

TEST_F(PodReaderTest, ASecondReadReplacesTheFirstWithoutLeaking)
{
    ASSERT_EQ(0, Read(WriteScene(FullScene(false))));
    Scene small;
    small.nodes.resize(1);
    // The first model's three nodes are still held when this read starts, so it has to release
    // them itself.
    ASSERT_EQ(0, Read(WriteScene(small)));
    EXPECT_EQ(1u, m_model.nodeCount);
}

TEST_F(PodReaderTest, ABoneCacheTooLargeForItsFramesAndNodesFailsTheRead)
{
    Scene s;
    // Times two nodes this is 4294967294 entries, about 275 GB at 64 bytes each. Neither node is
    // animated, so the limit goes by the counted frames and not by the frames the data backs.
    s.frameCount = 0x7FFFFFFF;
    s.nodes.resize(2);
    EXPECT_EQ(1, Read(WriteScene(s), true));
    ExpectEmpty();
    EXPECT_TRUE(Logged("bone cache"));
    // Without the bone cache the same file reads.
    EXPECT_EQ(0, Read(WriteScene(s), false));
}

// The bone cache holds the frames the file's data backs: without animated
// nodes, a large frame count gives a cache of frame 0 only; with them, one
// entry per frame and node.
TEST_F(PodReaderTest, TheBoneCacheHoldsOnlyTheFramesTheFileBacks)
{
    Scene s;
    s.frameCount = 1u << 19;
    s.nodes.resize(2);
    ASSERT_EQ(0, Read(WriteScene(s), true));
    ASSERT_NE(nullptr, m_model.m_pEval);
    // 524288 frames are counted but no node is animated, so one frame of two nodes is kept.
    EXPECT_EQ(2u, m_model.m_pEval->boneCacheEntries);

    Scene a;
    a.frameCount = 3;
    a.nodes.resize(2);
    a.nodes[1].animFlags = POD_ANIM_POSITIONS;
    // Nine floats are three frames of positions. One animated node is enough to get entries for
    // both nodes in all three frames, 3 * 2 = 6.
    a.nodes[1].positions.assign(9, 1.0f);
    ASSERT_EQ(0, Read(WriteScene(a), true));
    ASSERT_NE(nullptr, m_model.m_pEval);
    EXPECT_EQ(6u, m_model.m_pEval->boneCacheEntries);
}

}  // namespace
