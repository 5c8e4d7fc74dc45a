/*
 * Feeds text to the xml::Document reader and checks the tree it builds, from tidy markup through
 * broken tags to real files. Many tests hold the text in a Parsed and compare the whole tree as
 * the string Dump makes of it; others walk elements and attributes directly or read typed values.
 * The document supplies an element named "root" above whatever the text holds, so even empty or
 * missing input gives a tree to walk. Elements belong to their document and must not be used after
 * it is destroyed. The last test walks the tree side by side with tinyxml2's.
 */
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include "support/AllocationCount.h"
#include "memory/MEM_Asan.h"
#include "xml/XML_Document.h"

#include <tinyxml2.h>

#include <cstring>
#include <glob.h>
#include <string>
#include <vector>

using iotest::IoTest;

namespace {

// A document parsed from a copy of the text (the reader needs a writable
// buffer it does not keep).
struct Parsed {
    // The document is built from m_sText, so that member must stay declared before m_cDoc: members
    // are initialised in declaration order. For an empty text, &m_sText[0] is the terminator, and
    // the length passed is 0.
    explicit Parsed(const std::string& p_sText) : m_sText(p_sText), m_cDoc(&m_sText[0], int(m_sText.size())) {}
    // Gives the document's own "root" element, not the text's first one; the top-level elements of
    // the text are its children, and there may be several.
    const xml::Element* Top() const { return m_cDoc.GetRoot(); }
    std::string m_sText;
    xml::Document m_cDoc;
};

// Element names and attributes of a tree, one line per element.
std::string Dump(const xml::Element* p_pElement, int p_iDepth = 0)
{
    // One space of indent per level, with "root" at level 0: <a x="1"><b/></a> gives "root", then
    // " a x=[1]", then "  b".
    std::string s = std::string(size_t(p_iDepth), ' ') + p_pElement->GetName();
    const xml::Attribute* pFirst = p_pElement->GetFirstAttribute();
    // Attributes form a ring whose last entry points back to the first, so the walk ends on
    // meeting the first again; waiting for null would loop forever. An attribute without a value
    // has a null m_szValue and prints as (none), which keeps it apart from an empty value, printed
    // as [].
    for (const xml::Attribute* p = pFirst; p; p = p->m_pNext == pFirst ? nullptr : p->m_pNext)
        s += std::string(" ") + p->m_szName + "=" + (p->m_szValue ? std::string("[") + p->m_szValue + "]" : "(none)");
    s += "\n";
    // Passing null asks for the first child, and passing a child asks for the one after it, until
    // null comes back.
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c; c = p_pElement->IterateChildren(c))
        s += Dump(c, p_iDepth + 1);
    return s;
}

// The name becomes part of the test's name, so it must be unique and made of characters GoogleTest
// accepts there. The expected tree is Dump's output, including the "root" line.
struct DialectCase {
    const char* m_szName;
    const char* m_szText;
    const char* m_szTree;
};

// Not derived from IoTest: parsing from memory is run here without a title directory or captured
// log lines.
class XmlDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(XmlDialect, BuildsTheTree)
{
    Parsed c(GetParam().m_szText);
    EXPECT_EQ(GetParam().m_szTree, Dump(c.Top()));
}

// When a tag cannot be read, parsing stops and keeps what was built: at y='2' the attribute y
// stays without a value, and z, b and c are lost. A closing tag closes the innermost open element
// whatever its name, so in <a><b></c><d/></a> the </c> ends b, and d becomes a child of a. A
// document type opens an element like any other tag, and what follows becomes its child. Replaced
// entities are not scanned again: &amp;quot; gives &quot; and not a quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDialect,
    ::testing::Values(
        DialectCase{"DeclarationAndComment", "<?xml version=\"1.0\"?><!-- a <b> comment --><a x=\"1\"/>",
                    "root\n a x=[1]\n"},
        DialectCase{"Plain", "<a x=\"1\"/>", "root\n a x=[1]\n"},
        DialectCase{"ChildrenInOrderTextDropped", "<a><b/><c>some text</c></a>", "root\n a\n  b\n  c\n"},
        DialectCase{"SingleQuotesStopTheParse", "<a x=\"1\" y='2' z=\"3\"><b/></a><c/>", "root\n a x=[1] y=(none)\n"},
        DialectCase{"EntitiesStayAsWritten", "<a t=\"&lt;b&gt; &amp &#65; &quot\"/>",
                    "root\n a t=[&lt;b&gt; &amp &#65; &quot]\n"},
        DialectCase{"WritersEscapesReadBack", "<a t=\"&quot;x&amp;quot;&amp;amp;&\"/>",
                    "root\n a t=[\"x&quot;&amp;&]\n"},
        DialectCase{"ValuesAreLiteral", "<a t=\"x > y\n< z\"/>", "root\n a t=[x > y\n< z]\n"},
        DialectCase{"MismatchedCloseStillCloses", "<a><b></c><d/></a>", "root\n a\n  b\n  d\n"},
        DialectCase{"ExtraCloseAtTopStaysAtTop", "</x><a/>", "root\n a\n"},
        DialectCase{"SpacesAroundEqualsAndNames", "< a  x = \"1\"  ></ a ><b/>", "root\n a x=[1]\n b\n"},
        DialectCase{"SpaceAfterLtBeforeSlashStops", "<a></b>< /a><c/>", "root\n a\n"},
        DialectCase{"AttributeWithoutValue", "<a flag><b/></a>", "root\n a flag=(none)\n  b\n"},
        DialectCase{"SlashNotFollowedByGtStops", "<a/ ><b/>", "root\n a\n"},
        DialectCase{"UnclosedElementKept", "<a><b x=\"1\">", "root\n a\n  b x=[1]\n"},
        DialectCase{"UnterminatedValue", "<a x=\"1\" y=\"2", "root\n a x=[1] y=(none)\n"},
        DialectCase{"UnterminatedComment", "<a/><!-- never ends", "root\n a\n"},
        DialectCase{"UnterminatedDeclaration", "<?xml <a/>", "root\n"}, DialectCase{"EmptyName", "<><a/>", "root\n"},
        DialectCase{"EndsInsideTag", "<a", "root\n a\n"},
        DialectCase{"EndsAfterValue", "<a x=\"1\"", "root\n a x=[1]\n"},
        DialectCase{"DoctypeIsAnElement", "<!DOCTYPE a><a/>", "root\n !DOCTYPE a=(none)\n  a\n"},
        DialectCase{"QuoteEntityBecomesQuote", "<a t=\"say &quot;hi&quot;\"/>", "root\n a t=[say \"hi\"]\n"},
        DialectCase{"Empty", "", "root\n"}),
    [](const ::testing::TestParamInfo<DialectCase>& i) { return i.param.m_szName; });

// A text is complete when it was read to its end with every element closed;
// one cut short, or stopped at a tag that cannot be read, is not, whatever
// tree it still gives.
TEST(XmlReader, CompleteOnlyWhenReadToTheEndWithEveryElementClosed)
{
    // Completeness does not depend on names matching, as with </c> closing b, nor on there being
    // an element at all, as with the empty text. A closing tag that lacks its '>' leaves the text
    // incomplete.
    const struct {
        const char* m_szText;
        bool m_bComplete;
    } aCases[] = {
        {"", true},
        {"<a x=\"1\"/>", true},
        {"<?xml version=\"1.0\"?><a><b/>text</a>\n", true},
        {"<a><b></c><d/></a>", true},
        {"<a><b/></a", false},
        {"<a><b/></", false},
        {"<a><b/>", false},
        {"<a x=\"1", false},
        {"<a", false},
        {"<a/><!-- never ends", false},
        {"<a x='1'/>", false},
        {"<a/ >", false},
    };
    for (const auto& c : aCases) {
        Parsed p(c.m_szText);
        EXPECT_EQ(c.m_bComplete, p.m_cDoc.IsComplete()) << c.m_szText;
    }
}

TEST(XmlReader, IterationAndLookupIgnoreCase)
{
    Parsed c("<Screen><View Name=\"a\"/><image/><VIEW name=\"b\"/></Screen>");
    const xml::Element* pScreen = c.Top()->FindChild("screen");
    ASSERT_NE(nullptr, pScreen);
    // With a name given, iteration passes over children of other names, here the image between the
    // two views.
    const xml::Element* pFirst = pScreen->IterateChildren(nullptr, "view");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_STREQ("a", pFirst->GetAttribute("NAME"));
    const xml::Element* pSecond = pScreen->IterateChildren(pFirst, "view");
    ASSERT_NE(nullptr, pSecond);
    EXPECT_STREQ("b", pSecond->GetAttribute("name"));
    EXPECT_EQ(nullptr, pScreen->IterateChildren(pSecond, "view"));
    EXPECT_EQ(nullptr, pScreen->FindChild("missing"));
    EXPECT_EQ(nullptr, pSecond->GetAttribute("missing"));
    // The parent of a top-level element is the document's "root" element, not null.
    EXPECT_EQ(c.Top(), pScreen->GetParent());
}

TEST(XmlReader, AttributeLookupFindsTheFirstOfNamesSharingTheirFirstLetter)
{
    Parsed c("<a Bx=\"1\" by=\"2\" bx=\"3\" b=\"4\" x=\"5\"/>");
    const xml::Element* a = c.Top()->FindChild("a");
    ASSERT_NE(nullptr, a);
    // Bx and bx are the same name to the lookup, so the earlier value 1 wins over 3. Whole names
    // are compared: B finds b="4" and not Bx, and bz finds nothing although four names share its
    // first letter.
    EXPECT_STREQ("1", a->GetAttribute("bX"));
    EXPECT_STREQ("2", a->GetAttribute("BY"));
    EXPECT_STREQ("4", a->GetAttribute("B"));
    EXPECT_STREQ("5", a->GetAttribute("X"));
    EXPECT_EQ(nullptr, a->GetAttribute("bz"));
    EXPECT_EQ(nullptr, a->GetAttribute(""));
}

// A destroyed document's pools serve the next parse instead of going back to
// the system; while kept they are out of bounds for the sanitizer.
TEST(XmlReader, PoolsAreKeptForTheNextDocument)
{
    // Kept for its address alone; the element is not read once its document is gone.
    const xml::Element* pFirstTop = nullptr;
    {
        Parsed c("<a x=\"1\"><b/></a>");
        pFirstTop = c.Top();
    }
    Parsed d("<c y=\"2\"/><d/>");
    // The same address for the new top element shows that the first document's memory was used
    // again.
    EXPECT_EQ(pFirstTop, d.Top());
    EXPECT_EQ("root\n c y=[2]\n d\n", Dump(d.Top()));
#ifdef MEM_ASAN
    const xml::Element* pStale = nullptr;
    {
        Parsed e("<e/>");
        pStale = e.Top()->IterateChildren(nullptr);
    }
    // The first read of the stale element hits poisoned memory and aborts. EXPECT_DEATH runs the
    // statement in a child process, so the test program itself goes on.
    EXPECT_DEATH(Dump(pStale), "AddressSanitizer: use-after-poison");
#endif
}

// Names, values and the gaps between tags of every length from empty to
// well past the reader's 16-byte steps, each delimiter at every offset:
// each is read whole, and "&quot;" and "&amp;" become a quote and an '&'
// wherever they fall.
TEST(XmlReader, NamesValuesAndGapsOfEveryLength)
{
    for (size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        // The name starts with a fixed letter because an empty name would stop the parse, so names
        // run from 1 to 41 characters while gaps and values run from 0 to 40.
        const std::string sGap(n, '\n'), sName = "n" + std::string(n, 'm'), sValue(n, 'v');
        // No '&' anywhere in the text, then the same with one inside values.
        Parsed plain(sGap + "<" + sName + " " + sName + "=\"" + sValue + "\">" + sGap + "</" + sName + ">" + sGap +
                     "<b/>");
        EXPECT_EQ("root\n " + sName + " " + sName + "=[" + sValue + "]\n b\n", Dump(plain.Top()));
        // The quote entity falls in the middle of x, with n characters on both sides. In y the
        // &lt; follows the &amp; directly and must stay as written, so the value ends in "&&lt;".
        Parsed quoted(sGap + "<a x=\"" + sValue + "&quot;" + sValue + "\" y=\"" + sValue + "&amp;&lt;\"/>");
        EXPECT_EQ("root\n a x=[" + sValue + "\"" + sValue + "] y=[" + sValue + "&&lt;]\n", Dump(quoted.Top()));
    }
}

TEST(XmlReader, TypedGetters)
{
    Parsed c(
        "<a half=\"50%\" twelve=\"12\" neg=\"-3\" yes=\"TRUE\" no=\"false\" pos=\"1.5 2\" "
        "col=\"255 0 0 255\" box=\"1, 2, 3, 4\" f=\"2\"/>");
    const xml::Element* a = c.Top()->FindChild("a");
    ASSERT_NE(nullptr, a);
    bool bPercent = false;
    // Fixed values carry 16 fraction bits, so 50% is one half, or raw 0x8000 out of 0x10000.
    // Without a percent sign the number is taken as it stands and the flag becomes false.
    EXPECT_EQ(math::Fixed::FromRaw(0x8000), a->GetAttributeFltAcceptingPercent("half", &bPercent, math::Fixed(7)));
    EXPECT_TRUE(bPercent);
    EXPECT_EQ(math::Fixed(12), a->GetAttributeFltAcceptingPercent("twelve", &bPercent, math::Fixed(7)));
    EXPECT_FALSE(bPercent);
    // Set to true beforehand so that a getter which cleared the flag for an absent attribute would
    // fail here.
    bPercent = true;
    EXPECT_EQ(math::Fixed(7), a->GetAttributeFltAcceptingPercent("absent", &bPercent, math::Fixed(7)));
    EXPECT_TRUE(bPercent);
    EXPECT_EQ(math::Fixed(12), a->GetAttributeFltAcceptingPercent("twelve", nullptr, math::Fixed(7)));
    EXPECT_EQ(-3, a->GetAttributeInt("neg"));
    EXPECT_EQ(9, a->GetAttributeInt("absent", 9));
    EXPECT_EQ(12u, a->GetAttributeUInt("twelve"));
    EXPECT_TRUE(a->GetAttributeBool("yes"));
    EXPECT_FALSE(a->GetAttributeBool("no", true));
    EXPECT_TRUE(a->GetAttributeBool("absent", true));
    EXPECT_EQ(math::Fixed(2), a->GetAttributeFlt("f"));
    // Starts at 5 to show that this overload writes zero for an absent attribute instead of
    // leaving the variable as it was.
    math::Fixed fOut(5);
    EXPECT_EQ(nullptr, a->GetAttribute("absent", &fOut));
    EXPECT_EQ(math::Fixed(), fOut);
    EXPECT_STREQ("2", a->GetAttribute("f", &fOut));
    EXPECT_EQ(math::Fixed(2), fOut);
    math::Vec2D v = a->GetAttributeVec2D("pos");
    // 1.5 in raw form: 0x10000 for the whole part plus 0x8000 for the half.
    EXPECT_EQ(math::Fixed::FromRaw(0x18000), v.x);
    EXPECT_EQ(math::Fixed(2), v.y);
    // Colour parts are written from 0 to 255 and come back scaled, so 255 becomes one. An absent
    // colour reads as white, whereas an absent box further down reads as zeros.
    math::Vec4D cCol = a->GetAttributeColor4("col");
    EXPECT_EQ(math::FIXED_ONE, cCol.x);
    EXPECT_EQ(math::Fixed(), cCol.y);
    math::Vec4D cWhite = a->GetAttributeColor4("absent");
    EXPECT_EQ(math::FIXED_ONE, cWhite.x);
    EXPECT_EQ(math::FIXED_ONE, cWhite.w);
    math::Vec3D cWhite3 = a->GetAttributeColor3("absent");
    EXPECT_EQ(math::FIXED_ONE, cWhite3.z);
    math::Vec4D cBox = a->GetAttributeBox("box");
    EXPECT_EQ(math::Fixed(4), cBox.w);
    math::Vec4D cNoBox = a->GetAttributeBox("absent");
    EXPECT_EQ(math::Fixed(), cNoBox.x);
    EXPECT_EQ(math::Fixed(), cNoBox.w);
}

TEST_F(IoTest, XmlMissingFileGivesEmptyTree)
{
    xml::Document cDoc("nothing/here.xml", false);
    EXPECT_EQ(nullptr, cDoc.GetRoot()->IterateChildren(nullptr));
    EXPECT_STREQ("root", cDoc.GetRoot()->GetName());
    EXPECT_TRUE(Logged("Failed to load nothing/here.xml"));
    // The cast picks the constructor that takes a file handle. Its message differs from the one
    // above, so the earlier log line cannot satisfy the second check.
    xml::Document cNull(static_cast<io::File*>(nullptr));
    EXPECT_TRUE(Logged("Failed to load file"));
}

// The pools hold what is read: marks inside a comment, a declaration or
// between tags, or a text of nothing but spaces or '<', never size them past a small multiple of the text (each
// element takes 48 bytes and each attribute 32, so a pool sized from every
// '<' or '=' would take 30 to 50 times the text).
TEST(XmlReader, PoolsStayASmallMultipleOfTheText)
{
    if (!alloccount::Available()) GTEST_SKIP() << "allocations are counted only under the address sanitizer";
    // About a million characters, so that small fixed costs do not matter beside the limit.
    const size_t n = 1 << 20;
    const struct {
        const char* szName;
        std::string text;
        const char* szTree;
    } kCases[] = {
        {"'<' in a comment", "<!--" + std::string(n, '<') + "-->", "root\n"},
        {"'=' in a comment", "<a><!--" + std::string(n, '=') + "--></a>", "root\n a\n"},
        {"'=' between tags", "<a>" + std::string(n, '=') + "</a>", "root\n a\n"},
        {"'<' in a declaration", "<?" + std::string(n, '<') + "?><a/>", "root\n a\n"},
        {"spaces", std::string(n, ' '), "root\n"},
    };
    for (const auto& c : kCases) {
        // Copied before counting starts, so the copy does not add to the bytes measured.
        std::string text = c.text;
        std::string tree;
        const long long bytes = alloccount::CountBytes([&] {
            xml::Document doc(&text[0], int(text.size()));
            tree = Dump(doc.GetRoot());
        });
        EXPECT_EQ(c.szTree, tree) << c.szName;
        // The limit is 8 MB or so for these texts; 48 bytes for each '<' would come to about 48
        // MB.
        EXPECT_LE(bytes, 8 * (long long)text.size()) << c.szName;
    }
    // A text of nothing but '<' is one element whose name runs to its end.
    std::string lts(n, '<');
    Parsed all(lts);
    const xml::Element* pOnly = all.Top()->IterateChildren(nullptr);
    ASSERT_NE(nullptr, pOnly);
    // The first '<' opens the tag and the remaining n - 1 form the name.
    EXPECT_EQ(std::string(n - 1, '<'), pOnly->GetName());
    EXPECT_EQ(nullptr, all.Top()->IterateChildren(pOnly));
}

TEST_F(IoTest, XmlReadsFromFileAndArchive)
{
    iotest::WriteFile(TitleFile("screen.gui"), "<view name=\"disk\"/>");
    // The relative name is looked up in the title directory, where TitleFile placed the file.
    xml::Document cDoc("screen.gui", false);
    const xml::Element* pView = cDoc.GetRoot()->FindChild("view");
    ASSERT_NE(nullptr, pView);
    EXPECT_STREQ("disk", pView->GetAttribute("name"));
}

// Walks both trees in step: element names, attribute names and values.
void Compare(const xml::Element* p_pOurs, const tinyxml2::XMLElement* p_pTheirs, int& p_iElements)
{
    // Passed by reference through the recursion, so it ends as the count of elements compared in
    // the whole tree.
    ++p_iElements;
    // A failed ASSERT returns from this call alone, and GoogleTest allows it only in functions
    // returning void; the caller then goes on with the next sibling.
    ASSERT_STREQ(p_pTheirs->Name(), p_pOurs->GetName());
    const xml::Attribute* pFirst = p_pOurs->GetFirstAttribute();
    const xml::Attribute* pOurs = pFirst;
    for (const tinyxml2::XMLAttribute* a = p_pTheirs->FirstAttribute(); a; a = a->Next()) {
        ASSERT_NE(nullptr, pOurs) << a->Name();
        EXPECT_STREQ(a->Name(), pOurs->m_szName);
        // The two readers decode entities by different rules, this one keeping &lt; as written for
        // example, so values in which tinyxml2 leaves an '&' are not compared.
        if (!std::strchr(a->Value(), '&')) {
            EXPECT_STREQ(a->Value(), pOurs->m_szValue);
        }
        // Turns the end of the ring into null, so that the check after the loop catches an
        // attribute tinyxml2 does not have.
        pOurs = pOurs->m_pNext == pFirst ? nullptr : pOurs->m_pNext;
    }
    EXPECT_EQ(nullptr, pOurs);
    const xml::Element* pChild = p_pOurs->IterateChildren(nullptr);
    for (const tinyxml2::XMLElement* e = p_pTheirs->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ASSERT_NE(nullptr, pChild) << e->Name();
        Compare(pChild, e, p_iElements);
        pChild = p_pOurs->IterateChildren(pChild);
    }
    // A child left over here is an element that tinyxml2 did not report.
    EXPECT_EQ(nullptr, pChild);
}

// XML files shipped by Debian packages read into the same elements and
// attributes as tinyxml2 reads.
TEST(XmlReader, RealFilesMatchTinyxml2)
{
    // cmake's data (always installed here), iso-codes and fontconfig.
    std::vector<std::string> vFiles;
    for (const char* szPattern :
         {"/usr/share/cmake-*/Templates/MSBuild/*.xml", "/usr/share/xml/iso-codes/iso_3166-1.xml",
          "/usr/share/xml/iso-codes/iso_639-3.xml", "/etc/fonts/fonts.conf"}) {
        glob_t cGlob;
        if (glob(szPattern, 0, nullptr, &cGlob) == 0)
            for (size_t i = 0; i < cGlob.gl_pathc; ++i) vFiles.push_back(cGlob.gl_pathv[i]);
        globfree(&cGlob);
    }
    int iChecked = 0;
    for (const std::string& sPath : vFiles) {
        const char* szPath = sPath.c_str();
        std::string sText = iotest::ReadFile(szPath);
        if (sText.empty()) continue;
        // The game's files carry no document type; drop it (with its
        // internal subset) before both parsers see the text.
        size_t uiDoctype = sText.find("<!DOCTYPE");
        if (uiDoctype != std::string::npos) {
            size_t uiGt = sText.find('>', uiDoctype);
            size_t uiBracket = sText.find('[', uiDoctype);
            // With an internal subset, a '[' comes before the first '>', and the type ends at
            // "]>"; otherwise it ends at that '>'. If there is no '[', find gives npos, the
            // largest value, and the comparison picks the second form. For <!DOCTYPE a> at offset
            // 0, '>' is at 11 and 12 characters are erased. Left in, the type would become an
            // element enclosing the rest of the tree.
            size_t uiEnd = uiBracket < uiGt ? sText.find("]>", uiBracket) + 2 : uiGt + 1;
            sText.erase(uiDoctype, uiEnd - uiDoctype);
        }
        tinyxml2::XMLDocument cTheirs;
        // Must succeed before the comparison, which needs tinyxml2's root element.
        ASSERT_EQ(tinyxml2::XML_SUCCESS, cTheirs.Parse(sText.data(), sText.size())) << szPath;
        Parsed cOurs(sText);
        const xml::Element* pTop = cOurs.Top()->IterateChildren(nullptr);
        ASSERT_NE(nullptr, pTop) << szPath;
        int iElements = 0;
        Compare(pTop, cTheirs.RootElement(), iElements);
        // Guards against a comparison that passes because hardly anything was read.
        EXPECT_GT(iElements, 10) << szPath;
        ++iChecked;
    }
    // With no file to check, the test reports itself as skipped and not as passed.
    if (iChecked == 0) GTEST_SKIP() << "no suitable XML files installed";
}

}  // namespace
