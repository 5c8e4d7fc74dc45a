/*
 * Checks the XML writer and the document saver by comparing their output byte for byte. Tests on
 * the XmlWriterTest fixture write into a memory file that the fixture opens and closes, and Text
 * turns its buffer into a string to compare or to parse again with xml::Document. Tests on plain
 * IoTest parse a string, save the tree with UpdateFile or SaveTag and look at the result,
 * including saves that are made to fail. The two paths format differently: the writer leaves a
 * space before the slash of a closed element and breaks lines on request, while the saver writes
 * no such space and puts each tag on its own line.
 */
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include "ZUL_List.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Escape.h"
#include "xml/XML_Writer.h"

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

using iotest::IoTest;

namespace {

// The text a writer put into a memory file.
std::string Text(io::File* p_pFile)
{
    unsigned char* p = p_pFile->GetMemFileBufferPtr();
    // The length comes from GetSize, so the buffer needs no terminator, and a file without a
    // buffer reads as an empty string.
    return p ? std::string(reinterpret_cast<char*>(p), size_t(p_pFile->GetSize())) : std::string();
}

class XmlWriterTest : public IoTest {
protected:
    void SetUp() override
    {
        IoTest::SetUp();
        // The 256 is no ceiling on the output: tests below write 300 characters and more into this
        // file.
        m_pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    }
    void TearDown() override
    {
        io::File::Close(m_pFile);
        IoTest::TearDown();
    }
    io::File* m_pFile = nullptr;
};

TEST_F(XmlWriterTest, ExactOutput)
{
    // One script of writer calls, the exact bytes it must produce and the depth the writer must be
    // left at.
    struct Case {
        const char* m_szName;
        void (*m_pfnWrite)(xml::Writer&);
        const char* m_szText;
        int m_iDepth;
    } aCases[] = {
        {"self-closing leaf", [](xml::Writer& w) { w.WriteElement("a", true, "k", "v"); }, "<a k=\"v\" />", 0},
        {"open child close",
         [](xml::Writer& w) {
             w.WriteElement("a", false, nullptr, nullptr);
             w.WriteLineBreak();
             w.WriteElement("b", true, "x", "1", "y", "2");
             w.WriteLineBreak();
             w.WriteClosingTag("a");
             w.WriteLineBreak();
         },
         "<a>\n\t<b x=\"1\" y=\"2\" />\n</a>\n", 0},
        {"nested depth",
         [](xml::Writer& w) {
             // No line breaks are written here, so the tabs follow the previous tag directly: none
             // before a, one before b, two before c. Closing b first lowers the depth from 2 to 1
             // and then indents by one tab, and since a stays open the case ends at depth 1.
             w.WriteElement("a", false, nullptr, nullptr);
             w.WriteElement("b", false, nullptr, nullptr);
             w.WriteElement("c", true, nullptr, nullptr);
             w.WriteClosingTag("b");
         },
         "<a>\t<b>\t\t<c />\t</b>", 1},
        {"two names one value", [](xml::Writer& w) { w.WriteElement("a", true, "k", "v", "j", nullptr); },
         "<a k=\"v\" />", 0},
        {"null value skipped",
         [](xml::Writer& w) {
             // A null on either side drops the whole attribute, the leading space included, so the
             // file stays empty.
             w.WriteAttribute("k", nullptr);
             w.WriteAttribute(nullptr, "v");
         },
         "", 0},
        {"quote escaped", [](xml::Writer& w) { w.WriteAttribute("k", "say \"hi\""); }, " k=\"say &quot;hi&quot;\"", 0},
        {"unpaired close keeps depth 0", [](xml::Writer& w) { w.WriteClosingTag("a"); }, "</a>", 0},
    };
    for (const Case& c : aCases) {
        // Each case needs an empty file and a writer at depth 0. The new file goes back into
        // m_pFile so that TearDown closes the last one.
        io::File::Close(m_pFile);
        m_pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
        xml::Writer cWriter(m_pFile);
        c.m_pfnWrite(cWriter);
        EXPECT_EQ(c.m_szText, Text(m_pFile)) << c.m_szName;
        EXPECT_EQ(c.m_iDepth, cWriter.GetDepth()) << c.m_szName;
    }
}

TEST_F(XmlWriterTest, ElementRecordCopiesValuesWhole)
{
    xml::Writer::Element cElement;
    cElement.m_szName = "node";
    // Allocated with new[] and not deleted here, because m_bOwnsNames below leaves the array to
    // the record.
    char* szName = new char[256];
    std::strcpy(szName, "long");
    cElement.m_lNames.Add(szName);
    cElement.m_bOwnsNames = true;
    std::string sLong(300, 'x');
    cElement.AddValue(sLong.c_str());
    // This compares addresses, not text: the record must hold its own array, and the next check
    // shows that the copy has the full length.
    EXPECT_NE(cElement.m_lValues[0], sLong.c_str());  // a copy
    EXPECT_EQ(300u, std::strlen(cElement.m_lValues[0]));
    xml::Writer cWriter(m_pFile);
    cWriter.WriteElement(&cElement, true);
    EXPECT_EQ("<node long=\"" + std::string(300, 'x') + "\" />", Text(m_pFile));
}

// Whatever a value holds, what the writer writes the reader reads back.
TEST_F(XmlWriterTest, ValuesReadBackUnchanged)
{
    // The hard values are those that already look escaped. The text a&quot;b must come back as
    // those same characters and not as a quote, and &quot without its semicolon must stay as it
    // is.
    const char* aValues[] = {"plain",     "say \"hi\"",  "\"",       "a < b > c & d", "&amp; &lt; &#34;",
                             "tab\there", "line\nbreak", "",         "'single'",      "\"\"\"",
                             "a&quot;b",  "&amp;quot;",  "&&quot;&", "&amp",          "&quot"};
    xml::Writer cWriter(m_pFile);
    cWriter.WriteElement("list", false, nullptr, nullptr);
    for (const char* sz : aValues) {
        cWriter.WriteElement("item", true, "v", sz);
        cWriter.WriteLineBreak();
    }
    cWriter.WriteClosingTag("list");
    std::string sText = Text(m_pFile);
    // The document is handed the string's own writable buffer, so sText is declared first and
    // outlives cDoc.
    xml::Document cDoc(&sText[0], int(sText.size()));
    const xml::Element* pList = cDoc.GetRoot()->FindChild("list");
    ASSERT_NE(nullptr, pList);
    const xml::Element* pItem = nullptr;
    for (const char* sz : aValues) {
        // Passing null gives the first child and passing a child gives the next one, so the items
        // arrive in the order in which they were written.
        pItem = pList->IterateChildren(pItem);
        ASSERT_NE(nullptr, pItem) << sz;
        EXPECT_STREQ(sz, pItem->GetAttribute("v"));
    }
}

// A value is written as it is but for a double quote and an '&' that would
// read back as an escape; other entity texts keep their bytes.
TEST_F(XmlWriterTest, OnlyQuotesAndEscapeLikeAmpersandsAreEscaped)
{
    // In the last case the first ampersand is followed by another ampersand and stays, while the
    // second one starts &quot; and becomes &amp;quot;. In the second case &amp has no semicolon,
    // so it is not an escape and keeps its bytes.
    const struct {
        const char* szValue;
        const char* szWritten;
    } cases[] = {
        {"a & b", "a & b"},     {"&lt;&#34;&amp", "&lt;&#34;&amp"}, {"x\"y", "x&quot;y"}, {"a&quot;b", "a&amp;quot;b"},
        {"&amp;", "&amp;amp;"}, {"&&quot;", "&&amp;quot;"},
    };
    for (const auto& c : cases) {
        io::File::Close(m_pFile);
        m_pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
        xml::Writer cWriter(m_pFile);
        cWriter.WriteElement("e", true, "v", c.szValue);
        EXPECT_EQ(std::string("<e v=\"") + c.szWritten + "\" />", Text(m_pFile)) << c.szValue;
    }
}

TEST_F(IoTest, UpdateFileWritesTheTreeBack)
{
    std::string sText =
        "<?xml version=\"1.0\"?>\n<first a=\"1\" b=\"x &quot;y&quot;\"><child/><child c=\"2\"/></first>"
        "<!-- note --><second/>";
    xml::Document cDoc(&sText[0], int(sText.size()));
    ASSERT_TRUE(cDoc.UpdateFile("out.xml", false));
    // The XML declaration and the note are not written back, both top-level elements are, and the
    // quotes inside b are escaped again.
    EXPECT_EQ("<first a=\"1\" b=\"x &quot;y&quot;\">\n\t<child/>\n\t<child c=\"2\"/>\n</first>\n<second/>\n",
              iotest::ReadFile(TitleFile("out.xml")));
    // A long value survives the trip (nothing is cut to a fixed buffer).
    std::string sLong = "<a v=\"" + std::string(5000, 'z') + "\"/>";
    xml::Document cLong(&sLong[0], int(sLong.size()));
    ASSERT_TRUE(cLong.UpdateFile("long.xml", false));
    EXPECT_EQ(sLong + "\n", iotest::ReadFile(TitleFile("long.xml")));
}

TEST_F(IoTest, UpdateFileKeepsThePreviousFileWhenTheWriteFails)
{
    iotest::WriteFile(TitleFile("status.xml"), "<old/>\n");
    std::string sText = "<new value=\"1\"/>";
    xml::Document cDoc(&sText[0], int(sText.size()));
    for (standin::AtomicFault eFault :
         {standin::AtomicFault::Flush, standin::AtomicFault::Sync, standin::AtomicFault::Rename}) {
        // Each fault makes a different stage of the save fail. It is switched off before the
        // checks so that it cannot leak into a later save.
        standin::InjectAtomicFault(eFault);
        EXPECT_FALSE(cDoc.UpdateFile("status.xml", false));
        standin::InjectAtomicFault(standin::AtomicFault::Off);
        EXPECT_EQ("<old/>\n", iotest::ReadFile(TitleFile("status.xml")));
    }
    // A target that cannot be opened for writing (a directory in its place).
    MakeDir("blocked.xml");
    // No fault is injected here, so the refusal comes from the directory alone. The save after it
    // shows that the same document still works after four failed attempts.
    EXPECT_FALSE(cDoc.UpdateFile("blocked.xml", false));
    ASSERT_TRUE(cDoc.UpdateFile("status.xml", false));
    EXPECT_EQ("<new value=\"1\"/>\n", iotest::ReadFile(TitleFile("status.xml")));
}

// The disk fills up in the middle of the write: the short write is seen,
// nothing is committed and the previous file stays whole.
TEST_F(IoTest, UpdateFileSurvivesAWriteThatStopsHalfway)
{
    std::string sOld = "<old keep=\"me\"/>\n";
    iotest::WriteFile(TitleFile("big.xml"), sOld);
    std::string sText = "<list>";
    // Each item takes at least 51 bytes, so the text exceeds 250,000 bytes and cannot fit under
    // the limit of 65,536 set below.
    for (int i = 0; i < 5000; ++i)
        sText += "<item value=\"" + std::to_string(i) + " some longer text to fill the file\"/>";
    sText += "</list>";
    xml::Document cDoc(&sText[0], int(sText.size()));

    struct rlimit cOld;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &cOld));
    struct rlimit cSmall = cOld;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    cSmall.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
    // returns an error that the saver can see.
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &cSmall));
    bool bWritten = cDoc.UpdateFile("big.xml", false);
    // The limit and the handler are put back before any check on the result, so a failing check
    // cannot leave them changed for other tests.
    setrlimit(RLIMIT_FSIZE, &cOld);
    std::signal(SIGXFSZ, pfnOld);

    EXPECT_FALSE(bWritten);
    EXPECT_EQ(sOld, iotest::ReadFile(TitleFile("big.xml")));
}

// Deep input is cut at the nesting bound with a log line; what was read is
// written back with one run of tabs per line, and the saver refuses a tree
// deeper than the bound instead of recursing without end.
TEST_F(IoTest, NestingIsBoundedInReaderAndSaver)
{
    const unsigned kLevels = 12000;
    std::string sText;
    for (unsigned i = 0; i < kLevels; ++i) sText += "<e>";
    for (unsigned i = 0; i < kLevels; ++i) sText += "</e>";
    xml::Document cDoc(&sText[0], int(sText.size()));
    EXPECT_TRUE(Logged("nested deeper than 256 levels"));
    unsigned uiDepth = 0;
    const xml::Element* pDeepest = cDoc.GetRoot();
    // Follows first children down from the root. The root itself is not counted, so the outermost
    // e is level 1.
    while (const xml::Element* pChild = pDeepest->IterateChildren(nullptr)) {
        pDeepest = pChild;
        ++uiDepth;
    }
    EXPECT_EQ(xml::kMaxDepth, uiDepth);

    io::File* pOut = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 4096);
    // Starts at the outermost e rather than the root, which puts that element at indentation 0.
    EXPECT_TRUE(xml::Document::SaveTag(pOut, cDoc.GetRoot()->IterateChildren(nullptr), 0));
    std::string sExpected;
    // With a bound of 256, the opening tags take 0 to 254 tabs, the deepest element is closed in
    // itself at 255 tabs, and the closing tags run back from 254 to 0.
    for (unsigned d = 0; d + 1 < xml::kMaxDepth; ++d) sExpected += std::string(d, '\t') + "<e>\n";
    sExpected += std::string(xml::kMaxDepth - 1, '\t') + "<e/>\n";
    for (unsigned d = xml::kMaxDepth - 1; d-- > 0;) sExpected += std::string(d, '\t') + "</e>\n";
    EXPECT_EQ(sExpected, Text(pOut));
    io::File::Close(pOut);

    // A tree made by hand one level deeper than the bound.
    std::vector<xml::Element> vChain(xml::kMaxDepth + 1);
    char szName[] = "n";
    for (size_t i = 0; i < vChain.size(); ++i) {
        xml::Element& r = vChain[i];
        r.m_szName = szName;
        // An only child is its own neighbour on both sides. The vector has its full size from the
        // start, so the addresses stored here stay valid.
        r.m_pPrev = r.m_pNext = &r;
        r.m_pParent = i ? &vChain[i - 1] : nullptr;
        r.m_pFirstChild = i + 1 < vChain.size() ? &vChain[i + 1] : nullptr;
        r.m_pFirstAttribute = nullptr;
    }
    // Drops the reader's message from above, so the check below can only be met by the saver's own
    // line.
    m_lErrors.clear();
    pOut = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 4096);
    EXPECT_FALSE(xml::Document::SaveTag(pOut, &vChain[0], 0));
    EXPECT_TRUE(Logged("nested deeper than 256 levels; not written"));
    io::File::Close(pOut);
}

// Indentation longer than one run of tabs is written whole.
TEST_F(XmlWriterTest, DeepIndentation)
{
    xml::Writer cWriter(m_pFile);
    for (int i = 0; i < 150; ++i)
        cWriter.WriteElement("a", false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cWriter.WriteElement("leaf", true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cWriter.WriteClosingTag("a");
    std::string sText = Text(m_pFile);
    // The leaf is indented for 150 open elements. The closing tag lowers the depth first and so
    // gets 149 tabs.
    EXPECT_NE(std::string::npos, sText.find(std::string(150, '\t') + "<leaf />" + std::string(149, '\t') + "</a>"));
}

}  // namespace
