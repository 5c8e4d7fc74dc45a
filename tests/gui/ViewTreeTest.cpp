// The view tree: child order by depth, moves between parents, lookups,
// the attribute bit mask, on-top entries, destroy listeners and copies.
#include "GuiFixture.h"

using guitest::ChildNames;
using guitest::GuiTest;

namespace {

// The constructor only records the parent; AddSubview puts the view in the parent's list. The
// depth is set before that because the place in the list is chosen from it. The parent then owns
// the view, and the returned pointer is only for looking at it.
gui::View* Child(gui::View* p_pParent, const char* p_szName, int p_iDepth)
{
    gui::View* v = new gui::View(p_szName, p_pParent);
    v->m_iDepth = p_iDepth;
    p_pParent->AddSubview(v);
    return v;
}

}  // namespace

TEST_F(GuiTest, EqualDepthsGoInFrontOfEarlierSiblings)
{
    gui::View root("root", nullptr);
    Child(&root, "first5", 5);
    Child(&root, "zero", 0);
    Child(&root, "second5", 5);
    // The list runs from low to high depth, and a new view goes before those of its own depth:
    // first5 alone, then zero before it, then second5 between the two.
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"zero", "second5", "first5"}));
    // A new depth re-sorts; the current depth leaves the list alone.
    root.GetSubview("zero")->SetDepth(9);
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"second5", "first5", "zero"}));
    // Taking first5 out and inserting it again at depth 5 would put it before second5, so the
    // unchanged order shows that nothing was moved.
    root.GetSubview("first5")->SetDepth(5);
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"second5", "first5", "zero"}));
}

TEST_F(GuiTest, AddSubviewMovesAChildBetweenParents)
{
    gui::View a("a", nullptr), b("b", nullptr);
    gui::View* c = Child(&a, "c", 0);
    // The move has to take c out of a's list as well: each parent deletes its listed children, so
    // a view in two lists would be deleted twice.
    b.AddSubview(c);
    EXPECT_EQ(a.GetChildCount(), 0);
    EXPECT_EQ(c->m_pParent, &b);
    EXPECT_EQ(ChildNames(&b), (std::vector<std::string>{"c"}));
}

TEST_F(GuiTest, BringToFrontListsAnUnlistedViewWhoseParentIsSet)
{
    gui::View root("root", nullptr);
    Child(&root, "a", 0);
    gui::View* pending = new gui::View("pending", &root);  // parent set, not listed
    EXPECT_EQ(root.GetChildCount(), 1);
    // BringToFront moves a view to the end of the list and SendToBack to its start, whereas
    // AddSubview puts a new view before its equals.
    pending->BringToFront();
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"a", "pending"}));
    root.GetSubview("a")->BringToFront();
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"pending", "a"}));
    root.GetSubview("a")->SendToBack();
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"a", "pending"}));
    gui::View orphan("orphan", nullptr);
    orphan.BringToFront();  // no parent: nothing happens
}

TEST_F(GuiTest, LookupsSearchDepthFirstWithLimitsAndPrefixes)
{
    gui::View root("root", nullptr);
    gui::View* first = Child(&root, "first", 0);
    gui::View* grand = Child(first, "target", 0);
    Child(&root, "target", 1);
    // The search goes down through "first" before it reaches the second child of root, so the
    // deeper "target" wins. A limit of 0 stays with the direct children, and -1 sets no limit.
    EXPECT_EQ(root.GetSubview("target"), grand);
    EXPECT_EQ(root.GetSubview("target", 0), root.GetChild(1));
    EXPECT_EQ(root.GetSubview("target", -1), grand);
    EXPECT_EQ(root.GetSubview("Target"), nullptr);
    EXPECT_EQ(root.GetSubViewWithPrefix("tar", -1), grand);
    EXPECT_EQ(root.GetSubViewWithPrefixAndDepth("tar", 0, -1), root.GetChild(1));
    grand->SetTag(7);
    EXPECT_EQ(root.GetSubviewWithTag(7), grand);
    EXPECT_EQ(root.GetChildByID(7), nullptr);
    // A negative index gives the first child here, while GetChild past the end gives null.
    EXPECT_EQ(root.GetSubviewWithIndex(-3), first);
    EXPECT_EQ(root.GetChild(2), nullptr);
    // GetRoot looks for a view marked m_bIsRoot and gives null while there is none; GetTrueRoot
    // goes to the top of the parent chain without needing the mark.
    EXPECT_EQ(root.GetRoot(), nullptr);
    EXPECT_EQ(grand->GetTrueRoot(), &root);
    first->m_bIsRoot = true;
    EXPECT_EQ(grand->GetRoot(), first);
}

TEST_F(GuiTest, NamesOfTheTwoConstructors)
{
    // The cast names the constructor meant, as a bare nullptr converts to either pointer type.
    gui::View coded(static_cast<const char*>(nullptr), nullptr);
    EXPECT_EQ(coded.GetName(), nullptr);
    gui::View fromXml(static_cast<const xml::Element*>(nullptr), nullptr, false, nullptr);
    ASSERT_NE(fromXml.GetName(), nullptr);
    EXPECT_STREQ(fromXml.GetName(), "");
    // A root covers the screen; a child takes its parent's size.
    EXPECT_EQ(coded.m_vSize.x, math::Fixed(480));
    gui::View child("c", &coded);
    EXPECT_EQ(child.m_vSize.y, math::Fixed(272));
}

TEST_F(GuiTest, AttributeMaskBitsAndGroupNames)
{
    gui::View v("v", nullptr);
    // Bit 36, set further down, is the last one accepted; 37 is refused and also reads as
    // inactive.
    EXPECT_FALSE(v.SetABM(37, true));
    EXPECT_FALSE(v.IsABMActive(37));
    // One name can stand for several bits: "size" switches on both 5 and 6.
    EXPECT_TRUE(v.SetABM("size", true));
    EXPECT_TRUE(v.IsABMActive(5));
    EXPECT_TRUE(v.IsABMActive(6));
    EXPECT_TRUE(v.IsABMActive("Position_Type_X"));
    EXPECT_FALSE(v.SetABM("nonsense", true));
    EXPECT_TRUE(v.SetABM("pivot_name", true));
    EXPECT_TRUE(v.IsABMActive(18));
    EXPECT_TRUE(v.SetABM(36, true));
    EXPECT_TRUE(v.IsABMActive("filter_mode"));
}

TEST_F(GuiTest, OnTopEntriesAreRemovedTogether)
{
    {
        gui::View v("v", nullptr);
        v.SetOnTop();
        // A second call adds a second entry for the same view. One RemoveFromOnTop drops both, and
        // the emptied list goes back to null, so its users must check the pointer first.
        v.SetOnTop();
        ASSERT_NE(gui::View::m_plOnTop, nullptr);
        EXPECT_EQ(gui::View::m_plOnTop->GetCount(), 2);
        v.RemoveFromOnTop();
        EXPECT_EQ(gui::View::m_plOnTop, nullptr);
        v.SetOnTop();
    }
    // The destructor takes an on-top view out of the list.
    EXPECT_EQ(gui::View::m_plOnTop, nullptr);
}

TEST_F(GuiTest, DestroyListenersRunInSlotOrderAndAFifthIsRefused)
{
    // The lambda captures nothing so that it can serve as a plain function pointer; the record
    // therefore has to be static, and is cleared because it outlives a run of the test.
    static std::vector<intptr_t> s_order;
    s_order.clear();
    gui::View* v = new gui::View("v", nullptr);
    auto fn = [](gui::View*, void* p) { s_order.push_back(reinterpret_cast<intptr_t>(p)); };
    // There are four slots, so the fifth call is logged and leaves no listener. Removal matches
    // the data pointer as well as the function: only 2 goes, and 1, 3 and 4 keep their order.
    for (intptr_t i = 1; i <= 5; ++i) v->AddDestroyListener(fn, reinterpret_cast<void*>(i));
    EXPECT_TRUE(Logged("destroy-listener"));
    v->RemoveDestroyListener(fn, reinterpret_cast<void*>(2));
    delete v;
    EXPECT_EQ(s_order, (std::vector<intptr_t>{1, 3, 4}));
}

TEST_F(GuiTest, DeletingAParentDeletesItsSubtreeAndUnlistsEveryView)
{
    // The list is null until a view has been made, and may hold views from elsewhere, so the
    // counts are compared with this starting value.
    int iBefore = gui::View::m_plAllViews != nullptr ? gui::View::m_plAllViews->GetCount() : 0;
    gui::View* root = new gui::View("root", nullptr);
    Child(Child(root, "a", 0), "b", 0);
    EXPECT_EQ(gui::View::m_plAllViews->GetCount(), iBefore + 3);
    delete root;
    EXPECT_EQ(gui::View::m_plAllViews->GetCount(), iBefore);
}

// Views leave the list of all views in any order, the others keeping theirs;
// a view made before a Cleanup leaves the list made after it untouched.
TEST_F(GuiTest, TheListOfAllViewsLosesExactlyTheDeletedViews)
{
    auto Listed = [] {
        std::vector<std::string> names;
        for (ZUL::ListIterator it = gui::View::m_plAllViews->First(); !it.IsEnd(); ++it)
            names.push_back(static_cast<gui::View*>(*it)->GetName());
        return names;
    };
    // Starts from a forgotten list, so that Listed sees only the views made below.
    gui::View::Cleanup();
    std::vector<gui::View*> views;
    for (int i = 0; i < 40; ++i) views.push_back(new gui::View(("v" + std::to_string(i)).c_str(), nullptr));
    // Takes out 0, 3, 6 up to 39, which covers both ends of the list; the 26 views left must keep
    // the order they were made in.
    for (int i = 0; i < 40; i += 3) delete views[i];  // across several node chunks
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) expected.push_back("v" + std::to_string(i));
    EXPECT_EQ(Listed(), expected);
    for (int i = 39; i >= 0; --i)
        if (i % 3 != 0) delete views[i];
    EXPECT_EQ(gui::View::m_plAllViews->GetCount(), 0);

    gui::View* old = new gui::View("old", nullptr);
    gui::View::Cleanup();  // forgets the list; the view lives on
    gui::View* young = new gui::View("young", nullptr);
    // The old view is no longer listed, so its destructor must not take out another view's entry
    // in the new list.
    delete old;
    EXPECT_EQ(Listed(), std::vector<std::string>{"young"});
    delete young;
    EXPECT_EQ(gui::View::m_plAllViews->GetCount(), 0);
}

TEST_F(GuiTest, CloneOfAChildBecomesASiblingInFrontOfItsSource)
{
    gui::View root("root", nullptr);
    gui::View* src = Child(&root, "src", 0);
    Child(src, "inner", 0);
    src->AddEvent("OnX", "call(F, 1)");
    src->m_vPos.x = math::Fixed(12);
    gui::View* copy = src->Clone();
    EXPECT_EQ(copy->m_pParent, &root);
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"src", "src"}));
    // Both siblings are called "src", so only the pointer shows which is which. The copy has its
    // source's depth and goes before it, as any newly added equal does.
    EXPECT_EQ(root.GetChild(0), copy);
    EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"inner"}));
    // The source still has its own "inner": the clone copies the children and does not take them
    // over.
    EXPECT_EQ(ChildNames(src), (std::vector<std::string>{"inner"}));
    EXPECT_EQ(copy->GetEventCount(), 1);
    EXPECT_EQ(copy->m_vPos.x, math::Fixed(12));
}
