// The tuning file: keys, lists, defaults, out-of-table indexes and the
// upgrade accessors.
#include "GameDataTestSupport.h"
#include "ZUL_String.h"

namespace gamedatatest {
namespace {

// Each test writes its own GameConfig.cfg into the title's folder and loads it into the current
// GameData. Values that the file does not name keep what they had, which many checks below rely
// on.
class ConfigTest : public GameDataTest {
protected:
    // p_sTop is the name of the root element, so a test can change its spelling; the body goes
    // inside it unchanged.
    void LoadConfig(const std::string& p_sBody, const std::string& p_sTop = "ZOQGameConfig")
    {
        WriteTitleFile("GameConfig.cfg", "<" + p_sTop + ">\n" + p_sBody + "</" + p_sTop + ">\n");
        m_pGD->LoadConfigData();
    }
};

// Raw values are in 65536ths: 3277 is about 0.05, and the two tilt caps are about -0.7854 and
// 0.7854.
TEST_F(ConfigTest, DefaultsBeforeAnyFile)
{
    EXPECT_EQ(math::Fixed(75), m_pGD->m_fGravity);
    EXPECT_EQ(math::Fixed::FromRaw(3277), m_pGD->m_fPitchForce);
    EXPECT_EQ(math::Fixed::FromRaw(-51472), m_pGD->m_fTiltUpCap);
    EXPECT_EQ(math::Fixed::FromRaw(51471), m_pGD->m_fTiltDownCap);
    EXPECT_EQ(math::Fixed::FromRaw(346948), m_pGD->m_fAccelerometerDegreeMultiplier);
    EXPECT_EQ(math::Fixed::FromRaw(65470), m_pGD->m_fLaunchReductionRate);
    EXPECT_EQ(math::FIXED_ONE, m_pGD->m_fStarToGem);
    EXPECT_EQ(math::FIXED_ONE, m_pGD->m_fMagicStarToGem);
    EXPECT_STREQ("MG_DAT_NUM_50", m_pGD->m_sCelestialCollectorFilename);
    EXPECT_STREQ("MG_DAT_NUM_50", m_pGD->m_sPegasusDistanceFilename);
    EXPECT_STREQ("NIS/startup/script.nis", m_pGD->m_sNISScript);
    // Each of the six rows has 13 entries, of which the first ten start at 20 and the last three
    // at 0.
    for (int j = 0; j < 6; ++j)
        for (int l = 0; l < 13; ++l) EXPECT_EQ(l <= 9 ? 20 : 0, m_pGD->m_iLegDistance[j][l]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(2, m_pGD->m_iMaxVexmarObjects[i]);
        EXPECT_EQ(math::Fixed(3), m_pGD->m_fVexmarFrequency[i]);
    }
}

// The f is part of the separator: without it reading stops after the first number, so
// "100.0,120.0,140.0" sets one entry. Blanks after a comma are accepted, text that is no number
// sets nothing, and a twelfth value is dropped because the table holds 11.
TEST_F(ConfigTest, FixedListsNeedTheirLetterF)
{
    struct {
        const char* text;
        std::vector<double> want;  // entries 0.. set; the rest keep 7.0
    } cases[] = {
        {"100.0f,120.0f,140.0f", {100.0, 120.0, 140.0}},
        {"100.0,120.0,140.0", {100.0}},
        {"1.0f, 1.25f,  1.5f", {1.0, 1.25, 1.5}},
        {"0.1f,-2.5f", {0.1, -2.5}},
        {"abc", {}},
        {"1f,2f,3f,4f,5f,6f,7f,8f,9f,10f,11f,12f", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        math::Fixed table[11];
        // Filled with 7 first, so that an entry the reader did not write can be told from one it
        // did.
        for (math::Fixed& f : table) f = math::Fixed(7);
        GameData::ReadUpgradeFltData(c.text, table, "energy_upgrades");
        for (size_t i = 0; i < 11; ++i) {
            // The wanted value is rounded to the nearest 65536th, away from zero on a tie: 0.1 is
            // 6553.6, plus 0.5 and cut gives 6554. The negative branch does the same on the
            // positive value and then turns the sign.
            math::Fixed want = i < c.want.size()
                                   ? math::Fixed::FromRaw(static_cast<int32_t>(
                                         c.want[i] < 0 ? -(-c.want[i] * 65536.0 + 0.5) : c.want[i] * 65536.0 + 0.5))
                                   : math::Fixed(7);
            EXPECT_EQ(want, table[i]) << c.text << " entry " << i;
        }
    }
    GameData::ReadUpgradeFltData(nullptr, nullptr, "none");  // a null text changes nothing
}

// Reading stops at the first thing that does not fit, and the entries already read stay. A blank
// before a number is accepted but one before a comma is not, so "1 ,2" gives only 1, and "4,x,6"
// does not go on to the 6. Of 16 numbers the first 13 are kept, as the size passed in allows.
TEST_F(ConfigTest, IntListsFillFromTheFirstEntry)
{
    struct {
        const char* text;
        std::vector<int> want;  // the rest keep -5
    } cases[] = {
        {"12,15,18", {12, 15, 18}},
        {" 1, 2,3", {1, 2, 3}},
        {"1 ,2", {1}},
        {"4,x,6", {4}},
        {"", {}},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const auto& c : cases) {
        int table[13];
        for (int& v : table) v = -5;
        GameData::ReadIntArray(c.text, table, 13);
        for (size_t i = 0; i < 13; ++i) EXPECT_EQ(i < c.want.size() ? c.want[i] : -5, table[i]) << c.text << " " << i;
    }
}

// Element and key names match in any case, as the root, GRAVITY and journeydata show. The vexmar
// keys go to entry 0 when their element has no pursuit_leg, and otherwise to the entry it names.
TEST_F(ConfigTest, KeysReachTheirFields)
{
    LoadConfig(
        "<FlightData>\n"
        "  <Data GRAVITY=\"12.5\" max_speed=\"900\" art_test=\"TRUE\" nis_path=\"NIS/alt/script.nis\"/>\n"
        "  <Data max_vexmar_objects=\"5\" vexmar_frequency=\"1.5\"/>\n"
        "  <Data pursuit_leg=\"1\" max_vexmar_objects=\"4\"/>\n"
        "  <Data pursuit_leg=\"3\" max_vexmar_objects=\"9\"/>\n"
        "  <Data star_to_gem=\"2.0\" magic_star_to_gem=\"0\" pegasus_distance_filename=\"MG_DAT_NUM_7\"/>\n"
        "</FlightData>\n"
        "<journeydata><Legs id=\"2\" leg_distance=\"12,15,18\"/><Legs id=\"6\" leg_distance=\"1\"/>"
        "<Legs leg_distance=\"1\"/></journeydata>\n"
        "<Parallax><Layer index=\"4\" x=\"0.5\" y=\"0.25\"/><Layer index=\"5\" x=\"9\"/></Parallax>\n"
        "<ShopData><Data price_nimbrel_karma=\"30,40\" price_corvessa_book_learning=\"50\" price_glide=\"1,2,3\"/>"
        "</ShopData>\n",
        "zoqGAMEconfig");
    EXPECT_EQ(str::toFlt("12.5"), m_pGD->m_fGravity);
    EXPECT_EQ(math::Fixed(900), m_pGD->m_fMaxSpeed);
    EXPECT_TRUE(m_pGD->m_bArtTest);
    EXPECT_STREQ("NIS/alt/script.nis", m_pGD->m_sNISScript);
    EXPECT_EQ(5, m_pGD->m_iMaxVexmarObjects[0]);
    EXPECT_EQ(str::toFlt("1.5"), m_pGD->m_fVexmarFrequency[0]);
    EXPECT_EQ(4, m_pGD->m_iMaxVexmarObjects[1]);
    // Leg 3 is refused with a log line, so its 9 lands nowhere and entry 2 keeps the default.
    EXPECT_EQ(2, m_pGD->m_iMaxVexmarObjects[2]);
    EXPECT_TRUE(Logged("pursuit_leg 3 does not exist"));
    EXPECT_EQ(math::Fixed(2), m_pGD->m_fStarToGem);
    EXPECT_EQ(math::FIXED_ONE, m_pGD->m_fMagicStarToGem);  // 0 would divide by zero later
    EXPECT_STREQ("MG_DAT_NUM_7", m_pGD->m_sPegasusDistanceFilename);
    EXPECT_EQ(12, m_pGD->m_iLegDistance[2][0]);
    EXPECT_EQ(15, m_pGD->m_iLegDistance[2][1]);
    EXPECT_EQ(18, m_pGD->m_iLegDistance[2][2]);
    // A list of three changes three entries; the rest of the row keeps its 20.
    EXPECT_EQ(20, m_pGD->m_iLegDistance[2][3]);
    // The Legs element without an id must not fall into row 0, nor the one with id 6 into the last
    // row, 5.
    EXPECT_EQ(20, m_pGD->m_iLegDistance[0][0]);
    EXPECT_EQ(20, m_pGD->m_iLegDistance[5][0]);
    EXPECT_EQ(str::toFlt("0.5"), m_pGD->m_fParallax[4][0]);
    EXPECT_EQ(str::toFlt("0.25"), m_pGD->m_fParallax[4][1]);
    // The arguments are character, ability and level; the level picks the entry of the price list,
    // counted from 0.
    EXPECT_EQ(30, m_pGD->m_ShopData.GetPriceForSpecificUpgrade(BEXIL_NIMBREL, 0, 0));
    EXPECT_EQ(40, m_pGD->m_ShopData.GetPriceForSpecificUpgrade(BEXIL_NIMBREL, 0, 1));
    EXPECT_EQ(50, m_pGD->m_ShopData.GetPriceForSpecificUpgrade(BEXIL_CORVESSA, 0, 0));
    // This price has no key in the file and reads as 0.
    EXPECT_EQ(0, m_pGD->m_ShopData.GetPriceForSpecificUpgrade(BEXIL_LUMBI, 0, 0));
    EXPECT_EQ(3, m_pGD->m_ShopData.GetPriceForGeneralUpgrade(UPGRADE_GLIDE, 2));
}

// Every ability has a level key, an upgrade list and a price list. Each case loads just one
// ability's three keys into fresh data, so a key wired to another character or ability leaves the
// checked place unset.
TEST_F(ConfigTest, EachCharactersKeysReachItsOwnIndex)
{
    struct {
        const char* name;
        PlayerBexil bexil;
        int ability;
    } cases[] = {{"lumbi_cheer_squad", BEXIL_LUMBI, 0},
                 {"lumbi_sixth_sense", BEXIL_LUMBI, 1},
                 {"nimbrel_karma", BEXIL_NIMBREL, 0},
                 {"nimbrel_stare", BEXIL_NIMBREL, 1},
                 {"corvessa_book_learning", BEXIL_CORVESSA, 0},
                 {"corvessa_shield", BEXIL_CORVESSA, 1},
                 {"skarra_dash", BEXIL_SKARRA, 0},
                 {"skarra_quorblin", BEXIL_SKARRA, 1}};
    // In the same order as cases, because the upgrade lists are named without the character and
    // are paired by index.
    static const char* tables[] = {"cheer_squad",   "sixth_sense", "karma", "stare",
                                   "book_learning", "shield",      "dash",  "quorblin"};
    for (size_t i = 0; i < 8; ++i) {
        NewGameData();
        std::string body = std::string("<BexilData><Data ") + cases[i].name + "_level=\"1\" " + tables[i] +
                           "_upgrades=\"3.0f,4.0f\"/></BexilData><ShopData><Data price_" + cases[i].name +
                           "=\"70,80\"/></ShopData>";
        LoadConfig(body);
        EXPECT_EQ(1, m_pGD->m_BexilData.GetLevelForSpecificUpgrade(cases[i].bexil, cases[i].ability)) << cases[i].name;
        // Level 1 picks the second entry of "3.0f,4.0f", which is 4.
        EXPECT_EQ(math::Fixed(4),
                  m_pGD->m_BexilData.GetCurrentFactorForSpecificUpgrade(cases[i].bexil, cases[i].ability))
            << cases[i].name;
        EXPECT_EQ(80, m_pGD->m_ShopData.GetPriceForSpecificUpgrade(cases[i].bexil, cases[i].ability, 1))
            << cases[i].name;
        EXPECT_EQ(math::FIXED_ONE, m_pGD->GetBexilSpecificUpgrade(cases[i].bexil, cases[i].ability));
        // Here the level is passed in, so 0 gives the first entry, 3, although the current level
        // is 1.
        EXPECT_EQ(math::Fixed(3), m_pGD->GetBexilSpecificUpgradeValue(cases[i].bexil, cases[i].ability, 0));
    }
}

// The entry at the bought level is added to the base value: 10 + 5 for the launch, 1000 + 7 for
// the speed and 100 + 9 for the updraft. Energy at level 2 is the third entry itself, 140. Glide
// level 10 is the last valid one and reads the eleventh entry.
TEST_F(ConfigTest, UpgradeAccessorsAddTheBoughtLevel)
{
    LoadConfig(
        "<BexilData><Data energy_level=\"2\" energy_upgrades=\"100.0f,120.0f,140.0f\" take_off_level=\"1\" "
        "take_off_upgrades=\"0f,5f\" power_upgrades=\"7f\" glide_level=\"10\" glide_upgrades=\"0f,0f,0f,0f,0f,0f,0f,0f,"
        "0f,0f,9f\"/><Data power_level=\"11\"/></BexilData>");
    EXPECT_EQ(math::Fixed(140), m_pGD->GetMaxEnergyAmount());
    EXPECT_EQ(math::Fixed(15), m_pGD->GetLaunchFactorWithUpgrade());
    EXPECT_EQ(math::Fixed(1007), m_pGD->GetMaxSpeedWithUpgrade());
    EXPECT_EQ(math::Fixed(109), m_pGD->GetUpDraftWithUpgrade());
    // The refused level leaves power at level 0, which is why the speed above uses the first
    // entry, 7.
    EXPECT_TRUE(Logged("power_level 11 is outside the upgrade tables"));
    // Set directly on the field, so the accessor itself has to cope with a level below the table;
    // it falls back to 1000.
    m_pGD->m_BexilData.m_iGeneralLevel[UPGRADE_ENERGY] = -1;
    EXPECT_EQ(math::Fixed(1000), m_pGD->GetMaxEnergyAmount());
}

// An empty file, a wrong root element, junk and a missing file all leave the values alone. The
// wrong root holds a gravity of 1, which would show if the root's name were not checked.
TEST_F(ConfigTest, ABadFileKeepsEveryValue)
{
    for (const char* text : {"", "<other><FlightData><Data gravity=\"1\"/></FlightData></other>", "\x01junk<<"}) {
        WriteTitleFile("GameConfig.cfg", text);
        m_pGD->LoadConfigData();
        EXPECT_EQ(math::Fixed(75), m_pGD->m_fGravity) << text;
    }
    std::remove((m_sTitle + "GameConfig.cfg").c_str());
    m_pGD->LoadConfigData();
    EXPECT_EQ(math::Fixed(75), m_pGD->m_fGravity);
}

// A path that climbs out with ".." and an absolute one are both dropped. The field keeps the value
// it had and the log names the key.
TEST_F(ConfigTest, PathsOutsideTheTitleAreRefused)
{
    LoadConfig("<FlightData><Data nis_path=\"../../etc/passwd\" pfx_path=\"/abs/x.pfx\"/></FlightData>");
    EXPECT_STREQ("NIS/startup/script.nis", m_pGD->m_sNISScript);
    EXPECT_STREQ("", m_pGD->m_sPFXPath);
    EXPECT_TRUE(Logged("nis_path"));
    EXPECT_TRUE(Logged("pfx_path"));
}

}  // namespace
}  // namespace gamedatatest
