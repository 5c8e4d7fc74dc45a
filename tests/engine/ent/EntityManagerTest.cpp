// The entity factory and scene files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EntTestSupport.h"
#include "EntTestTypes.h"
#include "StandIn.h"
#include "ent/ENT_EntityFactory.h"
#include "support/TestDirs.h"

using ent::Entity;
using ent::EntityManager;

namespace {

// A factory of the test types, a temporary title directory and a fresh id
// counter for every test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place.
        char tmpl[] = "/tmp/ent_sceneXXXXXX";
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works
        // without its directory.
        ASSERT_TRUE(mkdtemp(tmpl));
        m_sDir = tmpl;
        standin::SetTitlePath(m_sDir);
        m_factory.Register("TestNode", enttest::TestNode::Create, "Tests");
        m_factory.Register("TestSprite", enttest::TestSprite::Create, "Tests");
        // The global pointer refers to a member of the fixture. gtest builds a new fixture for
        // each test, so registrations do not carry over, and TearDown has to clear the pointer
        // before the member is gone.
        ent::EntityFactory::m_pInstance = &m_factory;
        // Starting from 0 makes ids, and the default names built from them, predictable.
        EntityManager::m_iCurrentEntityID = 0;
        enttest::Events().clear();
        enttest::Destroyed() = 0;
    }
    void TearDown() override
    {
        ent::EntityFactory::m_pInstance = nullptr;
        zoq_test::RemoveTree(m_sDir);
    }
    void WriteFile(const char* p_szName, const std::string& p_sText)
    {
        // The temporary stream closes at the end of the statement, so the file is complete when a
        // test loads it. Binary mode keeps the line ends as given.
        std::ofstream(m_sDir + "/" + p_szName, std::ios::binary) << p_sText;
    }
    std::string ReadFile(const char* p_szName)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(m_sDir + "/" + p_szName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string m_sDir;
    ent::EntityFactory m_factory;
};

// A scene: a sprite with a child node and a link to the child, and a second
// sprite linking to an entity that does not exist.
const char kScene[] =
    "<Game version=\"1\">\n"
    "\t<properties>\n"
    "\t\t<string name=\"Name\" value=\"Level\" />\n"
    "\t\t<int name=\"Id\" value=\"40\" />\n"
    "\t</properties>\n"
    "\t<node type=\"testsprite\">\n"
    "\t\t<properties>\n"
    "\t\t\t<string name=\"Name\" value=\"Hero\" />\n"
    "\t\t\t<int name=\"Id\" value=\"41\" />\n"
    "\t\t\t<vec2d name=\"Pos\" value=\"10, 20\" />\n"
    "\t\t\t<link name=\"Target\" value=\"7\" />\n"
    "\t\t</properties>\n"
    "\t\t<node type=\"TestNode\">\n"
    "\t\t\t<properties>\n"
    "\t\t\t\t<string name=\"Name\" value=\"Shadow\" />\n"
    "\t\t\t\t<int name=\"Id\" value=\"7\" />\n"
    "\t\t\t</properties>\n"
    "\t\t</node>\n"
    "\t</node>\n"
    "\t<node type=\"TestSprite\">\n"
    "\t\t<properties>\n"
    "\t\t\t<string name=\"Name\" value=\"Ghost\" />\n"
    "\t\t\t<int name=\"Id\" value=\"3\" />\n"
    "\t\t\t<link name=\"Target\" value=\"99\" />\n"
    "\t\t</properties>\n"
    "\t</node>\n"
    "</Game>\n";

}  // namespace

TEST_F(SceneTest, FactoryMatchesNamesIgnoringCase)
{
    // A separate factory, so the fixture's own registrations do not shift the indices checked
    // below.
    ent::EntityFactory f;
    f.Register("TestNode", enttest::TestNode::Create, "A");
    // Differs from the first name in case alone, so "TESTNODE" matches both entries. Create takes
    // the first, yet the second stays listed under index 1.
    f.Register("testnode", enttest::TestSprite::Create, "B");
    std::unique_ptr<Entity> e(f.Create("TESTNODE"));
    ASSERT_TRUE(e);
    EXPECT_STREQ("TestNode", e->GetTypeName());  // the first registration wins
    EXPECT_EQ("TestNode" + std::to_string(e->GetID()), std::string(e->GetName()));
    EXPECT_EQ(nullptr, f.Create("Other"));
    EXPECT_EQ(nullptr, f.Create(nullptr));
    EXPECT_STREQ("testnode", f.GetTypeName(1));
    EXPECT_STREQ("B", f.GetGroupName(1));
    // Index 2 is one past the last registration and gives null.
    EXPECT_EQ(nullptr, f.GetTypeName(2));
    EXPECT_EQ(nullptr, f.GetGroupName(2));
}

TEST_F(SceneTest, NodesAreNamedBeforeTheirPropertiesAndInitialisedAroundTheirChildren)
{
    enttest::ParsedXml doc(
        "<node type=\"testnode\"><properties><bool name=\"Visible\" value=\"0\" /></properties>"
        "<node type=\"TestNode\"><properties><string name=\"Name\" value=\"A\" /></properties></node>"
        "<node type=\"TestNode\"><properties><string name=\"Name\" value=\"B\" /></properties></node>"
        "</node>");
    // The root takes id 5 and so the default name TestNode5. Its properties hold no Name, which is
    // why that name is still there afterwards.
    EntityManager::m_iCurrentEntityID = 5;
    Entity* root = EntityManager::ReadEntity(nullptr, doc.First(), nullptr);
    ASSERT_TRUE(root);
    EXPECT_STREQ("TestNode5", root->GetName());
    EXPECT_FALSE(root->IsVisible());
    // PreInit of the parent comes first, then each child runs through both of its calls, and
    // PostInit of the parent closes the sequence. The names in the events also show that a child's
    // properties are read before its PreInit.
    EXPECT_EQ((std::vector<std::string>{"pre:TestNode5", "pre:A", "post:A", "pre:B", "post:B", "post:TestNode5"}),
              enttest::Events());
    // Uninit destroys the children but not the entity itself, so the root has to be deleted
    // separately.
    root->Uninit();
    delete root;
}

TEST_F(SceneTest, LoadRaisesTheIdCounterAboveEveryLoadedId)
{
    WriteFile("scene.xml", kScene);
    // The constructors alone would leave the counter at 14. New entities would then climb towards
    // the loaded ids 40 and 41 and repeat them, which is why Load has to lift the counter to 42.
    EntityManager::m_iCurrentEntityID = 10;
    EntityManager manager;  // takes id 10
    EXPECT_TRUE(manager.Load("scene.xml", false));
    // Three constructors took 11, 12 and 13; the largest stored id is 41.
    EXPECT_EQ(42, EntityManager::m_iCurrentEntityID);
    EXPECT_STREQ("Level", manager.GetName());
    ASSERT_EQ(2u, manager.GetChildCount());
    auto* hero = static_cast<enttest::TestSprite*>(manager.GetChildByName("Hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(math::Fixed(20), hero->GetPosition().y);
    // 7 is the stored id of Shadow, the child of this same sprite. The link keeps the number from
    // the file, not a pointer.
    EXPECT_EQ(7, hero->m_iTarget);
    EXPECT_EQ(hero, manager.GetChildByID(41));
    // Load passes InitLinks down and does not load to video memory.
    EXPECT_NE(std::find(enttest::Events().begin(), enttest::Events().end(), "links:Shadow"), enttest::Events().end());
    EXPECT_FALSE(hero->IsInVRAM());
    manager.Uninit();
    // Uninit of a manager also puts the global id counter back to 0.
    EXPECT_EQ(0, EntityManager::m_iCurrentEntityID);
    // The hero, its child and the second sprite. The manager is no test type and is not counted.
    EXPECT_EQ(3, enttest::Destroyed());
}

TEST_F(SceneTest, SaveLoadSaveGivesTheSameFile)
{
    WriteFile("scene.xml", kScene);
    EntityManager first;
    ASSERT_TRUE(first.Load("scene.xml", false));
    ASSERT_TRUE(first.Save("saved.xml", nullptr));
    // This first save is the reference, not kScene: saving adds fields the scene left out, such as
    // Visible, and writes the registered spelling of the type name.
    const std::string saved = ReadFile("saved.xml");

    // The manager's own block opens the file; the dangling link became -1.
    EXPECT_EQ(0u,
              saved.find("<Game version=\"1\">\n\t<properties>\n\t\t<string name=\"Name\" value=\"Level\" />\n"
                         "\t\t<int name=\"Id\" value=\"40\" />\n\t\t<bool name=\"Visible\" value=\"1\" />\n"
                         "\t\t<bool name=\"Enabled\" value=\"1\" />\n\t</properties>\n\t<node type=\"TestSprite\">\n"));
    EXPECT_NE(std::string::npos, saved.find("<link name=\"Target\" value=\"7\" />"));
    EXPECT_NE(std::string::npos, saved.find("<link name=\"Target\" value=\"-1\" />"));
    EXPECT_EQ(std::string::npos, saved.find("value=\"99\""));
    // The missing link is replaced in the written data alone; the live entity keeps its 99.
    EXPECT_EQ(99, static_cast<enttest::TestSprite*>(first.GetChildByName("Ghost"))->m_iTarget);

    // Frees the first tree and resets the id counter before the second manager is built.
    first.Uninit();
    EntityManager second;
    ASSERT_TRUE(second.Load("saved.xml", false));
    ASSERT_TRUE(second.Save("again.xml", nullptr));
    // Equal byte for byte, so a load followed by a save loses nothing and changes no order.
    EXPECT_EQ(saved, ReadFile("again.xml"));
    second.Uninit();
}

TEST_F(SceneTest, ChildrenNotSavedWithTheirParentAreLeftOut)
{
    EntityManager manager;
    Entity* a = manager.AddAutoChild("TestNode", "Kept");
    Entity* b = manager.AddAutoChild("TestNode", "Own file");
    Entity* c = manager.AddAutoChild("TestNode", "Also kept");
    ASSERT_TRUE(a && b && c);
    // The middle child is the one left out, so the test shows that the children on both sides of
    // it are still written.
    b->m_bSaveWithParent = false;
    ASSERT_TRUE(manager.Save("scene.xml", nullptr));
    const std::string text = ReadFile("scene.xml");
    EXPECT_NE(std::string::npos, text.find("value=\"Kept\""));
    EXPECT_NE(std::string::npos, text.find("value=\"Also kept\""));
    EXPECT_EQ(std::string::npos, text.find("Own file"));

    // Saving a subtree writes it as a node.
    ASSERT_TRUE(manager.Save("node.xml", a));
    // The file starts with the node itself, without the Game element that wraps a whole scene.
    EXPECT_EQ(0u, ReadFile("node.xml").find("<node type=\"TestNode\">\n\t<properties>\n"));
    manager.Uninit();
}

TEST_F(SceneTest, LinksAreWrittenOnlyWhenTheyNameAnEntity)
{
    struct Case {
        int link;
        bool targetExists;
        const char* written;
    };
    // Id 0 belongs to the manager, which is the first entity built after the counter reset. A link
    // to 0 is still written as -1, so the manager does not count as a target.
    const Case cases[] = {{5, false, "-1"}, {5, true, "5"}, {-1, false, "-1"}, {0, false, "-1"}};
    for (const Case& c : cases) {
        // With the reset, the manager, sprite and node take 0, 1 and 2. No entity holds id 5 by
        // chance; the node gets it by assignment below.
        EntityManager::m_iCurrentEntityID = 0;
        EntityManager manager;
        auto* s = static_cast<enttest::TestSprite*>(manager.AddAutoChild("TestSprite", "S"));
        ASSERT_TRUE(s);
        s->m_iTarget = c.link;
        if (c.targetExists) {
            Entity* t = manager.AddAutoChild("TestNode", "T");
            t->m_iID = 5;
        }
        // Collecting copies the fields into the stream, and RemoveMissingLinks changes that copy.
        // The last check in the loop confirms that the sprite's own field is untouched.
        ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
        s->Serialize(&stream);
        manager.RemoveMissingLinks(&stream);
        char text[32] = {};
        stream.GetProperty("Target")->GetString(text, sizeof(text));
        EXPECT_STREQ(c.written, text) << c.link;
        EXPECT_EQ(c.link, s->m_iTarget);
        manager.Uninit();
    }
}

TEST_F(SceneTest, SelectionFindsTheTopmostVisibleEntity)
{
    EntityManager manager;
    auto* first = static_cast<ent::Entity2D*>(manager.AddAutoChild("TestSprite", "First"));
    auto* second = static_cast<ent::Entity2D*>(manager.AddAutoChild("TestSprite", "Second"));
    first->SetPosition(math::Vec2D(math::Fixed(50), math::Fixed(50)));
    second->SetPosition(math::Vec2D(math::Fixed(55), math::Fixed(50)));
    // Lies 2 from the first sprite and 3 from the second, within reach of both. The second wins
    // because it was added later, not because it is nearer, and hiding it uncovers the first.
    const math::Vec2D point(math::Fixed(52), math::Fixed(50));
    EXPECT_EQ(second, manager.GetSelectedEntity(point, false));
    second->SetVisible(false);
    EXPECT_EQ(first, manager.GetSelectedEntity(point, false));
    EXPECT_EQ(nullptr, manager.GetSelectedEntity(math::Vec2D(math::Fixed(200), math::Fixed(200)), false));
    // Hiding the manager takes its whole tree out of the selection, although the first sprite is
    // itself still visible.
    manager.SetVisible(false);
    EXPECT_EQ(nullptr, manager.GetSelectedEntity(point, false));
    manager.Uninit();
}

TEST_F(SceneTest, SubtreeFromItsOwnFile)
{
    WriteFile("part.xml",
              "<node type=\"TestSprite\"><properties><string name=\"Name\" value=\"Part\" /></properties></node>");
    EntityManager manager;
    // Unlike Load with false, reading a subtree from its own file also brings it into video
    // memory. The flag checked below keeps it out of the parent's file, since it has a file of its
    // own.
    Entity* part = EntityManager::ReadEntity(&manager, "part.xml", &manager);
    ASSERT_TRUE(part);
    EXPECT_EQ(&manager, part->GetParent());
    EXPECT_FALSE(part->m_bSaveWithParent);
    EXPECT_TRUE(part->IsInVRAM());
    EXPECT_EQ("vram:Part", enttest::Events().back());

    EXPECT_TRUE(manager.Load("part.xml", true));
    EXPECT_TRUE(manager.Load("part.xml", false));  // a node root is attached too
    // One child from ReadEntity and one from each of the two Load calls.
    EXPECT_EQ(3u, manager.GetChildCount());
    manager.Uninit();
}

TEST_F(SceneTest, BadScenesAreReadAsFarAsTheyGo)
{
    enttest::LogCapture log;
    struct Case {
        const char* what;
        std::string text;
        unsigned children;
    };
    // 500 nodes, each inside the one before. Just the outermost is a direct child of the manager,
    // so the expected count is 1.
    std::string deep = "<Game>";
    for (int i = 0; i < 500; ++i) deep += "<node type=\"TestNode\">";
    for (int i = 0; i < 500; ++i) deep += "</node>";
    deep += "</Game>";
    // A node of unknown type is dropped with everything below it: the TestNode inside "Nope" is
    // not moved up, so 1 child is left. In the cut-off text the node itself had been opened, so it
    // is kept although its properties break off.
    const Case cases[] = {
        {"unknown type and missing type",
         "<Game><node type=\"Nope\"><node type=\"TestNode\" /></node><node />"
         "<node type=\"TestNode\" /></Game>",
         1},
        {"other root", "<Scene><node type=\"TestNode\" /></Scene>", 0},
        {"empty document", "", 0},
        {"not XML", "\x01\x02 garbage <<< >>", 0},
        {"cut off", "<Game><node type=\"TestNode\"><properties><int name=\"Id\" value=\"4", 1},
        {"deep nesting", deep, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.xml", c.text);
        EntityManager manager;
        // Load returns true for every one of these inputs, and for the missing file below, so its
        // result does not tell a caller whether anything was read. The child count does.
        EXPECT_TRUE(manager.Load("bad.xml", false));
        EXPECT_EQ(c.children, manager.GetChildCount());
        manager.Uninit();
    }
    EntityManager manager;
    EXPECT_TRUE(manager.Load("missing.xml", false));
    EXPECT_EQ(0u, manager.GetChildCount());
}

TEST_F(SceneTest, SaveFailsWhenTheFileCannotBeWritten)
{
    enttest::LogCapture log;
    EntityManager manager;
    EXPECT_FALSE(manager.Save("no/such/dir/scene.xml", nullptr));
    // Leaving the title directory through ".." is refused, even though the parent directory
    // exists, unlike the directories in the line above.
    EXPECT_FALSE(manager.Save("../outside.xml", nullptr));
}
