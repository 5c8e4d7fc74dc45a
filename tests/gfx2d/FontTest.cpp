// Bitmap fonts: file names by language, the header and glyph records, the code
// trie, size choice and scale, kerning, the outline companion, and sharing
// through the font manager. Bad and missing files leave a font that measures
// nothing rather than one that crashes.
#include <cstring>

#include "FontFileWriter.h"
#include "TextureTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "io/IO_TextTable.h"

namespace gfx2dtest {
namespace {

using gfx::Font;
using gfx::FontManager;

// Works on font files written to the title directory under the language ENGLISH. The language is a
// static buffer shared by the whole process, so it is set before each test and emptied after it.
class FontTest : public gfxtest::TextureTest {
protected:
    void SetUp() override
    {
        gfxtest::TextureTest::SetUp();
        SetLanguage("ENGLISH");
    }
    void TearDown() override
    {
        SetLanguage("");
        gfxtest::TextureTest::TearDown();
    }
    static void SetLanguage(const char* p_sz)
    {
        // strncpy fills the rest of its range with zeros, so a shorter name leaves no letters of a
        // longer one behind. The last byte of the buffer is not written here.
        std::strncpy(dravik::TextTable::s_strLanguage, p_sz, sizeof dravik::TextTable::s_strLanguage - 1);
    }
    void PutFont(const std::string& p_sBase, const FntFields& p_f, const std::vector<GlyphRec>& p_recs)
    {
        Put(p_sBase + ".fnt", MakeFnt(p_f, p_recs));
    }
};

// The page x is set to the code itself, so a test can tell from the metrics which record was
// found. Width 5 and left bearing 1 are fixed; the height and top offset matter only to the top
// and bottom test.
GlyphRec Rec(uint16_t p_code, uint32_t p_size, int32_t p_adv, int32_t p_h = 10, int32_t p_oy = 8)
{
    return GlyphRec{p_code, p_size, p_code, 0, 5, p_h, 1, p_oy, p_adv};
}

TEST_F(FontTest, FileNamesCarryTheLanguage)
{
    FntFields f;
    f.sizes = {12};
    PutFont("font/x_ENGLISH", f, {Rec('A', 0, 7)});
    Put("font/x_ENGLISH.png", gfxtest::MakeRgbaPng(4, 2, gfxtest::Bytes(32, 255)));
    Put("font/x_ENGLISH.kern", MakeKern({KernTable{12, {{{'A', 'A'}, 3}}}}));
    Font font("font/x");
    ASSERT_EQ(font.GetNumSizes(), 1u);
    ASSERT_TRUE(font.GetTexture());
    EXPECT_EQ(font.GetTexture()->GetWidth(), 4u);
    // The record says 7, so a 3 can only come from the kerning file.
    EXPECT_EQ(font.GetAdvance(0, 'A', 'A'), 3);
    EXPECT_EQ(CountLines("Failed to find texture"), 0);
}

TEST_F(FontTest, EmptyLanguageKeepsTheUnderscoreOnPageAndKerningOnly)
{
    SetLanguage("");
    FntFields f;
    f.sizes = {12};
    PutFont("font/x", f, {Rec('A', 0, 7)});
    Put("font/x_.png", gfxtest::MakeRgbaPng(2, 2, gfxtest::Bytes(16, 255)));
    Put("font/x_.kern", MakeKern({KernTable{12, {{{'A', 'B'}, 9}}}}));
    Font font("font/x");
    EXPECT_EQ(font.GetNumSizes(), 1u);
    // The width of 2 and the advance of 9 show that the page and the kerning were found under
    // "x_", while the records came from plain "x".
    EXPECT_EQ(font.GetTexture()->GetWidth(), 2u);
    EXPECT_EQ(font.GetAdvance(0, 'A', 'B'), 9);
}

TEST_F(FontTest, TrieFindsEachCodeAtEachSizeAndLaterRecordsWin)
{
    FntFields f;
    f.sizes = {12, 24};
    PutFont("f_ENGLISH", f,
            {Rec('A', 0, 7), Rec(0xE9, 0, 8), Rec(0x3042, 0, 9), Rec('A', 1, 14), Rec('A', 0, 70), Rec(0xFFFF, 1, 2)});
    Font font("f");
    // Six records but four different codes: 'A' appears three times and shares one group across
    // its sizes.
    ASSERT_EQ(font.GetNumGroups(), 4u);
    // The second argument is the number of low bits of the code that are looked up. The fifth
    // record repeats 'A' at size 0, so its 70 replaces the first record's 7.
    EXPECT_EQ(font.GetMetrics('A', 7, 0)->m_iAdvance, 70);
    EXPECT_EQ(font.GetMetrics('A', 16, 1)->m_iAdvance, 14);
    EXPECT_EQ(font.GetMetrics(0xE9, 11, 0)->m_iAdvance, 8);
    EXPECT_EQ(font.GetMetrics(0xE9, 16, 0)->m_iAdvance, 8);
    EXPECT_EQ(font.GetMetrics(0x3042, 16, 0)->m_iAdvance, 9);
    EXPECT_EQ(font.GetMetrics(0xFFFF, 16, 1)->m_iAdvance, 2);
    EXPECT_EQ(font.GetMetrics(0x3042, 16, 0)->m_iPageX, 0x3042);
    // A missing code is measured as the first record's code.
    EXPECT_EQ(font.GetMetrics('Z', 7, 0), font.GetMetrics('A', 7, 0));
    EXPECT_EQ(font.GetMetrics(0x100, 11, 1), font.GetMetrics('A', 16, 1));
    // A code with bits above the count is looked up by its low bits only.
    EXPECT_EQ(font.GetMetrics(0x8E9, 11, 0), font.GetMetrics(0xE9, 16, 0));
    // 0x30E9 cut to its low 11 bits is 0xE9.
    EXPECT_EQ(font.GetMetrics(0xE9 | 0x3000, 11, 0)->m_iAdvance, 8);
    // 0x3042 cut to 7 bits is 0x42, 'B', which has no record, so the lookup ends at 'A'.
    EXPECT_EQ(font.GetMetrics(0x3042, 7, 0), font.GetMetrics('A', 7, 0));
    // A size index past the table.
    EXPECT_EQ(font.GetMetrics('A', 7, 8), nullptr);
}

TEST_F(FontTest, TopAndBottomFollowTheRecordsOfEachSize)
{
    FntFields f;
    f.sizes = {12, 24};
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7, 10, 8), Rec('g', 0, 7, 12, 6), Rec('A', 1, 7, 20, 16)});
    Font font("f");
    // The bottom is the largest height minus top offset: 10 - 8 = 2 for 'A' and 12 - 6 = 6 for
    // 'g', so 6. The top is the largest offset negated, -8. Size 1 has only its own 'A', giving 20
    // - 16 = 4 and -16, and an index without records gives 0.
    EXPECT_EQ(font.GetBottom(0), 6);
    EXPECT_EQ(font.GetTop(0), -8);
    EXPECT_EQ(font.GetBottom(1), 4);
    EXPECT_EQ(font.GetTop(1), -16);
    EXPECT_EQ(font.GetBottom(2), 0);
}

TEST_F(FontTest, SizeChoiceAndScale)
{
    FntFields f;
    f.sizes = {12, 16, 20};
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7)});
    Font font("f");
    math::Fixed scale;
    // 14 is as far from 12 as from 16, and the earlier entry is expected. The scale is 14 / 12 in
    // 16.16, 76458.67 cut down to 76458.
    EXPECT_EQ(font.GetFontSizeIndex(14, &scale), 0u);
    EXPECT_EQ(scale.Raw(), 76458);
    // 19 is nearer to 20 than to 16, so a larger natural size may be chosen and shrunk.
    EXPECT_EQ(font.GetFontSizeIndex(19, &scale), 2u);
    EXPECT_EQ(font.GetFontSizeIndex(100, &scale), 2u);
    EXPECT_EQ(scale.Raw(), 5 * 65536);
    EXPECT_EQ(font.GetNaturalSizeAtIndex(1), 16);
}

TEST_F(FontTest, NextSmallerNaturalSize)
{
    FntFields f;
    // Out of order and with 12 twice, so the search can't rely on neighbouring entries.
    f.sizes = {20, 12, 16, 12};
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7)});
    Font font("f");
    // The result is an index, not a size: 20 leads to 16 at index 2, and 16 to the first 12 at
    // index 1. From 12 the other 12 does not count as smaller, so the answer is -1, as it is for
    // an index past the table.
    EXPECT_EQ(font.GetNextNaturalFontSizeDecreasing(0), 2);
    EXPECT_EQ(font.GetNextNaturalFontSizeDecreasing(2), 1);
    EXPECT_EQ(font.GetNextNaturalFontSizeDecreasing(1), -1);
    EXPECT_EQ(font.GetNextNaturalFontSizeDecreasing(9), -1);
}

TEST_F(FontTest, KerningByNaturalSize)
{
    FntFields f;
    f.sizes = {12, 16, 20};
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7)});
    // Tables are matched by natural size and not by position, and 20 is left without one. An
    // answer of -1 means no kerning entry, which callers must tell apart from a real advance of 0.
    Put("f_ENGLISH.kern", MakeKern({KernTable{12, {{{'A', 'V'}, 2}}}, KernTable{16, {{{'A', 'V'}, 5}}}}));
    Font font("f");
    EXPECT_EQ(font.GetAdvance(0, 'A', 'V'), 2);
    EXPECT_EQ(font.GetAdvance(1, 'A', 'V'), 5);
    EXPECT_EQ(font.GetAdvance(1, 'V', 'A'), 0);   // a zero byte is an advance of 0
    EXPECT_EQ(font.GetAdvance(2, 'A', 'V'), -1);  // no table for 20
    // 256 and 0x3042 lie beyond 255, the highest code a table covers.
    EXPECT_EQ(font.GetAdvance(0, 256, 'V'), -1);
    EXPECT_EQ(font.GetAdvance(0, 'A', 0x3042), -1);
}

TEST_F(FontTest, KerningFilesThatLieAboutTheirTablesAreBoundedByTheirBytes)
{
    FntFields f;
    f.sizes = {12, 16};
    // All four fonts get the same good records, so only their kerning files can make the results
    // differ.
    PutFont("a_ENGLISH", f, {Rec('A', 0, 7)});
    PutFont("b_ENGLISH", f, {Rec('A', 0, 7)});
    PutFont("c_ENGLISH", f, {Rec('A', 0, 7)});
    PutFont("d_ENGLISH", f, {Rec('A', 0, 7)});
    // Ten tables claimed, one written: the second size finds nothing.
    Put("a_ENGLISH.kern", MakeKern({KernTable{12, {{{255, 255}, 4}}}}, 10));
    // The offset points past the file.
    Put("b_ENGLISH.kern", MakeKern({KernTable{12, {}}}, 1, 0x7FFFFFF0));
    // A head without tables, and a file shorter than the head.
    Put("c_ENGLISH.kern", MakeKern({}, 3));
    Put("d_ENGLISH.kern", gfxtest::Bytes{1, 2, 3});
    Font a("a"), b("b"), c("c"), d("d");
    // The pair 255, 255 is the last cell of a table, so this also shows that the bounds check does
    // not cut off the end of a complete one.
    EXPECT_EQ(a.GetAdvance(0, 255, 255), 4);
    EXPECT_EQ(a.GetAdvance(1, 255, 255), -1);
    EXPECT_EQ(b.GetAdvance(0, 'A', 'A'), -1);
    EXPECT_EQ(c.GetAdvance(0, 'A', 'A'), -1);
    EXPECT_EQ(d.GetAdvance(0, 'A', 'A'), -1);
}

TEST_F(FontTest, MissingOrBadFontsMeasureNothingAndScaleByOne)
{
    FntFields bad;
    bad.magic = 0x12345678;
    bad.sizes = {12};
    PutFont("bad_ENGLISH", bad, {Rec('A', 0, 7)});
    FntFields zero;
    // A natural size of 0 can't be divided by, so the scale has to fall back to 1.
    zero.sizes = {0};
    PutFont("zero_ENGLISH", zero, {Rec('A', 0, 7)});
    FntFields empty;
    empty.sizes = {12};
    PutFont("empty_ENGLISH", empty, {});
    Font missing("missing"), wrong("bad"), zeroSize("zero"), noGlyphs("empty");
    // zeroSize stays out of this loop because its file does carry a record for 'A'. noGlyphs has a
    // good header, but without a first record there is nothing to stand in for a missing code.
    for (Font* font : {&missing, &wrong, &noGlyphs}) {
        EXPECT_EQ(font->GetMetrics('A', 7, 0), nullptr);
        EXPECT_EQ(font->GetMetrics('A', 16, 0), nullptr);
    }
    EXPECT_EQ(missing.GetNumSizes(), 0u);
    // The header lists one size, yet the wrong magic rejects the file as a whole.
    EXPECT_EQ(wrong.GetNumSizes(), 0u);
    math::Fixed scale;
    EXPECT_EQ(missing.GetFontSizeIndex(14, &scale), 0u);
    // 65536 is 1.0 in 16.16.
    EXPECT_EQ(scale.Raw(), 65536);
    EXPECT_EQ(zeroSize.GetFontSizeIndex(14, &scale), 0u);
    EXPECT_EQ(scale.Raw(), 65536);
    EXPECT_EQ(missing.GetNextNaturalFontSizeDecreasing(0), -1);
}

TEST_F(FontTest, CountsAndIndicesFromTheFileAreCheckedAgainstItsBytes)
{
    FntFields f;
    f.sizes = {12, 16, 20, 24, 28, 32, 36, 40};
    f.recordCount = 1000000;         // far more than written
    GlyphRec high = Rec('B', 9, 5);  // a size index the header cannot name
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7), high, Rec('C', 7, 3)});
    gfxtest::Bytes withTail = MakeFnt(f, {Rec('A', 0, 7)});
    withTail.resize(withTail.size() + 20, 0xEE);  // a cut-off second record
    Put("g_ENGLISH.fnt", withTail);
    gfxtest::Bytes manySizes = MakeFnt(f, {Rec('A', 0, 7)});
    manySizes[8] = 200;  // size count beyond the eight the header holds
    Put("h_ENGLISH.fnt", manySizes);
    Font font("f"), tail("g"), many("h");
    // Three records are written, but the one with size index 9 is dropped, leaving 'A' and 'C'.
    // 'C' uses index 7, the last valid one.
    EXPECT_EQ(font.GetNumGroups(), 2u);
    EXPECT_EQ(font.GetMetrics('C', 7, 7)->m_iAdvance, 3);
    // The dropped 'B' behaves like any missing code and is measured as 'A'.
    EXPECT_EQ(font.GetMetrics('B', 7, 0), font.GetMetrics('A', 7, 0));
    EXPECT_EQ(tail.GetNumGroups(), 1u);
    // The claimed 200 is held to 8, and size 40 in the last slot can still be chosen.
    EXPECT_EQ(many.GetNumSizes(), 8u);
    math::Fixed scale;
    EXPECT_EQ(many.GetFontSizeIndex(40, &scale), 7u);
}

TEST_F(FontTest, OutlineCompanionLoadsItsOwnFiles)
{
    FntFields f;
    f.sizes = {12};
    // This flag makes the font load a second one named after its base plus "_outline". The
    // language is added after that, giving "font/x_outline_ENGLISH".
    f.outline = 1;
    f.outlineRgb[0] = 0.5f;
    PutFont("font/x_ENGLISH", f, {Rec('A', 0, 7)});
    FntFields o;
    o.sizes = {12};
    PutFont("font/x_outline_ENGLISH", o, {Rec('A', 0, 9)});
    Font font("font/x");
    ASSERT_NE(font.GetOutline(), nullptr);
    EXPECT_STREQ(font.GetOutline()->GetName(), "font/x_outline");
    // 9 against the main font's 7 shows that the companion reads its own records.
    EXPECT_EQ(font.GetOutline()->GetMetrics('A', 7, 0)->m_iAdvance, 9);
    EXPECT_FLOAT_EQ(font.GetHeader().m_fOutlineRed, 0.5f);
}

TEST_F(FontTest, ReloadKeepsTheObjectAndReadsTheFilesAgain)
{
    FntFields f;
    f.sizes = {12};
    PutFont("f_ENGLISH", f, {Rec('A', 0, 7)});
    Font* font = FontManager::LoadFont("f");
    PutFont("f_ENGLISH", f, {Rec('A', 0, 11)});
    // The upper-case name must reach the font loaded as "f". The file was rewritten just before,
    // and the old pointer must then show the new advance, so holders need not load again.
    FontManager::ReloadFont("F");
    EXPECT_EQ(font->GetMetrics('A', 7, 0)->m_iAdvance, 11);
    FontManager::ReleaseFont(font);
    // One release empties the list, so the reload took no reference of its own.
    EXPECT_EQ(FontManager::s_pList, nullptr);
}

TEST_F(FontTest, ManagerSharesByNameAndDeletesTheListWithTheLastFont)
{
    Font* a = FontManager::LoadFont("font/A");
    // Names match without regard to case or slash direction, so this is a second reference to the
    // first font.
    Font* b = FontManager::LoadFont("FONT\\a");
    Font* c = FontManager::CreateFont("other");
    Font* d = FontManager::CreateFontAntiMacro("other");
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, d);
    EXPECT_NE(a, c);
    ASSERT_NE(FontManager::s_pList, nullptr);
    EXPECT_EQ(FontManager::s_pList->GetCount(), 2u);
    EXPECT_EQ((*FontManager::s_pList)[0].m_iRefCount, 2);
    // One line from each call shows that CreateFontAntiMacro does not also log the CreateFont
    // message.
    EXPECT_EQ(CountLines("gfx::FontManager::CreateFont is deprecated! Use LoadFont instead."), 1);
    EXPECT_EQ(CountLines("CreateFontAntiMacro and gfx::FontManager::CreateFont are deprecated!"), 1);
    FontManager::ReleaseFont(a);
    FontManager::ReleaseFont(c);
    FontManager::ReleaseFont(nullptr);
    // Each name was loaded twice and released once, so both entries stay. Releasing null changes
    // nothing.
    EXPECT_EQ(FontManager::s_pList->GetCount(), 2u);
    FontManager::ReleaseFont(b);
    EXPECT_EQ(FontManager::s_pList->GetCount(), 1u);
    FontManager::ReleaseFont(d);
    // The list goes with its last entry, so s_pList must be tested for null before use whenever no
    // font is held.
    EXPECT_EQ(FontManager::s_pList, nullptr);
    // The next load makes the list again.
    Font* e = FontManager::LoadFont("font/A");
    ASSERT_NE(FontManager::s_pList, nullptr);
    FontManager::ReleaseFont(e);
    EXPECT_EQ(FontManager::s_pList, nullptr);
}

}  // namespace
}  // namespace gfx2dtest
