// The title's screens at the three screen sizes, in-process: each screen laid
// out for every size is loaded with the gui toolkit on a 320x240, a 480x272
// and a 1024x600 screen (every tag as a plain view, so positions and sizes
// are those the file gives), and every visible view a child can touch must lie
// wholly on the screen, and every visible text box must have its centre on
// it. Views lying wholly off the 480x272 screen are parked there by design
// (slid in later) and left out at every size; what a screen slides in when
// it opens is checked where it ends. Views named "wide_..." are the copies
// that cover only the 1024x600 screen and lie past the right edge of the
// others. On the 1024x600 screen the content must not stay in the 480x272
// top-left corner, and at 480x272 every view sits on whole pixels. Views slid
// in by an event are checked where they end, and the spots the game places
// its own sprites at (the word game's piles, the spinner's stylus) against
// each screen size. Screens still laid out for 480x272 only would be listed
// apart, so the list shows what remains.
#include <gtest/gtest.h>

#include <glob.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/GfxTestPlatform.h"
#include "StandIn.h"
#include "TitleTestSupport.h"
#include "support/ViewCheck.h"
#include "gui/GUI_View.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

namespace titletest {
namespace {

struct ScreenSize {
    int w;
    int h;
};

const ScreenSize kSizes[] = {{320, 240}, {480, 272}, {1024, 600}};

// Screens under title/src that are laid out for every screen size.
const char* const kLaidOutForAllSizes[] = {
    "base/files/gui/title.gui",
    "frontend/files/gui/main_menu.gui",
    "frontend/files/gui/options.gui",
    "frontend/files/gui/credits.gui",
    "frontend/files/gui/calibration.gui",
    "frontend/files/gui/shop.gui",
    "flight/files/gui/summery_screen.gui",
    "flight/files/gui/flight_game_hud.gui",
    "balance_scale/files/gui/pre_flight.gui",
    "shell/files/gui/loading.gui",
    "frontend/files/gui/play.gui",
    "frontend/files/gui/micromods.gui",
    "frontend/files/gui/badges.gui",
    "shell/files/gui/home.gui",
    "flight/files/gui/flight_tutorial.gui",
    "frontend/files/gui/nis.gui",
    "apple_orchard/files/gui/mini_game_tutorial.gui",
    "learn/files/gui/placeholder_answers.gui",
    "shell/files/gui/badge_overlay.gui",
    "shell/files/gui/placeholder.gui",
    "frontend/files/gui/cheat_menu.gui",
    "spinner_race/files/gui/spinner.gui",
    "word_problem/files/gui/word_game.gui",
    "apple_orchard/files/gui/apple_orchard.gui",
    "frontend/files/gui/new_map.gui",
};

// Screens drawn for 480x272 that the game stands centred on the other
// screens itself (moving the views placed from the top-left corner): the file
// alone does not say where they show, so they are checked running, at every
// size, by the screen-size check of the front-end tests.
const char* const kCentredByTheGame[] = {
    "balance_scale/files/gui/pre_flight.gui",
};

// Screens still laid out for 480x272 only, or with something still off the
// small screen: what remains to be done. None today.
const std::vector<const char*> kNotYetLaidOut = {};

using zoq_test::ScreenRect;
using zoq_test::Touchable;
using Rect = zoq_test::ViewRect;

// A text box as a plain view that says it is one.
class TextMark : public gui::View {
public:
    TextMark(const xml::Element* p_pElement, gui::View* p_pParent, gui::View::IncludeFileParamSetter* p_pSetter)
        : gui::View(p_pElement, p_pParent, true, p_pSetter)
    {
    }
    const char* GetTypeName() override { return "textbox"; }
};

gui::View* CreateTextMark(const xml::Element* p_pElement, gui::View* p_pParent,
                          gui::View::IncludeFileParamSetter* p_pSetter)
{
    return new TextMark(p_pElement, p_pParent, p_pSetter);
}

std::string Name(gui::View* p_pView)
{
    return p_pView->GetName() != nullptr ? p_pView->GetName() : "(unnamed)";
}

// Walks a loaded screen in file order; a view's number is its place in the
// walk, the same at every screen size.
class Walk {
public:
    Walk(ScreenSize p_size, const std::vector<bool>* p_pParked) : m_size(p_size), m_pParked(p_pParked) {}

    // Marks the views lying wholly off a 480x272 screen: parked there by
    // design (slid in by an animation, shown on the larger screen only).
    void MarkParked(gui::View* p_pView, std::vector<bool>& p_parked)
    {
        const Rect r = ScreenRect(p_pView);
        p_parked.push_back(r.x >= m_size.w || r.y >= m_size.h || r.x + r.w <= 0 || r.y + r.h <= 0);
        for (int i = 0; i < p_pView->GetChildCount(); ++i)
            MarkParked(p_pView->GetChild(static_cast<unsigned>(i)), p_parked);
    }

    // Every fault of the visible views, parked ones and their children left
    // out, one line each.
    void Collect(gui::View* p_pView, std::vector<std::string>& p_faults, bool p_bUnderBackground = false)
    {
        const size_t index = m_iNext++;
        const bool parked = m_pParked != nullptr && index < m_pParked->size() && (*m_pParked)[index];
        if (!p_pView->m_bVisible || parked || Name(p_pView).compare(0, 5, "wide_") == 0) {
            Skip(p_pView);
            return;
        }
        const Rect r = ScreenRect(p_pView);
        const std::string where = Name(p_pView) + " at " + std::to_string(static_cast<int>(r.x)) + "," +
                                  std::to_string(static_cast<int>(r.y)) + " size " +
                                  std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
        if (Touchable(p_pView) && (r.x < 0 || r.y < 0 || r.x + r.w > m_size.w || r.y + r.h > m_size.h))
            p_faults.push_back("touchable " + where + " is not wholly on the screen");
        const double cx = r.x + r.w / 2;
        const double cy = r.y + r.h / 2;
        if (std::string(p_pView->GetTypeName()) == "textbox" && (cx < 0 || cy < 0 || cx > m_size.w || cy > m_size.h))
            p_faults.push_back("text " + where + " has its centre off the screen");
        // The 480x272 "background" picture stays in the top-left corner of the
        // larger screen, under its stretched "wide_" copy.
        const bool covered = p_bUnderBackground || Name(p_pView) == "background";
        const bool leaf = p_pView->GetChildCount() == 0 && r.w < m_size.w && r.h < m_size.h;
        if (!covered && (Touchable(p_pView) || std::string(p_pView->GetTypeName()) == "textbox" || leaf)) Extend(r);
        for (int i = 0; i < p_pView->GetChildCount(); ++i)
            Collect(p_pView->GetChild(static_cast<unsigned>(i)), p_faults, covered);
    }

    // Whether the visible content (buttons, texts and the pictures smaller
    // than the screen, "background" left out) lies wholly in the 480x272 top-left corner of the
    // screen: a layout drawn for the smaller screens, left where it was on the
    // larger one. False for a screen showing nothing.
    bool InTopLeftCorner() const
    {
        return m_bAny && m_content.x >= 0 && m_content.y >= 0 && m_content.x + m_content.w <= 480 &&
               m_content.y + m_content.h <= 272;
    }

private:
    void Extend(const Rect& p_r)
    {
        if (!m_bAny) {
            m_content = p_r;
            m_bAny = true;
            return;
        }
        const double x1 = std::max(m_content.x + m_content.w, p_r.x + p_r.w);
        const double y1 = std::max(m_content.y + m_content.h, p_r.y + p_r.h);
        m_content.x = std::min(m_content.x, p_r.x);
        m_content.y = std::min(m_content.y, p_r.y);
        m_content.w = x1 - m_content.x;
        m_content.h = y1 - m_content.y;
    }

    void Skip(gui::View* p_pView)
    {
        for (int i = 0; i < p_pView->GetChildCount(); ++i) {
            ++m_iNext;
            Skip(p_pView->GetChild(static_cast<unsigned>(i)));
        }
    }

    ScreenSize m_size;
    const std::vector<bool>* m_pParked;
    size_t m_iNext = 0;
    Rect m_content = {0, 0, 0, 0};
    bool m_bAny = false;
};

class TitleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseEngineHeap();
        standin::Reset();
        standin::SetDebugEcho(false);
        for (const char* tag : {"view", "image", "vornak_sprite"})
            gui::View::RegisterType(tag, gui::View::CreateFromXML);
        gui::View::RegisterType("textbox", CreateTextMark);
        io::TouchManager::m_pInstance = new io::TouchManager();
    }
    void TearDown() override
    {
        delete io::TouchManager::m_pInstance;
        io::TouchManager::m_pInstance = nullptr;
        gui::View::Cleanup();
        standin::Reset();
    }

    // One screen file loaded on a p_size screen.
    std::unique_ptr<gui::View> Load(const std::string& p_sScreen, ScreenSize p_size)
    {
        std::string text = ReadText(RepoPath("title/src/" + p_sScreen));
        EXPECT_FALSE(text.empty()) << p_sScreen;
        if (text.empty()) return nullptr;
        gfxtest::ScreenPlatform platform(p_size.w, p_size.h, 2);
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        return std::unique_ptr<gui::View>(new gui::View(doc.GetRoot(), nullptr, true, nullptr));
    }

    // The faults of one screen file at one size; empty when it shows whole.
    std::vector<std::string> Faults(const std::string& p_sScreen, ScreenSize p_size)
    {
        std::vector<bool> parked;
        {
            gfxtest::ScreenPlatform platform(480, 272, 2);
            std::unique_ptr<gui::View> root = Load(p_sScreen, {480, 272});
            if (root == nullptr) return {};
            Walk({480, 272}, nullptr).MarkParked(root.get(), parked);
        }
        gfxtest::ScreenPlatform platform(p_size.w, p_size.h, 2);
        std::unique_ptr<gui::View> root = Load(p_sScreen, p_size);
        if (root == nullptr) return {};
        std::vector<std::string> faults;
        Walk walk(p_size, &parked);
        walk.Collect(root.get(), faults);
        if (p_size.w > 480 && walk.InTopLeftCorner())
            faults.push_back("everything lies in the 480x272 top-left corner of the screen");
        return faults;
    }
};

// Views of a 480x272 screen that do not sit on whole pixels: a percentage
// is read to 1/65536 with its decimal digits rounded, so a position meant to
// land on a whole pixel at 480x272 can fall a fraction short, and a clipping
// view then loses its last column. The "wide_" copies are left out.
void OffWholePixels(gui::View* p_pView, std::vector<std::string>& p_faults)
{
    if (Name(p_pView).compare(0, 5, "wide_") == 0) return;
    const math::Vec3D p = p_pView->GetScreenPos();
    if ((p.x.Raw() & 0xFFFF) != 0 || (p.y.Raw() & 0xFFFF) != 0)
        p_faults.push_back(Name(p_pView) + " at " + std::to_string(p.x.Raw() / 65536.0) + "," +
                           std::to_string(p.y.Raw() / 65536.0));
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        OffWholePixels(p_pView->GetChild(static_cast<unsigned>(i)), p_faults);
}

// The screen rectangles of a loaded screen's views, in walk order.
void Rects(gui::View* p_pView, std::vector<Rect>& p_rects)
{
    p_rects.push_back(ScreenRect(p_pView));
    for (int i = 0; i < p_pView->GetChildCount(); ++i) Rects(p_pView->GetChild(static_cast<unsigned>(i)), p_rects);
}

// The views a screen's "startup" animations moved, checked where they end: a
// button wholly on the screen, a text with its centre on it.
void MovedOffTheScreen(gui::View* p_pView, const std::vector<Rect>& p_before, size_t& p_iNext, ScreenSize p_size,
                       std::vector<std::string>& p_faults)
{
    const size_t index = p_iNext++;
    const Rect r = ScreenRect(p_pView);
    const Rect& b = p_before[index];
    if (p_pView->m_bVisible && (r.x != b.x || r.y != b.y)) {
        const std::string where = Name(p_pView) + " slid from " + std::to_string(static_cast<int>(b.x)) + "," +
                                  std::to_string(static_cast<int>(b.y)) + " to " +
                                  std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y));
        if (Touchable(p_pView) && (r.x < 0 || r.y < 0 || r.x + r.w > p_size.w || r.y + r.h > p_size.h))
            p_faults.push_back("touchable " + where + ", not wholly on the screen");
        const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        if (std::string(p_pView->GetTypeName()) == "textbox" && (cx < 0 || cy < 0 || cx > p_size.w || cy > p_size.h))
            p_faults.push_back("text " + where + ", its centre off the screen");
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        MovedOffTheScreen(p_pView->GetChild(static_cast<unsigned>(i)), p_before, p_iNext, p_size, p_faults);
}

std::string Joined(const std::vector<std::string>& p_lines)
{
    std::string s;
    for (const std::string& l : p_lines) s += "  " + l + "\n";
    return s;
}

TEST_F(TitleLayoutTest, EveryScreenLaidOutForAllSizesShowsItsButtonsAndTextsOnEachScreen)
{
    for (const char* screen : kLaidOutForAllSizes) {
        if (std::find_if(std::begin(kCentredByTheGame), std::end(kCentredByTheGame),
                         [&](const char* c) { return std::string(c) == screen; }) != std::end(kCentredByTheGame))
            continue;
        for (ScreenSize size : kSizes) {
            const std::vector<std::string> faults = Faults(screen, size);
            EXPECT_TRUE(faults.empty()) << screen << " at " << size.w << "x" << size.h << ":\n" << Joined(faults);
        }
    }
}

// Every screen of the title is in one of the two lists.
TEST_F(TitleLayoutTest, EveryScreenOfTheTitleIsListed)
{
    std::vector<std::string> listed;
    for (const char* s : kLaidOutForAllSizes) listed.push_back(s);
    for (const char* s : kNotYetLaidOut) listed.push_back(s);
    std::vector<std::string> files;
    const std::string root = RepoPath("title/src/");
    glob_t g;
    if (glob((root + "*/files/gui/*.gui").c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i) files.push_back(std::string(g.gl_pathv[i]).substr(root.size()));
        globfree(&g);
    }
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files)
        EXPECT_NE(std::find(listed.begin(), listed.end(), f), listed.end()) << f << " is in neither list";
}

// Laid out for every size, a screen still shows at 480x272 exactly as it was
// drawn for it: every view on whole pixels.
TEST_F(TitleLayoutTest, EveryScreenLaidOutForAllSizesSitsOnWholePixelsAt480x272)
{
    for (const char* screen : kLaidOutForAllSizes) {
        gfxtest::ScreenPlatform platform(480, 272, 2);
        std::unique_ptr<gui::View> root = Load(screen, {480, 272});
        if (root == nullptr) continue;
        std::vector<std::string> faults;
        OffWholePixels(root.get(), faults);
        EXPECT_TRUE(faults.empty()) << screen << ":\n" << Joined(faults);
    }
}

// What a screen slides in when it opens (a skip button, a panel) ends on the
// screen: "startup" fired on the whole screen, then five seconds of updates.
// The orchard's opening parks its boxes and slider off the screen until a
// question slides them in; those are checked where they end after both, in
// ViewsSlidInByAnEventEndOnEveryScreen.
TEST_F(TitleLayoutTest, WhatAScreenSlidesInWhenItOpensEndsOnEachScreen)
{
    for (const char* screen : kLaidOutForAllSizes) {
        if (std::string(screen) == "apple_orchard/files/gui/apple_orchard.gui") continue;
        for (ScreenSize size : kSizes) {
            gfxtest::ScreenPlatform platform(size.w, size.h, 2);
            std::unique_ptr<gui::View> root = Load(screen, size);
            if (root == nullptr) continue;
            std::vector<Rect> before;
            Rects(root.get(), before);
            root->TriggerEvent("startup", true, 1, -1);
            for (int i = 0; i < 150; ++i) root->Update(math::Fixed::FromRaw(65536 / 30));
            std::vector<std::string> faults;
            size_t next = 0;
            MovedOffTheScreen(root.get(), before, next, size, faults);
            EXPECT_TRUE(faults.empty()) << screen << " at " << size.w << "x" << size.h << ":\n" << Joined(faults);
        }
    }
}

// Spots are views the game reads by their position (m_vPos) and places its
// own sprites at, in screen pixels or beside a sprite of the same parent.
class TitleSpotTest : public TitleLayoutTest {
protected:
    gui::View* View(gui::View* p_pRoot, const char* p_szName)
    {
        gui::View* v = p_pRoot->GetSubview(p_szName);
        EXPECT_NE(v, nullptr) << p_szName;
        return v;
    }
};

// The word game draws its gem piles and signs in screen pixels at the
// positions of its spots: each spot is a child of the full-screen top view, so
// its position is its place on the screen. A bubble's picture (its first pile,
// its sign, its second pile) stands under the bubble, and the three pictures
// stand apart: a pile's first row of three gems spans its spot plus or minus
// one gem spacing and a gem's radius (spacing 30 on the large screen, 14.0625
// on the others; the gem is 10 pixels wide, the sign 14), no pile runs into
// its sign, and the gap between two bubbles' pictures is at least twice the
// widest gap inside one of them, so a child sees whose pile is whose. A bag
// (seven gems a row) stands on the sign's spot and stays on the screen.
TEST_F(TitleSpotTest, TheWordGamesPilesStandUnderTheirBubblesOnEveryScreen)
{
    for (ScreenSize size : kSizes) {
        gfxtest::ScreenPlatform platform(size.w, size.h, 2);
        std::unique_ptr<gui::View> root = Load("word_problem/files/gui/word_game.gui", size);
        ASSERT_NE(root, nullptr);
        const double s = size.w == 1024 ? 30.0 : 14.0625;
        const double gem = 5, sign = 7;
        double left[3] = {0, 0, 0}, right[3] = {0, 0, 0}, innerGap = 0;
        for (int b = 0; b < 3; ++b) {
            gui::View* bubble = View(root.get(), ("image_bubble_" + std::to_string(b + 1)).c_str());
            ASSERT_NE(bubble, nullptr);
            const Rect rb = ScreenRect(bubble);
            EXPECT_TRUE(rb.x >= 0 && rb.x + rb.w <= size.w) << "bubble " << b + 1 << " at " << size.w;
            const std::string spots[3] = {"spot_arg_" + std::to_string(2 * b + 1), "spot_arg_" + std::to_string(b + 7),
                                          "spot_arg_" + std::to_string(2 * b + 2)};
            double x[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                gui::View* spot = View(root.get(), spots[k].c_str());
                ASSERT_NE(spot, nullptr);
                EXPECT_EQ(spot->m_pParent, root->GetChild(0)) << spots[k];
                x[k] = spot->m_vPos.x.Raw() / 65536.0;
                const double y = spot->m_vPos.y.Raw() / 65536.0;
                EXPECT_EQ(x[k], ScreenRect(spot).x) << spots[k];
                const double half = (k == 1 ? 3 * s : s) + gem;
                EXPECT_TRUE(x[k] - half >= 0 && x[k] + half <= size.w && y >= 0 && y + s <= size.h)
                    << spots[k] << " at " << x[k] << "," << y << " on " << size.w << "x" << size.h;
            }
            EXPECT_TRUE(x[1] >= rb.x && x[1] <= rb.x + rb.w)
                << "sign of bubble " << b + 1 << " at " << x[1] << ", bubble at " << rb.x << " on " << size.w;
            EXPECT_LT(x[0], x[1]);
            EXPECT_LT(x[1], x[2]);
            const double gapLeft = (x[1] - sign) - (x[0] + s + gem), gapRight = (x[2] - s - gem) - (x[1] + sign);
            EXPECT_GE(gapLeft, 1) << "the first pile of bubble " << b + 1 << " runs into its sign on " << size.w;
            EXPECT_GE(gapRight, 1) << "the second pile of bubble " << b + 1 << " runs into its sign on " << size.w;
            innerGap = std::max(innerGap, std::max(gapLeft, gapRight));
            left[b] = x[0] - s - gem;
            right[b] = x[2] + s + gem;
        }
        for (int b = 0; b < 2; ++b) {
            const double between = left[b + 1] - right[b];
            EXPECT_GE(between, 2 * innerGap) << "the pictures of bubbles " << b + 1 << " and " << b + 2 << " stand "
                                             << between << " apart, inside one " << innerGap << ", on " << size.w;
        }
        // The characters stand on the screen, and the stylus of the how-to-play
        // goes from its start to the first bubble and to the end spot.
        for (const char* name :
             {"view_playerBexilSpot", "view_doppleBexilSpot", "stylusStartSpot", "htp_ansSpot", "htp_doneSpot"}) {
            gui::View* spot = View(root.get(), name);
            ASSERT_NE(spot, nullptr);
            EXPECT_EQ(spot->m_pParent, root->GetChild(0)) << name;
            const double x = spot->m_vPos.x.Raw() / 65536.0;
            const double y = spot->m_vPos.y.Raw() / 65536.0;
            EXPECT_TRUE(x >= 0 && x < size.w && y >= 0 && y < size.h)
                << name << " at " << x << "," << y << " on " << size.w << "x" << size.h;
        }
        const Rect r1 = ScreenRect(root->GetSubview("image_bubble_1"));
        const Rect ans = ScreenRect(root->GetSubview("htp_ansSpot"));
        EXPECT_TRUE(ans.x >= r1.x && ans.x <= r1.x + r1.w && ans.y >= r1.y && ans.y <= r1.y + r1.h) << size.w;
    }
}

// Views a screen slides in by an event (parked off the screen until then)
// end wholly on every screen once their animations have run.
TEST_F(TitleSpotTest, ViewsSlidInByAnEventEndOnEveryScreen)
{
    struct Case {
        const char* szScreen;
        std::vector<const char*> events;
        std::vector<std::string> views;
    };
    std::vector<std::string> orchard;
    for (int i = 1; i <= 5; ++i) {
        orchard.push_back("view_option_box_" + std::to_string(i));
        orchard.push_back("view_slider_slot_" + std::to_string(i));
    }
    orchard.push_back("view_apple_shelf");
    const Case cases[] = {
        {"frontend/files/gui/nis.gui", {"startup"}, {"skip_btn"}},
        {"apple_orchard/files/gui/apple_orchard.gui", {"startup", "slide_in"}, orchard},
    };
    for (const Case& c : cases) {
        for (ScreenSize size : kSizes) {
            gfxtest::ScreenPlatform platform(size.w, size.h, 2);
            std::unique_ptr<gui::View> root = Load(c.szScreen, size);
            ASSERT_NE(root, nullptr);
            for (const char* event : c.events) {
                root->TriggerEvent(event, true, 1, -1);
                for (int i = 0; i < 20; ++i) root->Update(math::Fixed(0.1));
            }
            for (const std::string& name : c.views) {
                gui::View* v = View(root.get(), name.c_str());
                ASSERT_NE(v, nullptr);
                const Rect r = ScreenRect(v);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= size.w && r.y + r.h <= size.h)
                    << c.szScreen << ": " << name << " at " << r.x << "," << r.y << " size " << r.w << "x" << r.h
                    << " on " << size.w << "x" << size.h;
            }
        }
    }
}

// The spinner race moves its stylus, a sibling of its spots, from "wp_1" to
// the centre of a wheel ("ca_0", "ca_1"): on every screen the spots lie at
// the wheels' centres and on the screen.
TEST_F(TitleSpotTest, TheSpinnerStylusSpotsLieOnTheWheelsOnEveryScreen)
{
    for (ScreenSize size : kSizes) {
        gfxtest::ScreenPlatform platform(size.w, size.h, 2);
        std::unique_ptr<gui::View> root = Load("spinner_race/files/gui/spinner.gui", size);
        ASSERT_NE(root, nullptr);
        gui::View* stylus = View(root.get(), "image_stylus");
        ASSERT_NE(stylus, nullptr);
        for (int w = 0; w < 2; ++w) {
            gui::View* spot = View(root.get(), ("ca_" + std::to_string(w)).c_str());
            gui::View* wheel = View(root.get(), ("view_spinner_main_" + std::to_string(w + 1)).c_str());
            ASSERT_TRUE(spot != nullptr && wheel != nullptr);
            EXPECT_EQ(spot->m_pParent, stylus->m_pParent);
            const Rect rs = ScreenRect(spot);
            const Rect rw = ScreenRect(wheel);
            EXPECT_EQ(rs.x, rw.x + rw.w / 2) << w << " on " << size.w;
            EXPECT_EQ(rs.y, rw.y + rw.h / 2) << w << " on " << size.w;
        }
        gui::View* start = View(root.get(), "wp_1");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->m_pParent, stylus->m_pParent);
        const Rect r = ScreenRect(start);
        EXPECT_TRUE(r.x >= 0 && r.x < size.w && r.y >= 0 && r.y < size.h) << size.w;
    }
}

}  // namespace
}  // namespace titletest
