// Placeholder views for elements of unknown types: kept attributes, type
// name, size from the parent, clones, and the half-transparent rectangle.
#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "PropertyProbe.h"
#include <algorithm>

#include "gui/GUI_UnKnown.h"
#include "xml/XML_Writer.h"

namespace guitest {
namespace {

using zoqtest::RGBA;

std::vector<std::string> Kept(const gui::UnKnown* p_p)
{
    std::vector<std::string> r;
    for (const gui::UnKnown::AttributeRecord* a = p_p->GetAttributes(); a != nullptr; a = a->m_pNext) {
        r.push_back(std::string(a->m_szName) + "=" + a->m_szValue);
        if (a->m_pNext != nullptr) {
            EXPECT_EQ(a->m_pNext->m_pPrev, a);
        }
    }
    return r;
}

class PlaceholderTest : public GuiHeadlessTest {
protected:
    void SetUp() override
    {
        GuiHeadlessTest::SetUp();
        gui::View::RegisterType("gizmo", gui::UnKnown::CreateFromXML);
    }
};

TEST_F(PlaceholderTest, KeepsEveryAttributeAndItsTypeName)
{
    auto root = Load(El("view")
                         .A("size", "60,30")
                         .C(El("gizmo").A("name", "g").A("x", "10").A("spin", "fast"))
                         .C(El("gizmo"))
                         .Xml());
    gui::View* parent = root->GetChild(0);
    ASSERT_EQ(parent->GetChildCount(), 2);
    gui::UnKnown* g = static_cast<gui::UnKnown*>(parent->GetSubview("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetTypeName(), "gizmo");
    EXPECT_EQ(g->m_vPos.x, F(10));
    EXPECT_EQ(Kept(g), (std::vector<std::string>{"name=g", "x=10", "spin=fast"}));
    gui::UnKnown* bare =
        static_cast<gui::UnKnown*>(parent->GetChild(0) == g ? parent->GetChild(1) : parent->GetChild(0));
    EXPECT_EQ(bare->GetAttributes(), nullptr);

    // Saving writes the view's attributes, then the kept ones it did not write.
    xml::Writer::Element e;
    g->SaveAttributes(&e);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < e.m_lNames.GetCount(); ++i) names.push_back(e.m_lNames[i]);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "spin");
    EXPECT_EQ(std::count(names.begin(), names.end(), "name"), 1);
    EXPECT_STREQ(e.m_lValues[e.m_lValues.GetCount() - 1], "fast");

    std::unique_ptr<gui::View> copy(g->Clone());
    gui::UnKnown* c = static_cast<gui::UnKnown*>(copy.get());
    EXPECT_STREQ(c->GetTypeName(), "gizmo");  // the clone takes the type name too
    EXPECT_EQ(Kept(c), Kept(g));
    std::unique_ptr<gui::View> bareCopy(bare->Clone());
    EXPECT_EQ(static_cast<gui::UnKnown*>(bareCopy.get())->GetAttributes(), nullptr);
}

// Each attribute is written once, whether the view wrote it under a name of
// its own or the placeholder kept it, and the saved element reads back to
// the same view.
TEST_F(PlaceholderTest, SavesEachAttributeOnce)
{
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"name", "g"}, {"x", "10"}, {"y", "6"}, {"size", "40,20"}, {"spin", "fast"}},
        {{"x", "25%"}, {"width", "30"}, {"height", "12"}, {"align_x", "center"}, {"scale_x", "2"}, {"tag", "7"}},
        {{"name", "z"}, {"x", "0"}, {"rotation", "90"}, {"color", "255,0,0,255"}},
    };
    for (const auto& attrs : cases) {
        El g("gizmo");
        for (const auto& a : attrs) g.A(a.first, a.second);
        auto root = Load(El("view").A("size", "200,100").C(g).Xml());
        gui::View* v = root->GetChild(0)->GetChild(0);
        ASSERT_NE(v, nullptr);
        xml::Writer::Element e;
        v->SaveAttributes(&e);
        std::vector<std::string> names;
        El again("gizmo");
        for (uint32_t i = 0; i < e.m_lNames.GetCount(); ++i) {
            names.push_back(e.m_lNames[i]);
            again.A(e.m_lNames[i], e.m_lValues[i]);
        }
        for (const std::string& n : names) EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << again.Xml();
        for (const auto& a : attrs) EXPECT_EQ(std::count(names.begin(), names.end(), a.first), 1) << a.first;
        auto root2 = Load(El("view").A("size", "200,100").C(again).Xml());
        gui::View* back = root2->GetChild(0)->GetChild(0);
        ASSERT_NE(back, nullptr) << again.Xml();
        EXPECT_EQ(back->m_vPos.x, v->m_vPos.x) << again.Xml();
        EXPECT_EQ(back->m_vPos.y, v->m_vPos.y) << again.Xml();
        EXPECT_EQ(back->m_vSize.x, v->m_vSize.x) << again.Xml();
        EXPECT_EQ(back->m_vSize.y, v->m_vSize.y) << again.Xml();
        EXPECT_EQ(Kept(static_cast<gui::UnKnown*>(back)).size(), names.size()) << again.Xml();
    }
}

// The rectangle takes the parent's size when the view has none and is drawn
// white at half alpha over black.
TEST_F(PlaceholderTest, DrawsAHalfTransparentRectangleOfItsParentsSize)
{
    auto root = Load(El("view").A("x", "100").A("y", "50").A("size", "60,30").C(El("gizmo").A("x", "5")).Xml());
    Frame(*root);
    EXPECT_EQ(Px(110, 60), (RGBA{127, 127, 127, 191}));
    EXPECT_EQ(Px(163, 78), (RGBA{127, 127, 127, 191}));
    EXPECT_EQ(Px(166, 60), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Px(102, 60), (RGBA{0, 0, 0, 255}));
}

// A placeholder exposes the view's set, not the attributes it keeps.
TEST_F(PlaceholderTest, PropertySetIsTheViewsOwn)
{
    auto root = Load(El("view").C(El("gizmo").A("name", "g").A("spin", "fast")).Xml());
    gui::View* g = root->GetSubview("g");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetTypeName(), "gizmo");
    auto s = Collect(g);
    EXPECT_EQ(Names(*s), ViewNames());
    EXPECT_EQ(Text(*s, "name"), "g");
}

}  // namespace
}  // namespace guitest
