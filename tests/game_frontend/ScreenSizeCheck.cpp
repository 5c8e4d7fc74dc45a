// What a child sees at each screen size (320x240, 480x272, 1024x600), in the
// app object on the sample title: the main menu, the journey select, the map,
// the shop, the options, the micromods, the credits (as their lines roll in
// and when they stand across the screen) and the badges after their
// openings, and the games with the views they show during play (the balance
// scale's option row and pan, the orchard's slider and its boxes, the word
// problem's bubbles, the spinner race's question, the flight waiting for its
// launch and its summary panel with the distance bar), drawn by the app and
// read back. On each
// picture, with the live view tree of the running state beside it:
// - the picture covers the screen: a few per cent at most is bare clear colour;
// - every touchable view and every text shown lies wholly on the screen, and
//   so does every picture that fits it and every panel texts stand in;
// - no two texts shown overlap, and nothing is drawn over a text;
// - every text is drawn where it stands and readable against what lies
//   behind it.
// Only the frames looked at are drawn (the others draw into a 1x1 surface),
// and one app serves every screen of a size. ZOQ_SCREEN_SHOTS=DIR keeps the
// pictures there.
#include <algorithm>
#include <string>
#include <vector>

#include "ScreenSizeSupport.h"
#include "flight/FlightState.h"
#include "frontend/BadgesState.h"
#include "frontend/CreditsState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MicroModsState.h"
#include "frontend/OptionsState.h"
#include "frontend/MapState.h"
#include "frontend/PlayMenuState.h"
#include "frontend/ShopState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "learn/LevelManager.h"
#include "minigames/word_problem/WordProblemState.h"

namespace {

using sizecheck::GlyphRect;
using sizecheck::kBackgroundColourBit;
using sizecheck::OnScreen;
using sizecheck::Overlap;
using sizecheck::ScreenSize;
using sizecheck::TakesTouches;
using sizecheck::ViewRect;
using sizecheck::Where;

// At most this share of a picture may show the bare clear colour.
const double kMostBare = 0.03;

// A text a state shows: its name, where its glyphs lie and its colour.
struct ShownText {
    std::string sName;
    ViewRect rect;
    zoq_test::Rgb ink;
    bool bRolling = false;  // it rolls over the screen (the credits' lines)
};

// What the views under a root show: the texts and the views that take
// touches, in drawing order. A view counts as shown when it and every view
// above it are visible and not faded out, and some of it lies on the screen:
// a view wholly off it is parked there until the state slides it in.
class ShownViews {
public:
    ShownViews(ScreenSize p_size, gui::View* p_pRolling) : m_size(p_size), m_pRolling(p_pRolling) {}
    void Walk(gui::View* p_pView, bool p_bRolling = false)
    {
        p_bRolling = p_bRolling || p_pView == m_pRolling;
        if (p_pView == nullptr || !p_pView->m_bVisible || p_pView->GetFade() <= math::Fixed(0)) return;
        if (!sizecheck::SomeOfItShows(p_pView, m_size)) return;
        const ViewRect r = zoq_test::ScreenRect(p_pView);
        if (std::string(p_pView->GetTypeName()) == "textbox") {
            auto* box = static_cast<gui::TextBox*>(p_pView);
            ViewRect glyphs;
            const char* text = box->GetText();
            if (text != nullptr && text[0] != '\0' && GlyphRect(box, glyphs)) {
                const gfx::Color4 c = box->GetColor();
                m_lTexts.push_back(
                    {sizecheck::ViewName(p_pView), glyphs, {Byte(c.r), Byte(c.g), Byte(c.b)}, p_bRolling});
                m_lPicturesBelow.push_back(m_lPictures.size());
            }
        }
        if (TakesTouches(p_pView)) m_lTouchable.push_back({sizecheck::ViewName(p_pView), r, {}});
        const std::string type = p_pView->GetTypeName();
        // Images and plain views with a background colour draw their own
        // rectangle (a sprite view's rectangle is where its origin stands).
        const bool plate = type == "view" && p_pView->IsMaskBitSet(kBackgroundColourBit);
        if (p_pView->GetChildCount() == 0 && (type == "image" || plate)) {
            m_lPictures.push_back({sizecheck::ViewName(p_pView), r, {}, p_bRolling});
            // The backdrop of a panel: the picture that fills the view the
            // panel's texts and buttons stand in.
            const ViewRect pr = p_pView->m_pParent ? zoq_test::ScreenRect(p_pView->m_pParent) : r;
            m_lPanel.push_back(pr.x == r.x && pr.y == r.y && pr.w == r.w && pr.h == r.h &&
                               p_pView->m_pParent->m_pParent != nullptr);
        }
        for (int i = 0; i < p_pView->GetChildCount(); ++i)
            Walk(p_pView->GetChild(static_cast<unsigned>(i)), p_bRolling);
    }
    std::vector<ShownText> m_lTexts;
    std::vector<ShownText> m_lTouchable;
    // The pictures without views below them, in drawing order; of a text,
    // how many of them are drawn before it (under it).
    std::vector<ShownText> m_lPictures;
    std::vector<size_t> m_lPicturesBelow;
    std::vector<bool> m_lPanel;  // of each picture: whether it is a panel's backdrop

private:
    ScreenSize m_size;
    gui::View* m_pRolling;
    static int Byte(math::Fixed p_f) { return std::min(255, std::max(0, (p_f * math::Fixed(255)).ToInt())); }
};

// The gem piles of the word problem's three pictures (a pile, a sign, a pile
// each) in a picture: the columns that show a red gem, in runs (the gems of
// one pile stand at most 6 px apart, 22 on the large screen, where they are
// 30 apart), six of them. The three pictures stand
// apart: the narrowest gap between two bubbles' pictures is wider than the
// widest gap between one bubble's two piles, and every pile keeps 4 px off
// the screen's sides.
::testing::AssertionResult PilesApart(const zoq_test::Image& p_shot, const char* p_szFirstEquation)
{
    const zoq_test::Rgb red = {224, 36, 94};
    std::vector<std::pair<int, int>> runs;
    const int join = p_shot.iWidth == 1024 ? 22 : 6;
    for (int x = 0; x < p_shot.iWidth; ++x) {
        bool gem = false;
        for (int y = 110; y < std::min(205, p_shot.iHeight) && !gem; ++y) {
            const uint8_t* p = p_shot.At(x, y);
            gem = std::abs(p[0] - red.r) <= 30 && std::abs(p[1] - red.g) <= 30 && std::abs(p[2] - red.b) <= 30;
        }
        if (!gem) continue;
        if (!runs.empty() && x - runs.back().second <= join + 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    std::string list;
    for (const auto& r : runs) list += " " + std::to_string(r.first) + ".." + std::to_string(r.second);
    if (runs.size() != 6)
        return ::testing::AssertionFailure() << runs.size() << " piles for " << p_szFirstEquation << ":" << list;
    int inside = 0, between = 1 << 20;
    for (int k = 0; k < 5; ++k) {
        const int gap = runs[k + 1].first - runs[k].second - 1;
        if (k % 2 == 0)
            inside = std::max(inside, gap);
        else
            between = std::min(between, gap);
    }
    if (between <= inside || runs.front().first < 4 || runs.back().second > p_shot.iWidth - 5)
        return ::testing::AssertionFailure() << "piles at" << list << " (" << p_szFirstEquation << "): " << between
                                             << " px between two bubbles' pictures, " << inside << " inside one";
    return ::testing::AssertionSuccess();
}

// The flight HUD's buttons, where their views stand, and their faces' colours
// (from the title's pictures).
struct HudFace {
    const char* szName;
    ViewRect rect;
    zoq_test::Rgb face;
};
std::vector<HudFace> HudFaces(gui::View* p_pHUD)
{
    const HudFace faces[] = {{"view_btn_back", {}, {180, 76, 60}},
                             {"view_btn_hint", {}, {224, 160, 32}},
                             {"View_btn_pause", {}, {60, 111, 180}},
                             {"view_a_btn", {}, {60, 160, 96}}};
    std::vector<HudFace> out;
    for (HudFace f : faces) {
        gui::View* v = p_pHUD->GetSubview(f.szName);
        if (v == nullptr || !v->m_bVisible) continue;
        f.rect = zoq_test::ScreenRect(v);
        out.push_back(f);
    }
    return out;
}

// How many pixels in the rectangle show the colour.
int FaceCount(const zoq_test::Image& p_shot, const ViewRect& p_r, const zoq_test::Rgb& p_c)
{
    int n = 0;
    for (int y = std::max(0, int(p_r.y)); y < std::min(p_shot.iHeight, int(p_r.y + p_r.h)); ++y)
        for (int x = std::max(0, int(p_r.x)); x < std::min(p_shot.iWidth, int(p_r.x + p_r.w)); ++x) {
            const uint8_t* p = p_shot.At(x, y);
            if (std::abs(p[0] - p_c.r) <= 12 && std::abs(p[1] - p_c.g) <= 12 && std::abs(p[2] - p_c.b) <= 12) ++n;
        }
    return n;
}

class ScreenSizeCheck : public sizecheck::SizedAppFixture {
protected:
    // The four checks on the next frame of the state, with the views under
    // the roots as it shows them. What rolls over the screen under
    // p_pRolling may stand across its top and bottom edges, coming in and
    // going out; it is checked where it shows whole.
    zoq_test::Image Check(const std::string& p_sName, const std::vector<gui::View*>& p_lRoots,
                          gui::View* p_pRolling = nullptr)
    {
        const ScreenSize size = GetParam();
        const std::string at = p_sName + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
        const zoq_test::Image shot = Draw(p_sName);
        EXPECT_EQ(shot.iWidth, size.w) << at;
        EXPECT_EQ(shot.iHeight, size.h) << at;
        if (shot.iWidth != size.w || shot.iHeight != size.h) return shot;
        ShownViews shown(size, p_pRolling);
        auto crossing = [size](const ShownText& p_v) {
            return p_v.bRolling && (p_v.rect.y < 0 || p_v.rect.y + p_v.rect.h > size.h);
        };
        for (gui::View* root : p_lRoots) shown.Walk(root);
        EXPECT_FALSE(shown.m_lTexts.empty() && shown.m_lTouchable.empty()) << at << ": shows nothing";

        long bare = 0;
        for (int y = 0; y < shot.iHeight; ++y)
            for (int x = 0; x < shot.iWidth; ++x) {
                const uint8_t* p = shot.At(x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++bare;
            }
        const double share = double(bare) / (double(size.w) * size.h);
        EXPECT_LE(share, kMostBare) << at << ": " << int(share * 100) << " % of the screen is bare";

        // A picture that fits the screen shows whole, and so does a panel
        // that texts stand in: one cut by an edge has lost part of what it
        // says. Scenery wider than the small screen may run past its edges.
        for (size_t k = 0; k < shown.m_lPictures.size(); ++k) {
            const ShownText& v = shown.m_lPictures[k];
            if (crossing(v)) continue;
            if ((v.rect.w <= size.w && v.rect.h <= size.h) || (shown.m_lPanel[k] && v.rect.w < 480 && v.rect.h < 272)) {
                EXPECT_TRUE(OnScreen(v.rect, size)) << at << ": picture " << Where(v.sName, v.rect) << " is cut";
            }
        }
        for (const ShownText& v : shown.m_lTouchable)
            EXPECT_TRUE(OnScreen(v.rect, size))
                << at << ": touchable " << Where(v.sName, v.rect) << " is off the screen";
        for (size_t i = 0; i < shown.m_lTexts.size(); ++i) {
            const ShownText& t = shown.m_lTexts[i];
            if (!crossing(t)) {
                EXPECT_TRUE(OnScreen(t.rect, size))
                    << at << ": text " << Where(t.sName, t.rect) << " is off the screen";
            }
            for (size_t j = i + 1; j < shown.m_lTexts.size(); ++j)
                EXPECT_FALSE(Overlap(t.rect, shown.m_lTexts[j].rect))
                    << at << ": text " << Where(t.sName, t.rect) << " overlaps "
                    << Where(shown.m_lTexts[j].sName, shown.m_lTexts[j].rect);
            for (size_t k = shown.m_lPicturesBelow[i]; k < shown.m_lPictures.size(); ++k)
                EXPECT_FALSE(Overlap(t.rect, shown.m_lPictures[k].rect))
                    << at << ": text " << Where(t.sName, t.rect) << " is covered by "
                    << Where(shown.m_lPictures[k].sName, shown.m_lPictures[k].rect);
            if (crossing(t)) continue;
            const zoq_test::ScreenText onShot = {t.sName.c_str(),     int(t.rect.x),       int(t.rect.y),
                                                 int(t.rect.w + 0.5), int(t.rect.h + 0.5), t.ink};
            EXPECT_TRUE(zoq_test::TextReadable(shot, onShot)) << at;
            EXPECT_TRUE(zoq_test::TextUncovered(shot, onShot)) << at;
        }
        return shot;
    }

    // Opens a menu screen and checks it after its opening.
    template <class S>
    S* OpenAndCheck(zoq::StateNames p_eID, const char* p_szName, const char* p_szRolling = nullptr)
    {
        S* s = OpenSettled<S>(p_eID);
        if (s != nullptr) Check(p_szName, {s->m_pView}, p_szRolling ? s->m_pView->GetSubview(p_szRolling) : nullptr);
        return s;
    }
};

TEST_P(ScreenSizeCheck, EveryScreenAndWhatItShowsDuringPlayCoversAndFitsTheScreen)
{
    Enter();
    standin::SetDrawing(false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    SeenEveryHowToPlay();

    OpenAndCheck<zoq::MainMenuState>(zoq::STATE_MAIN_MENU, "main_menu");
    OpenAndCheck<zoq::PlayMenuState>(zoq::STATE_BEXIL_SELECT, "journey_select");
    GD()->m_iThemeID = 1;
    if (auto* s = OpenAndCheck<zoq::MapState>(zoq::STATE_MAP, "map")) {
        // The minigame buttons stand over the map, not beside it.
        const ViewRect map = zoq_test::ScreenRect(s->m_pView->GetSubview("middle"));
        for (int m = 1; m <= 5; ++m) {
            const ViewRect r = zoq_test::ScreenRect(s->m_pView->GetSubview(("minigame_" + std::to_string(m)).c_str()));
            EXPECT_TRUE(r.x >= map.x && r.x + r.w <= map.x + map.w)
                << "minigame " << m << " at " << r.x << " beside the map at " << map.x << ".." << map.x + map.w;
        }
    }
    if (auto* s = OpenAndCheck<zoq::ShopState>(zoq::STATE_SHOP, "shop")) {
        // The star rows of the four general upgrades (drawn alike from their
        // views) stand apart.
        for (int k = 1; k < 4; ++k) {
            const ViewRect a =
                zoq_test::ScreenRect(s->m_pView->GetSubview(("powerup_stars_" + std::to_string(k)).c_str()));
            const ViewRect b =
                zoq_test::ScreenRect(s->m_pView->GetSubview(("powerup_stars_" + std::to_string(k + 1)).c_str()));
            EXPECT_LE(a.x + a.w, b.x) << "star rows " << k << " and " << k + 1 << " run together";
        }
    }
    // The balance scale's question: the option row, the pan and its buttons.
    if (auto* s = OpenBalanceScale()) Check("balance_scale", {s->m_pRoot});
    // The orchard's slider, then its boxes.
    if (auto* s = OpenOrchard()) {
        Check("orchard_slider", {s->RootView()});
        // The tree (170 px wide, 10 px from the scene's left edge) stands
        // where it stands in the 480x272 scene, centred on the wider screen;
        // the small screen keeps it at its left edge.
        if (gui::View* tree = s->RootView()->GetSubview("tree")) {
            const ViewRect r = zoq_test::ScreenRect(tree);
            const double left = GetParam().w > 480 ? (GetParam().w - 480) / 2.0 : 0;
            EXPECT_NEAR(r.x + r.w / 2, left + 10 + 170 / 2.0, 1) << GetParam().w;
        }
        sizecheck::AnswerOrchardSlider(s, [this] { Frame(); });
        EXPECT_EQ(s->m_iPart, 2);
        Frames(30);
        Check("orchard_boxes", {s->RootView()});
    }
    // The word problem's and the spinner race's questions waiting for answers.
    if (auto* s = OpenWordProblem()) {
        Check("word_problem", {s->m_pRootView});
        // A subtraction question (sublevel 1.2, its first question), its
        // three pictures built as the reader leaves them.
        s->m_pLevelMgr->ForceSublevel(1);
        s->m_bAutoLevellingOff = true;
        s->m_iSequentialQuestion = -1;
        s->UpdateQuestions(math::Fixed(0));
        s->m_QuestionPhase.m_bEnabled = false;
        for (int b = 0; b < zoq::WordProblemState::BUBBLES; ++b) {
            s->BubbleAppear(b);
            s->BuildGuiPartBasedOnTextbox(b, 3, true);
        }
        Frames(30);
        const zoq_test::Image minus = Check("word_problem_subtraction", {s->m_pRootView});
        EXPECT_TRUE(PilesApart(minus, s->m_lAnswerTextBoxes[0]->GetText()));
    }
    GD()->m_iCurrentLeg = 10;
    if (auto* s = Open<zoq::RacingState>(zoq::STATE_SPINNER, [this](zoq::RacingState* p) {
            return p->IsRacePhase(&zoq::RacingState::UpdateGameplay) && GD()->CanTouchScreen();
        })) {
        Frames(30);
        Check("spinner_race", {s->m_pView});
    }
    // The flight waiting for its launch, then its summary after a landing.
    if (auto* s = OpenFlight(2)) {
        const zoq_test::Image launch = Check("flight_launch", {s->m_pHUDView});
        ASSERT_TRUE(Land(s));
        Frames(400);  // the banner of the badge the landing earns comes and goes
        const zoq_test::Image summary = Check("flight_summary", {s->m_pSummaryView});
        // The summary's panel leaves the HUD's buttons whole: each shows as
        // many pixels of its face as before the landing (the handheld's own
        // screen keeps the panel's corner over a tenth of the hint button).
        for (const HudFace& f : HudFaces(s->m_pHUDView)) {
            const int before = FaceCount(launch, f.rect, f.face), after = FaceCount(summary, f.rect, f.face);
            EXPECT_GT(before, 0) << f.szName;
            if (GetParam().w == 480 && std::string(f.szName) == "view_btn_hint")
                EXPECT_GE(after * 10, before * 9) << f.szName << " under the summary at 480x272";
            else
                EXPECT_GE(after, before - 4) << f.szName << " under the summary: " << after << " of " << before;
        }
    }
    // A pursuit flight in the air: its meter runs clear of the hint button,
    // which shows whole.
    if (auto* s = OpenFlight(7)) {
        const zoq_test::Image launch = Draw("pursuit_launch");
        ASSERT_TRUE(Launch(s));
        const zoq_test::Image flying = Check("pursuit_flight", {s->m_pHUDView});
        for (const HudFace& f : HudFaces(s->m_pHUDView)) {
            const int before = FaceCount(launch, f.rect, f.face), after = FaceCount(flying, f.rect, f.face);
            EXPECT_GE(after, before - 4) << f.szName << " in flight: " << after << " of " << before;
            EXPECT_EQ(FaceCount(flying, f.rect, {255, 127, 208}), 0) << f.szName << " has the meter's border over it";
        }
    }
    OpenAndCheck<zoq::OptionsState>(zoq::STATE_OPTIONS, "options");
    OpenAndCheck<zoq::MicroModsState>(zoq::STATE_MICROMODS, "micromods");
    // The credits roll up from the bottom edge: their lines are looked at
    // as they come in and as they stand across the screen.
    if (auto* s = OpenAndCheck<zoq::CreditsState>(zoq::STATE_CREDITS, "credits", "view_credits")) {
        Frames(300);
        Check("credits_rolled", {s->m_pView}, s->m_pView->GetSubview("view_credits"));
    }
    // The landing above earned a badge: its row shows the "new" mark.
    OpenAndCheck<zoq::BadgesState>(zoq::STATE_BADGES, "badges");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizeCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
