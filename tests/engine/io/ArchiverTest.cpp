/*
 * Builds small archives, loads them through io::Archiver and checks that lookups and reads give
 * back what was put in. The usual path is BuildArchive for the image, Install to write it as
 * data.arc, LoadArc to read its directory, then FindVirtualFile for an index or io::File::Open for
 * the bytes. The archiver keeps its directory, archive handle, position and hook in static
 * members, so a test that turns on a switch or hook turns it off again before it ends. Entry
 * contents come from seeded generators, which lets a test make the expected bytes again instead of
 * keeping them.
 */
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include <cstring>
#include <memory>

using iotest::ArchiveEntry;
using iotest::BuildArchive;
using iotest::IoTest;

namespace {

// Text that compresses well, different for every seed.
std::string Text(int p_iSeed, size_t p_uiSize)
{
    // The same seed and size give the same text, which tests rely on when they call Text a second
    // time for the expected value. Unsigned arithmetic wraps by definition, so the overflow in
    // these multiplications is harmless.
    std::string s;
    unsigned x = unsigned(p_iSeed) * 2654435761u + 1;
    while (s.size() < p_uiSize) {
        // Multiplier and increment are both odd, so the lowest bit of x flips at each step and the
        // separators below alternate between space and newline. The word number comes from the
        // higher bits, which vary more.
        x = x * 1103515245u + 12345u;
        s += "word" + std::to_string((x >> 16) % 50) + (x & 1 ? " " : "\n");
    }
    // The loop overshoots by part of a word and this cuts it to the exact size: Text(4, 1) is just
    // "w".
    s.resize(p_uiSize);
    return s;
}

// Bytes that do not compress.
std::string Noise(int p_iSeed, size_t p_uiSize)
{
    std::string s(p_uiSize, '\0');
    // The shift and xor steps map zero to zero, so a zero start would fill the whole string with
    // zero bytes. Adding 7 keeps the small seeds used here away from that.
    unsigned x = unsigned(p_iSeed) + 7;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each 32-bit state is kept, so any byte value can turn up, including
        // zero. Results must therefore be compared as sized strings, not as C strings.
        c = char(x);
    }
    return s;
}

// Adds the two steps the tests share: putting an image where LoadArc("data.arc") finds it, and
// reading one entry completely through the public file interface.
class ArchiverTest : public IoTest {
protected:
    void Install(const std::string& p_sImage) { iotest::WriteFile(TitleFile("data.arc"), p_sImage); }

    // Opens the entry by path, reads it to the end in pieces of p_iChunk bytes and closes it
    // again. A failed open returns an empty string, the same as an empty entry, so the expectation
    // inside is what tells the two apart.
    std::string ReadEntry(const char* p_szPath, int p_iChunk)
    {
        // Close serves as the deleter, so the handle is released on every return; unique_ptr does
        // not call it for a null pointer.
        std::unique_ptr<io::File, bool (*)(io::File*)> pFile(io::File::Open(p_szPath, io::File::FM_READ_BINARY, false),
                                                             io::File::Close);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(pFile) << p_szPath;
        return pFile ? ReadAll(pFile.get(), p_iChunk) : std::string();
    }
};

// One combination of directory form, entry form and read size. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct LayoutCase {
    const char* m_szName;
    bool m_bCompressDirectory;
    bool m_bCompressEntries;
    int m_iChunk;
};

// Joins the archive helpers with GoogleTest's parameter support, so that one test body runs once
// for each LayoutCase.
class ArchiveLayout : public ArchiverTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every entry reads back whole, stored or compressed, with a plain or
// compressed directory, in small and large reads; the last entry runs to the
// end of the file.
TEST_P(ArchiveLayout, EveryEntryReadsBack)
{
    const LayoutCase& c = GetParam();
    // The list is deliberately usable out of name order: the loader refuses unsorted directories,
    // so the test counts on BuildArchive to sort. Sizes cover an empty entry, a single byte and
    // 70000 bytes, and zlast/ sorts behind the rest, which makes its file the last entry.
    std::vector<ArchiveEntry> v = {
        {"gui/main.gui", Text(1, 5000), c.m_bCompressEntries},
        {"gui/shop.gui", Text(2, 70000), c.m_bCompressEntries},
        {"textures/noise.bin", Noise(3, 3000), c.m_bCompressEntries},
        {"font/text.csv", Text(4, 1), c.m_bCompressEntries},
        {"empty.txt", "", c.m_bCompressEntries},
        {"zlast/tail.dat", Text(5, 20000), c.m_bCompressEntries},
    };
    Install(BuildArchive(v, c.m_bCompressDirectory));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    for (const ArchiveEntry& e : v) {
        unsigned uiIndex = io::Archiver::FindVirtualFile(e.sPath.c_str());
        // Index 0 is the root directory, so it can double as "not found" for files.
        ASSERT_NE(0u, uiIndex) << e.sPath;
        // The reported size is the unpacked one, also when the entry is stored compressed.
        EXPECT_EQ(e.sData.size(), io::Archiver::GetVirtualFileSize(uiIndex));
        EXPECT_EQ(e.sData, ReadEntry(e.sPath.c_str(), c.m_iChunk)) << e.sPath;
    }
    // Reading to the end of an entry, even an empty one, must not log anything.
    EXPECT_TRUE(m_lErrors.empty());
}

// The read sizes hit different boundaries. With 1000 the 5000-byte entry ends exactly on a read,
// with 4096 the 70000-byte one takes 17 full reads and a rest of 368, and 1 << 20 is larger than
// any entry, so a single read asks for more than there is.
INSTANTIATE_TEST_SUITE_P(Layouts, ArchiveLayout,
                         ::testing::Values(LayoutCase{"PlainDirStoredEntries", false, false, 1000},
                                           LayoutCase{"PackedDirStoredEntries", true, false, 7},
                                           LayoutCase{"PlainDirPackedEntries", false, true, 1},
                                           LayoutCase{"PackedDirPackedEntries", true, true, 4096},
                                           LayoutCase{"PackedWholeReads", true, true, 1 << 20}),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return i.param.m_szName; });

TEST_F(ArchiverTest, LookupIgnoresCaseAndSlashKind)
{
    // The first two entries spell their common directory differently, and both must still be found
    // under either spelling.
    Install(BuildArchive(
        {{"Textures/Hero.png", "hero", false}, {"textures/sub/Deep.xml", "deep", false}, {"top.txt", "top", false}},
        true));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    // The misses cover a name without its extension, directories asked for as files, a path that
    // starts below its real parent, a leading slash and the empty path.
    struct {
        const char* m_szPath;
        const char* m_szContent;  // null: not found
    } aCases[] = {
        {"Textures/Hero.png", "hero"},
        {"textures/hero.PNG", "hero"},
        {"TEXTURES\\HERO.png", "hero"},
        {"textures\\sub/deep.XML", "deep"},
        {"TOP.TXT", "top"},
        {"textures/hero", nullptr},
        {"textures/", nullptr},
        {"textures", nullptr},
        {"textures/sub", nullptr},
        {"sub/deep.xml", nullptr},
        {"/top.txt", nullptr},
        {"", nullptr},
    };
    for (const auto& c : aCases) {
        unsigned uiIndex = io::Archiver::FindVirtualFile(c.m_szPath);
        // Paths that must miss are only looked up. ReadEntry would report a failure for them,
        // since it expects the open to succeed.
        if (!c.m_szContent) {
            EXPECT_EQ(0u, uiIndex) << c.m_szPath;
            continue;
        }
        ASSERT_NE(0u, uiIndex) << c.m_szPath;
        EXPECT_EQ(c.m_szContent, ReadEntry(c.m_szPath, 64)) << c.m_szPath;
    }
}

// A full binary search over many children of one directory, for every size
// from 1 to 40, finds each name and misses names between them.
TEST_F(ArchiverTest, BinarySearchFindsEveryChild)
{
    // The sizes run 1, 4, 7 and so on up to 40, fourteen archives in all, so the search halves
    // ranges of both odd and even length.
    for (int n = 1; n <= 40; n += 3) {
        std::vector<ArchiveEntry> v;
        for (int i = 0; i < n; ++i) {
            char sz[32];
            // Children get even numbers, which leaves a gap after each one. The zero padding makes
            // text order equal number order: without it "f10" would sort before "f2".
            snprintf(sz, sizeof(sz), "d/f%03d", i * 2);
            v.push_back({sz, std::to_string(i), false});
        }
        Install(BuildArchive(v, false));
        // Each round loads over the archive of the round before without closing it, so LoadArc has
        // to replace the old directory completely.
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
        for (int i = 0; i < n; ++i) {
            char sz[32];
            snprintf(sz, sizeof(sz), "D/F%03d", i * 2);
            EXPECT_NE(0u, io::Archiver::FindVirtualFile(sz)) << n << " " << sz;
            // With n = 4 the children are f000, f002, f004 and f006, and the misses are f001,
            // f003, f005 and f007. The last one lies behind the final child and tests the upper
            // end of the search.
            snprintf(sz, sizeof(sz), "d/f%03d", i * 2 + 1);
            EXPECT_EQ(0u, io::Archiver::FindVirtualFile(sz)) << n << " " << sz;
        }
    }
}

TEST_F(ArchiverTest, DirectoryTreeKeepsRunsOfChildren)
{
    // b/ gains a sub-directory after a/'s files exist, which shifts them.
    Install(BuildArchive({{"a/one", "1", false},
                          {"a/two", "2", false},
                          {"b/c/three", "3", false},
                          {"b/four", "4", false},
                          {"a/b/five", "5", false}},
                         false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    // root, a, b, one, two, c, three, four, b (in a), five; each name once.
    EXPECT_EQ(10u, io::Archiver::s_uiVirtual);
    // The name table holds the nine names below the root, each with its terminator: 23 letters and
    // 9 terminators make 32 bytes. The name b is counted twice because it occurs under two
    // parents, and the root adds nothing.
    EXPECT_EQ(32u, io::Archiver::s_uiVirtualNames);
    // In a directory's record, m_aValue[1] counts sub-directories, m_aValue[3] counts files and
    // m_aValue[2] is the index of the first file.
    const io::tVirtual& rRoot = io::Archiver::s_pVirtual[0];
    EXPECT_EQ(0u, rRoot.m_uiName);
    EXPECT_EQ(2u, rRoot.m_aValue[1]);  // a and b
    EXPECT_EQ(0u, rRoot.m_aValue[3]);  // no files at the top
    unsigned uiA = io::Archiver::FindVirtualDirectory("a", 0);
    ASSERT_NE(0u, uiA);
    const io::tVirtual& rA = io::Archiver::s_pVirtual[uiA];
    EXPECT_EQ(1u, rA.m_aValue[1]);
    EXPECT_EQ(2u, rA.m_aValue[3]);
    // The files of one directory must sit next to each other, in name order: "two" is found at the
    // index of "one" plus 1. Anything that inserts a record has to keep these runs unbroken and
    // correct the indexes pointing at them.
    EXPECT_STREQ("one", io::Archiver::s_strVirtual + io::Archiver::s_pVirtual[rA.m_aValue[2]].m_uiName);
    EXPECT_STREQ("two", io::Archiver::s_strVirtual + io::Archiver::s_pVirtual[rA.m_aValue[2] + 1].m_uiName);
    const char* aAll[][2] = {{"a/one", "1"}, {"a/two", "2"}, {"b/c/three", "3"}, {"b/four", "4"}, {"a/b/five", "5"}};
    for (const auto& r : aAll) EXPECT_EQ(r[1], ReadEntry(r[0], 16)) << r[0];
}

TEST_F(ArchiverTest, ConsecutiveEntriesNeedNoSeek)
{
    Install(BuildArchive({{"e6", Text(6, 3000), true}, {"e7", Text(7, 3000), true}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    // Both indexes are taken before any reading, so that the check below sees the position exactly
    // as the read of e6 left it.
    unsigned uiSix = io::Archiver::FindVirtualFile("e6");
    unsigned uiSeven = io::Archiver::FindVirtualFile("e7");
    EXPECT_EQ(Text(6, 3000), ReadEntry("e6", 500));
    // Reading entry 6 to its end leaves the archive at entry 7's data.
    EXPECT_EQ(io::Archiver::s_pVirtual[uiSeven].m_aValue[2], io::Archiver::s_uiArcSeek);
    // For a file, m_aValue[2] is where its data starts and m_aValue[0] is its stored size, so
    // their sum is the first byte behind it. A decoder that took more input than the entry owns
    // would leave the position too far along.
    EXPECT_EQ(io::Archiver::s_pVirtual[uiSix].m_aValue[2] + io::Archiver::s_pVirtual[uiSix].m_aValue[0],
              io::Archiver::s_uiArcSeek);
    EXPECT_EQ(Text(7, 3000), ReadEntry("e7", 500));
}

// Random access: entries opened out of order, partly read, reopened.
TEST_F(ArchiverTest, RandomOrderAndPartialReads)
{
    std::vector<ArchiveEntry> v;
    // Odd numbers get 9000 bytes of text and even ones 2000 bytes of noise, so the decoder meets
    // streams that shrink well and streams that hardly shrink.
    for (int i = 0; i < 8; ++i) v.push_back({"r/" + std::to_string(i), i % 2 ? Text(i, 9000) : Noise(i, 2000), true});
    Install(BuildArchive(v, true));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    // The order jumps forwards and backwards and opens entry 2 twice in a row. Each handle is
    // closed after 100 bytes, far from the entry's end, so the next opening cannot rely on where
    // the archive or the decoder stopped.
    for (int i : {5, 0, 7, 2, 2, 6, 1, 3, 4}) {
        io::File* pFile = io::File::Open(v[size_t(i)].sPath.c_str(), io::File::FM_READ_BINARY, false);
        ASSERT_NE(nullptr, pFile);
        char aHead[100];
        ASSERT_EQ(100, pFile->Read(aHead, 100, 100));
        EXPECT_EQ(0, std::memcmp(aHead, v[size_t(i)].sData.data(), 100));
        io::File::Close(pFile);
    }
    // A complete read after all the broken-off ones shows that no decoder state was left behind.
    // 9000 bytes in reads of 333 make 27 full reads and a last one of 9.
    EXPECT_EQ(v[3].sData, ReadEntry("r/3", 333));
}

TEST_F(ArchiverTest, WholeFileReadsWorkOnEntries)
{
    Install(BuildArchive({{"whole.txt", Text(9, 40000), true}, {"plain.txt", "plain bytes", false}}, true));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    for (const char* szName : {"whole.txt", "plain.txt"}) {
        io::File* pFile = io::File::Open(szName, io::File::FM_READ_BINARY, false);
        ASSERT_NE(nullptr, pFile);
        char aSkip[5];
        pFile->Read(aSkip, 5, 5);  // a partial read first: the whole read starts over
        int iSize = 0;
        char* pData = static_cast<char*>(pFile->ReadWholeFile(iSize));
        ASSERT_NE(nullptr, pData);
        std::string sExpected = std::string(szName) == "whole.txt" ? Text(9, 40000) : "plain bytes";
        // The length comes from iSize, while the string variant below is measured by its
        // terminator. Both must give the same text.
        EXPECT_EQ(sExpected, std::string(pData, size_t(iSize)));
        // Both whole-file calls hand over an array that the caller must release with delete[].
        delete[] pData;
        // The file has just been read to its end, so this call too has to go back to the start by
        // itself.
        char* szText = pFile->ReadWholeString();
        ASSERT_NE(nullptr, szText);
        EXPECT_EQ(sExpected, std::string(szText));
        delete[] szText;
        io::File::Close(pFile);
    }
}

// A handle whose entry was replaced by a later opening reads nothing rather
// than the other entry's bytes, and closing it leaves the other entry open.
TEST_F(ArchiverTest, ReplacedEntryNeverServesAnotherEntry)
{
    Install(BuildArchive({{"first", "AAAAAAAAAA", false}, {"second", "BBBBBBBBBB", false}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    io::File* pFirst = io::File::Open("first", io::File::FM_READ_BINARY, false);
    io::File* pSecond = io::File::Open("second", io::File::FM_READ_BINARY, false);
    ASSERT_TRUE(pFirst && pSecond);
    char a[10];
    // Opening "second" took the archive over, so this handle must report 0 bytes although its own
    // entry was never read.
    EXPECT_EQ(0, pFirst->Read(a, 10, 10));
    // Closing the stale handle before reading from the other one is the point of this order: a
    // Close that also ended the current entry would make the next read fail.
    io::File::Close(pFirst);
    ASSERT_EQ(10, pSecond->Read(a, 10, 10));
    EXPECT_EQ(0, std::memcmp(a, "BBBBBBBBBB", 10));
    io::File::Close(pSecond);
}

TEST_F(ArchiverTest, SingleSharedDecoderReadsEveryEntry)
{
    std::vector<ArchiveEntry> v = {{"a", Text(1, 8000), true}, {"b", Text(2, 8000), true}};
    Install(BuildArchive(v, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    io::Archiver::SetUseSingleDecoder(true);
    // The entries are read in reverse order through one decoder, which therefore has to start
    // afresh for each entry and forget the previous one.
    EXPECT_EQ(v[1].sData, ReadEntry("b", 100));
    EXPECT_EQ(v[0].sData, ReadEntry("a", 100));
    // The switch is static and would carry over into later tests. Only EXPECT checks stand between
    // on and off, so a failed comparison still reaches this line, and switching off must also drop
    // the shared decoder.
    io::Archiver::SetUseSingleDecoder(false);
    EXPECT_EQ(nullptr, io::g_pDecoder);
}

TEST_F(ArchiverTest, CloseAndReopenKeepTheDirectory)
{
    Install(BuildArchive({{"x.txt", "x", false}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    io::Archiver::CloseArchive();
    // While the archive is closed, lookups must miss, so that no caller gets an index it cannot
    // read from.
    EXPECT_EQ(0u, io::Archiver::FindVirtualFile("x.txt"));
    // Takes no name: the archiver has to remember which archive it had loaded.
    io::Archiver::ReopenArchive();
    EXPECT_EQ("x", ReadEntry("x.txt", 4));
}

TEST_F(ArchiverTest, MissingArchiveServesFromDisk)
{
    EXPECT_FALSE(io::Archiver::LoadArc("data.arc"));
    EXPECT_EQ(nullptr, io::Archiver::s_pArchive);
    // The file is written only after the failed load. Open must therefore look at the disk when it
    // is called, with no archive present.
    iotest::WriteFile(TitleFile("loose.txt"), "loose");
    EXPECT_EQ("loose", ReadEntry("loose.txt", 16));
}

// Streams made by the lzma command (level 3 uses the archive's properties)
// read back through the archive once their 13-byte header is dropped.
TEST_F(ArchiverTest, StreamsFromTheLzmaCommand)
{
    if (std::system("command -v lzma >/dev/null 2>&1") != 0) GTEST_SKIP() << "lzma command not installed";
    const char* szSource = "/usr/share/common-licenses/GPL-3";
    std::string sRaw = iotest::ReadFile(szSource);
    ASSERT_FALSE(sRaw.empty());
    std::string sOut = m_sRoot + "/gpl.lzma";
    ASSERT_EQ(0, std::system(("lzma -3 -c '" + std::string(szSource) + "' > '" + sOut + "'").c_str()));
    std::string sStream = iotest::ReadFile(sOut);
    ASSERT_GT(sStream.size(), 13u);
    // The header is about to be cut off, and with it the coding properties. These two checks make
    // sure that they are the ones the archive reader assumes: the properties byte, then the
    // dictionary size in little-endian order, 0x80000 or 512 KiB.
    ASSERT_EQ(0x5D, (unsigned char)sStream[0]);
    // The explicit length is needed because the constant starts with zero bytes and would
    // otherwise become an empty string.
    ASSERT_EQ(std::string("\x00\x00\x08\x00", 4), sStream.substr(1, 4));
    std::string sBody = sStream.substr(13);
    // A record holds a path, an offset into the data and the unpacked size. The stored size
    // follows from the next record's offset, so the second record also marks where the lzma stream
    // ends.
    std::string sDirectory = iotest::DirectoryRecord("licenses/gpl-3", 0, uint32_t(sRaw.size())) +
                             iotest::DirectoryRecord("licenses/z", uint32_t(sBody.size()), 3);
    Install(iotest::ArchiveImage(sDirectory, sBody + "end", false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    EXPECT_EQ(sRaw, ReadEntry("Licenses/GPL-3", 1000));
    EXPECT_EQ("end", ReadEntry("licenses/z", 1000));
}

}  // namespace

namespace {

// The hook is a plain function pointer and cannot carry state, so it leaves its arguments in these
// globals for the test to check.
int g_iHookCalls = 0;
unsigned g_uiHookB = 0, g_uiHookA = 0, g_uiHookLength = 0;

// Records the call and closes the file it was given, since the hook owns that handle. The load is
// expected to succeed after it returns true.
bool CountingHook(io::File* p_pFile, unsigned p_uiB, unsigned p_uiA, unsigned p_uiLength)
{
    ++g_iHookCalls;
    g_uiHookB = p_uiB;
    g_uiHookA = p_uiA;
    g_uiHookLength = p_uiLength;
    io::File::Close(p_pFile);
    return true;
}

// With a verification hook installed, an archive whose name ends in 'h'
// carries a trailer of A x B + 8 bytes that the last entry does not include.
TEST_F(ArchiverTest, VerificationTrailer)
{
    std::string sImage = BuildArchive({{"a", "first", false}, {"z", "last entry", false}}, false);
    // The trailer is 2 x 3 = 6 filler bytes followed by the two numbers, 14 bytes in all. B is
    // stored before A.
    std::string sTrailer = std::string(6, 't') + iotest::U32(2) + iotest::U32(3);
    iotest::WriteFile(TitleFile("data.arh"), sImage + sTrailer);
    io::Archiver::s_pHashVerificationFunction = CountingHook;
    bool bLoaded = io::Archiver::LoadArc("data.arh");
    // Reset before the first ASSERT, which would leave the test on failure and keep the hook
    // installed for later ones.
    io::Archiver::s_pHashVerificationFunction = nullptr;
    ASSERT_TRUE(bLoaded);
    EXPECT_EQ(1, g_iHookCalls);
    EXPECT_EQ(2u, g_uiHookB);
    EXPECT_EQ(3u, g_uiHookA);
    // The length given to the hook covers the archive without its trailer.
    EXPECT_EQ(sImage.size(), g_uiHookLength);
    // The last entry is bounded by the end of the archive and not by another record, so a trailer
    // counted by mistake would show up here.
    EXPECT_EQ("last entry", ReadEntry("z", 100));
    EXPECT_EQ("first", ReadEntry("a", 100));
}

// A path that ends in a separator names a file with an empty name.
TEST_F(ArchiverTest, EmptyFileNameEntry)
{
    Install(BuildArchive({{"dir/", "unnamed", false}, {"dir/x", "x", false}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    EXPECT_EQ("unnamed", ReadEntry("DIR\\", 100));
    EXPECT_EQ("x", ReadEntry("dir/x", 100));
    // The name x exists only as a file inside dir/, so there is no directory x at the top in which
    // to look for an empty name.
    EXPECT_EQ(0u, io::Archiver::FindVirtualFile("x/"));
}

// Destroying the directory under an open entry leaves the handle harmless.
TEST_F(ArchiverTest, DestroyWithAnOpenEntry)
{
    Install(BuildArchive({{"a", Text(1, 4000), true}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    io::File* pFile = io::File::Open("a", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    io::Archiver::CloseArchive();
    io::Archiver::DestroyArchive();
    char a[16];
    // The handle outlives the directory it was opened from, so reading and asking for the size
    // must answer 0 without touching the freed records.
    EXPECT_EQ(0, pFile->Read(a, 16, 16));
    EXPECT_EQ(0, pFile->GetSize());
    // The handle still belongs to the caller and has to be closed even though its archive is gone.
    io::File::Close(pFile);
}

}  // namespace
