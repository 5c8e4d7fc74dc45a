// Text edits: typing, backspace and enter, the maximum length, buffer growth
// 8-16-32, passwords, the prompt, taps on the parent, the blinking cursor,
// keys after destruction, and the expose mode's round trip.
#include "GuiFixture.h"
#include "PropertyProbe.h"
#include "gui/GUI_TextEdit.h"
#include "input/IO_Keyboard.h"

namespace guitest {
namespace {

// Drives a text field inside a small box the way a user would: taps start editing, and keys go
// through the static keyboard, which hands them to whichever field is editing. Make builds the
// tree and hands out a borrowed pointer, while m_root owns the field, so that pointer dies with
// the next Make or reset. Later tests gather the field's property set, edit the values as text and
// apply them to the same field or a new one. A tap has to come before typing, since a field that
// is not editing ignores keys.
class TextEditTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Registered before any Make, whose cast to TextEdit needs "textedit" elements to be built
        // by CreateFromXML.
        gui::View::RegisterType("textedit", gui::TextEdit::CreateFromXML);
    }
    void TearDown() override
    {
        // The views go first, while the keyboard and the base fixture they were built on are still
        // up.
        m_root.reset();
        io::Keyboard::Reset();
        GuiTest::TearDown();
    }
    gui::TextEdit* Make(std::vector<std::pair<std::string, std::string>> p_attrs)
    {
        // The box spans x 50 to 250 and y 50 to 90, the field only its top-left 100x20. So (60,
        // 60) hits the field and (240, 80) hits the box alone.
        El te("textedit");
        te.A("name", "field").A("text_size", "10").A("size", "100,20");
        for (auto& a : p_attrs) te.A(a.first, a.second);
        m_root = Load(El("view").A("name", "box").A("x", "50").A("y", "50").A("size", "200,40").C(te));
        return static_cast<gui::TextEdit*>(m_root->GetSubview("field"));
    }
    void Tap(int x, int y)
    {
        Touch(m_root.get(), x, y, true);
        Touch(m_root.get(), x, y, false);
        // Parks the released point on (0, 0), the pixel that hits no view, so the next tap starts
        // as a new press.
        Touch(m_root.get(), 0, 0, false);
    }
    static void Type(const char* p_sz)
    {
        for (const char* p = p_sz; *p != '\0'; ++p) io::Keyboard::KeyPressed(*p);
    }
    std::unique_ptr<gui::View> m_root;
};

TEST_F(TextEditTest, TypingBackspaceEnterAndTheMaximumLength)
{
    // A limit of 3 gives a buffer of 4, three characters and the terminator, rather than the 8 an
    // unlimited field starts with.
    gui::TextEdit* t = Make({{"max_length", "3"}});
    Type("ab");
    EXPECT_STREQ(t->GetTypedText(), "");  // not editing yet: keys are ignored
    Tap(60, 60);
    ASSERT_TRUE(t->IsEditing());
    Type("abcd");
    EXPECT_STREQ(t->GetTypedText(), "abc");  // the fourth is dropped
    EXPECT_EQ(t->GetTextCapacity(), 4);
    io::Keyboard::BackspacePressed();
    EXPECT_STREQ(t->GetTypedText(), "ab");
    EXPECT_STREQ(t->GetTextBox()->GetText(), "ab");
    io::Keyboard::EnterPressed();
    EXPECT_FALSE(t->IsEditing());
    // Enter ended editing, so this key is ignored although "ab" leaves room for one more.
    Type("x");
    EXPECT_STREQ(t->GetTypedText(), "ab");
}

TEST_F(TextEditTest, TheBufferGrowsFrom8To16To32)
{
    gui::TextEdit* t = Make({});
    Tap(60, 60);
    io::Keyboard::BackspacePressed();  // nothing to remove
    EXPECT_STREQ(t->GetTypedText(), "");
    // The buffer doubles as soon as the count reaches the capacity less one: 6 characters stay in
    // 8, the 7th moves to 16 and the 15th to 32.
    struct Step {
        int chars;
        int capacity;
    } steps[] = {{1, 8}, {6, 8}, {7, 16}, {14, 16}, {15, 32}, {20, 32}};
    int typed = 0;
    for (const Step& s : steps) {
        // The count carries over between steps, so each step types only the difference: going from
        // 1 to 6 presses five keys.
        for (; typed < s.chars; ++typed) io::Keyboard::KeyPressed('a' + typed % 26);
        EXPECT_EQ(t->GetTextCapacity(), s.capacity) << s.chars;
        EXPECT_EQ(static_cast<int>(std::string(t->GetTypedText()).size()), s.chars);
    }
}

TEST_F(TextEditTest, PasswordsPromptsAndTapsOnTheParent)
{
    gui::TextEdit* t = Make({{"password", "true"}, {"prompt", "name?"}, {"prompt_color", "255,0,0"}});
    EXPECT_STREQ(t->GetTextBox()->GetText(), "name?");
    EXPECT_EQ(t->GetColor().g, F(0));  // the prompt's colour while it shows
    Tap(240, 80);                      // on the parent, beside the field
    ASSERT_TRUE(t->IsEditing());
    Type("abc");
    EXPECT_STREQ(t->GetTextBox()->GetText(), "***");
    EXPECT_STREQ(t->GetTypedText(), "abc");
    // The first character swaps the red prompt colour for the field's own, whose green is 1.
    EXPECT_EQ(t->GetColor().g, F(1));
    for (int i = 0; i < 3; ++i) io::Keyboard::BackspacePressed();
    EXPECT_STREQ(t->GetTextBox()->GetText(), "");  // the prompt does not come back
    // A touch elsewhere ends editing.
    Touch(m_root.get(), 400, 200, true);
    // The press alone ends editing; the release comes afterwards.
    EXPECT_FALSE(t->IsEditing());
    Touch(m_root.get(), 400, 200, false);
}

// A password shows one star per character kept, for any length.
TEST_F(TextEditTest, PasswordsShowOneStarPerCharacterKept)
{
    // A maximum of "0" means no limit, so 300 typed are 300 kept, while "280" drops the last 20.
    // The counts 255 and 256 sit on both sides of what one byte can hold.
    const struct {
        const char* maxLength;
        int typed, kept;
    } cases[] = {{"0", 255, 255}, {"0", 256, 256}, {"0", 300, 300}, {"280", 300, 280}, {"5", 9, 5}};
    for (const auto& c : cases) {
        // Each pass replaces m_root, which frees the field of the pass before.
        gui::TextEdit* t = Make({{"password", "true"}, {"max_length", c.maxLength}});
        Tap(60, 60);
        ASSERT_TRUE(t->IsEditing());
        for (int i = 0; i < c.typed; ++i) io::Keyboard::KeyPressed('a' + i % 26);
        EXPECT_EQ(std::string(t->GetTypedText()).size(), size_t(c.kept)) << c.typed;
        EXPECT_EQ(std::string(t->GetTextBox()->GetText()), std::string(size_t(c.kept), '*')) << c.typed;
        io::Keyboard::BackspacePressed();
        // One backspace takes away exactly one star, for example 280 become 279.
        EXPECT_EQ(std::string(t->GetTextBox()->GetText()), std::string(size_t(c.kept - 1), '*')) << c.typed;
    }
}

TEST_F(TextEditTest, TheCursorBlinksEveryEleventhFrameAndKeysMissADestroyedField)
{
    gui::TextEdit* t = Make({{"max_length", "-4"}});
    EXPECT_TRUE(Logged("max_length -4 is negative"));
    Tap(60, 60);
    ASSERT_TRUE(t->IsEditing());
    std::vector<bool> seen;
    // A flip every eleventh frame makes 33 / 11 = 3 changes. Visibility is read after each Update
    // and compared with the frame before, so a flip in the very first frame would not be counted.
    for (int i = 0; i < 33; ++i) {
        m_root->Update(F(1.0 / 60));
        seen.push_back(t->GetCursor()->m_bVisible);
    }
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
    EXPECT_EQ(changes, 3);
    Type("abcdefghij");  // no limit
    EXPECT_STREQ(t->GetTypedText(), "abcdefghij");
    // The field dies while still editing, without an Enter, so its destruction alone has to detach
    // it from the keyboard.
    m_root.reset();
    Type("z");  // reaches nothing
    io::Keyboard::EnterPressed();
}

TEST_F(TextEditTest, ExposeLiftsTheFieldAndPutsItBack)
{
    gui::TextEdit* t = Make({{"expose", "true"}});
    gui::View* box = m_root->GetSubview("box");
    Tap(60, 60);
    // The tap only starts the lift: the field leaves its parent and gets a backdrop, but editing
    // waits until the scale animation is over.
    EXPECT_EQ(gui::TextEdit::s_pExposeObj, t);
    EXPECT_EQ(t->m_pParent, nullptr);
    ASSERT_NE(t->m_pBackdrop, nullptr);
    EXPECT_EQ(box->GetChildCount(), 2);
    EXPECT_FALSE(t->IsEditing());
    // The lifted field has no parent, so it is updated directly as well as the tree. 80 frames at
    // 1/60 s are about 1.3 s, enough for the animation to finish.
    for (int i = 0; i < 80; ++i) m_root->Update(F(1.0 / 60)), t->Update(F(1.0 / 60));
    EXPECT_TRUE(t->IsEditing());  // the scale animation ended
    EXPECT_EQ(t->m_vScale.x, F(1.5));
    io::Keyboard::EnterPressed();
    EXPECT_FALSE(t->IsEditing());
    // Enter ends editing at once, but going back to the parent is animated too, so it is checked
    // only after another 80 updates.
    for (int i = 0; i < 80; ++i) t->Update(F(1.0 / 60));
    EXPECT_EQ(gui::TextEdit::s_pExposeObj, nullptr);
    EXPECT_EQ(t->m_pParent, box);
    EXPECT_EQ(t->m_pBackdrop, nullptr);
    EXPECT_EQ(box->GetChildCount(), 1);
    EXPECT_EQ(t->m_vScale.x, F(1));
    // A clone of a text edit is a plain view.
    std::unique_ptr<gui::View> c(t->Clone());
    EXPECT_STREQ(c->GetTypeName(), "view");
}

// A screen deleted while a field is exposed, or the field alone: nothing is
// freed twice and nothing dangles (the sanitizer build checks).
TEST_F(TextEditTest, DeletingWhileExposed)
{
    gui::TextEdit* t = Make({{"expose", "true"}});
    Tap(60, 60);
    ASSERT_EQ(gui::TextEdit::s_pExposeObj, t);
    // The exposed field has no parent pointer at this moment, yet deleting the tree must still
    // clear the static pointer, or the next expose would start from a dead field.
    m_root.reset();
    EXPECT_EQ(gui::TextEdit::s_pExposeObj, nullptr);

    t = Make({{"expose", "true"}});
    gui::View* box = m_root->GetSubview("box");
    Tap(60, 60);
    ASSERT_EQ(box->GetChildCount(), 2);
    // Deleting the field alone also takes the backdrop along: the box goes from two children to
    // none. The updates that follow would run into any entry left behind.
    delete t;
    EXPECT_EQ(box->GetChildCount(), 0);
    for (int i = 0; i < 5; ++i) m_root->Update(F(1.0 / 60));
}

// ---- property set

TEST_F(TextEditTest, PropertySetNamesInOrderWithTheCurrentValues)
{
    gui::TextEdit* t = Make({{"font", "font/te"},
                             {"prompt", "name?"},
                             {"max_length", "5"},
                             {"password", "true"},
                             {"text_align_x", "right"},
                             {"expose", "true"}});
    auto s = Collect(t);
    // The order of the names is compared too, with the field's own names given apart from those
    // WithViewNames supplies.
    EXPECT_EQ(Names(*s),
              WithViewNames({"font", "text_size", "expose", "expose_color", "expose_text_color", "prompt",
                             "prompt_color", "text_align_x", "text_align_y", "debug_draw", "password", "max_length"},
                            {}));
    EXPECT_EQ(s->GetProperty("font")->GetType(), ent::PT_FILE);
    EXPECT_EQ(Text(*s, "font"), "font/te");
    EXPECT_EQ(s->GetProperty("text_size")->GetFloat(), F(10));
    EXPECT_TRUE(s->GetProperty("expose")->GetBool());
    EXPECT_EQ(s->GetProperty("expose_color")->GetColorRGBA().a.Raw(), 58982);
    EXPECT_EQ(Text(*s, "prompt"), "name?");
    // Alignments read back as capitalised names whatever the case in the XML: "right" becomes
    // "Right", and the unset vertical one reads "Center".
    EXPECT_EQ(Text(*s, "text_align_x"), "Right");
    EXPECT_EQ(Text(*s, "text_align_y"), "Center");
    EXPECT_TRUE(s->GetProperty("password")->GetBool());
    EXPECT_EQ(s->GetProperty("max_length")->GetInt(), 5);
}

TEST_F(TextEditTest, AppliedValuesChangeTheField)
{
    gui::TextEdit* t = Make({{"prompt", "name?"}});
    auto s = Collect(t);
    // Until the first character the box shows the prompt, a new one too.
    ASSERT_TRUE(Edit(*s, "prompt", "who?"));
    // Colours in the property set run from 0 to 1 with an alpha, unlike the XML attribute, where
    // the same red is "255,0,0".
    ASSERT_TRUE(Edit(*s, "prompt_color", "1, 0, 0, 1"));
    ASSERT_TRUE(Edit(*s, "text_align_y", "Top"));
    ASSERT_TRUE(Edit(*s, "max_length", "-3"));
    Apply(*s, t);
    EXPECT_STREQ(t->GetTextBox()->GetText(), "who?");
    EXPECT_EQ(t->GetColor().g, F(0));  // a new prompt colour shows the prompt in it
    EXPECT_EQ(t->GetTextBox()->m_eVAlign, gfx::TextBox::ALIGN_TOP);
    // The value is stored as 0, the same as no limit, so later code need not handle negative
    // numbers.
    EXPECT_EQ(t->m_iMaxLength, 0);  // a negative maximum is no maximum
    EXPECT_TRUE(Logged("max_length -3 is negative"));

    Tap(60, 60);
    ASSERT_TRUE(t->IsEditing());
    Type("abc");
    ASSERT_TRUE(Edit(*s, "password", "1"));
    // With text already typed, the new prompt is stored but not shown; the box goes on showing the
    // masked text.
    ASSERT_TRUE(Edit(*s, "prompt", "again?"));
    Apply(*s, t);
    EXPECT_STREQ(t->GetTextBox()->GetText(), "***");  // typed text is masked at once
    EXPECT_STREQ(t->m_szPrompt, "again?");
    ASSERT_TRUE(Edit(*s, "password", "0"));
    // Applying the set does not end editing, so typing goes on from "abc": the new limit of 4 lets
    // "d" in and drops "e" and "f".
    ASSERT_TRUE(Edit(*s, "max_length", "4"));
    Apply(*s, t);
    EXPECT_STREQ(t->GetTextBox()->GetText(), "abc");
    Type("def");
    EXPECT_STREQ(t->GetTypedText(), "abcd");

    // A new font is loaded; one outside the title folder is refused.
    m_log.clear();
    ASSERT_TRUE(Edit(*s, "font", "font/other"));
    Apply(*s, t);
    ASSERT_NE(t->m_pFont, nullptr);
    EXPECT_STREQ(t->m_pFont->GetName(), "font/other");
    EXPECT_EQ(t->GetTextBox()->GetFont(), t->m_pFont);
    EXPECT_TRUE(Logged("gfx::FontManager::CreateFont is deprecated"));
    ASSERT_TRUE(Edit(*s, "font", "/font/other"));
    Apply(*s, t);
    // A refused path leaves the last accepted font name in place.
    EXPECT_STREQ(t->m_szFontName, "font/other");
    EXPECT_TRUE(Logged("font path '/font/other' is absolute or leaves the title folder"));
}

TEST_F(TextEditTest, PropertySetRoundTripOntoAFreshField)
{
    gui::TextEdit* t = Make({{"prompt", "name?"},
                             {"prompt_color", "0,0,255"},
                             {"expose", "true"},
                             {"expose_color", "10,20,30,40"},
                             {"password", "true"},
                             {"max_length", "7"},
                             {"debug_draw", "true"},
                             {"text_align_x", "left"}});
    auto s = Collect(t);
    // Built without an XML element or a parent, so the values it ends up with come from its
    // defaults and the applied set alone.
    std::unique_ptr<gui::TextEdit> fresh(
        new gui::TextEdit(static_cast<const xml::Element*>(nullptr), nullptr, nullptr));
    Apply(*s, fresh.get());
    // Gathers the set again from the new field and compares the values as text, so a property that
    // is collected but not applied shows up as a difference.
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
    // The password flag masks typed text only; a prompt stays readable.
    EXPECT_STREQ(fresh->GetTextBox()->GetText(), "name?");
}

}  // namespace
}  // namespace guitest
