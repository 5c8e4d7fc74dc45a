// The title generator on small source trees: areas merged into one title,
// sources that stop it, the same bytes on every run and with any number of
// workers, a failing program that stops it, the split between the archive
// and the loose sounds, and shapes drawn where their recipe says.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <sstream>

#include "TitleTestSupport.h"
#include "tools/TitleGenerator.h"

namespace titletest {
namespace {

// Maps a path under the source folder to that file's text. Being a std::map, it holds a path once
// and hands the files out in path order, whatever order a test lists them in.
typedef std::map<std::string, std::string> Tree;

// Googletest builds a new fixture for each test, so the source folder is not shared between tests.
// Two Run calls in one test do share it: files from the first call are still there for the second,
// which is why the tests that run twice pass the same tree.
class GeneratorTest : public ::testing::Test {
protected:
    // Writes the source files (paths under the source folder) and runs the
    // generator on them.
    ztool::TitleResult Run(const Tree& p_tree, const std::string& p_sOut = "", const std::string& p_sLoose = "",
                           bool p_bAudio = false, unsigned p_uiWorkers = 0)
    {
        for (const auto& f : p_tree) WriteText(m_src.File(f.first), f.second);
        ztool::TitleOptions options;
        options.sSource = m_src.Path();
        options.sOut = p_sOut;
        options.sLoose = p_sLoose;
        // Audio is off unless a test asks for it, and voices are off for every Run. Lines that
        // would need those programs then end up in the result's skipped set, while their ids are
        // still listed.
        options.bAudio = p_bAudio;
        options.bVoices = false;
        options.uiWorkers = p_uiWorkers;
        // The log is dropped, as the tests judge a run by its result and by the files on disk.
        std::ostringstream log;
        return ztool::GenerateTitle(options, log);
    }
    static std::string Text(const ztool::TitleResult& p_r, const std::string& p_sPath)
    {
        // An absent path gives a marker text instead of the exception that at() would throw, so a
        // failed comparison prints "<missing>" and the test goes on.
        auto it = p_r.files.find(p_sPath);
        return it == p_r.files.end() ? std::string("<missing>") : std::string(it->second.begin(), it->second.end());
    }

    TempDir m_src;
};

TEST_F(GeneratorTest, MergesAreasIntoOneTitle)
{
    // The two areas depend on each other: the alias in b names a wav that only a supplies, so ids
    // can be checked only against the files of all areas together. The text rows mix LF and CR LF
    // endings, a comment, a blank line and a key with no text.
    const ztool::TitleResult r = Run({
        {"b/files/gui/home.gui", "<view name=\"home\"/>"},
        {"b/text.tsv", "b_key\tfrom b\n# a comment\n\nB_KEY\t\n"},
        {"b/sounds.txt", "alias B_CLICK audio/click.wav\n"},
        {"a/text.tsv", "a_key\tfrom a\r\nA\tfirst\r\n"},
        {"a/files/audio/click.wav", "RIFF"},
        {"a/sounds.txt", "# comment\nalias A_CLICK audio/click.wav\n"},
    });
    ASSERT_EQ(r.sError, "");
    EXPECT_EQ(Text(r, "gui/home.gui"), "<view name=\"home\"/>");
    EXPECT_EQ(Text(r, "audio/click.wav"), "RIFF");
    // Rows sorted by key in byte order (upper case first), CR LF endings, an
    // empty text kept.
    EXPECT_EQ(Text(r, "font/text.csv"), "ID\tENGLISH\r\nA\tfirst\r\nB_KEY\t\r\na_key\tfrom a\r\nb_key\tfrom b\r\n");
    // Ids in area order, then line order.
    EXPECT_EQ(Text(r, "audio/soundid.conf"),
              "<sound_id>\n\t<sound id=\"A_CLICK\" filename=\"audio/click.wav\"/>\n"
              "\t<sound id=\"B_CLICK\" filename=\"audio/click.wav\"/>\n</sound_id>\n");
    // The four are the gui file, the wav, the text table and the id list. The text.tsv and
    // sounds.txt sources must not turn up in the title themselves.
    EXPECT_EQ(r.files.size(), 4u);
}

TEST_F(GeneratorTest, BadSourcesStopTheGeneratorWithTheirLine)
{
    const struct {
        const char* what;
        Tree tree;
        const char* error;
    } cases[] = {
        {"a path from two areas", {{"a/files/x.txt", "1"}, {"b/files/x.txt", "2"}}, "'x.txt' is made twice"},
        {"a file and a picture", {{"a/files/p.png", "1"}, {"b/art.txt", "image p.png 4 4\n"}}, "'p.png' is made twice"},
        {"a key in two areas",
         {{"a/text.tsv", "K\tone\n"}, {"b/text.tsv", "K\ttwo\n"}},
         "b/text.tsv:1: key K is given twice"},
        {"a row without a tab", {{"a/text.tsv", "\nK one\n"}}, "a/text.tsv:2: a row is KEY<TAB>text"},
        {"a text with a carriage return", {{"a/text.tsv", "K\tone\rtwo\n"}}, "a/text.tsv:1: a text holds no tab"},
        {"a sound id twice",
         {{"a/files/audio/s.wav", "x"}, {"a/sounds.txt", "alias S audio/s.wav\nalias S audio/s.wav\n"}},
         "a/sounds.txt:2: sound id S is given twice"},
        {"an id for a file nobody makes", {{"a/sounds.txt", "alias S audio/none.wav\n"}}, "made by no source"},
        {"a missing font", {{"a/fonts.txt", "font font/f NoSuchFont.ttf 12\n"}}, "a/fonts.txt:1: font file"},
        {"a picture above the title", {{"a/art.txt", "image ../up.png 4 4\n"}}, "a/art.txt:1: '../up.png' is not"},
        {"an absolute picture", {{"a/art.txt", "image /tmp/abs.png 4 4\n"}}, "'/tmp/abs.png' is not a relative"},
        {"a sound leaving audio/",
         {{"a/sounds.txt", "tone T audio/../x.wav synth 0.1 sine 440\n"}},
         "'audio/../x.wav' is not a relative"},
        {"a sox word naming a file",
         {{"a/sounds.txt", "tone T audio/t.wav synth 0.1 sine 440 vol /etc/passwd\n"}},
         "names no files"},
        {"a sox effect writing a file",
         {{"a/sounds.txt", "tone T audio/t.wav synth 0.1 sine 440 noiseprof prof\n"}},
         "'noiseprof' is not allowed"},
        {"a shape before its image", {{"a/art.txt", "rect 0 0 1 1 #FFFFFF\n"}}, "a/art.txt:1: a shape comes after"},
        {"a bad colour", {{"a/art.txt", "image p.png 4 4\nrect 0 0 1 1 #FFF\n"}}, "a/art.txt:2: expected a colour"},
        {"an unknown source", {{"a/notes.txt", "hello\n"}}, "not a source the generator knows"},
        {"a hand-made text table", {{"a/files/font/text.csv", "ID\tENGLISH\r\n"}}, "made by the generator"},
        {"a voice outside audio/", {{"a/voices.txt", "V sounds/v.wav Hello\n"}}, "a/voices.txt:1: a voice line"},
        {"an icon of a picture no art draws",
         {{"a/icons.txt", "icon icons/x 16\nplace none.png 0 0 1 0 0 16\n"}},
         "a/icons.txt:2: no art.txt draws the picture 'none.png'"},
        {"an icon of a picture with text",
         {{"a/art.txt", "image t.png 8 8\ntext 0 0 8 #FFFFFF A\n"},
          {"b/icons.txt", "icon icons/x 16\nplace t.png 0 0 8 0 0 16\n"}},
         "b/icons.txt:2: the picture 't.png' holds text"},
        {"an icon outside icons/",
         {{"a/icons.txt", "icon pics/x 16\n"}},
         "a/icons.txt:1: an icon's path is icons/NAME"},
        {"an icon too small", {{"a/icons.txt", "icon icons/x 8\n"}}, "a/icons.txt:1: an icon's sizes are whole"},
        {"an icon with no place", {{"a/icons.txt", "icon icons/x 16\n"}}, "a/icons.txt:1: an icon needs at least one"},
        {"a place before its icon",
         {{"a/art.txt", "image p.png 8 8\n"}, {"a/icons.txt", "place p.png 0 0 8 0 0 16\n"}},
         "a/icons.txt:1: a place line comes after an icon line"},
    };
    for (const auto& c : cases) {
        // Each case gets folders of its own instead of m_src, because a bad file left over from
        // one case would also stop the next one and hide its message.
        TempDir src, out;
        for (const auto& f : c.tree) WriteText(src.File(f.first), f.second);
        ztool::TitleOptions options;
        options.sSource = src.Path();
        // An output folder is given although every case fails, so that the check for a missing
        // data.arc means something.
        options.sOut = out.Path();
        options.bAudio = options.bVoices = false;
        std::ostringstream log;
        const ztool::TitleResult r = ztool::GenerateTitle(options, log);
        // This also fails when the generator reports no error at all, since a fragment is never
        // found in an empty string.
        EXPECT_NE(r.sError.find(c.error), std::string::npos) << c.what << ": " << r.sError;
        EXPECT_TRUE(r.files.empty()) << c.what;
        EXPECT_FALSE(FileExists(out.File("data.arc"))) << c.what << ": nothing is written on failure";
    }
}

TEST_F(GeneratorTest, WritesTheSameBytesEveryRunAndKeepsSoundsLoose)
{
    // One source of each kind that goes through a different path: a copied file, texts, a font, a
    // picture with text on it, and both a tone and a music line.
    const Tree tree = {
        {"a/files/gui/x.gui", "<view/>"},
        {"a/text.tsv", "K\tText\n"},
        {"a/fonts.txt", "font font/f DejaVuSans.ttf 10,14 256\n"},
        {"a/art.txt", "image gfx/p.png 16 8 #102030\ncircle 8 4 3 #FF0000\nctext 8 0 6 #FFFFFF Hi\n"},
        {"a/sounds.txt",
         "tone T audio/t.wav synth 0.05 sine 440 fade 0 0.05 0.01\n"
         "music M audio/m.ogg synth 0.5 pluck C4\n"},
    };
    TempDir out1, out2, loose;
    // Only the first run gets a folder for the unpacked tree. Comparing it with the second run
    // therefore also shows that writing that tree leaves the archive and the sounds unchanged.
    const ztool::TitleResult r1 = Run(tree, out1.Path(), loose.Path(), true);
    ASSERT_EQ(r1.sError, "");
    const ztool::TitleResult r2 = Run(tree, out2.Path(), "", true);
    ASSERT_EQ(r2.sError, "");
    for (const char* name : {"data.arc", "audio/t.wav", "audio/m.ogg"}) {
        const std::vector<uint8_t> a = ReadBytes(out1.File(name)), b = ReadBytes(out2.File(name));
        // Two empty reads would compare equal, so the content is checked before the comparison.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
    }
    // Only the sounds are loose beside the archive; the unpacked tree has
    // every file.
    EXPECT_FALSE(FileExists(out1.File("gui")));
    // Lying under audio/ is not enough to be loose: the id list belongs in the archive.
    EXPECT_FALSE(FileExists(out1.File("audio/soundid.conf")));
    for (const char* name : {"gui/x.gui", "font/text.csv", "font/f_ENGLISH.fnt", "font/f_ENGLISH.png",
                             "font/f_ENGLISH.kern", "gfx/p.png", "audio/t.wav", "audio/m.ogg", "audio/soundid.conf"})
        EXPECT_TRUE(FileExists(loose.File(name))) << name;
    // The first four bytes tell the container: a WAV file starts with RIFF and an Ogg page with
    // OggS.
    EXPECT_EQ(std::string(r1.files.at("audio/t.wav").begin(), r1.files.at("audio/t.wav").begin() + 4), "RIFF");
    EXPECT_EQ(std::string(r1.files.at("audio/m.ogg").begin(), r1.files.at("audio/m.ogg").begin() + 4), "OggS");
}

TEST_F(GeneratorTest, MakesTheSameSoundsWithOneWorkerAsWithSeveral)
{
    // Lines of different lengths, so that side by side they finish out of
    // line order; the longest comes first.
    const Tree tree = {
        {"a/sounds.txt",
         "music M1 audio/m1.ogg synth 1.5 pluck C4\n"
         "tone T1 audio/t1.wav synth 0.3 sine 440\n"
         "music M2 audio/m2.ogg synth 0.2 pluck E4\n"
         "tone T2 audio/t2.wav synth 0.05 square 660\n"},
        {"b/sounds.txt", "music M3 audio/m3.ogg synth 0.1 pluck G4\ntone T3 audio/t3.wav synth 0.1 sine 880\n"},
    };
    // No output folder is given, so the comparison is made on the bytes held in the two results.
    const ztool::TitleResult one = Run(tree, "", "", true, 1);
    ASSERT_EQ(one.sError, "");
    const ztool::TitleResult several = Run(tree, "", "", true, 4);
    ASSERT_EQ(several.sError, "");
    // Equal counts, together with every path of the first result being found in the second, mean
    // that both hold exactly the same paths.
    ASSERT_EQ(one.files.size(), several.files.size());
    for (const auto& f : one.files) {
        ASSERT_TRUE(several.files.count(f.first)) << f.first;
        EXPECT_TRUE(several.files.at(f.first) == f.second) << f.first << " differs with several workers";
    }
    // Music streams are numbered 1001, 1002, ... in line order, areas in
    // name order: the serial is the 32-bit little-endian word at byte 14 of
    // every Ogg page.
    const std::pair<const char*, uint32_t> serials[] = {
        {"audio/m1.ogg", 1001}, {"audio/m2.ogg", 1002}, {"audio/m3.ogg", 1003}};
    // Tone lines take no number: T1 stands between M1 and M2, yet M2 is 1002. The count runs on
    // across areas, so M3 in b gets 1003.
    for (const auto& s : serials) {
        const std::vector<uint8_t>& ogg = several.files.at(s.first);
        // Bytes 14 to 17 are read next, so a short file has to end the test here.
        ASSERT_GT(ogg.size(), 18u);
        // Serial 1001 is stored as the bytes E9 03 00 00, which gives 233 + 3 * 256 = 1001.
        EXPECT_EQ(uint32_t(ogg[14]) | uint32_t(ogg[15]) << 8 | uint32_t(ogg[16]) << 16 | uint32_t(ogg[17]) << 24,
                  s.second)
            << s.first;
    }
}

TEST_F(GeneratorTest, AFailingProgramStopsTheTitleAndNamesItsLine)
{
    TempDir out;
    // The bad line stands between two good ones and there is a worker for each of the three, so T1
    // may already be made when T2 fails. Its sound must still reach neither the result nor the
    // output folder.
    const ztool::TitleResult r = Run({{"a/sounds.txt",
                                       "tone T1 audio/t1.wav synth 0.05 sine 440\n"
                                       "tone T2 audio/t2.wav synth 0.05 nosuchwave 440\n"
                                       "tone T3 audio/t3.wav synth 0.05 sine 660\n"}},
                                     out.Path(), "", true, 3);
    EXPECT_NE(r.sError.find("a/sounds.txt:2: sox failed (status 1)"), std::string::npos) << r.sError;
    EXPECT_TRUE(r.files.empty());
    EXPECT_FALSE(FileExists(out.File("data.arc")));
    EXPECT_FALSE(FileExists(out.File("audio/t1.wav")));
}

TEST_F(GeneratorTest, RemovesSoundsNoSourceMakesAndKeepsSkippedOnes)
{
    TempDir out;
    // Three files from an imagined earlier run: no source names old.wav, while the other two are
    // named by lines that this run skips because audio and voices are off. Their contents differ
    // from anything the generator would make, so an overwrite would show.
    WriteText(out.File("audio/old.wav"), "stale");
    WriteText(out.File("audio/voice.wav"), "spoken earlier");
    WriteText(out.File("audio/tone.wav"), "made earlier");
    const ztool::TitleResult r = Run({{"a/voices.txt", "V audio/voice.wav Hello there\n"},
                                      {"a/sounds.txt", "tone T audio/tone.wav synth 0.1 sine 440\n"}},
                                     out.Path());
    ASSERT_EQ(r.sError, "");
    EXPECT_FALSE(FileExists(out.File("audio/old.wav")));
    EXPECT_EQ(ReadText(out.File("audio/voice.wav")), "spoken earlier");
    EXPECT_EQ(ReadText(out.File("audio/tone.wav")), "made earlier");
    EXPECT_EQ(r.skipped, (std::set<std::string>{"audio/tone.wav", "audio/voice.wav"}));
    // The ids are listed though their files were not made in this run.
    EXPECT_NE(std::string(r.files.at("audio/soundid.conf").begin(), r.files.at("audio/soundid.conf").end())
                  .find("id=\"V\" filename=\"audio/voice.wav\""),
              std::string::npos);
}

// The pixels of an 8-bit RGBA PNG as the generator writes it (one IDAT, no
// row filters).
std::vector<uint8_t> DecodeOwnPng(const std::vector<uint8_t>& p_png, unsigned& p_rW, unsigned& p_rH)
{
    // PNG numbers are big-endian: 00 00 00 28 is 40. Each shifted byte is widened to uint32_t
    // first, because a byte of 128 or more shifted by 24 would not fit a signed int.
    auto be32 = [&](size_t i) {
        return uint32_t(p_png[i]) << 24 | uint32_t(p_png[i + 1]) << 16 | uint32_t(p_png[i + 2]) << 8 | p_png[i + 3];
    };
    // The 8 signature bytes are followed by the IHDR chunk's length and type, 4 bytes each, so the
    // width lies at 16 and the height at 20.
    p_rW = be32(16);
    p_rH = be32(20);
    std::vector<uint8_t> packed;
    for (size_t i = 8; i + 8 <= p_png.size();) {
        const uint32_t len = be32(i);
        if (std::string(p_png.begin() + long(i) + 4, p_png.begin() + long(i) + 8) == "IDAT")
            packed.assign(p_png.begin() + long(i) + 8, p_png.begin() + long(i) + 8 + len);
        // Besides its data a chunk has 4 bytes each of length, type and checksum. IHDR holds 13
        // data bytes, so the chunk after it starts at 8 + 12 + 13 = 33. The checksums are not
        // compared.
        i += 12 + len;
    }
    // Every row is led by one filter byte: a 40 by 20 picture unpacks to (40 * 4 + 1) * 20 = 3220
    // bytes.
    std::vector<uint8_t> raw((size_t(p_rW) * 4 + 1) * p_rH);
    // Goes in as the room in the buffer and comes back as the number of bytes unpacked. Data that
    // does not fit makes uncompress fail, and the caller then sees an empty vector.
    uLongf n = raw.size();
    if (uncompress(raw.data(), &n, packed.data(), uLong(packed.size())) != Z_OK) return {};
    std::vector<uint8_t> out;
    // Copies each row without its filter byte. At width 40, row 1 is bytes 162 to 321 of the
    // unpacked data.
    for (unsigned y = 0; y < p_rH; ++y)
        out.insert(out.end(), raw.begin() + long(y * (p_rW * 4 + 1) + 1), raw.begin() + long((y + 1) * (p_rW * 4 + 1)));
    return out;
}

TEST_F(GeneratorTest, ShapesLandWhereTheirRecipeSays)
{
    // Shapes go to the image line above them, so one art.txt makes both pictures. The first has an
    // opaque black ground, against which the half-transparent rectangle can be measured.
    const ztool::TitleResult r = Run({{"a/art.txt",
                                       "image p.png 40 20 #000000FF\n"
                                       "rect 2 2 6 6 #FF0000\n"
                                       "circle 20 10 5 #00FF00\n"
                                       "poly #0000FF 30 2 38 2 38 18\n"
                                       "rect 0 16 4 4 #FFFFFF80\n"
                                       "image t.png 64 24\n"
                                       "text 2 2 16 #FFFFFF Hi\n"}});
    ASSERT_EQ(r.sError, "");
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> px = DecodeOwnPng(r.files.at("p.png"), w, h);
    ASSERT_EQ(w, 40u);
    ASSERT_EQ(h, 20u);
    ASSERT_EQ(px.size(), 40u * 20u * 4u);
    // The values are widened to int so that a failure prints numbers, not characters. The lambda
    // reads w by reference, so it may be used only until the size of t.png is decoded into the
    // same variable.
    auto at = [&](unsigned x, unsigned y) {
        const uint8_t* p = &px[(y * w + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(4, 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(20, 10), (std::vector<int>{0, 255, 0, 255}));
    // The triangle's slanted edge runs from (30, 2) to (38, 18), one pixel right for every two
    // down. At y = 5 it is at x = 31.5, so 37 is inside; at y = 15 it is at 36.5, so 31 is
    // outside.
    EXPECT_EQ(at(37, 5), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(at(31, 15), (std::vector<int>{0, 0, 0, 255})) << "outside the triangle";
    EXPECT_EQ(at(12, 4), (std::vector<int>{0, 0, 0, 255})) << "between the shapes";
    // Alpha 80 hex is 128 of 255, so white over black gives 255 * 128 / 255 = 128, and the opaque
    // ground keeps the result's alpha at 255.
    EXPECT_EQ(at(1, 17), (std::vector<int>{128, 128, 128, 255})) << "half white over black";
    // Text: lit pixels inside its line box only, on a transparent image.
    const std::vector<uint8_t> tx = DecodeOwnPng(r.files.at("t.png"), w, h);
    // A pixel counts as lit when its alpha is above 128, which leaves out faint edge pixels. The
    // lower bound on lit is needed because an image with no text drawn would have nothing outside
    // the box either.
    int lit = 0, outside = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            if (tx[(y * w + x) * 4 + 3] > 128) {
                ++lit;
                if (x < 2 || x > 30 || y < 2 || y > 22) ++outside;
            }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

// An icon draws the shapes of art.txt's pictures, not their pixels: a cut of
// a picture fills its square of the icon at every size, the corners outside
// the rounded square are transparent, the files stay loose beside the archive
// and the SVG holds the same shapes in the picture's own numbers.
TEST_F(GeneratorTest, IconsAreDrawnFromTheShapesOfThePicturesAtEverySize)
{
    TempDir out;
    // The picture: blue on its left half, red on its right half. The icon's
    // grid is 32 units: the red half fills it, the blue half sits on the
    // square from (8, 8) to (24, 24); corners rounded to a radius of 4.
    const ztool::TitleResult r = Run({{"a/art.txt", "image p.png 20 10 #0000FF\nrect 10 0 10 10 #FF0000\n"},
                                      {"b/icons.txt",
                                       "icon icons/t 16,32 4\nplace p.png 10 0 10 0 0 32\n"
                                       "place p.png 0 0 10 8 8 16\n"}},
                                     out.Path());
    ASSERT_EQ(r.sError, "");
    const std::vector<int> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    // At 32 pixels a unit is one pixel, so blue covers 8 to 23 and both 7 and 24 are red. At 16
    // pixels everything halves: blue covers 4 to 11, with red at 3 and 12. The centre of corner
    // pixel (0, 0) is about 4.95 units from (4, 4), beyond the radius of 4, so it is clear.
    const struct {
        unsigned size, x, y;
        std::vector<int> rgba;
    } cases[] = {
        {32, 16, 16, blue}, {32, 8, 8, blue},  {32, 23, 23, blue}, {32, 7, 16, red},    {32, 24, 16, red},
        {32, 16, 0, red},   {32, 31, 16, red}, {32, 0, 0, clear},  {32, 31, 31, clear}, {16, 8, 8, blue},
        {16, 4, 4, blue},   {16, 3, 8, red},   {16, 12, 8, red},
    };
    for (const auto& c : cases) {
        unsigned w = 0, h = 0;
        const std::vector<uint8_t> px = DecodeOwnPng(r.files.at("icons/t-" + std::to_string(c.size) + ".png"), w, h);
        ASSERT_EQ(w, c.size);
        ASSERT_EQ(h, c.size);
        const uint8_t* p = &px[(c.y * w + c.x) * 4];
        std::vector<int> got{p[0], p[1], p[2], p[3]};
        // The colour of a fully transparent pixel is invisible and may be anything. Its alpha is
        // kept, so a corner that is not clear still fails.
        if (c.rgba[3] == 0) got = {0, 0, 0, p[3]};
        EXPECT_EQ(got, c.rgba) << c.size << " px at " << c.x << "," << c.y;
    }
    // Loose beside the archive, as the desktop reads them.
    for (const char* f : {"icons/t-16.png", "icons/t-32.png", "icons/t.svg"})
        EXPECT_TRUE(ReadBytes(out.File(f)) == r.files.at(f)) << f;
    EXPECT_TRUE(ztool::IsLooseFile("icons/t.svg"));
    // The red cut is 10 units wide and fills 32, hence the scale of 3.2. Its left edge at x = 10
    // would land on 32, so the picture is moved by -32 to bring it to 0. The shapes keep the
    // coordinates they have in art.txt.
    const std::string svg = Text(r, "icons/t.svg");
    for (const char* part :
         {"viewBox=\"0 0 32 32\"", "<rect width=\"32\" height=\"32\" rx=\"4\"/>", "translate(-32 0) scale(3.2)",
          "<rect x=\"8\" y=\"8\" width=\"16\" height=\"16\"/>", "<rect width=\"20\" height=\"10\" fill=\"#0000FF\"/>",
          "<rect x=\"10\" y=\"0\" width=\"10\" height=\"10\" fill=\"#FF0000\"/>", "</svg>"})
        EXPECT_NE(svg.find(part), std::string::npos) << part << " in\n" << svg;
}

}  // namespace
}  // namespace titletest
