// The credits screen: the speed per screen height, the clamped step, the
// wrap once the text has left the top, the alpha targets and the back action,
// taken once.
#include "shell/CreditsManager.h"
#include "ExtrasFixture.h"
#include "frontend/CreditsState.h"
#include "gui/GUI_View.h"

namespace {

using extrastest::ExtrasFixture;
using zoq::CreditsState;

class CreditsTest : public ExtrasFixture {};

TEST(CreditsSpeed, ATenthOfTheScreenHeightPerSecond)
{
    struct Case {
        int iHeight;
        int32_t iRaw;
    } cases[] = {{240, 24 * 65536}, {272, 1782579}, {600, 60 * 65536}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CreditsState::ScrollSpeedForHeight(c.iHeight).Raw(), c.iRaw) << c.iHeight;
}

TEST_F(CreditsTest, CreditsStartBelowTheScreenAndMoveByTheClampedStep)
{
    struct Case {
        int iMode;
        int iHeight;
    } cases[] = {{0, 240}, {1, 272}, {2, 600}};
    for (const Case& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        CreditsState s(nullptr, nullptr);
        ASSERT_NE(s.m_pCreditsView, nullptr);
        EXPECT_EQ(s.m_pCreditsView->m_vPos.y, math::Fixed(c.iHeight));
        s.UpdateMain(math::Fixed(1));  // one second counts as 1/30 s
        EXPECT_EQ(s.m_pCreditsView->m_vPos.y,
                  math::Fixed(c.iHeight) - CreditsState::ScrollSpeedForHeight(c.iHeight) * math::Fixed::FromRaw(2184))
            << c.iMode;
    }
    GD()->m_iScreenMode = 1;
}

TEST_F(CreditsTest, TextThatLeftTheTopStartsAgainFromTheBottom)
{
    CreditsState s(nullptr, nullptr);
    ASSERT_NE(s.m_pCredits, nullptr);
    const int iHeight = s.m_pCredits->GetTotalHeight();
    ASSERT_GT(iHeight, 0);
    s.m_pCreditsView->m_vPos.y = -math::Fixed(iHeight);  // exactly at the edge: still moves
    s.UpdateCreditsPosition(math::Fixed::FromRaw(2184));
    EXPECT_LT(s.m_pCreditsView->m_vPos.y, -math::Fixed(iHeight));
    s.UpdateCreditsPosition(math::Fixed::FromRaw(2184));
    EXPECT_EQ(s.m_pCreditsView->m_vPos.y, math::Fixed(GD()->GetDeviceScreenHeight()));
}

TEST_F(CreditsTest, BackdropAndCreditsFadeInAtRateFiveAndOutAfterBack)
{
    CreditsState s(nullptr, nullptr);
    ASSERT_NE(s.m_pBackdrop, nullptr);
    EXPECT_EQ(s.m_pBackdrop->m_cBGColor.a, math::Fixed(0));
    const math::Fixed dt = math::Fixed::FromRaw(2184);
    const math::Fixed a0 = s.m_pBackdrop->m_cBGColor.a;
    s.UpdateCreditsPosition(dt);
    EXPECT_EQ(s.m_pBackdrop->m_cBGColor.a, a0 + ((math::Fixed::FromRaw(22938) - a0) * math::Fixed(5)) * dt);
    for (int i = 0; i < 300; ++i) s.UpdateCreditsPosition(dt);
    EXPECT_NEAR(s.m_pBackdrop->m_cBGColor.a.ToFloat(), 0.35f, 0.01f);
    EXPECT_NEAR(s.m_pCreditsView->m_cColor.a.ToFloat(), 1.0f, 0.01f);
    // A gui Back waits for the entry animation; B does not.
    EXPECT_FALSE(s.Call("Back", nullptr, 0));
    EXPECT_EQ(s.m_fCreditsAlphaTarget, math::Fixed(1));
    Keys(s, io::Input::BUTTON_B);
    EXPECT_EQ(s.m_fCreditsAlphaTarget, math::Fixed(0));
    EXPECT_EQ(s.m_fBackdropAlphaTarget, math::Fixed(0));
    EXPECT_TRUE(Logged("KEY B Pressed"));
    for (int i = 0; i < 300; ++i) s.UpdateCreditsPosition(dt);
    EXPECT_LT(s.m_pBackdrop->m_cBGColor.a.ToFloat(), 0.01f);
    s.Call("finish_anim_finished", nullptr, 0);
    EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_OPTIONS));
}

TEST_F(CreditsTest, GuiBackAfterTheEntryAnimation)
{
    CreditsState s(nullptr, nullptr);
    EXPECT_EQ(s.m_iStartupLock, 1);
    s.Call("startup_anim_finished", nullptr, 0);
    EXPECT_TRUE(s.Call("back", nullptr, 0));
    EXPECT_EQ(s.m_fCreditsAlphaTarget, math::Fixed(0));
    EXPECT_TRUE(Logged("BackButtonPress Pressed"));
}

// The views keep reporting touches while the exit animation plays: once the
// credits have chosen to leave, a second gui Back or a hint touch changes
// nothing (no second back voice, no hint logged) and the exit still goes to
// the options.
TEST_F(CreditsTest, OnceLeavingTheGuiTakesNoSecondBackOrHint)
{
    CreditsState s(nullptr, nullptr);
    s.Call("startup_anim_finished", nullptr, 0);
    StopVoice();
    ASSERT_TRUE(s.Call("Back", nullptr, 0));
    ASSERT_TRUE(s.IsLeaving());
    EXPECT_EQ(VoiceLines(), std::vector<std::string>{"UI_NAR_BACK"});
    StopVoice();
    for (const char* szCall : {"Back", "back", "hint_button_touched"}) {
        s.Call(szCall, nullptr, 0);
        EXPECT_TRUE(VoiceLines().empty()) << szCall;
    }
    EXPECT_EQ(CountLogged("BackButtonPress Pressed"), 1);
    EXPECT_EQ(CountLogged("LogTracker tracker for ID: 26"), 0);
    s.Call("finish_anim_finished", nullptr, 0);
    EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_OPTIONS));
}

}  // namespace

namespace {

class CreditsFlowTest : public extrastest::ExtrasFixture {};

TEST_F(CreditsFlowTest, OpenedByNameItShowsAtOnceAndScrollsByTheSpeedBetweenFrames)
{
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    State()->ChangeState(zoq::StateHash(zoq::STATE_CREDITS), false);
    zoq::CreditsState* s = nullptr;
    for (int i = 0; i < 200 && s == nullptr; ++i) {
        Frame();
        s = dynamic_cast<zoq::CreditsState*>(State());
    }
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->m_bUseFades);
    Frame();
    EXPECT_TRUE(fe::Manager::IsFadedIn());  // no fade after a screen that faded out
    ASSERT_NE(s->m_pCreditsView, nullptr);
    const math::Fixed y0 = s->m_pCreditsView->m_vPos.y;
    Frames(30);
    const math::Fixed step =
        s->m_fSpeed * math::Fixed::FromRaw(static_cast<int32_t>(shelltest::kFrameUsec * 65536 / 1000000));
    EXPECT_NEAR((y0 - s->m_pCreditsView->m_vPos.y).ToFloat(), (step * math::Fixed(30)).ToFloat(), 0.5f);
}

}  // namespace
