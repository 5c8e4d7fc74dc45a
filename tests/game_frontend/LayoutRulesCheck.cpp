// The layout check's rules on small hand-made placements: each rule finds the
// fault it is there for and lets the place just short of it pass, and an
// allowance lets pass no more than it says (its pixels, or the one thing the
// state names). The placements need no running game: their views only give
// the rules who holds whom.
#include <memory>
#include <string>
#include <vector>

#include "LayoutRules.h"

namespace {

using layoutcheck::PlacedView;
using layoutcheck::Placement;
using layoutcheck::StateExtras;
using sizecheck::ScreenSize;
using sizecheck::ViewRect;

class LayoutRulesCheck : public layoutcheck::LayoutFixture {
protected:
    // A child leaves its parent as it goes: the children go first.
    ~LayoutRulesCheck() override
    {
        while (!m_lViews.empty()) m_lViews.pop_back();
    }
    gui::View* NewView(const char* p_szName, gui::View* p_pParent)
    {
        m_lViews.emplace_back(new gui::View(p_szName, p_pParent));
        return m_lViews.back().get();
    }
    // What the rules find in the placement, judged as the state.
    std::vector<std::string> Findings(const std::string& p_sState, const Placement& p_placed,
                                      const StateExtras& p_extras = {})
    {
        std::vector<std::string> found;
        m_pFindings = &found;
        Begin(p_sState, p_extras);
        Judge(p_placed);
        m_pFindings = nullptr;
        return found;
    }
    // What the rules over the pictures of sums find in the state's extras.
    std::vector<std::string> SumFindings(const StateExtras& p_extras)
    {
        std::vector<std::string> found;
        m_pFindings = &found;
        Begin("word game, a question", p_extras);
        JudgeSums(p_extras);
        m_pFindings = nullptr;
        return found;
    }
    Placement NewPlacement() { return Placement(GetParam(), nullptr, m_lNoneParked); }
    // The one finding the rules make, or "" for none (and a failure for more).
    std::string OneFinding(const std::string& p_sState, const Placement& p_placed, const StateExtras& p_extras = {})
    {
        const std::vector<std::string> found = Findings(p_sState, p_placed, p_extras);
        EXPECT_LE(found.size(), 1u) << (found.empty() ? "" : found[0] + " ...");
        return found.empty() ? "" : found[0];
    }

    std::vector<std::unique_ptr<gui::View>> m_lViews;
    std::vector<std::string> m_lNoneParked;
};

bool Has(const std::string& p_sFinding, const char* p_szPart)
{
    return p_sFinding.find(p_szPart) != std::string::npos;
}

TEST_P(LayoutRulesCheck, APictureHangingOutOfItsPanelFailsByHowFarItHangs)
{
    gui::View* panel = NewView("panel", nullptr);
    gui::View* bar = NewView("bar", panel);
    // {bar's x, its width, the finding}: the panel is 100 wide from x 100.
    const struct {
        double x, w;
        const char* szFinding;
    } kCases[] = {{150, 50, ""},
                  {150, 50.4, ""},
                  {150, 52, "bar at 150,140 size 52x12 hangs out of its panel"},
                  {96, 20, "(4 px)"}};
    for (const auto& c : kCases) {
        Placement placed = NewPlacement();
        placed.m_lPictures.push_back({"panel", {100, 100, 100, 60}, panel, 0});
        placed.m_lPanels.push_back({placed.m_lPictures.back(), panel});
        placed.m_lPictures.push_back({"bar", {c.x, 140, c.w, 12}, bar, 1});
        const std::string found = OneFinding("a panel", placed);
        EXPECT_TRUE(c.szFinding[0] == '\0' ? found.empty() : Has(found, c.szFinding))
            << c.x << " " << c.w << ": " << found;
    }
}

TEST_P(LayoutRulesCheck, APictureOverAMeterOrOverPartOfAnotherPictureFailsUnlessItIsItsGround)
{
    gui::View* holder = NewView("holder", nullptr);
    gui::View* child = NewView("child", holder);
    const double screenW = GetParam().w, screenH = GetParam().h;
    // {what lies under, what is drawn after it, the finding}.
    const struct {
        PlacedView under, over;
        const char* szFinding;
    } kCases[] = {
        // A picture over a meter, and one that stops where the meter starts.
        {{"energy_bar", {140, 8, 120, 20}, nullptr, 0},
         {"dpad", {144, 24, 96, 96}, nullptr, 1},
         "over meter energy_bar"},
        {{"energy_bar", {140, 8, 120, 20}, nullptr, 0}, {"dpad", {144, 28, 96, 96}, nullptr, 1}, ""},
        // Over part of another picture; standing whole on it; hiding it whole;
        // a child of it; on a background; the same place (a ring).
        {{"scene", {0, 100, 100, 100}, nullptr, 0}, {"sign", {90, 150, 20, 20}, nullptr, 1}, "(10 px)"},
        {{"scene", {0, 100, 100, 100}, nullptr, 0}, {"sign", {70, 150, 20, 20}, nullptr, 1}, ""},
        {{"sign", {70, 150, 20, 20}, nullptr, 0}, {"scene", {0, 100, 100, 100}, nullptr, 1}, ""},
        {{"holder", {0, 100, 100, 100}, holder, 0}, {"child", {90, 150, 20, 20}, child, 1}, ""},
        {{"sky", {0, 0, screenW, screenH * 0.6}, nullptr, 0}, {"sign", {90, 150, 20, 20}, nullptr, 1}, ""},
        {{"pile", {100, 100, 40, 40}, nullptr, 0}, {"ring", {98, 98, 44, 44}, nullptr, 1}, ""},
    };
    for (const auto& c : kCases) {
        Placement placed = NewPlacement();
        if (std::string(c.under.sName) == "energy_bar")
            placed.m_lMeters.push_back(c.under);
        else
            placed.m_lPictures.push_back(c.under);
        placed.m_lPictures.push_back(c.over);
        const std::string found = OneFinding("pictures", placed);
        EXPECT_TRUE(c.szFinding[0] == '\0' ? found.empty() : Has(found, c.szFinding))
            << c.over.sName << " over " << c.under.sName << ": " << found;
    }
    // A panel drawn between the two covers where they meet: what stands on it
    // is on the panel, not over the picture beneath.
    Placement placed = NewPlacement();
    placed.m_lPictures.push_back({"scene", {0, 100, 100, 100}, nullptr, 0});
    placed.m_lPictures.push_back({"question", {50, 120, 100, 60}, holder, 1});
    placed.m_lPictures.push_back({"yes", {85, 130, 30, 20}, child, 2});
    const std::vector<std::string> found = Findings("pictures", placed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(Has(found[0], "question at 50,120 size 100x60 is drawn over part of scene")) << found[0];
}

TEST_P(LayoutRulesCheck, ATextDrawnSmallerThanAChildReadsOrPastItsBoxFails)
{
    const bool tablet = GetParam().w >= 1024;
    // {the em it is drawn at, whether it fails on the handheld's screens, on the tablet}.
    const struct {
        double em;
        bool bSmallOnHandheld, bSmallOnTablet;
    } kEms[] = {{8, true, true},      {9.9, true, true},       {9.9999, false, true}, {12, false, true},
                {12.98, false, true}, {12.9999, false, false}, {15, false, false},    {28, false, false}};
    for (const auto& c : kEms) {
        Placement placed = NewPlacement();
        placed.m_lTexts.push_back({"label", {10, 10, 40, 12}, nullptr, 0, {10, 8, 48, 20}, c.em});
        const std::string found = OneFinding("texts", placed);
        EXPECT_EQ(!found.empty(), tablet ? c.bSmallOnTablet : c.bSmallOnHandheld) << c.em << ": " << found;
        if (!found.empty()) {
            EXPECT_TRUE(Has(found, "text label at 10,10 size 40x12 is drawn at an em of")) << found;
        }
    }
    // {the glyphs' box, the finding}: the text's box is 48x20 at (10, 8).
    const struct {
        ViewRect glyphs;
        const char* szFinding;
    } kExtents[] = {{{10, 8, 48, 20}, ""},
                    {{10.4, 8, 48, 20.4}, ""},
                    {{10, 10, 50, 14}, "is drawn past its box label at 10,8 size 48x20 (2 px)"},
                    {{-110, 10, 128, 14}, "(120 px)"},
                    {{10, 4, 40, 14}, "(4 px)"}};
    for (const auto& c : kExtents) {
        Placement placed = NewPlacement();
        placed.m_lTexts.push_back({"label", c.glyphs, nullptr, 0, {10, 8, 48, 20}, 20});
        std::vector<std::string> found = Findings("texts", placed);
        // Glyphs off the screen are cut as well: the finding looked for is the box's.
        bool seen = c.szFinding[0] == '\0' && found.empty();
        for (const std::string& f : found) seen = seen || (c.szFinding[0] != '\0' && Has(f, c.szFinding));
        EXPECT_TRUE(seen) << c.glyphs.x << "," << c.glyphs.y << ": " << (found.empty() ? "" : found[0]);
    }
}

TEST_P(LayoutRulesCheck, AnAllowanceLetsPassItsPixelsOrTheOneThingTheStateNamesAndNoMore)
{
    // The answer pan's baskets may overlap 10 px, not 11.
    for (const double x : {130.0, 129.6, 129.0, 120.0}) {
        Placement placed = NewPlacement();
        placed.m_lControls.push_back({"view_answer_basket_1", {100, 100, 40, 40}, nullptr, 0});
        placed.m_lControls.push_back({"view_answer_basket_2", {x, 100, 40, 40}, nullptr, 1});
        const std::string found = OneFinding("balance scale, baskets, a right answer", placed);
        EXPECT_EQ(found.empty(), x >= 129.5) << x << ": " << found;
        if (!found.empty()) {
            EXPECT_TRUE(Has(found, "view_answer_basket_1 at 100,100 size 40x40 touches")) << found;
        }
    }
    // Outside the states it names, nothing passes.
    Placement baskets = NewPlacement();
    baskets.m_lControls.push_back({"view_answer_basket_1", {100, 100, 40, 40}, nullptr, 0});
    baskets.m_lControls.push_back({"view_answer_basket_2", {130, 100, 40, 40}, nullptr, 1});
    EXPECT_NE(OneFinding("balance scale, piles, a right answer", baskets), "");

    // The bexil may cover the one waypoint it stands at, at any overlap.
    for (const char* standsAt : {"waypoint_2", "waypoint_3", ""}) {
        Placement placed = NewPlacement();
        placed.m_lControls.push_back({"waypoint_2", {100, 100, 24, 24}, nullptr, 0});
        placed.m_lPictures.push_back({"bexil", {90, 90, 64, 48}, nullptr, 1});
        StateExtras extras;
        if (standsAt[0] != '\0') extras.lNames["bexil's waypoint"] = standsAt;
        const std::string found = OneFinding("map of journey 1", placed, extras);
        EXPECT_EQ(found.empty(), std::string(standsAt) == "waypoint_2") << standsAt << ": " << found;
        if (!found.empty()) {
            EXPECT_TRUE(Has(found, "control waypoint_2 at 100,100 size 24x24 is covered by bexil"));
        }
    }
}

// A sum's picture: a pile of three gems in a row, a 16 px sign 6 px to its
// right, and a pile of one gem 6 px right of the sign; the rules over it at
// the screen's width.
TEST_P(LayoutRulesCheck, APileOnItsSignSpreadOrOfSpecksOrTwoSumsRunTogetherFail)
{
    const bool tablet = GetParam().w >= 1024;
    const auto sum = [](double p_fX, double p_fGemGap, double p_fGemWidth) {
        zoq_test::SumPicture p;
        p.sName = "picture_" + std::to_string(int(p_fX));
        p.bFirst = p.bSign = p.bSecond = true;
        p.first = {p_fX, 100, 3 * p_fGemWidth + 2 * p_fGemGap, p_fGemWidth};
        p.sign = {p.first.x + p.first.w + 6, 100, 16, 16};
        p.second = {p.sign.x + 22, 100, p_fGemWidth, p_fGemWidth};
        p.fGemGap = p_fGemGap;
        p.fGemWidth = p_fGemWidth;
        return p;
    };
    // {the gems' gap and width, the finding at 480 px and at 1024 px}.
    const struct {
        double gap, width;
        const char *szHandheld, *szTablet;
    } kPiles[] = {{2, 12, "", "picture_100's gems are 12 px wide, less than 16 px"},
                  {2, 16, "", ""},
                  {5.9, 16, "", ""},
                  {6, 16, "picture_100's first pile stands 6 px from its sign, its gems up to 6 px from each other",
                   "picture_100's first pile stands 6 px from its sign, its gems up to 6 px"},
                  {2, 6.9, "picture_100's gems are 6.9 px wide, less than 7 px", "less than 16 px"}};
    for (const auto& c : kPiles) {
        StateExtras extras;
        extras.lSums.push_back(sum(100, c.gap, c.width));
        const std::vector<std::string> found = SumFindings(extras);
        const std::string expected = tablet ? c.szTablet : c.szHandheld;
        EXPECT_EQ(found.empty(), expected.empty())
            << c.gap << " " << c.width << ": " << (found.empty() ? "" : found[0]);
        if (!found.empty()) {
            EXPECT_TRUE(Has(found[0], expected.c_str())) << found[0];
        }
    }
    // A pile touching its sign.
    StateExtras touching;
    const zoq_test::SumPicture p = sum(100, 2, 16);
    touching.lPiles.push_back({"pile_1", p.first, "sign_1", {p.first.x + p.first.w - 1, 100, 16, 16}});
    std::vector<std::string> found = SumFindings(touching);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(Has(found[0], "pile pile_1 at 100,100 size 52x16 touches its sign sign_1")) << found[0];
    // Two pictures 96 px wide, their piles 28 px apart inside: 28 px between
    // them stand apart as two groups, 27 px do not.
    for (const double between : {28.0, 27.0}) {
        StateExtras groups;
        groups.lSums = {sum(100, 2, 16), sum(100 + 96 + between, 2, 16)};
        found = SumFindings(groups);
        EXPECT_EQ(found.empty(), between >= 28) << between << ": " << (found.empty() ? "" : found[0]);
        if (!found.empty()) {
            EXPECT_TRUE(Has(found[0], "closer than one's two piles")) << found[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutRulesCheck, ::testing::Values(ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
