// View persistence: only the attributes the mask records are written,
// children from last to first (so equal-depth children keep their file
// order), overlays without "on_top"; and a screen loaded, saved and loaded
// again is the same tree, 16.16 values included.
#include <sstream>
#include <string>

#include "GuiFixture.h"
#include "ViewDump.h"
#include "gui/GUI_AnimationKinds.h"
#include "ent/ENT_PropertyStream.h"
#include "io/IO_File.h"
#include "xml/XML_Writer.h"

using guitest::Dump;
using guitest::El;
using guitest::F;
using guitest::GuiTest;

namespace {

// Saves one view into a memory file and returns the bytes as text. The length comes from GetSize,
// so the buffer needs no terminator, and a null buffer gives an empty string. 480 and 272 are the
// screen size that a save as root writes out.
std::string SaveText(gui::View* p_pView, bool p_bRoot = false)
{
    io::File* f = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        // The writer is destroyed at the end of this block, before the buffer is read, so that
        // output it may finish in its destructor is included.
        xml::Writer w(f);
        p_pView->Save(&w, p_bRoot, 480, 272);
    }
    unsigned char* p = f->GetMemFileBufferPtr();
    std::string s = p != nullptr ? std::string(reinterpret_cast<char*>(p), size_t(f->GetSize())) : std::string();
    io::File::Close(f);
    return s;
}

class PersistenceTest : public GuiTest {};

}  // namespace

TEST_F(PersistenceTest, OnlyMaskedAttributesAndSelfClosingWithoutBody)
{
    // Load returns a holder view, so the element under test is its child 0. The x attribute is
    // saved as the text "-width", not as the number it resolved to. Both alignments are written
    // although the source sets neither.
    auto doc = Load(El("view").A("name", "v").A("x", "-width").A("tag", "7"));
    EXPECT_EQ(SaveText(doc->GetChild(0)),
              "<view name=\"v\" align_x=\"Left\" align_y=\"Top\" x=\"-width\" tag=\"7\" />\n");
    // A root asked to carry the screen size; a view built in code has no bits.
    gui::View plain(static_cast<const char*>(nullptr), nullptr);
    // A null name writes no name attribute, and the screen size comes first.
    EXPECT_EQ(SaveText(&plain, true), "<view default_screen_size=\"480,272\" align_x=\"Left\" align_y=\"Top\" />\n");
}

TEST_F(PersistenceTest, OverlayIsWrittenWithoutOnTop)
{
    // One view has both flags and the other has on_top alone, so the pair shows that overlay is
    // what suppresses the attribute.
    auto doc = Load(El("view")
                        .A("name", "root")
                        .C(El("view").A("name", "o").A("on_top", "true").A("overlay", "true"))
                        .C(El("view").A("name", "t").A("on_top", "true")));
    const std::string o = SaveText(doc->GetSubview("o"));
    EXPECT_NE(o.find("overlay=\"true\""), std::string::npos);
    EXPECT_EQ(o.find("on_top"), std::string::npos);
    EXPECT_NE(SaveText(doc->GetSubview("t")).find("on_top=\"true\""), std::string::npos);
}

TEST_F(PersistenceTest, ChildrenAreWrittenLastToFirstSoFileOrderStays)
{
    auto doc = Load(El("view")
                        .A("name", "p")
                        .C(El("image").A("name", "a"))
                        .C(El("image").A("name", "b"))
                        .C(El("image").A("name", "c"))
                        .Ev("OnTouch", "call(x)"));
    gui::View* p = doc->GetSubview("p");
    // The loader leaves later siblings in front: a, b, c in the file become c, b, a in the list.
    // Saving from the end restores a, b, c; saving from the front would reverse the order on each
    // round trip.
    EXPECT_EQ(guitest::ChildNames(p), (std::vector<std::string>{"c", "b", "a"}));
    const std::string s = SaveText(p);
    EXPECT_LT(s.find("\"a\""), s.find("\"b\""));
    EXPECT_LT(s.find("\"b\""), s.find("\"c\""));
    EXPECT_NE(s.find("<event type=\"OnTouch\" do=\"call(x)\" />"), std::string::npos);
    // The last 8 characters are the 7 of the closing tag and the newline: with a body the element
    // is not self-closing.
    EXPECT_EQ(s.substr(s.size() - 8), "</view>\n");
}

TEST_F(PersistenceTest, LoadSaveLoadGivesTheSameTree)
{
    // Many numbers here have no exact 16.16 form, such as 33.3, which times 65536 is 2182348.8, so
    // the saved text has to lead back to the same raw value. Chains name animations declared later
    // (pulse) as well as earlier (in, wait), so links must not depend on file order.
    const El screen =
        El("view")
            .A("name", "screen")
            .A("is_root", "true")
            .A("keep_order", "true")
            .C(El("anim")
                   .A("name", "in")
                   .A("type", "slide")
                   .A("start", "-320,curr")
                   .A("end", "0,12.7")
                   .A("motion", "easeInOut")
                   .A("chain", "pulse")
                   .A("end_event", "arrived"))
            .C(El("anim").A("name", "pulse").A("type", "scale").A("end", "1.1").A("mode", "toggle").A("repeat", "4"))
            .C(El("anim")
                   .A("name", "spin")
                   .A("type", "rotate")
                   .A("end", "33.3")
                   .A("relative", "true")
                   .A("duration", "0.37"))
            .C(El("anim").A("name", "turnx").A("type", "rotatex").A("start", "-12").A("end", "190"))
            .C(El("anim").A("name", "fade").A("type", "fade").A("start", "0.9").A("end", "0.15").A("accel", "1.05"))
            .C(El("anim").A("name", "tint").A("type", "color_blend").A("start", "12,200,33").A("end", "255,128,7"))
            .C(El("anim").A("name", "wait").A("type", "delay").A("duration", "0"))
            .C(El("anim").A("name", "pct").A("type", "slide").A("percentage", "true").A("end", "12.5%,-33%"))
            .C(El("anim").A("name", "fast").A("type", "slide").A("end", "300,-400").A("speed", "77.7"))
            .C(El("anim").A("name", "play").A("type", "sprite_anim").A("anim_name", "jump").A("chain", "in wait"))
            .Ev("arrived", "add_anim(pulse)")
            .C(El("view")
                   .A("name", "panel")
                   .A("size", "200.5,100.25")
                   .A("x", "12.3")
                   .A("y", "-7.77")
                   .A("z", "0.5")
                   .A("align_x", "center")
                   .A("align_y", "bottom")
                   .A("scale", "0.75")
                   .A("rotation", "33.3")
                   .A("color", "255,128,64,200")
                   .A("bg_color", "10,20,30,40")
                   .A("pivot", "100.25,50.125")
                   .A("depth", "3")
                   .A("stretch", "uniform")
                   .A("filter_mode", "linear")
                   .A("inherit_alpha", "false")
                   .A("clip", "true")
                   .A("visible", "false")
                   .C(El("image").A("name", "pw").A("width", "37.7").A("height", "50%").A("x", "25%").A("y", "height"))
                   .C(El("image").A("name", "full").A("size", "full").A("disabled", "true").A("tag", "-3"))
                   .C(El("view").A("name", "wide").A("width", "full").A("skip_input_when_handled", "true")))
            .C(El("view").A("name", "over").A("overlay", "true").A("on_top", "true").A("scale_x", "1.25"));
    auto first = Load(screen);
    const std::string dump1 = Dump(first->GetChild(0));
    const std::string text1 = SaveText(first->GetChild(0));
    auto second = Load(text1);
    ASSERT_NE(second->GetChild(0), nullptr);
    // The two checks cover different things: equal dumps show that the text carries the state Dump
    // prints, equal texts that saving is stable from the first save on. Text alone could lose the
    // same attribute both times and still match.
    EXPECT_EQ(Dump(second->GetChild(0)), dump1) << text1;
    // Saved again, the text does not change.
    EXPECT_EQ(SaveText(second->GetChild(0)), text1);
}

TEST_F(PersistenceTest, HierarchyOnTheLog)
{
    auto doc = Load(El("view").A("name", "p").C(El("image").A("name", "kid")));
    // The argument is the indent of the first line: 1 gives one tab, and the child gets one more.
    // The image is logged as a view too.
    doc->GetSubview("p")->LogHierarchy(1);
    EXPECT_TRUE(Logged("\tview 'p'"));
    EXPECT_TRUE(Logged("\t\tview 'kid'"));
}

TEST_F(PersistenceTest, PropertySetInBothDirections)
{
    auto doc = Load(El("view").A("name", "v").A("size", "40,20").A("pivot", "center").A("rotation", "90"));
    gui::View* v = doc->GetChild(0);
    // Serialize runs both ways: in collect mode it fills the stream from the view, in apply mode
    // it sets the view from the stream. The same stream is reused below by switching m_iMode.
    ent::PropertyStream out(ent::PropertyStream::MODE_COLLECT);
    v->Serialize(&out);
    char sz[ent::Property::kTextSize];
    out.GetProperty("pivot_name")->GetString(sz, sizeof(sz));
    EXPECT_STREQ(sz, "center");
    EXPECT_EQ(out.GetProperty("rotation")->GetFloat().ToIntRounded(), 90);
    EXPECT_EQ(out.GetProperty("name")->GetType(), ent::PT_STRING);

    // Read back into another view: "on_top" switched on enters the list
    // once; switched off it leaves it. A new pivot name places the pivot.
    gui::View w("w", nullptr);
    out.m_iMode = ent::PropertyStream::MODE_APPLY;
    out.GetProperty("on_top")->SetString("1");
    // The target view is built with the screen's size, yet its pivot comes out at 40,20, the size
    // held in the stream. That size has to be in place before the pivot name is turned into a
    // point.
    out.GetProperty("pivot_name")->SetString("bottom_right");
    w.Serialize(&out);
    EXPECT_STREQ(w.GetName(), "v");
    // The list is static and null while no view is on top, so it is checked before use. The loaded
    // view is not on top, so the one entry is the view just filled.
    ASSERT_NE(gui::View::m_plOnTop, nullptr);
    EXPECT_EQ(gui::View::m_plOnTop->GetCount(), 1);
    EXPECT_EQ(w.m_vPivot.x, F(40));
    EXPECT_EQ(w.m_vPivot.y, F(20));
    EXPECT_EQ(w.m_vRotation.z, v->m_vRotation.z);
    w.Serialize(&out);
    EXPECT_EQ(gui::View::m_plOnTop->GetCount(), 1);
    out.GetProperty("on_top")->SetString("0");
    w.Serialize(&out);
    // The list itself goes when its last view leaves; an empty one is not kept.
    EXPECT_EQ(gui::View::m_plOnTop, nullptr);
    EXPECT_FALSE(w.m_bOnTop);
}

// Each size attribute is written in the form it was read in: pixels stay
// pixels and percentages stay percentages, whatever else set the size.
TEST_F(PersistenceTest, SizesAreWrittenInTheFormTheyWereRead)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> attrs;
        std::vector<std::string> written;  // texts the saved element holds
    };
    // Percentages are of the 300 by 200 parent made below: height 37.5% is 75, and size 12.5%,80%
    // is 37.5 by 160. For size 40,30 with width 25%, only the presence of a size attribute is
    // checked, not its value.
    const Case cases[] = {
        {{{"width", "100"}, {"height", "60"}}, {"width=\"100\"", "height=\"60\""}},
        {{{"size", "50%,50%"}, {"width", "200"}}, {"size=\"50%,50%\"", "width=\"200\""}},
        {{{"width", "100%"}}, {"width=\"100%\""}},
        {{{"height", "37.5%"}}, {"height=\"37.5%\""}},
        {{{"size", "12.5%,80%"}}, {"size=\"12.5%,80%\""}},
        {{{"size", "full"}, {"width", "77.7"}}, {"size=\"full\"", "width=\"77.7\""}},
        {{{"size", "40,30"}, {"width", "25%"}}, {"size=\"", "width=\"25%\""}},
        {{{"height", "33%"}}, {"height=\"33%\""}},
    };
    for (const Case& c : cases) {
        El kid("view");
        kid.A("name", "k");
        for (const auto& a : c.attrs) kid.A(a.first, a.second);
        const El screen = El("view").A("name", "p").A("size", "300,200").C(kid);
        auto first = Load(screen);
        gui::View* k = first->GetSubview("k");
        ASSERT_NE(k, nullptr);
        const std::string text = SaveText(first->GetChild(0));
        for (const std::string& w : c.written) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
        auto second = Load(text);
        ASSERT_NE(second->GetSubview("k"), nullptr) << text;
        // Finding the texts says nothing of the resolved sizes. The dumps compare those, and the
        // second save shows that the written form does not drift.
        EXPECT_EQ(Dump(second->GetChild(0)), Dump(first->GetChild(0))) << text;
        EXPECT_EQ(SaveText(second->GetChild(0)), text);
    }
}

// A lone percentage width keeps following its parent after a round trip.
TEST_F(PersistenceTest, APercentWidthStillFollowsItsParentWhenReloaded)
{
    // The child loads 300 wide. The parent's saved size is then edited to 120 before reloading: a
    // width written as 300 pixels would stay 300, one written as 100% follows to 120.
    auto first = Load(El("view").A("name", "p").A("size", "300,200").C(El("view").A("name", "k").A("width", "100%")));
    std::string text = SaveText(first->GetChild(0));
    const std::string from = "size=\"300,200\"", to = "size=\"120,200\"";
    // The test must stop here on a miss, because replace at npos would throw std::out_of_range.
    ASSERT_NE(text.find(from), std::string::npos) << text;
    text.replace(text.find(from), from.size(), to);
    auto second = Load(text);
    ASSERT_NE(second->GetSubview("k"), nullptr) << text;
    EXPECT_EQ(second->GetSubview("k")->m_vSize.x, F(120));
}

// A slide's "speed" is written so that it reads back to the same raw speed,
// also where no duration text gives that speed exactly.
TEST_F(PersistenceTest, SlideSpeedsReadBackToTheSameSpeed)
{
    // All 72 pairs are tried. From 0,0 to 0.5,0.5 the way is about 0.707, which at 12345 takes
    // about 0.0000573 seconds, between 3 and 4 steps of 1/65536. Those two durations would give
    // speeds near 15447 and 11585, so a 16.16 duration cannot stand in for this speed.
    const char* const ends[] = {"0.5,0.5", "300,-400", "1,21", "12.3,4.56", "-250,13", "0.25,0", "1000,1000", "3,0"};
    const char* const speeds[] = {"12345", "77.7", "1", "0.37", "250", "3000.5", "0.01", "30000", "9.99"};
    for (const char* end : ends)
        for (const char* speed : speeds) {
            auto first = Load(El("view")
                                  .A("name", "v")
                                  .C(El("anim").A("name", "s").A("type", "slide").A("end", end).A("speed", speed)));
            const std::string text = SaveText(first->GetChild(0));
            auto second = Load(text);
            ASSERT_NE(second->GetChild(0), nullptr) << text;
            EXPECT_EQ(second->GetChild(0)->FindAnim("s")->GetSpeed().Raw(),
                      first->GetChild(0)->FindAnim("s")->GetSpeed().Raw())
                << end << " speed " << speed << "\n"
                << text;
            EXPECT_EQ(SaveText(second->GetChild(0)), text);
        }
    // The short fast slide keeps its speed attribute: nothing falls back to
    // a speed of 0.
    auto doc = Load(El("view").C(El("anim").A("name", "s").A("type", "slide").A("end", "0.5,0.5").A("speed", "12345")));
    EXPECT_EQ(SaveText(doc->GetChild(0)).find("speed=\"0\""), std::string::npos) << SaveText(doc->GetChild(0));
}

// A slide part read as "curr" on a view placed by percentages holds a
// coordinate that no number text reads back as exactly (33% of 480 is
// 158.3935546875, 10380480 raw; the nearest texts read 10380476 and
// 10380482): it is written "curr" and reads back to the same raw value.
// Parts that have an exact number text keep it, with and without percentages.
TEST_F(PersistenceTest, SlidePartsAtTheViewsOwnPlaceReadBackExactly)
{
    struct Case {
        const char* szPct;
        const char* szStart;
        const char* szEnd;
        const char* szStartText;
        const char* szEndText;
    };
    // The numbers 12.5, -3, 0.25 and 5 are exact in binary and stay numbers next to a "curr". In
    // the percentage case the expected texts cover just the 10% and 50% parts; the "curr" parts
    // are left to the dump comparison below.
    const Case cases[] = {
        {"false", "curr,curr", "curr,5", "start=\"curr,curr\"", "end=\"curr,5\""},
        {"false", "12.5,curr", "-3,0.25", "start=\"12.5,curr\"", "end=\"-3,0.25\""},
        {"true", "curr,10%", "50%,curr", ",10%\"", "end=\"50%,"},
    };
    for (const Case& c : cases) {
        auto first = Load(El("view")
                              .A("name", "root")
                              .C(El("view")
                                     .A("name", "v")
                                     .A("x", "33%")
                                     .A("y", "17.3%")
                                     .A("size", "20,20")
                                     .C(El("anim")
                                            .A("name", "s")
                                            .A("type", "slide")
                                            .A("percentage", c.szPct)
                                            .A("start", c.szStart)
                                            .A("end", c.szEnd))));
        gui::View* v = first->GetSubview("v");
        ASSERT_NE(v, nullptr);
        // The fraction 0.33 * 65536 = 21626.88 is cut down to 21626, and 21626 * 480 = 10380480.
        // An exact 158.4 would be about 10380902 raw, so the expected value depends on this
        // truncation.
        EXPECT_EQ(v->m_vPos.x.Raw(), 10380480) << "33% of 480";
        const std::string text = SaveText(v);
        EXPECT_NE(text.find(c.szStartText), std::string::npos) << text;
        EXPECT_NE(text.find(c.szEndText), std::string::npos) << text;
        // The saved text holds the view without its parent, so a root is put round it: GetSubview
        // finds the view below it, and 33% again refers to a width of 480.
        auto second = Load("<view name=\"root\">" + text + "</view>");
        ASSERT_NE(second->GetSubview("v"), nullptr) << text;
        EXPECT_EQ(Dump(second->GetSubview("v")), Dump(v)) << text;
    }
}
