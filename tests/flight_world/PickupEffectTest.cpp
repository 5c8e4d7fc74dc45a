// What touching each kind of pick-up does to the player, the pacing of the
// hazard lines, and the player's own operations and badges.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "audio/old/AUD_Sound.h"

namespace flighttest {
namespace {

using zoq::FG_Entity;
using zoq::ZOQ_Player;

// Touches the player with one entity whose kind is changed for each hit, then reads the result
// from the player, the entity's sprite, the badges and the sound channels. SetUp fixes the game's
// pick-up values first, so the numbers expected in the tests follow from them. Hit calls the
// collision handler directly, which means no positions or overlap are involved and the same entity
// can be hit again and again. The sound tests at the end build on the same fixture and add a sound
// table.
class PickupEffectTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        // Each setting has a value of its own among the sparks, stars and clouds, so an effect
        // that reads the wrong one shows up in the numbers.
        m_pGD->m_iNormalSparkValue = 10;
        m_pGD->m_iMagicSparkValue = 30;
        m_pGD->m_iSmallVexmarStarValue = 15;
        m_pGD->m_iLargeVexmarStarValue = 40;
        m_pGD->m_fSmallDarkCloudValue = math::Fixed(100);
        m_pGD->m_fLargeDarkCloud = math::Fixed(250);
        m_pGD->m_fCloudBank = math::Fixed(50);
        m_pGD->m_iCelestialCollectorStars = 3;
        m_pGD->m_fHoopTime = math::Fixed(2);
        m_pGD->m_fVexmarCloudTime = math::Fixed(1);
        MakePlayer();
        m_entity.reset(new FG_Entity());
        // A collision plays a hit animation, and the tests read its name from this sprite.
        m_entity->UseVornakSprite(zoq::kObjectsSpriteFile);
    }
    void TearDown() override
    {
        // Left to the unique_ptr, the entity would outlive the base TearDown and go only with the
        // fixture itself.
        m_entity.reset();
        FlightWorldTest::TearDown();
    }
    void Hit(int p_iKind)
    {
        m_entity->m_iType = p_iKind;
        m_entity->DealWithCollision(m_pPlayer);
    }
    // Gives the name held by the voice channel, without asking whether it is playing.
    std::string Voice() const { return m_pGD->GetChannel(GameData::CH_VOICE)->m_szName; }

    std::unique_ptr<FG_Entity> m_entity;
};

TEST_F(PickupEffectTest, EachKindActsOnThePlayer)
{
    struct Case {
        int kind;
        // Energy set before the hit; the fields after it are the player's state once the hit is
        // over.
        int energyBefore;
        int energy, normal, magic, cloudGravity, speed;
        bool hoop, shield, gust;
    };
    // Energy is capped at the maximum (100) and floored at 0.
    const Case cases[] = {
        {zoq::FG_NORMAL_STAR, 50, 50, 1, 0, 0, 300, false, false, false},
        {zoq::FG_MAGIC_STAR, 50, 50, 0, 1, 0, 300, false, false, false},
        {zoq::FG_NORMAL_SPARK, 50, 60, 0, 0, 0, 300, false, false, false},
        {zoq::FG_NORMAL_SPARK, 95, 100, 0, 0, 0, 300, false, false, false},
        {zoq::FG_MAGIC_SPARK, 50, 80, 0, 0, 0, 300, false, false, false},
        {zoq::FG_HOOP, 50, 50, 0, 0, 0, 300, true, false, false},
        {zoq::FG_SMALL_VEXMAR_STAR, 50, 35, 0, 0, 0, 300, false, false, false},
        {zoq::FG_LARGE_VEXMAR_STAR, 30, 0, 0, 0, 0, 300, false, false, false},
        {zoq::FG_SMALL_DARK_CLOUD, 50, 50, 0, 0, 100, 300, false, false, false},
        {zoq::FG_LARGE_DARK_CLOUD, 50, 50, 0, 0, 250, 300, false, false, false},
        {zoq::FG_CLOUD_BANK, 50, 50, 0, 0, 0, 150, false, false, false},
        {zoq::FG_SHIELD_ICON, 50, 50, 0, 0, 0, 300, false, true, false},
        {zoq::FG_WINDMILL, 50, 50, 0, 0, 0, 300, false, false, true},
    };
    for (const Case& c : cases) {
        // Stars, gravity, shield and speed would otherwise carry over from the case before; a
        // shield left on, for one, would change what a cloud bank does.
        delete m_pPlayer;
        MakePlayer();
        m_pPlayer->m_fEnergy = math::Fixed(c.energyBefore);
        Hit(c.kind);
        // A spark of 10 takes 50 to 60, but 95 only to 100. A large star of 40 takes 30 to 0 and
        // not to -10.
        EXPECT_EQ(c.energy, m_pPlayer->m_fEnergy.ToInt()) << "kind " << c.kind;
        EXPECT_EQ(c.normal, m_pPlayer->m_iNormalStars) << c.kind;
        EXPECT_EQ(c.magic, m_pPlayer->m_iMagicStars) << c.kind;
        EXPECT_EQ(c.cloudGravity, m_pPlayer->m_fCloudGravity.ToInt()) << c.kind;
        // Only the cloud bank touches the speed: its setting of 50 brings 300 down to 150.
        EXPECT_EQ(c.speed, m_pPlayer->m_fSpeed.ToInt()) << c.kind;
        EXPECT_EQ(c.hoop, m_pPlayer->m_bHoopTime) << c.kind;
        EXPECT_EQ(c.shield, m_pPlayer->m_bShield) << c.kind;
        EXPECT_EQ(c.gust, m_pPlayer->m_bWindmillGust) << c.kind;
        // The cloud bank's name is written out, as that kind ends in either a hit or a smash
        // depending on the shield; the other kinds are looked up by their number.
        const char* hit =
            c.kind == zoq::FG_CLOUD_BANK ? "cloud_bank_hit" : FG_Entity::s_FGObjectTypeAnimNamesHit[c.kind];
        EXPECT_STREQ(hit, m_entity->m_pSprite->m_currAnim.GetName()) << c.kind;
    }
}

TEST_F(PickupEffectTest, DuringTheLaunchHoopsAndCloudBanksOnlyAnimate)
{
    m_pPlayer->m_bLaunching = true;
    Hit(zoq::FG_HOOP);
    // The hoop still shows its hit, but starts no hoop time while the player is launching.
    EXPECT_FALSE(m_pPlayer->m_bHoopTime);
    EXPECT_STREQ("hoop_front_hit", m_entity->m_pSprite->m_currAnim.GetName());
    Hit(zoq::FG_CLOUD_BANK);
    EXPECT_EQ(300, m_pPlayer->m_fSpeed.ToInt());
    // The counter stays at 0, so a bank met during the launch does not use up a turn of the hazard
    // lines either.
    EXPECT_EQ(0, m_pPlayer->m_iHazardVOCounter);
    EXPECT_STREQ("cloud_bank_hit", m_entity->m_pSprite->m_currAnim.GetName());
}

TEST_F(PickupEffectTest, TheShieldSmashesACloudBankOnceInEveryJourney)
{
    for (int journey = 1; journey <= 6; ++journey) {
        m_pGD->m_iThemeID = journey;
        // The second hit of the previous journey left the speed at 150.
        m_pPlayer->m_fSpeed = math::Fixed(300);
        m_pPlayer->m_bShield = true;
        Hit(zoq::FG_CLOUD_BANK);
        EXPECT_STREQ("cloud_bank_smash", m_entity->m_pSprite->m_currAnim.GetName()) << journey;
        // The shield is spent on the one bank it breaks, and the speed is kept; the next bank then
        // slows the player as usual.
        EXPECT_FALSE(m_pPlayer->m_bShield) << journey;
        EXPECT_EQ(300, m_pPlayer->m_fSpeed.ToInt()) << journey;
        Hit(zoq::FG_CLOUD_BANK);
        EXPECT_STREQ("cloud_bank_hit", m_entity->m_pSprite->m_currAnim.GetName()) << journey;
        EXPECT_EQ(150, m_pPlayer->m_fSpeed.ToInt()) << journey;
    }
}

TEST_F(PickupEffectTest, ACloudBankHitWhileStalledKeepsTheSpeed)
{
    // Without the stall this hit would bring the speed to 150.
    m_pPlayer->m_bStalled = true;
    Hit(zoq::FG_CLOUD_BANK);
    EXPECT_EQ(300, m_pPlayer->m_fSpeed.ToInt());
}

TEST_F(PickupEffectTest, HazardLinesSpeakOnTheFirstHitAndEveryFourth)
{
    // An id missing from the table plays as a file of that name.
    Put("MG_FLIGHT_CHAR_HAZARD_NIBR2", SilentWav(2000));
    m_pGD->InitSoundManager();
    // The counter after each hit: it goes up by one and wraps from 3 to 0. A line is spoken on the
    // hit that takes it from 0 to 1, which makes hits 1 and 5.
    const int expected[] = {1, 2, 3, 0, 1, 2};
    const bool speaks[] = {true, false, false, false, true, false};
    for (int i = 0; i < 6; ++i) {
        // Clearing the name first shows whether this hit started the line; a name left by an
        // earlier hit would look the same.
        m_pGD->GetChannel(GameData::CH_VOICE)->m_szName[0] = '\0';
        Hit(zoq::FG_SMALL_VEXMAR_STAR);
        EXPECT_EQ(expected[i], m_pPlayer->m_iHazardVOCounter) << "hit " << i + 1;
        EXPECT_EQ(speaks[i], Voice() == "MG_FLIGHT_CHAR_HAZARD_NIBR2") << "hit " << i + 1 << " voice " << Voice();
    }
}

TEST_F(PickupEffectTest, ThirdHoopEarnsBadgeThreeAndStarsBeyondTheCountBadgeNine)
{
    Hit(zoq::FG_HOOP);
    Hit(zoq::FG_HOOP);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(3));
    Hit(zoq::FG_HOOP);
    EXPECT_FALSE(m_pGD->m_BadgeData.IsBadgeLocked(3));
    // Normal, magic, normal: both kinds add to one total, here 3.
    for (int i = 0; i < 3; ++i) Hit(i % 2 ? zoq::FG_MAGIC_STAR : zoq::FG_NORMAL_STAR);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(9)) << "three stars are not beyond a count of three";
    Hit(zoq::FG_NORMAL_STAR);
    // The fourth star passes the count of three and unlocks the badge.
    EXPECT_FALSE(m_pGD->m_BadgeData.IsBadgeLocked(9));
}

// Hoop time is 2 seconds and a dark cloud lasts 1. The large cloud hits at 0.5, so it runs to 1.5.
TEST_F(PickupEffectTest, HoopTimeAndDarkCloudsRunOutOnThePlayersClock)
{
    Hit(zoq::FG_HOOP);
    Hit(zoq::FG_SMALL_DARK_CLOUD);
    m_pPlayer->Update(math::Fixed(0.5));
    Hit(zoq::FG_LARGE_DARK_CLOUD);  // replaces the force and restarts the timer
    m_pPlayer->Update(math::Fixed(0.75));
    // At 1.25 seconds the small cloud's own second would be over, so a force of 250 shows both the
    // new value and the restarted timer.
    EXPECT_EQ(250, m_pPlayer->GetGravityForce().ToInt());
    EXPECT_TRUE(m_pPlayer->m_bHoopTime);
    m_pPlayer->Update(math::Fixed(0.75));
    EXPECT_EQ(0, m_pPlayer->GetGravityForce().ToInt());
    // The steps add up to exactly 2 seconds, and the time counts as over at that point. The steps
    // are multiples of a quarter, which fixed point holds without rounding.
    EXPECT_FALSE(m_pPlayer->m_bHoopTime);
}

TEST_F(PickupEffectTest, AnimationEndsChainAndUnknownNamesChangeNothing)
{
    struct Case {
        const char* finished;
        const char* next;
    };
    for (const Case& c : {Case{"LAUNCH_01", "launch_loop_01"}, Case{"launch_transition_01", "fly_01"},
                          Case{"stop_01", "idle_01"}, Case{"boost_01", "boost_01"}, Case{"nothing", "boost_01"}}) {
        // Each case starts from the boost animation, so boost_01 afterwards means that the
        // finished name led nowhere else.
        m_pPlayer->SetAnim(ZOQ_Player::ANIM_BOOST);
        m_pPlayer->VornakAnimFinished(c.finished);
        EXPECT_STREQ(c.next, m_pPlayer->m_pSprite->m_currAnim.GetName()) << c.finished;
    }
}

TEST(PlayerSprite, TheRivalUsesItsOwnCharacterOnJourneysOneAndFive)
{
    struct Case {
        bool rival;
        int journey, theme;
        const char* file;
    };
    // The number in the file is the theme, as in journey 3 with theme 2 giving bexil_02. The rival
    // departs from this on journey 1 with 05 and on journey 5 with 06, while the player on the
    // same journeys keeps 01 and 04.
    const Case cases[] = {{true, 1, 1, "vornak/characters/bexil_05/bexil_05_Master.vnkb"},
                          {true, 5, 4, "vornak/characters/bexil_06/bexil_06_Master.vnkb"},
                          {true, 3, 2, "vornak/characters/bexil_02/bexil_02_Master.vnkb"},
                          {false, 1, 1, "vornak/characters/bexil_01/bexil_01_Master.vnkb"},
                          {false, 5, 4, "vornak/characters/bexil_04/bexil_04_Master.vnkb"}};
    for (const Case& c : cases) {
        char file[128];
        // The caller owns the buffer and passes its size along.
        ZOQ_Player::GetSpriteFile(c.rival, c.journey, c.theme, file, sizeof file);
        EXPECT_STREQ(c.file, file);
    }
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

// Every kind's sound, from the sound-id table: hoops and windmills on their
// fixed channels, the rest on the rotating effect channels.
class PickupSoundTest : public PickupEffectTest {
protected:
    void SetUp() override
    {
        PickupEffectTest::SetUp();
        std::string conf = "<sound_id>\n";
        // Each id gets a short silent file and an entry in the table that leads to it, all before
        // the sound manager starts.
        for (const char* id : kIds) {
            Put(std::string("sfx/") + id + ".wav", SilentWav(300));
            conf += std::string("<sound id=\"") + id + "\" filename=\"sfx/" + id + ".wav\"/>\n";
        }
        conf += "</sound_id>\n";
        Put("audio/soundid.conf", Bytes(conf.begin(), conf.end()));
        m_pGD->InitSoundManager();
    }
    // Gives the lowest channel that is playing this sound, or -1 if there is none. The name is
    // compared as text, since a std::string stands on one side.
    int ChannelOf(const std::string& p_sID) const
    {
        for (int ch = 0; ch < GameData::SOUND_CHANNELS; ++ch)
            if (m_pGD->GetChannel(ch)->IsPlaying() && p_sID == m_pGD->GetChannel(ch)->m_szName) return ch;
        return -1;
    }
    // Two of these ids, the shield's end and the upgrade, are in the table but not expected by any
    // case below.
    static constexpr const char* kIds[] = {
        "MG_FLIGHT_SFX_PU_STAR1",    "MG_FLIGHT_SFX_PU_STAR2",     "MG_FLIGHT_SFX_PU_SPARK1",
        "MG_FLIGHT_SFX_PU_SPARK2",   "MG_FLIGHT_SFX_PU_HOOP1",     "MG_FLIGHT_SFX_HAZ_STAR1",
        "MG_FLIGHT_SFX_HAZ_STAR2",   "MG_FLIGHT_SFX_HAZ_CLOUD1",   "MG_FLIGHT_SFX_HAZ_CLOUD2",
        "MG_FLIGHT_SFX_HAZ_BANK1",   "MG_FLIGHT_SFX_SHIELD_PU",    "MG_FLIGHT_SFX_WINDMILL",
        "MG_FLIGHT_SFX_SHIELD_GONE", "MG_FLIGHT_SFX_UPGRADE_SKAR2"};
};

TEST_F(PickupSoundTest, EveryKindPlaysItsSoundOnItsChannel)
{
    // Stands for any of the four effect channels. It is neither a real channel nor the -1 that
    // ChannelOf gives for a sound not found.
    const int kRotating = -2;
    struct Case {
        int kind;
        const char* id;
        int channel;
    };
    // One player goes through all the cases, so the order matters: the cloud bank comes before the
    // shield icon, or the shield would smash it instead of taking a plain hit.
    const Case cases[] = {
        {zoq::FG_NORMAL_STAR, "MG_FLIGHT_SFX_PU_STAR1", kRotating},
        {zoq::FG_MAGIC_STAR, "MG_FLIGHT_SFX_PU_STAR2", kRotating},
        {zoq::FG_NORMAL_SPARK, "MG_FLIGHT_SFX_PU_SPARK1", kRotating},
        {zoq::FG_MAGIC_SPARK, "MG_FLIGHT_SFX_PU_SPARK2", kRotating},
        {zoq::FG_HOOP, "MG_FLIGHT_SFX_PU_HOOP1", GameData::CH_SFX_FIXED_0},
        {zoq::FG_SMALL_VEXMAR_STAR, "MG_FLIGHT_SFX_HAZ_STAR1", kRotating},
        {zoq::FG_LARGE_VEXMAR_STAR, "MG_FLIGHT_SFX_HAZ_STAR2", kRotating},
        {zoq::FG_SMALL_DARK_CLOUD, "MG_FLIGHT_SFX_HAZ_CLOUD1", kRotating},
        {zoq::FG_LARGE_DARK_CLOUD, "MG_FLIGHT_SFX_HAZ_CLOUD2", kRotating},
        {zoq::FG_CLOUD_BANK, "MG_FLIGHT_SFX_HAZ_BANK1", kRotating},
        {zoq::FG_SHIELD_ICON, "MG_FLIGHT_SFX_SHIELD_PU", kRotating},
        {zoq::FG_WINDMILL, "MG_FLIGHT_SFX_WINDMILL", GameData::CH_SFX_FIXED_1},
    };
    for (const Case& c : cases) {
        // Silences the hit before, so that its sound does not keep a channel busy.
        m_pGD->StopSFX();
        Hit(c.kind);
        const int ch = ChannelOf(c.id);
        if (c.channel == kRotating) {
            // Which of the four comes next depends on the hits before, so each is accepted; a
            // sound that did not play gives -1 and fails.
            EXPECT_TRUE(ch == GameData::CH_SFX_0 || ch == GameData::CH_SFX_1 || ch == GameData::CH_SFX_2 ||
                        ch == GameData::CH_SFX_3)
                << c.id << " on " << ch;
        } else {
            // Hoops and windmills must be on exactly their own channel, so that being heard on a
            // rotating one is not enough.
            EXPECT_EQ(c.channel, ch) << c.id;
        }
    }
}

}  // namespace
}  // namespace flighttest
