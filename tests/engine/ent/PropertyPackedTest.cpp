// Packed forms of the property types: sizes, byte order, reading back and
// reading cut-off data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EntTestSupport.h"
#include "GLO_MemoryStream.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyScalar.h"

using ent::Property;

namespace {

// One row of the table: the type name goes to CreateFromTypeName, the text to SetString, and the
// size is the number of bytes Write has to produce. An int_range takes 4 + 4 bytes for its ends
// and 1 for its flag, so 9.
struct PackedCase {
    const char* type;
    const char* text;
    unsigned size;
};

// Every type with a packed value of its own (array and struct are tested
// below); strings pack as text and zero.
const PackedCase kPackedCases[] = {
    {"int", "-5", 4},
    {"float", "1.5", 4},
    {"string", "abc", 4},
    {"bool", "1", 1},
    {"vec2d", "1, 2", 8},
    {"vec3d", "1, 2, 3", 12},
    {"file", "a.png", 6},
    {"dir", "d", 2},
    {"link", "3", 4},
    {"text", "", 1},
    {"enum", "front", 6},
    {"color_rgba", "1, 0.5, 0.25, 1", 16},
    {"sprite_anim", "run", 4},
    {"uint", "7", 4},
    {"color_rgb", "1, 0, 1", 12},
    {"color_float_rgb", "0.5, 0.5, 0.5", 12},
    {"int_range", "1, 5, 10", 9},
    {"float_range", "1, 0.5, 2", 9},
    {"vec2d_range", "1, 0, (1, 2) (3, 4)", 18},
    {"vec3d_range", "1, 1, (1, 2, 3) (4, 5, 6)", 26},
    {"color3b_range", "1, 0, (1, 2, 3) (4, 5, 6)", 8},
    {"color4b_range", "0, 1, (1, 2, 3, 4) (5, 6, 7, 8)", 10},
    {"string_choice", "x", 2},
    {"category", "Group", 6},
};

// Hands the caller a property that already holds the parsed text, or null when the type name
// creates nothing.
std::unique_ptr<Property> Make(const char* p_szType, const char* p_szText)
{
    std::unique_ptr<Property> p(Property::CreateFromTypeName(p_szType));
    if (p) p->SetString(p_szText);
    return p;
}

}  // namespace

TEST(PropertyPacked, SizesAndReadBack)
{
    for (const PackedCase& c : kPackedCases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<Property> p = Make(c.type, c.text);
        ASSERT_TRUE(p);
        // The stream starts at 4, less than the 26 bytes vec3d_range writes, so the larger rows
        // also cover writing past the starting size.
        dravik::MemoryStream ms(4);
        p->Write(ms);
        EXPECT_EQ(c.size, ms.m_uPosition);

        std::vector<unsigned char> bytes = enttest::Bytes(ms);
        dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
        std::unique_ptr<Property> q(Property::CreateFromTypeName(c.type));
        EXPECT_TRUE(q->Read(in));
        // The read must use up exactly what was written. A type that took one byte too few could
        // still compare equal here, but would shift whatever follows it in a longer stream.
        EXPECT_EQ(c.size, in.m_uPosition);
        EXPECT_TRUE(p->Equals(q.get()));
        char a[256] = {}, b[256] = {};
        p->GetString(a, sizeof(a));
        q->GetString(b, sizeof(b));
        EXPECT_STREQ(a, b);
    }
}

TEST(PropertyPacked, CutOffValueIsNotReadAndStopsAtTheEnd)
{
    for (const PackedCase& c : kPackedCases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<Property> p = Make(c.type, c.text);
        dravik::MemoryStream ms(4);
        p->Write(ms);
        std::vector<unsigned char> bytes = enttest::Bytes(ms);
        // The cut stops one byte short of the whole value, so an int is tried with 0, 1, 2 and 3
        // bytes, and the empty text, one byte long, only with 0.
        for (unsigned cut = 0; cut < bytes.size(); ++cut) {
            dravik::MemoryStream in(bytes.data(), cut, false);
            std::unique_ptr<Property> q(Property::CreateFromTypeName(c.type));
            char before[256] = {}, after[256] = {};
            // Taking the text from the new property itself spares the test a table of default
            // values.
            q->GetString(before, sizeof(before));
            EXPECT_FALSE(q->Read(in)) << "cut at " << cut;
            // A failed read still moves on to the end of the data; it does not go back to where
            // the value began.
            EXPECT_EQ(cut, in.m_uPosition);
            q->GetString(after, sizeof(after));
            // No half value may be stored: a vec2d cut at 4 bytes has a whole first number, yet
            // must still print its old text.
            EXPECT_STREQ(before, after);
        }
    }
}

TEST(PropertyPacked, ByteOrderOfRangesAndNumbers)
{
    std::unique_ptr<Property> r = Make("int_range", "1, 5, 10");
    dravik::MemoryStream ms(16);
    r->Write(ms);
    // Low byte first. The text puts the flag in front (1, 5, 10), while the packed form puts it
    // after the two ends.
    EXPECT_EQ((std::vector<unsigned char>{5, 0, 0, 0, 10, 0, 0, 0, 1}), enttest::Bytes(ms));

    std::unique_ptr<Property> v = Make("vec2d_range", "1, 0, (1, 0) (0, -1)");
    dravik::MemoryStream vs(16);
    v->Write(vs);
    // Here both flags come first, then four 16.16 numbers. The 1 is raw 0x00010000, packed as 0,
    // 0, 1, 0, and the -1 is raw 0xFFFF0000, packed as 0, 0, 0xFF, 0xFF.
    EXPECT_EQ((std::vector<unsigned char>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}),
              enttest::Bytes(vs));

    std::unique_ptr<Property> f = Make("float", "-1");
    dravik::MemoryStream fs(4);
    f->Write(fs);
    EXPECT_EQ((std::vector<unsigned char>{0x00, 0x00, 0xFF, 0xFF}), enttest::Bytes(fs));
}

TEST(PropertyPacked, StringReadKeeps255CharactersAndSkipsTheRest)
{
    std::vector<unsigned char> bytes(300, 'x');
    bytes.push_back(0);
    // This byte lies after the closing zero and must stay unread: 300 characters and the zero make
    // the position 301.
    bytes.push_back(0x42);
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    std::unique_ptr<Property> s(Property::CreateFromTypeName("string"));
    EXPECT_TRUE(s->Read(in));
    EXPECT_EQ(301u, in.m_uPosition);
    // The buffer is larger than the text, so the limit of 255 comes from the property and not from
    // the copy.
    char out[512] = {};
    s->GetString(out, sizeof(out));
    EXPECT_EQ(255u, std::string(out).size());
}

TEST(PropertyPacked, ArrayOfTwoIntsReadsBack)
{
    ent::ArrayProperty arr;
    for (int v : {7, -3}) {
        auto* p = new ent::IntProperty;
        p->m_iValue = v;
        arr.AddElement(p);
    }
    dravik::MemoryStream ms(8);
    arr.Write(ms);
    // A four-byte count, then for each element its type byte (0 for int) and its value, without
    // names. The -3 is 0xFFFFFFFD, low byte first.
    EXPECT_EQ((std::vector<unsigned char>{2, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}), enttest::Bytes(ms));

    std::vector<unsigned char> bytes = enttest::Bytes(ms);
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    ent::ArrayProperty back;
    EXPECT_TRUE(back.Read(in));
    ASSERT_EQ(2u, back.GetElementCount());
    EXPECT_EQ(ent::PT_INT, back.GetElement(0)->GetType());
    EXPECT_EQ(7, back.GetElement(0)->GetInt());
    EXPECT_EQ(-3, back.GetElement(1)->GetInt());
}

TEST(PropertyPacked, ArrayReadStopsAtBadTypeOrEnd)
{
    enttest::LogCapture log;
    struct Case {
        std::vector<unsigned char> bytes;
        unsigned elements;
    };
    // The expected number counts the elements whose value was complete before the read stopped. In
    // the second row the count claims 0xFFFFFFFF elements, but the data holds two bools, so two
    // are kept.
    const Case cases[] = {
        {{3, 0, 0, 0, 0, 1, 0, 0, 0, 26, 0}, 1},    // type 26 ends the read
        {{0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 3, 0}, 2},  // count far above the data
        {{2, 0, 0, 0, 0, 1, 0}, 0},                 // element value cut off
        {{0, 0, 0, 0}, 0},                          // empty
        {{5, 0}, 0},                                // count cut off
    };
    for (const Case& c : cases) {
        dravik::MemoryStream in(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), false);
        ent::ArrayProperty arr;
        arr.Read(in);
        EXPECT_EQ(c.elements, arr.GetElementCount());
        EXPECT_LE(in.m_uPosition, in.m_uCapacity);
    }
}

TEST(PropertyPacked, DeeplyNestedArraysAreRefused)
{
    enttest::LogCapture log;
    std::vector<unsigned char> bytes;
    // Each level is a count of 1 and type 13, an array, so the 25000 bytes describe 5000 arrays
    // inside each other. Without a depth limit, reading them by recursion would use stack for each
    // level.
    for (int i = 0; i < 5000; ++i) {
        const unsigned char level[] = {1, 0, 0, 0, 13};
        bytes.insert(bytes.end(), level, level + 5);
    }
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    ent::ArrayProperty arr;
    // The refusal deep inside has to come back through the outer levels, so the outermost Read
    // reports it.
    EXPECT_FALSE(arr.Read(in));
    EXPECT_TRUE(log.Contains("nested too deeply"));
}
