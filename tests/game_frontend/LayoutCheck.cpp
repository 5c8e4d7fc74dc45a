// Where the gui places what a child meets, at 320x240, 480x272 and 1024x600:
// every screen of the title in each state it shows, read from the live view
// trees once their openings and slides have settled (no picture is drawn).
// The states: the cut-scenes' skip button, the calibration waiting and
// done, the main menu (with and without a micromod's mark), the journey select, the map, the shop, the
// options with and without the erase question, the micromods, the credits,
// the badges, the pause menu over a minigame, the badge banner, the balance scale's question,
// the orchard's slider and boxes, the word problem's question, the spinner
// race's question and race, and the flight waiting for its launch, in
// pursuit with its meter, in its first flight's tutorial and in its summary.
// In each:
// - every button (a view that takes a touch or a drop), every text and every
//   picture that fits the screen lies whole on the screen;
// - no two buttons overlap or touch;
// - no text runs under a button (a button's own label stands inside it) and
//   no meter lies under one;
// - no picture drawn later covers a button.
// The pause menu and the badge banner cover the screen on purpose: they are
// checked on their own, and what lies under them is not.
#include <string>
#include <vector>

#include "ScreenSizeSupport.h"
#include "flight/FlightState.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/BadgesState.h"
#include "frontend/CreditsState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/MicroModsState.h"
#include "frontend/NISState.h"
#include "frontend/OptionsState.h"
#include "frontend/PlayMenuState.h"
#include "frontend/ShopState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/ZOQGame.h"

namespace {

using sizecheck::ScreenSize;
using sizecheck::ViewRect;

// The views that show a quantity as a bar: the flight's energy (the rival's
// chase in a pursuit) and launch bars and the summary's distance bar.
const char* const kMeters[] = {"energy_bar", "View_launch_bar", "distance_bar_fill"};

// The orchard tree's apples are round: their square touch areas cross at
// their corners, outside both apples' pictures.
bool RoundNeighbours(const std::string& p_sA, const std::string& p_sB)
{
    const std::string apple = "view_tree_apple_";
    return p_sA.compare(0, apple.size(), apple) == 0 && p_sB.compare(0, apple.size(), apple) == 0;
}

// What stays as the handheld's own 480x272 screen has it: the flight
// summary's panel lies over the bottom-left corner (16x6 px) of the HUD's
// hint button, which does nothing while the summary shows.
struct Allowance {
    int iWidth;
    const char* szState;
    const char* szButton;
    const char* szOver;
};
const Allowance kAllowed[] = {{480, "flight summary", "view_btn_hint", "panel_background"}};

bool Allowed(int p_iWidth, const std::string& p_sState, const std::string& p_sButton, const std::string& p_sOver)
{
    for (const Allowance& a : kAllowed)
        if (a.iWidth == p_iWidth && p_sState == a.szState && p_sButton == a.szButton && p_sOver == a.szOver)
            return true;
    return false;
}

// A view as placed on the screen, with its place in the drawing order.
struct PlacedView {
    std::string sName;
    ViewRect rect;
    gui::View* pView;
    int iOrder;
};

bool IsMeter(gui::View* p_pView)
{
    for (const char* name : kMeters)
        if (sizecheck::ViewName(p_pView) == name) return true;
    return false;
}

// Whether a touch can reach the view: the view presses on a touch (a view
// that only takes a drop is a drop area, not a button), and neither it nor a
// view above it is disabled.
bool IsButton(gui::View* p_pView)
{
    if (!zoq_test::Touchable(p_pView)) return false;
    for (gui::View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v->m_bDisabled) return false;
    return true;
}

bool IsWithin(gui::View* p_pView, gui::View* p_pAncestor)
{
    for (gui::View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v == p_pAncestor) return true;
    return false;
}

bool Contains(const ViewRect& p_outer, const ViewRect& p_inner)
{
    return p_inner.x >= p_outer.x - 0.5 && p_inner.y >= p_outer.y - 0.5 &&
           p_inner.x + p_inner.w <= p_outer.x + p_outer.w + 0.5 && p_inner.y + p_inner.h <= p_outer.y + p_outer.h + 0.5;
}

// Whether a picture drawn later (a panel over the screen) covers the whole
// view: then nothing of it shows.
bool Hidden(const PlacedView& p_view, const std::vector<PlacedView>& p_lPictures)
{
    for (const PlacedView& p : p_lPictures)
        if (p.iOrder > p_view.iOrder && !IsWithin(p_view.pView, p.pView) && Contains(p.rect, p_view.rect)) return true;
    return false;
}

// Whether at least a pixel's gap lies between two rectangles, across or down.
bool Apart(const ViewRect& p_a, const ViewRect& p_b)
{
    const double gapX = std::max(p_a.x, p_b.x) - std::min(p_a.x + p_a.w, p_b.x + p_b.w);
    const double gapY = std::max(p_a.y, p_b.y) - std::min(p_a.y + p_a.h, p_b.y + p_b.h);
    return gapX >= 0.99 || gapY >= 0.99;
}

// What the gui places under some roots, in drawing order: a view counts when
// it and every view above it are visible and not faded out and some of it
// lies on the screen and inside the view that clips it (a view parked off
// the screen until a slide brings it in is not shown).
class Placement {
public:
    Placement(ScreenSize p_size, gui::View* p_pRolling) : m_size(p_size), m_pRolling(p_pRolling) {}

    void Walk(gui::View* p_pView)
    {
        if (p_pView == nullptr || !p_pView->m_bVisible || p_pView->GetFade() <= math::Fixed(0)) return;
        if (IsWithin(p_pView, m_pRolling)) return;  // lines that roll over the screen on purpose
        if (!sizecheck::SomeOfItShows(p_pView, m_size)) return;
        const ViewRect r = zoq_test::ScreenRect(p_pView);
        const int order = m_iNext++;
        const std::string type = p_pView->GetTypeName();
        const std::string name = sizecheck::ViewName(p_pView);
        if (type == "textbox") {
            auto* box = static_cast<gui::TextBox*>(p_pView);
            ViewRect glyphs;
            const char* text = box->GetText();
            if (text != nullptr && text[0] != '\0' && sizecheck::GlyphRect(box, glyphs))
                m_lTexts.push_back({name, glyphs, p_pView, order});
        }
        if (IsButton(p_pView)) m_lButtons.push_back({name, r, p_pView, order});
        if (IsMeter(p_pView)) m_lMeters.push_back({name, r, p_pView, order});
        // Images and plain views with a background colour draw their own
        // rectangle, under their children (a sprite view's rectangle is where
        // its origin stands).
        const bool plate = type == "view" && p_pView->IsMaskBitSet(sizecheck::kBackgroundColourBit);
        if (type == "image" || plate) m_lPictures.push_back({name, r, p_pView, order});
        for (int i = 0; i < p_pView->GetChildCount(); ++i) Walk(p_pView->GetChild(static_cast<unsigned>(i)));
    }

    std::vector<PlacedView> m_lButtons, m_lTexts, m_lMeters, m_lPictures;

private:
    ScreenSize m_size;
    gui::View* m_pRolling;
    int m_iNext = 0;
};

class LayoutCheck : public sizecheck::SizedAppFixture {
protected:
    void Configure() override
    {
        m_bAccelerometer = true;  // the calibration comes after the start-up scene
        SizedAppFixture::Configure();
    }

    // The rules over the views under the roots, drawn in that order.
    void CheckPlaces(const std::string& p_sName, const std::vector<gui::View*>& p_lRoots,
                     gui::View* p_pRolling = nullptr)
    {
        const ScreenSize size = GetParam();
        const std::string at = p_sName + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ": ";
        Placement placed(size, p_pRolling);
        for (gui::View* root : p_lRoots) placed.Walk(root);
        EXPECT_FALSE(placed.m_lButtons.empty() && placed.m_lTexts.empty()) << at << "shows nothing";
        ++m_iStatesChecked;
        using sizecheck::Where;
        for (const PlacedView& b : placed.m_lButtons)
            EXPECT_TRUE(sizecheck::OnScreen(b.rect, size)) << at << "button " << Where(b.sName, b.rect) << " is cut";
        for (const PlacedView& t : placed.m_lTexts)
            EXPECT_TRUE(sizecheck::OnScreen(t.rect, size)) << at << "text " << Where(t.sName, t.rect) << " is cut";
        for (const PlacedView& p : placed.m_lPictures) {
            if (p.rect.w <= size.w && p.rect.h <= size.h) {
                EXPECT_TRUE(sizecheck::OnScreen(p.rect, size))
                    << at << "picture " << Where(p.sName, p.rect) << " is cut";
            }
        }
        const std::vector<PlacedView>& buttons = placed.m_lButtons;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const PlacedView& b = buttons[i];
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const PlacedView& c = buttons[j];
                if (IsWithin(b.pView, c.pView) || IsWithin(c.pView, b.pView) || RoundNeighbours(b.sName, c.sName))
                    continue;
                EXPECT_TRUE(Apart(b.rect, c.rect))
                    << at << "button " << Where(b.sName, b.rect) << " touches " << Where(c.sName, c.rect);
            }
            for (const PlacedView& t : placed.m_lTexts) {
                if (sizecheck::Overlap(t.rect, b.rect) && !Hidden(t, placed.m_lPictures)) {
                    EXPECT_TRUE(Contains(b.rect, t.rect))
                        << at << "text " << Where(t.sName, t.rect) << " runs under " << Where(b.sName, b.rect);
                }
            }
            for (const PlacedView& m : placed.m_lMeters)
                EXPECT_FALSE(sizecheck::Overlap(m.rect, b.rect))
                    << at << "meter " << Where(m.sName, m.rect) << " lies under " << Where(b.sName, b.rect);
            for (const PlacedView& p : placed.m_lPictures) {
                if (p.iOrder > b.iOrder && !IsWithin(p.pView, b.pView) && !Allowed(size.w, p_sName, b.sName, p.sName)) {
                    EXPECT_FALSE(sizecheck::Overlap(p.rect, b.rect))
                        << at << "button " << Where(b.sName, b.rect) << " is covered by " << Where(p.sName, p.rect);
                }
            }
        }
    }

    // Opens a menu screen and checks it after its opening.
    template <class S>
    S* OpenAndPlace(zoq::StateNames p_eID, const char* p_szName, const char* p_szRolling = nullptr)
    {
        S* s = OpenSettled<S>(p_eID);
        if (s != nullptr)
            CheckPlaces(p_szName, {s->m_pView}, p_szRolling ? s->m_pView->GetSubview(p_szRolling) : nullptr);
        return s;
    }

    // The pause menu over the running minigame, checked on its own, then
    // closed again.
    void CheckPauseMenu(const char* p_szName)
    {
        HomeMenu* menu = static_cast<zoq::ZOQGame*>(dravik::Game::m_pGame)->m_pHomeMenu;
        ASSERT_NE(menu, nullptr);
        GD()->m_bPauseRequested = true;
        for (int i = 0; i < 60 && !menu->m_bShown; ++i) Frame();
        Frames(40);
        CheckPlaces(p_szName, {menu->m_pView});
        for (int i = 0; i < 600 && menu->m_bShown; ++i) {
            if (!menu->m_bClosing && !menu->m_bPauseDelay) menu->Call("unpause", nullptr, 0);
            Frame();
        }
    }

    // The badge banner, when it shows, is checked on its own; then the
    // screen under it is looked at once it has gone.
    void WaitForBanner()
    {
        BadgeScreen* banner = HUD::m_pInstance ? HUD::m_pInstance->m_pBadgeScreen : nullptr;
        if (banner == nullptr) return;
        for (int i = 0; i < 60 && !banner->m_bBadgeShowing; ++i) Frame();
        if (banner->m_bBadgeShowing) {
            Frames(80);  // its slide in ends
            CheckPlaces("badge banner", {banner->m_pView});
        }
        for (int i = 0; i < 1200 && (banner->m_bBadgeShowing || banner->m_bLevelUpShowing); ++i) Frame();
        Frames(30);
    }

    int m_iStatesChecked = 0;
};

TEST_P(LayoutCheck, EveryScreenInEveryStatePlacesItsButtonsWholeApartAndClearOfTextAndMeters)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));

    // The calibration, first run: waiting for the touch, its gems flying,
    // and done.
    if (auto* s = Reach<zoq::AccelerometerCalibrationState>(
            zoq::STATE_ACCEL_CALIBRATION, [](zoq::AccelerometerCalibrationState* p) { return p->m_iStep == 3; })) {
        Frames(30);
        CheckPlaces("calibration", {s->m_pView});
        s->Call("confirm_btn_ontouch", nullptr, 0);
        for (int i = 0; i < 1200 && !s->m_bDoneShown; ++i) Frame();
        Frames(30);
        CheckPlaces("calibration done", {s->m_pView});
    }
    SeenEveryHowToPlay();

    // A cut-scene the child has met before: its skip button slides in.
    str::cpy(GD()->m_sNISScript, sizeof GD()->m_sNISScript, "NIS/game_intro/game_intro.nis");
    if (auto* s = Open<zoq::NISState>(zoq::STATE_NIS, [](zoq::NISState* p) { return p->m_bSkipShown; })) {
        Frames(60);
        CheckPlaces("cut-scene", {s->m_pView});
    }

    OpenAndPlace<zoq::MainMenuState>(zoq::STATE_MAIN_MENU, "main menu");
    GD()->m_MicromodData.m_bDownloaded[6] = GD()->m_MicromodData.m_bEnabled[6] = true;  // its mark shows
    OpenAndPlace<zoq::MainMenuState>(zoq::STATE_MAIN_MENU, "main menu, a micromod on");
    GD()->m_MicromodData.m_bDownloaded[6] = GD()->m_MicromodData.m_bEnabled[6] = false;
    OpenAndPlace<zoq::PlayMenuState>(zoq::STATE_BEXIL_SELECT, "journey select");
    GD()->m_iThemeID = 1;
    OpenAndPlace<zoq::MapState>(zoq::STATE_MAP, "map");
    OpenAndPlace<zoq::ShopState>(zoq::STATE_SHOP, "shop");
    if (auto* s = OpenAndPlace<zoq::OptionsState>(zoq::STATE_OPTIONS, "options")) {
        s->Call("erase", nullptr, 0);
        Frames(60);
        CheckPlaces("options, the erase question", {s->m_pView});
        s->Call("erase_data_no", nullptr, 0);
        Frames(60);
    }
    OpenAndPlace<zoq::MicroModsState>(zoq::STATE_MICROMODS, "micromods");
    if (auto* s = OpenAndPlace<zoq::CreditsState>(zoq::STATE_CREDITS, "credits", "view_credits")) {
        Frames(300);
        CheckPlaces("credits rolled", {s->m_pView}, s->m_pView->GetSubview("view_credits"));
    }
    OpenAndPlace<zoq::BadgesState>(zoq::STATE_BADGES, "badges");

    // The minigames' questions, with the pause menu over the first.
    if (auto* s = OpenBalanceScale()) {
        CheckPlaces("balance scale", {s->m_pRoot});
        CheckPauseMenu("pause menu");
    }
    if (auto* s = OpenOrchard()) {
        CheckPlaces("orchard slider", {s->RootView()});
        sizecheck::AnswerOrchardSlider(s, [this] { Frame(); });
        Frames(30);
        CheckPlaces("orchard boxes", {s->RootView()});
    }
    if (auto* s = OpenWordProblem()) CheckPlaces("word problem", {s->m_pRootView});
    GD()->m_iCurrentLeg = 10;
    if (auto* s = Open<zoq::RacingState>(zoq::STATE_SPINNER, [](zoq::RacingState* p) {
            return p->IsRacePhase(&zoq::RacingState::UpdateQuestions);
        })) {
        CheckPlaces("spinner race question", {s->m_pView});
        for (int i = 0; i < 3000 && !(s->IsRacePhase(&zoq::RacingState::UpdateGameplay) && GD()->CanTouchScreen()); ++i)
            Frame();
        Frames(30);
        CheckPlaces("spinner race", {s->m_pView});
    }

    // A pursuit flight: waiting for its launch and flying with its meter;
    // then its summary after a landing.
    if (auto* s = OpenFlight(7)) {
        CheckPlaces("flight launch", {s->m_pHUDView, s->m_pTutorialView});
        ASSERT_TRUE(Launch(s));
        CheckPlaces("pursuit flight", {s->m_pHUDView, s->m_pTutorialView});
    }
    if (auto* s = OpenFlight(7)) {
        ASSERT_TRUE(Land(s));
        WaitForBanner();
        Frames(200);
        CheckPlaces("flight summary", {s->m_pHUDView, s->m_pTutorialView, s->m_pSummaryView});
    }
    // The first flight of a save: its tutorial pictures over the flight.
    GD()->m_bFlightHowToPlayFirstTime = true;
    if (auto* s = OpenFlight(2)) {
        ASSERT_TRUE(Launch(s));
        for (int i = 0; i < 600 && !s->m_bInTutorial; ++i) Frame();
        Frames(60);
        CheckPlaces("flight tutorial", {s->m_pHUDView, s->m_pTutorialView});
    }
    EXPECT_EQ(m_iStatesChecked, 26);  // the banner comes once, with the summary
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
