// The readers of section files and layer lists on good and damaged bytes.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/FlightFiles.h"

namespace flighttest {
namespace {

using zoq::SectionRecord;

// Checks that the readers of section files and layer lists accept sound bytes and refuse damaged
// ones. The count functions judge the header and give -1 when it does not fit; the record and name
// functions then judge one entry by its index. A bad entry therefore fails alone, without spoiling
// the count. The tests build a good file, patch single fields and read it again.
TEST(SectionFile, ReadsSectionsAndUnalignedRecordsInPlace)
{
    Bytes b = WriteSectionFile({{480, {{10, 20, 0}, {30, 40, 4}}}, {100, {}}, {240, {{5, 6, 9}}}});
    ASSERT_EQ(3, zoq::SectionFileCount(b.data(), static_cast<int>(b.size()), "t"));
    SectionRecord r;
    ASSERT_TRUE(zoq::SectionFileRecord(b.data(), static_cast<int>(b.size()), 0, &r));
    EXPECT_EQ(480, r.m_iWidth);
    ASSERT_EQ(2, r.m_iNumObjects);
    // Three 16-byte entries after the 9-byte header put the first record at byte 57, so the reader
    // may not assume alignment.
    EXPECT_EQ(1u, reinterpret_cast<uintptr_t>(r.m_pObjects) % 2) << "the fixture puts records at odd offsets";
    // Records are 12 bytes long, so this is the x of the second one: 30 in 16.16 fixed point.
    EXPECT_EQ(uint32_t(30 * 65536), zoq::ReadLE32(r.m_pObjects + 12));
    ASSERT_TRUE(zoq::SectionFileRecord(b.data(), static_cast<int>(b.size()), 1, &r));
    EXPECT_EQ(0, r.m_iNumObjects);
    // A section without objects is valid but has a null record pointer, so callers must go by the
    // count.
    EXPECT_EQ(nullptr, r.m_pObjects);
}

TEST(SectionFile, RefusesHeadersThatDoNotFit)
{
    const Bytes good = WriteSectionFile({{480, {{1, 1, 0}}}});
    struct Case {
        const char* what;
        size_t at;  // byte to patch (32-bit), or the header's table byte at 8
        uint32_t value;
        int size;  // bytes handed over; -1 the whole file
    };
    const Case cases[] = {
        {"version 2", 0, 2, -1},
        {"count beyond the file", 4, 1000000, -1},
        {"count near 2^32", 4, 0xffffffffu, -1},
        {"table inside the header", 8, 4, -1},
        {"table beyond the file", 8, 250, -1},
        {"header cut short", 0, 1, 8},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        // The table offset is a single byte; a 32-bit write here would also overwrite the start of
        // the section entry at byte 9.
        if (c.at == 8)
            b[8] = static_cast<uint8_t>(c.value);
        else
            Put32(b, c.at, c.value);
        const int size = c.size < 0 ? static_cast<int>(b.size()) : c.size;
        EXPECT_EQ(-1, zoq::SectionFileCount(b.data(), size, c.what)) << c.what;
    }
}

TEST(SectionFile, LeavesOutSectionsWithBadWidthsOrObjectsOutsideTheFile)
{
    struct Case {
        const char* what;
        size_t field;  // offset inside the section record
        uint32_t value;
        bool accepted;
        int objects;
    };
    const Case cases[] = {
        {"width 0", 0, 0, false, 0},
        {"negative width", 0, static_cast<uint32_t>(-480), false, 0},
        {"huge width", 0, 0x7fffffff, false, 0},
        {"widest accepted", 0, zoq::kMaxSectionWidth, true, 1},
        {"object count beyond the file", 8, 2, false, 0},
        {"object count near 2^31", 8, 0x7fffffff, false, 0},
        {"negative object count reads as none", 8, static_cast<uint32_t>(-5), true, 0},
        {"offset beyond the file", 12, 0xfffffff0u, false, 0},
        {"offset one record short", 12, 0, true, 1},
    };
    for (const Case& c : cases) {
        Bytes b = WriteSectionFile({{480, {{1, 1, 0}}}});
        uint32_t value = c.value;
        // The value depends on the file's size, so it cannot stand in the table. It is the last
        // offset at which one 12-byte record still fits.
        if (std::string(c.what) == "offset one record short") value = static_cast<uint32_t>(b.size() - 12);
        // The section entry starts at byte 9, so the object count is patched at byte 17 and the
        // record offset at byte 21.
        Put32(b, 9 + c.field, value);
        // The header is still sound, so the count stays 1 even when the section itself is refused
        // below.
        ASSERT_EQ(1, zoq::SectionFileCount(b.data(), static_cast<int>(b.size()), c.what));
        SectionRecord r{};
        EXPECT_EQ(c.accepted, zoq::SectionFileRecord(b.data(), static_cast<int>(b.size()), 0, &r)) << c.what;
        if (c.accepted) {
            EXPECT_EQ(c.objects, r.m_iNumObjects) << c.what;
        }
    }
}

TEST(LayerList, NamesMustEndInTheirFieldAndStayInTheTitle)
{
    // The 24 characters fill the name's field and leave no room for its terminator. A slash is
    // allowed, but a step up with two dots is refused at the start and in the middle alike.
    const Bytes b = WriteLayerList({"hills", std::string(24, 'x'), "", "../../etc/passwd", "a/../../b", "sub/dir"});
    ASSERT_EQ(6, zoq::LayerListCount(b.data(), static_cast<int>(b.size()), "t"));
    struct Case {
        int index;
        bool ok;
        const char* path;
    };
    const Case cases[] = {
        {0, true, "theme_gfx/x/hills.png"},  {1, false, ""}, {2, false, ""}, {3, false, ""}, {4, false, ""},
        {5, true, "theme_gfx/x/sub/dir.png"}};
    for (const Case& c : cases) {
        char path[256] = "";
        EXPECT_EQ(c.ok, zoq::LayerListName(b.data(), c.index, "theme_gfx/x", path, sizeof path)) << c.index;
        if (c.ok) {
            EXPECT_STREQ(c.path, path);
        }
    }
}

TEST(LayerList, CountMustFitTheFile)
{
    Bytes b = WriteLayerList({"a", "b"});
    // Two names are stored, so a count of 3 would read past the end.
    Put32(b, 4, 3);
    EXPECT_EQ(-1, zoq::LayerListCount(b.data(), static_cast<int>(b.size()), "t"));
    // The count is made right again first, so that only the table offset in byte 8 can cause the
    // second refusal.
    Put32(b, 4, 2);
    b[8] = 3;
    EXPECT_EQ(-1, zoq::LayerListCount(b.data(), static_cast<int>(b.size()), "t"));
}

}  // namespace
}  // namespace flighttest
