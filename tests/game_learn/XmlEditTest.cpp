// The status file's tree editor: attributes without a value are unlinked
// wherever they stand in an element's ring, and in every element below.
#include <gtest/gtest.h>

#include <string>

#include "data/XmlEdit.h"
#include "xml/XML_Document.h"

namespace learntest {
namespace {

// The element's attributes as "name=value" (or "name" without a value), in
// ring order, checked against the backward links on the way.
std::string AttributesOf(const xml::Element* p_pElement)
{
    std::string out;
    const xml::Attribute* first = p_pElement->m_pFirstAttribute;
    for (const xml::Attribute* a = first; a; a = a->m_pNext == first ? nullptr : a->m_pNext) {
        EXPECT_EQ(a, a->m_pNext->m_pPrev) << a->m_szName;
        if (!out.empty()) out += ' ';
        out += a->m_szName;
        if (a->m_szValue) out += std::string("=") + a->m_szValue;
    }
    return out;
}

TEST(XmlEditTest, AttributesWithoutValueAreUnlinkedWhereverTheyStand)
{
    struct Case {
        const char* m_szWithout;  // the names whose values are taken away
        const char* m_szLeft;
    };
    const Case cases[] = {
        {"", "a=1 b=2 c=3 d=4"}, {"a", "b=2 c=3 d=4"}, {"b", "a=1 c=3 d=4"}, {"d", "a=1 b=2 c=3"},
        {"ac", "b=2 d=4"},       {"ab", "c=3 d=4"},    {"bd", "a=1 c=3"},    {"abcd", ""},
    };
    for (const Case& c : cases) {
        char text[] = "<top a=\"1\" b=\"2\" c=\"3\" d=\"4\"><inner a=\"1\" b=\"2\" c=\"3\" d=\"4\"/></top>";
        xml::Document doc(text, static_cast<int>(sizeof(text) - 1));
        xml::Element* top = doc.GetRoot()->m_pFirstChild;
        ASSERT_NE(nullptr, top);
        xml::Element* inner = top->m_pFirstChild;
        ASSERT_NE(nullptr, inner);
        for (xml::Element* e : {top, inner})
            for (const char* n = c.m_szWithout; *n; ++n)
                XmlEdit::FindAttribute(e, std::string(1, *n).c_str())->m_szValue = nullptr;
        XmlEdit::RemoveAttributesWithoutValue(top);
        EXPECT_EQ(c.m_szLeft, AttributesOf(top)) << c.m_szWithout;
        EXPECT_EQ(c.m_szLeft, AttributesOf(inner)) << c.m_szWithout;
    }
}

}  // namespace
}  // namespace learntest
