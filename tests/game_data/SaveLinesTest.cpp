// The save files' line forms: each line holds exactly the bytes the engine's
// bounded print gives for its format, numbers at the ends of the int range
// and names long enough to be cut included.
#include <climits>
#include <string>
#include <vector>

#include "GameDataTestSupport.h"
#include "ZUL_String.h"
#include "data/GameSaveLines.h"
#include "io/IO_File.h"

namespace gamedatatest {
namespace {

const int kValues[] = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -98765, 1000000000, INT_MAX, INT_MIN, INT_MIN + 1};

// What the lines written by p_fn hold, through an in-memory file.
template <typename F>
std::string Written(F p_fn)
{
    io::File* file = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    char line[1024];
    SaveLines out(file, line);
    p_fn(out);
    EXPECT_TRUE(out.Ok());
    unsigned char* bytes = file->GetMemFileBufferPtr();
    std::string text = bytes ? std::string(reinterpret_cast<char*>(bytes), size_t(file->GetSize())) : std::string();
    io::File::Close(file);
    return text;
}

// The bounded print of a format, as the save's line buffer receives it.
template <typename... A>
std::string Printed(const char* p_szFormat, A... p_args)
{
    char line[1024];
    str::print(line, sizeof(line), p_szFormat, p_args...);
    return line;
}

using SaveLinesTest = GameDataTest;

TEST_F(SaveLinesTest, NumberLinesSpellEveryIntAsDecimal)
{
    for (int v : kValues) {
        const std::string want = "\t\t<m_iGemCount value=\"" + std::to_string(v) + "\"/>\n";
        EXPECT_EQ(want, Written([&](SaveLines& out) { out.Number("m_iGemCount", v); })) << v;
        EXPECT_EQ(want, Printed("\t\t<%s value=\"%d\"/>\n", "m_iGemCount", v)) << v;
    }
}

TEST_F(SaveLinesTest, EntryLinesNameTheirIndexAndValue)
{
    for (int index : kValues)
        for (int value : kValues) {
            const std::string i = std::to_string(index);
            const std::string v = std::to_string(value);
            const std::string want = "\t\t\t<" + i + " value=\"" + v + "\"/>\n";
            EXPECT_EQ(want, Written([&](SaveLines& out) { out.Entry(index, value); })) << i << " " << v;
            EXPECT_EQ(want, Printed("\t\t\t<%d value=\"%d\"/>\n", index, value));
        }
}

TEST_F(SaveLinesTest, PoolLinesNameBothIndicesAndTheValue)
{
    for (int set : kValues)
        for (int slot : {0, 7, 99, INT_MIN})
            for (int value : kValues) {
                const std::string want = "\t\t\t<" + std::to_string(set) + " index2=\"" + std::to_string(slot) +
                                         "\" value=\"" + std::to_string(value) + "\"/>\n";
                EXPECT_EQ(want, Written([&](SaveLines& out) { out.Entry2(set, slot, value); }));
                EXPECT_EQ(want, Printed("\t\t\t<%d index2=\"%d\" value=\"%d\"/>\n", set, slot, value));
            }
}

// A pool of many sets: its lines outgrow the writer's chunk several times,
// and come out whole and in order, the set index outer.
TEST_F(SaveLinesTest, PoolsListEveryEntryInOrder)
{
    const int kSets = 12, kSize = 100;
    std::vector<int> values(kSets * kSize);
    for (size_t n = 0; n < values.size(); ++n) values[n] = kValues[n % (sizeof(kValues) / sizeof(kValues[0]))];
    std::string want = "\t\t<m_iWPUsedQuestions>\n";
    for (int s = 0; s < kSets; ++s)
        for (int i = 0; i < kSize; ++i)
            want += "\t\t\t<" + std::to_string(s) + " index2=\"" + std::to_string(i) + "\" value=\"" +
                    std::to_string(values[size_t(s * kSize + i)]) + "\"/>\n";
    want += "\t\t</m_iWPUsedQuestions>\n";
    ASSERT_GT(want.size(), 4u * 8192u);
    EXPECT_EQ(want, Written([&](SaveLines& out) { out.Pool("m_iWPUsedQuestions", values.data(), kSets, kSize); }));
    EXPECT_EQ("\t\t<p>\n\t\t</p>\n", Written([&](SaveLines& out) { out.Pool("p", values.data(), 0, kSize); }));
}

TEST_F(SaveLinesTest, BlocksOpenAndCloseByName)
{
    const bool flags[] = {true, false};
    const unsigned char bytes[] = {0, 255};
    const int ints[] = {-3, 40};
    EXPECT_EQ("\t\t<b>\n\t\t\t<0 value=\"1\"/>\n\t\t\t<1 value=\"0\"/>\n\t\t</b>\n",
              Written([&](SaveLines& out) { out.Block("b", flags, 2); }));
    EXPECT_EQ("\t\t<c>\n\t\t\t<0 value=\"0\"/>\n\t\t\t<1 value=\"255\"/>\n\t\t</c>\n",
              Written([&](SaveLines& out) { out.Block("c", bytes, 2); }));
    EXPECT_EQ("\t\t<d>\n\t\t\t<0 value=\"-3\"/>\n\t\t\t<1 value=\"40\"/>\n\t\t</d>\n",
              Written([&](SaveLines& out) { out.Block("d", ints, 2); }));
    EXPECT_EQ("\t\t<e>\n\t\t</e>\n", Written([&](SaveLines& out) { out.Block("e", ints, 0); }));
    EXPECT_EQ("<savegame>\n", Written([&](SaveLines& out) { out.Raw("<savegame>\n"); }));
    EXPECT_EQ("\t\t<sVersionNo value=\"1.0\"/>\n", Written([&](SaveLines& out) { out.Text("sVersionNo", "1.0"); }));
}

// A name too long for the 1024-byte line buffer: the line is cut at 1023
// characters as the bounded print cuts it, whatever the name's length.
TEST_F(SaveLinesTest, LinesTooLongForTheBufferAreCutAsTheBoundedPrintCutsThem)
{
    for (size_t length : {1000u, 1008u, 1009u, 1010u, 1015u, 1016u, 1020u, 1021u, 1022u, 1023u, 1030u}) {
        const std::string name(length, 'n');
        const std::string number = Written([&](SaveLines& out) { out.Number(name.c_str(), INT_MIN); });
        EXPECT_EQ(Printed("\t\t<%s value=\"%d\"/>\n", name.c_str(), INT_MIN), number) << length;
        EXPECT_LE(number.size(), 1023u);
        EXPECT_EQ(Printed("\t\t<%s>\n", name.c_str()), Written([&](SaveLines& out) { out.Open(name.c_str()); }));
        EXPECT_EQ(Printed("\t\t</%s>\n", name.c_str()), Written([&](SaveLines& out) { out.Close(name.c_str()); }));
        EXPECT_EQ(Printed("\t\t<%s value=\"", name.c_str()) + "v\"/>\n",
                  Written([&](SaveLines& out) { out.Text(name.c_str(), "v"); }));
    }
}

}  // namespace
}  // namespace gamedatatest
