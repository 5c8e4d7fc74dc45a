/*
 * Feeds damaged archives to io::Archiver and checks that each is refused, or cut off at the right
 * place, with a log line. Images are put together by hand: two 32-bit numbers for the unpacked and
 * stored directory size, then the directory, then the entry data. Faults in the header or
 * directory, and a last entry that is cut short, must fail in LoadArc; an impossible size must
 * fail in Open; a damaged stream in front of other entries shows only while reading. Tests that go
 * through several cases clear m_lErrors for each one, so an earlier message cannot satisfy a later
 * check.
 */
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include <cstring>

using iotest::ArchiveImage;
using iotest::DirectoryRecord;
using iotest::IoTest;
using iotest::U32;

namespace {

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& p_s, int p_iTimes)
{
    std::string s;
    for (int i = 0; i < p_iTimes; ++i) s += p_s;
    return s;
}

// Pairs a function that builds one broken image with the text its refusal must log. The text
// matters because a case refused for a different reason would not test its own check.
struct BadDirectoryCase {
    const char* m_szName;
    std::string (*m_pfnImage)();
    const char* m_szLog;
};

// Three bytes cannot hold even the 8-byte header. The explicit length keeps the zero bytes, which
// would otherwise end the string.
std::string TooShort()
{
    return std::string("\x05\x00\x00", 3);
}
// Twelve bytes keep the header and only the first four bytes of the directory that it announces.
std::string DirectoryCut()
{
    std::string s = ArchiveImage(DirectoryRecord("a", 0, 1), "A", false);
    return s.substr(0, 12);
}
// The header announces 5000 stored directory bytes and 3 follow.
std::string StoredSizePastEnd()
{
    return U32(10) + U32(5000) + "abc";
}
std::string ZeroDirectory()
{
    return U32(0) + U32(0);
}
// Claims 4294967280 unpacked bytes from 4 stored ones, close to the 32-bit limit, where adding
// even a small number would wrap around.
std::string HugeDirectory()
{
    return U32(0xFFFFFFF0u) + U32(4) + "abcd";
}
// 2 MiB is a reasonable directory size in itself. It is refused because of the 4 stored bytes it
// is supposed to come from.
std::string DirectoryBeyondItsStream()
{
    return U32(0x200000) + U32(4) + "abcd";
}
// The data is 2 bytes long, so offset 99 lies outside it. The first record suffers too, since its
// stored size is taken from this offset.
std::string OffsetPastEnd()
{
    return ArchiveImage(DirectoryRecord("a", 0, 1) + DirectoryRecord("b", 99, 1), "AB", false);
}
// A last record has no successor to be compared with, so its offset has to be checked against the
// end of the file.
std::string LastOffsetPastEnd()
{
    return ArchiveImage(DirectoryRecord("a", 50, 1), "A", false);
}
// Both offsets lie inside the data, but the stored size of "a" would be 0 - 1, which wraps to
// 4294967295 in unsigned arithmetic.
std::string OffsetsBackwards()
{
    return ArchiveImage(DirectoryRecord("a", 1, 1) + DirectoryRecord("b", 0, 1), "AB", false);
}
// The offsets rise correctly, so only the order of the names is wrong. Lookup is a binary search
// and would miss entries in such a directory.
std::string Unsorted()
{
    return ArchiveImage(DirectoryRecord("b", 0, 1) + DirectoryRecord("a", 1, 1), "BA", false);
}
// The file names are equal and only the directory parts are out of order, so the comparison has to
// cover the whole path.
std::string UnsortedDirectories()
{
    return ArchiveImage(DirectoryRecord("z/x", 0, 1) + DirectoryRecord("a/x", 1, 1), "ZA", false);
}
// The two names differ only in case. Lookup ignores case, so they count as equal, and the order
// must be strictly rising.
std::string Repeated()
{
    return ArchiveImage(DirectoryRecord("a", 0, 1) + DirectoryRecord("A", 1, 1), "AB", false);
}
std::string Unterminated()
{
    return ArchiveImage("name-without-end", "", false);
}
// Six bytes are too few for the name and both of its numbers.
std::string RecordCut()
{
    return ArchiveImage(DirectoryRecord("a", 0, 1).substr(0, 6), "A", false);
}
// A completely empty path is refused, whereas a path such as "dir/", with only its file part
// empty, is valid.
std::string EmptyPath()
{
    return ArchiveImage(DirectoryRecord("", 0, 1), "A", false);
}
std::string LongComponent()
{
    return ArchiveImage(DirectoryRecord(std::string(2000, 'x'), 0, 1), "A", false);
}
// Changes bytes 5, 8, 11 and so on of a packed directory. Both sizes in the header stay correct,
// so the damage can only come out while unpacking. Which message results depends on what the
// stream decodes to, so the case just asks for the archive's name in the log.
std::string CorruptPackedDirectory()
{
    std::string sDir = Repeat(DirectoryRecord("some/long/path/name", 0, 0), 20);
    std::string sPacked = iotest::LzmaCompress(sDir);
    for (size_t i = 5; i < sPacked.size(); i += 3) sPacked[i] = char(sPacked[i] ^ 0x5A);
    return U32(uint32_t(sDir.size())) + U32(uint32_t(sPacked.size())) + sPacked;
}
// The records all repeat one name and would be refused as out of order if they were parsed. The
// expected text is "corrupt", so the short stream has to be noticed before that.
std::string ShortPackedDirectory()
{
    std::string sDir = Repeat(DirectoryRecord("some/long/path/name", 0, 0), 20);
    std::string sPacked = iotest::LzmaCompress(sDir);
    // Claims more unpacked bytes than the stream holds.
    return U32(uint32_t(sDir.size() + 100)) + U32(uint32_t(sPacked.size())) + sPacked;
}

// Archives whose header or directory is damaged are refused as a whole with
// a log line; nothing is served from them.
TEST_F(IoTest, DamagedDirectoriesAreRefused)
{
    const BadDirectoryCase aCases[] = {
        {"too short", TooShort, "truncated"},
        {"directory cut", DirectoryCut, "bad directory size"},
        {"stored size past end", StoredSizePastEnd, "bad directory size"},
        {"empty directory", ZeroDirectory, "bad directory size"},
        {"huge directory", HugeDirectory, "bad directory size"},
        {"directory beyond its stream", DirectoryBeyondItsStream, "bad directory size"},
        {"offset past end", OffsetPastEnd, "out of bounds"},
        {"last offset past end", LastOffsetPastEnd, "out of bounds"},
        {"offsets backwards", OffsetsBackwards, "out of bounds"},
        {"unsorted names", Unsorted, "out of order"},
        {"unsorted directories", UnsortedDirectories, "out of order"},
        {"repeated name", Repeated, "out of order"},
        {"unterminated name", Unterminated, "unterminated"},
        {"record cut", RecordCut, "bad record"},
        {"empty path", EmptyPath, "bad record"},
        {"long component", LongComponent, "too long"},
        {"corrupt packed directory", CorruptPackedDirectory, "data.arc"},
        {"short packed directory", ShortPackedDirectory, "corrupt"},
    };
    for (const BadDirectoryCase& c : aCases) {
        m_lErrors.clear();
        iotest::WriteFile(TitleFile("data.arc"), c.m_pfnImage());
        // EXPECT lets the remaining cases run after a failure, and the case name in the message
        // tells which one it was.
        EXPECT_FALSE(io::Archiver::LoadArc("data.arc")) << c.m_szName;
        EXPECT_TRUE(Logged(c.m_szLog)) << c.m_szName;
        EXPECT_EQ(nullptr, io::Archiver::s_pArchive) << c.m_szName;
        // Several of these images do contain a valid record for "a", so this fails if records read
        // before the fault stay in the directory.
        EXPECT_EQ(0u, io::Archiver::FindVirtualFile("a")) << c.m_szName;
    }
}

// Asks for p_iAsk bytes in a single read and returns those that arrived. The count goes to p_pGot,
// with -1 when the entry cannot be opened, so a missing entry can be told from an empty one.
std::string ReadThrough(const char* p_szName, int p_iAsk, int* p_pGot)
{
    io::File* pFile = io::File::Open(p_szName, io::File::FM_READ_BINARY, false);
    if (!pFile) {
        *p_pGot = -1;
        return std::string();
    }
    std::string s(size_t(p_iAsk), '\0');
    *p_pGot = pFile->Read(&s[0], p_iAsk, p_iAsk);
    // A negative or zero result gives an empty string, so bytes that were never read do not appear
    // in a comparison.
    s.resize(size_t(*p_pGot > 0 ? *p_pGot : 0));
    io::File::Close(pFile);
    return s;
}

// Reads never run past an entry: a stored entry does not hand out the next
// entry's bytes and a compressed one does not wait for input that never
// comes.
TEST_F(IoTest, ReadsStopAtTheEntryEnd)
{
    std::string sText(3000, 'q');
    std::string sPacked = iotest::LzmaCompress(sText);
    // The stored size of each entry is the distance to the next offset: 4 for the first and
    // sPacked.size() for the second, which unpacks to 3000.
    std::string sDir = DirectoryRecord("a_stored", 0, 4) + DirectoryRecord("b_packed", 4, 3000) +
                       DirectoryRecord("c_next", uint32_t(4 + sPacked.size()), 4);
    iotest::WriteFile(TitleFile("data.arc"), ArchiveImage(sDir, "AAAA" + sPacked + "CCCC", false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    int iGot = 0;
    // The read asks for 100 bytes with more data following in the file, and must stop after 4.
    EXPECT_EQ("AAAA", ReadThrough("a_stored", 100, &iGot));
    EXPECT_EQ(4, iGot);
    EXPECT_EQ(sText, ReadThrough("b_packed", 5000, &iGot));
    EXPECT_EQ(3000, iGot);
    EXPECT_EQ("CCCC", ReadThrough("c_next", 100, &iGot));
}

// Names one way of damaging a stream; the function gets the intact packed stream and returns the
// broken one.
struct BadStreamCase {
    const char* m_szName;
    std::string (*m_pfnStream)(const std::string& p_sPacked);
};

std::string Truncated(const std::string& p)
{
    return p.substr(0, p.size() / 2);
}
// Changes every second byte but leaves byte 0 alone, so the decoder gets past its start and meets
// the damage further in. FirstByteBad covers the opposite case.
std::string Scrambled(const std::string& p)
{
    std::string s = p;
    for (size_t i = 1; i < s.size(); i += 2) s[i] = char(s[i] ^ 0xA5);
    return s;
}
std::string FirstByteBad(const std::string& p)
{
    return "\xFF" + p.substr(1);
}
// Ignores the intact stream. 4000 bytes declared from a single stored one must still open, so the
// failure comes while reading.
std::string OneByte(const std::string&)
{
    return std::string(1, '\0');
}

// A compressed entry whose stream is damaged or cut gives at most its own
// raw size, ends with a log line, and leaves the next entry intact.
TEST_F(IoTest, DamagedStreamsEndTheEntry)
{
    const BadStreamCase aCases[] = {
        {"truncated", Truncated},
        {"scrambled", Scrambled},
        {"first byte bad", FirstByteBad},
        {"one byte", OneByte},
    };
    std::string sText;
    // Steps through the alphabet by 7 and shifts by one more letter after every 13 characters: i =
    // 0 gives 'a', i = 1 gives 'h', and i = 13 gives 92 % 26 = 14, which is 'o'.
    for (int i = 0; i < 4000; ++i) sText += char('a' + (i * 7 + i / 13) % 26);
    std::string sPacked = iotest::LzmaCompress(sText);
    for (const BadStreamCase& c : aCases) {
        m_lErrors.clear();
        std::string sBad = c.m_pfnStream(sPacked);
        // The offset of "good" follows the damaged stream's real length, so a shortened stream
        // also gets a smaller stored size.
        std::string sDir =
            DirectoryRecord("bad", 0, uint32_t(sText.size())) + DirectoryRecord("good", uint32_t(sBad.size()), 4);
        iotest::WriteFile(TitleFile("data.arc"), ArchiveImage(sDir, sBad + "GOOD", false));
        // Loading succeeds because "good" is the last entry and is whole. Were the damaged stream
        // last, the load could be refused as an archive cut short.
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc")) << c.m_szName;
        io::File* pFile = io::File::Open("bad", io::File::FM_READ_BINARY, false);
        ASSERT_NE(nullptr, pFile) << c.m_szName;
        // The 100 extra bytes give room for a decoder that runs past the declared size, which the
        // check below would then catch.
        std::string sOut(sText.size() + 100, '\0');
        int iGot = pFile->Read(&sOut[0], int(sOut.size()), int(sOut.size()));
        EXPECT_LE(iGot, int(sText.size())) << c.m_szName;
        // A damaged stream can still decode to the full number of wrong bytes, as nothing here
        // compares the content. The log line is therefore required only when the result is short.
        if (iGot < int(sText.size())) {
            EXPECT_TRUE(Logged("ended after")) << c.m_szName;
            EXPECT_EQ(nullptr, pFile->ReadWholeFile()) << c.m_szName;  // no half-read whole files
        }
        io::File::Close(pFile);
        int iGood = 0;
        EXPECT_EQ("GOOD", ReadThrough("good", 10, &iGood)) << c.m_szName;
    }
}

// A compressed entry declaring far more bytes than its stream could hold is
// refused when opened (readers size their buffers by it); its neighbours and
// an entry of a high but possible ratio still open.
TEST_F(IoTest, EntriesDeclaringMoreThanTheirStreamCanHoldAreRefused)
{
    const std::string sZeros(1 << 20, '\0');
    const std::string sPacked = iotest::LzmaCompress(sZeros, false, 9);
    // Makes sure the sample really is extreme: 1048576 zeros must pack into at most 1048 bytes.
    // Otherwise the entry would not show that high ratios remain allowed.
    ASSERT_LT(sPacked.size() * 1000, sZeros.size());
    // The first entry declares 0x7FFFFFF0 or 2147483632 bytes, still a valid positive int, while
    // the next offset leaves it just 4 stored bytes.
    const std::string sDir = DirectoryRecord("huge", 0, 0x7FFFFFF0u) + DirectoryRecord("zeros", 4, 1 << 20) +
                             DirectoryRecord("zz", uint32_t(4 + sPacked.size()), 4);
    iotest::WriteFile(TitleFile("data.arc"), ArchiveImage(sDir, "HUGE" + sPacked + "GOOD", false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    // Cleared after loading, so the message checked below must come from the attempt to open the
    // entry.
    m_lErrors.clear();
    EXPECT_EQ(nullptr, io::File::Open("huge", io::File::FM_READ_BINARY, false));
    EXPECT_TRUE(Logged("declares 2147483632 bytes from 4 stored"));
    io::File* pFile = io::File::Open("zeros", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    int iSize = 0;
    char* pData = static_cast<char*>(pFile->ReadWholeFile(iSize));
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(sZeros, std::string(pData, size_t(iSize)));
    delete[] pData;
    io::File::Close(pFile);
    int iGot = 0;
    EXPECT_EQ("GOOD", ReadThrough("zz", 10, &iGot));
}

}  // namespace

namespace {

// The last entry's data runs to the end of the file, so an archive cut short
// still parses; the cut shows only in that entry, which then no longer
// unpacks whole. Such an archive is refused when it is loaded, however little
// is missing; the whole one loads.
TEST_F(IoTest, AnArchiveCutShortIsRefused)
{
    std::string sText;
    for (int i = 0; i < 4000; ++i) sText += char('a' + (i * 7 + i / 13) % 26);
    const std::string sPacked = iotest::LzmaCompress(sText);
    const std::string sPlain = "plain last entry";
    // m_uiRaw is the unpacked size written to the directory. It equals the length of m_sLast for
    // the plain entry and is larger for the compressed one.
    struct Case {
        const char* m_szName;
        std::string m_sLast;  // the last entry's data
        uint32_t m_uiRaw;
    };
    const Case aCases[] = {{"compressed last entry", sPacked, uint32_t(sText.size())},
                           {"plain last entry", sPlain, uint32_t(sPlain.size())}};
    for (const Case& c : aCases) {
        const std::string sDir = DirectoryRecord("a_first", 0, 4) + DirectoryRecord("z_last", 4, c.m_uiRaw);
        const std::string sWhole = ArchiveImage(sDir, "AAAA" + c.m_sLast, false);
        // The whole archive comes first, then one byte less, then half of the last entry gone. The
        // cut stays within that entry's data, so header and directory remain intact. For the
        // 16-byte plain entry this leaves 16, 15 and 8 bytes.
        for (size_t uCut : {size_t(0), size_t(1), c.m_sLast.size() / 2}) {
            const std::string sWhat = std::string(c.m_szName) + ", " + std::to_string(uCut) + " bytes cut";
            m_lErrors.clear();
            iotest::WriteFile(TitleFile("data.arc"), sWhole.substr(0, sWhole.size() - uCut));
            EXPECT_EQ(uCut == 0, io::Archiver::LoadArc("data.arc")) << sWhat;
            if (uCut == 0) {
                int iGot = 0;
                EXPECT_EQ("AAAA", ReadThrough("a_first", 10, &iGot)) << sWhat;
            } else {
                EXPECT_TRUE(Logged("Archive data.arc is cut short")) << sWhat;
                // The bytes of a_first are undamaged, and the whole archive served them in the
                // first round. A refused load must therefore also drop what an earlier load left
                // behind.
                EXPECT_EQ(nullptr, io::File::Open("a_first", io::File::FM_READ_BINARY, false)) << sWhat;
            }
        }
    }
}

}  // namespace
