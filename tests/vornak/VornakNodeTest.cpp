// Keyframe evaluation, the node update (placement, colours, replacements,
// effects, box), bounding volumes and node queries.
#include <cmath>

#include "VornakTestSupport.h"

namespace vnktest {
namespace {

using math::Fixed;
using math::Matrix4;
using math::Vec2D;

// A node record and its keys side by side, so the links resolve.
struct KeyedNode {
    Sprite::NPNodeData node{};
    Sprite::Keyframe keys[4]{};
    // The constructor lays out four keys in frame order, the last two sharing frame 10. Each mask
    // says which components a key carries, and lookups for a component skip the keys whose mask
    // lacks it.
    explicit KeyedNode(uint32_t p_uFlags)
    {
        node.flags = p_uFlags;
        node.keyCount = 4;
        node.firstKey.Set(keys);
        // The pivot is filled from x and z, but no mask set below claims it. That leaves a
        // component with values in every key and no carrier, which the pivot lookup relies on.
        auto set = [](Sprite::Keyframe& k, int16_t frame, uint16_t comps, int x, int y, int z) {
            k.frame = frame;
            k.components = comps;
            k.position = math::Vec3D(Fixed(x), Fixed(y), Fixed(z));
            k.scale = math::Vec3D(Fixed(1), Fixed(1), Fixed(1));
            k.pivot = Vec2D(Fixed(x), Fixed(z));
        };
        set(keys[0], 0, 1 | 16, 0, 0, 1);
        set(keys[1], 4, 64, 0, 0, 0);
        set(keys[2], 10, 1 | 16, 100, 50, 7);
        set(keys[3], 10, 1, 30, 30, 9);
        // Key 1 alone carries visibility (mask 64), so from frame 4 onwards it decides the answer,
        // and before frame 4 there is no visibility key to consult.
        keys[1].visible = 0;
    }
};

// Keys 0, 2 and 3 carry a position and key 1 does not, so the search must step over key 1. At
// frame 5 the pair is keys 0 and 2, and the fraction is 5 / 10 = 0.5, raw 32768.
TEST(VornakKeyframeTest, KeyLookupsAndPairs)
{
    KeyedNode k(0x41);
    const Sprite::Keyframe::KeyedComponents pos = Sprite::Keyframe::kPosition;
    struct Case {
        // Times are raw 16.16 values, so a case can sit a few units off a frame: (5 << 16) + 20 is
        // 327700, and a tenth of that is the expected 32770.
        int32_t time;  // raw
        int previous, next;
        int32_t fraction;
    } cases[] = {
        {0, 0, 2, 0},            // on a key: that key, fraction 0
        {5 << 16, 0, 2, 32768},  // half-way
        {-65536, 0, 0, 0},       // before the first key: the first key holds
        {10 << 16, 3, 3, 0},     // two keys on frame 10: the later one
        {12 << 16, 3, 3, 0},     // after the last key: it holds
        {(5 << 16) + 20, 0, 2, 32770},
    };
    for (const Case& c : cases) {
        Sprite::Keyframe* a = nullptr;
        Sprite::Keyframe* b = nullptr;
        // Starting at 99 shows that GetKeys writes the fraction even where the result is 0, as it
        // does when one key holds on both sides.
        Fixed f = Fixed(99);
        k.node.GetKeys(Fixed::FromRaw(c.time), pos, &a, &b, &f);
        EXPECT_EQ(a, &k.keys[c.previous]) << c.time;
        EXPECT_EQ(b, &k.keys[c.next]) << c.time;
        EXPECT_EQ(f.Raw(), c.fraction) << c.time;
    }
    Sprite::Keyframe* a = nullptr;
    Sprite::Keyframe* b = nullptr;
    Fixed f;
    // A component no key carries: the last key, whatever its mask.
    k.node.GetKeys(Fixed(3), Sprite::Keyframe::kPivot, &a, &b, &f);
    EXPECT_EQ(a, &k.keys[3]);
    EXPECT_EQ(b, &k.keys[3]);
    // A node without keys writes nothing.
    Sprite::NPNodeData none{};
    // Both pointers are aimed at a known key first, so a write by the node without keys would
    // show.
    a = b = &k.keys[1];
    none.GetKeys(Fixed(3), pos, &a, &b, &f);
    EXPECT_EQ(a, &k.keys[1]);
    EXPECT_EQ(none.GetPreviousKey(Fixed(3), pos), nullptr);
}

// The two questions differ: IsOn follows bit 6 of the flags at each time tried here, while
// IsVisible uses that bit up to the first visibility key and then takes the key's value. A node
// can therefore be on and invisible at once, as with flags 0x41 at frame 4.
TEST(VornakKeyframeTest, VisibleAndOnStep)
{
    struct Case {
        uint32_t flags;
        int32_t time;
        bool visible, on;
    } cases[] = {
        {0x41, 3 << 16, true, true},                                  // before the first visible key: flags bit 6
        {0x01, 3 << 16, false, false}, {0x41, 4 << 16, false, true},  // visible 0 from frame 4 on
        {0x41, 20 << 16, false, true}, {0x41, (4 << 16) - 1, true, true},
    };
    for (const Case& c : cases) {
        KeyedNode k(c.flags);
        EXPECT_EQ(k.node.IsVisible(Fixed::FromRaw(c.time)), c.visible) << c.flags << " " << c.time;
        EXPECT_EQ(k.node.IsOn(Fixed::FromRaw(c.time)), c.on) << c.flags << " " << c.time;
    }
}

TEST(VornakKeyframeTest, LocalMatrixOrderRadiansAndDepth)
{
    KeyedNode k(0x41);
    // With all masks cleared first, key 3 becomes the sole carrier of position, pivot, rotation
    // and scale. It sits on frame 10, so the queries at frame 3 fall before it and get its values
    // unblended.
    for (Sprite::Keyframe& key : k.keys) key.components = 0;
    k.keys[3].components = 1 | 2 | 4 | 8;
    k.keys[3].position = math::Vec3D(Fixed(10), Fixed(20), Fixed(4));
    k.keys[3].pivot = Vec2D(Fixed(2), Fixed(3));
    k.keys[3].rotation = math::Vec3D(Fixed(0), Fixed(0), Fixed(90));
    k.keys[3].scale = math::Vec3D(Fixed(2), Fixed(1), Fixed(1));
    Sprite::FrameNode node;
    node.m_pNodeData = &k.node;
    node.m_vPositionOffset = math::Vec3D(Fixed(1), Fixed(0), Fixed(5));
    const Matrix4 m = node.GetMatrixAtTime(Fixed(3));
    // 90 degrees: 90 / 180 = 0.5 first, then times pi: raw 102943.
    Matrix4 t1, rz, ry, rx, s, t2;
    // The translation adds position, pivot and offset: 10 + 2 + 1 = 13 and 20 + 3 + 0 = 23. Its z
    // stays 0 because the depth is kept in m_fDepth and not in the matrix.
    t1.TranslationMatrix(Fixed(13), Fixed(23), Fixed());
    // The key's angle is in degrees and enters the matrix negated, so a key of +90 becomes a Z
    // rotation of raw -102943.
    rz.RotateZMatrix(Fixed::FromRaw(-102943));
    ry.RotateYMatrix(Fixed());
    rx.RotateXMatrix(Fixed());
    s.ScaleMatrix(Fixed(2), Fixed(1), Fixed(1));
    t2.TranslationMatrix(Fixed(-2), Fixed(-3), Fixed());
    // The product is grouped from left to right, identity rotations included, because the
    // comparison is on raw values. Fixed-point products round at each step, so another grouping
    // could differ in the last bits.
    const Matrix4 expected = ((((t1 * rz) * ry) * rx) * s) * t2;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i].Raw(), expected[i].Raw()) << i;
    EXPECT_EQ(node.m_fDepth, Fixed(4));  // the key's z, before the offset
    // The node's pivot point lands on position + offset + pivot.
    const math::Vec3D p = m * math::Vec3D(Fixed(2), Fixed(3), Fixed());
    EXPECT_NEAR(p.x.ToFloat(), 13.0, 0.01);
    EXPECT_NEAR(p.y.ToFloat(), 23.0, 0.01);
    // One degree truncates in the division: 364 * pi >> 16 = 1143.
    k.keys[3].rotation.z = Fixed(1);
    Matrix4 one;
    one.RotateZMatrix(Fixed::FromRaw(-1143));
    const Matrix4 expectedOne = ((((t1 * one) * ry) * rx) * s) * t2;
    const Matrix4 got = node.GetMatrixAtTime(Fixed(3));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i].Raw(), expectedOne[i].Raw()) << i;
    // Without keys: the identity.
    Sprite::NPNodeData bare{};
    // The position offset is still (1, 0, 5) here, yet element 12 comes out as 0: a node without
    // keys ignores the offset as well.
    node.m_pNodeData = &bare;
    EXPECT_EQ(node.GetMatrixAtTime(Fixed(3))[12], Fixed());
    EXPECT_EQ(node.GetMatrixAtTime(Fixed(3))[0], Fixed(1));
}

class VornakNodeTest : public VornakTest {
protected:
    std::unique_ptr<Sprite> MakePacked(const WFile& p_file)
    {
        const std::string name = "n" + std::to_string(m_iCounter++) + ".vnkb";
        PutSprite(name, WritePacked(p_file));
        return std::unique_ptr<Sprite>(new Sprite(name.c_str(), nullptr));
    }
    std::unique_ptr<Sprite> MakeKeyframed(const WFile& p_file)
    {
        const std::string name = "k" + std::to_string(m_iCounter++) + ".vnkb";
        PutSprite(name, WriteKeyframed(p_file));
        return std::unique_ptr<Sprite>(new Sprite(name.c_str(), nullptr));
    }
    // Numbers the files, so a second sprite made in the same test does not overwrite the first
    // one's file.
    int m_iCounter = 0;
};

// The flags choose the kind of node: 1 for a quad, 2 for an effect, 4 for a bounding volume, with
// 0x40 added to switch an effect or volume on. An effect also needs a resource path, which is
// filled in here.
WNode At(const std::string& p_sName, int p_x, int p_y, uint32_t p_uFlags = 1)
{
    WNode n = Quad(p_sName);
    n.flags = p_uFlags;
    n.matrix[12] = Fx(p_x);
    n.matrix[13] = Fx(p_y);
    if (p_uFlags & 2) n.resource = "fx/a.pfx";
    return n;
}

// Builds one animation of two identical frames, so a test can change the second and step to it.
// The default hotspot (5, 7) is what the expected positions subtract: a node at (11, 13) lies (6,
// 6) from it.
WFile OneFrame(const std::vector<WNode>& p_nodes, int p_hx = 5, int p_hy = 7)
{
    WFile f;
    WAnim a;
    a.name = "a";
    WFrame fr;
    fr.hotspotX = Fx(p_hx);
    fr.hotspotY = Fx(p_hy);
    fr.nodes = p_nodes;
    a.frames.push_back(fr);
    a.frames.push_back(fr);
    f.anims.push_back(a);
    return f;
}

// Compares raw values with no tolerance, for places where two paths through the code must do the
// same arithmetic in the same order.
bool SameMatrix(const Matrix4& p_a, const Matrix4& p_b)
{
    for (int i = 0; i < 16; ++i)
        if (p_a[i].Raw() != p_b[i].Raw()) return false;
    return true;
}

TEST_F(VornakNodeTest, PlacementOfPackedNodes)
{
    auto s = MakePacked(OneFrame({At("leg", 1, 1), At("arm", 11, 13)}));
    s->m_vPos = Vec2D(Fixed(100), Fixed(200));
    // Unplaced: the node matrix with position - hotspot added.
    s->UpdateNodes();
    const Matrix4& plain = s->m_pQuads[1].GetWorldMatrix();
    // Position minus hotspot plus node: 100 - 5 + 11 = 106 across and 200 - 7 + 13 = 206 down.
    EXPECT_EQ(plain[12], Fixed(106));
    EXPECT_EQ(plain[13], Fixed(206));
    EXPECT_EQ(plain[0], Fixed(1));
    // Rotated and scaled about the hotspot.
    s->m_fRotation = Fixed(0.5);
    s->m_vScale = Vec2D(Fixed(2), Fixed(3));
    s->UpdateNodes();
    const Matrix4& w = s->m_pQuads[1].GetWorldMatrix();
    // The node's offset from the hotspot is scaled before it is turned: (6, 6) becomes (12, 18),
    // is rotated by 0.5 radians and then added to the position. In the opposite order the scales
    // would mix between the axes.
    const double c = std::cos(0.5), sn = std::sin(0.5);
    EXPECT_NEAR(w[0].ToFloat(), 2 * c, 1e-3);
    EXPECT_NEAR(w[1].ToFloat(), 2 * sn, 1e-3);
    EXPECT_NEAR(w[4].ToFloat(), -3 * sn, 1e-3);
    EXPECT_NEAR(w[5].ToFloat(), 3 * c, 1e-3);
    EXPECT_NEAR(w[12].ToFloat(), 100 + 2 * c * 6 - 3 * sn * 6, 1e-2);
    EXPECT_NEAR(w[13].ToFloat(), 200 + 2 * sn * 6 + 3 * c * 6, 1e-2);
    // The query gives the drawn quad's matrix bit for bit.
    EXPECT_TRUE(SameMatrix(s->GetNodeMatrix("arm", false, 0, nullptr), w));
    // A flip alone places: a node 10 right of the hotspot lands 10 left of the position.
    s->m_fRotation = Fixed();
    s->m_vScale = Vec2D(Fixed(1), Fixed(1));
    s->m_bFlipX = 1;
    s->UpdateNodes();
    // Node leg lies 1 - 5 = -4 from the hotspot, left of it, so the flip puts it on the right at
    // 104.
    EXPECT_EQ(s->m_pQuads[0].GetWorldMatrix()[12], Fixed(100 - (1 - 5)));
    EXPECT_EQ(s->m_pQuads[1].GetWorldMatrix()[12], Fixed(100 - 6));
    EXPECT_EQ(s->m_pQuads[1].GetWorldMatrix()[0], Fixed(-1));
    EXPECT_TRUE(SameMatrix(s->GetNodeMatrix("arm", false, 0, nullptr), s->m_pQuads[1].GetWorldMatrix()));
    // The hotspot override replaces the frame's hotspot in P and in the translation.
    s->m_bFlipX = 0;
    s->m_bHotspotOverride = 1;
    s->m_vHotspotOverride = Vec2D(Fixed(1), Fixed(3));
    s->UpdateNodes();
    // The override (1, 3) takes the place of (5, 7), giving 100 - 1 + 11 = 110 and 200 - 3 + 13 =
    // 210.
    EXPECT_EQ(s->m_pQuads[1].GetWorldMatrix()[12], Fixed(110));
    EXPECT_EQ(s->m_pQuads[1].GetWorldMatrix()[13], Fixed(210));
    EXPECT_TRUE(s->m_bNodesValid);
}

TEST_F(VornakNodeTest, ColoursTintsAndReplacements)
{
    WNode n = At("arm", 11, 13);
    n.color[0] = 10, n.color[1] = 20, n.color[2] = 30, n.color[3] = 40;
    n.offsetX = Fx(2);
    auto s = MakePacked(OneFrame({n}));
    s->m_bTint = 1;
    s->m_color = gfx::Color4b{128, 64, 255, 200};
    s->UpdateNodes();
    const gfx::Color4b c = s->m_pQuads[0].GetColor();
    // Each channel is multiplied by its tint, divided by 255 and cut to a whole number: 10 x 128 /
    // 255 = 5, 20 x 64 / 255 = 5, and 40 x 200 / 255 = 31. A tint of 255 leaves blue at 30.
    EXPECT_EQ(c.r, 5);
    EXPECT_EQ(c.g, 5);
    EXPECT_EQ(c.b, 30);
    EXPECT_EQ(c.a, 31);
    // The node's drawing offset reaches the quad as a hotspot of opposite sign: an offset of 2
    // gives -2.
    EXPECT_EQ(s->m_pQuads[0].GetHotSpot().x, Fixed(-2));
    // A node colour replaces the file's, then is tinted: 100 under 128 gives 50.
    s->SetNodeColor("arm", gfx::Color4b{100, 100, 100, 100});
    s->UpdateNodes();
    EXPECT_EQ(s->m_pQuads[0].GetColor().r, 50);

    // Replacement with rotation 0 and offset (3, 4) under scale (2, 3): moved by (6, 12).
    s->m_vScale = Vec2D(Fixed(2), Fixed(3));
    s->m_bTint = 0;
    s->UpdateNodes();
    // Held as a copy, since the quad's own matrix is overwritten below and both replacement checks
    // still compare against this placement.
    const Matrix4 own = s->m_pQuads[0].GetWorldMatrix();
    gfx::Quad2D replacement(Fixed(4), Fixed(4));
    s->ReplaceNode("arm", &replacement, Vec2D(Fixed(3), Fixed(4)), Fixed(), Vec2D(Fixed(1), Fixed(1)));
    // The identity serves as a marker: if the update still placed the replaced quad, the marker
    // would be gone.
    s->m_pQuads[0].ForceWorldMatrix(Matrix4::IDENTITY);
    s->UpdateNodes();
    EXPECT_EQ(replacement.GetWorldMatrix()[12], own[12] + Fixed(6));
    EXPECT_EQ(replacement.GetWorldMatrix()[13], own[13] + Fixed(12));
    // The replacement takes the node's colour of 100 set above, untinted now that m_bTint is 0.
    EXPECT_EQ(replacement.GetColor().r, 100);
    EXPECT_TRUE(SameMatrix(s->m_pQuads[0].GetWorldMatrix(), Matrix4::IDENTITY));  // own quad not placed
    EXPECT_EQ(s->GetNodeQuad("arm"), &s->m_pQuads[0]);  // the query answers the node's own quad
    // With a rotation the replacement turns about its pivot in the node's space.
    s->ReplaceNode("arm", &replacement, Vec2D(), Fixed(1), Vec2D(Fixed(1), Fixed(1)));
    s->UpdateNodes();
    const math::Vec3D pivot = replacement.GetWorldMatrix() * math::Vec3D(Fixed(1), Fixed(1), Fixed());
    const math::Vec3D expected = own * math::Vec3D(Fixed(1), Fixed(1), Fixed());
    EXPECT_NEAR(pivot.x.ToFloat(), expected.x.ToFloat(), 0.01);
    EXPECT_NEAR(pivot.y.ToFloat(), expected.y.ToFloat(), 0.01);
}

TEST_F(VornakNodeTest, QuadAndEffectNumberingAndEffectState)
{
    Put("fx/a.pfx", gfxtest::ReadFileBytes(std::string(VNK_SOURCE_DIR) + "/tests/pfx/data/sparkle.pfx"));
    // Quads and effects are numbered separately in node order, so b is quad 1 although it is node
    // 2, and fx is effect 0. The volume takes a number in neither list.
    WFile f = OneFrame({At("a", 1, 1), At("fx", 2, 2, 0x42), At("b", 3, 3), At("bv", 0, 0, 4)});
    // Without 0x40 the effect is off in this frame, and the update must stop the one that the
    // first frame started.
    f.anims[0].frames[1].nodes[1].flags = 2;  // off in the second frame
    auto s = MakePacked(f);
    s->UpdateNodes();
    EXPECT_EQ(s->m_pQuads[0].GetWorldMatrix()[12], Fixed(1 - 5));
    EXPECT_EQ(s->m_pQuads[1].GetWorldMatrix()[12], Fixed(3 - 5));
    EXPECT_EQ(s->m_iNumActiveEffects, 1);
    pfx::Effect* fx = s->m_ppEffects[0];
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->m_bUseWorldMatrix);
    // The effect is placed by the same rule as a quad, 2 - 5 = -3, and follows that matrix because
    // m_bUseWorldMatrix is set.
    EXPECT_EQ(fx->m_mWorld[12], Fixed(2 - 5));
    EXPECT_TRUE(fx->m_bRunning);
    s->SetFrame(1, false);
    s->UpdateNodes();
    EXPECT_FALSE(fx->m_bRunning);
    // The box holds both quads (8 x 8 from their placed corners).
    EXPECT_EQ(s->m_box.minX, Fixed(-4));
    // The right edge comes from b: its corner at 3 - 5 = -2 plus 32 gives 30. The left edge comes
    // from a, at 1 - 5 = -4.
    EXPECT_EQ(s->m_box.maxX, Fixed(-2 + 32));
    // A frame without quad nodes leaves the box empty.
    auto none = MakePacked(OneFrame({At("bv", 0, 0, 4)}));
    none->UpdateNodes();
    // An empty box is inverted, its minimum at the top of the range and its maximum near the
    // bottom, so the first corner added replaces both.
    EXPECT_EQ(none->m_box.minX.Raw(), 2147483647);
    EXPECT_EQ(none->m_box.maxY.Raw(), -2147483647);
}

// A volume is centred on its node. With hotspot (10, 20) and position (100, 200) the centre is
// (90, 180), so 8 x 6 spans 86 to 94 and 177 to 183. Sizes are halved as whole numbers: 7 x 5
// reaches 3 and 2 from the centre. Scaling by (2, 3) moves the centre to (80, 140) and stretches
// the halves to 8 and 9.
TEST_F(VornakNodeTest, BoundingVolumes)
{
    struct Case {
        const char* what;
        int w, h;
        bool flip;
        int sx, sy;
        bool quarter;
        // These are the two transformed corners, not a sorted box. Flipped, the centre is at 110
        // and the corner at -4 lands on 114, so min.x exceeds max.x. The quarter turn sends (-4,
        // -3) to (3, -4), which makes the minimum (93, 176).
        int minX, minY, maxX, maxY;
    } cases[] = {
        {"plain", 8, 6, false, 1, 1, false, 86, 177, 94, 183},
        {"odd size", 7, 5, false, 1, 1, false, 87, 178, 93, 182},
        {"flipped: min x above max x", 8, 6, true, 1, 1, false, 114, 177, 106, 183},
        {"scaled about the hotspot", 8, 6, false, 2, 3, false, 72, 131, 88, 149},
        {"quarter turn", 8, 6, false, 1, 1, true, 93, 176, 87, 184},
    };
    for (const Case& c : cases) {
        WNode bv = At("BV", 0, 0, 4 | 0x40);
        bv.width = int16_t(c.w);
        bv.height = uint16_t(c.h);
        if (c.quarter) {
            Matrix4 q;
            q.RotateZMatrix(Fixed::FromRaw(102944));
            // The node matrix is stored as raw numbers. Overwriting all 16 loses nothing, because
            // this node has no translation.
            for (int i = 0; i < 16; ++i) bv.matrix[i] = q[i].Raw();
        }
        auto s = MakePacked(OneFrame({bv, At("off", 0, 0, 4)}, 10, 20));
        s->m_vPos = Vec2D(Fixed(100), Fixed(200));
        s->m_bFlipX = c.flip;
        s->m_vScale = Vec2D(Fixed(c.sx), Fixed(c.sy));
        const math::BoundVol2D v = s->GetBoundingVolume("BV");
        EXPECT_EQ(v.type, math::BoundVol2D::TYPE_AABB) << c.what;
        EXPECT_NEAR(v.min.x.ToFloat(), c.minX, 0.01) << c.what;
        EXPECT_NEAR(v.min.y.ToFloat(), c.minY, 0.01) << c.what;
        EXPECT_NEAR(v.max.x.ToFloat(), c.maxX, 0.01) << c.what;
        EXPECT_NEAR(v.max.y.ToFloat(), c.maxY, 0.01) << c.what;
        // Found but off: the empty volume; the count and index skip it.
        EXPECT_EQ(s->GetBoundingVolume("off").type, 1);
        // The name test reports a volume that is switched off, so a true answer does not promise a
        // usable volume from GetBoundingVolume.
        EXPECT_TRUE(s->HasBoundingVolume("off"));
        EXPECT_EQ(s->GetNumBoundingVolumes(), 1);
        // The u suffix picks the overload taking an index; a plain 0 could also be read as a null
        // name.
        EXPECT_EQ(s->GetBoundingVolume(0u).min.x, v.min.x);
        EXPECT_EQ(s->GetBoundingVolume(1u).type, 1);
        EXPECT_FALSE(s->HasBoundingVolume("bv"));  // packed: case-sensitive
    }
}

// Builds two equal volumes that are both on, one at the top level and one below a root, so
// differing answers about them come from depth alone. The parent is an index into the node list,
// so root must stay first.
WFile KeyframedVolumes()
{
    WFile f;
    WNPAnim a;
    a.name = "a";
    WNPNode root;
    root.name = "root";
    root.flags = 1 | 0x40;
    root.childCount = 1;
    WNPNode bv;
    bv.name = "BV";
    bv.flags = 4 | 0x40;
    bv.width = 8;
    bv.height = 6;
    WNPNode deep = bv;
    deep.name = "deep";
    deep.parent = 0;
    a.nodes = {root, bv, deep};
    f.npAnims.push_back(a);
    return f;
}

TEST_F(VornakNodeTest, KeyframedVolumesAndCase)
{
    WFile f = KeyframedVolumes();
    auto s = MakeKeyframed(f);
    s->m_vPos = Vec2D(Fixed(100), Fixed(200));
    s->UpdateNodes();
    EXPECT_TRUE(s->HasBoundingVolume("bv"));        // keyframed test ignores case
    EXPECT_EQ(s->GetBoundingVolume("bv").type, 1);  // the lookup does not
    const math::BoundVol2D v = s->GetBoundingVolume("BV");
    // No hotspot is set, so the centre is the position itself: 100 - 8 / 2 = 96 and 200 + 6 / 2 =
    // 203.
    EXPECT_EQ(v.min.x, Fixed(96));
    EXPECT_EQ(v.max.y, Fixed(203));
    EXPECT_TRUE(s->HasBoundingVolume("deep"));        // below a root: seen by the test
    EXPECT_EQ(s->GetBoundingVolume("deep").type, 1);  // not by the lookup
    EXPECT_EQ(s->GetNumBoundingVolumes(), 1);
    EXPECT_STREQ(s->GetFirstAnimWithBoundingVolume("BV"), "a");
    EXPECT_EQ(s->GetFirstAnimWithBoundingVolume("none"), nullptr);
}

// Whole names match in any case, while prefixes must match exactly. The search starts at the given
// node index, and the index found counts nodes of every kind, so spark is 2 even though it is an
// effect. An empty prefix matches the first node.
TEST_F(VornakNodeTest, PackedQueries)
{
    WFile f = OneFrame({At("leg", 1, 1), At("arm", 11, 13), At("spark", 0, 0, 0x42)});
    auto s = MakePacked(f);
    struct Case {
        const char* name;
        bool prefix;
        int start;
        int found;
    } cases[] = {
        {"arm", false, 0, 1},  {"ARM", false, 0, 1}, {"ar", true, 0, 1}, {"AR", true, 0, -1},
        {"arm", false, 2, -1}, {"", true, 0, 0},     {"l", true, 1, -1}, {"spark", false, 0, 2},
    };
    for (const Case& c : cases) {
        // Beginning at 99 proves that the query writes the index on a miss too, where it reports
        // -1 and returns the identity.
        int found = 99;
        const Matrix4 m = s->GetNodeMatrix(c.name, c.prefix, c.start, &found);
        EXPECT_EQ(found, c.found) << c.name << " " << c.start;
        if (c.found < 0) {
            EXPECT_TRUE(SameMatrix(m, Matrix4::IDENTITY)) << c.name;
        }
        int again = 99;
        s->FindNodeMatrix(c.name, c.prefix, c.start, &again);
        EXPECT_EQ(again, found);
    }
    s->m_vPos = Vec2D(Fixed(50), Fixed(60));
    s->m_fRotation = Fixed(1);
    s->m_bNodesValid = 0;
    const Matrix4 local = s->GetLocalNodeMatrix("arm", false, 0, nullptr);
    // The local matrix leaves out the sprite's position and rotation but still subtracts the
    // hotspot: 11 - 5 = 6 and 13 - 7 = 6.
    EXPECT_EQ(local[12], Fixed(6));
    EXPECT_EQ(local[13], Fixed(6));
    EXPECT_EQ(s->GetNodeQuad("spark"), nullptr);
    EXPECT_TRUE(s->HasNode("SPARK"));
    EXPECT_EQ(s->GetQuadAtIndex(1), &s->m_pQuads[1]);
    // This index counts quads, not nodes: node 2 is the effect, so there is no third quad.
    EXPECT_EQ(s->GetQuadAtIndex(2), nullptr);
    EXPECT_STREQ(s->GetQuadNameAtIndex(1), "arm");
    EXPECT_EQ(s->GetNumQuads(), 2);
    EXPECT_TRUE(s->m_bBoxDirty);
    // The frame-node lookup has nothing to offer for a packed sprite, even for a name that exists
    // in the frame.
    EXPECT_EQ(s->m_currAnim.GetFrameNode("leg"), nullptr);
}

TEST_F(VornakNodeTest, KeyframedQueriesFollowTheUpdatesNumbering)
{
    WFile f;
    WNPAnim a;
    a.name = "a";
    a.hotspotX = Fx(4);
    auto node = [](const char* p_sz, int16_t p_parent, uint16_t p_children, uint32_t p_flags, int p_x) {
        WNPNode n;
        n.name = p_sz;
        n.parent = p_parent;
        n.childCount = p_children;
        n.flags = p_flags;
        WKey k;
        k.components = 1 | 64;
        k.visible = 1;
        k.position[0] = Fx(p_x);
        n.keys = {k};
        WAtlas at;
        at.image = "art/atlas.png";
        n.atlases = {at};
        return n;
    };
    // A root with flags 0 (a quad for the update) before the root "body".
    a.nodes = {node("plain", -1, 0, 0, 3), node("body", -1, 1, 1 | 0x40, 10), node("hand", 1, 0, 1 | 0x40, 5)};
    f.npAnims.push_back(a);
    auto s = MakeKeyframed(f);
    s->m_vPos = Vec2D(Fixed(100), Fixed(0));
    // No update has been called since the position was set, so the query itself has to bring the
    // nodes up to date before it answers.
    gfx::Quad2D* hand = s->GetNodeQuad("hand");
    ASSERT_NE(hand, nullptr);
    // The update placed hand at 100 + 10 + 5 - 4 (the animation's hotspot) in quad 2.
    EXPECT_EQ(hand, &s->m_pQuads[2]);
    EXPECT_EQ(hand->GetWorldMatrix()[12], Fixed(111));
    EXPECT_EQ(s->GetNumQuads(), 3);
    EXPECT_STREQ(s->GetQuadNameAtIndex(0), "plain");
    // The matrix queries place about (0, 0) without a hotspot override.
    EXPECT_EQ(s->GetNodeMatrix("hand", false, 0, nullptr)[12], Fixed(115));
    // Just the node's own step of 5 from its parent: the 10 of body and the sprite's 100 are left
    // out.
    EXPECT_EQ(s->GetLocalNodeMatrix("hand", false, 0, nullptr)[12], Fixed(5));
    // Frame nodes are addressed by their path from a root, joined with a bar and matched in any
    // case. A child's bare name finds nothing, as the lookup of hand below shows.
    ASSERT_NE(s->m_currAnim.GetFrameNode("BODY|hand"), nullptr);
    EXPECT_STREQ(s->m_currAnim.GetFrameNode("body|hand")->m_pNodeData->GetName(), "hand");
    EXPECT_STREQ(s->m_currAnim.GetFrameNode("body")->m_pNodeData->GetName(), "body");
    EXPECT_EQ(s->m_currAnim.GetFrameNode("hand"), nullptr);
    EXPECT_TRUE(s->HasNode("Hand"));
}

// Node trees are walked by recursion: a chain of 256 levels loads and plays,
// one level more is refused with a line naming the file; a wide tree of the
// same depth is no deeper.
TEST_F(VornakNodeTest, NodeTreesDeeperThan256LevelsAreRefused)
{
    // Builds one line of nodes, each the sole child of the one before, and hangs the side nodes
    // under the last. Side nodes thus add a single level however many there are: 255 levels with
    // 40 leaves is 256 deep and loads, while 256 with one leaf is 257 and is refused.
    auto chain = [](int p_iLevels, int p_iSideNodes) {
        WFile f;
        WNPAnim a;
        a.name = "a";
        a.lastFrame = 2;
        for (int i = 0; i < p_iLevels; ++i) {
            WNPNode n;
            n.name = "n" + std::to_string(i);
            n.parent = int16_t(i - 1);
            // The child count has to agree with the parent links: one for each inner node, and the
            // number of side nodes for the last.
            n.childCount = i + 1 < p_iLevels ? 1 : uint16_t(p_iSideNodes);
            WKey k;
            k.components = 1 | 64;
            k.position[0] = Fx(1);
            n.keys = {k};
            WAtlas at;
            at.image = "art/atlas.png";
            n.atlases = {at};
            a.nodes.push_back(n);
        }
        for (int i = 0; i < p_iSideNodes; ++i) {
            // From the second leaf on this copies the previous leaf, so name, parent and child
            // count are all set again.
            WNPNode leaf = a.nodes.back();
            leaf.name = "leaf" + std::to_string(i);
            leaf.parent = int16_t(p_iLevels - 1);
            leaf.childCount = 0;
            a.nodes.push_back(leaf);
        }
        f.npAnims.push_back(a);
        return WriteKeyframed(f);
    };
    const struct {
        int levels, sideNodes;
        bool loads;
    } cases[] = {{256, 0, true}, {255, 40, true}, {257, 0, false}, {256, 1, false}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the count below sees this load's lines alone.
        m_lLog.clear();
        PutSprite("deep.vnkb", chain(c.levels, c.sideNodes));
        {
            // The inner scope destroys the sprite before the next case writes a different tree
            // under the same file name.
            Sprite s("deep.vnkb", nullptr);
            EXPECT_EQ(s.m_pFile != nullptr, c.loads) << c.levels << " " << c.sideNodes;
            EXPECT_EQ(CountLines("Vornak file deep.vnkb is damaged: a node tree nests deeper than 256 levels"),
                      c.loads ? 0 : 1)
                << c.levels;
            if (c.loads) {
                s.Update(Fixed(1) / Fixed(10));
                s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
                // Every quad of the chain is placed one pixel right of its parent.
                EXPECT_EQ(s.GetNodeMatrix(("n" + std::to_string(c.levels - 1)).c_str(), false, 0, nullptr)[12],
                          Fixed(c.levels));
                // Looking for a leaf makes the name search go down to the deepest level the file
                // may have.
                EXPECT_TRUE(s.HasNode(c.sideNodes ? "leaf0" : "n0"));
            }
        }
    }
}

TEST_F(VornakNodeTest, KeyframedColourInterpolationAndFrameTime)
{
    WFile f;
    WNPAnim a;
    a.name = "a";
    a.lastFrame = 10;
    WNPNode n;
    n.name = "n";
    WKey k0, k1;
    k0.components = k1.components = 16;
    const uint8_t c0[4] = {0, 0, 0, 0}, c1[4] = {200, 100, 50, 250};
    std::memcpy(k0.color, c0, 4);
    std::memcpy(k1.color, c1, 4);
    k1.frame = 10;
    n.keys = {k0, k1};
    WAtlas at;
    at.image = "art/atlas.png";
    n.atlases = {at};
    a.nodes = {n};
    f.npAnims.push_back(a);
    auto s = MakeKeyframed(f);
    s->m_iFrame = 4;
    s->m_fTime = Fixed::FromRaw(3276);  // half of a frame at 10 fps (6553)
    // The fraction is the time divided by the frame's truncated length: 3276 x 65536 / 6553 =
    // 32762. Multiplying by the rate instead would give 32760.
    EXPECT_EQ(s->GetFrameTime().Raw(), (4 << 16) + 32762);
    s->m_fTime = Fixed();
    s->m_iFrame = 5;
    s->UpdateNodes();
    gfx::Color4b c = s->m_pQuads[0].GetColor();
    // Frame 5 lies half-way between the keys on 0 and 10, so each channel, alpha included, is half
    // of the second key's.
    EXPECT_EQ(c.r, 100);
    EXPECT_EQ(c.g, 50);
    EXPECT_EQ(c.b, 25);
    EXPECT_EQ(c.a, 125);
    s->m_bTint = 1;
    s->m_color = gfx::Color4b{128, 200, 255, 255};
    s->UpdateNodes();
    c = s->m_pQuads[0].GetColor();
    EXPECT_EQ(c.r, 50);  // 100 under 128
    // The tint applies to the blended colour, not to the keys: 50 x 200 / 255 = 39.
    EXPECT_EQ(c.g, 39);
    // A rate of 0 gives no fraction instead of dividing by zero.
    s->m_fFPS = Fixed();
    s->m_fTime = Fixed(1);
    EXPECT_EQ(s->GetFrameTime(), Fixed(5));
}

}  // namespace
}  // namespace vnktest

namespace vnktest {
namespace {

// Atlas regions: the keyed one; a key past the node's regions shows the first;
// a node without regions keeps the quad's image and gets hotspot 0.
TEST_F(VornakNodeTest, KeyedAtlasRegions)
{
    struct Case {
        const char* what;
        int regions;
        uint16_t keyed;  // 0xffff: no region key
        int width;       // the quad's width after the update
    } cases[] = {
        {"no region key: the first", 2, 0xffff, 4},
        {"keyed second", 2, 1, 6},
        {"keyed past the regions: the first", 2, 7, 4},
        {"no regions at all", 0, 1, 0},
    };
    for (const Case& c : cases) {
        WFile f;
        WNPAnim a;
        a.name = "a";
        WNPNode n;
        n.name = "n";
        WKey k;
        // Mask 32 marks a key that carries a region; without it the region index in the key is not
        // used.
        k.components = c.keyed == 0xffff ? 0 : 32;
        k.atlasIndex = c.keyed == 0xffff ? 0 : c.keyed;
        n.keys = {k};
        for (int r = 0; r < c.regions; ++r) {
            WAtlas at;
            at.image = "art/atlas.png";
            at.x = int16_t(r);
            // Each region gets its own width and offset, 4 and 1 for the first, 6 and 2 for the
            // second, so the quad shows which one was chosen.
            at.width = int16_t(4 + 2 * r);
            at.offsetX = Fx(1 + r);
            n.atlases.push_back(at);
        }
        a.nodes = {n};
        f.npAnims.push_back(a);
        auto s = MakeKeyframed(f);
        // Read before the update, because a node without regions must leave the quad's size as it
        // was.
        const Fixed before = s->m_pQuads[0].GetWidth();
        s->UpdateNodes();
        EXPECT_EQ(s->m_pQuads[0].GetWidth(), c.regions ? Fixed(c.width) : before) << c.what;
        // The hotspot is the region's offset negated, -1 for width 4 and -2 for width 6, so size
        // and offset must come from the same region.
        EXPECT_EQ(s->m_pQuads[0].GetHotSpot().x, c.regions ? Fixed(-1 - (c.width - 4) / 2) : Fixed()) << c.what;
    }
}

TEST_F(VornakNodeTest, AtlasPathOverTheBufferIsRefused)
{
    // The folder's 200 characters, a slash and the 64 of the image name come to 265 when joined.
    const std::string dir(200, 'd');
    WFile f;
    f.flags = 1;
    f.anims.push_back(Anim("a", 1));
    f.anims[0].frames[0].nodes[0].resource = std::string(60, 'x') + ".png";
    PutSprite(dir + "/s.vnkb", WritePacked(f));
    m_lLog.clear();
    auto s = std::unique_ptr<Sprite>(new Sprite((dir + "/s.vnkb").c_str(), nullptr));
    // A path that is too long costs the file that one texture, which reads as null, and not the
    // whole load.
    ASSERT_NE(s->m_pFile, nullptr);
    EXPECT_EQ(CountLines("is too long"), 1);
    EXPECT_EQ(s->m_pFile->GetTexture(0), nullptr);
    gfx::Texture* own = s->m_pQuads[0].GetTexture();
    s->UpdateNodes();  // a node without a texture keeps the quad's own
    EXPECT_EQ(s->m_pQuads[0].GetTexture(), own);
}

}  // namespace
}  // namespace vnktest
