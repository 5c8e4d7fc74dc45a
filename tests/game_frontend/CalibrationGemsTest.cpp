// The calibration's row of gems at each screen size: whole on the screen, and
// clear of Back (not over it, not touching it) when the calibration is opened
// from the options, where Back shows; on the first run there is no Back. From
// either, the gems fly to the same places, all six to one spot over confirm.
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "gui/GUI_View.h"
#include "support/ViewCheck.h"

namespace {

using zoq::AccelerometerCalibrationState;
using zoq_test::ViewRect;

struct GemScreen {
    int w, h;
};

class CalibrationGemsTest : public shelltest::AppFixture, public ::testing::WithParamInterface<GemScreen> {
protected:
    void Configure() override { standin::SetScreenSize(GetParam().w, GetParam().h); }

    static std::vector<ViewRect> Gems(AccelerometerCalibrationState& p_cal)
    {
        std::vector<ViewRect> gems;
        for (int i = 1; i <= 6; ++i) {
            gui::View* gem = p_cal.m_pView->GetSubview(("gem_" + std::to_string(i)).c_str());
            EXPECT_NE(gem, nullptr) << i;
            if (gem != nullptr) gems.push_back(zoq_test::ScreenRect(gem));
        }
        return gems;
    }
    // Where the gems stand once their flight has ended.
    static std::vector<ViewRect> FlownGems(AccelerometerCalibrationState& p_cal)
    {
        p_cal.Call("confirm_btn_ontouch", nullptr, 0);
        for (int i = 0; i < 150; ++i) p_cal.m_pView->Process(math::Fixed::FromRaw(65536 / 60));
        return Gems(p_cal);
    }
    bool WholeOnScreen(const ViewRect& p_r) const
    {
        return p_r.x >= 0 && p_r.y >= 0 && p_r.x + p_r.w <= GetParam().w && p_r.y + p_r.h <= GetParam().h;
    }
    // At least a pixel between them.
    static bool Apart(const ViewRect& p_a, const ViewRect& p_b)
    {
        return p_a.x + p_a.w < p_b.x || p_b.x + p_b.w < p_a.x || p_a.y + p_a.h < p_b.y || p_b.y + p_b.h < p_a.y;
    }
    static std::string Text(const ViewRect& p_r)
    {
        return std::to_string((int)p_r.x) + "," + std::to_string((int)p_r.y) + " " + std::to_string((int)p_r.w) + "x" +
               std::to_string((int)p_r.h);
    }
};

TEST_P(CalibrationGemsTest, GemsLieWholeOnTheScreenAndClearOfBack)
{
    Enter();
    std::vector<ViewRect> flown[2];
    for (bool bFirstRun : {true, false}) {
        SCOPED_TRACE(bFirstRun ? "first run" : "from the options");
        GD()->m_bCalibrationFirstTime = bFirstRun;
        AccelerometerCalibrationState cal(nullptr, nullptr);
        ASSERT_NE(cal.m_pBackButton, nullptr);
        EXPECT_EQ(cal.m_pBackButton->m_bVisible, !bFirstRun);
        const ViewRect back = zoq_test::ScreenRect(cal.m_pBackButton);
        const std::vector<ViewRect> gems = Gems(cal);
        ASSERT_EQ(gems.size(), 6u);
        for (size_t i = 0; i < gems.size(); ++i) {
            EXPECT_TRUE(WholeOnScreen(gems[i])) << "gem " << i + 1 << " at " << Text(gems[i]);
            if (!bFirstRun) {
                EXPECT_TRUE(Apart(gems[i], back))
                    << "gem " << i + 1 << " at " << Text(gems[i]) << ", Back at " << Text(back);
            }
        }
        flown[bFirstRun ? 0 : 1] = FlownGems(cal);
    }
    ASSERT_EQ(flown[0].size(), flown[1].size());
    for (size_t i = 0; i < flown[0].size(); ++i)
        EXPECT_EQ(Text(flown[0][i]), Text(flown[1][i])) << "gem " << i + 1 << " flies to the same place";
}

// The six gems rise from their row and gather in one spot, over the middle of
// the confirm button, from either way in: none stops on its own beside it.
TEST_P(CalibrationGemsTest, GemsGatherInOneSpotOverConfirm)
{
    Enter();
    for (bool bFirstRun : {true, false}) {
        SCOPED_TRACE(bFirstRun ? "first run" : "from the options");
        GD()->m_bCalibrationFirstTime = bFirstRun;
        AccelerometerCalibrationState cal(nullptr, nullptr);
        ASSERT_NE(cal.m_pConfirmPanel, nullptr);
        const ViewRect confirm = zoq_test::ScreenRect(cal.m_pConfirmPanel);
        const std::vector<ViewRect> flown = FlownGems(cal);
        ASSERT_EQ(flown.size(), 6u);
        for (size_t i = 0; i < flown.size(); ++i) {
            EXPECT_EQ(Text(flown[i]), Text(flown[0])) << "gem " << i + 1 << " lands with gem 1";
            EXPECT_EQ(flown[i].x + flown[i].w / 2, confirm.x + confirm.w / 2)
                << "gem " << i + 1 << " at " << Text(flown[i]);
            EXPECT_LT(flown[i].y + flown[i].h, confirm.y) << "gem " << i + 1 << " at " << Text(flown[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CalibrationGemsTest,
                         ::testing::Values(GemScreen{320, 240}, GemScreen{480, 272}, GemScreen{1024, 600}),
                         [](const ::testing::TestParamInfo<GemScreen>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
                         });

}  // namespace
