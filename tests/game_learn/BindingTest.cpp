// What the game data hands to the platform through the learning side: the
// trackers and pauses in the activity log, badges in the player's profile,
// and the save files stamped with the version read from "meta.inf".
#include "data/GameData.h"
#include "LearnTestSupport.h"
#include "shell/ShellServices.h"

namespace learntest {
namespace {

class BindingTest : public LearnTest {
protected:
    void SetUp() override
    {
        LearnTest::SetUp();
        m_pLogger->LoadMetaInf();
        m_pGD = new GameData();
        GameData::m_pInstance = m_pGD;
    }
    void TearDown() override
    {
        delete m_pGD;
        GameData::m_pInstance = nullptr;
        LearnTest::TearDown();
    }
    GameData* m_pGD = nullptr;
};

TEST_F(BindingTest, TrackersAndPausesReachTheLog)
{
    zoq::LogTracker(48);
    zoq::LogPause();
    zoq::LogUnpause();
    std::vector<std::string> expected = {"AchievementEarned id=48", "ActivityPause", "ActivityUnpause"};
    EXPECT_EQ(expected, LogLines());
}

TEST_F(BindingTest, BadgesReachTheProfileNumberedFromOneButNotForTheGuest)
{
    m_pGD->EarnBadge(static_cast<EBadgeID>(4));
    m_pGD->EarnBadge(static_cast<EBadgeID>(4));  // earned once
    m_pGD->EarnBadge(static_cast<EBadgeID>(0));
    // Each with the day it was earned: the platform clock, at 0 here.
    EXPECT_EQ("grade=3\nbadge=5 1970-01-01T00:00:00+00:00\nbadge=1 1970-01-01T00:00:00+00:00\n",
              ReadFile(PlayerDir() + "profile.txt"));

    standin::SetCurrentPlayer(3);
    m_pGD->EarnBadge(static_cast<EBadgeID>(7));
    EXPECT_FALSE(Exists(PlayerDir(3) + "profile.txt"));
}

TEST_F(BindingTest, SavesCarryTheTitleVersion)
{
    m_pGD->Save();
    const std::string save = ReadFile(PlayerDir() + "zoq/gamesave_3.save");
    EXPECT_NE(std::string::npos, save.find("<sVersionNo value=\"1.0.0\"/>")) << save;
}

}  // namespace
}  // namespace learntest
