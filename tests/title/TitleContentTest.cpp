// The committed title (title/data) read as the game reads it: every file in
// the archive equals what title/src makes, the archive is not stale, sound
// ids name playable files, the text table, tuning file and product identity
// hold what the game looks up, and the title stays small.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "GLO_Logger.h"
#include "StandIn.h"
#include "TitleTestSupport.h"
#include "game_common/TuningKeys.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "tools/TitleGenerator.h"
#include "vornak/VNK_Records.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace titletest {
namespace {

// The committed title opened through the engine's archive, and the title
// made again from its sources (without running sox or espeak-ng), once for
// the suite: its files, and the archive it writes into a folder of its own.
// Drawing the title's pictures takes seconds under the sanitizers.
class TitleContentTest : public ::testing::Test {
protected:
    // gtest runs this once, before the first test of the suite. The tests share the two results
    // through static pointers and treat them as read-only, so the order the tests run in does not
    // matter.
    static void SetUpTestSuite()
    {
        s_out = new TempDir;
        ztool::TitleOptions options;
        options.sSource = RepoPath("title/src");
        options.sOut = s_out->Path();
        options.bAudio = options.bVoices = false;
        std::ostringstream log;
        // An error is not checked here but at the start of SetUp, so that it fails the tests
        // themselves. The log text is dropped when this function returns.
        s_made = new ztool::TitleResult(ztool::GenerateTitle(options, log));
    }
    static void TearDownTestSuite()
    {
        delete s_made;
        s_made = nullptr;
        delete s_out;
        s_out = nullptr;
    }
    void SetUp() override
    {
        UseEngineHeap();
        // A fatal failure here makes gtest skip the test's body, so no test works on a half-made
        // title; TearDown still runs.
        ASSERT_EQ(s_made->sError, "");
        // Set before LoadArc, which is given the bare name data.arc and not a full path.
        standin::SetTitlePath(RepoPath("title/data/"));
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    }
    void TearDown() override
    {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
    }

    // A file of the title read through io::File (the archive first).
    static bool ReadTitleFile(const std::string& p_sPath, std::string& p_rOut)
    {
        // False is returned just when the open fails, and p_rOut then keeps its old content. An
        // empty file gives true and an empty string.
        io::File* f = io::File::Open(p_sPath.c_str(), io::File::FM_READ_BINARY, false);
        if (!f) return false;
        p_rOut.clear();
        char buf[4096];
        for (;;) {
            const int n = f->Read(buf, int(sizeof buf), int(sizeof buf));
            if (n <= 0) break;
            p_rOut.append(buf, size_t(n));
        }
        io::File::Close(f);
        return true;
    }
    static std::string Made(const std::string& p_sPath)
    {
        const std::vector<uint8_t>& b = s_made->files.at(p_sPath);
        return std::string(b.begin(), b.end());
    }

    // Static because gtest builds a new fixture object for each test, while these must live from
    // SetUpTestSuite to TearDownTestSuite.
    static ztool::TitleResult* s_made;
    static TempDir* s_out;
};
ztool::TitleResult* TitleContentTest::s_made = nullptr;
TempDir* TitleContentTest::s_out = nullptr;

TEST_F(TitleContentTest, EveryFileReadThroughTheArchiveEqualsTheOneItsSourceMakes)
{
    int packed = 0;
    for (const auto& f : s_made->files) {
        // Loose files are not packed, so looking for them in the archive would fail.
        if (ztool::IsLooseFile(f.first)) continue;
        // Reading goes to the archive first but may find a file elsewhere, so a good read alone
        // does not prove that the file is packed. An id of 0 means the archive does not hold it.
        EXPECT_NE(io::Archiver::FindVirtualFile(f.first.c_str()), 0u) << f.first << " is not in data.arc";
        std::string bytes;
        ASSERT_TRUE(ReadTitleFile(f.first, bytes)) << f.first;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two whole
        // binary files.
        EXPECT_TRUE(bytes == std::string(f.second.begin(), f.second.end())) << f.first << " is stale in data.arc";
        ++packed;
    }
    // Keeps the test from passing on an empty or nearly empty list of made files, where the loop
    // would check little or nothing.
    EXPECT_GE(packed, 8);
}

// Compares the archives byte for byte, which also catches what the file-by-file test cannot see:
// an entry left in the committed archive that the sources no longer make, or a change in how the
// entries are packed.
TEST_F(TitleContentTest, TheCommittedArchiveIsTheOneTheSourcesMake)
{
    const std::vector<uint8_t> made = ReadBytes(s_out->File("data.arc"));
    // Two empty vectors would compare equal, so an empty result has to fail before the comparison.
    ASSERT_FALSE(made.empty()) << "the generator wrote no data.arc";
    EXPECT_TRUE(made == ReadBytes(RepoPath("title/data/data.arc")))
        << "title/data/data.arc is stale: run title/generate";
}

// A sprite's picture is a cell of its atlas, and the cells are sampled whole
// up to their edges: a cell that takes in a column or row of another picture
// draws a line of it (a finished journey's star once showed a grey line of the
// locked tile beside it). So any two cells of one atlas lie apart, or one
// holds the other whole (the flight bars' fills grow from one corner).
TEST_F(TitleContentTest, TheCellsOfAnAtlasLieApartOrOneInsideTheOther)
{
    using vornak::Sprite;
    // One picture's rectangle in atlas pixels; where holds the sprite file and animation name for
    // the failure message.
    struct Cell {
        int x, y, w, h;
        std::string where;
    };
    // Keyed by the atlas name stored in the node, so cells from different sprite files that draw
    // from one atlas are compared with each other.
    std::map<std::string, std::vector<Cell>> atlases;
    // Reads a zero-terminated string at a byte offset in the file and stops at the end of the data
    // if no zero comes. A negative offset turns into a huge size_t and gives an empty string.
    const auto text = [](const std::vector<uint8_t>& b, int32_t p_iAt) {
        std::string s;
        for (size_t i = size_t(p_iAt); i < b.size() && b[i]; ++i) s += char(b[i]);
        return s;
    };
    int sprites = 0;
    for (const auto& f : s_made->files) {
        // The length test comes first: for a name under 7 characters, size() - 7 would wrap round
        // and compare would throw.
        if (f.first.size() < 7 || f.first.compare(f.first.size() - 7, 7, ".vnkbfx") != 0) continue;
        const std::vector<uint8_t>& b = f.second;
        // Copies a record out of the raw bytes, or returns false if it would run past the end. The
        // sum is made in size_t so that a large offset does not wrap at 32 bits, and memcpy is
        // used because the record may lie at an unaligned address.
        const auto record = [&](uint32_t p_uAt, auto& p_rOut) {
            if (size_t(p_uAt) + sizeof p_rOut > b.size()) return false;
            std::memcpy(&p_rOut, b.data() + p_uAt, sizeof p_rOut);
            return true;
        };
        vornak::rec::Header header;
        ASSERT_TRUE(record(0, header)) << f.first;
        // Left out before the count, so the minimum of ten below is met by sprites whose frames
        // are really walked.
        if (header.flags & vornak::rec::kHeaderKeyframed) continue;
        ++sprites;
        for (uint32_t a = 0; a < header.animCount; ++a) {
            Sprite::VNKBAnim anim;
            // Tables are plain arrays at offsets counted from the start of the file: record a lies
            // at the table's offset plus a times the record size. Frames and nodes are reached in
            // the same way.
            ASSERT_TRUE(record(header.animTable + a * sizeof anim, anim)) << f.first;
            for (uint32_t k = 0; k < anim.frameCount; ++k) {
                Sprite::VNKBFrame frame;
                ASSERT_TRUE(record(uint32_t(anim.frames.m_iOffset) + k * sizeof frame, frame)) << f.first;
                for (uint32_t n = 0; n < frame.nodeCount; ++n) {
                    Sprite::VNKBNode node;
                    ASSERT_TRUE(record(uint32_t(frame.nodes.m_iOffset) + n * sizeof node, node)) << f.first;
                    // Keeps the nodes that draw a cell of a named atlas: quads with an atlas
                    // position of 0 or more and a name offset above 0.
                    if (!vornak::IsQuadNode(node.flags) || node.atlasX < 0 || node.resource.m_iOffset <= 0) continue;
                    atlases[text(b, node.resource.m_iOffset)].push_back({node.atlasX, node.atlasY, node.width,
                                                                         node.height,
                                                                         f.first + " " + text(b, anim.name.m_iOffset)});
                }
            }
        }
    }
    EXPECT_GE(sprites, 10);
    // Shared edges count as inside, so two equal cells hold each other. The same picture used in
    // many frames therefore passes.
    const auto inside = [](const Cell& p, const Cell& q) {
        return q.x <= p.x && q.y <= p.y && p.x + p.w <= q.x + q.w && p.y + p.h <= q.y + q.h;
    };
    for (const auto& atlas : atlases) {
        const std::vector<Cell>& cells = atlas.second;
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const Cell& p = cells[i];
                const Cell& q = cells[j];
                // A cell covers x up to but not including x + w. With p at 0 and 10 wide, a q
                // starting at 10 is apart (10 <= 10), but one starting at 9 shares column 9 unless
                // the two are apart in y.
                const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                if (apart || inside(p, q) || inside(q, p)) continue;
                ADD_FAILURE() << atlas.first << ": the cell " << p.w << "x" << p.h << " at " << p.x << "," << p.y
                              << " (" << p.where << ") and the cell " << q.w << "x" << q.h << " at " << q.x << ","
                              << q.y << " (" << q.where << ") share pixels";
                // Ends the whole test at the first bad pair, so later pairs and atlases are not
                // reported until this one is settled.
                return;
            }
    }
}

TEST_F(TitleContentTest, EverySoundIdNamesAPlayableFile)
{
    xml::Document doc("audio/soundid.conf", false);
    // The document's root is a holder; the file's top element is its first child. A file that did
    // not load gives null here and stops at the assertion below.
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    ASSERT_NE(top, nullptr);
    ASSERT_STREQ(top->GetName(), "sound_id");
    std::set<std::string> ids, files;
    for (const xml::Element* e = top->IterateChildren(nullptr, "sound"); e; e = top->IterateChildren(e, "sound")) {
        const char* id = e->GetAttribute("id");
        const char* file = e->GetAttribute("filename");
        // Must stop the test when either is missing, since building a std::string from a null
        // pointer is undefined.
        ASSERT_TRUE(id && file);
        EXPECT_TRUE(ids.insert(id).second) << "sound id " << id << " twice";
        // A set, because two ids may name the same file; only the ids have to be unique.
        files.insert(file);
        EXPECT_GT(standin::SoundLengthUsec(RepoPath("title/data/") + file), 0) << id << ": " << file;
    }
    EXPECT_GE(ids.size(), 4u);
    // Checked by itself because the table need not name it, which is also why the loop below lets
    // it through.
    EXPECT_GT(standin::SoundLengthUsec(RepoPath("title/data/audio/missingaudio.wav")), 0);
    // Every loose sound is one the table names (stale ones are removed by the
    // generator).
    for (const auto& f : s_made->files)
        if (ztool::IsLooseSound(f.first)) {
            EXPECT_TRUE(files.count(f.first) || f.first == "audio/missingaudio.wav") << f.first;
        }
}

TEST_F(TitleContentTest, TextTableKeysAreUniqueSortedAndFound)
{
    std::string csv;
    ASSERT_TRUE(ReadTitleFile("font/text.csv", csv));
    // The header is 12 bytes: 2 for ID, 1 for the tab, 7 for ENGLISH and 2 for CR LF. The row loop
    // starts right after it, at offset 12.
    ASSERT_EQ(csv.compare(0, 12, "ID\tENGLISH\r\n"), 0);
    std::vector<std::string> keys;
    for (size_t at = 12; at < csv.size();) {
        const size_t end = csv.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every row ends in CR LF";
        const std::string row = csv.substr(at, end - at);
        // The key is the text before the first tab; a row without a tab counts as a key as a
        // whole.
        keys.push_back(row.substr(0, row.find('\t')));
        at = end + 2;
    }
    // Strictly rising order proves two things at once: the keys are sorted by strcmp, and no key
    // comes twice, as equal neighbours would compare as 0.
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(std::strcmp(keys[i - 1].c_str(), keys[i].c_str()), 0) << keys[i - 1] << " / " << keys[i];
    ASSERT_TRUE(dravik::TextTable::Load("font/text.csv", "ENGLISH"));
    for (const std::string& k : keys) EXPECT_NE(dravik::TextTable::GetContent(k.c_str()), nullptr) << k;
    EXPECT_STREQ(dravik::TextTable::GetContent("TXT_TITLE_NAME"), "Sky Sums");
    // The table is reached through static calls, so it would otherwise stay loaded into the next
    // test.
    dravik::TextTable::Unload();
}

TEST_F(TitleContentTest, TuningFileHoldsEveryKey)
{
    xml::Document doc("GameConfig.cfg", false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    ASSERT_NE(top, nullptr);
    ASSERT_STREQ(top->GetName(), "ZOQGameConfig");
    // Holds "group/attribute" names, such as "FlightData/star_to_gem", gathered over all elements
    // of a group. A key therefore counts as present whichever element of its group carries it.
    std::set<std::string> found;
    std::set<int> layers, legs, pursuitLegs;
    for (const xml::Element* group = top->IterateChildren(nullptr); group; group = top->IterateChildren(group))
        for (const xml::Element* e = group->IterateChildren(nullptr); e; e = group->IterateChildren(e)) {
            // Attributes form a ring: stop when it comes back to the first.
            const xml::Attribute* first = e->GetFirstAttribute();
            for (const xml::Attribute* a = first; a; a = a->m_pNext == first ? nullptr : a->m_pNext)
                found.insert(std::string(group->GetName()) + "/" + a->m_szName);
            if (!std::strcmp(e->GetName(), "Layer")) layers.insert(e->GetAttributeInt("index"));
            if (!std::strcmp(e->GetName(), "Legs")) legs.insert(e->GetAttributeInt("id"));
            // Asked for first, so that elements without the attribute add no number to the set.
            if (e->GetAttribute("pursuit_leg")) pursuitLegs.insert(e->GetAttributeInt("pursuit_leg"));
        }
    for (const char* k : gametest::kTuningFlightKeys) EXPECT_TRUE(found.count(std::string("FlightData/") + k)) << k;
    for (const char* k : gametest::kTuningBexilKeys) EXPECT_TRUE(found.count(std::string("BexilData/") + k)) << k;
    for (const char* k : gametest::kTuningShopItems) EXPECT_TRUE(found.count(std::string("ShopData/price_") + k)) << k;
    for (const char* k : {"Parallax/index", "Parallax/x", "Parallax/y", "JourneyData/id", "JourneyData/leg_distance"})
        EXPECT_TRUE(found.count(k)) << k;
    // Compared as whole sets: a missing index fails and so does an extra one. A repeated index
    // does not show.
    EXPECT_EQ(layers, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(legs, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(pursuitLegs, (std::set<int>{0, 1, 2}));
    // The summary divides by the two gem rates: both at least 1.0.
    for (const xml::Element* e = top->FindChild("FlightData")->IterateChildren(nullptr); e;
         e = top->FindChild("FlightData")->IterateChildren(e))
        for (const char* k : {"star_to_gem", "magic_star_to_gem"})
            if (e->GetAttribute(k)) {
                EXPECT_GE(e->GetAttributeFlt(k).ToFloat(), 1.0) << k;
            }
}

TEST_F(TitleContentTest, ProductIdentityReadsAsTheLoggerExpects)
{
    std::string meta;
    ASSERT_TRUE(ReadTitleFile("meta.inf", meta));
    std::map<std::string, std::string> lines;
    // getline cuts at LF alone, so a CR would stay on the value. The exact length check on
    // ProductID then fails, with 11 characters in place of 10.
    std::istringstream in(meta);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    ASSERT_EQ(lines.count("ProductID"), 1u);
    const std::string id = lines["ProductID"];
    ASSERT_EQ(id.size(), 10u);
    EXPECT_EQ(id.compare(0, 2, "0x"), 0);
    // The search starts at 2, past the "0x", because x is not in the list of digits. With the
    // length of 10 this means exactly eight hex digits.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefABCDEF", 2), std::string::npos);
    // Quoted values that fit the logger's fields whole (11 and 10 characters).
    for (const auto& k : {std::make_pair("PartNumber", 11u), std::make_pair("Version", 10u)}) {
        // A missing key gives an empty string here, which the length check below turns into a
        // failure.
        const std::string v = lines[k.first];
        // Has to stop the test: front() and back() need a non-empty string, and size() - 2 would
        // wrap round for a shorter one.
        ASSERT_GE(v.size(), 2u) << k.first;
        EXPECT_EQ(v.front(), '"');
        EXPECT_EQ(v.back(), '"');
        EXPECT_LE(v.size() - 2, size_t(k.second)) << k.first;
    }
}

TEST_F(TitleContentTest, EveryFileTheEngineLooksUpByNameIsThere)
{
    for (const char* name : {"font/text.csv", "GameConfig.cfg", "meta.inf", "audio/soundid.conf",
                             "font/ZAZovov_ENGLISH.fnt", "font/ZAZovov_ENGLISH.png", "font/ZAZovov_ENGLISH.kern",
                             "dravik/textures/missing_texture.png", "dravik/materials/dravik.material"})
        EXPECT_TRUE(io::File::Exists(name, false)) << name;
    // The materials the engine asks its library for by name.
    xml::Document doc("dravik/materials/dravik.material", false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    ASSERT_NE(top, nullptr);
    std::set<std::string> materials;
    for (const xml::Element* e = top->IterateChildren(nullptr, "material"); e; e = top->IterateChildren(e, "material"))
        if (const char* name = e->GetAttribute("name")) materials.insert(name);
    // These names must be among those found; the library may hold other materials as well.
    for (const char* name :
         {"default", "defaultSkinningWithLights", "defaultQuad2D", "defaultQuad2DBlend", "defaultQuad2DScissor",
          "defaultQuad2DBlendScissor", "defaultPosTexColorPfx", "coloredLines", "coloredLinesBlend"})
        EXPECT_TRUE(materials.count(name)) << name;
}

TEST_F(TitleContentTest, TheTitleStaysUnderTenMegabytes)
{
    off_t total = 0;
    struct stat st;
    // The archive must exist. Loose and skipped files add their size if they are there, and a
    // missing one is passed over.
    ASSERT_EQ(stat(RepoPath("title/data/data.arc").c_str(), &st), 0);
    total += st.st_size;
    for (const auto& f : s_made->files)
        if (ztool::IsLooseFile(f.first) && stat(RepoPath("title/data/" + f.first).c_str(), &st) == 0)
            total += st.st_size;
    // Files the generator skipped in this run are not in its file list, but their committed copies
    // still count towards the size.
    for (const std::string& f : s_made->skipped)
        if (stat(RepoPath("title/data/" + f).c_str(), &st) == 0) total += st.st_size;
    // The limit is 10,485,760 bytes, and a title of exactly that size fails.
    EXPECT_LT(total, 10 * 1024 * 1024);
    std::cout << "title size: " << total << " bytes\n";
}

}  // namespace
}  // namespace titletest
