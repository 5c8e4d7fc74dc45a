// The scene container: unique names, destroying nodes and subtrees, clean-up
// and the walk that draws the actors.
#include <gtest/gtest.h>

#include <string>

#include "SceneTestSupport.h"
#include "ZUL_Hash.h"
#include "scene/SCN_AutonamedRegistry.h"
#include "scene/SCN_Scene3D.h"

using scenetest::ProbeNode;

namespace {

// Drives a scene and its registry with nodes that count their own deletion, comparing the name a
// node carries, the node Find returns for a name, and how many nodes have gone. A name enters the
// registry through Add, changes there through SetName on a registered node without a parent, and
// leaves with DestroyNode or CleanUp; SetNameInternal changes the node's text alone. Parent links
// are separate from registration, so a node can have a parent, an entry, both or neither. The
// actor, light and text lists hold further pointers to the same nodes, which destruction has to
// clear.
class SceneRegistryTest : public scenetest::SceneTest {
protected:
    // The node is on the heap because DestroyNode and CleanUp delete what they take. It has no
    // registry entry yet, so a test that never hands it to the scene or to a parent must delete it
    // itself.
    scene::Node* NewNode(bool p_bParentOwned = false, scene::NodeType p_eType = scene::NODE_TYPE_NODE)
    {
        return new ProbeNode(&m_scene, p_bParentOwned, &m_iDeleted, p_eType);
    }
    // A node registered under the prefix (null: its own name or Node_0).
    scene::Node* Added(const char* p_sPrefix)
    {
        scene::Node* n = NewNode();
        EXPECT_TRUE(m_scene.m_registry.Add(n, p_sPrefix));
        return n;
    }
    bool Listed(const ZUL::LinkedList& p_list, scene::Node* p_pNode)
    {
        for (ZUL::ListIterator it = p_list.First(); !it.IsEnd(); ++it)
            if (*it == static_cast<void*>(p_pNode)) return true;
        return false;
    }

    // Declared before the scene because members are destroyed in reverse order: a node deleted
    // while the scene goes down can still write to this counter.
    int m_iDeleted = 0;
    scene::Scene3D m_scene;
};

TEST_F(SceneRegistryTest, UnnamedNodesAreNumberedAndNumbersReused)
{
    scene::Node* n0 = Added(nullptr);
    scene::Node* n1 = Added(nullptr);
    scene::Node* n2 = Added(nullptr);
    EXPECT_STREQ(n0->GetName(), "Node_0");
    EXPECT_STREQ(n1->GetName(), "Node_1");
    EXPECT_STREQ(n2->GetName(), "Node_2");
    EXPECT_EQ(n1->GetNameHash(), ZUL::StringToHash("Node_1", 0));
    // Frees number 1 while 0 and 2 stay taken. The next unnamed node fills that gap, and the one
    // after it has to pass 2 and becomes Node_3.
    m_scene.DestroyNode(n1, false);
    EXPECT_EQ(m_iDeleted, 1);
    EXPECT_EQ(m_scene.m_registry.Find("Node_1"), nullptr);
    EXPECT_STREQ(Added(nullptr)->GetName(), "Node_1");
    EXPECT_STREQ(Added(nullptr)->GetName(), "Node_3");
}

TEST_F(SceneRegistryTest, TakenNamesAreNumberedAfterTheirLastUnderscore)
{
    struct Case {
        const char* prefix;
        const char* names[3];
    };
    // Each prefix is added three times. The first node gets it unchanged if it is free; after
    // that, whatever follows the last underscore is replaced by a number counted from 0, so a
    // taken "crate_9" leads to "crate_0" and not "crate_10". A prefix without an underscore gets
    // one appended.
    const Case cases[] = {
        {"crate", {"crate", "crate_0", "crate_1"}},
        {"crate_9", {"crate_9", "crate_0", "crate_1"}},
        {"Tree_7", {"Tree_7", "Tree_0", "Tree_1"}},
        {"a_b_", {"a_b_", "a_b_0", "a_b_1"}},
        {"", {"_0", "_1", "_2"}},  // an empty name is never given out
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the names apart: "crate" and "crate_9" both number into
        // "crate_0", which would already be taken in a shared scene.
        scene::Scene3D scene;
        for (const char* expected : c.names) {
            auto* n = new scene::Node(&scene, false);
            ASSERT_TRUE(scene.m_registry.Add(n, c.prefix)) << c.prefix;
            EXPECT_STREQ(n->GetName(), expected) << c.prefix;
            EXPECT_EQ(scene.m_registry.Find(expected), n);
        }
    }
}

TEST_F(SceneRegistryTest, NodeOwnNameIsTheStartingPoint)
{
    scene::Node* n = NewNode();
    // With a null prefix, Add starts from the name the node already carries, and numbers it like a
    // given prefix when it is taken.
    n->SetNameInternal("lamp");
    ASSERT_TRUE(m_scene.m_registry.Add(n, nullptr));
    EXPECT_STREQ(n->GetName(), "lamp");
    scene::Node* m = NewNode();
    m->SetNameInternal("lamp");
    ASSERT_TRUE(m_scene.m_registry.Add(m, nullptr));
    EXPECT_STREQ(m->GetName(), "lamp_0");
    // Added again, a node moves to its new name instead of holding two.
    ASSERT_TRUE(m_scene.m_registry.Add(n, "bulb"));
    EXPECT_STREQ(n->GetName(), "bulb");
    EXPECT_EQ(m_scene.m_registry.Find("lamp"), nullptr);
    // One entry for each node, "bulb" and "lamp_0"; a leftover "lamp" entry would make three.
    EXPECT_EQ(m_scene.m_registry.m_table.GetCount(), 2u);
}

TEST_F(SceneRegistryTest, LongTakenNamesCannotBeNumbered)
{
    struct Case {
        size_t length;
        bool numbered;
    };
    // Without '_' the number would start one past the appended '_': at 251
    // for 250 characters and at 256 for 255, which is past the buffer.
    const Case cases[] = {{245, true}, {246, false}, {250, false}, {255, false}, {300, false}};
    // The limit lies between 245 and 246 characters. At 245 the number starts at index 246 and
    // "_0" makes a name of 247; one character more and Add refuses.
    for (const Case& c : cases) {
        scene::Scene3D scene;
        const std::string name(c.length, 'x');
        auto* first = new scene::Node(&scene, false);
        ASSERT_TRUE(scene.m_registry.Add(first, name.c_str()));
        // A stored name keeps at most 255 characters, so the 300-character case is registered in
        // its cut form, and the second node collides with that.
        EXPECT_EQ(std::string(first->GetName()), name.substr(0, 255));
        auto* second = new scene::Node(&scene, false);
        // A name set beforehand shows whether a refused Add leaves the node as it was.
        second->SetNameInternal("old");
        EXPECT_EQ(scene.m_registry.Add(second, name.c_str()), c.numbered) << c.length;
        if (c.numbered) {
            EXPECT_EQ(std::string(second->GetName()), name + "_0");
        } else {
            EXPECT_STREQ(second->GetName(), "old") << c.length;
            EXPECT_FALSE(scene.m_registry.IsRegistered(second));
            delete second;
        }
    }
}

TEST_F(SceneRegistryTest, ParentOwnedNodesAreNotRegistered)
{
    scene::Node* owned = NewNode(true);
    // A parent-owned node is deleted by its parent, so the registry takes no entry for it and Add
    // returns false.
    EXPECT_FALSE(m_scene.m_registry.Add(owned, "part"));
    EXPECT_EQ(m_scene.m_registry.Find("part"), nullptr);
    delete owned;
}

TEST_F(SceneRegistryTest, RenamingGoesThroughTheRegistryForTopLevelNodes)
{
    scene::Node* tree = Added("tree");
    scene::Node* rock = Added("rock");
    // The name is taken, so the rename numbers it as Add would, and the old entry goes in the same
    // step.
    rock->SetName("tree");
    EXPECT_STREQ(rock->GetName(), "tree_0");
    EXPECT_EQ(m_scene.m_registry.Find("tree_0"), rock);
    EXPECT_EQ(m_scene.m_registry.Find("rock"), nullptr);
    EXPECT_EQ(m_scene.m_registry.Find("tree"), tree);

    // Not registered: the name only.
    scene::Node* loose = NewNode();
    loose->SetName("tree");
    EXPECT_STREQ(loose->GetName(), "tree");
    EXPECT_EQ(m_scene.m_registry.Find("tree"), tree);
    // With a parent: the name only, even when registered.
    tree->AddChild(loose);
    EXPECT_FALSE(m_scene.m_registry.UpdateName(loose, "x"));
    m_scene.DestroyNode(tree, true);
}

// "treefjGSi" and "treeMhEra" share a hash: the registry finds a node only
// under its own name, and a name of a taken hash is a free name of its own.
TEST_F(SceneRegistryTest, FindAnswersOnlyWithTheNameAsked)
{
    // The test rests on this collision. If the hash function changes, a new pair of names is
    // needed, or the checks below would pass without testing anything.
    ASSERT_EQ(ZUL::StringToHash("treefjGSi", 0), ZUL::StringToHash("treeMhEra", 0));
    scene::Node* tree = Added("treefjGSi");
    EXPECT_EQ(m_scene.m_registry.Find("treefjGSi"), tree);
    EXPECT_EQ(m_scene.m_registry.Find("treeMhEra"), nullptr);
    scene::Node* other = Added("treeMhEra");
    EXPECT_STREQ(other->GetName(), "treeMhEra");
    EXPECT_EQ(m_scene.m_registry.Find("treeMhEra"), other);
    EXPECT_EQ(m_scene.m_registry.Find("treeMhEra_0"), nullptr);
    EXPECT_EQ(m_scene.m_registry.Find("treefjGSi"), tree);
    m_scene.CleanUp();
}

// A registered node whose name is cleared is named as a node added without
// a name: Node_0, or the first free number after it.
TEST_F(SceneRegistryTest, ClearingANameGivesTheAutomaticName)
{
    scene::Node* a = Added("a");
    a->SetName(nullptr);
    EXPECT_STREQ(a->GetName(), "Node_0");
    EXPECT_EQ(m_scene.m_registry.Find("Node_0"), a);
    EXPECT_EQ(m_scene.m_registry.Find("a"), nullptr);
    scene::Node* b = Added("b");
    b->SetName(nullptr);
    EXPECT_STREQ(b->GetName(), "Node_1");
    EXPECT_EQ(m_scene.m_registry.Find("Node_1"), b);
    // An empty name is a name: taken, it is numbered after its '_'.
    scene::Node* c = Added("c");
    c->SetName("");
    EXPECT_STREQ(c->GetName(), "_0");
    m_scene.CleanUp();
}

TEST_F(SceneRegistryTest, NodesOfASharedNameLeaveTheOtherNodesEntryAlone)
{
    scene::Node* crate = Added("crate");
    // A child takes names without the registry, so it may share one.
    scene::Node* holder = Added("holder");
    scene::Node* child = NewNode();
    holder->AddChild(child);
    child->SetName("crate");
    EXPECT_STREQ(child->GetName(), "crate");
    // Detached, renaming it does not take the registered crate's entry.
    holder->RemoveChild(child);
    // The entry for "crate" belongs to another node, so the update is refused. Matching by name
    // alone would remove that node's entry.
    EXPECT_FALSE(m_scene.m_registry.UpdateName(child, "box"));
    EXPECT_EQ(m_scene.m_registry.Find("crate"), crate);
    // Takes the shared name again, so that destruction too meets an entry that belongs to another
    // node.
    child->SetNameInternal("crate");
    m_scene.DestroyNode(child, false);
    EXPECT_EQ(m_scene.m_registry.Find("crate"), crate);
    EXPECT_EQ(m_scene.m_registry.m_table.GetCount(), 2u);
    m_scene.CleanUp();
    EXPECT_EQ(m_iDeleted, 3);
}

TEST_F(SceneRegistryTest, ARefusedRenameKeepsTheNodeRegistered)
{
    const std::string longName(250, 'y');
    Added(longName.c_str());
    scene::Node* n = Added("short");
    // The long name is taken and cannot be numbered. The refusal must come before the old entry is
    // given up, or the node would be left without one.
    n->SetName(longName.c_str());
    EXPECT_STREQ(n->GetName(), "short");
    EXPECT_EQ(m_scene.m_registry.Find("short"), n);
    EXPECT_TRUE(Warned("keeps the name short"));
    m_scene.CleanUp();
    EXPECT_EQ(m_iDeleted, 2);
}

TEST_F(SceneRegistryTest, NodesRenamedBehindTheRegistrysBackAreStillDestroyed)
{
    scene::Node* n = Added("first");
    n->SetNameInternal("second");
    // Registration is judged by the node, not by its present name. Otherwise DestroyNode would
    // miss the entry and leave the table pointing at a deleted node.
    EXPECT_TRUE(m_scene.m_registry.IsRegistered(n));
    m_scene.DestroyNode(n, false);
    EXPECT_EQ(m_scene.m_registry.m_table.GetCount(), 0u);
    EXPECT_EQ(m_iDeleted, 1);
}

TEST_F(SceneRegistryTest, DestroyNodeKeepsChildrenWithoutTheFlag)
{
    scene::Node* actor = Added("actor");
    m_scene.m_lActors.PushBack(actor);
    scene::Node* owned = NewNode(true);
    scene::Node* free = NewNode();
    actor->AddChild(owned);
    actor->AddChild(free);
    m_scene.DestroyNode(actor, false);
    // The actor and its parent-owned child. The other child is only detached, and as it was never
    // registered the test deletes it.
    EXPECT_EQ(m_iDeleted, 2);
    EXPECT_EQ(free->GetParent(), nullptr);
    EXPECT_EQ(m_scene.m_lActors.GetCount(), 0);
    delete free;
}

TEST_F(SceneRegistryTest, RecursiveDestroyUnregistersAndUnlistsDescendants)
{
    scene::Node* root = Added("root");
    scene::Node* light = Added("light");
    scene::Node* actor = Added("actor");
    scene::Node* owned = NewNode(true);
    scene::Node* deep = Added("deep");
    m_scene.m_lLights.PushBack(light);
    m_scene.m_lActors.PushBack(actor);
    root->AddChild(light);
    root->AddChild(owned);
    // The actor hangs below a node that has no entry, so the recursive walk must pass through
    // unregistered nodes to reach the registered ones under them.
    owned->AddChild(actor);
    actor->AddChild(deep);
    scene::Node* other = Added("other");
    m_scene.DestroyNode(root, true);
    EXPECT_EQ(m_iDeleted, 5);
    for (const char* name : {"root", "light", "actor", "deep"}) EXPECT_EQ(m_scene.m_registry.Find(name), nullptr);
    EXPECT_EQ(m_scene.m_registry.Find("other"), other);
    EXPECT_EQ(m_scene.m_lLights.GetCount(), 0);
    EXPECT_EQ(m_scene.m_lActors.GetCount(), 0);
}

TEST_F(SceneRegistryTest, ParentOwnedNodesAreNotDestroyedDirectly)
{
    scene::Node* root = Added("root");
    scene::Node* owned = NewNode(true);
    scene::Node* below = NewNode();
    root->AddChild(owned);
    owned->AddChild(below);
    // The node itself stays, since its parent will delete it; the recursive flag still clears
    // everything below it.
    m_scene.DestroyNode(owned, true);
    EXPECT_EQ(m_iDeleted, 1);  // only the node below it
    EXPECT_EQ(root->GetFirstChild(), owned);
    EXPECT_EQ(owned->GetChildCount(), 0);
}

TEST_F(SceneRegistryTest, CleanUpEmptiesEverything)
{
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    scene::Node* nodes[10];
    for (int i = 0; i < 10; ++i) nodes[i] = Added(names[i]);
    // A chain of registered nodes ending in a parent-owned one: clean-up meets each both as an
    // entry and as a child, or only as a child, and must delete it once.
    nodes[0]->AddChild(nodes[1]);
    nodes[1]->AddChild(nodes[2]);
    nodes[2]->AddChild(NewNode(true));
    m_scene.m_lActors.PushBack(nodes[3]);
    m_scene.m_lLights.PushBack(nodes[4]);
    m_scene.m_lDirectionalLights.PushBack(nodes[5]);
    m_scene.m_lTextNodes.PushBack(nodes[6]);
    // Listed but never registered: still the scene's.
    scene::Node* unnamed = NewNode();
    m_scene.m_lActors.PushBack(unnamed);
    m_scene.CleanUp();
    // The ten named nodes, the parent-owned one at the end of the chain and the unnamed actor.
    EXPECT_EQ(m_iDeleted, 12);
    for (const char* name : names) EXPECT_EQ(m_scene.m_registry.Find(name), nullptr);
    EXPECT_EQ(m_scene.m_registry.m_table.GetCount(), 0u);
    EXPECT_EQ(m_scene.m_lActors.GetCount(), 0);
    EXPECT_EQ(m_scene.m_lLights.GetCount(), 0);
    EXPECT_EQ(m_scene.m_lDirectionalLights.GetCount(), 0);
    EXPECT_EQ(m_scene.m_lTextNodes.GetCount(), 0);
    // The scene can be filled again.
    EXPECT_STREQ(Added(nullptr)->GetName(), "Node_0");
}

TEST_F(SceneRegistryTest, ActorsBelowOtherNodesAreDrawnThroughTheirParent)
{
    auto* top = static_cast<ProbeNode*>(Added("top"));
    auto* below = static_cast<ProbeNode*>(Added("below"));
    auto* hidden = static_cast<ProbeNode*>(Added("hidden"));
    auto* text = static_cast<ProbeNode*>(Added("text"));
    for (scene::Node* n :
         {static_cast<scene::Node*>(top), static_cast<scene::Node*>(below), static_cast<scene::Node*>(hidden)})
        m_scene.m_lActors.PushBack(n);
    m_scene.m_lTextNodes.PushBack(text);
    // This node is now both in the actor list and a child of another actor. Drawing it from the
    // list as well would count two renders.
    top->AddChild(below);
    hidden->m_bVisible = 0;
    hidden->AddChild(NewNode(true));
    m_scene.Render();
    EXPECT_EQ(top->m_iRenders, 1);
    EXPECT_EQ(below->m_iRenders, 1);  // once, through top
    // Render is still called on an invisible actor; the flag keeps the walk from reaching its
    // children.
    EXPECT_EQ(hidden->m_iRenders, 1);
    EXPECT_EQ(static_cast<ProbeNode*>(hidden->GetFirstChild())->m_iRenders, 0);
    EXPECT_EQ(text->m_iRenders, 1);
}

}  // namespace
