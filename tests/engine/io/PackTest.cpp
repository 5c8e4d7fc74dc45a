#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include <cctype>
#include <string>

using iotest::BuildPack;
using iotest::IoTest;

namespace {

class PackTest : public IoTest {
protected:
    void SetUp() override
    {
        IoTest::SetUp();
        MakeDir("zzz");
    }
    void TearDown() override
    {
        // Drain whatever a test left pending so the next one starts clean.
        while (io::Archiver::s_lMtp) {
            io::Archiver::GetMtpPending();
            io::File* pFile = io::File::Open(io::Archiver::s_strPending, io::File::FM_READ_BINARY, false);
            if (!pFile) break;
            io::File::Close(pFile);
        }
        IoTest::TearDown();
    }
    void Pack(const std::string& p_sName, const std::vector<std::string>& p_vLines,
              const std::vector<std::string>& p_vContents)
    {
        iotest::WriteFile(TitleFile("zzz/" + p_sName + ".mtp"), BuildPack(p_vLines, p_vContents));
    }
    // Opens the entry due next by its name and reads it whole.
    std::string Next(const char* p_szName, int p_iChunk = 100)
    {
        io::File* pFile = io::File::Open(p_szName, io::File::FM_READ_BINARY, false);
        if (!pFile) return "<null>";
        std::string s = ReadAll(pFile, p_iChunk);
        io::File::Close(pFile);
        return s;
    }
};

TEST_F(PackTest, EntriesAreServedInListingOrder)
{
    std::string sBig(5000, 'b');
    Pack("level", {"fgui/a.gui", "ftex/b.png", "fempty.txt"}, {"AAA", sBig, ""});
    iotest::WriteFile(TitleFile("gui/a.gui"), "disk copy");  // the pack wins while a.gui is due
    io::Archiver::LoadMtp("level");
    EXPECT_EQ(9u, io::Archiver::GetMtpPending());
    EXPECT_STREQ("gui/a.gui", io::Archiver::s_strPending);
    EXPECT_TRUE(io::File::Exists("gui/a.gui", false));
    EXPECT_EQ("AAA", Next("GUI\\A.GUI"));
    io::File* pFile = io::File::Open("tex/b.png", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(5000, pFile->GetSize());
    EXPECT_EQ(sBig, ReadAll(pFile, 333));
    io::File::Close(pFile);
    EXPECT_EQ("", Next("empty.txt"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
    EXPECT_EQ(0u, io::Archiver::GetMtpPending());
    EXPECT_TRUE(m_lErrors.empty());
}

TEST_F(PackTest, AnEntryClosedEarlyIsSkippedWhole)
{
    Pack("early", {"fone", "ftwo"}, {"0123456789", "second"});
    io::Archiver::LoadMtp("early");
    EXPECT_EQ(nullptr, io::File::Open("two", io::File::FM_READ_BINARY, false));  // not due yet
    io::File* pFile = io::File::Open("one", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    char a[3];
    ASSERT_EQ(3, pFile->Read(a, 3, 3));
    io::File::Close(pFile);  // seven bytes left unread
    EXPECT_EQ("second", Next("two"));
    EXPECT_EQ(nullptr, io::File::Open("one", io::File::FM_READ_BINARY, false));  // no longer due
}

TEST_F(PackTest, ReadsStopAtTheEntrySize)
{
    Pack("sized", {"fa", "fb"}, {"xy", "zz"});
    io::Archiver::LoadMtp("sized");
    io::File* pFile = io::File::Open("a", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    char a[10];
    EXPECT_EQ(2, pFile->Read(a, 10, 10));
    EXPECT_EQ(0, pFile->Read(a, 10, 10));
    io::File::Close(pFile);
    EXPECT_EQ("zz", Next("b"));
}

TEST_F(PackTest, PacksContinueThroughMLines)
{
    Pack("first", {"fa", "msecond"}, {"A"});
    Pack("second", {"fb", "fc"}, {"B", "C"});
    io::Archiver::LoadMtp("first");
    EXPECT_EQ("A", Next("a"));
    EXPECT_EQ("B", Next("b"));
    EXPECT_EQ("C", Next("c"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
}

// A pack is done only at the end of its listing: once a continuation ends,
// the pack below goes on with its later 'm' lines, and a pack named twice is
// served twice.
TEST_F(PackTest, LaterMLinesRunAfterAContinuationEnds)
{
    Pack("A", {"fa", "mB", "mC"}, {"from A"});
    Pack("B", {"fb"}, {"from B"});
    Pack("C", {"fc"}, {"from C"});
    io::Archiver::LoadMtp("A");
    EXPECT_EQ("from A", Next("a"));
    EXPECT_EQ("from B", Next("b"));
    EXPECT_EQ("from C", Next("c"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);

    Pack("twice", {"fa", "mB", "mB"}, {"from A"});
    io::Archiver::LoadMtp("twice");
    EXPECT_EQ("from A", Next("a"));
    EXPECT_EQ("from B", Next("b"));
    EXPECT_EQ("from B", Next("b"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);

    // Nested: D continues with E, which continues with B; then D with C.
    Pack("D", {"fd", "mE", "mC"}, {"from D"});
    Pack("E", {"fe", "mB"}, {"from E"});
    io::Archiver::LoadMtp("D");
    for (const char* sz : {"d", "e", "b", "c"}) EXPECT_EQ(std::string("from ") + char(std::toupper(*sz)), Next(sz));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
    EXPECT_TRUE(m_lErrors.empty());
}

// Continuations that cannot start, or hold nothing, are passed over; many of
// them in a row do not deepen the stack. A file line after an 'm' line cannot
// be read any more (the stream was released) and ends the pack with a log line.
TEST_F(PackTest, MissingEmptyAndMisplacedContinuations)
{
    Pack("empty", {}, {});
    std::vector<std::string> vLines = {"fa"};
    for (int i = 0; i < 3000; ++i) vLines.push_back(i % 2 ? "mabsent" : "mempty");
    vLines.push_back("mB");
    Pack("many", vLines, {"from A"});
    Pack("B", {"fb"}, {"from B"});
    io::Archiver::LoadMtp("many");
    EXPECT_EQ("from A", Next("a"));
    EXPECT_EQ("from B", Next("b"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
    EXPECT_TRUE(m_lErrors.empty());

    Pack("misplaced", {"fa", "mB", "fz"}, {"from A", "never"});
    io::Archiver::LoadMtp("misplaced");
    EXPECT_EQ("from A", Next("a"));
    EXPECT_EQ("from B", Next("b"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
    EXPECT_TRUE(Logged("can no longer read"));
}

// Packs that continue themselves, directly or through another, stop with a
// log line instead of looping.
TEST_F(PackTest, SelfNamingPacksStop)
{
    Pack("self", {"fa", "mself"}, {"A"});
    io::Archiver::LoadMtp("self");
    EXPECT_EQ("A", Next("a"));
    EXPECT_TRUE(Logged("continues itself"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);

    m_lErrors.clear();
    Pack("ping", {"fp", "mpong"}, {"P"});
    Pack("pong", {"fq", "mPING"}, {"Q"});
    io::Archiver::LoadMtp("ping");
    EXPECT_EQ("P", Next("p"));
    EXPECT_EQ("Q", Next("q"));
    EXPECT_TRUE(Logged("continues itself"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
}

TEST_F(PackTest, MissingAndDamagedPacks)
{
    io::Archiver::LoadMtp("absent");
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);

    std::string sGood = BuildPack({"fa", "fb"}, {"AAAA", "BBBB"});
    struct {
        const char* m_szName;
        std::string m_sBytes;
    } aCases[] = {
        {"cut", sGood.substr(0, sGood.size() / 2)},
        {"tiny", std::string(3, '\0')},
        {"garbage", std::string(64, '\x7f')},
        {"huge listing", iotest::LzmaCompress(iotest::U32(0x7FFFFFFF) + "fa\n")},
        {"listing longer than the stream", iotest::LzmaCompress(iotest::U32(100) + "fa\n")},
        {"sizes past the stream", iotest::LzmaCompress(iotest::U32(3) + "fa\n" + iotest::U32(1000) + "x")},
    };
    for (const auto& c : aCases) {
        iotest::WriteFile(TitleFile("zzz/bad.mtp"), c.m_sBytes);
        io::Archiver::LoadMtp("bad");
        // Whatever is still due reads at most its own size, then the pack ends.
        for (int i = 0; i < 4 && io::Archiver::s_lMtp; ++i) {
            io::Archiver::GetMtpPending();
            std::string sName = io::Archiver::s_strPending;
            io::File* pFile = io::File::Open(sName.c_str(), io::File::FM_READ_BINARY, false);
            if (!pFile) break;
            char a[2000];
            EXPECT_LE(pFile->Read(a, 2000, 2000), pFile->GetSize()) << c.m_szName;
            io::File::Close(pFile);
        }
        EXPECT_EQ(nullptr, io::Archiver::s_lMtp) << c.m_szName;
    }
}

// A size beyond what the rest of the stream could unpack to is refused before
// a reader sizes a buffer by it; the files before it are still served.
TEST_F(PackTest, FileSizesBeyondTheStreamAreRefused)
{
    // The second size, written raw: 2 GB from a stream of a few bytes.
    const std::string sRaw = iotest::U32(6) + "fa\nfb\n" + iotest::U32(4) + "AAAA" + iotest::U32(0x7FFFFFF0u);
    iotest::WriteFile(TitleFile("zzz/greedy.mtp"), iotest::LzmaCompress(sRaw));
    io::Archiver::LoadMtp("greedy");
    EXPECT_EQ("AAAA", Next("a"));
    EXPECT_TRUE(Logged("lists a file of 2147483632 bytes, more than its stream holds"));
    EXPECT_EQ(nullptr, io::Archiver::s_lMtp);
}

}  // namespace
