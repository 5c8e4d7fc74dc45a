// Entity trees and 2D entities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EntTestSupport.h"
#include "EntTestTypes.h"
#include "ZUL_Hash.h"
#include "ent/ENT_ColorQuad.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_PropertyScalar.h"
#include "ent/ENT_PropertyString.h"
#include "ent/ENT_Sprite.h"
#include "ent/ENT_TextBox.h"
#include "ent/ENT_TexturedQuad.h"

using ent::Entity;
using ent::Entity2D;
using ent::PropertyStream;

namespace {

// Resets the shared counters but installs no factory. A test that needs one sets the global
// pointer itself and has to clear it again.
class EntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ent::EntityManager::m_iCurrentEntityID = 0;
        enttest::Events().clear();
        enttest::Destroyed() = 0;
    }
};

// Lists direct children in their stored order, without grandchildren, so a comparison checks both
// membership and order.
std::vector<std::string> Names(const Entity& p_parent)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < p_parent.GetChildCount(); ++i) names.push_back(p_parent.GetChild(i)->GetName());
    return names;
}

// A parent with named children; Uninit and deletion on scope exit.
struct Tree {
    Entity root;
    explicit Tree(std::initializer_list<const char*> p_names)
    {
        for (const char* name : p_names) Add(name);
    }
    // Uninit deletes the children, so they must come from new. The root is a plain member and goes
    // with the struct.
    ~Tree() { root.Uninit(); }
    Entity* Add(const char* p_szName)
    {
        // The tree owns the entity once it is added; the returned pointer is for use while the
        // tree is alive.
        Entity* e = new Entity;
        e->SetName(p_szName);
        root.AddChild(e);
        return e;
    }
    Entity* Find(const char* p_szName) { return root.GetChildByName(p_szName); }
};

}  // namespace

TEST_F(EntityTest, IdsAndNamesComeFromTheCounter)
{
    Entity a, b, c;
    EXPECT_EQ(0, a.GetID());
    EXPECT_EQ(2, c.GetID());
    EXPECT_STREQ("Entity0", a.GetName());
    EXPECT_STREQ("Entity1", b.GetName());
    EXPECT_STREQ("Entity2", c.GetName());
    Entity2D d;
    // A new Entity2D still carries the plain Entity name. The name of its own type appears after
    // an explicit SetDefaultName call, which uses the same id.
    EXPECT_STREQ("Entity3", d.GetName());
    d.SetDefaultName();
    EXPECT_STREQ("Entity2D3", d.GetName());
    // Four entities were built, and renaming took no further id.
    EXPECT_EQ(4, ent::EntityManager::m_iCurrentEntityID);
    EXPECT_TRUE(a.IsVisible());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_TRUE(a.m_bSaveWithParent);
    EXPECT_FALSE(a.IsInVRAM());
    // All bits set: a plain Entity has no type id drawn from the counter.
    EXPECT_EQ(0xFFFFFFFFu, a.GetTypeID());
}

// The engine's entity classes hold the ids 0 to 6 whatever order the
// linker runs the static initialisers in; other classes come after them.
TEST_F(EntityTest, EngineEntityTypeIdsAreFixed)
{
    const struct {
        const char* name;
        unsigned id;
        unsigned expected;
    } cases[] = {{"TexturedQuad", ent::TexturedQuad::s_uiTexturedQuadTypeID, 0},
                 {"Entity2D", Entity2D::s_uiEntity2DTypeID, 1},
                 {"ColorQuad", ent::ColorQuad::s_uiColorQuadTypeID, 3},
                 {"Sprite", ent::Sprite::s_uiSpriteTypeID, 4},
                 {"EntityManager", ent::EntityManager::s_uiEntityManagerTypeID, 5},
                 {"TextBox", ent::TextBox::s_uiTextBoxTypeID, 6}};
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.id) << c.name;
    // A lower bound, because the test classes draw their ids after the engine's seven in an order
    // that static initialisation decides.
    EXPECT_GE(enttest::TestNode::s_uiTypeID, 7u);
    EXPECT_GE(ent::s_uiNumEntities, 7u);
}

TEST_F(EntityTest, SerializeDeclaresItsFieldsInOrder)
{
    struct Expect {
        const char* name;
        ent::E_PropertyType type;
    };
    const Expect entity[] = {
        {"Name", ent::PT_STRING}, {"Id", ent::PT_INT}, {"Visible", ent::PT_BOOL}, {"Enabled", ent::PT_BOOL}};
    const Expect entity2d[] = {{"Name", ent::PT_STRING},      {"Id", ent::PT_INT},        {"Visible", ent::PT_BOOL},
                               {"Enabled", ent::PT_BOOL},     {"Pos", ent::PT_VEC2D},     {"Pivot", ent::PT_VEC2D},
                               {"keep_in_ram", ent::PT_BOOL}, {"Rotation", ent::PT_FLOAT}};
    Entity e;
    Entity2D e2;
    struct Case {
        Entity* entity;
        const Expect* expect;
        unsigned count;
    };
    // The first four fields of Entity2D are those of Entity, so the derived class has to call its
    // base before it declares its own.
    const Case cases[] = {{&e, entity, 4}, {&e2, entity2d, 8}};
    for (const Case& c : cases) {
        PropertyStream stream(PropertyStream::MODE_COLLECT);
        c.entity->Serialize(&stream);
        // Stops the test on a wrong count, before the loop could index past the last property.
        ASSERT_EQ(c.count, stream.GetPropertyCount());
        for (unsigned i = 0; i < c.count; ++i) {
            EXPECT_STREQ(c.expect[i].name, stream.GetProperty(i)->GetName());
            EXPECT_EQ(c.expect[i].type, stream.GetProperty(i)->GetType());
        }
    }
}

TEST_F(EntityTest, ApplyingANameSetsTheLowerCaseHash)
{
    Entity e;
    // In this mode Serialize takes values from the stream into the entity. The stream holds
    // nothing but a Name, so the other fields find no property.
    PropertyStream stream(PropertyStream::MODE_APPLY);
    auto* p = new ent::StringProperty;
    p->SetName("Name");
    p->SetString("Player");
    stream.AddProperty(p);
    e.Serialize(&stream);
    EXPECT_STREQ("Player", e.GetName());
    // GetName keeps the capital letter while the hash is taken from the lower-case form. Code that
    // compares hashes has to lower the case first.
    EXPECT_EQ(ZUL::StringToHash("player", 0), e.GetNameHash());
}

TEST_F(EntityTest, RotationIsSavedInDegrees)
{
    Entity2D e;
    // 102944 raw is pi / 2 in radians, which the stream has to show as 90.
    e.SetRotation(math::Fixed::FromRaw(102944));
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    e.Serialize(&stream);
    const math::Fixed degrees = stream.GetProperty("Rotation")->GetFloat();
    EXPECT_NEAR(90.0, degrees.Raw() / 65536.0, 0.01);

    Entity2D f;
    // The same collected stream now feeds a second entity. Going to degrees and back rounds twice,
    // so up to 8 raw units of difference are allowed, about 0.0001 radians.
    stream.m_iMode = PropertyStream::MODE_APPLY;
    f.Serialize(&stream);
    EXPECT_NEAR(102944, f.GetRotation().Raw(), 8);

    f.SetRotation(math::Fixed(1));
    // With no Rotation in the stream, the field must keep its value and not be overwritten by a
    // converted default.
    PropertyStream none(PropertyStream::MODE_APPLY);
    f.Serialize(&none);
    EXPECT_EQ(math::Fixed(1), f.GetRotation());
}

TEST_F(EntityTest, AddChildTakesTheChildFromItsOldParent)
{
    Tree a({"One", "Two", "Three"});
    Tree b({});
    Entity* two = a.Find("Two");
    // AddChild detaches the entity from its old parent by itself; the caller does not call
    // RemoveChild first. Otherwise both roots would list it and both would delete it.
    b.root.AddChild(two);
    EXPECT_EQ((std::vector<std::string>{"One", "Three"}), Names(a.root));
    EXPECT_EQ((std::vector<std::string>{"Two"}), Names(b.root));
    EXPECT_EQ(&b.root, two->GetParent());
    b.root.AddChild(two);  // already its child: nothing changes
    EXPECT_EQ(1u, b.root.GetChildCount());
}

// A root -> child -> grandchild chain: adding an entity under itself or under
// one of its descendants would close a loop that every walk runs round for
// ever; it is refused with a warning and the tree stays as it was.
TEST_F(EntityTest, AddChildRefusesTheEntityItselfAndItsAncestors)
{
    const struct {
        const char* szParent;
        const char* szChild;
    } cases[] = {{"Grandchild", "Root"}, {"Grandchild", "Child"}, {"Child", "Root"}, {"Child", "Child"}};
    for (const auto& c : cases) {
        enttest::LogCapture log;
        Tree t({"Root"});
        Entity* root = t.Find("Root");
        Entity* child = new Entity;
        child->SetName("Child");
        root->AddChild(child);
        Entity* grandchild = new Entity;
        grandchild->SetName("Grandchild");
        child->AddChild(grandchild);
        Entity* parent = root->GetChildByName(c.szParent);
        // GetChildByName searches below the entity it is called on and does not find that entity
        // itself, so "Root" needs its own branch.
        Entity* moved = std::string(c.szChild) == "Root" ? root : root->GetChildByName(c.szChild);
        parent->AddChild(moved);
        // The same move through the second entry point. Each refusal logs one warning, hence the
        // count of 2 below.
        parent->AddChildBefore(moved, nullptr);
        // The parent links are checked with ASSERT before anything walks the tree, because a
        // search in a closed loop would not come back to report a failure.
        ASSERT_EQ(&t.root, root->GetParent()) << c.szParent << " " << c.szChild;
        ASSERT_EQ(root, child->GetParent());
        ASSERT_EQ(child, grandchild->GetParent());
        EXPECT_EQ((std::vector<std::string>{"Child"}), Names(*root));
        EXPECT_EQ((std::vector<std::string>{"Grandchild"}), Names(*child));
        EXPECT_EQ(0u, grandchild->GetChildCount());
        EXPECT_EQ(2, log.Count("cannot be its own descendant"));
        // Every walk still ends.
        EXPECT_EQ(nullptr, root->GetChildByName("Nowhere"));
    }
}

TEST_F(EntityTest, RemoveChildWithAndWithoutOrder)
{
    struct Case {
        bool keepOrder;
        std::vector<std::string> left;
    };
    // Without keeping order, the last child moves into the gap: taking One out of One, Two, Three
    // leaves Three, Two. This avoids shifting the rest, so callers that depend on order have to
    // pass true.
    const Case cases[] = {{false, {"Three", "Two"}}, {true, {"Two", "Three"}}};
    for (const Case& c : cases) {
        Tree t({"One", "Two", "Three"});
        // RemoveChild detaches without deleting, so ownership passes to the caller, here to the
        // unique_ptr.
        std::unique_ptr<Entity> one(t.Find("One"));
        t.root.RemoveChild(one.get(), c.keepOrder);
        EXPECT_EQ(c.left, Names(t.root));
        EXPECT_EQ(nullptr, one->GetParent());
    }
    Tree t({"One"});
    Tree other({"Stranger"});
    Entity* stranger = other.Find("Stranger");
    // Removing an entity that is no child must leave it alone. Clearing its parent pointer here
    // would lose track of the list that still holds it, and a later AddChild could then put it in
    // two lists.
    t.root.RemoveChild(stranger, true);
    EXPECT_EQ(&other.root, stranger->GetParent());
    EXPECT_EQ(1u, other.root.GetChildCount());
    // Adopting it afterwards takes it from its real parent: one list only.
    t.root.AddChild(stranger);
    EXPECT_EQ(0u, other.root.GetChildCount());
    EXPECT_EQ((std::vector<std::string>{"One", "Stranger"}), Names(t.root));
}

TEST_F(EntityTest, AddChildBeforeASibling)
{
    struct Case {
        std::vector<const char*> children;
        const char* before;  // null: an entity that is no child
        std::vector<std::string> result;
    };
    // In the first case Extra is already a child and is moved. Taking it out shifts Three from
    // index 3 to 2, so the insert position has to be the one after removal; index 3 would put
    // Extra behind Three.
    const Case cases[] = {
        {{"One", "Extra", "Two", "Three"}, "Three", {"One", "Two", "Extra", "Three"}},
        {{"One", "Two", "Three"}, "Two", {"One", "Extra", "Two", "Three"}},
        {{"One", "Two", "Three"}, "One", {"Extra", "One", "Two", "Three"}},
        {{"One", "Two", "Three"}, nullptr, {"One", "Two", "Three", "Extra"}},
    };
    for (const Case& c : cases) {
        Tree t({});
        for (const char* name : c.children) t.Add(name);
        Entity* extra = t.Find("Extra");
        if (!extra) {
            extra = new Entity;
            extra->SetName("Extra");
        }
        // Is no child of the root, so it stands for an unknown sibling, and Extra is then appended
        // at the end.
        Entity outsider;
        t.root.AddChildBefore(extra, c.before ? t.Find(c.before) : &outsider);
        EXPECT_EQ(c.result, Names(t.root));
    }
}

TEST_F(EntityTest, PassesReachTheRightChildren)
{
    Entity root;
    auto* a = new enttest::TestNode;
    a->SetName("a");
    auto* a1 = new enttest::TestNode;
    a1->SetName("a1");
    auto* b = new enttest::TestNode;
    b->SetName("b");
    root.AddChild(a);
    a->AddChild(a1);
    root.AddChild(b);

    // Disabling a also keeps the update from its child a1, although a1 is still enabled. The root
    // is a plain Entity and records no events.
    a->SetEnabled(false);
    root.Update(math::Fixed(1));
    EXPECT_EQ((std::vector<std::string>{"update:b"}), enttest::Events());
    enttest::Events().clear();
    a->SetEnabled(true);
    b->SetVisible(false);
    root.Render();
    // Hiding b leaves it out of the rendering, and a parent draws before its children.
    EXPECT_EQ((std::vector<std::string>{"render:a", "render:a1"}), enttest::Events());

    root.LoadToVRAM();
    // Loading to video memory ignores visibility: b is still hidden here but is loaded with the
    // rest.
    EXPECT_TRUE(a1->IsInVRAM() && b->IsInVRAM() && root.IsInVRAM());
    root.UnloadFromVRAM();
    EXPECT_FALSE(a1->IsInVRAM() || b->IsInVRAM() || root.IsInVRAM());

    root.Uninit();
    // The three heap children are gone, while the root on the stack is still usable and now empty.
    EXPECT_EQ(3, enttest::Destroyed());
    EXPECT_EQ(0u, root.GetChildCount());
}

TEST_F(EntityTest, ChildrenAddedDuringUpdateAreUpdated)
{
    struct Spawner : Entity {
        int updates = 0;
        bool spawns = false;
        void Update(math::Fixed p_dt) override
        {
            ++updates;
            // Appends to the list that the parent's Update is walking at that moment. The walk
            // therefore has to look at the current child count on each step and must not keep an
            // iterator or a fixed end across the call.
            if (spawns && m_pParent) m_pParent->AddChild(new Spawner);
            // Cleared so that a further update adds nothing. The new entity starts with false, so
            // the pass comes to an end.
            spawns = false;
            Entity::Update(p_dt);
        }
    };
    Entity root;
    auto* s = new Spawner;
    s->spawns = true;
    root.AddChild(s);
    root.Update(math::Fixed(1));
    ASSERT_EQ(2u, root.GetChildCount());
    // The new child is reached in the same pass in which it was added, and exactly once.
    EXPECT_EQ(1, static_cast<Spawner*>(root.GetChild(1))->updates);
    root.Uninit();
}

TEST_F(EntityTest, SearchesArePreOrder)
{
    Tree t({"First", "Second"});
    Entity* grandchild = new Entity;
    grandchild->SetName("Grandchild");
    t.Find("First")->AddChild(grandchild);
    // Gives Second the same id as the grandchild. A search level by level would find Second first;
    // going down into First before its sibling finds the grandchild.
    t.Find("Second")->m_iID = grandchild->GetID();
    EXPECT_EQ(grandchild, t.root.GetChildByID(grandchild->GetID()));
    EXPECT_EQ(nullptr, t.root.GetChildByID(-1));
    EXPECT_EQ(grandchild, t.root.GetChildByName("Grandchild"));
    // Unlike type names in the factory, entity names are matched with case.
    EXPECT_EQ(nullptr, t.root.GetChildByName("grandchild"));
}

TEST_F(EntityTest, TypeTests)
{
    Entity2D plain;
    enttest::TestSprite derived;
    EXPECT_TRUE(plain.IsA("Entity2D"));
    // The text form compares the exact type name and knows nothing of base classes, while the id
    // form below also accepts them. The two FindPrecursor calls by name further down differ for
    // the same reason.
    EXPECT_FALSE(derived.IsA("Entity2D"));
    EXPECT_TRUE(plain.IsA(Entity2D::s_uiEntity2DTypeID));
    EXPECT_TRUE(derived.IsA(Entity2D::s_uiEntity2DTypeID));
    EXPECT_TRUE(derived.IsA(enttest::TestSprite::s_uiTypeID));
    EXPECT_FALSE(plain.IsA(enttest::TestSprite::s_uiTypeID));
    EXPECT_NE(Entity2D::s_uiEntity2DTypeID, ent::EntityManager::s_uiEntityManagerTypeID);

    Entity root;
    auto* sprite = new enttest::TestSprite;
    auto* leaf = new Entity;
    root.AddChild(sprite);
    sprite->AddChild(leaf);
    EXPECT_EQ(sprite, leaf->FindPrecursor(Entity2D::s_uiEntity2DTypeID));
    EXPECT_EQ(sprite, leaf->FindPrecursor("TestSprite"));
    EXPECT_EQ(nullptr, leaf->FindPrecursor("Entity2D"));
    EXPECT_EQ(sprite, root.FindSuccessor(Entity2D::s_uiEntity2DTypeID));
    EXPECT_EQ(sprite, root.FindSuccessor("TestSprite"));
    // The sprite's one child is a plain Entity, so nothing below it has that type.
    EXPECT_EQ(nullptr, sprite->FindSuccessor(enttest::TestNode::s_uiTypeID));
    root.Uninit();
}

TEST_F(EntityTest, AbsolutePositionAndSelection)
{
    Entity2D parent;
    auto* child = new Entity2D;
    parent.AddChild(child);
    parent.SetPosition(math::Vec2D(math::Fixed(10), math::Fixed(10)));
    child->SetPosition(math::Vec2D(math::Fixed(100), math::Fixed(50)));
    // Adds the parent's position: 10 + 100 and 10 + 50.
    const math::Vec2D abs = child->GetAbsolutePosition();
    EXPECT_EQ(math::Fixed(110), abs.x);
    EXPECT_EQ(math::Fixed(60), abs.y);
    // Takes a position in the root's space and stores it relative to the parent, so the origin
    // becomes 0 - 10 on both axes.
    child->SetAbsolutePosition(math::Vec2D());
    EXPECT_EQ(math::Fixed(-10), child->GetPosition().x);
    EXPECT_EQ(math::Fixed(-10), child->GetPosition().y);

    struct Case {
        float dx, dy;
        bool selected;
    };
    // Offsets from the centre at (40, 30). The default box reaches 10 to each side with its edges
    // included: 10 is a hit, 10.5 is not.
    const Case cases[] = {{10.0f, 0, true}, {10.5f, 0, false}, {-10.0f, -10.0f, true}, {0, 10.5f, false}, {0, 0, true}};
    Entity2D e;
    e.SetPosition(math::Vec2D(math::Fixed(40), math::Fixed(30)));
    for (const Case& c : cases) {
        const math::Vec2D point(math::Fixed(40.0f + c.dx), math::Fixed(30.0f + c.dy));
        const bool expected = c.selected;
        EXPECT_EQ(expected, e.IsSelected(point, false)) << c.dx << ", " << c.dy;
        EXPECT_EQ(expected, e.IsSelected(point, true)) << c.dx << ", " << c.dy;
    }
    // Turned by a quarter: the box turns with it, so a point 14 to the right
    // (outside the corner of the unturned box at 45 degrees) is tested
    // against the turned box.
    e.SetRotation(math::Fixed::FromRaw(51472));  // pi/4
    // At 45 degrees a corner points along x and reaches 10 * sqrt(2), about 14.14, so 14 is
    // inside. The point (10, 10), a corner of the unturned box, is now 14.14 out across an edge
    // that lies at 10.
    EXPECT_TRUE(e.IsSelected(math::Vec2D(math::Fixed(40 + 14), math::Fixed(30)), false));
    EXPECT_FALSE(e.IsSelected(math::Vec2D(math::Fixed(40 + 10), math::Fixed(30 + 10)), false));
    parent.Uninit();
}

TEST_F(EntityTest, PropertiesReadBackFromXmlAndPackedData)
{
    enttest::TestSprite source;
    source.SetName("Hero");
    source.SetPosition(math::Vec2D(math::Fixed(12), math::Fixed(-4)));
    source.SetVisible(false);
    // No entity has this id. WriteProperties writes the link as it is, unlike EntityManager::Save,
    // which turns a missing target into -1.
    source.m_iTarget = 77;

    const std::string text = enttest::WriteXml([&](xml::Writer& w) { source.WriteProperties(&w); });
    EXPECT_EQ(0u, text.find("<properties>\n\t<string name=\"Name\" value=\"Hero\" />\n"));
    enttest::ParsedXml doc(text);
    enttest::TestSprite fromXml;
    PropertyStream kept(PropertyStream::MODE_COLLECT);
    fromXml.ReadProperties(doc.First(), &kept);
    // ReadProperties fills the caller's stream and leaves it in apply mode. It holds the eight
    // Entity2D fields and Target.
    EXPECT_EQ(PropertyStream::MODE_APPLY, kept.m_iMode);
    EXPECT_EQ(9u, kept.GetPropertyCount());

    dravik::MemoryStream ms(16);
    source.WriteProperties(&ms);
    std::vector<unsigned char> bytes = enttest::Bytes(ms);
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    enttest::TestSprite fromPacked;
    fromPacked.ReadProperties(&in, nullptr);

    for (enttest::TestSprite* e : {&fromXml, &fromPacked}) {
        EXPECT_STREQ("Hero", e->GetName());
        // The id is a property like the others, so a copy read back takes the id of its source and
        // both share it from then on.
        EXPECT_EQ(source.GetID(), e->GetID());
        EXPECT_FALSE(e->IsVisible());
        EXPECT_EQ(math::Fixed(12), e->GetPosition().x);
        EXPECT_EQ(math::Fixed(-4), e->GetPosition().y);
        EXPECT_EQ(77, e->m_iTarget);
    }

    enttest::LogCapture log;
    enttest::TestSprite untouched;
    const int id = untouched.GetID();
    // The casts choose the overload, because a bare nullptr would fit both. Null input leaves the
    // entity unchanged, and the null stream is also logged.
    untouched.ReadProperties(static_cast<const xml::Element*>(nullptr), nullptr);
    untouched.ReadProperties(static_cast<dravik::MemoryStream*>(nullptr), nullptr);
    EXPECT_EQ(id, untouched.GetID());
    EXPECT_TRUE(log.Contains("NULL memory stream"));
}

TEST_F(EntityTest, AddAutoChildUsesTheFactory)
{
    ent::EntityFactory factory;
    factory.Register("TestNode", enttest::TestNode::Create, "Tests");
    // Points at a local object, so it is cleared further down, before the factory goes out of
    // scope.
    ent::EntityFactory::m_pInstance = &factory;
    Entity root;
    Entity* made = root.AddAutoChild("testnode", "Helper");
    ASSERT_TRUE(made);
    EXPECT_STREQ("Helper", made->GetName());
    EXPECT_EQ(&root, made->GetParent());
    // The requested name is in place before PreInit runs, so initialisation code can rely on it.
    EXPECT_EQ((std::vector<std::string>{"pre:Helper", "post:Helper"}), enttest::Events());
    // A child that already has this name is returned as it is; no second one is made or
    // initialised.
    EXPECT_EQ(made, root.AddAutoChild("TestNode", "Helper"));
    EXPECT_EQ(nullptr, root.AddAutoChild("Unknown", "Other"));
    ent::EntityFactory::m_pInstance = nullptr;
    // Without a factory even a known type gives null, so callers have to check the result.
    EXPECT_EQ(nullptr, root.AddAutoChild("TestNode", "Third"));
    root.Uninit();
}

TEST_F(EntityTest, OwnedStringFieldsAreAllocatedOnApply)
{
    struct Holder : Entity {
        char* m_szTexture = nullptr;
        ~Holder() override { delete[] m_szTexture; }
        // Leaves out the Entity fields on purpose of the count below: the stream then holds
        // exactly one property.
        void Serialize(PropertyStream* s) override
        {
            SerialiseAndAllocateStringProperty(s, ent::PT_FILE, "Texture", &m_szTexture, "Looks");
        }
    } h;
    PropertyStream collect(PropertyStream::MODE_COLLECT);
    h.Serialize(&collect);
    ASSERT_EQ(1u, collect.GetPropertyCount());
    // The suffix selects the lookup by index. A plain 0 can also convert to a null pointer, and
    // GetProperty takes names as well.
    EXPECT_STREQ("Looks", collect.GetProperty(0u)->GetGroup());
    collect.GetProperty(0u)->SetString("a.png");
    collect.m_iMode = PropertyStream::MODE_APPLY;
    h.Serialize(&collect);
    ASSERT_TRUE(h.m_szTexture);
    EXPECT_STREQ("a.png", h.m_szTexture);
    // Applying an empty text must leave a null pointer, not an empty buffer, so null is the one
    // form of "no texture" that code has to test for.
    collect.GetProperty(0u)->SetString("");
    h.Serialize(&collect);
    EXPECT_EQ(nullptr, h.m_szTexture);
}
