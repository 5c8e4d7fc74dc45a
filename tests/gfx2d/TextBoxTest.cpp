// Text boxes: markup to symbols (UTF-8, escapes, colour tags, inline
// images), line breaking, width and height fitting, alignment, pen and
// kerning, colours, drop shadow, typewriter, outline box, and boxes with a
// missing or bad font.
#include <string>
#include <vector>

#include "FontFileWriter.h"
#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"

namespace gfx2dtest {
namespace {

using gfx::Font;
using gfx::TextBox;
using math::Fixed;

// Every printable ASCII character: 8 x 10 pixels on the page, 8 above the
// baseline, advance 10, at each natural size (scaled by size / 10).
std::vector<GlyphRec> AsciiRecords(const std::vector<int8_t>& p_sizes)
{
    std::vector<GlyphRec> recs;
    for (uint32_t s = 0; s < p_sizes.size(); ++s) {
        const int k = p_sizes[s] / 10;
        for (uint16_t c = 32; c < 127; ++c)
            recs.push_back(GlyphRec{c, s, (c % 16) * 8, (c / 16) * 10, 8 * k, 10 * k, 0, 8 * k, 10 * k});
        recs.push_back(GlyphRec{0xE9, s, 0, 0, 8 * k, 10 * k, 0, 8 * k, 10 * k});
        recs.push_back(GlyphRec{0x3042, s, 0, 0, 8 * k, 10 * k, 0, 8 * k, 10 * k});
    }
    return recs;
}

class TextBoxTest : public Gfx2DTest {
protected:
    void SetUp() override
    {
        Gfx2DTest::SetUp();
        m_pFont = MakeFont("f", {10});
    }
    void TearDown() override
    {
        for (Font* f : m_lFonts) gfx::FontManager::ReleaseFont(f);
        Gfx2DTest::TearDown();
    }
    Font* MakeFont(const std::string& p_sName, const std::vector<int8_t>& p_sizes, std::vector<GlyphRec> p_extra = {},
                   uint8_t p_outline = 0)
    {
        FntFields f;
        f.sizes = p_sizes;
        f.outline = p_outline;
        f.outlineRgb[0] = 1.0f;
        std::vector<GlyphRec> recs = AsciiRecords(p_sizes);
        recs.insert(recs.end(), p_extra.begin(), p_extra.end());
        Put(p_sName + "_ENGLISH.fnt", MakeFnt(f, recs));
        Put(p_sName + "_ENGLISH.png", gfxtest::MakeRgbaPng(128, 128, gfxtest::Bytes(128 * 128 * 4, 255)));
        Font* font = gfx::FontManager::LoadFont(p_sName.c_str());
        m_lFonts.push_back(font);
        return font;
    }
    // A left- and top-aligned box of the given width and height.
    void Setup(TextBox& p_box, int p_w, int p_h = 200, Font* p_pFont = nullptr)
    {
        p_box.SetFont(p_pFont ? p_pFont : m_pFont);
        p_box.SetFontSize(10);
        p_box.m_rect[2] = Fixed(p_w);
        p_box.m_rect[3] = Fixed(p_h);
        p_box.SetAlignment(TextBox::ALIGN_LEFT);
        p_box.SetAlignment(TextBox::ALIGN_TOP);
    }
    std::vector<uint16_t> Codes(const char* p_szText, std::vector<uint32_t>* p_pColours = nullptr)
    {
        TextBox box;
        box.SetFont(m_pFont);
        box.SetFontSize(10);
        box.SetActualText(p_szText);
        const unsigned n = unsigned(std::strlen(p_szText)) + 1;
        std::vector<TextBox::SymbolData> symbols(n);
        std::vector<Font::tMetric*> metrics(n, nullptr);
        const int count = box.ProcessText(n, symbols.data(), metrics.data());
        std::vector<uint16_t> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(symbols[size_t(i)].code);
            if (p_pColours) p_pColours->push_back(symbols[size_t(i)].colour);
        }
        return out;
    }
    // Positions of the glyph quads in whole pixels.
    static std::vector<std::pair<int, int>> Positions(const TextBox& p_box)
    {
        std::vector<std::pair<int, int>> out;
        for (unsigned k = 0; k < p_box.GetQuadCount(); ++k)
            out.emplace_back(p_box.GetQuad(k)->GetX().ToInt(), p_box.GetQuad(k)->GetY().ToInt());
        return out;
    }

    Font* m_pFont = nullptr;
    std::vector<Font*> m_lFonts;
};

typedef std::vector<uint16_t> Codes_t;

TEST_F(TextBoxTest, MarkupBecomesSymbols)
{
    const struct {
        const char* text;
        Codes_t codes;
    } cases[] = {
        {"", {}},
        {"a\\nb", {'a', 10, 'b'}},
        {"\\\\", {'\\'}},
        {"\\{\\}", {'{', '}'}},
        {"\\qx", {'\\', 'q', 'x'}},
        {"a\nb", {'a', 10, 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE3\x81\x82!", {0x3042, '!'}},
        // An unknown expression: reading resumes after its first token.
        {"{nothing=x}a", {'x', '}', 'a'}},
        // A sequence cut off by the end is its lead byte; nothing past the end is read.
        {"a\xE3\x81", {'a', 0xE3}},
        {"a\xC3", {'a', 0xC3}},
        {"a\\", {'a'}},
        {"\\#12", {2}},
    };
    for (const auto& c : cases) EXPECT_EQ(Codes(c.text), c.codes) << c.text;
    EXPECT_EQ(CountLines("espace sequence not recognized: \\q"), 1);
}

TEST_F(TextBoxTest, LoneBytesKeepTheirCodeAndTakeTheMetricsOfTheirLowSevenBits)
{
    TextBox box;
    box.SetFont(m_pFont);
    box.SetFontSize(10);
    box.SetActualText("\xA9\xA0x");
    std::vector<TextBox::SymbolData> symbols(4);
    std::vector<Font::tMetric*> metrics(4, nullptr);
    ASSERT_EQ(box.ProcessText(4, symbols.data(), metrics.data()), 3);
    EXPECT_EQ(symbols[0].code, 0xA9);
    EXPECT_EQ(metrics[0], m_pFont->GetMetrics(')', 7, 0));
    EXPECT_EQ(symbols[1].code, 0xA0);
    EXPECT_EQ(metrics[1], m_pFont->GetMetrics(' ', 7, 0));
    // 0xA0 is a no-break space: it moves the pen but gets no quad.
    TextBox laid;
    Setup(laid, 200);
    laid.SetActualText(
        "a\xA0"
        "b");
    laid.BuildGeometry();
    ASSERT_EQ(laid.GetQuadCount(), 2u);
    EXPECT_EQ(laid.GetQuad(1)->GetX().ToInt(), 20);
}

TEST_F(TextBoxTest, ColourTags)
{
    std::vector<uint32_t> colours;
    EXPECT_EQ(Codes("\\#FF0000#a\\##b\\#80FF0000#c\\#00FF0000#d\\#zz#e", &colours),
              (Codes_t{2, 'a', 3, 'b', 2, 'c', 2, 'd', 2, 'e'}));
    EXPECT_EQ(colours[0], 0xFFFF0000u);
    EXPECT_EQ(colours[4], 0x80FF0000u);
    EXPECT_EQ(colours[6], 0xFFFF0000u);
    // No hexadecimal digits: opaque black.
    EXPECT_EQ(colours[8], 0xFF000000u);
    int count = 0;
    EXPECT_EQ(gfx::ParseColor("123456789#", &count), 0x12345678u);
    EXPECT_EQ(count, 8);
    count = 5;
    gfx::ParseColor("#", &count);
    EXPECT_EQ(count, 5);
}

TEST_F(TextBoxTest, InlineImagesOnlyFromUnderTheTitleDirectory)
{
    Put("art/pic.png", gfxtest::MakeRgbaPng(6, 4, gfxtest::Bytes(6 * 4 * 4, 255)));
    EXPECT_EQ(Codes("{img=art/pic.png}"), (Codes_t{0xFFFF}));
    EXPECT_EQ(Codes("x{im=art/pic.png}y"), (Codes_t{'x', 0xFFFF, 'y'}));
    EXPECT_EQ(Codes("{img=/etc/passwd}a"), (Codes_t{'a'}));
    EXPECT_EQ(Codes("{img=../../secret.png}a"), (Codes_t{'a'}));
    EXPECT_EQ(Codes("{img="), (Codes_t{}));
    EXPECT_EQ(CountLines("absolute path refused"), 1);
    EXPECT_EQ(CountLines("refused"), 2);

    TextBox box;
    Setup(box, 100);
    box.SetText("{img=art/pic.png}");
    box.BuildGeometry();
    EXPECT_EQ(box.GetQuadCount(), 0u);
    ASSERT_EQ(box.GetImageQuadCount(), 1u);
    EXPECT_EQ(box.GetImageQuad(0)->GetWidth().ToInt(), 6);
    EXPECT_EQ(box.GetImageQuad(0)->GetX().ToInt(), 3);  // half its width as offset
}

TEST_F(TextBoxTest, TextTableKeysShowTheirContent)
{
    const char table[] = "ID\tENGLISH\r\nHELLO\tHi there\r\n";
    ASSERT_TRUE(dravik::TextTable::Load("t.txt", "ENGLISH", const_cast<char*>(table), int(sizeof table - 1)));
    TextBox a, b;
    a.SetText("HELLO");
    b.SetText("HELLO2");
    EXPECT_STREQ(a.GetText(), "Hi there");
    EXPECT_STREQ(b.GetText(), "HELLO2");
    dravik::TextTable::Unload();
}

struct BreakCase {
    const char* text;
    int width;
    bool japanese;
    std::vector<std::pair<int, int>> pos;
};

TEST_F(TextBoxTest, LineBreaking)
{
    const BreakCase cases[] = {
        {"", 40, false, {}},
        {"ab  cd", 40, false, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}},
        {"abcd  ef", 40, false, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 10}, {10, 10}}},
        {"abcdef", 40, true, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 10}, {10, 10}}},
        {"ab/cd", 40, false, {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}}},
        {"abc/d", 30, false, {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}}},
        {"a\\nb", 40, false, {{0, 0}, {0, 10}}},
        {"\\n\\na", 40, false, {{0, 20}}},
        {"a.b", 20, false, {{0, 0}, {10, 0}, {0, 10}}},
    };
    for (const BreakCase& c : cases) {
        SetLanguage(c.japanese ? "JAPANESE" : "ENGLISH");
        TextBox box;
        box.m_bUseLocalizationAlignment = false;
        Setup(box, c.width);
        box.SetText(c.text);
        box.BuildGeometry();
        EXPECT_EQ(Positions(box), c.pos) << c.text;
    }
    SetLanguage("ENGLISH");
}

TEST_F(TextBoxTest, LineWidthsDecideCentring)
{
    // Two spaces before the wrap are in neither line's width.
    TextBox box;
    Setup(box, 40);
    box.SetAlignment(TextBox::ALIGN_CENTER_H);
    box.SetText("ab  cde   ");
    box.BuildGeometry();
    EXPECT_EQ(box.m_uiLineCount, 2u);
    EXPECT_EQ(box.GetQuad(0)->GetX().ToInt(), 10);
    // Trailing spaces of the text are not in the last line's width either.
    EXPECT_EQ(box.GetQuad(2)->GetX().ToInt(), 5);
}

TEST_F(TextBoxTest, AWordWiderThanTheBoxWidensItOrShrinksTheFont)
{
    TextBox wide;
    Setup(wide, 40);
    wide.SetText("abcdef");
    wide.BuildGeometry();
    EXPECT_EQ(wide.m_uiLineCount, 1u);
    EXPECT_EQ(wide.m_rect[2].ToInt(), 140);
    EXPECT_EQ(wide.GetQuad(5)->GetX().ToInt(), 50);

    TextBox shrink;
    Setup(shrink, 40);
    shrink.m_bAutoResize = true;
    shrink.SetText("abcdef");
    shrink.BuildGeometry();
    EXPECT_EQ(CountLines("text box is not wide enough"), 2);
    EXPECT_EQ(shrink.m_iFontSize, 6);
    // Five advances of 10 x 0.6 (each truncated in 16.16) stay just below 30.
    EXPECT_EQ(shrink.GetQuad(5)->GetX().ToInt(), 29);

    // A box of negative width cannot be fitted by shrinking: it ends, widened.
    TextBox negative;
    Setup(negative, -10);
    negative.m_bAutoResize = true;
    negative.SetText("ab");
    negative.BuildGeometry();
    EXPECT_EQ(negative.GetQuadCount(), 2u);
}

// A word that outgrows its line widens the box by 100 each time it overflows
// again, as long as the line offers no break; a break that comes later in the
// same line is still taken. Advances are 10, the box starts 40 wide.
TEST_F(TextBoxTest, ALongWordKeepsWideningUntilItsLineOffersABreak)
{
    const struct {
        std::string text;
        unsigned lines;
        int right;      // the box's right edge after the layout
        unsigned quad;  // a glyph quad and where it lands
        int x, line;
    } cases[] = {
        // 30 letters on a line of their own after "ab ": widened at the 5th,
        // 15th and 25th letter (the space the line broke at has no quad).
        {"ab " + std::string(30, 'w'), 2, 340, 31, 290, 1},
        {"ab " + std::string(30, 'w'), 2, 340, 2, 0, 1},
        // Widened at "e" to 140; at "n" (150 > 140) the "." before it breaks.
        {"abcdefghijklm.nopqrstu", 2, 140, 13, 130, 0},
        {"abcdefghijklm.nopqrstu", 2, 140, 14, 0, 1},
        {"abcdefghijklm.nopqrstu", 2, 140, 21, 70, 1},
        // 120 letters: widened 12 times.
        {std::string(120, 'x'), 1, 1240, 119, 1190, 0},
    };
    for (const auto& c : cases) {
        TextBox box;
        Setup(box, 40);
        box.SetText(c.text.c_str());
        box.BuildGeometry();
        EXPECT_EQ(box.m_uiLineCount, c.lines) << c.text;
        EXPECT_EQ(box.m_rect[2].ToInt(), c.right) << c.text;
        ASSERT_LT(c.quad, box.GetQuadCount()) << c.text;
        EXPECT_EQ(box.GetQuad(c.quad)->GetX().ToInt(), c.x) << c.text << " quad " << c.quad;
        // Lines lie a whole line height apart; the first line's glyphs share one y.
        const int y0 = box.GetQuad(0)->GetY().ToInt();
        EXPECT_EQ(box.GetQuad(c.quad)->GetY().ToInt() != y0, c.line != 0) << c.text << " quad " << c.quad;
    }
}

TEST_F(TextBoxTest, HeightFittingStepsDownNaturalSizes)
{
    Font* font = MakeFont("two", {40, 20, 10});
    TextBox box;
    Setup(box, 400, 45, font);
    box.SetFontSize(40);
    box.SetText("a\\nb\\nc");
    box.BuildGeometry();
    EXPECT_EQ(box.m_iFontSize, 10);
    EXPECT_EQ(box.m_uiSizeIndex, 2u);
    EXPECT_EQ(box.m_fScale.Raw(), 65536);
    TextBox tooTall;
    Setup(tooTall, 400, 5, font);
    tooTall.SetFontSize(40);
    tooTall.SetText("a\\nb");
    tooTall.BuildGeometry();
    EXPECT_EQ(tooTall.m_iFontSize, 10);
}

TEST_F(TextBoxTest, PenOffsetsKerningAndVerticalAlignment)
{
    Font* font =
        MakeFont("k", {10}, {GlyphRec{'P', 0, 0, 0, 8, 10, 0, 8, 12}, GlyphRec{'Q', 0, 0, 0, 8, 10, 2, 8, 10}});
    // With a kerning table every pair of its size is kerned (0 when unset).
    Put("kk_ENGLISH.kern", MakeKern({KernTable{10, {{{'A', 'V'}, 3}}}}));
    Font* kerned = MakeFont("kk", {10});
    const struct {
        const char* text;
        std::vector<int> xs;
    } cases[] = {
        {"PQ", {0, 14}},
        {"P\\#FF0000#Q", {0, 14}},
        {"QQ", {0, 12}},
        {"*AV", {0, 0, 3}},
        {"*VA", {0, 0, 0}},
        // A colour tag or reset between two glyphs leaves their pair kerned.
        {"*A\\#FF0000#V", {0, 0, 3}},
        {"*A\\##V", {0, 0, 3}},
        {"*A\\#FF0000#\\##V", {0, 0, 3}},
    };
    for (const auto& c : cases) {
        TextBox box;
        Setup(box, 200, 200, c.text[0] == '*' ? kerned : font);
        box.SetText(c.text);
        box.BuildGeometry();
        std::vector<int> xs;
        for (unsigned k = 0; k < box.GetQuadCount(); ++k) xs.push_back(box.GetQuad(k)->GetX().ToInt());
        EXPECT_EQ(xs, c.xs) << c.text;
    }
    TextBox bottom;
    Setup(bottom, 200, 100, font);
    bottom.SetAlignment(TextBox::ALIGN_BOTTOM);
    bottom.SetText("a\\nb");
    bottom.BuildGeometry();
    // Baseline of the last line at bottom - m_aBottom (2): the glyph top 8 above it.
    EXPECT_EQ(bottom.GetQuad(1)->GetY().ToInt(), 100 - 2 - 8);
    EXPECT_EQ(bottom.GetQuad(0)->GetY().ToInt(), 100 - 2 - 8 - 10);
    TextBox centre;
    Setup(centre, 200, 100, font);
    centre.SetAlignment(TextBox::ALIGN_CENTER_V);
    centre.SetAlignment(TextBox::ALIGN_CENTER_H);
    centre.SetText("ab");
    centre.BuildGeometry();
    // (0 + 100 - (-8 + 2)) / 2 = 53 is the baseline; x = (200 - 20) / 2.
    EXPECT_EQ(centre.GetQuad(0)->GetY().ToInt(), 45);
    EXPECT_EQ(centre.GetQuad(0)->GetX().ToInt(), 90);
}

TEST_F(TextBoxTest, ColoursFromTagsAndFromTheOwner)
{
    TextBox box;
    Setup(box, 200);
    box.SetText("a\\#80FF0000#b\\##c");
    box.BuildGeometry();
    ASSERT_EQ(box.GetQuadCount(), 3u);
    EXPECT_EQ(box.GetQuad(1)->GetColor().r, 255);
    EXPECT_EQ(box.GetQuad(1)->GetColor().g, 0);
    EXPECT_EQ(box.GetQuad(1)->GetColor().a, 128);
    EXPECT_TRUE(box.GetColorRecord(1)->m_bOwnColor);
    EXPECT_FALSE(box.GetColorRecord(2)->m_bOwnColor);
    const gfx::Color4 green{Fixed(0), Fixed(1), Fixed(0), Fixed(1)};
    box.SetColor(green, TextBox::KEEP_TAGGED);
    EXPECT_EQ(box.GetQuad(0)->GetColor().g, 255);
    EXPECT_EQ(box.GetQuad(0)->GetColor().r, 0);
    EXPECT_EQ(box.GetQuad(1)->GetColor().r, 255);
    box.SetColor(green, TextBox::CHANGE_ALL);
    EXPECT_EQ(box.GetQuad(1)->GetColor().r, 0);
    EXPECT_FALSE(box.GetColorRecord(1)->m_bOwnColor);
    box.SetColor(gfx::Color4{Fixed(1), Fixed(0), Fixed(0), Fixed(1)}, 7, TextBox::CHANGE_ALL);
}

TEST_F(TextBoxTest, DropShadowQuadsAreDrawnFirst)
{
    TextBox box;
    Setup(box, 200);
    box.m_bDropShadow = true;
    box.SetText("abcde");
    box.BuildGeometry();
    ASSERT_EQ(box.GetQuadCount(), 10u);
    for (unsigned k = 0; k < 5; ++k) {
        EXPECT_EQ(box.GetQuad(k + 5)->GetX().ToInt(), box.GetQuad(k)->GetX().ToInt() + 2);
        EXPECT_EQ(box.GetQuad(k + 5)->GetY().ToInt(), box.GetQuad(k)->GetY().ToInt() + 2);
        EXPECT_EQ(box.GetQuad(k + 5)->GetColor().r, 0);
        EXPECT_EQ(box.GetQuad(k + 5)->GetColor().a, 255);
    }
    EXPECT_EQ(box.GetWidth().ToInt(), 40 + 2 + 8);
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    box.Draw();
    gfx::RenderQueue::m_pActive = nullptr;
    ASSERT_EQ(queue.m_lAdded.size(), 10u);
    EXPECT_EQ(queue.m_lAdded[0], box.GetQuad(5));
    EXPECT_EQ(queue.m_lAdded[5], box.GetQuad(0));
    box.SetColor(gfx::Color4{Fixed(1), Fixed(1), Fixed(1), Fixed::FromRaw(0x8000)}, TextBox::CHANGE_ALL);
    EXPECT_EQ(box.GetQuad(7)->GetColor().a, 127);
}

TEST_F(TextBoxTest, TypewriterRevealsOneGlyphPerStep)
{
    TextBox box;
    Setup(box, 200);
    box.m_bTypewriter = true;
    box.m_fTypewriterRate = Fixed(10);
    box.SetText("abc");
    box.BuildGeometry();
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    box.Update(Fixed::FromRaw(3000));
    box.Update(Fixed::FromRaw(3000));
    box.Draw();
    EXPECT_EQ(queue.m_lAdded.size(), 0u);
    box.Update(Fixed::FromRaw(553));
    EXPECT_EQ(box.m_iTypewriterCount, 1);
    EXPECT_EQ(box.m_fTypewriterTime.Raw(), 0);
    box.Update(Fixed(5));  // a long step still reveals one
    box.Draw();
    EXPECT_EQ(queue.m_lAdded.size(), 2u);
    box.SetText("abc");
    EXPECT_EQ(box.m_iTypewriterCount, 0);
    // A rate of zero would divide by zero: everything shows at once.
    box.m_fTypewriterRate = Fixed();
    box.Update(Fixed::FromRaw(1));
    EXPECT_EQ(box.m_iTypewriterCount, 3);
    gfx::RenderQueue::m_pActive = nullptr;
}

TEST_F(TextBoxTest, OutlineBoxFollowsTheTextBehindIt)
{
    MakeFont("o_outline", {10});
    Font* font = MakeFont("o", {10}, {}, 1);
    ASSERT_NE(font->GetOutline(), nullptr);
    TextBox box;
    box.m_rect[2] = Fixed(100);
    box.m_rect[3] = Fixed(50);
    box.SetFontSize(10);
    box.SetText("hi");
    box.SetFont(font);
    ASSERT_NE(box.GetOutlineBox(), nullptr);
    box.BuildGeometry();
    TextBox* o = box.GetOutlineBox();
    EXPECT_STREQ(o->GetText(), "hi");
    EXPECT_EQ(o->m_rect[2].ToInt(), 100);
    EXPECT_EQ(o->GetQuadCount(), 2u);
    EXPECT_EQ(o->GetQuad(0)->GetColor().r, 255);
    EXPECT_EQ(o->GetQuad(0)->GetColor().g, 0);
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    box.Draw();
    box.m_bHidden = true;
    box.Draw();
    gfx::RenderQueue::m_pActive = nullptr;
    ASSERT_EQ(queue.m_lAdded.size(), 4u);
    EXPECT_EQ(queue.m_lAdded[0], o->GetQuad(0));
    box.SetFont(m_pFont);
    EXPECT_EQ(box.GetOutlineBox(), nullptr);
}

TEST_F(TextBoxTest, MissingOrBadFontsNeverCrashText)
{
    FntFields zero;
    zero.sizes = {0};
    Put("z_ENGLISH.fnt", MakeFnt(zero, {GlyphRec{'a', 0, 0, 0, 8, 10, 0, 8, 10}}));
    Font* missing = gfx::FontManager::LoadFont("nothing");
    Font* zeroSize = gfx::FontManager::LoadFont("z");
    m_lFonts.push_back(missing);
    m_lFonts.push_back(zeroSize);
    for (Font* font : {missing, zeroSize}) {
        TextBox box;
        Setup(box, 50, 5, font);
        box.m_bAutoResize = true;
        box.m_bDropShadow = true;
        box.SetText("abc def\\n\\#FF00FF#x{img=q.png}");
        box.BuildGeometry();
        box.SetTransform(math::Matrix4::IDENTITY);
        box.Draw();
        EXPECT_GE(box.GetWidth().Raw(), -65536);
    }
    TextBox noFont;
    noFont.SetText("abc");
    noFont.BuildGeometry();
    noFont.SetFont(nullptr);
    EXPECT_EQ(CountLines("NULL font passed to TextBox::SetFont"), 1);
    EXPECT_EQ(noFont.GetQuadCount(), 0u);
}

TEST_F(TextBoxTest, AFontWithoutGlyphsLeavesNoQuads)
{
    // A language without a font file: the font has no glyph records, so no
    // glyph has anything to show and none gets a quad, not even one left
    // where an earlier text put it.
    Font* missing = gfx::FontManager::LoadFont("nothing");
    m_lFonts.push_back(missing);
    for (bool shadow : {false, true}) {
        TextBox box;
        Setup(box, 200);
        box.m_bDropShadow = shadow;
        box.SetText("Hello");
        box.BuildGeometry();
        ASSERT_EQ(box.GetQuadCount(), shadow ? 10u : 5u);
        box.SetFont(missing);
        box.SetText("a\\#FF0000#b c\\nd");
        box.BuildGeometry();
        EXPECT_EQ(box.GetQuadCount(), 0u) << shadow;
        RecordingQueue queue;
        gfx::RenderQueue::m_pActive = &queue;
        box.SetTransform(math::Matrix4::IDENTITY);
        box.Draw();
        gfx::RenderQueue::m_pActive = nullptr;
        EXPECT_TRUE(queue.m_lAdded.empty()) << shadow;
    }
}

TEST_F(TextBoxTest, LineSpacingNearTheIntLimitsWrapsWithoutOverflow)
{
    // The first sum stays below the limit and its multiples wrap; the other two
    // wrap in the sum, and the 10-pixel glyphs then give the line height.
    for (int spacing : {INT32_MAX - 12, INT32_MAX - 3, INT32_MIN + 3}) {
        for (TextBox::eAlign v : {TextBox::ALIGN_TOP, TextBox::ALIGN_BOTTOM, TextBox::ALIGN_CENTER_V}) {
            TextBox box;
            Setup(box, 200, 100);
            box.SetAlignment(v);
            box.m_iLineSpacing = spacing;
            box.SetText("a\\nb\\nc");
            box.BuildGeometry();
            EXPECT_EQ(box.m_uiLineCount, 3u);
            EXPECT_EQ(box.m_iLineHeight, spacing == INT32_MAX - 12 ? INT32_MAX - 2 : 10);
            EXPECT_EQ(box.GetQuadCount(), 3u);
        }
    }
}

TEST_F(TextBoxTest, TransformPlacesQuadsByWorldMatrix)
{
    TextBox box;
    Setup(box, 200);
    box.SetText("ab");
    box.BuildGeometry();
    math::Matrix4 m;
    m.TranslationMatrix(Fixed(100), Fixed(50), Fixed(0));
    box.SetTransform(m);
    EXPECT_EQ(box.m_vTranslation[0].ToInt(), 100);
    const gfx::Box& b = box.GetQuad(1)->GetBoundingBox();
    EXPECT_EQ(b.minX.ToInt(), 110);
    EXPECT_EQ(b.minY.ToInt(), 50);
    EXPECT_EQ(b.maxX.ToInt(), 118);
    box.Shift(math::Vec2D(Fixed(5), Fixed(0)));
    EXPECT_EQ(box.GetQuad(1)->GetX().ToInt(), 15);
    EXPECT_EQ(box.m_rect[0].ToInt(), 5);
}

TEST_F(TextBoxTest, GlyphMatricesEqualTheFullProductsBitForBit)
{
    TextBox box;
    Setup(box, 200);
    box.SetText("abc");
    box.BuildGeometry();
    ASSERT_GE(box.GetQuadCount(), 2u);
    box.GetQuad(1)->m_vScale = math::Vec2D(Fixed(1.37), Fixed(-0.61));
    math::Matrix4 m, r;
    m = m.TranslationMatrix(Fixed(13.3), Fixed(-7.9), Fixed(2)) * r.RotateZMatrix(Fixed(0.77)) *
        r.RotateXMatrix(Fixed(-0.4)) * r.ScaleMatrix(Fixed(1.9), Fixed(0.45), Fixed(1));
    box.SetTransform(m);
    for (unsigned k = 0; k < box.GetQuadCount(); ++k) {
        const gfx::Quad2D* q = box.GetQuad(k);
        math::Matrix4 t, sc;
        t.TranslationMatrix(q->GetX(), q->GetY(), Fixed());
        sc.ScaleMatrix(q->m_vScale.x, q->m_vScale.y, Fixed(1));
        const math::Matrix4 want = m * t * sc;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(q->GetWorldMatrix()[i].Raw(), want[i].Raw()) << k << " " << i;
    }
}

TEST_F(TextBoxTest, AlignmentConversions)
{
    EXPECT_EQ(TextBox::GetTextAlignmentAsHorizontalAlignment(TextBox::ALIGN_CENTER_H), TextBox::HALIGN_CENTER);
    EXPECT_EQ(TextBox::GetTextAlignmentAsHorizontalAlignment(TextBox::ALIGN_LEFT), TextBox::HALIGN_LEFT);
    EXPECT_EQ(TextBox::GetTextAlignmentFromHorizontalAlignment(TextBox::HALIGN_LEFT), TextBox::ALIGN_LEFT);
    EXPECT_EQ(TextBox::GetTextAlignmentAsVerticalAlignment(TextBox::ALIGN_BOTTOM), TextBox::VALIGN_BOTTOM);
    EXPECT_EQ(TextBox::GetTextAlignmentFromVerticalAlignment(TextBox::VALIGN_TOP), TextBox::ALIGN_TOP);
    TextBox box;
    box.SetActualText("a b\\\\ \\n\xE3\x81\x82");
    EXPECT_EQ(box.m_uiSpaceCount, 5u);
    EXPECT_EQ(box.UTF8Len(), 9);
    // The box's own text given back to it.
    box.SetActualText(box.GetText());
    EXPECT_STREQ(box.GetText(), "a b\\\\ \\n\xE3\x81\x82");
}

}  // namespace
}  // namespace gfx2dtest
