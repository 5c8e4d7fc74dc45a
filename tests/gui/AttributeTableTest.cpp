// The one-walk attribute table: what it returns for each name is what the
// element's own lookup returns (first match ignoring case, null without a
// value or without a match); and screen files read through it keep reading
// attribute names in any letter case, the first of a repeated name winning.
#include <string>

#include "GuiFixture.h"
#include "gui/GUI_AttributeTable.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

using guitest::GuiTest;

namespace {

const char* const kAttrTableNames[] = {"name", "size", "x", "scale_x", "skip_input_when_handled", "Bg_Color"};
enum { kAttrName, kAttrSize, kAttrX, kAttrScaleX, kAttrSkip, kAttrBgColor };

struct AttrTableCase {
    const char* m_szElement;  // one element, parsed under the document's top
    int m_iName;
    const char* m_szExpected;  // null: no value
};

class AttributeTableCases : public ::testing::TestWithParam<AttrTableCase> {};

TEST_P(AttributeTableCases, GivesTheFirstMatchIgnoringCase)
{
    const AttrTableCase& c = GetParam();
    std::string text = c.m_szElement;
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    const xml::Element* e = doc.GetRoot()->IterateChildren(nullptr);
    ASSERT_NE(nullptr, e);
    static const gui::AttributeNames s_names(kAttrTableNames, 6);
    const gui::AttributeTable table(e, s_names);
    if (c.m_szExpected == nullptr) {
        EXPECT_EQ(nullptr, table.Get(c.m_iName));
    } else {
        EXPECT_STREQ(c.m_szExpected, table.Get(c.m_iName));
    }
    // The element's own lookup of the same name agrees.
    const char* szOwn = e->GetAttribute(kAttrTableNames[c.m_iName]);
    EXPECT_EQ(szOwn, table.Get(c.m_iName));
}

INSTANTIATE_TEST_SUITE_P(
    Names, AttributeTableCases,
    ::testing::Values(AttrTableCase{"<v name=\"a\"/>", kAttrName, "a"},                  // plain
                      AttrTableCase{"<v NAME=\"a\"/>", kAttrName, "a"},                  // upper case in the file
                      AttrTableCase{"<v nAmE=\"a\" name=\"b\"/>", kAttrName, "a"},       // the first of two wins
                      AttrTableCase{"<v x=\"1\" X=\"2\"/>", kAttrX, "1"},                // one letter
                      AttrTableCase{"<v sizes=\"1\" siz=\"2\"/>", kAttrSize, nullptr},   // near names are not it
                      AttrTableCase{"<v names=\"1\" size=\"2\"/>", kAttrName, nullptr},  // a longer name
                      AttrTableCase{"<v scale_X=\"3\"/>", kAttrScaleX, "3"},             // underscore and case
                      AttrTableCase{"<v bg_color=\"1,2,3\"/>", kAttrBgColor, "1,2,3"},   // table name in mixed case
                      AttrTableCase{"<v name=\"\"/>", kAttrName, ""},                    // an empty value is a value
                      AttrTableCase{"<v x=\"1\" name/>", kAttrName, nullptr},            // no value
                      AttrTableCase{"<v/>", kAttrX, nullptr},                            // no attributes
                      AttrTableCase{"<v SKIP_INPUT_WHEN_HANDLED=\"true\"/>", kAttrSkip, "true"},  // the longest
                      AttrTableCase{"<v skip_input_when_handled_=\"true\"/>", kAttrSkip, nullptr}));

TEST(AttributeTable, NamesAreFoundIgnoringCaseAndOthersAreNot)
{
    const gui::AttributeNames names(kAttrTableNames, 6);
    EXPECT_EQ(kAttrName, names.Find("NaMe"));
    EXPECT_EQ(kAttrBgColor, names.Find("bg_color"));
    EXPECT_EQ(kAttrX, names.Find("X"));
    EXPECT_EQ(-1, names.Find("y"));
    EXPECT_EQ(-1, names.Find(""));
    EXPECT_EQ(-1, names.Find(nullptr));
    EXPECT_EQ(-1, names.Find("skip_input_when_handledd"));
}

// Generic attributes written in capitals, or twice, read as before: the
// first of a name counts whatever its letter case.
TEST_F(GuiTest, GenericAttributesMatchIgnoringCaseAndTheFirstOfANameWins)
{
    auto root = Load(
        "<view NAME=\"first\" name=\"second\" VISIBLE=\"false\" Depth=\"3\" depth=\"9\" X=\"7\" Tag=\"12\" "
        "Keep_Order=\"TRUE\" FILTER_MODE=\"nearest\" filter_mode=\"linear\"/>");
    ASSERT_EQ(1, root->m_lChildren.GetCount());
    gui::View* v = static_cast<gui::View*>(*root->m_lChildren.First());
    EXPECT_STREQ("first", v->GetName());
    EXPECT_FALSE(v->m_bVisible);
    EXPECT_EQ(3, v->m_iDepth);
    EXPECT_EQ(7.0f, static_cast<float>(v->m_vMargin.x));
    EXPECT_EQ(12, v->GetTag());
    EXPECT_TRUE(v->m_bKeepOrder);
    EXPECT_EQ(0, v->m_eFilterMode);
    EXPECT_TRUE(v->IsABMActive(0));
    EXPECT_TRUE(v->IsABMActive(27));
    EXPECT_TRUE(v->IsABMActive(33));
    EXPECT_TRUE(v->IsABMActive(36));
}

}  // namespace
