// The title generator on the awkward source trees an author writes: names
// that differ only in letter case, byte-order marks, every line ending,
// accented text in every recipe that holds text, and a write that fails at
// each output. Each tree either makes a title every file of which the engine
// reads back as its source says, or stops with a message that names the
// source and leaves the title made before it as it was.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StandIn.h"
#include "TitleTestSupport.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "tools/TitleGenerator.h"
#include "tools/ToolFiles.h"
#include "support/TestDirs.h"

namespace titletest {
namespace {

typedef std::map<std::string, std::string> Tree;

// Every file under a folder by its relative path, folders as "path/".
void Snapshot(const std::string& p_sRoot, const std::string& p_sRel, Tree& p_rOut)
{
    const std::string dir = p_sRel.empty() ? p_sRoot : p_sRoot + "/" + p_sRel;
    for (const std::string& name : ztool::ListFolder(dir)) {
        const std::string rel = p_sRel.empty() ? name : p_sRel + "/" + name;
        if (ztool::IsDirectory(p_sRoot + "/" + rel)) {
            p_rOut[rel + "/"] = "";
            Snapshot(p_sRoot, rel, p_rOut);
        } else {
            p_rOut[rel] = ReadText(p_sRoot + "/" + rel);
        }
    }
}
Tree Snapshot(const std::string& p_sRoot)
{
    Tree t;
    Snapshot(p_sRoot, "", t);
    return t;
}

// The previous title every case starts from: an archive, a loose sound and
// the unpacked tree.
const Tree kPrevious = {
    {"base/files/gui/old.gui", "<view name=\"old\"/>"},
    {"base/files/audio/old.wav", "RIFF old"},
    {"base/text.tsv", "OLD\tan old row\n"},
};

class GeneratorSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseEngineHeap();
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
    }
    void TearDown() override { standin::SetTitlePath(RepoPath("title/data/")); }

    // Writes the tree into a fresh source folder and makes the title from it
    // into p_sOut (data.arc and the loose sounds) and p_sLoose (unpacked).
    static ztool::TitleResult Make(const Tree& p_tree, const std::string& p_sOut, const std::string& p_sLoose,
                                   int p_iFailingStep = -1)
    {
        TempDir src;
        for (const auto& f : p_tree) WriteText(src.File(f.first), f.second);
        ztool::TitleOptions options;
        options.sSource = src.Path();
        options.sOut = p_sOut;
        options.sLoose = p_sLoose;
        options.bAudio = options.bVoices = false;
        options.iFailingStep = p_iFailingStep;
        std::ostringstream log;
        return ztool::GenerateTitle(options, log);
    }

    // Checks that every file of a made title reads back as the game reads
    // it: the packed files through io::Archiver and io::File, the sounds
    // loose beside the archive; and that the unpacked tree holds the same.
    static void ExpectReadsBack(const ztool::TitleResult& p_r, const std::string& p_sOut, const std::string& p_sLoose,
                                const std::string& p_sWhat)
    {
        standin::SetTitlePath(p_sOut + "/");
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc")) << p_sWhat << ": the game refuses data.arc";
        for (const auto& f : p_r.files) {
            const std::string want(f.second.begin(), f.second.end());
            EXPECT_EQ(ReadText(p_sLoose + "/" + f.first), want) << p_sWhat << ": unpacked " << f.first;
            if (ztool::IsLooseSound(f.first)) {
                EXPECT_EQ(ReadText(p_sOut + "/" + f.first), want) << p_sWhat << ": " << f.first;
                continue;
            }
            EXPECT_NE(io::Archiver::FindVirtualFile(f.first.c_str()), 0u) << p_sWhat << ": " << f.first;
            EXPECT_EQ(ReadThroughEngine(f.first), want) << p_sWhat << ": " << f.first;
        }
    }
    static std::string ReadThroughEngine(const std::string& p_sPath)
    {
        io::File* f = io::File::Open(p_sPath.c_str(), io::File::FM_READ_BINARY, false);
        if (!f) return "<cannot open>";
        std::string out;
        char buf[4096];
        for (int n; (n = f->Read(buf, int(sizeof buf), int(sizeof buf))) > 0;) out.append(buf, size_t(n));
        io::File::Close(f);
        return out;
    }
    static void CloseTitle()
    {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
    }
};

struct Case {
    const char* what;
    Tree tree;
    std::vector<std::string> error = {};  // every part of the message; empty when a title is made
    Tree files = {};                      // title path -> its bytes as the game reads them
    Tree texts = {};                      // text key -> its text as the game reads it
};

TEST_F(GeneratorSourcesTest, AwkwardSourcesMakeATitleTheGameReadsOrStopAndKeepThePreviousOne)
{
    const std::string kBom = "\xEF\xBB\xBF";
    const Case cases[] = {
        // Names that differ only in letter case: one file to the game.
        {"two files whose names differ in case",
         {{"a/files/gui/menu.gui", "1"}, {"a/files/gui/Menu.gui", "2"}},
         {"a/files/gui/menu.gui", "a/files/gui/Menu.gui", "letter case"}},
        {"the same name in two areas but for case",
         {{"a/files/gfx/Sky.png", "1"}, {"b/files/GFX/sky.PNG", "2"}},
         {"a/files/gfx/Sky.png", "b/files/GFX/sky.PNG", "letter case"}},
        {"a source text table beside the made one",
         {{"a/files/font/Text.csv", "ID\tENGLISH\r\n"}, {"a/text.tsv", "K\tv\n"}},
         {"a/files/font/Text.csv", "font/text.csv"}},
        {"a source sound table beside the made one",
         {{"a/files/Audio/SoundID.conf", "<sound_id/>"}},
         {"a/files/Audio/SoundID.conf", "audio/soundid.conf"}},
        {"a picture and a file",
         {{"a/files/P.png", "1"}, {"b/art.txt", "image p.png 4 4\n"}},
         {"b/art.txt:1", "'p.png'", "a/files/P.png", "letter case"}},
        {"a tone and a file",
         {{"a/files/audio/T.wav", "x"}, {"a/sounds.txt", "tone T audio/t.wav synth 0.1 sine 440\n"}},
         {"a/sounds.txt:1", "'audio/t.wav'", "a/files/audio/T.wav", "letter case"}},
        {"folders that differ in case holding different files",
         {{"a/files/gui/x.gui", "x"}, {"b/files/GUI/y.gui", "y"}},
         {},
         {{"gui/x.gui", "x"}, {"GUI/y.gui", "y"}, {"gui/y.gui", "y"}, {"GUI/X.GUI", "x"}}},
        // Byte-order marks.
        {"a mark before the text rows",
         {{"a/text.tsv", kBom + "FIRST\tone\nSECOND\ttwo\n"}},
         {},
         {},
         {{"FIRST", "one"}, {"SECOND", "two"}}},
        {"a mark before rows ending in CR LF",
         {{"a/text.tsv", kBom + "A\tfirst\r\nB\tsecond\r\n"}},
         {},
         {},
         {{"A", "first"}, {"B", "second"}}},
        {"a mark before a comment", {{"a/text.tsv", kBom + "# rows\nA\tfirst\n"}}, {}, {}, {{"A", "first"}}},
        {"a mark at the start of every recipe",
         {{"a/text.tsv", kBom + "K\tv\n"},
          {"a/art.txt", kBom + "image p.png 4 4\n"},
          {"a/fonts.txt", kBom + "font font/f DejaVuSans.ttf 8 128 nokern\n"},
          {"a/files/audio/s.wav", "RIFF"},
          {"a/sounds.txt", kBom + "alias S audio/s.wav\n"},
          {"a/voices.txt", kBom + "V audio/v.wav Hello\n"}},
         {},
         {{"audio/soundid.conf",
           "<sound_id>\n\t<sound id=\"S\" filename=\"audio/s.wav\"/>\n"
           "\t<sound id=\"V\" filename=\"audio/v.wav\"/>\n</sound_id>\n"}},
         {{"K", "v"}}},
        {"a mark kept in a file copied as it is",
         {{"a/files/gui/m.gui", kBom + "<view/>"}},
         {},
         {{"gui/m.gui", kBom + "<view/>"}}},
        {"text rows in UTF-16", {{"a/text.tsv", std::string("\xFF\xFEK\0\t\0v\0\n\0", 10)}}, {"a/text.tsv:1", "UTF-8"}},
        // Accented text in every recipe that holds text.
        {"accented text rows",
         {{"a/text.tsv", "CAFE\tCaf\xC3\xA9 cr\xC3\xA8me\nNAME\tZo\xC3\xAB\n"}},
         {},
         {},
         {{"CAFE", "Caf\xC3\xA9 cr\xC3\xA8me"}, {"NAME", "Zo\xC3\xAB"}}},
        {"accented text in a screen copied as it is",
         {{"a/files/gui/s.gui", "<text value=\"D\xC3\xA9j\xC3\xA0 vu\"/>\r\n"}},
         {},
         {{"gui/s.gui", "<text value=\"D\xC3\xA9j\xC3\xA0 vu\"/>\r\n"}}},
        {"accented text in a picture",
         {{"a/art.txt",
           "image p.png 80 20\ntext 0 0 12 #FFFFFF Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
           "e\n"}}},
        {"an accented voice line",
         {{"a/voices.txt",
           "V audio/v.wav Voil\xC3\xA0, \xC3\xA7"
           "a va\n"}}},
        {"Latin-1 text rows", {{"a/text.tsv", "K\tok\nCAFE\tCaf\xE9\n"}}, {"a/text.tsv:2", "UTF-8"}},
        {"a text row with a slash in an overlong form",
         {{"a/text.tsv",
           "K\ta\xC0\xAF"
           "b\n"}},
         {"a/text.tsv:1", "UTF-8"}},
        {"Latin-1 text in a picture",
         {{"a/art.txt", "image p.png 40 20\ntext 0 0 12 #FFFFFF Caf\xE9\n"}},
         {"a/art.txt:2", "UTF-8"}},
        {"a Latin-1 voice line", {{"a/voices.txt", "V audio/v.wav Voil\xE0\n"}}, {"a/voices.txt:1", "UTF-8"}},
        {"a letter the picture's font lacks",
         {{"a/art.txt", "image p.png 40 20\nctext 20 0 12 #FFFFFF \xE6\xB0\xB4\n"}},
         {"a/art.txt:2", "U+6C34"}},
        {"a text row beyond what text boxes show",
         {{"a/text.tsv", "K\tsmile \xF0\x9F\x98\x80\n"}},
         {"a/text.tsv:1", "U+1F600"}},
        {"a control character in a picture's text",
         {{"a/art.txt",
           "image p.png 40 20\ntext 0 0 12 #FFFFFF a\x01"
           "b\n"}},
         {"a/art.txt:2", "control character"}},
        {"text rows ending in CR alone",
         {{"a/text.tsv", "# rows\rK\tone\rL\ttwo\r"}},
         {"a/text.tsv:1", "carriage return"}},
    };
    for (const Case& c : cases) {
        TempDir out, loose;
        ASSERT_EQ(Make(kPrevious, out.Path(), loose.Path()).sError, "");
        const Tree before = Snapshot(out.Path()), looseBefore = Snapshot(loose.Path());
        const ztool::TitleResult r = Make(c.tree, out.Path(), loose.Path());
        if (!c.error.empty()) {
            for (const std::string& part : c.error)
                EXPECT_NE(r.sError.find(part), std::string::npos) << c.what << ": '" << part << "' in: " << r.sError;
            EXPECT_TRUE(Snapshot(out.Path()) == before) << c.what << ": the previous title changed";
            EXPECT_TRUE(Snapshot(loose.Path()) == looseBefore) << c.what << ": the previous unpacked title changed";
            continue;
        }
        if (!r.sError.empty()) {
            ADD_FAILURE() << c.what << ": stopped: " << r.sError;
            continue;
        }
        ExpectReadsBack(r, out.Path(), loose.Path(), c.what);
        for (const auto& f : c.files) EXPECT_EQ(ReadThroughEngine(f.first), f.second) << c.what << ": " << f.first;
        if (!c.texts.empty()) {
            EXPECT_TRUE(dravik::TextTable::Load("font/text.csv", "ENGLISH")) << c.what;
            for (const auto& t : c.texts) {
                const char* got = dravik::TextTable::GetContent(t.first.c_str());
                EXPECT_EQ(got ? std::string(got) : "<none>", t.second) << c.what << ": " << t.first;
            }
            dravik::TextTable::Unload();
        }
        CloseTitle();
    }
}

// A tree of every recipe that reads lines, with comments, blank lines and
// accented text.
const Tree kRecipes = {
    {"a/text.tsv", "# rows\nGREET\tBonjour \xC3\xA0 tous\n\nPLAIN\tplain\n"},
    {"a/art.txt", "# a picture\nimage p.png 32 16 #102030\n\nrect 1 1 4 4 #FF0000\ntext 2 0 12 #FFFFFF H\xC3\xA9\n"},
    {"a/fonts.txt", "# a font\nfont font/f DejaVuSans.ttf 8 128 nokern\n"},
    {"a/sounds.txt", "# ids\nalias S audio/s.wav\n\nalias S2 audio/s.wav\n"},
    {"a/voices.txt", "# lines\nV audio/v.wav Bonjour\n"},
    {"a/files/audio/s.wav", "RIFF"},
};

TEST_F(GeneratorSourcesTest, EveryLineEndingMakesTheSameTitleAsLineFeedsOrStops)
{
    auto withEnds = [](const std::string& p_sText, const std::function<std::string(int)>& p_end, bool p_bLast) {
        std::string out;
        int n = 0;
        for (size_t at = 0; at < p_sText.size();) {
            const size_t lf = p_sText.find('\n', at);
            out += p_sText.substr(at, lf - at);
            at = lf + 1;
            if (at < p_sText.size() || p_bLast) out += p_end(n++);
        }
        return out;
    };
    auto isRecipe = [](const std::string& p_sPath) { return p_sPath.find("/files/") == std::string::npos; };
    const ztool::TitleResult lf = Make(kRecipes, "", "");
    ASSERT_EQ(lf.sError, "");
    const struct {
        const char* what;
        std::function<std::string(int)> end;
        bool last;
    } variants[] = {
        {"CR LF", [](int) { return std::string("\r\n"); }, true},
        {"LF and CR LF mixed", [](int n) { return std::string(n % 2 ? "\r\n" : "\n"); }, true},
        {"no end on the last line", [](int) { return std::string("\n"); }, false},
        {"CR LF, none on the last line", [](int) { return std::string("\r\n"); }, false},
    };
    for (const auto& v : variants) {
        Tree tree = kRecipes;
        for (auto& f : tree)
            if (isRecipe(f.first)) f.second = withEnds(f.second, v.end, v.last);
        const ztool::TitleResult r = Make(tree, "", "");
        EXPECT_EQ(r.sError, "") << v.what;
        EXPECT_TRUE(r.files == lf.files) << v.what << ": not the title the same lines end in LF make";
    }
    // A carriage return alone ends no line: each recipe that has one stops
    // at its first line.
    for (const auto& f : kRecipes) {
        if (!isRecipe(f.first)) continue;
        Tree tree = kRecipes;
        tree[f.first] = withEnds(
            f.second, [](int) { return std::string("\r"); }, true);
        const ztool::TitleResult r = Make(tree, "", "");
        EXPECT_NE(r.sError.find(f.first + ":1: "), std::string::npos) << r.sError;
        EXPECT_NE(r.sError.find("carriage return"), std::string::npos) << r.sError;
    }
}

// The lit extent of an RGBA PNG: the first and last columns and rows with a
// pixel more than half covered.
struct Extent {
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
};
Extent LitExtent(const std::vector<uint8_t>& p_png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Extent e;
    if (!png_image_begin_read_from_memory(&image, p_png.data(), p_png.size())) return e;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return e;
    for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x)
            if (px[(size_t(y) * image.width + size_t(x)) * 4 + 3] > 128) {
                e.x0 = std::min(e.x0, x);
                e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y);
                e.y1 = std::max(e.y1, y);
            }
    return e;
}

TEST_F(GeneratorSourcesTest, AnAccentedLetterInAPictureIsDrawnAsOneLetter)
{
    // An accented letter takes the width of its plain letter (an accent may
    // overhang it by a pixel) and reaches above it, or below for a cedilla.
    const struct {
        const char* accented;
        const char* plain;
        bool below;
    } pairs[] = {
        {"\xC3\xA9", "e", false},  // é
        {"\xC3\x9C", "U", false},  // Ü
        {"\xC3\xB1", "n", false},  // ñ
        {"\xC3\xA7", "c", true},   // ç
        {"D\xC3\xA9j\xC3\xA0", "Deja", false},
    };
    std::string art;
    for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
        art += "image a" + std::to_string(i) + ".png 96 48\nctext 48 8 24 #FFFFFF " + pairs[i].accented + "\n";
        art += "image p" + std::to_string(i) + ".png 96 48\nctext 48 8 24 #FFFFFF " + pairs[i].plain + "\n";
    }
    const ztool::TitleResult r = Make({{"a/art.txt", art}}, "", "");
    ASSERT_EQ(r.sError, "");
    for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
        const Extent a = LitExtent(r.files.at("a" + std::to_string(i) + ".png"));
        const Extent p = LitExtent(r.files.at("p" + std::to_string(i) + ".png"));
        ASSERT_GE(p.x1, p.x0) << pairs[i].plain;
        EXPECT_NEAR(a.x1 - a.x0, p.x1 - p.x0, 1) << pairs[i].plain << ": not as wide as one letter";
        EXPECT_NEAR(a.x0, p.x0, 1) << pairs[i].plain;
        if (pairs[i].below)
            EXPECT_GT(a.y1, p.y1) << pairs[i].plain << ": no cedilla below";
        else
            EXPECT_LT(a.y0, p.y0) << pairs[i].plain << ": no accent above";
    }
}

TEST_F(GeneratorSourcesTest, AWriteFailingAtAnyStepLeavesThePreviousTitle)
{
    // The new title changes the archive, a loose sound and the unpacked
    // tree, adds a sound and drops one.
    const Tree next = {
        {"base/files/gui/old.gui", "<view name=\"new\"/>"},
        {"base/files/gui/added.gui", "<view/>"},
        {"base/files/audio/old.wav", "RIFF changed"},
        {"base/files/audio/added.wav", "RIFF added"},
        {"base/text.tsv", "OLD\ta new row\n"},
    };
    TempDir fresh, freshLoose;
    ASSERT_EQ(Make(next, fresh.Path(), freshLoose.Path()).sError, "");
    TempDir out, loose;
    ASSERT_EQ(Make(kPrevious, out.Path(), loose.Path()).sError, "");
    WriteText(out.File("audio/gone.wav"), "RIFF no source makes it");
    const Tree before = Snapshot(out.Path()), looseBefore = Snapshot(loose.Path());
    int failing = 0;
    for (;; ++failing) {
        ASSERT_LT(failing, 100) << "a run that never stops failing";
        const ztool::TitleResult r = Make(next, out.Path(), loose.Path(), failing);
        if (r.sError.empty()) break;
        const bool named = r.sError.find(out.Path() + "/") != std::string::npos ||
                           r.sError.find(loose.Path() + "/") != std::string::npos;
        EXPECT_TRUE(named) << "step " << failing << ": the message names no output: " << r.sError;
        EXPECT_TRUE(Snapshot(out.Path()) == before) << "step " << failing << ": the previous title changed";
        EXPECT_TRUE(Snapshot(loose.Path()) == looseBefore) << "step " << failing << ": the unpacked title changed";
    }
    EXPECT_GT(failing, 0) << "no step failed";
    // Once no step fails, the title is the one a fresh folder gets.
    Tree made = Snapshot(out.Path()), want = Snapshot(fresh.Path());
    EXPECT_TRUE(made == want) << "the title after the failed runs differs from a fresh one";
    EXPECT_EQ(made.count("audio/gone.wav"), 0u);

    // Outputs the file system refuses: a file where a folder goes, a folder
    // where a file goes.
    const struct {
        const char* what;
        bool inLoose;  // in the unpacked tree, else beside the archive
        const char* blocker;
        bool folder;
    } blocked[] = {
        {"the sounds' folder is a file", false, "audio", false},
        {"the archive is a folder", false, "data.arc", true},
        {"the unpacked tree's folder is a file", true, "gui", false},
    };
    for (const auto& b : blocked) {
        TempDir o, l;
        ASSERT_EQ(Make({{"base/files/gui/x.gui", "x"}}, o.Path(), l.Path()).sError, "");
        const std::string target = (b.inLoose ? l : o).File(b.blocker);
        zoq_test::RemoveTree(target);
        if (b.folder)
            ztool::MakeFolders(target + "/inside");
        else
            WriteText(target, "in the way");
        const Tree ob = Snapshot(o.Path()), lb = Snapshot(l.Path());
        const ztool::TitleResult r = Make(next, o.Path(), l.Path());
        EXPECT_NE(r.sError.find(target), std::string::npos) << b.what << ": " << r.sError;
        EXPECT_TRUE(Snapshot(o.Path()) == ob) << b.what << ": the previous title changed";
        EXPECT_TRUE(Snapshot(l.Path()) == lb) << b.what << ": the unpacked title changed";
    }
}

}  // namespace
}  // namespace titletest
