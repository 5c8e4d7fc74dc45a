// Screen files: child creation order by tag and with keep_order, the
// attribute parse and its bits, OnCreate order, includes and the parsers.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "GuiFixture.h"
#include "ZUL_String.h"
#include "support/TestDirs.h"

using guitest::ChildNames;
using guitest::El;
using guitest::F;
using guitest::GuiTest;
using guitest::RecordingController;

namespace {

El Three(bool p_bKeepOrder)
{
    El v("view");
    v.A("name", "parent");
    if (p_bKeepOrder) v.A("keep_order", "TRUE");
    v.C(El("image").A("name", "img1")).C(El("view").A("name", "v")).C(El("image").A("name", "img2"));
    return v;
}

}  // namespace

TEST_F(GuiTest, ChildrenAreCreatedByTagAndEqualDepthsEndReversed)
{
    auto root = Load(Three(false));
    gui::View* p = root->GetSubview("parent");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"img2", "img1", "v"}));
    EXPECT_FALSE(p->m_bKeepOrder);
    EXPECT_FALSE(p->IsABMActive(33));
}

TEST_F(GuiTest, KeepOrderCreatesInDocumentOrder)
{
    auto root = Load(Three(true).C(El("material")).C(El("unknown")));
    gui::View* p = root->GetSubview("parent");
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"img2", "v", "img1"}));
    EXPECT_TRUE(p->m_bKeepOrder);
    EXPECT_TRUE(p->IsABMActive(33));
    EXPECT_TRUE(p->m_bHasMaterialElement);
}

// Child elements are found by name ignoring case, whatever else the element
// holds: each row is one element's children and what the view made of them.
TEST_F(GuiTest, ChildElementsAreFoundByNameInAnyLetterCase)
{
    struct Case {
        std::vector<El> m_aChildren;
        std::vector<std::string> m_aChildNames;
        int m_iEvents;
        int m_iAnims;
        bool m_bMaterial;
    };
    const El fade = El("ANIM").A("name", "f").A("type", "fade").A("start", "0").A("end", "1");
    const std::vector<Case> cases = {
        {{El("IMAGE").A("name", "i"), El("View").A("name", "v")}, {"i", "v"}, 0, 0, false},
        {{El("EVENT").A("type", "OnX").A("do", "call(F)"), El("Material")}, {}, 1, 0, true},
        {{fade, El("vIeW").A("name", "v"), El("Event").A("type", "OnX").A("do", "call(G)")}, {"v"}, 1, 1, false},
        {{El("_x"), El("9"), El("image").A("name", "i")}, {"i"}, 0, 0, false},
        {{El("views").A("name", "no"), El("images"), El("events"), El("anims"), El("materials")}, {}, 0, 0, false},
        {{}, {}, 0, 0, false},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        El parent("view");
        parent.A("name", "p");
        for (const El& child : c.m_aChildren) parent.C(child);
        auto root = Load(parent);
        gui::View* p = root->GetSubview("p");
        ASSERT_NE(p, nullptr) << "case " << k;
        EXPECT_EQ(ChildNames(p), c.m_aChildNames) << "case " << k;
        EXPECT_EQ(p->GetEventCount(), c.m_iEvents) << "case " << k;
        EXPECT_EQ(p->GetLoadedAnimCount(), c.m_iAnims) << "case " << k;
        EXPECT_EQ(p->m_bHasMaterialElement, c.m_bMaterial) << "case " << k;
    }
}

TEST_F(GuiTest, DepthsSortWhateverTheCreationOrder)
{
    auto root =
        Load(El("view").C(El("view").A("name", "d2").A("depth", "2")).C(El("view").A("name", "d1").A("depth", "1")));
    EXPECT_EQ(ChildNames(root->GetChild(0)), (std::vector<std::string>{"d1", "d2"}));
}

TEST_F(GuiTest, ParseAppliesAttributesInItsOwnOrder)
{
    // Written in reverse: pivot before size, x before align_x, scale last.
    auto root = Load(El("view")
                         .A("name", "v")
                         .A("scale", "2")
                         .A("pivot", "center")
                         .A("x", "-10")
                         .A("align_x", "right")
                         .A("size", "100,50")
                         .A("rotation", "90")
                         .A("color", "64,64,64")
                         .A("bg_color", "0,0,0,0"));
    gui::View* v = root->GetSubview("v");
    // Alignment uses the final size and scale: 480 - 200, then the offset.
    EXPECT_EQ(v->m_vPos.x, math::Fixed(270));
    EXPECT_EQ(v->m_vMargin.x, math::Fixed(-10));
    EXPECT_EQ(v->m_vPivot.x, math::Fixed(50));
    EXPECT_EQ(v->m_vPivot.y, math::Fixed(25));
    EXPECT_EQ(v->m_vRotation.z.Raw(), 102943);
    EXPECT_EQ(v->m_cColor.a, math::Fixed(1));
    EXPECT_EQ(v->m_cBGColor.a, math::Fixed());
    EXPECT_EQ(v->m_eStretch, 1);
    for (int bit : {0, 4, 9, 10, 11, 16, 17, 18, 19, 20, 30}) EXPECT_TRUE(v->IsABMActive(bit)) << bit;
    for (int bit : {1, 2, 3, 5, 6, 13, 24, 25}) EXPECT_FALSE(v->IsABMActive(bit)) << bit;
}

TEST_F(GuiTest, KeywordCaseRules)
{
    struct Case {
        const char* attr;
        const char* value;
        double width;
        int bit;
    } cases[] = {
        {"width", "full", 480, 1},  // exact-case keyword
        {"width", "Full", 0, 5},    // not the keyword: the number 0
        {"size", "FULL", 480, 3},   // keyword ignoring case
        {"width", "33%", 0, 5},
    };
    for (const Case& c : cases) {
        auto root = Load(El("view").A("name", "v").A(c.attr, c.value));
        gui::View* v = root->GetSubview("v");
        if (std::string(c.value) != "33%") {
            EXPECT_EQ(v->m_vSize.x, F(c.width)) << c.value;
        }
        EXPECT_TRUE(v->IsABMActive(c.bit)) << c.value;
    }
    // 33% through "width" truncates; through "size" it rounds.
    auto a = Load(El("view").A("name", "v").A("width", "33%"));
    auto b = Load(El("view").A("name", "v").A("size", "33%,33%"));
    EXPECT_EQ(a->GetSubview("v")->m_vSizePercent.x.Raw() + 1, b->GetSubview("v")->m_vSizePercent.x.Raw());
    auto c = Load(El("view").A("name", "v").A("size", "50%,25%"));
    EXPECT_EQ(c->GetSubview("v")->m_vSize.x, math::Fixed(240));
    EXPECT_EQ(c->GetSubview("v")->m_vSize.y, math::Fixed(68));
}

TEST_F(GuiTest, AlignmentWordsAndPivotNames)
{
    auto root = Load(El("view")
                         .C(El("view").A("name", "absent"))
                         .C(El("view").A("name", "middle").A("x", "7").A("align_x", "middle"))
                         .C(El("view").A("name", "cap").A("size", "100,50").A("pivot", "Center")));
    EXPECT_TRUE(root->GetSubview("absent")->IsABMActive(9));
    gui::View* m = root->GetSubview("middle");
    EXPECT_TRUE(m->IsABMActive(9));
    EXPECT_EQ(m->m_vPos.x, math::Fixed(7));
    EXPECT_EQ(root->GetSubview("cap")->m_vPivot.x, math::Fixed());
    EXPECT_TRUE(root->GetSubview("cap")->IsABMActive(18));
}

// The pivot names are the shared table, whose last name "custom" stands for
// a pivot off the grid and places nothing when a file gives it.
TEST_F(GuiTest, PivotAndFilterModeNameTables)
{
    const char* const names[] = {"top_left",  "top_center",  "top_right",     "mid_left",     "center",
                                 "mid_right", "bottom_left", "bottom_center", "bottom_right", "custom"};
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(gui::s_pivotLiterals[i], names[i]) << i;
    EXPECT_EQ(gui::s_pivotLiterals[10], nullptr);
    EXPECT_STREQ(gui::s_strFilterModeTokens[0], "nearest");
    EXPECT_STREQ(gui::s_strFilterModeTokens[1], "linear");
    EXPECT_EQ(gui::s_strFilterModeTokens[2], nullptr);

    auto root = Load(El("view")
                         .C(El("view").A("name", "br").A("size", "100,50").A("pivot", "bottom_right"))
                         .C(El("view").A("name", "custom").A("size", "100,50").A("pivot", "custom")));
    EXPECT_EQ(root->GetSubview("br")->m_vPivot.x, math::Fixed(100));
    EXPECT_EQ(root->GetSubview("br")->m_vPivot.y, math::Fixed(50));
    EXPECT_EQ(root->GetSubview("custom")->m_vPivot.x, math::Fixed());
    EXPECT_EQ(root->GetSubview("custom")->m_vPivot.y, math::Fixed());
    EXPECT_TRUE(root->GetSubview("custom")->IsABMActive(18));
}

TEST_F(GuiTest, FlagsOnTopOverlayAndLateAttributes)
{
    auto root = Load(El("view")
                         .A("name", "v")
                         .A("overlay", "true")
                         .A("skip_input_when_handled", "TRUE")
                         .A("filter_mode", "Nearest")
                         .A("tag", "12")
                         .A("visible", "yes"));
    gui::View* v = root->GetSubview("v");
    EXPECT_TRUE(v->m_bOnTop);
    EXPECT_TRUE(v->m_bOverlay);
    EXPECT_TRUE(v->m_bSkipInputWhenHandled);
    EXPECT_EQ(v->m_eFilterMode, 1);
    EXPECT_EQ(v->GetTag(), 12);
    EXPECT_FALSE(v->m_bVisible);
    for (int bit : {25, 27, 32, 35, 36}) EXPECT_TRUE(v->IsABMActive(bit)) << bit;
}

TEST_F(GuiTest, ChildrenFireOnCreateBeforeTheirParent)
{
    gui::View host("host", nullptr);
    RecordingController rc;
    host.SetController(&rc);
    rc.Take();
    std::string text = El("root")
                           .C(El("view")
                                  .A("name", "outer")
                                  .Ev("OnCreate", "call(made, outer)")
                                  .C(El("view").A("name", "inner").Ev("OnCreate", "call(made, inner)")))
                           .Xml();
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    gui::View* v = gui::View::LoadFromXml(doc.GetRoot()->IterateChildren(nullptr), &host, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(rc.Take(),
              (std::vector<std::string>{"instigator -1", "call made 'inner'", "instigator -1", "call made 'outer'"}));
    EXPECT_EQ(host.GetChildCount(), 0);  // not attached by the loader
    delete v;
}

TEST_F(GuiTest, TextParsers)
{
    gfx::Color4 red = gui::View::ParseColor("255,0,0");
    EXPECT_EQ(red.r, math::Fixed(1));
    EXPECT_EQ(red.a, math::Fixed(1));
    gfx::Color4 half = gui::View::ParseColor("0,0,0,128");
    EXPECT_EQ(half.a, F(128.0 / 255));
    EXPECT_EQ(gui::View::ParseColor("x").g, math::Fixed(1));
    math::Vec2D v = gui::View::ParseVec2D("curr,5", F(7), F(9));
    EXPECT_EQ(v.x, F(7));
    EXPECT_EQ(v.y, F(5));
    v = gui::View::ParseVec2D("3", F(7), F(9));
    EXPECT_EQ(v.x, F(3));
    EXPECT_EQ(v.y, F(0));
    v = gui::View::ParseVec2D("", F(7), F(9));
    EXPECT_EQ(v.x, F(0));
    math::Vec2D p = gui::View::ParseVec2DPercentage("50%,abc");
    EXPECT_EQ(p.x.Raw(), 32768);
    EXPECT_EQ(p.y, F(0));
    EXPECT_TRUE(Logged("Incorrect number of parameters in View::ParseVec2DPercentage"));
}

// Colours and vectors read exactly as the C scanner reads them, for plain
// integers and for every text that is not one.
TEST_F(GuiTest, ColourAndVectorTextsReadAsTheScannerReadsThem)
{
    const char* const texts[] = {"20,20,60,200", "255,0,0", " 7,\t8, 9", "-0,+5,-12", "9999999,1",
                                 "12345678,1",   "1.5,2",   "1e2,3",     "0x10,4",    "1,2,3,4,5",
                                 "20 ,30",       "1,",      ",1",        "",          "x",
                                 "1,2,x",        "1e",      "inf,2",     "3,4 "};
    for (const char* t : texts) {
        float c[4] = {0, 0, 0, 0};
        const int n = std::sscanf(t, "%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3]);
        gfx::Color4 want{F(1), F(1), F(1), F(1)};
        math::Fixed* pWant = &want.r;
        for (int i = 0; i < n && i < 4; ++i) pWant[i] = math::Fixed(static_cast<float>(math::Fixed(c[i])) / 255.0f);
        const gfx::Color4 got = gui::View::ParseColor(t);
        EXPECT_EQ(got.r, want.r) << t;
        EXPECT_EQ(got.g, want.g) << t;
        EXPECT_EQ(got.b, want.b) << t;
        EXPECT_EQ(got.a, want.a) << t;

        float v[3] = {0, 0, 0};
        std::sscanf(t, "%f,%f,%f", &v[0], &v[1], &v[2]);
        const math::Vec3D p = gui::View::ParseVec3D(t);
        EXPECT_EQ(p.x, math::Fixed(v[0])) << t;
        EXPECT_EQ(p.y, math::Fixed(v[1])) << t;
        EXPECT_EQ(p.z, math::Fixed(v[2])) << t;
    }
    // Percentage pairs: each token, up to a '%', ',' or blank, as "%f" reads
    // it, over a hundred; a token it cannot read counts as 0.
    const char* const percentages[] = {"40%,20%", "-5%,+7%", "1234567%,1", "12345678%,2", "2.5%,1e1%", "0x10%,3",
                                       "\n9%,4",  "abc%,5",  "50",         "%%,60",       "7%8%9%",    ""};
    for (const char* t : percentages) {
        float want[2] = {0, 0};
        std::string sText(t);
        int iToken = 0;
        for (size_t i = 0; i < sText.size() && iToken < 2;) {
            const size_t start = sText.find_first_not_of("%, \t", i);
            if (start == std::string::npos) break;
            size_t end = sText.find_first_of("%, \t", start);
            if (end == std::string::npos) end = sText.size();
            float f = 0;
            if (std::sscanf(sText.substr(start, end - start).c_str(), "%f", &f) != 1) f = 0;
            want[iToken++] = f;
            i = end;
        }
        const math::Vec2D got = gui::View::ParseVec2DPercentage(t);
        EXPECT_EQ(got.x, math::Fixed(static_cast<float>(math::Fixed(want[0])) / 100.0f)) << t;
        EXPECT_EQ(got.y, math::Fixed(static_cast<float>(math::Fixed(want[1])) / 100.0f)) << t;
    }
    // One component of a vector pair: blanks around it do not count.
    const char* const components[] = {"12", "-3", " 4 ", "2.5", "1e1", "12345678", "0x8"};
    for (const char* t : components) {
        float f = 0;
        const bool bRead = std::sscanf(t, "%f", &f) == 1;
        const math::Vec2D got = gui::View::ParseVec2D((std::string(t) + ",1").c_str(), F(0), F(0));
        EXPECT_EQ(got.x, bRead ? math::Fixed(f) : F(0)) << t;
        EXPECT_EQ(got.y, F(1)) << t;
    }
}

// Every whole colour value 0 to 255, and the numbers just outside, in each
// place of a colour: the number rounded to Fixed, over 255.
TEST_F(GuiTest, EveryColourComponentValueReadsAsTheRuleSays)
{
    auto component = [](float p_f) { return math::Fixed(static_cast<float>(math::Fixed(p_f)) / 255.0f); };
    for (int i = -1; i <= 256; ++i) {
        const std::string n = std::to_string(i);
        const gfx::Color4 c = gui::View::ParseColor((n + ",0," + n + "," + n).c_str());
        const math::Vec3D c3 = gui::View::ParseColor3(("1," + n + ",2").c_str());
        const math::Fixed want = component(static_cast<float>(i));
        EXPECT_EQ(c.r, want) << i;
        EXPECT_EQ(c.g, component(0.0f)) << i;
        EXPECT_EQ(c.b, want) << i;
        EXPECT_EQ(c.a, want) << i;
        EXPECT_EQ(c3.y, want) << i;
    }
    EXPECT_EQ(gui::View::ParseColor("-0").r, component(0.0f));
    EXPECT_EQ(gui::View::ParseColor("254.5").r, component(254.5f));
}

// Vector pairs of any number of comma-separated tokens: each token read as
// "%f" reads it (0 when it reads nothing), the first giving x and the last
// of the others y; plain whole numbers and every other form alike.
TEST_F(GuiTest, VectorPairTextsReadTokenByToken)
{
    const char* const texts[] = {"40,30",
                                 "1,2,3",
                                 "-0,+5",
                                 " 7,\t8",
                                 "\n5,2",
                                 "9999999,1",
                                 "12345678,1",
                                 "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
                                 "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17",
                                 "5,,6",
                                 "1,",
                                 ",1",
                                 "3",
                                 "4 ,5\n",
                                 "2.5,1e1",
                                 "-,7"};
    for (const char* t : texts) {
        std::vector<float> aTokens;
        const std::string sText(t);
        for (size_t start = 0;;) {
            const size_t end = sText.find(',', start);
            const std::string sToken = sText.substr(start, end == std::string::npos ? std::string::npos : end - start);
            float f = 0;
            if (std::sscanf(sToken.c_str(), "%f", &f) != 1) f = 0;
            aTokens.push_back(f);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        const math::Vec2D got = gui::View::ParseVec2D(t, F(7), F(9));
        EXPECT_EQ(got.x, math::Fixed(aTokens.front())) << t;
        EXPECT_EQ(got.y, aTokens.size() >= 2 ? math::Fixed(aTokens.back()) : F(0)) << t;
    }
}

TEST_F(GuiTest, TwiceRegisteredTagCreatesTwiceAndCreateFromTypeUsesTheFirst)
{
    gui::View::RegisterType("view", gui::View::CreateFromXML);
    auto root = Load(El("view").A("name", "a"));
    EXPECT_EQ(root->GetChildCount(), 2);
    gui::View* made = gui::View::CreateFromType("view");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "");
    delete made;
    EXPECT_EQ(gui::View::CreateFromType("View"), nullptr);
    EXPECT_EQ(gui::View::GetNumTypes(), 4u);
    EXPECT_STREQ(gui::View::GetTypeName(2), "include");
}

// Includes read files under the title folder; a temporary one here.
class IncludeTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        char tmpl[] = "/tmp/gui_includeXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        m_sDir = tmpl;
        standin::SetTitlePath(m_sDir);
    }
    void TearDown() override
    {
        zoq_test::RemoveTree(m_sDir);
        GuiTest::TearDown();
    }
    void Write(const char* p_szName, const El& p_el) { std::ofstream(m_sDir + "/" + p_szName) << p_el.Xml(); }
    std::string m_sDir;
};

TEST_F(IncludeTest, IncludeRealignsAndShiftsTheIncludedRoot)
{
    Write("part.gui",
          El("view").A("name", "part").A("x", "5").A("y", "3").A("size", "40,20").C(El("view").A("name", "leaf")));
    auto root =
        Load(El("view").A("name", "host").C(El("include").A("file", "part.gui").A("x", "10").A("align_y", "bottom")));
    gui::View* part = root->GetSubview("part");
    ASSERT_NE(part, nullptr);
    // The include's alignments (left when absent) place the view again, then
    // its offsets are added: the view's own offsets do not survive.
    EXPECT_EQ(part->m_vPos.x, math::Fixed(10));
    EXPECT_EQ(part->m_vPos.y, math::Fixed(252));
    EXPECT_EQ(part->m_vMargin.x, math::Fixed(5));
    EXPECT_EQ(part->m_pParent, root->GetSubview("host"));
    EXPECT_NE(part->GetSubview("leaf"), nullptr);
    EXPECT_EQ(part->m_pIncludeParamSetter, nullptr);
}

TEST_F(IncludeTest, IncludesWithoutFileOutsideTheTitleOrInACycleAreRefused)
{
    Write("loop.gui", El("view").A("name", "loop").C(El("include").A("file", "loop.gui")));
    auto root = Load(El("view")
                         .A("name", "host")
                         .C(El("include"))
                         .C(El("include").A("file", "/etc/passwd"))
                         .C(El("include").A("file", "gui/../../secret.gui"))
                         .C(El("include").A("file", "loop.gui")));
    EXPECT_TRUE(Logged("without a \"file\""));
    EXPECT_TRUE(Logged("'/etc/passwd' is absolute or leaves the title folder"));
    EXPECT_TRUE(Logged("'gui/../../secret.gui' is absolute or leaves the title folder"));
    EXPECT_TRUE(Logged("nests deeper than 8 files"));
    EXPECT_TRUE(Logged("made no view"));
    // The cycle stops at the bound: eight nested copies of the file.
    gui::View* host = root->GetSubview("host");
    ASSERT_EQ(host->GetChildCount(), 1);
    int iDepth = 0;
    for (gui::View* v = host->GetChild(0); v != nullptr; v = v->GetChild(0)) ++iDepth;
    EXPECT_EQ(iDepth, 8);
}

int CountNamed(gui::View* p_pView, const char* p_szName)
{
    int n = str::cmp(p_pView->GetName(), p_szName) == 0 ? 1 : 0;
    for (int i = 0; i < p_pView->GetChildCount(); ++i) n += CountNamed(p_pView->GetChild(unsigned(i)), p_szName);
    return n;
}

// A file that includes itself four times would make 4 + 16 + ... + 4^8 views
// under the depth bound alone; one screen build includes at most
// kMaxIncludedFiles files, and every build, from a document or a path,
// counts afresh.
TEST_F(IncludeTest, OneScreenBuildIncludesABoundedNumberOfFiles)
{
    El fan("view");
    fan.A("name", "fan");
    for (int i = 0; i < 4; ++i) fan.C(El("include").A("file", "fan.gui"));
    Write("fan.gui", fan);
    for (int build = 0; build < 2; ++build) {
        auto root = Load(El("view").A("name", "host").C(El("include").A("file", "fan.gui")));
        EXPECT_EQ(CountNamed(root.get(), "fan"), gui::View::kMaxIncludedFiles);
    }
    EXPECT_TRUE(Logged("past the 64 files one screen may include"));
    std::unique_ptr<gui::View> direct(gui::View::LoadFromXml("fan.gui", nullptr, nullptr));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(CountNamed(direct.get(), "fan"), gui::View::kMaxIncludedFiles + 1);
}

// The include's alignment (left and top when absent) places the included root
// again and its offsets are added to that place: a root with no offset of its
// own is shifted by the include's x; a root's own offset is replaced.
TEST_F(IncludeTest, IncludeOffsetIsAddedToTheAlignedPlace)
{
    struct Case {
        const char* ownX;
        const char* includeX;
        const char* includeAlign;
        double expectX;
    } cases[] = {
        {nullptr, "10", nullptr, 10},    // no own offset: shifted by 10
        {"5", "10", nullptr, 10},        // own offset replaced by the include's placement
        {"5", nullptr, nullptr, 0},      // an include without x still re-aligns
        {nullptr, "-10", "right", 430},  // right in the 480-wide host, then shifted
        {nullptr, "25%", nullptr, 120},  // a quarter of the host's width
    };
    for (const Case& c : cases) {
        El part("view");
        part.A("name", "part").A("size", "40,20");
        if (c.ownX != nullptr) part.A("x", c.ownX);
        Write("part.gui", part);
        El inc("include");
        inc.A("file", "part.gui");
        if (c.includeX != nullptr) inc.A("x", c.includeX);
        if (c.includeAlign != nullptr) inc.A("align_x", c.includeAlign);
        auto root = Load(El("view").A("name", "host").C(inc));
        gui::View* v = root->GetSubview("part");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_vPos.x, F(c.expectX)) << (c.ownX ? c.ownX : "-") << " " << (c.includeX ? c.includeX : "-");
    }
}

// With the document cache on, a file is read once and kept by path in the
// public table until ClearCachedXML; off, every load reads the file again.
TEST_F(IncludeTest, DocumentCacheKeepsAFileUntilCleared)
{
    const std::string path = "cached.gui";
    Write("cached.gui", El("view").A("name", "first"));
    gui::View::m_bCacheXMLDocs = true;
    std::unique_ptr<gui::View> a(gui::View::LoadFromXml(path.c_str(), nullptr, nullptr));
    ASSERT_NE(gui::View::m_loadedFiles, nullptr);
    EXPECT_EQ(gui::View::m_loadedFiles->GetCount(), 1u);
    Write("cached.gui", El("view").A("name", "second"));
    std::unique_ptr<gui::View> b(gui::View::LoadFromXml(path.c_str(), nullptr, nullptr));
    EXPECT_STREQ(b->GetName(), "first");
    EXPECT_EQ(gui::View::m_loadedFiles->GetCount(), 1u);
    gui::View::ClearCachedXML();
    EXPECT_EQ(gui::View::m_loadedFiles->GetCount(), 0u);
    std::unique_ptr<gui::View> c(gui::View::LoadFromXml(path.c_str(), nullptr, nullptr));
    EXPECT_STREQ(c->GetName(), "second");
    gui::View::ClearCachedXML();
    gui::View::m_bCacheXMLDocs = false;
    Write("cached.gui", El("view").A("name", "third"));
    std::unique_ptr<gui::View> d(gui::View::LoadFromXml(path.c_str(), nullptr, nullptr));
    EXPECT_STREQ(d->GetName(), "third");
    EXPECT_EQ(gui::View::m_loadedFiles->GetCount(), 0u);
}
