// The micromods screen: icon animations by state and selection, the signed
// key stepping, switching a downloaded micromod, the lines of one that is
// not switched on, and the welcome and new-download lines.
#include "ExtrasFixture.h"
#include "frontend/MicroModsState.h"
#include "vornak/VNK_Sprite.h"

namespace {

using extrastest::ExtrasFixture;
using zoq::MicroModsState;

// Tests the micromods screen by setting the download and switch flags, constructing the state,
// then touching or pressing and reading icon names, spoken lines and log entries. The flags come
// first, because the icons and the opening lines are already settled when the constructor returns.
// Micromods are numbered 0 to 7 in the data and 1 to 8 in calls and voice lines. One set up
// through Download is also marked as downloaded earlier, so it does not count as new.
class MicroModsTest : public ExtrasFixture {
protected:
    void Download(int p_iID)
    {
        GD()->m_MicromodData.m_bDownloaded[p_iID] = true;
        GD()->m_MicromodData.m_bPreviouslyDownloaded[p_iID] = true;
    }
    std::string Icon(const MicroModsState& p_rState, int p_iID) const
    {
        return zoq::SpriteAnimName(p_rState.m_pIcons[p_iID]);
    }
};

TEST_F(MicroModsTest, IconAnimationFollowsTheStateAndTheSelection)
{
    GD()->m_MicromodData.ResetData();
    Download(1);
    Download(2);
    GD()->m_MicromodData.m_bEnabled[1] = true;
    MicroModsState s(nullptr, nullptr);
    EXPECT_EQ(Icon(s, 0), "locked_tesmic_lilt");
    EXPECT_EQ(Icon(s, 1), "enabled_orvane_gust");
    EXPECT_EQ(Icon(s, 2), "normal_murkel_tart");
    // Selecting changes the name by state: locked and enabled gain a select part, while a
    // downloaded one that is off swaps normal for select.
    struct Case {
        int iID;
        const char* szSelected;
    } cases[] = {{0, "locked_select_tesmic_lilt"}, {1, "enabled_select_orvane_gust"}, {2, "select_murkel_tart"}};
    for (const Case& c : cases) {
        s.SelectMicromod(c.iID, false);
        EXPECT_EQ(Icon(s, c.iID), c.szSelected);
    }
    EXPECT_EQ(Icon(s, 0), "locked_tesmic_lilt");  // the old selection is redrawn
}

TEST_F(MicroModsTest, KeysStepOnTheSignedSumFromNoSelection)
{
    // The step is added to the selection as it stands, with -1 not turned into 0 first, and the
    // sum wraps over eight icons: LEFT in mode 0 gives -1 - 1 = -2, which is 6 and not 7. A step
    // of four reaches the same icon in either direction, so -1 goes to 3 and 2 to 6.
    struct Case {
        int iMode;
        uint32_t uKey;
        int iFrom;
        int iTo;
    } cases[] = {
        {0, io::Input::BUTTON_DOWN, -1, 3}, {0, io::Input::BUTTON_LEFT, -1, 6}, {0, io::Input::BUTTON_RIGHT, -1, 0},
        {1, io::Input::BUTTON_LEFT, -1, 3}, {1, io::Input::BUTTON_DOWN, -1, 6}, {1, io::Input::BUTTON_UP, -1, 0},
        {1, io::Input::BUTTON_UP, 7, 0},    {1, io::Input::BUTTON_RIGHT, 2, 6}, {2, io::Input::BUTTON_DOWN, 0, 7},
        {0, io::Input::BUTTON_UP, 6, 2},
    };
    for (const Case& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        MicroModsState s(nullptr, nullptr);
        s.m_iSelection = c.iFrom;
        Keys(s, c.uKey);
        EXPECT_EQ(s.m_iSelection, c.iTo) << c.iMode << " " << c.uKey << " " << c.iFrom;
    }
    GD()->m_iScreenMode = 1;
}

TEST_F(MicroModsTest, TouchSwitchesADownloadedMicromodAndSpeaksOnlyWhenItWasOff)
{
    GD()->m_MicromodData.ResetData();
    Download(4);
    MicroModsState s(nullptr, nullptr);
    s.m_iStartupLock = 0;
    gui::Param five = Number(5);
    StopVoice();
    GD()->ResetZELMVO();
    EXPECT_TRUE(s.Call("SelectMdl", &five, 1));
    EXPECT_TRUE(GD()->m_MicromodData.IsMicromodEnabled(4));
    EXPECT_EQ(Icon(s, 4), "enabled_select_murkel_hush");
    EXPECT_TRUE(GD()->m_bZELMVOPending);
    EXPECT_TRUE(Logged("LogTracker tracker for ID: 37"));
    // Switching on only leaves the speech pending; this update turns it into the name, description
    // and unlocked lines.
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_EQ(VoiceLines(),
              (std::vector<std::string>{"FE_MICR_NAR_NAME_5", "FE_MICR_NAR_DESC_5", "FE_MICR_NAR_UNLOCKED"}));
    StopVoice();
    EXPECT_TRUE(s.Call("selectmdl", &five, 1));  // off again, silently
    EXPECT_FALSE(GD()->m_MicromodData.IsMicromodEnabled(4));
    EXPECT_EQ(Icon(s, 4), "select_murkel_hush");
    EXPECT_FALSE(GD()->m_bZELMVOPending);
}

TEST_F(MicroModsTest, AMicromodNotDownloadedSpeaksItsLockedLineAndStaysOff)
{
    GD()->m_MicromodData.ResetData();
    MicroModsState s(nullptr, nullptr);
    s.m_iStartupLock = 0;
    gui::Param one = Number(1);
    StopVoice();
    // The touch still moves the selection to index 0 and brings speech; only the switch is
    // refused, so tracker 33, which is to index 0 what 37 is to index 4, is not logged.
    s.Call("SelectMdl", &one, 1);
    EXPECT_FALSE(GD()->m_MicromodData.IsMicromodEnabled(0));
    EXPECT_EQ(Icon(s, 0), "locked_select_tesmic_lilt");
    EXPECT_FALSE(Logged("LogTracker tracker for ID: 33"));
    s.Update(math::Fixed::FromRaw(1000));
    EXPECT_EQ(VoiceLines(),
              (std::vector<std::string>{"FE_MICR_NAR_NAME_1", "FE_MICR_NAR_DESC_1", "FE_MICR_NAR_LOCKED"}));
    // Numbers outside 1 to 8, or none, change nothing.
    for (int n : {0, 9, -3}) {
        gui::Param p = Number(n);
        EXPECT_TRUE(s.Call("SelectMdl", &p, 1));
        EXPECT_EQ(s.m_iSelection, 0) << n;
    }
    EXPECT_TRUE(s.Call("SelectMdl", nullptr, 0));
    EXPECT_EQ(s.m_iSelection, 0);
}

TEST_F(MicroModsTest, APressWithoutASelectionOnlyClicksAndCallsWaitForTheStartup)
{
    GD()->m_MicromodData.ResetData();
    MicroModsState s(nullptr, nullptr);
    gui::Param one = Number(1);
    // While starting, this screen answers true and does nothing, unlike the main menu, whose
    // locked call returns false.
    EXPECT_TRUE(s.Call("SelectMdl", &one, 1));  // still starting: ignored
    EXPECT_EQ(s.m_iSelection, -1);
    s.Call("startup_anim_finished", nullptr, 0);
    GD()->ResetZELMVO();
    Keys(s, io::Input::BUTTON_A);
    EXPECT_EQ(s.m_iSelection, -1);
    EXPECT_FALSE(GD()->m_bZELMVOPending);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(GD()->m_MicromodData.IsMicromodEnabled(i));
}

TEST_F(MicroModsTest, WelcomeOnceThenTheNewDownloadLineOnce)
{
    GD()->m_MicromodData.ResetData();
    GD()->m_bMDLIntroFirstTime = true;
    // Only the downloaded flag is set, not the one for earlier downloads, which is what makes
    // micromod 2 new.
    GD()->m_MicromodData.m_bDownloaded[2] = true;
    ASSERT_TRUE(GD()->m_MicromodData.HasNewDownloadedMicromods());
    StopVoice();
    {
        MicroModsState s(nullptr, nullptr);
        EXPECT_EQ(VoiceLines(),
                  (std::vector<std::string>{"FE_MICR_NAR_WELCOME_1", "FE_MICR_NAR_WELCOME_2", "FE_MICR_NAR_NEW"}));
    }
    EXPECT_FALSE(GD()->m_bMDLIntroFirstTime);
    EXPECT_FALSE(GD()->m_MicromodData.HasNewDownloadedMicromods());
    StopVoice();
    // The first state cleared both marks and the voice has been stopped since, so any line found
    // here would come from this second state.
    MicroModsState again(nullptr, nullptr);
    EXPECT_TRUE(VoiceLines().empty());
}

TEST_F(MicroModsTest, LeavingSavesTheSwitchesAndGoesToTheMainMenu)
{
    GD()->m_MicromodData.ResetData();
    Download(6);
    MicroModsState s(nullptr, nullptr);
    s.Call("startup_anim_finished", nullptr, 0);
    gui::Param seven = Number(7);
    s.Call("SelectMdl", &seven, 1);
    EXPECT_TRUE(s.Call("Back", nullptr, 0));
    EXPECT_TRUE(s.IsLeaving());
    // Index 6 is on by now, so a touch taken here would switch it off; that it stays on shows the
    // call was ignored although it returned true.
    EXPECT_TRUE(s.Call("SelectMdl", &seven, 1));  // leaving: ignored
    EXPECT_TRUE(GD()->m_MicromodData.IsMicromodEnabled(6));
    s.Call("finish_anim_finished", nullptr, 0);
    EXPECT_EQ(s.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
}

}  // namespace
