// The badges screen: the list offsets, the glide at rate 5, the touch window,
// the direction call that swallows the next one, the narration with its
// number lines, the new icons shown once and the exit asked for once.
#include "ExtrasFixture.h"
#include "frontend/BadgesState.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"

namespace {

using extrastest::ExtrasFixture;
using zoq::BadgesState;

// The tests build the badges screen and drive its parts by hand: m_ScrollFunctor moves the list,
// Call brings the layout's calls, Keys the buttons, and Update ends a frame. A new state starts
// with its list sliding in and m_iAnimLock raised, and ignores input until the slide ends, so
// tests that make selections run Open first. Badge data, screen mode and voice are shared through
// GameData, so the tests set or clear what they depend on.
class BadgesTest : public ExtrasFixture {
protected:
    // Runs the entry slide to its end.
    static void Open(BadgesState& p_rState)
    {
        // A step of 2184/65536 s is about 1/30 s. The limit of 400 steps, some 13 s, ends the loop
        // even if the slide never settles.
        for (int i = 0; i < 400 && p_rState.m_iAnimLock > 0; ++i)
            p_rState.m_ScrollFunctor.Call(math::Fixed::FromRaw(2184));
    }
};

TEST_F(BadgesTest, OffsetsKeepTheFirstTwoAtTheTopAndStopTheLastInTheMiddle)
{
    BadgesState s(nullptr, nullptr);
    ASSERT_NE(s.m_pList, nullptr);
    const math::Fixed h = s.m_fItemHeight;
    const math::Fixed H = s.m_pList->GetSize(false).y;
    ASSERT_EQ(H, h * math::Fixed(3));  // the layout shows three badges
    // From badge 1 on, the offset is -(i - 1) * h, which keeps one badge above the selected one:
    // 10 gives -9h. With H = 3h the last badge's H - 26h comes to -23h, the same as the rule gives
    // for 24. That is why the height is asserted first.
    struct Case {
        int iSelection;
        math::Fixed fOffset;
    } cases[] = {
        {0, math::Fixed(0)},       {1, math::Fixed(0)},           {2, -h},
        {10, -h * math::Fixed(9)}, {24, H - math::Fixed(26) * h}, {23, H - math::Fixed(26) * h + h},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.GetYOffsetForSelection(c.iSelection), c.fOffset + s.m_fListBaseY) << c.iSelection;
}

TEST_F(BadgesTest, TheListGlidesInAtRateFiveThenTakesInput)
{
    GD()->m_iScreenMode = 1;
    BadgesState s(nullptr, nullptr);
    EXPECT_EQ(s.m_fScrollPos, math::Fixed::FromRaw(17826000));
    EXPECT_EQ(s.m_iAnimLock, 1);
    const math::Fixed dt = math::Fixed::FromRaw(2184);
    const math::Fixed before = s.m_fScrollPos;
    s.m_ScrollFunctor.Call(dt);
    // The step is proportional to the distance left: at 1/30 s and rate 5 it covers about a sixth
    // of it. The comparison is exact, so the order of the multiplications counts, as each one can
    // round in fixed point.
    EXPECT_EQ(s.m_fScrollPos, before + ((s.m_fScrollTarget - before) * dt) * math::Fixed(5));
    EXPECT_EQ(s.m_pList->m_vPos.y, s.m_fScrollPos);
    // Locked while it slides: calls and keys do nothing.
    gui::Param p = Number(1);
    EXPECT_FALSE(s.Call("SelectOnDirection", &p, 1));
    Keys(s, io::Input::BUTTON_RIGHT | io::Input::BUTTON_B);
    EXPECT_EQ(s.m_iSelection, 0);
    EXPECT_EQ(s.m_iAnimLock, 1);
    Open(s);
    EXPECT_EQ(s.m_iAnimLock, 0);
    EXPECT_EQ(s.m_fScrollPos, s.m_fScrollTarget);
    EXPECT_EQ(s.m_ScrollFunctor.m_pMethod, &BadgesState::UpdateScrollPosition);
}

TEST_F(BadgesTest, SelectionStaysWithinTheBadgesAndKeysFollowTheScreenMode)
{
    // Mode 0 listens to up and down, modes 1 and 2 to left and right. The rows from 0 and from 24
    // show that the ends hold without wrapping round, and the last two that the other axis is
    // ignored.
    struct Case {
        int iMode;
        uint32_t uKeys;
        int iFrom;
        int iTo;
    } cases[] = {
        {0, io::Input::BUTTON_DOWN, 0, 1},  {0, io::Input::BUTTON_UP, 5, 4},   {1, io::Input::BUTTON_RIGHT, 0, 1},
        {2, io::Input::BUTTON_LEFT, 5, 4},  {1, io::Input::BUTTON_LEFT, 0, 0}, {1, io::Input::BUTTON_RIGHT, 24, 24},
        {0, io::Input::BUTTON_RIGHT, 3, 3}, {1, io::Input::BUTTON_DOWN, 3, 3},
    };
    for (const Case& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        BadgesState s(nullptr, nullptr);
        Open(s);
        // ChangeSelection takes a step, not a badge number; from the initial selection 0 the two
        // are the same.
        s.ChangeSelection(c.iFrom);
        Keys(s, c.uKeys);
        EXPECT_EQ(s.m_iSelection, c.iTo) << c.iMode << " " << c.uKeys << " " << c.iFrom;
    }
    GD()->m_iScreenMode = 1;
}

TEST_F(BadgesTest, TouchesActOnlyNearTheSelection)
{
    BadgesState s(nullptr, nullptr);
    Open(s);
    // A touch counts one badge either side of the selection: from 5, only 4 and 6. From 0 it
    // reaches 2 as well, since 0 and 1 share one offset and three badges show. Numbers that name
    // no badge change nothing.
    struct Case {
        int iSelection;
        int iTouched;
        int iResult;
    } cases[] = {
        {0, 2, 2}, {0, 3, 0}, {5, 4, 4}, {5, 6, 6}, {5, 7, 5}, {5, 3, 5}, {5, 25, 5}, {5, -1, 5},
    };
    for (const Case& c : cases) {
        // One state serves all the rows, so the step is worked out from wherever the last row left
        // the selection.
        s.ChangeSelection(c.iSelection - s.m_iSelection);
        gui::Param p = Number(c.iTouched);
        // The lower-case name works like the mixed-case one below, and the call returns true even
        // when the touch is ignored.
        EXPECT_TRUE(s.Call("selectoption", &p, 1));
        EXPECT_EQ(s.m_iSelection, c.iResult) << c.iSelection << " " << c.iTouched;
    }
    EXPECT_TRUE(s.Call("SelectOption", nullptr, 0));  // no number: ignored
    EXPECT_EQ(s.m_iSelection, 5);
}

TEST_F(BadgesTest, ADirectionCallSwallowsTheNextCallOfTheSameFrame)
{
    BadgesState s(nullptr, nullptr);
    Open(s);
    gui::Param down = Number(1);
    gui::Param badge = Number(0);
    EXPECT_TRUE(s.Call("SelectOnDirection", &down, 1));
    EXPECT_EQ(s.m_iSelection, 1);
    EXPECT_STREQ(zoq::SpriteAnimName(s.m_pArrowDown), "select_arrow");
    // Badge 0 is next to the selected 1 and so within reach of a touch; only the flag of the
    // direction call holds it back.
    EXPECT_FALSE(s.Call("SelectOption", &badge, 1));  // the badge under the arrow
    EXPECT_EQ(s.m_iSelection, 1);
    EXPECT_TRUE(s.Call("SelectOnDirection", &down, 1));
    s.Update(math::Fixed::FromRaw(1000));  // the flag ends with the frame
    EXPECT_FALSE(s.m_bDirectionCall);
    // The second direction call moved the selection on to 2, so ending at 1 shows that this call
    // was obeyed.
    EXPECT_TRUE(s.Call("SelectOption", &down, 1));
    EXPECT_EQ(s.m_iSelection, 1);
    // The arrow returns to normal after 0.35 s.
    for (int i = 0; i < 12; ++i) s.m_ArrowFunctor.Call(math::Fixed::FromRaw(2184));
    // Twelve steps of 2184/65536 s make 0.4 s, just past the 0.35 s.
    EXPECT_STREQ(zoq::SpriteAnimName(s.m_pArrowDown), "normal_arrow");
}

TEST_F(BadgesTest, NarrationNamesTheBadgeThenItsLockedOrEarnedLinesWithTheNumberLines)
{
    BadgesState s(nullptr, nullptr);
    const std::string star = GD()->m_sCelestialCollectorFilename;
    const std::string distance = GD()->m_sPegasusDistanceFilename;
    GD()->m_BadgeData.ResetData();
    // Only the last badge is earned, so it alone gets the HAVE lines. Badges count from 0 but
    // their lines from 1: badge 9 speaks NAR_10.
    GD()->m_BadgeData.UnlockBadge(24);
    struct Case {
        int iBadge;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"FE_BADG_NAR_01_NAME", "FE_BADG_NAR_01_DESC"}},
        {8, {"FE_BADG_NAR_09_NAME", "FE_BADG_NAR_09_DESC"}},
        {9, {"FE_BADG_NAR_10_NAME", "FE_BADG_NAR_10_DESC", star, "FE_BADG_NAR_10_DESC_PART2"}},
        {24, {"FE_BADG_NAR_25_NAME", "FE_BADG_NAR_25_HAVE", distance, "FE_BADG_NAR_25_HAVE2"}},
    };
    for (const Case& c : cases) {
        // Without this, lines still queued for the badge before would be counted with this one's.
        StopVoice();
        s.PlayBadgeVO(static_cast<EBadgeID>(c.iBadge));
        EXPECT_EQ(VoiceLines(), c.lines) << c.iBadge;
    }
    // A selection's lines wait for the click to end, then play from Update.
    Open(s);
    StopVoice();
    s.ChangeSelection(9);
    EXPECT_TRUE(GD()->m_bZELMVOPending);
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_FALSE(GD()->m_bZELMVOPending);
    ASSERT_FALSE(VoiceLines().empty());
    EXPECT_EQ(VoiceLines()[0], "FE_BADG_NAR_10_NAME");
}

TEST_F(BadgesTest, NewIconsShowOnTheFirstVisitOnly)
{
    GD()->m_BadgeData.ResetData();
    GD()->m_BadgeData.UnlockBadge(3);
    ASSERT_TRUE(GD()->m_BadgeData.IsBadgeJustUnlocked(3));
    {
        BadgesState s(nullptr, nullptr);
        ASSERT_NE(s.m_aBadges[3].m_pNewIcon, nullptr);
        EXPECT_TRUE(s.m_aBadges[3].m_pNewIcon->m_bVisible);
        EXPECT_FALSE(s.m_aBadges[2].m_pNewIcon->m_bVisible);
        EXPECT_STREQ(zoq::SpriteAnimName(s.m_aBadges[3].m_pSprite), "normal_badge");
        EXPECT_STREQ(zoq::SpriteAnimName(s.m_aBadges[2].m_pSprite), "locked_badge");
    }
    // The first visit has used up the mark in the shared badge data, so a second state built from
    // it shows no new icon.
    EXPECT_FALSE(GD()->m_BadgeData.IsBadgeJustUnlocked(3));
    BadgesState again(nullptr, nullptr);
    EXPECT_FALSE(again.m_aBadges[3].m_pNewIcon->m_bVisible);
}

TEST_F(BadgesTest, LeavingSlidesDownHidesTheBadgesAboveAndAsksForTheMenuOnce)
{
    BadgesState s(nullptr, nullptr);
    Open(s);
    s.ChangeSelection(6);
    // Lets the list come to rest at badge 6 before leaving, as the exit target is measured from
    // the current position.
    for (int i = 0; i < 200; ++i) s.m_ScrollFunctor.Call(math::Fixed::FromRaw(2184));
    StopVoice();
    Keys(s, io::Input::BUTTON_B);
    EXPECT_EQ(s.m_iAnimLock, 1);
    EXPECT_EQ(s.m_fScrollTarget, s.m_fScrollPos + math::Fixed::FromRaw(20797000));
    // With 6 selected the list shows badges 5 to 7. Badges 0 to 3 are hidden, while 4, just above
    // the view, keeps its art.
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(s.m_aBadges[i].m_pArt->m_bVisible) << i;
    EXPECT_TRUE(s.m_aBadges[4].m_pArt->m_bVisible);
    // B again while it slides does nothing.
    const math::Fixed target = s.m_fScrollTarget;
    Keys(s, io::Input::BUTTON_B);
    EXPECT_EQ(s.m_fScrollTarget, target);
    StopVoice();
    int iAsked = 0;
    for (int i = 0; i < 400; ++i) {
        s.m_ScrollFunctor.Call(math::Fixed::FromRaw(2184));
        if (s.m_uiNextState != 0) {
            ++iAsked;
            // Clearing the request lets a repeated one be counted; the loop goes on after the
            // first to show that no second one comes.
            s.m_uiNextState = 0;
        }
    }
    EXPECT_EQ(iAsked, 1);
    EXPECT_TRUE(s.m_bExitRequested);
}

}  // namespace
