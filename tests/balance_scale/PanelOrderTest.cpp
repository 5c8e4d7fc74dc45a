// The shell's panels over the balance scale in every order a child can open
// them: the exit question (home), the pause menu (the scale's pause button)
// and the scale's own hint, each opened after each other one was closed. An
// open panel is drawn (its view and every view above it visible, their fades
// multiplied to full) and its button answers a touch; a closed one leaves
// the game running.
#include <string>
#include <vector>

#include "BalanceFixture.h"
#include "ShellFixture.h"
#include "game_common/BalancePhase.h"
#include "gui/GUI_View.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "support/ViewCheck.h"

namespace {

using zoq::PreFlightState;

// What a child does: open a panel, answer it, or ask the scale for a hint.
enum class PanelStep { Home, No, HomeAgain, Pause, Resume, Hint };

const char* StepName(PanelStep p_eStep)
{
    static const char* const s_aNames[] = {"home", "No", "home again", "pause", "Resume", "hint"};
    return s_aNames[static_cast<int>(p_eStep)];
}

// Every panel first, and after each panel closed either way; each order
// ends with a panel opened and answered again. (One hint a visit: the
// scale's second hint may start the math-facts tutorial.)
struct PanelOrder {
    const char* szName;
    std::vector<PanelStep> lSteps;
};
const std::vector<PanelOrder>& PanelOrders()
{
    using S = PanelStep;
    static const std::vector<PanelOrder> s_orders = {
        {"exit_question_then_pause", {S::Home, S::No, S::Pause, S::Resume, S::Home, S::No}},
        {"exit_question_closed_by_home_then_pause", {S::Home, S::HomeAgain, S::Pause, S::Resume}},
        {"pause_then_exit_question", {S::Pause, S::Resume, S::Home, S::No, S::Pause, S::Resume}},
        {"exit_question_twice", {S::Home, S::No, S::Home, S::No}},
        {"pause_twice", {S::Pause, S::Resume, S::Pause, S::Resume}},
        {"hint_exit_question_pause", {S::Hint, S::Home, S::No, S::Pause, S::Resume, S::Home, S::No}},
        {"hint_pause_exit_question", {S::Hint, S::Pause, S::Resume, S::Home, S::No, S::Pause, S::Resume}},
        {"exit_question_hint_pause", {S::Home, S::No, S::Hint, S::Pause, S::Resume}},
        {"pause_hint_exit_question", {S::Pause, S::Resume, S::Hint, S::Home, S::No}},
    };
    return s_orders;
}

// A screen size and an order of the table: every order on the handheld's
// screen; on 320x240 and 1024x600 the first three, each with the exit
// question and the pause menu one after the other.
struct PanelCase {
    int w, h;
    size_t uOrder;
};
std::vector<PanelCase> PanelCases()
{
    std::vector<PanelCase> cases;
    for (size_t i = 0; i < PanelOrders().size(); ++i) cases.push_back({480, 272, i});
    for (size_t i = 0; i < 3; ++i) cases.push_back({320, 240, i});
    for (size_t i = 0; i < 3; ++i) cases.push_back({1024, 600, i});
    return cases;
}

class PanelOrderTest : public balancetest::BalanceFixture, public ::testing::WithParamInterface<PanelCase> {
protected:
    void Configure() override { standin::SetScreenSize(GetParam().w, GetParam().h); }

    // Journey 1's balance scale, taking touches, with the exit question
    // enabled as the journey select enables it.
    PreFlightState* Start()
    {
        // Longer steps until the scale waits for a touch: only the game's
        // own waits pass.
        m_uFrameUsec = 4 * shelltest::kFrameUsec;
        PreFlightState* pf = OpenBalanceScale(1, true);
        if (pf == nullptr) return nullptr;
        const bool rest = WaitForInput(pf);
        m_uFrameUsec = shelltest::kFrameUsec;
        return rest ? pf : nullptr;
    }
    HomeMenu* Menu() const { return game.m_pHomeMenu; }
    gui::View* MenuView(const char* p_szName) const { return Menu()->m_pView->GetSubview(p_szName); }

    // A finger down and up on the middle of the view, a frame each.
    void Tap(gui::View* p_pView)
    {
        const zoq_test::ViewRect r = zoq_test::ScreenRect(p_pView);
        const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
        standin::InjectTouchDown(x, y);
        Frame();
        standin::InjectTouchUp(x, y);
        Frame();
    }
    // How much of the view the home menu draws: nothing unless the menu is
    // up and the view and every view above it are visible; else their fades
    // multiplied.
    double Drawn(gui::View* p_pView) const
    {
        if (!Menu()->m_bShown) return 0;
        for (gui::View* v = p_pView; v != nullptr; v = v->m_pParent)
            if (!v->m_bVisible) return 0;
        return p_pView->GetFade().Raw() / 65536.0;
    }
    // Runs frames until the menu has closed, then a few more: a child's next
    // touch comes later than the frame the menu goes.
    bool RunUntilClosed()
    {
        for (int i = 0; i < 120 && Menu()->m_bShown; ++i) Frame();
        Frames(10);
        return !Menu()->m_bShown;
    }

    // One step and what a child sees after it; the step's name in failures.
    void Do(PreFlightState* p_pState, PanelStep p_eStep, const std::string& p_sWhere)
    {
        gui::View* home = Menu()->m_pHomeView;
        gui::View* pause = Menu()->m_pPauseView;
        switch (p_eStep) {
            case PanelStep::Home:
                Press(Quendrix::Tavu::kButtonMenu);
                Frames(30);  // the panel has faded in
                ASSERT_TRUE(Menu()->m_bShown) << p_sWhere;
                EXPECT_FALSE(Menu()->m_bPauseMode) << p_sWhere;
                EXPECT_GE(Drawn(home), 0.99) << p_sWhere << ": the exit question is drawn";
                EXPECT_GE(Drawn(MenuView("home_no")), 0.99) << p_sWhere;
                EXPECT_EQ(Drawn(pause), 0) << p_sWhere << ": the pause panel is not";
                break;
            case PanelStep::No:
            case PanelStep::Resume: {
                const bool no = p_eStep == PanelStep::No;
                const int unpaused = CountLogged("Log UnPause");
                Tap(MenuView(no ? "home_no" : "pause_resume"));
                // The menu reads the touches of the frame before.
                Frame();
                EXPECT_TRUE(Menu()->m_bClosing) << p_sWhere << ": the button answers its touch";
                ASSERT_TRUE(RunUntilClosed()) << p_sWhere;
                EXPECT_FALSE(Menu()->m_bExitConfirmed) << p_sWhere;
                EXPECT_EQ(CountLogged("Log UnPause"), unpaused + (no ? 0 : 1)) << p_sWhere;
                EXPECT_EQ(State(), p_pState) << p_sWhere;
                ASSERT_TRUE(WaitForInput(p_pState)) << p_sWhere << ": the game goes on";
                break;
            }
            case PanelStep::HomeAgain:
                Press(Quendrix::Tavu::kButtonMenu);
                ASSERT_TRUE(RunUntilClosed()) << p_sWhere;
                EXPECT_FALSE(Menu()->m_bExitConfirmed) << p_sWhere;
                ASSERT_TRUE(WaitForInput(p_pState)) << p_sWhere;
                break;
            case PanelStep::Pause: {
                const int paused = CountLogged("Log Pause");
                Tap(p_pState->View("View_btn_pause"));
                Frames(70);  // faded in, and past the second in which it takes no touch
                ASSERT_TRUE(Menu()->m_bShown) << p_sWhere;
                EXPECT_TRUE(Menu()->m_bPauseMode) << p_sWhere;
                EXPECT_EQ(CountLogged("Log Pause"), paused + 1) << p_sWhere;
                EXPECT_GE(Drawn(pause), 0.99) << p_sWhere << ": the pause panel is drawn";
                EXPECT_GE(Drawn(MenuView("pause_resume")), 0.99) << p_sWhere << ": with its Resume button";
                EXPECT_FALSE(pause->IsDisabled()) << p_sWhere;
                EXPECT_EQ(Drawn(home), 0) << p_sWhere << ": the exit question is not";
                break;
            }
            case PanelStep::Hint: {
                const int hints = CountLogged("LogHint");
                Tap(p_pState->View("view_btn_hint"));
                EXPECT_EQ(CountLogged("LogHint"), hints + 1) << p_sWhere << ": the scale gives its hint";
                EXPECT_FALSE(Menu()->m_bShown) << p_sWhere << ": no panel of the menu";
                ASSERT_TRUE(WaitForInput(p_pState)) << p_sWhere;
                break;
            }
        }
    }
};

TEST_P(PanelOrderTest, EachPanelShowsWhateverWasOpenedBefore)
{
    PreFlightState* pf = Start();
    ASSERT_NE(nullptr, pf);
    std::string done;
    for (PanelStep step : PanelOrders()[GetParam().uOrder].lSteps) {
        done += done.empty() ? StepName(step) : std::string(", ") + StepName(step);
        Do(pf, step, done);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, PanelOrderTest, ::testing::ValuesIn(PanelCases()),
                         [](const ::testing::TestParamInfo<PanelCase>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h) + "_" +
                                    PanelOrders()[p_info.param.uOrder].szName;
                         });

}  // namespace
