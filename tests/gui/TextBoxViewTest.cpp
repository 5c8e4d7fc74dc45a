// Text box views: the text buffer rule, one layout a frame, attributes and
// their bits, fonts that do not load or lie outside the title folder, the
// rectangle fitted to the view, clones, and text read back from Mesa.
#include <cstring>

#include "FontFileWriter.h"
#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "PropertyProbe.h"
#include "TextureFileWriter.h"
#include "gfx/2D/GFX_Font.h"
#include "gui/GUI_ScrollView.h"
#include "gui/GUI_TextBox.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "xml/XML_Writer.h"

namespace guitest {
namespace {

using zoqtest::RGBA;

// A font "f" with one natural size 10: every printable ASCII glyph an 8 x 10
// white block advancing 10 pixels.
void PutFont(GuiHeadlessTest& p_t, const std::string& p_sName, const std::string& p_sLanguage = "ENGLISH")
{
    // The records differ in nothing but the character code, 32 to 126, so each glyph shows the
    // same block and a layout can be checked by counting and by position alone. The sheet is
    // opaque white, so a drawn glyph takes the view's colour.
    gfx2dtest::FntFields f;
    f.sizes = {10};
    std::vector<gfx2dtest::GlyphRec> recs;
    for (uint16_t c = 32; c < 127; ++c) recs.push_back(gfx2dtest::GlyphRec{c, 0, 0, 0, 8, 10, 0, 8, 10});
    gfx2dtest::Bytes fnt = gfx2dtest::MakeFnt(f, recs);
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(16, 16, gfxtest::Bytes(16 * 16 * 4, 255));
    // Put is protected and this is a free function. The using declaration makes the name public
    // here, while the member pointer taken through it still belongs to GuiHeadlessTest, so it can
    // be applied to p_t although p_t is no Access. No Access object is ever made.
    struct Access : GuiHeadlessTest {
        using GuiHeadlessTest::Put;
    };
    (p_t.*(&Access::Put))(p_sName + "_" + p_sLanguage + ".fnt", std::string(fnt.begin(), fnt.end()));
    (p_t.*(&Access::Put))(p_sName + "_" + p_sLanguage + ".png", std::string(png.begin(), png.end()));
}

// Gives each test the "textbox" type, the language ENGLISH and the font "font/f" in that language.
class TextBoxViewTest : public GuiHeadlessTest {
protected:
    void SetUp() override
    {
        GuiHeadlessTest::SetUp();
        gui::View::RegisterType("textbox", gui::TextBox::CreateFromXML);
        // Font files carry the language in their names, here "font/f_ENGLISH.fnt", so the language
        // must be set before a test loads a text box.
        SetLanguage("ENGLISH");
        PutFont(*this, "font/f");
    }
    // The language is a static of the text table and would otherwise last into the tests that run
    // afterwards.
    void TearDown() override
    {
        SetLanguage("");
        GuiHeadlessTest::TearDown();
    }
    static void SetLanguage(const char* p_sz)
    {
        // Clearing the whole buffer and copying at most one byte less than its size keeps the
        // string terminated, even for a name that is too long, which is cut.
        std::memset(dravik::TextTable::s_strLanguage, 0, sizeof dravik::TextTable::s_strLanguage);
        std::strncpy(dravik::TextTable::s_strLanguage, p_sz, sizeof dravik::TextTable::s_strLanguage - 1);
    }
    // The cast is unchecked: the outermost element of the loaded XML must be a "textbox".
    gui::TextBox* First(const std::unique_ptr<gui::View>& p_root)
    {
        return static_cast<gui::TextBox*>(p_root->GetChild(0));
    }
};

TEST_F(TextBoxViewTest, SetTextReusesItsBufferAndLaysOutOnceAFrame)
{
    auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A("size", "400,40").A("text", "hi").Xml());
    gui::TextBox* t = First(root);
    ASSERT_NE(t->GetFont(), nullptr);
    // An update of no time is enough to run the layout; two letters then give two quads.
    root->Update(math::Fixed());
    EXPECT_FALSE(t->NeedsRebuild());
    EXPECT_EQ(t->GetTextBox()->GetQuadCount(), 2u);

    // The same text: nothing changes.
    const char* before = t->GetText();
    t->SetText("hi");
    // This compares pointers, not characters: the buffer itself must be the old one.
    EXPECT_EQ(t->GetText(), before);
    EXPECT_FALSE(t->NeedsRebuild());

    // A new buffer is made when the text is longer than the stored one or when the stored length
    // is over 256. The start is "hi", length 2. The last step shows that the stored length counts
    // and not the room: 150 is more than the 100 stored, so the buffer is replaced although it was
    // made for 200.
    struct Step {
        size_t length;
        bool newBuffer;
    } steps[] = {
        {300, true},   // longer
        {5, true},     // the stored length was over 256: given back
        {200, true},   // longer than 5
        {100, false},  // shorter, within 256: kept
        {100, false},  // same length, other bytes: kept
        {150, true},
    };
    char fill = 'a';
    for (const Step& s : steps) {
        const char* old = t->GetText();
        // A new letter for each step, "a" to "f", keeps the second text of 100 characters from
        // being the same as the first, which SetText would ignore.
        std::string text(s.length, fill++);
        t->SetText(text.c_str());
        EXPECT_EQ(t->GetText() != old, s.newBuffer) << s.length;
        EXPECT_STREQ(t->GetText(), text.c_str());
        EXPECT_EQ(t->m_uTextLength, s.length);
        // No update runs inside the loop, so the flag stays set from the first change to the last.
        EXPECT_TRUE(t->NeedsRebuild());
    }
    // Six changes, one layout at the next Process, of the last text.
    root->Update(math::Fixed());
    EXPECT_FALSE(t->NeedsRebuild());
    EXPECT_GT(t->GetTextBox()->GetQuadCount(), 0u);
    // The sixth and last step filled its text with "f", so the layout was made from that text and
    // not from an earlier one.
    EXPECT_EQ(t->GetTextBox()->GetText()[0], 'f');
}

TEST_F(TextBoxViewTest, AttributesAndTheirBits)
{
    // The alignment numbers are 0 centre, 1 left, 2 right across, and 3 centre, 4 top, 5 bottom
    // down. 0 and 3 are also what a text box has without these attributes, as the last three rows
    // show.
    struct Case {
        const char* attr;
        const char* value;
        int bit;
        int alignX, alignY;
    } cases[] = {
        {"text_align_x", "LEFT", 39, 1, 3},
        {"text_align_x", "right", 39, 2, 3},
        {"text_align_x", "middle", 39, 0, 3},  // unknown word: centre, bit still set
        {"text_align_y", "top", 40, 0, 4},
        {"text_align_y", "Bottom", 40, 0, 5},
        {"debug_draw", "true", 37, 0, 3},
        {"line_spacing", "4", 38, 0, 3},
        {"use_localization_alignment", "no", 41, 0, 3},
    };
    // One attribute per load, so a bit that is found set cannot come from another row.
    for (const Case& c : cases) {
        auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A(c.attr, c.value).Xml());
        gui::TextBox* t = First(root);
        EXPECT_TRUE(t->IsABMActive(c.bit)) << c.attr;
        EXPECT_EQ(t->m_eTextAlignX, c.alignX) << c.attr << "=" << c.value;
        EXPECT_EQ(t->m_eTextAlignY, c.alignY) << c.attr << "=" << c.value;
        // The view keeps the alignment and also hands it to the text box that does the layout; the
        // two must agree.
        EXPECT_EQ(t->GetTextBox()->m_eHAlign, c.alignX);
        EXPECT_EQ(t->GetTextBox()->m_eVAlign, c.alignY);
    }
    auto root = Load(El("textbox")
                         .A("font", "font/f")
                         .A("text_size", "10")
                         .A("line_spacing", "4")
                         .A("use_localization_alignment", "no")
                         .A("drop_shadow", "TRUE")
                         .Xml());
    gui::TextBox* t = First(root);
    // "no" reads as false and "TRUE" as true, whatever its case. The settings are looked up on the
    // inner text box, which is the one that uses them.
    EXPECT_EQ(t->GetTextBox()->m_iLineSpacing, 4);
    EXPECT_FALSE(t->GetTextBox()->m_bUseLocalizationAlignment);
    EXPECT_TRUE(t->GetTextBox()->m_bDropShadow);
    // No attribute asks for this; the view turns it on itself.
    EXPECT_TRUE(t->GetTextBox()->m_bAutoResize);
    EXPECT_TRUE(t->IsABMActive("font"));
    // This bit is set although the element gives no size.
    EXPECT_TRUE(t->IsABMActive("size_pct"));
    EXPECT_FALSE(t->IsABMActive("debug_draw"));
    // Setting the bit by name and reading it by number must meet at the same place, 37, the number
    // used in the table above.
    t->SetABM("debug_draw", true);
    EXPECT_TRUE(t->IsABMActive(37));
}

TEST_F(TextBoxViewTest, MissingFontOrSizeAndRefusedFontPaths)
{
    // A null log means that no message is looked for. In the second and third rows the view ends
    // up without a font, in the others it has one.
    struct Case {
        El el;
        const char* log;
    } cases[] = {
        // A font file that is not there still makes a (glyphless) font.
        {El("textbox").A("font", "font/none").A("text_size", "10").A("text", "x"), nullptr},
        {El("textbox").A("text_size", "10").A("text", "x"), "NULL font passed"},
        {El("textbox").A("font", "../font/f").A("text_size", "10").A("text", "x"),
         "gui font path '../font/f' is absolute or leaves the title folder"},
        {El("textbox").A("name", "nosize").A("font", "font/f").A("text", "x"),
         "gui text box 'nosize' has no \"text_size\"; 10 is used"},
    };
    for (const Case& c : cases) {
        auto root = Load(c.el.Xml());
        gui::TextBox* t = First(root);
        if (c.log != nullptr) {
            EXPECT_TRUE(Logged(c.log)) << c.log;
        }
        // Both the layout and the drawing have to get through without a font.
        root->Update(math::Fixed());
        Frame(*root);
        if (t->GetFont() == nullptr) {
            EXPECT_EQ(t->GetTextBox()->GetQuadCount(), 0u);
            // The flag must stay set: were it cleared here, a font set later would find no layout
            // due and the text would stay invisible.
            EXPECT_TRUE(t->NeedsRebuild());  // waits for a font
        } else {
            // In the last row this is the fallback; the first row gives 10 itself.
            EXPECT_EQ(t->m_fTextSize, F(10));
        }
    }
    // Made by type name: size 10, empty text, no font.
    std::unique_ptr<gui::View> bare(gui::View::CreateFromType("textbox"));
    gui::TextBox* t = static_cast<gui::TextBox*>(bare.get());
    EXPECT_EQ(t->m_fTextSize, F(10));
    EXPECT_STREQ(t->GetText(), "");
    EXPECT_EQ(t->GetFont(), nullptr);
    // Text can be set before there is a font.
    t->SetText("later");
    EXPECT_STREQ(t->GetText(), "later");
}

TEST_F(TextBoxViewTest, TheRectangleFollowsTheViewAndClonesLayOutAtOnce)
{
    auto root = Load(El("textbox")
                         .A("font", "font/f")
                         .A("text_size", "10")
                         .A("size", "120,30")
                         .A("text", "abc")
                         .A("drop_shadow", "true")
                         .A("use_localization_alignment", "false")
                         .Xml());
    gui::TextBox* t = First(root);
    // Elements 2 and 3 of the rectangle are the width and the height, taken over from the view
    // already on loading.
    EXPECT_EQ(t->GetTextBox()->m_rect[2], F(120));
    EXPECT_EQ(t->GetTextBox()->m_rect[3], F(30));
    root->Update(math::Fixed());
    // The rectangle follows at once, but the layout waits for the next update, since line breaks
    // and alignment depend on the size.
    t->SetSize(F(200), F(50));
    EXPECT_EQ(t->GetTextBox()->m_rect[2], F(200));
    EXPECT_TRUE(t->NeedsRebuild());
    root->Update(math::Fixed());
    t->SetPos(math::Vec2D(F(5), F(5)));
    EXPECT_FALSE(t->NeedsRebuild());  // a move reaches the text through the transform

    std::unique_ptr<gui::View> copy(t->Clone());
    gui::TextBox* c = static_cast<gui::TextBox*>(copy.get());
    EXPECT_STREQ(c->GetText(), "abc");
    // The clone uses the same font object; it does not load one of its own.
    EXPECT_EQ(c->GetFont(), t->GetFont());
    // No update has run on the clone, so its three quads come from the cloning itself.
    EXPECT_FALSE(c->NeedsRebuild());
    EXPECT_EQ(c->GetTextBox()->GetQuadCount(), 3u);
    // These two settings are not carried over: the original was loaded with the opposite values, a
    // shadow and no localization alignment.
    EXPECT_FALSE(c->m_bDropShadow);
    EXPECT_TRUE(c->m_bUseLocalizationAlignment);
}

// White glyph blocks, left and top aligned at (100, 50): drawn, tinted by
// the view's colour, and nothing at all for a negative alpha.
TEST_F(TextBoxViewTest, TextReadsBack)
{
    auto root = Load(El("textbox")
                         .A("font", "font/f")
                         .A("text_size", "10")
                         .A("x", "100")
                         .A("y", "50")
                         .A("size", "200,20")
                         .A("text", "AB")
                         .A("text_align_x", "left")
                         .A("text_align_y", "top")
                         .A("color", "255,255,0")
                         .Xml());
    // The layout must have run before the frame is drawn, or there would be no quads to show.
    root->Update(math::Fixed());
    Frame(*root);
    // "A" covers x 100 to 107 and "B" x 110 to 117, both y 50 to 59. x 108 and 109 are the gap
    // left by an advance of 10 with a width of 8, and x 125 lies past the text.
    EXPECT_EQ(Px(104, 55), (RGBA{255, 255, 0, 255}));
    EXPECT_EQ(Px(114, 55), (RGBA{255, 255, 0, 255}));
    EXPECT_EQ(Px(109, 55), (RGBA{0, 0, 0, 255}));  // the gap between the glyphs
    EXPECT_EQ(Px(125, 55), (RGBA{0, 0, 0, 255}));
    // The colour is read when drawing, so no update and no new layout is needed for it to take
    // effect.
    First(root)->m_cColor.a = F(-1);
    Frame(*root);
    EXPECT_EQ(Px(104, 55), (RGBA{0, 0, 0, 255}));
}

// A line of glyph blocks in the content of a clipping scroll view, dragged
// 40 pixels left: the glyphs move with the content and are cut at the scroll
// view's edges.
TEST_F(TextBoxViewTest, TextInADraggedScrollViewIsClippedToIt)
{
    // The fixture registers just the text box, so this test has to add the scroll view itself.
    gui::View::RegisterType("scroll_view", gui::ScrollView::CreateFromXML);
    auto root = Load(El("scroll_view")
                         .A("name", "sv")
                         .A("x", "100")
                         .A("y", "50")
                         .A("size", "100,20")
                         .A("clip", "true")
                         .C(El("view")
                                .A("name", "content")
                                .A("size", "400,20")
                                .C(El("textbox")
                                       .A("font", "font/f")
                                       .A("text_size", "10")
                                       .A("size", "400,20")
                                       .A("text", "AAAAAAAAAAAAAAAAAAAA")
                                       .A("text_align_x", "left")
                                       .A("text_align_y", "top")))
                         .Xml());
    root->Update(math::Fixed());
    Frame(*root);
    // Glyph k covers x 100 + 10k .. +8; nothing left of 100 or from 200 on.
    EXPECT_EQ(Px(104, 55), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(Px(109, 55), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Px(194, 55), (RGBA{255, 255, 255, 255}));
    // The text has 20 glyphs and runs on to x 297. Glyph 10 covers x 200 to 207, so this pixel
    // would be white without the clip.
    EXPECT_EQ(Px(204, 55), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Px(96, 55), (RGBA{0, 0, 0, 255}));

    // The press is at 180. The move to 150 is 30 units, more than the 16 a tap may have, and
    // starts the drag. At 145 the content follows by the whole way from the press: 145 - 180 =
    // -35.
    Touch(root.get(), 180, 55, true);
    Touch(root.get(), 150, 55, true);
    Touch(root.get(), 145, 55, true);
    EXPECT_EQ(root->GetSubview("content")->m_vPos.x, F(-35));
    Frame(*root);
    // Shifted by 35: glyph 4 now starts at 105; still nothing outside.
    EXPECT_EQ(Px(107, 55), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(Px(103, 55), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Px(204, 55), (RGBA{0, 0, 0, 255}));
    // After the shift glyph 3 covers x 95 to 102, across the left edge, so this pixel is black
    // thanks to the clip. x 103, checked above, is merely the gap before glyph 4.
    EXPECT_EQ(Px(96, 55), (RGBA{0, 0, 0, 255}));
}

// ---- property set

TEST_F(TextBoxViewTest, PropertySetNamesInOrderWithTheCurrentValues)
{
    auto root = Load(El("textbox")
                         .A("font", "font/f")
                         .A("text_size", "12")
                         .A("text", "hi")
                         .A("text_align_x", "right")
                         .A("text_align_y", "top")
                         .A("line_spacing", "3")
                         .A("use_localization_alignment", "false")
                         .Xml());
    auto s = Collect(First(root));
    EXPECT_EQ(Names(*s), WithViewNames({"font", "text_size", "text", "text_align_x", "text_align_y", "line_spacing",
                                        "debug_draw", "use_localization_alignment"},
                                       {}));
    EXPECT_EQ(s->GetProperty("font")->GetType(), ent::PT_FILE);
    EXPECT_EQ(Text(*s, "font"), "font/f");
    EXPECT_EQ(s->GetProperty("text_size")->GetFloat(), F(12));
    EXPECT_EQ(Text(*s, "text"), "hi");
    // The property gives the name of the choice with a capital letter, not the word as it was
    // written in the XML.
    EXPECT_EQ(Text(*s, "text_align_x"), "Right");
    EXPECT_EQ(Text(*s, "text_align_y"), "Top");
    EXPECT_EQ(s->GetProperty("line_spacing")->GetUInt(), 3u);
    // This one was not given in the XML, so it shows the default.
    EXPECT_FALSE(s->GetProperty("debug_draw")->GetBool());
    EXPECT_FALSE(s->GetProperty("use_localization_alignment")->GetBool());
}

TEST_F(TextBoxViewTest, AppliedValuesChangeTheTextBox)
{
    auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A("size", "400,40").A("text", "hi").Xml());
    gui::TextBox* t = First(root);
    root->Update(math::Fixed());
    auto s = Collect(t);
    // Applying a set that nobody edited must leave the text as it is.
    Apply(*s, t);
    EXPECT_STREQ(t->GetText(), "hi");

    ASSERT_TRUE(Edit(*s, "text", "hello"));
    ASSERT_TRUE(Edit(*s, "text_align_x", "Left"));
    ASSERT_TRUE(Edit(*s, "text_align_y", "Bottom"));
    ASSERT_TRUE(Edit(*s, "line_spacing", "4"));
    ASSERT_TRUE(Edit(*s, "debug_draw", "1"));
    Apply(*s, t);
    EXPECT_STREQ(t->GetText(), "hello");
    EXPECT_TRUE(t->NeedsRebuild());
    // The view's own field and the inner text box are both checked, as a value that reached just
    // one of them would not be drawn or would not be saved.
    EXPECT_EQ(t->m_eTextAlignX, gfx::TextBox::ALIGN_LEFT);
    EXPECT_EQ(t->GetTextBox()->m_eHAlign, gfx::TextBox::ALIGN_LEFT);
    EXPECT_EQ(t->m_eTextAlignY, gfx::TextBox::ALIGN_BOTTOM);
    EXPECT_EQ(t->GetTextBox()->m_eVAlign, gfx::TextBox::ALIGN_BOTTOM);
    EXPECT_EQ(t->GetTextBox()->m_iLineSpacing, 4);
    EXPECT_TRUE(t->m_bDebugDraw);
    root->Update(math::Fixed());
    // One quad for each letter of "hello", laid out at the update after Apply.
    EXPECT_EQ(t->GetTextBox()->GetQuadCount(), 5u);

    // A text longer than a property holds goes out cut; coming back as it
    // went out, it leaves the whole text alone.
    const std::string sLong(300, 'x');
    t->SetText(sLong.c_str());
    root->Update(math::Fixed());
    auto l = Collect(t);
    // The property holds 255 characters of the 300.
    EXPECT_EQ(Text(*l, "text").size(), 255u);
    // The cut text equals what the present text would give when cut, so it counts as not edited.
    // Taking it over would shorten the text to 255.
    Apply(*l, t);
    EXPECT_EQ(std::string(t->GetText()), sLong);
}

// A saved text box reads back with its whole text, however long.
TEST_F(TextBoxViewTest, SavedTextsReadBackWhole)
{
    std::string sMixed;
    // The ten characters of the piece, 40 times over, make 400. The angle bracket, the ampersand
    // and the quotes must be escaped in the file, so the saved form is longer still.
    for (int i = 0; i < 40; ++i) sMixed += "a<b & \"c\" ";  // 400 characters with escapes
    // 255 and 256 lie on either side of what a property can hold, so saving must not take the text
    // by way of the property.
    const std::string texts[] = {"hi", std::string(255, 'y'), std::string(256, 'y'), std::string(307, 'z'), sMixed};
    for (const std::string& text : texts) {
        auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A("size", "400,40").Xml());
        // Set by call and not by attribute, so Save has to write the present text, not the one
        // loaded.
        First(root)->SetText(text.c_str());
        io::File* f = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
        {
            // The inner scope ends the writer before the buffer is read, so that anything it still
            // writes at its end is included.
            xml::Writer w(f);
            First(root)->Save(&w, false, 0, 0);
        }
        // The length is given explicitly, so no terminator is needed in the buffer. The copy must
        // be made before Close, after which the file's memory may no longer be used.
        const std::string saved(reinterpret_cast<char*>(f->GetMemFileBufferPtr()), size_t(f->GetSize()));
        io::File::Close(f);
        auto back = Load(saved);
        // Without a child, First would hand back a pointer that cannot be used, so the test stops
        // here and prints the saved XML.
        ASSERT_GT(back->GetChildCount(), 0) << saved;
        EXPECT_EQ(std::string(First(back)->GetText()), text) << saved;
    }
}

TEST_F(TextBoxViewTest, AppliedFontFilesAndTheirLanguage)
{
    PutFont(*this, "font/g");
    // "font/h" exists in German only, so it can be loaded only if the suffix in the file name
    // decides the language.
    PutFont(*this, "font/h", "GERMAN");
    auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A("size", "400,40").A("text", "abc").Xml());
    gui::TextBox* t = First(root);
    root->Update(math::Fixed());
    gfx::Font* pF = t->GetFont();
    // The rows build on one another: each starts with the font the row before left. That is why
    // the two refused paths expect "font/h", and why the order must be kept. The file ending and
    // the language suffix are taken off to get the font's name. "font/h_ENGLISH.fnt" has no file,
    // but its base name is the one in use, so the German glyphs stay and three quads are still
    // laid out.
    const struct {
        const char* file;
        const char* fontName;  // the font in use afterwards
        int quads;             // glyphs laid out with it (-1: not looked at)
        bool refused;
    } cases[] = {
        {"font/f_FRENCH.fnt", "font/f", 3, false},  // the same base name: nothing is loaded
        {"font/g.fnt", "font/g", 3, false},
        {"font/h_GERMAN.fnt", "font/h", 3, false},  // loaded under its own language
        {"font/h_ENGLISH.fnt", "font/h", 3, false},
        {"../font/g.fnt", "font/h", 3, true},
        {"/font/g", "font/h", 3, true},
        {"font/none", "font/none", -1, false},  // no file: a font without glyphs
    };
    for (const auto& c : cases) {
        auto s = Collect(t);
        ASSERT_TRUE(Edit(*s, "font", c.file));
        // Cleared before each Apply so that a refusal logged in an earlier row is not found again.
        m_log.clear();
        Apply(*s, t);
        // The text-table language is the one from before, whatever the file's suffix.
        EXPECT_STREQ(dravik::TextTable::s_strLanguage, "ENGLISH") << c.file;
        ASSERT_NE(t->GetFont(), nullptr) << c.file;
        EXPECT_STREQ(t->GetFont()->GetName(), c.fontName) << c.file;
        // The view and its inner text box each refer to the font, and a change has to reach both.
        EXPECT_EQ(t->GetTextBox()->GetFont(), t->GetFont()) << c.file;
        EXPECT_EQ(Text(*Collect(t), "font"), c.fontName) << c.file;
        EXPECT_EQ(Logged("is absolute or leaves the title folder"), c.refused) << c.file;
        root->Update(math::Fixed());
        if (c.quads >= 0) {
            EXPECT_EQ(t->GetTextBox()->GetQuadCount(), static_cast<unsigned>(c.quads)) << c.file;
        }
        if (std::strcmp(c.file, "font/f_FRENCH.fnt") == 0) {
            // The name alone would be the same after loading the font again; the unchanged pointer
            // shows that it was left alone.
            EXPECT_EQ(t->GetFont(), pF);
        }
    }
    // An empty name lets go of the font: nothing is shown until one is set.
    auto s = Collect(t);
    ASSERT_TRUE(Edit(*s, "font", ""));
    Apply(*s, t);
    EXPECT_EQ(t->GetFont(), nullptr);
    // The inner text box must let go as well, or it would go on drawing with a font the view no
    // longer holds.
    EXPECT_EQ(t->GetTextBox()->GetFont(), nullptr);
    root->Update(math::Fixed());
    Frame(*root);
    EXPECT_EQ(t->GetTextBox()->GetQuadCount(), 0u);
}

TEST_F(TextBoxViewTest, PropertySetRoundTripOntoAFreshTextBox)
{
    auto root = Load(El("textbox")
                         .A("name", "label")
                         .A("font", "font/f")
                         .A("text_size", "12")
                         .A("text", "two words")
                         .A("size", "200,30")
                         .A("text_align_x", "left")
                         .A("line_spacing", "2")
                         .A("debug_draw", "true")
                         .A("color", "255,0,0")
                         .Xml());
    gui::TextBox* t = First(root);
    root->Update(math::Fixed());
    auto s = Collect(t);
    // Made by type name, it starts with size 10, empty text and no font, so what it has afterwards
    // comes from the set.
    std::unique_ptr<gui::View> fresh(gui::View::CreateFromType("textbox"));
    Apply(*s, fresh.get());
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
    gui::TextBox* f = static_cast<gui::TextBox*>(fresh.get());
    ASSERT_NE(f->GetFont(), nullptr);
    // The fresh view has no parent whose update would reach it, so the layout is run by calling
    // Process directly.
    fresh->Process(math::Fixed());
    // The same number of quads means that the font and the text arrived in a form that can be laid
    // out, not just as equal property values.
    EXPECT_EQ(f->GetTextBox()->GetQuadCount(), t->GetTextBox()->GetQuadCount());
}

// A copy from a text box without a font takes the target's font away: the
// target's box must not keep the font that was let go.
TEST_F(TextBoxViewTest, CopyingNoFontOverAFontLeavesNoFontBehind)
{
    auto root = Load(El("textbox").A("font", "font/f").A("text_size", "10").A("size", "400,40").A("text", "hi").Xml());
    gui::TextBox* t = First(root);
    ASSERT_NE(t->GetFont(), nullptr);
    std::unique_ptr<gui::View> bare(gui::View::CreateFromType("textbox"));
    // The argument is the target: this writes the bare text box over t, not the other way round.
    static_cast<gui::TextBox*>(bare.get())->Copy(t);
    EXPECT_EQ(t->GetFont(), nullptr);
    EXPECT_EQ(t->GetTextBox()->GetFont(), nullptr);
    // Layout and drawing after the copy would use the old font if the inner text box still pointed
    // to it.
    root->Update(math::Fixed());
    Frame(*root);
    EXPECT_EQ(t->GetTextBox()->GetQuadCount(), 0u);
}

}  // namespace
}  // namespace guitest
