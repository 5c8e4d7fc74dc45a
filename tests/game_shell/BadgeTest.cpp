// The badge and level-up banners: order of waiting badges, the shared end
// animation, the queue's bound and texts that are missing.
#include "ShellFixture.h"

#include "shell/ShellServices.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"

namespace {

using namespace shelltest;

const math::Fixed kStep = math::Fixed::FromRaw(6554);  // 0.1 s

class BadgeTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        m_pBadges = HUD::m_pInstance->m_pBadgeScreen;
        ASSERT_NE(m_pBadges->m_pBadgeOverlay, nullptr);
        m_pText = zoq::AsTextBox(m_pBadges->m_pBadgeOverlay->GetSubview("text_badge"));
        ASSERT_NE(m_pText, nullptr);
    }
    std::string Text() const { return m_pText->GetText() != nullptr ? m_pText->GetText() : ""; }
    // Steps the overlay until a new banner starts; the texts shown in order.
    std::vector<std::string> RunBanners(int p_iMaxSteps = 400)
    {
        std::vector<std::string> shown;
        if (m_pBadges->m_bBadgeShowing) shown.push_back(Text());
        for (int i = 0; i < p_iMaxSteps; ++i) {
            const bool bWas = m_pBadges->m_bBadgeShowing;
            const int iQueued = m_pBadges->m_iQueuedBadges;
            m_pBadges->Update(kStep);
            if (m_pBadges->m_bBadgeShowing && (!bWas || m_pBadges->m_iQueuedBadges != iQueued)) shown.push_back(Text());
            if (!m_pBadges->m_bBadgeShowing && m_pBadges->m_iQueuedBadges == 0) break;
        }
        return shown;
    }
    BadgeScreen* m_pBadges = nullptr;
    gui::TextBox* m_pText = nullptr;
};

TEST_F(BadgeTest, ThreeBadgesInOneFrameShowFirstThenThirdThenSecond)
{
    m_pBadges->AwardBadge("B1");
    m_pBadges->AwardBadge("B2");
    m_pBadges->AwardBadge("B3");
    EXPECT_EQ(m_pBadges->m_iQueuedBadges, 2);
    EXPECT_EQ(RunBanners(), (std::vector<std::string>{"B1", "B3", "B2"}));
    EXPECT_EQ(m_pBadges->m_iQueuedBadges, 0);
}

TEST_F(BadgeTest, LevelUpDuringABadgeShowsBothAndEitherEndClearsBoth)
{
    m_pBadges->AwardBadge("B1");
    m_pBadges->AwardBadge("B2");
    m_pBadges->Update(kStep);
    m_pBadges->AwardLevelUp();
    EXPECT_TRUE(m_pBadges->m_bBadgeShowing);
    EXPECT_TRUE(m_pBadges->m_bLevelUpShowing);
    // The end of the first banner clears both flags; the waiting badge starts
    // in the same update.
    for (int i = 0; i < 100 && Text() == "B1"; ++i) m_pBadges->Update(kStep);
    EXPECT_EQ(Text(), "B2");
    EXPECT_TRUE(m_pBadges->m_bBadgeShowing);
    EXPECT_FALSE(m_pBadges->m_bLevelUpShowing);
}

TEST_F(BadgeTest, ANullTextKeepsTheBoxsLastTextWhetherShownAtOnceOrQueued)
{
    m_pBadges->AwardBadge("B1");
    m_pBadges->AwardBadge(nullptr);
    EXPECT_EQ(RunBanners(), (std::vector<std::string>{"B1", "B1"}));
}

TEST_F(BadgeTest, TheTwentyFifthWaitingBadgeIsDroppedNotWrittenPastTheSlots)
{
    m_pBadges->AwardBadge("first");
    for (int i = 1; i <= 26; ++i) m_pBadges->AwardBadge(("W" + std::to_string(i)).c_str());
    EXPECT_EQ(m_pBadges->m_iQueuedBadges, BadgeScreen::kQueueSlots - 1);
    EXPECT_TRUE(Logged("Badge queue is full"));
    std::vector<std::string> shown = RunBanners(2000);
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[0], "first");
    EXPECT_EQ(shown[1], "W24");
    EXPECT_EQ(shown.back(), "W1");
}

TEST_F(BadgeTest, NothingIsDrawnOrLeftShowingWithoutABanner)
{
    EXPECT_FALSE(m_pBadges->m_bBadgeShowing);
    EXPECT_FALSE(m_pBadges->m_bLevelUpShowing);
    EXPECT_TRUE(m_pBadges->Call("anything", nullptr, 0));
    m_pBadges->AnimFinished(nullptr, "SLIDE_OUT2");
    EXPECT_FALSE(m_pBadges->m_bBadgeShowing);
}

TEST_F(BadgeTest, AnOverlayWithoutItsViewsShowsNothingAndDoesNotCrash)
{
    // A layout missing "text_badge" (or having it as another kind of view):
    // the banner still runs on the flags.
    BadgeScreen screen;
    screen.LoadGuiFromXml("gui/placeholder.gui");
    EXPECT_EQ(screen.m_pBadgeOverlay, nullptr);
    screen.AwardBadge("B1");
    screen.AwardLevelUp();
    screen.Update(kStep);
    screen.Render();
    EXPECT_TRUE(screen.m_bBadgeShowing);
    EXPECT_TRUE(Logged("has no view \"badge_overlay\""));
}

}  // namespace
