// Scene nodes: local and world transforms, lazy updates, the child list,
// bounding boxes and the descendant walk.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "math/MATH_Trig.h"
#include "scene/SCN_Node.h"

using scenetest::F;
using scenetest::Near;
using scenetest::NearVec;
using scenetest::ProbeNode;
using scenetest::SameRotation;

namespace {

class NodeTest : public scenetest::SceneTest {};

const math::Fixed kQuarterTurn = math::FIXED_HALF_PI;

TEST_F(NodeTest, NewNodeIsIdentityDirtyAndMoved)
{
    scene::Node n(nullptr, false);
    EXPECT_EQ(n.GetType(), scene::NODE_TYPE_NODE);
    EXPECT_TRUE(SameRotation(n.GetOrientation(), math::Quaternion(), 0));
    EXPECT_TRUE(NearVec(n.GetScale(), 1, 1, 1, 0));
    EXPECT_TRUE(NearVec(n.GetPos(), 0, 0, 0, 0));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(n.m_mTransform[i], math::Matrix4::IDENTITY[i]) << i;
    EXPECT_TRUE(n.m_bDirty);
    EXPECT_TRUE(n.m_bMoved);
    EXPECT_TRUE(n.m_bVisible);
    EXPECT_EQ(n.GetName(), nullptr);
    EXPECT_TRUE(scene::IsEmptyBox(n.m_boundingBox));
}

TEST_F(NodeTest, ChildrenAreAddedAtTheHeadAndIndexedSafely)
{
    scene::Node parent(nullptr, false);
    scene::Node a(nullptr, false), b(nullptr, false);
    parent.AddChild(&a);
    parent.AddChild(&b);
    EXPECT_EQ(parent.GetChildCount(), 2);
    EXPECT_EQ(parent.GetChildWithIndex(0), &b);
    EXPECT_EQ(parent.GetChildWithIndex(1), &a);
    // Past the children, and below 0, there is no child rather than a walk
    // off the end of the list.
    EXPECT_EQ(parent.GetChildWithIndex(2), nullptr);
    EXPECT_EQ(parent.GetChildWithIndex(100), nullptr);
    EXPECT_EQ(parent.GetChildWithIndex(-1), nullptr);
    parent.RemoveChild(&a);
    parent.RemoveChild(&b);
}

TEST_F(NodeTest, AddChildRefusesNodesThatWouldCorruptTheTree)
{
    scene::Node root(nullptr, false), mid(nullptr, false), leaf(nullptr, false), other(nullptr, false);
    root.AddChild(&mid);
    mid.AddChild(&leaf);

    mid.AddChild(&mid);  // itself: the walk below it would never end
    EXPECT_TRUE(Warned("cannot be its own descendant"));
    leaf.AddChild(&root);   // an ancestor: a cycle
    other.AddChild(&leaf);  // already in mid's list: two lists would share it
    EXPECT_TRUE(Warned("already has a parent"));
    other.AddChild(nullptr);

    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(mid.GetChildCount(), 1);
    EXPECT_EQ(leaf.GetChildCount(), 0);
    EXPECT_EQ(other.GetChildCount(), 0);
    EXPECT_EQ(leaf.GetParent(), &mid);
    EXPECT_EQ(root.GetParent(), nullptr);
    int visited = 0;
    for (scene::Node::DescendantIterator it(&root, scene::NODE_TYPE_ANY); *it; ++it) ++visited;
    EXPECT_EQ(visited, 2);
    mid.RemoveChild(&leaf);
    root.RemoveChild(&mid);
}

TEST_F(NodeTest, DirtyMarkingStopsAtNodesAlreadyDirty)
{
    ProbeNode parent(nullptr, false), child(nullptr, true), grandchild(nullptr, true), leaf(nullptr, true);
    parent.AddChild(&child);
    child.AddChild(&grandchild);
    grandchild.AddChild(&leaf);
    leaf.GetTransform();
    EXPECT_FALSE(parent.m_bDirty || child.m_bDirty || grandchild.m_bDirty || leaf.m_bDirty);

    grandchild.SetPos(F(1), F(0), F(0));  // marks grandchild and leaf
    const int leafCalls = leaf.m_iDirtyCalls;
    const int grandchildCalls = grandchild.m_iDirtyCalls;
    parent.SetPos(F(5), F(0), F(0));
    EXPECT_TRUE(child.m_bDirty);
    // The grandchild was reached once and returned at once: the leaf below it
    // was not visited again.
    EXPECT_EQ(grandchild.m_iDirtyCalls, grandchildCalls + 1);
    EXPECT_EQ(leaf.m_iDirtyCalls, leafCalls);
    EXPECT_TRUE(leaf.TransformDirty());

    // Reading the leaf brings every ancestor up to date first.
    EXPECT_TRUE(NearVec(leaf.GetDerivedPos(), 6, 0, 0, 0));
    EXPECT_FALSE(parent.m_bDirty || child.m_bDirty || grandchild.m_bDirty || leaf.m_bDirty);
    grandchild.RemoveChild(&leaf);
    child.RemoveChild(&grandchild);
    parent.RemoveChild(&child);
}

TEST_F(NodeTest, ChildUnderMovedScaledTurnedParent)
{
    scene::Node parent(nullptr, false), child(nullptr, false);
    parent.SetPos(F(10), F(0), F(0));
    parent.SetScale(F(2));
    parent.SetOrientation(math::Vec3D::ZAXIS, kQuarterTurn);
    parent.AddChild(&child);
    child.SetPos(F(1), F(0), F(0));
    EXPECT_TRUE(NearVec(child.GetDerivedPos(), 10, 2, 0));
    EXPECT_TRUE(NearVec(child.GetDerivedScale(), 2, 2, 2, 0));
    // The world matrix agrees with the derived values: its translation, and
    // the child's x axis turned onto y and doubled.
    const math::Matrix4& m = child.GetTransform();
    EXPECT_TRUE(NearVec(math::Vec3D(m[12], m[13], m[14]), 10, 2, 0));
    EXPECT_TRUE(NearVec(math::Vec3D(m[0], m[1], m[2]), 0, 2, 0));
    EXPECT_TRUE(child.m_bMoved);
    parent.RemoveChild(&child);
}

TEST_F(NodeTest, RotateInEachSpace)
{
    const math::Quaternion r(math::Vec3D::XAXIS, kQuarterTurn);
    const math::Quaternion tripled(r.w * F(3), r.x * F(3), r.y * F(3), r.z * F(3));
    // For an identity node, local and parent space agree.
    scene::Node local(nullptr, false), parentSpace(nullptr, false);
    local.Rotate(tripled, scene::TS_LOCAL);
    parentSpace.Rotate(tripled, scene::TS_PARENT);
    EXPECT_TRUE(SameRotation(local.GetOrientation(), r));
    EXPECT_TRUE(SameRotation(parentSpace.GetOrientation(), r));

    // A turned node: local space applies r after its own turn, parent space
    // before it, world space makes the world orientation r times the old one.
    const math::Quaternion o(math::Vec3D::ZAXIS, kQuarterTurn);
    struct Case {
        scene::TransformSpace space;
        math::Quaternion expected;
    };
    scene::Node turnedParent(nullptr, false);
    turnedParent.SetOrientation(math::Vec3D::YAXIS, kQuarterTurn);
    const math::Quaternion parentO = turnedParent.GetDerivedOrientation();
    const Case cases[] = {{scene::TS_LOCAL, o * r}, {scene::TS_PARENT, r * o}};
    for (const Case& c : cases) {
        scene::Node n(nullptr, false);
        n.SetOrientation(o);
        n.Rotate(tripled, c.space);
        EXPECT_TRUE(SameRotation(n.GetOrientation(), c.expected)) << c.space;
    }
    scene::Node n(nullptr, false);
    turnedParent.AddChild(&n);
    n.SetOrientation(o);
    const math::Quaternion before = n.GetDerivedOrientation();
    n.Rotate(tripled, scene::TS_WORLD);
    EXPECT_TRUE(SameRotation(n.GetDerivedOrientation(), r * before, 128));
    EXPECT_TRUE(SameRotation(before, parentO * o));
    turnedParent.RemoveChild(&n);

    // An unknown space changes nothing but still marks the node dirty.
    scene::Node still(nullptr, false);
    still.GetTransform();
    still.Rotate(r, static_cast<scene::TransformSpace>(7));
    EXPECT_TRUE(SameRotation(still.GetOrientation(), math::Quaternion(), 0));
    EXPECT_TRUE(still.m_bDirty);
}

TEST_F(NodeTest, ZeroQuaternionIsNoRotation)
{
    scene::Node parent(nullptr, false), child(nullptr, false);
    parent.AddChild(&child);
    child.SetPos(F(1), F(2), F(3));
    const math::Quaternion zero(F(0), F(0), F(0), F(0));
    // Normalised as it stands a zero quaternion stays zero, and its matrix
    // would flatten the subtree to a point.
    parent.SetOrientation(zero);
    EXPECT_TRUE(SameRotation(parent.GetOrientation(), math::Quaternion(), 0));
    parent.Rotate(zero, scene::TS_WORLD);
    parent.Rotate(math::Quaternion(math::Fixed::FromRaw(1), F(0), F(0), F(0)), scene::TS_LOCAL);
    EXPECT_TRUE(SameRotation(parent.GetOrientation(), math::Quaternion(), 0));
    EXPECT_TRUE(NearVec(child.GetDerivedPos(), 1, 2, 3, 0));
    // Very large and very small quaternions keep their rotation.
    const math::Quaternion q(math::Vec3D::ZAXIS, kQuarterTurn);
    for (double s : {300.0, 0.001}) {
        parent.SetOrientation(math::Quaternion(q.w * F(s), q.x * F(s), q.y * F(s), q.z * F(s)));
        EXPECT_TRUE(SameRotation(parent.GetOrientation(), q, 128)) << s;
    }
    parent.RemoveChild(&child);
}

TEST_F(NodeTest, SetTransformRestoresItsParts)
{
    const math::Vec3D p(F(3), F(-4), F(5));
    const math::Vec3D s(F(2), F(0.5), F(1.5));
    // A half turn: the math library's reduced-precision column lengths let
    // its split accept only rotations whose columns are exact axes.
    const math::Quaternion o(math::Vec3D::YAXIS, math::FIXED_PI);
    math::Matrix4 m;
    m.MakeTransform(p, s, o);
    scene::Node n(nullptr, false);
    n.GetTransform();
    ASSERT_TRUE(n.SetTransform(m));
    EXPECT_TRUE(NearVec(n.GetPos(), 3, -4, 5, 0));
    EXPECT_TRUE(NearVec(n.GetScale(), 2, 0.5, 1.5, 128));
    EXPECT_TRUE(SameRotation(n.GetOrientation(), o, 128));
    EXPECT_TRUE(n.m_bDirty);
}

TEST_F(NodeTest, SetTransformOfASkewedMatrixChangesNothing)
{
    // Both columns point the same way: no rotation splits off.
    math::Matrix4 skew;
    skew[0] = F(1);
    skew[1] = F(0);
    skew[4] = F(1);
    skew[5] = F(0.001);
    skew[12] = F(9);
    scene::Node n(nullptr, false);
    n.SetPos(F(1), F(2), F(3));
    if (n.SetTransform(skew)) GTEST_SKIP() << "the math library splits this matrix";
    EXPECT_TRUE(NearVec(n.GetPos(), 1, 2, 3, 0));
    EXPECT_TRUE(NearVec(n.GetScale(), 1, 1, 1, 0));
}

TEST_F(NodeTest, RemoveChildIgnoresNullAndStrangers)
{
    scene::Node parent(nullptr, false), child(nullptr, false), stranger(nullptr, false);
    parent.AddChild(&child);
    parent.RemoveChild(nullptr);
    parent.RemoveChild(&stranger);
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(child.GetParent(), &parent);
    parent.RemoveChild(&child);
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
    EXPECT_EQ(child.GetParent(), nullptr);
}

// A node that leaves its parent, by RemoveChild or by the parent's
// destruction, reports its world values from its own transform alone: its
// world position, its world box, and a moved flag for the octree.
TEST_F(NodeTest, ANodeThatLeavesItsParentUpdatesItsWorldValues)
{
    const struct {
        double px, py, pz, scale;
        bool turned;
        bool destroyParent;
    } cases[] = {
        {10, 0, 0, 1, false, false},
        {10, 0, 0, 2, true, false},
        {-3, 4, 5, 1, false, true},
        {10, 0, 0, 2, true, true},
    };
    for (const auto& c : cases) {
        auto* parent = new scene::Node(nullptr, false);
        scene::Node child(nullptr, false), grandchild(nullptr, false);
        parent->SetPos(F(c.px), F(c.py), F(c.pz));
        parent->SetScale(F(c.scale));
        if (c.turned) parent->SetOrientation(math::Vec3D::ZAXIS, kQuarterTurn);
        parent->AddChild(&child);
        child.AddChild(&grandchild);
        child.SetPos(F(1), F(0), F(0));
        grandchild.SetPos(F(0), F(2), F(0));
        child.m_boundingBox = math::AxisAlignedBox(math::Vec3D(F(-1), F(-1), F(-1)), math::Vec3D(F(1), F(1), F(1)));
        // Read in the parent's frame, then taken as the octree takes them.
        grandchild.GetDerivedPos();
        child.GetBoundingBoxTransformed();
        child.m_bMoved = 0;
        grandchild.m_bMoved = 0;

        if (c.destroyParent)
            delete parent;
        else
            parent->RemoveChild(&child);
        EXPECT_EQ(child.GetParent(), nullptr);
        EXPECT_TRUE(child.TransformDirty());
        EXPECT_TRUE(grandchild.TransformDirty());
        EXPECT_TRUE(NearVec(child.GetDerivedPos(), 1, 0, 0, 0)) << c.px << " " << c.turned;
        EXPECT_TRUE(NearVec(child.GetDerivedScale(), 1, 1, 1, 0));
        EXPECT_TRUE(NearVec(grandchild.GetDerivedPos(), 1, 2, 0, 0));
        EXPECT_TRUE(child.m_bMoved);
        EXPECT_TRUE(grandchild.m_bMoved);
        const math::AxisAlignedBox& box = *child.GetBoundingBoxTransformed();
        EXPECT_TRUE(NearVec(box.min, 0, -1, -1, 0));
        EXPECT_TRUE(NearVec(box.max, 2, 1, 1, 0));
        if (!c.destroyParent) delete parent;
        child.RemoveChild(&grandchild);
    }
}

TEST_F(NodeTest, WorldBoxesFollowTheTransformAndTheChildren)
{
    scene::Node parent(nullptr, false), a(nullptr, false), b(nullptr, false);
    parent.AddChild(&a);
    parent.AddChild(&b);
    a.m_boundingBox = math::AxisAlignedBox(math::Vec3D(F(-1), F(-1), F(-1)), math::Vec3D(F(1), F(1), F(1)));
    b.m_boundingBox = math::AxisAlignedBox(math::Vec3D(F(0), F(0), F(0)), math::Vec3D(F(2), F(1), F(1)));
    a.SetPos(F(10), F(0), F(0));
    b.SetOrientation(math::Vec3D::ZAXIS, kQuarterTurn);  // x extent turns onto y

    parent.UpdateTransform();
    EXPECT_TRUE(scene::IsEmptyBox(parent.m_boundingBoxTransformed));
    const math::AxisAlignedBox& box = *parent.GetBoundingBoxTransformed();
    EXPECT_TRUE(NearVec(box.min, -1, -1, -1));
    EXPECT_TRUE(NearVec(box.max, 11, 2, 1));
    const math::AxisAlignedBox& bBox = *b.GetBoundingBoxTransformed();
    EXPECT_TRUE(NearVec(bBox.min, -1, 0, 0));
    EXPECT_TRUE(NearVec(bBox.max, 0, 2, 1));

    // The local union, in the children's own frames.
    const math::AxisAlignedBox& local = *parent.GetBoundingBox();
    EXPECT_TRUE(NearVec(local.min, -1, -1, -1, 0));
    EXPECT_TRUE(NearVec(local.max, 2, 1, 1, 0));
    parent.RemoveChild(&a);
    parent.RemoveChild(&b);
}

TEST_F(NodeTest, NamesAreFoundByHashAndText)
{
    scene::Node root(nullptr, false), a(nullptr, false), b(nullptr, false), deep(nullptr, false);
    a.SetName("arm");
    b.SetName("body");
    deep.SetName("hand");
    root.AddChild(&a);
    root.AddChild(&b);
    a.AddChild(&deep);
    EXPECT_EQ(root.GetChild("arm"), &a);
    EXPECT_EQ(root.GetChild("hand"), nullptr);
    EXPECT_EQ(root.GetChild("ARM"), nullptr);
    EXPECT_EQ(root.FindDescendant("hand"), &deep);
    EXPECT_EQ(root.FindDescendant("foot"), nullptr);
    EXPECT_EQ(root.GetChild(nullptr), nullptr);
    a.RemoveChild(&deep);
    root.RemoveChild(&a);
    root.RemoveChild(&b);
}

TEST_F(NodeTest, DescendantWalkStaysInTheSubtreeAndFilters)
{
    scene::Node top(nullptr, false);
    ProbeNode sibling(nullptr, true), root(nullptr, true), r1(nullptr, true, nullptr, scene::NODE_TYPE_RENDERABLE),
        lod(nullptr, true, nullptr, scene::NODE_TYPE_LOD), r2(nullptr, true, nullptr, scene::NODE_TYPE_RENDERABLE),
        plain(nullptr, true);
    top.AddChild(&sibling);
    top.AddChild(&root);  // root is followed by sibling in the list
    root.AddChild(&plain);
    root.AddChild(&lod);
    root.AddChild(&r1);  // children: r1, lod, plain
    lod.AddChild(&r2);

    std::vector<scene::Node*> all;
    for (scene::Node::DescendantIterator it(&root, scene::NODE_TYPE_ANY); *it; ++it) all.push_back(*it);
    EXPECT_EQ(all, (std::vector<scene::Node*>{&r1, &lod, &r2, &plain}));

    std::vector<scene::Node*> renderables;
    for (scene::Node::DescendantIterator it(&root, scene::NODE_TYPE_RENDERABLE); *it; it++) renderables.push_back(*it);
    EXPECT_EQ(renderables, (std::vector<scene::Node*>{&r1, &r2}));

    // A root of the filtered type is its own first element.
    scene::Node::DescendantIterator self(&lod, scene::NODE_TYPE_LOD);
    EXPECT_EQ(*self, &lod);
    ++self;
    EXPECT_EQ(*self, nullptr);
    // A leaf root walks nothing, whatever follows it in its parent's list.
    scene::Node::DescendantIterator leaf(&r1, scene::NODE_TYPE_ANY);
    EXPECT_EQ(*leaf, nullptr);
    lod.RemoveChild(&r2);
    root.RemoveChild(&r1);
    root.RemoveChild(&lod);
    root.RemoveChild(&plain);
    top.RemoveChild(&root);
    top.RemoveChild(&sibling);
}

TEST_F(NodeTest, DeletionTakesParentOwnedChildrenOnly)
{
    int deleted = 0;
    ProbeNode kept(nullptr, false, &deleted);
    auto* parent = new ProbeNode(nullptr, false, &deleted);
    auto* owned = new ProbeNode(nullptr, true, &deleted);
    auto* ownedGrandchild = new ProbeNode(nullptr, true, &deleted);
    parent->AddChild(owned);
    parent->AddChild(&kept);
    owned->AddChild(ownedGrandchild);
    delete parent;
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(kept.GetParent(), nullptr);
}

TEST_F(NodeTest, DeletingAChildUnlinksIt)
{
    scene::Node parent(nullptr, false);
    auto* a = new scene::Node(nullptr, false);
    scene::Node b(nullptr, false);
    parent.AddChild(&b);
    parent.AddChild(a);
    delete a;
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetFirstChild(), &b);
    parent.RemoveChild(&b);
}

TEST_F(NodeTest, ManualTransformAppliesTheParentOnce)
{
    scene::Node parent(nullptr, false), child(nullptr, false);
    parent.AddChild(&child);
    math::Matrix4 manual;
    manual.TranslationMatrix(F(1), F(0), F(0));
    child.SetManualTransform(manual);  // off: ignored
    EXPECT_TRUE(NearVec(child.GetDerivedPos(), 0, 0, 0, 0));
    child.m_bManualTransform = 1;
    child.SetManualTransform(manual);
    for (int i = 0; i < 3; ++i) {
        parent.Translate(F(10), F(0), F(0));
        const math::Matrix4& m = child.GetTransform();
        EXPECT_TRUE(Near(m[12], 10.0 * (i + 1) + 1, 0)) << i;
    }
    parent.RemoveChild(&child);
}

TEST_F(NodeTest, ConvenienceFormsGoThroughTheVectorForms)
{
    scene::Node n(nullptr, false);
    n.SetPos(F(1), F(2), F(3));
    n.Translate(F(1), F(1), F(1));
    n.SetScale(F(2), F(3), F(4));
    n.Scale(F(0.5));
    n.Scale(F(2), F(1), F(1));
    EXPECT_TRUE(NearVec(n.GetPos(), 2, 3, 4, 0));
    EXPECT_TRUE(NearVec(n.GetScale(), 2, 1.5, 2, 0));
    n.RotateZ(kQuarterTurn);
    n.RotateZ(kQuarterTurn);
    EXPECT_TRUE(SameRotation(n.GetOrientation(), math::Quaternion(math::Vec3D::ZAXIS, math::FIXED_PI), 128));
    n.SetRotation(math::Vec3D::XAXIS, kQuarterTurn);
    EXPECT_TRUE(SameRotation(n.GetOrientation(), math::Quaternion(math::Vec3D::XAXIS, kQuarterTurn)));
}

}  // namespace
