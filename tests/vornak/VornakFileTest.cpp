// Sprite files: the packed and keyframed .vnkb layouts, the XML form, damaged
// files, and the table of loaded files (sharing, preloading, variants,
// unloading, path prefixes).
#include <cstring>
#include <functional>

#include "support/ThreadCpuTime.h"
#include "VornakTestSupport.h"

namespace vnktest {
namespace {

using math::Fixed;

// Each test builds sprite bytes, mostly with the vnkb writers or as XML text, loads them through
// Sprite::Preload, CreateVariant or a Sprite object, and checks the records, slot counts, textures
// and log lines that come out. Byte offsets in written files are found by following the file's own
// offsets with Get32, and Put32 then changes single fields. The table of loaded files, the path
// prefix and the variant name are static members of Sprite, so a test that leaves a file
// registered or a variant name set would steer the lookups that follow.
class VornakFileTest : public VornakTest {};

// Loads bytes through Load(path, buffer, size, preload) as a preloaded file.
Sprite::LoadedFile* Preloaded(const char* p_szPath, const Bytes& p_bytes)
{
    // Preload takes over the copied buffer, which is why the caller's bytes can be reused for
    // another load. The lookup that follows adds no reference, so a file loaded once has a count
    // of 1, and it gives null when the load was refused.
    Sprite::Preload(p_szPath, CopyBytes(p_bytes), int(p_bytes.size()));
    return Sprite::GetPreloadedFile(p_szPath);
}

// Follows one packed animation from the written description to the values read through
// AnimWrapper, including the null results for records that were not written.
TEST_F(VornakFileTest, PackedRecordsEventsAndSlotCounts)
{
    WFile f;
    WAnim walk = Anim("walk", 2, 1, 24);
    walk.frames[0].hotspotX = Fx(3);
    walk.frames[0].hotspotY = Fx(4);
    // Anim already puts one quad node into the frame, so this one lands at index 1 and the effect
    // at index 2.
    walk.frames[0].nodes.push_back(Quad("arm", "art/atlas.png"));
    walk.frames[0].nodes.push_back(EffectNode("fx1", "fx/a.pfx"));
    walk.frames[0].onEnter.present = true;
    walk.frames[0].onEnter.name = "step";
    walk.frames[0].onEnter.params = {WParam{7, 8, "left"}, WParam{9, 10, ""}};
    walk.frames[0].onLeave.present = true;
    walk.frames[0].onLeave.name = "lift";
    walk.frames[1].sound = "sfx/step.wav";
    walk.frames[1].nodes.push_back(EffectNode("fx1", "fx/a.pfx"));
    walk.frames[1].nodes.push_back(EffectNode("fx2", "fx/b.pfx"));
    f.anims.push_back(walk);
    f.anims.push_back(Anim("idle", 1));
    Sprite::LoadedFile* file = Preloaded("s/walk.vnkb", WritePacked(f));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->m_bPacked);
    EXPECT_EQ(file->m_iRefCount, 1);
    EXPECT_EQ(file->GetNumAnims(), 2);
    // Largest counts over all frames: frame 0 has two quads, frame 1 two effects.
    EXPECT_EQ(file->m_iNumQuadSlots, 2);
    // The two maxima come from different frames: frame 0 has 2 quads and 1 effect, frame 1 has 1
    // quad and 2 effects. Slots are sized for the worst frame of each kind, so both counts are 2.
    EXPECT_EQ(file->m_iNumEffectSlots, 2);
    // Both quad nodes name the same atlas: one texture, made once.
    EXPECT_EQ(file->m_lTextureList.GetCount(), 1u);

    Sprite::AnimWrapper w = file->GetAnim("walk", nullptr);
    ASSERT_NE(w.m_pVNKBAnim, nullptr);
    EXPECT_STREQ(w.GetName(), "walk");
    EXPECT_EQ(w.GetFPS(), Fixed(24));
    EXPECT_EQ(w.GetAnimType(), 1);
    EXPECT_EQ(w.GetNumFrames(), 2);
    EXPECT_EQ(w.GetHotspot(0).x, Fixed(3));
    EXPECT_EQ(w.GetHotspot(0).y, Fixed(4));
    // No sound reads as null, and so do indices on either side of the two frames (2 and -1), so a
    // caller need not check the range first.
    EXPECT_EQ(w.GetSFX(0), nullptr);
    EXPECT_STREQ(w.GetSFX(1), "sfx/step.wav");
    EXPECT_EQ(w.GetSFX(2), nullptr);
    EXPECT_EQ(w.GetSFX(-1), nullptr);
    Sprite::VNKBEvent* ev = w.GetOnEnter(0);
    ASSERT_NE(ev, nullptr);
    EXPECT_STREQ(ev->name.Get(), "step");
    ASSERT_EQ(ev->paramCount, 2u);
    EXPECT_EQ(ev->params.Get()[0].m_uWord0, 7u);
    EXPECT_EQ(ev->params.Get()[0].m_uWord1, 8u);
    EXPECT_STREQ(ev->params.Get()[0].GetString(), "left");
    // A parameter written with empty text has no string at all, so it reads as null and not as an
    // empty string.
    EXPECT_EQ(ev->params.Get()[1].GetString(), nullptr);
    // An event without parameters has a null array.
    ASSERT_NE(w.GetOnLeave(0), nullptr);
    EXPECT_EQ(w.GetOnLeave(0)->paramCount, 0u);
    EXPECT_EQ(w.GetOnLeave(0)->params.Get(), nullptr);
    EXPECT_EQ(w.GetOnEnter(1), nullptr);

    // Nodes keep the order in which they were written, so index 1 is the added quad behind the
    // frame's own first node.
    Sprite::VNKBNode& arm = w.GetFrame(0)->nodes.Get()[1];
    EXPECT_STREQ(arm.GetName(), "arm");
    ASSERT_NE(file->GetTexture(arm.TextureIndex()), nullptr);
    EXPECT_EQ(file->GetTexture(arm.TextureIndex())->GetWidth(), 32u);
    EXPECT_EQ(arm.matrix.Get()[0], Fixed(1));
    EXPECT_STREQ(w.GetFrame(0)->nodes.Get()[2].GetResourceName(), "fx/a.pfx");
    Sprite::Unload("s/walk.vnkb");
}

// The version-5 rule: such files have no node materials and flags 0 is no quad.
TEST_F(VornakFileTest, VersionFiveRule)
{
    // The material index sits in the bits from 22 up: 0x01400001 holds material 5 and the quad
    // bit. Version 5 overwrites these ten bits with 0x3ff, which gives 0xffc00001, while version 4
    // leaves the word alone.
    struct Case {
        uint32_t version, flags, expected;
        bool quad, effect;
    } cases[] = {
        {5, 0x01400001, 0xffc00001, true, false},                          // material bits replaced by "none"
        {5, 0, 0xffc00000, false, false},                                  // flags 0 is no longer a quad node
        {5, 0x42, 0xffc00042, false, true},       {1, 0, 0, true, false},  // other versions keep flags 0 as a quad node
        {4, 0x01400001, 0x01400001, true, false},
    };
    for (const Case& c : cases) {
        WFile f;
        f.version = c.version;
        WAnim a = Anim("a", 1);
        a.frames[0].nodes[0].flags = c.flags;
        // Bit 1 marks an effect node, whose resource is a .pfx name; the other cases need an atlas
        // image.
        a.frames[0].nodes[0].resource = c.flags & 2 ? "fx/x.pfx" : "art/atlas.png";
        f.anims.push_back(a);
        Sprite::LoadedFile* file = Preloaded("v.vnkb", WritePacked(f));
        ASSERT_NE(file, nullptr);
        Sprite::VNKBNode& n = file->GetAnim("a", nullptr).GetFrame(0)->nodes.Get()[0];
        EXPECT_EQ(n.flags, c.expected) << c.version << " " << c.flags;
        EXPECT_EQ(n.IsQuad(), c.quad);
        EXPECT_EQ(n.IsEffect(), c.effect);
        // The slot counts must follow the corrected flags. Version 5 with flags 0 therefore gets
        // no quad slot, while version 1 with the same flags gets one.
        EXPECT_EQ(file->m_iNumQuadSlots, c.quad ? 1 : 0);
        EXPECT_EQ(file->m_iNumEffectSlots, c.effect ? 1 : 0);
        // Every case uses the same path, so the file has to go before the next one; otherwise
        // Preload would find it already loaded and ignore the new bytes.
        Sprite::Unload("v.vnkb");
    }
}

// Atlas names: path prefix with header bit 0, the variant's replacement table,
// creation flags 1 (point sampling) or 3.
TEST_F(VornakFileTest, AtlasResolution)
{
    // The images differ only in size, so the width of the loaded texture shows which path was
    // opened: 4, 2 and 6 here, against 32 for the art/atlas.png that the fixture supplies.
    Put("chars/art/atlas.png", gfxtest::MakeRgbaPng(4, 4, gfxtest::Bytes(4 * 4 * 4, 255)));
    Put("chars/art/dark.png", gfxtest::MakeRgbaPng(2, 2, gfxtest::Bytes(2 * 2 * 4, 255)));
    Put("art/dark.png", gfxtest::MakeRgbaPng(6, 6, gfxtest::Bytes(6 * 6 * 4, 255)));
    struct Case {
        const char* path;
        uint32_t flags;
        bool replace;
        unsigned width;  // tells which image was taken
    } cases[] = {
        {"chars/b.vnkb", 1, false, 4},   // prefix + name
        {"chars/b.vnkb", 0, false, 32},  // bit 0 clear: the name as it stands
        {"b.vnkb", 1, false, 32},        // empty prefix: the name as it stands
        {"chars/b.vnkb", 1, true, 2},    // prefix + replacement
        {"b.vnkb", 0, true, 6},          // replacement alone
    };
    for (const Case& c : cases) {
        WFile f;
        f.flags = c.flags;
        f.anims.push_back(Anim("a", 1));
        f.anims[0].frames[0].nodes[0].resource = "art/atlas.png";
        PutSprite(c.path, WritePacked(f));
        ZUL::HashTable<const char*> table(nullptr);
        table["art/atlas.png"] = "art/dark.png";
        if (c.replace) {
            // With a variant the file is registered under the variant name, and the table swaps
            // atlas names while it loads. For chars/b.vnkb with header bit 0 set, art/atlas.png
            // becomes art/dark.png and then chars/art/dark.png, 2 pixels wide.
            Sprite::CreateVariant("dark", c.path, &table);
        } else {
            Sprite::Preload(c.path, nullptr, 0);
        }
        // GetPreloadedFile takes no variant argument; this static name selects which entry it
        // looks up.
        Sprite::m_strVariantName = c.replace ? "dark" : nullptr;
        Sprite::LoadedFile* file = Sprite::GetPreloadedFile(c.path);
        // Cleared before the first ASSERT, because a failing ASSERT leaves the test at once and
        // the name would stay set for later lookups.
        Sprite::m_strVariantName = nullptr;
        ASSERT_NE(file, nullptr) << c.path;
        ASSERT_NE(file->GetTexture(0), nullptr);
        EXPECT_EQ(file->GetTexture(0)->GetWidth(), c.width) << c.path << " " << c.flags << " " << c.replace;
        EXPECT_EQ(file->GetTextureCreationFlags(), 3u);
        // Stored under the name as the file spells it.
        EXPECT_TRUE(file->m_textures.HasKey("art/atlas.png"));
        // A variant and a plain file are removed by different calls. Three cases share
        // chars/b.vnkb, so an entry left behind would give the next case the old texture.
        if (c.replace) {
            Sprite::DestroyVariant("dark");
        } else {
            Sprite::Unload(c.path);
        }
    }
    WFile f;
    // Header bit 2 is set here, and the creation flags drop from 3 to 1.
    f.flags = 4;
    f.anims.push_back(Anim("a", 1));
    Sprite::LoadedFile* file = Preloaded("p.vnkb", WritePacked(f));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetTextureCreationFlags(), 1u);
    Sprite::Unload("p.vnkb");
}

TEST_F(VornakFileTest, MaterialListAndNodeMaterials)
{
    // The library defines only "glow", so of the two names listed below the first resolves and the
    // second does not.
    PutText("game.material",
            "<library><material name=\"glow\"><technique name=\"t\"><shaders "
            "vs=\"quad.fx:vs_main\"/></technique></material>"
            "</library>");
    WFile f;
    f.materials = {"game.material:glow", "game.material:missing"};
    WAnim a = Anim("a", 1);
    // The node's material index starts at bit 22, above the quad bit in bit 0. An index counts
    // positions in the file's material list.
    a.frames[0].nodes[0].flags = 1 | (0u << 22);  // material 0
    a.frames[0].nodes.push_back(Quad("b"));
    a.frames[0].nodes[1].flags = 1 | (1u << 22);  // material 1: unresolved, still listed
    a.frames[0].nodes.push_back(Quad("c"));
    a.frames[0].nodes[2].flags = 1 | (2u << 22);  // past the list: no instance
    a.frames[0].nodes.push_back(Quad("d"));
    // All ten material bits set means that the node has no material, which differs from index 2, a
    // number merely past the end of the list.
    a.frames[0].nodes[3].flags = 1 | (0x3ffu << 22);  // none
    f.anims.push_back(a);
    PutSprite("m.vnkb", WritePacked(f));
    // A Sprite is built here instead of only preloading the file, because the per-node material
    // instances belong to the sprite while the material list belongs to the file.
    Sprite s("m.vnkb", nullptr);
    ASSERT_NE(s.m_pFile, nullptr);
    // The unresolved name still counts, so the indices stored in node flags keep matching their
    // list positions.
    ASSERT_EQ(s.m_pFile->m_lMaterials.GetCount(), 2u);
    EXPECT_NE(s.m_pFile->m_lMaterials[0].get(), nullptr);
    EXPECT_TRUE(s.m_nodeMaterials.HasKey("body"));
    EXPECT_FALSE(s.m_nodeMaterials.HasKey("c"));
    EXPECT_FALSE(s.m_nodeMaterials.HasKey("d"));
    // Four nodes give one instance: index 0 resolves, index 1 names a missing material, index 2 is
    // past the list and 0x3ff means none.
    EXPECT_EQ(s.m_nodeMaterials.GetCount(), 1u);
}

// Builds the well-formed keyframed animation that several tests below alter. Siblings lie next to
// each other in the array, so a first child and a count describe them all: node 0 owns records 2
// and 3, node 1 owns record 4.
WNPAnim TreeAnim()
{
    // Roots 0 and 1; nodes 2 and 3 children of 0; node 4 child of 1.
    WNPAnim a;
    a.name = "tree";
    // The last frame is an index, not a count: 3 means the four frames 0 to 3.
    a.lastFrame = 3;
    const int16_t parents[] = {-1, -1, 0, 0, 1};
    const uint16_t children[] = {2, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        WNPNode n;
        n.name = "n" + std::to_string(i);
        n.parent = parents[i];
        n.childCount = children[i];
        // Only node 2 gets a key and an atlas, which leaves the other four to show that empty
        // ranges become null links. It also makes the animation's key and atlas arrays one entry
        // long.
        if (i == 2) {
            WKey k;
            k.components = 1;
            n.keys.push_back(k);
            WAtlas at;
            at.image = "art/atlas.png";
            n.atlases.push_back(at);
        }
        a.nodes.push_back(n);
    }
    // Events and sounds are listed by frame number instead of being stored in frame records, so
    // the frames not named here have none.
    WEntry e;
    e.frame = 2;
    e.event.name = "hit";
    a.onEnter.push_back(e);
    a.sounds.push_back(WSound{1, "sfx/a.wav"});
    return a;
}

// Checks the same tree twice: first the linked records in the file's data, then the FrameNode tree
// that the sprite builds over them.
TEST_F(VornakFileTest, KeyframedTreeRecordsAndTables)
{
    WFile f;
    f.npAnims.push_back(TreeAnim());
    PutSprite("k.vnkb", WriteKeyframed(f));
    Sprite s("k.vnkb", nullptr);
    ASSERT_NE(s.m_pFile, nullptr);
    EXPECT_FALSE(s.m_pFile->m_bPacked);
    Sprite::NPAnimBody* body = s.m_currAnim.GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->rootCount, 2);
    Sprite::NPNodeData* nodes = body->nodes.Get();
    // Links are compared by address, which shows that they point into the body's own node array
    // and not at copies.
    EXPECT_EQ(nodes[0].firstChild.Get(), &nodes[2]);
    EXPECT_EQ(nodes[1].firstChild.Get(), &nodes[4]);
    EXPECT_EQ(nodes[4].firstChild.Get(), nullptr);
    // Key and atlas links: null without keys or atlases.
    EXPECT_EQ(nodes[0].firstKey.Get(), nullptr);
    EXPECT_EQ(nodes[0].firstAtlas.Get(), nullptr);
    // Node 2 is the only owner of a key and an atlas, so its ranges start at the beginning of both
    // arrays.
    EXPECT_EQ(nodes[2].firstKey.Get(), body->keys.Get());
    EXPECT_EQ(nodes[2].firstAtlas.Get(), body->atlases.Get());
    EXPECT_NE(s.m_pFile->GetTexture(body->atlases.Get()[0].texture), nullptr);
    // All five records count as quads because the writer's default flags have the quad bit set;
    // having no keys or no atlas does not take a node out of the count.
    EXPECT_EQ(s.m_pFile->m_iNumQuadSlots, 5);

    ASSERT_EQ(s.m_uNumNPAnims, 1u);
    Sprite::NPAnim& tree = s.m_pNPAnims[0];
    ASSERT_EQ(tree.m_uNumRoots, 2u);
    // The sprite's tree nodes refer back to the file's records, so the file must outlive the
    // sprite's use of them. The sprite's reference to the file provides for that.
    EXPECT_EQ(tree.m_pRoots[0].m_pNodeData, &nodes[0]);
    ASSERT_EQ(tree.m_pRoots[0].m_iNumChildren, 2u);
    EXPECT_EQ(tree.m_pRoots[0].m_pChildren[1].m_pNodeData, &nodes[3]);
    ASSERT_EQ(tree.m_pRoots[1].m_iNumChildren, 1u);
    EXPECT_EQ(tree.m_pRoots[1].m_pChildren[0].m_pNodeData, &nodes[4]);
    EXPECT_EQ(tree.m_pRoots[0].m_vScaleFactor.x, Fixed(1));

    EXPECT_EQ(s.m_currAnim.GetNumFrames(), 4);
    // The sound and event tables match on the exact frame: the sound at frame 1 does not carry
    // over to frame 2, and an event entered at frame 2 is not reported as left there.
    EXPECT_STREQ(s.m_currAnim.GetSFX(1), "sfx/a.wav");
    EXPECT_EQ(s.m_currAnim.GetSFX(2), nullptr);
    ASSERT_NE(s.m_currAnim.GetOnEnter(2), nullptr);
    EXPECT_STREQ(s.m_currAnim.GetOnEnter(2)->name.Get(), "hit");
    EXPECT_EQ(s.m_currAnim.GetOnEnter(2)->params.Get(), nullptr);
    EXPECT_EQ(s.m_currAnim.GetOnLeave(2), nullptr);
}

// Broken trees are mended: every record appears at most once, child ranges
// stay inside the array and name their parent.
TEST_F(VornakFileTest, BrokenTreesAreMended)
{
    // In the third case the child counts overlap, but the parent indices form a chain 0-1-2-3-4.
    // Keeping only the children that name their parent leaves one child per node and 5 nodes in
    // all. In the first case a count of 5 is cut to the single record that follows.
    struct Case {
        const char* what;
        std::vector<int16_t> parents;
        std::vector<uint16_t> children;
        unsigned frameNodes;  // nodes built, all roots' subtrees
    } cases[] = {
        {"count past the array", {-1, 0}, {5, 0}, 2},
        {"no first child", {-1, -1}, {3, 0}, 2},
        {"ranges taking others' children", {-1, 0, 1, 2, 3}, {4, 4, 3, 2, 1}, 5},
        {"root after a child", {-1, 0, -1}, {1, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        WFile f;
        WNPAnim a;
        a.name = "a";
        for (size_t i = 0; i < c.parents.size(); ++i) {
            WNPNode n;
            n.name = "n";
            n.parent = c.parents[i];
            n.childCount = c.children[i];
            a.nodes.push_back(n);
        }
        f.npAnims.push_back(a);
        // The path is reused in every round. The sprite at the end of the previous round held the
        // last reference, so its file is already gone and the new bytes are read.
        PutSprite("t.vnkb", WriteKeyframed(f));
        Sprite s("t.vnkb", nullptr);
        ASSERT_NE(s.m_pFile, nullptr) << c.what;
        // Counts a node and everything below it. It is a std::function captured by reference
        // because a lambda cannot otherwise call itself by name. A record linked twice would raise
        // the total and a lost one would lower it.
        std::function<unsigned(const Sprite::FrameNode&)> count = [&](const Sprite::FrameNode& n) {
            unsigned k = 1;
            for (uint32_t i = 0; i < n.m_iNumChildren; ++i) k += count(n.m_pChildren[i]);
            return k;
        };
        unsigned built = 0;
        for (uint32_t r = 0; r < s.m_pNPAnims[0].m_uNumRoots; ++r) built += count(s.m_pNPAnims[0].m_pRoots[r]);
        EXPECT_EQ(built, c.frameNodes) << c.what;
    }
}

// Damaged files give null and one log line; nothing is read outside the bytes.
TEST_F(VornakFileTest, DamagedFilesAreRefused)
{
    // One event with a parameter is enough to give the file each kind of record that the cases
    // below damage.
    WFile f;
    WAnim a = Anim("a", 2);
    a.frames[0].onEnter.present = true;
    a.frames[0].onEnter.name = "e";
    a.frames[0].onEnter.params = {WParam{1, 2, "p"}};
    f.anims.push_back(a);
    const Bytes good = WritePacked(f);
    // These offsets follow the links of the first animation: header word 8 to the 28-byte
    // animation records, then the frame array, then the first frame's nodes and its enter event.
    const uint32_t table = Get32(good, 8);
    const uint32_t frames = Get32(good, table + 16);
    const uint32_t nodes = Get32(good, frames + 20);
    const uint32_t event = Get32(good, frames + 24);
    // Each case changes one word or cuts the end off. Some values also test the arithmetic: a
    // table at 0xfffffff0 with one 28-byte record would end at 12 in 32-bit sums and look as if it
    // fitted. A matrix placed 32 bytes before the end has room for only half of its 64 bytes.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut;         // bytes kept, 0 = all
        bool unterminated;  // a last byte that is no NUL
    } cases[] = {
        {"short header", 0, 0, 12, false},
        {"animation count past the file", 4, 1000, 0, false},
        {"animation table past the file", 8, 0xfffffff0u, 0, false},
        {"misaligned table", 8, 18, 0, false},
        {"frame count past the file", table + 12, 0x10000000, 0, false},
        {"frames overlap the header", table + 16, 0, 0, false},
        {"node count past the file", frames + 16, 0x7fffffff, 0, false},
        {"name past the file", table, 0x7ffffff0u, 0, false},
        {"name without end", table, uint32_t(good.size()), 0, true},
        {"matrix past the file", nodes + 20, uint32_t(good.size() - 32), 0, false},
        {"event overlapping its frame", frames + 24, frames + 16, 0, false},
        {"parameter count past the file", event + 4, 0x0fffffff, 0, false},
        {"material list past the file", 12, 0xffffff00u, 0, false},
        {"truncated file", 0, 1, good.size() - 8, false},
    };
    int refused = 0;
    for (const Case& c : cases) {
        Bytes b = good;
        // The extra byte lies exactly at the old file size, where the changed name offset points.
        // The name thus starts inside the file but runs to its end without a NUL.
        if (c.unterminated) b.push_back('x');
        // When bytes are cut, the case's offset and value are not used. Cutting to 12 bytes leaves
        // less than the 16-byte header.
        if (c.cut) {
            b.resize(c.cut);
        } else {
            Put32(b, c.at, c.value);
        }
        // Cleared in each round so that the count below belongs to this case alone.
        m_lLog.clear();
        Sprite::LoadedFile* file = Preloaded("bad.vnkb", b);
        EXPECT_EQ(file, nullptr) << c.what;
        EXPECT_EQ(CountLines("is damaged"), 1) << c.what;
        // A file accepted by mistake is removed, so that the next case really loads its own bytes
        // instead of finding this one under the same path.
        if (file) Sprite::Unload("bad.vnkb");
        refused += file == nullptr;
    }
    EXPECT_EQ(refused, int(sizeof cases / sizeof cases[0]));
    // The intact file loads.
    ASSERT_NE(Preloaded("good.vnkb", good), nullptr);
    Sprite::Unload("good.vnkb");
}

TEST_F(VornakFileTest, KeyframedRangesOutsideTheAnimationAreRefused)
{
    // The tree has one key and one atlas, so a first key of 5 and a first atlas of 2 lie outside
    // the animation's arrays even where the bytes at that place are still inside the file.
    struct Case {
        const char* what;
        size_t field;  // offset in the node record
        uint32_t value;
    } cases[] = {{"first key past the keys", 28, 5}, {"first atlas past the atlases", 32, 2}};
    for (const Case& c : cases) {
        WFile f;
        f.npAnims.push_back(TreeAnim());
        Bytes b = WriteKeyframed(f);
        // The animation record holds its body's offset at byte 16, and the body holds its node
        // array's offset at byte 16 too.
        const uint32_t body = Get32(b, Get32(b, 8) + 16);
        const uint32_t nodes = Get32(b, body + 16);
        // Skips two 36-byte records to reach node 2, the one that has a key and an atlas.
        Put32(b, nodes + 2 * 36 + c.field, c.value);
        m_lLog.clear();
        EXPECT_EQ(Preloaded("bad.vnkb", b), nullptr) << c.what;
        EXPECT_EQ(CountLines("is damaged"), 1) << c.what;
    }
}

// Many animations sharing one body: each sprite would make a tree node per
// animation and record, so a file making more of them than it has bytes is
// refused; a few sharing it still load.
TEST_F(VornakFileTest, SharedBodiesCannotMultiplyAFile)
{
    // Only the first animation gets nodes, and they all keep the default parent of -1, so each one
    // is a root.
    auto shared = [](uint32_t p_anims, uint32_t p_nodes) {
        WFile f;
        f.npAnims.resize(p_anims);
        for (uint32_t a = 0; a < p_anims; ++a) f.npAnims[a].name = "a" + std::to_string(a);
        f.npAnims[0].nodes.resize(p_nodes);
        Bytes b = WriteKeyframed(f);
        const uint32_t table = Get32(b, 8);
        // Points the body offset of the other animation records at the first body. The file grows
        // by little more than 28 bytes per animation, while the nodes that a sprite would build
        // grow by the whole array.
        for (uint32_t a = 1; a < p_anims; ++a) Put32(b, table + 28 * a + 16, Get32(b, table + 16));
        return b;
    };
    // 3 animations times 50 nodes make 150 tree nodes, well below the size of a file whose node
    // records alone take 50 * 36 = 1800 bytes.
    Sprite::LoadedFile* file = Preloaded("few.vnkb", shared(3, 50));
    ASSERT_NE(file, nullptr);
    {
        // The inner block ends the sprite before Unload, which would otherwise log that instances
        // are still alive. Sharing a body does not share the tree: each animation gets its own 50
        // roots.
        Sprite s("few.vnkb", nullptr);
        ASSERT_EQ(s.m_uNumNPAnims, 3u);
        for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(s.m_pNPAnims[a].m_uNumRoots, 50u);
    }
    Sprite::Unload("few.vnkb");

    m_lLog.clear();
    EXPECT_EQ(Preloaded("many.vnkb", shared(3000, 2000)), nullptr);  // 6 million nodes from about 400 KB
    EXPECT_EQ(CountLines("more nodes than it has bytes"), 1);
}

// Two animations may share a whole node array; records shared by arrays that
// start apart would take two parents under different indices, so such a file
// is refused.
TEST_F(VornakFileTest, PartlySharedNodeArraysAreRefused)
{
    // The first array has five records. With a shift of 1, its record 1 would be record 0 of the
    // second array, so the parent indices would mean different records. An equal start with only 3
    // records is refused too; the arrays must agree in both start and length.
    struct Case {
        const char* what;
        uint32_t shift;  // records the second array starts after the first
        uint16_t count;
        bool loads;
    } cases[] = {
        {"same array", 0, 5, true},
        {"one record on", 1, 4, false},
        {"same start, fewer records", 0, 3, false},
        {"last record only", 4, 1, false},
    };
    for (const Case& c : cases) {
        WFile f;
        f.npAnims.push_back(TreeAnim());
        f.npAnims.push_back(TreeAnim());
        f.npAnims[1].name = "other";
        Bytes b = WriteKeyframed(f);
        const uint32_t table = Get32(b, 8);
        const uint32_t first = Get32(b, table + 16);
        const uint32_t second = Get32(b, table + 28 + 16);
        // Moves the second body's node array onto the first one, a whole number of 36-byte records
        // further on.
        Put32(b, second + 16, Get32(b, first + 16) + 36 * c.shift);
        // The node count is the low half of this word; the mask keeps the upper half as it was
        // written.
        Put32(b, second + 12, (Get32(b, second + 12) & 0xffff0000u) | c.count);
        m_lLog.clear();
        Sprite::LoadedFile* file = Preloaded("share.vnkb", b);
        EXPECT_EQ(file != nullptr, c.loads) << c.what;
        EXPECT_EQ(CountLines("share part of a node array"), c.loads ? 0 : 1) << c.what;
        if (file) {
            // Reached only by the case with identical arrays. The sprite ends with this block,
            // before the file is unloaded below.
            Sprite s("share.vnkb", nullptr);
            for (uint32_t a = 0; a < s.m_uNumNPAnims; ++a) EXPECT_EQ(s.m_pNPAnims[a].m_uNumRoots, 2u) << c.what;
        }
        if (file) Sprite::Unload("share.vnkb");
    }
}

// Animations that all name one frame array whose frames all name one node
// array: the load walks each shared frame once instead of once per animation.
TEST_F(VornakFileTest, SharedFramesAreRelocatedOnce)
{
    // The file is laid out by hand because the sharing is the point: 400 animations, 400 frames
    // and 400 nodes fit in about 40 KB, but following every path separately would visit 400 * 400
    // * 400 = 64 million nodes.
    const uint32_t n = 400;
    const uint32_t table = 16, frames = table + 28 * n, nodes = frames + 36 * n, matrix = nodes + 36 * n;
    const uint32_t strings = matrix + 64;
    // Zero filling leaves the fields that are not set below as none: no materials, events or
    // sounds.
    Bytes b(strings + 32, 0);
    Put32(b, 4, n);
    Put32(b, 8, table);
    for (uint32_t i = 0; i < n; ++i) {
        Put32(b, table + 28 * i, strings);  // "a"
        Put32(b, table + 28 * i + 8, uint32_t(Fx(10)));
        Put32(b, table + 28 * i + 12, n);
        Put32(b, table + 28 * i + 16, frames);
        Put32(b, frames + 36 * i + 16, n);
        Put32(b, frames + 36 * i + 20, nodes);
        Put32(b, nodes + 36 * i, strings);           // name "a"
        Put32(b, nodes + 36 * i + 4, strings + 4);   // atlas
        Put32(b, nodes + 36 * i + 8, 1);             // quad
        Put32(b, nodes + 36 * i + 12, 0xffff0008u);  // width 8, height 0xffff
        Put32(b, nodes + 36 * i + 16, 0xffffu);      // atlas x -1
        Put32(b, nodes + 36 * i + 20, matrix);
    }
    // Bytes 0, 20, 40 and 60 are entries 0, 5, 10 and 15, the diagonal of the one matrix that all
    // nodes share.
    for (int i = 0; i < 4; ++i) Put32(b, matrix + 20 * uint32_t(i), uint32_t(Fx(1)));
    // The padding after "a" puts the atlas name at strings + 4, the offset that the nodes use. The
    // text takes 18 bytes with its final NUL and fits in the 32 reserved.
    const char text[] = "a\0\0\0art/atlas.png";
    std::memcpy(b.data() + strings, text, sizeof text);
    // Measures the processor time of this thread, so other work on a busy machine does not count
    // against the limit.
    const double start = ThreadCpuSeconds();
    Sprite::LoadedFile* file = Preloaded("shared.vnkb", b);
    const double seconds = ThreadCpuSeconds() - start;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_iNumQuadSlots, int(n));
    // All 400 animations carry the name "a", and lookups are by name, so they count as one.
    EXPECT_EQ(file->GetNumAnims(), 1);
    EXPECT_LT(seconds, 10.0);
    Sprite::Unload("shared.vnkb");
}

// Two animations may name one body; the links it holds that are none (a
// parameter without text here) read as none again the second time.
TEST_F(VornakFileTest, AnimationsSharingABodyLoad)
{
    // The enter event gets one parameter without text and one with it, so the shared body holds
    // both an absent and a present link when it is reached a second time.
    WFile f;
    f.npAnims.push_back(TreeAnim());
    f.npAnims[0].onEnter[0].event.params = {WParam{1, 2, ""}, WParam{3, 4, "p"}};
    f.npAnims.push_back(TreeAnim());
    f.npAnims[1].name = "other";
    Bytes b = WriteKeyframed(f);
    const uint32_t table = Get32(b, 8);
    // The second animation record starts 28 bytes after the first; its body offset becomes that of
    // the first body.
    Put32(b, table + 28 + 16, Get32(b, table + 16));
    Sprite::LoadedFile* file = Preloaded("body.vnkb", b);
    ASSERT_NE(file, nullptr);
    {
        Sprite s("body.vnkb", nullptr);
        // Selects the second animation, so the checks below go through the record that reached the
        // body after its links had already been turned into pointers.
        s.SetAnim("other", false);
        EXPECT_EQ(s.m_currAnim.GetOnLeave(2), nullptr);
        ASSERT_NE(s.m_currAnim.GetOnEnter(2), nullptr);
        EXPECT_STREQ(s.m_currAnim.GetOnEnter(2)->name.Get(), "hit");
        ASSERT_EQ(s.m_currAnim.GetOnEnter(2)->paramCount, 2u);
        EXPECT_EQ(s.m_currAnim.GetOnEnter(2)->params.Get()[0].GetString(), nullptr);
        EXPECT_STREQ(s.m_currAnim.GetOnEnter(2)->params.Get()[1].GetString(), "p");
        EXPECT_STREQ(s.m_currAnim.GetSFX(1), "sfx/a.wav");
        EXPECT_EQ(s.m_pNPAnims[1].m_uNumRoots, 2u);
    }
    Sprite::Unload("body.vnkb");
}

TEST_F(VornakFileTest, XmlForm)
{
    // The four frames carry the times 2, 1, 7 and 1. The first two fill frames 1 and 0; 7 is out
    // of range and the second 1 is a repeat, which makes the two log lines checked below and
    // leaves two frames empty.
    PutText("x.xmlfx",
            "<anim name=\"run\" fps=\"12.5\" type=\"toggle\">"
            "  <frame time=\"2\" hotspot=\"1 2\" sfx=\"\">"
            "    <quad name=\"q\" file=\"art/atlas.png\" width=\"8\" height=\"4\" "
            "matrix=\"1,0,0,0,0,1,0,0,0,0,1,0,5,6,0,1\""
            "          color=\"127 128 255 0\" offset=\"3, 4\"/>"
            "    <pfx name=\"p\" file=\"fx/a.pfx\" on=\"1\" idx=\"2\" matrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/>"
            "    <text/>"
            "  </frame>"
            "  <frame time=\"1\" sfx=\"a.wav\"><quad name=\"r\" file=\"art/atlas.png\" atlas_x=\"4\" atlas_y=\"2\""
            "    matrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/></frame>"
            "  <frame time=\"7\"/><frame time=\"1\"/>"
            "</anim>"
            "<anim name=\"run\" fps=\"5\" type=\"loop\"/>"
            "<anim name=\"empty\" fps=\"10\" type=\"play_once\"/>");
    // The text was stored with "fx" at the end of its name, and the load adds that suffix to the
    // path given here.
    Sprite::Preload("x.xml", nullptr, 0);
    Sprite::LoadedFile* file = Sprite::GetPreloadedFile("x.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->m_bPacked);
    EXPECT_EQ(file->GetNumAnims(), 2);
    EXPECT_EQ(CountLines("more than one animation with same name (\"run\")"), 1);
    EXPECT_EQ(CountLines("outside 1..4 or repeated"), 2);
    EXPECT_EQ(CountLines("<text> child"), 1);

    Sprite::AnimWrapper run = file->GetAnim("run", nullptr);
    EXPECT_EQ(run.GetAnimType(), 2);  // the first "run" stays
    EXPECT_EQ(run.GetFPS(), str::toFlt("12.5"));
    ASSERT_EQ(run.GetNumFrames(), 4);
    // time="1" is frame 0 even though it comes second.
    Sprite::VNKBFrame* f0 = run.GetFrame(0);
    Sprite::VNKBFrame* f1 = run.GetFrame(1);
    // The frame number keeps the file's counting from 1, while GetFrame counts from 0.
    EXPECT_EQ(f0->frameNumber, 1u);
    EXPECT_STREQ(run.GetSFX(0), "a.wav");
    EXPECT_EQ(run.GetSFX(1), nullptr);  // empty sfx: none
    EXPECT_EQ(run.GetOnEnter(0), nullptr);
    ASSERT_EQ(f0->nodeCount, 1u);
    EXPECT_EQ(f0->nodes.Get()[0].atlasX, 4);
    EXPECT_EQ(f1->hotspotY, Fixed(2));
    ASSERT_EQ(f1->nodeCount, 2u);
    Sprite::VNKBNode& q = f1->nodes.Get()[0];
    EXPECT_EQ(q.flags, 1u);
    EXPECT_EQ(q.atlasX, -1);  // no atlas_x: the whole texture
    EXPECT_EQ(q.width, 8);
    // Entry 12 is the 5 in "5,6,0,1": the matrix is read in document order, and commas and spaces
    // both separate values.
    EXPECT_EQ(q.matrix.Get()[12], Fixed(5));
    const uint8_t colour[4] = {126, 128, 255, 0};  // 127 gives 126
    EXPECT_EQ(0, std::memcmp(q.color, colour, 4));
    EXPECT_EQ(q.offsetX, Fixed(3));
    Sprite::VNKBNode& p = f1->nodes.Get()[1];
    // The effect bit is 2, on="1" adds 0x40, and idx="2" goes in from bit 16 up, which gives
    // 0x20042 in all.
    EXPECT_EQ(p.flags, 0x42u | (2u << 16));
    EXPECT_EQ(p.width, -1);
    EXPECT_STREQ(p.GetResourceName(), "fx/a.pfx");
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(p.color, white, 4));
    // Frames 3 and 4 (times 7 and a repeated 1) stay empty.
    EXPECT_EQ(run.GetFrame(2)->nodeCount, 0u);
    // Slots count nodes per frame, not idx values: frames 0 and 1 have one quad each, and the
    // single effect needs one slot although its idx is 2.
    EXPECT_EQ(file->m_iNumQuadSlots, 1);
    EXPECT_EQ(file->m_iNumEffectSlots, 1);
    EXPECT_EQ(file->GetAnim("empty", nullptr).GetNumFrames(), 0);
    Sprite::Unload("x.xml");
}

TEST_F(VornakFileTest, XmlAtlasesAreCreatedInDocumentOrder)
{
    // The frame placed second comes first in the file: its atlas is made first.
    PutText("order.xmlfx",
            "<anim name=\"a\" fps=\"10\" type=\"loop\">"
            "  <frame time=\"2\"><quad file=\"art/other.png\" matrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/></frame>"
            "  <frame time=\"1\"><quad file=\"art/atlas.png\" matrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/>"
            "    <quad file=\"art/other.png\" matrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/></frame>"
            "</anim>");
    Sprite::Preload("order.xml", nullptr, 0);
    Sprite::LoadedFile* file = Sprite::GetPreloadedFile("order.xml");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->m_lTextureList.GetCount(), 2u);
    // The list has the order of creation, and the rising ids confirm that the textures were really
    // made in that order and not sorted afterwards.
    gfx::Texture* first = file->m_lTextureList[0];
    gfx::Texture* second = file->m_lTextureList[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "art/other.png");
    EXPECT_STREQ(second->GetName(), "art/atlas.png");
    EXPECT_LT(first->GetId(), second->GetId());
    // Nodes still point at their own atlas after the frames are reordered.
    Sprite::AnimWrapper a = file->GetAnim("a", nullptr);
    ASSERT_EQ(a.GetNumFrames(), 2);
    ASSERT_EQ(a.GetFrame(0)->nodeCount, 2u);
    // Frame 0 names the atlas image first, yet that texture was created second, so its index is 1;
    // the shared other.png has index 0 in both frames.
    EXPECT_EQ(a.GetFrame(0)->nodes.Get()[0].TextureIndex(), 1u);
    EXPECT_EQ(a.GetFrame(0)->nodes.Get()[1].TextureIndex(), 0u);
    EXPECT_EQ(a.GetFrame(1)->nodes.Get()[0].TextureIndex(), 0u);
    Sprite::Unload("order.xml");
}

TEST_F(VornakFileTest, LoadOpensFxNameAndSharesTheFile)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));
    PutSprite("vornak/objects/objects.vnkb", WritePacked(f));
    {
        // Neither sprite is preloaded, so the two references are the only ones, and the file goes
        // with the block.
        Sprite one("vornak/objects/objects.vnkb", nullptr);
        ASSERT_NE(one.m_pFile, nullptr);
        EXPECT_STREQ(Sprite::m_strPathPrefix, "vornak/objects/");
        Sprite two("vornak/objects/objects.vnkb", nullptr);
        EXPECT_EQ(one.m_pFile, two.m_pFile);
        EXPECT_EQ(one.m_pFile->m_iRefCount, 2);
        EXPECT_EQ(Sprite::GetPreloadedFile("vornak/objects/objects.vnkb"), one.m_pFile);
    }
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);  // the last sprite took the file and the table

    m_lLog.clear();
    // A sprite whose file is missing still has to accept the usual calls: it has no animations,
    // and playing or updating it only logs.
    Sprite none("missing.vnkb", nullptr);
    EXPECT_EQ(none.m_pFile, nullptr);
    EXPECT_EQ(CountLines("Missing vornak file missing.vnkb"), 1);
    EXPECT_FALSE(none.HasAnim("a"));
    none.SetAnim("a", false);
    none.Update(Fixed(1));
    EXPECT_EQ(CountLines("Trying to get an anim in a NULL sprite"), 1);
    EXPECT_EQ(CountLines("Trying to play an anim in a NULL sprite"), 1);
    EXPECT_EQ(none.GetAnim(0), nullptr);

    // A name too long for the fixed buffer with "fx" is refused.
    const std::string longName(254, 'a');
    m_lLog.clear();
    EXPECT_EQ(Sprite::Load(longName.c_str(), false), nullptr);
    EXPECT_EQ(CountLines("too long"), 1);
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);
}

TEST_F(VornakFileTest, PreloadUnloadAndVariants)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));
    f.anims.push_back(Anim("b", 1));
    PutSprite("c.vnkb", WritePacked(f));
    PutSprite("d.vnkb", WritePacked(f));

    Sprite::Preload("c.vnkb", nullptr, 0);
    Sprite::LoadedFile* file = Sprite::GetPreloadedFile("c.vnkb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_iRefCount, 1);
    EXPECT_TRUE(file->m_bPreloaded);
    // The file has animations 0 and 1, so 2 is the first index past the end and gives null.
    EXPECT_EQ(file->GetAnim(2), nullptr);
    EXPECT_NE(file->GetAnim(1), nullptr);
    {
        // The sprite comes and goes while the preload reference keeps the file, so the Unload
        // below finds nothing else holding it and logs nothing.
        Sprite s("c.vnkb", nullptr);
    }
    m_lLog.clear();
    Sprite::Unload("c.vnkb");
    EXPECT_EQ(CountLines("Not all instances"), 0);
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);

    // Unload under a live sprite: logged and unregistered; the sprite keeps
    // the file until it goes.
    Sprite::Preload("c.vnkb", nullptr, 0);
    // Made with new so that it can be deleted in the middle of the test, after the file has lost
    // its table entry.
    Sprite* live = new Sprite("c.vnkb", nullptr);
    Sprite::Unload("c.vnkb");
    EXPECT_EQ(CountLines("Not all instances of this preloaded vornak file have been deleted. c.vnkb"), 1);
    EXPECT_EQ(Sprite::GetPreloadedFile("c.vnkb"), nullptr);
    live->SetAnim("b", false);
    // Switching the animation and updating read the file's data, which the sprite's own reference
    // still keeps alive.
    live->Update(Fixed(1));
    EXPECT_STREQ(live->m_currAnim.GetName(), "b");
    delete live;
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);

    // Variants: two creations share one file with two preload references.
    ZUL::HashTable<const char*> table(nullptr);
    Sprite::CreateVariant("dark", "d.vnkb", &table);
    Sprite::CreateVariant("dark", "d.vnkb", &table);
    Sprite::m_strVariantName = "dark";
    Sprite::LoadedFile* variant = Sprite::GetPreloadedFile("d.vnkb");
    Sprite::m_strVariantName = nullptr;
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->m_iRefCount, 2);
    // The variant name is null again here, so this looks up the plain path.
    EXPECT_EQ(Sprite::GetPreloadedFile("d.vnkb"), nullptr);  // registered under the variant name only
    {
        // A variant sprite and a plain sprite of the same path: destroying the
        // variant's last user must not remove the plain file's entry.
        Sprite plain("d.vnkb", nullptr);
        Sprite dark("d.vnkb", "dark");
        EXPECT_EQ(dark.m_pFile, variant);
        EXPECT_NE(plain.m_pFile, variant);
    }
    m_lLog.clear();
    // No sprite is left, but two CreateVariant calls made two references and one DestroyVariant
    // gives back one. That explains the log line; the entry is removed all the same.
    Sprite::DestroyVariant("dark");
    EXPECT_EQ(CountLines("Not all instances"), 1);
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);
}

// Destroying a variant must remove its own entry and not the plain file that has the same path.
TEST_F(VornakFileTest, VariantSpriteReleaseKeepsOtherEntries)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));
    PutSprite("e.vnkb", WritePacked(f));
    ZUL::HashTable<const char*> table(nullptr);
    Sprite::CreateVariant("shade", "e.vnkb", &table);
    Sprite plain("e.vnkb", nullptr);
    Sprite::DestroyVariant("shade");
    // The variant is gone; the plain file is still registered under its path.
    EXPECT_EQ(Sprite::GetPreloadedFile("e.vnkb"), plain.m_pFile);
}

TEST_F(VornakFileTest, PathPrefix)
{
    // The prefix includes its last separator, so an atlas name can be appended directly; both
    // slash kinds count.
    struct Case {
        const char* path;
        const char* prefix;
    } cases[] = {
        {"objects.vnkb", ""},  {"vornak/objects/objects.vnkb", "vornak/objects/"},
        {"/objects.vnkb", ""},  // a separator only at the first character
        {"a\\b.vnkb", "a\\"},  {"", ""},
    };
    for (const Case& c : cases) {
        Sprite::GetPathPrefix(c.path);
        EXPECT_STREQ(Sprite::m_strPathPrefix, c.prefix) << c.path;
    }
    // The separator at index 260 would make a prefix of 261 characters, so the result is empty
    // instead of a cut path.
    std::string deep(300, 'd');
    deep[260] = '/';
    Sprite::GetPathPrefix(deep.c_str());
    EXPECT_STREQ(Sprite::m_strPathPrefix, "");  // separator beyond 254
}

TEST_F(VornakFileTest, DumpLoadedFiles)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));
    PutSprite("g.vnkb", WritePacked(f));
    Sprite::Preload("g.vnkb", nullptr, 0);
    // Drops the lines logged by loading, so only those of the dump are counted.
    m_lLog.clear();
    Sprite::DumpLoadedFiles(nullptr);
    EXPECT_EQ(CountLines("Loaded vornak files:"), 1);
    // The trailing blank in the searched text makes sure that the name ends there.
    EXPECT_EQ(CountLines("Vornak: g.vnkb "), 1);
    Sprite::Unload("g.vnkb");
}

}  // namespace
}  // namespace vnktest

namespace vnktest {
namespace {

// A .vnkb buffer handed to Preload for a file already loaded is freed, not
// leaked (the sanitizer build's leak check would fail this test).
TEST_F(VornakFileTest, SecondPreloadBufferIsFreed)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));
    const Bytes bytes = WritePacked(f);
    Sprite::Preload("twice.vnkb", CopyBytes(bytes), int(bytes.size()));
    // The second call finds the path already loaded: it adds a reference to that file and has no
    // use for the new buffer, which must still be released because Preload took it over.
    Sprite::Preload("twice.vnkb", CopyBytes(bytes), int(bytes.size()));
    Sprite::LoadedFile* file = Sprite::GetPreloadedFile("twice.vnkb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_iRefCount, 2);
    // One call is enough to unregister the file, even with a count of 2.
    Sprite::Unload("twice.vnkb");
    EXPECT_EQ(Sprite::m_loadedFiles, nullptr);
}

}  // namespace
}  // namespace vnktest
