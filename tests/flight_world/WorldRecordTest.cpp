// A flight leg of the world pieces played from one script: two runs give the
// same per-frame records, and the record's hash is a committed golden
// (ZOQ_WRITE_FLIGHT_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "FlightWorldTestSupport.h"
#include "flight/FG_EntityLayer.h"
#include "flight/FG_Layer.h"
#include "flight/ZOQ_VexmarManager.h"

namespace flighttest {
namespace {

// Flies one scripted leg twice and compares the two text records, then compares a hash of the
// first with the committed golden. SetUp writes the images, layer list and sections that Fly
// loads, so it has to run first. Fly renews the game data, the random seed and the player, steps
// the player, ground, pickups and thrown objects in a fixed order, and writes one line a frame. A
// change to the script, the update order or the line format therefore changes the hash.
class WorldRecordTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        for (int t = 0; t < 3; ++t) {
            const std::string name = "t" + std::to_string(t);
            Put("theme_gfx/bexil_01_travel/" + name + ".png",
                gfxtest::MakeRgbaPng(120 + 20 * t, 40, gfxtest::Bytes(size_t(120 + 20 * t) * 40 * 4, 90)));
        }
        Put("theme_gfx/bexil_01_travel.bin", WriteLayerList({"t0", "t1", "t2"}));
        std::vector<WSection> sections;
        for (int s = 0; s < 4; ++s) {
            WSection sec;
            sec.width = 300 + 40 * s;
            // The first number runs from 30 to 250, inside the narrowest section of 300. The third
            // wraps at ten, and the four sections together use every value from 0 to 9: section 3
            // holds 9, 0, 1, 2, 3.
            for (int i = 0; i < 5; ++i) sec.objects.push_back({30 + 55 * i, 90 + 12 * ((i + s) % 4), (i + 3 * s) % 10});
            sections.push_back(sec);
        }
        Put("sections/bexil_01_travel.bin", WriteSectionFile(sections));
    }

    // A fresh game record for each run: once-per-run lines and flags start clear.
    void NewGameData()
    {
        delete m_pGD;
        m_pGD = new GameData();
        // The global pointer has to follow the new object, as the old one is already deleted.
        GameData::m_pInstance = m_pGD;
        m_pGD->m_bIsGuest = true;
        m_pGD->m_iScreenMode = 1;
        m_pGD->m_iThemeID = 1;
        m_pGD->m_iNormalSparkValue = 5;
        m_pGD->m_iSmallVexmarStarValue = 7;
        m_pGD->m_fHoopTime = math::Fixed(1);
        m_pGD->m_fCloudBank = math::Fixed(10);
        m_pGD->m_iPegasusDistance = 1000;
    }

    // The whole leg as text: one line a frame.
    std::string Fly()
    {
        NewGameData();
        // Seeded before the world is built, so that draws from std::rand during set-up or flight
        // repeat in the second run.
        std::srand(2024);
        delete m_pPlayer;
        MakePlayer();
        m_pPlayer->m_pCollision->m_bEnabled = true;
        zoq::FG_Layer ground(false);
        ground.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        ground.Init(m_pPlayer, math::Vec2D(math::Fixed(), math::Fixed()), true);
        ground.m_bCountsDistance = true;
        zoq::FG_EntityLayer pickups;
        pickups.LoadBinaryData(FG_PHASE_TRAVEL);
        pickups.Init(m_pPlayer, math::Vec2D(math::Fixed(), math::Fixed()), true);
        zoq::ZOQ_VexmarManager vexmar;
        vexmar.Init(3, math::Fixed(1));
        vexmar.m_pPlayer = m_pPlayer;
        std::ostringstream out;
        const math::Fixed dt = math::Fixed::FromRaw(1092);
        for (int frame = 0; frame < 600; ++frame) {
            // The script: steady flight, a climb, a dive, boosting in between.
            const int vy = frame < 200 ? 0 : frame < 350 ? -60 : frame < 450 ? 80 : 0;
            m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(240 + (frame % 100)), math::Fixed(vy));
            // Boosts on frames 50-99, 200-249, 350-399 and 500-549, so the climb at 200 and the
            // dive at 350 both begin boosted.
            m_pPlayer->m_bBoosting = (frame / 50) % 3 == 1;
            m_pPlayer->m_fBoostFactor = m_pPlayer->m_bBoosting ? math::Fixed(2) : math::Fixed(1);
            m_pPlayer->SetRotation(math::Fixed::FromRaw(vy * 300));
            // The position is put back each frame, so the player's own movement never adds up over
            // the leg.
            m_pPlayer->SetPos(math::Vec2D(math::Fixed(120), math::Fixed(100)));
            m_pPlayer->Update(dt);
            ground.Update(dt);
            pickups.Update(dt);
            // The offset runs from 0 to 39 and stays out of the negative range, where nothing
            // spawns.
            vexmar.Update(dt, math::Fixed(frame % 40));
            // Raw fixed-point values show a difference in the last bit, which rounded decimals
            // could hide.
            out << frame << " p " << m_pPlayer->m_fEnergy.Raw() << ' ' << m_pPlayer->m_fSpeed.Raw() << ' '
                << m_pPlayer->m_iNormalStars << ' ' << m_pPlayer->m_iMagicStars << ' ' << m_pPlayer->m_iHoopsThisFlight
                << ' ' << m_pPlayer->m_fCloudGravity.Raw() << ' ' << m_pPlayer->m_iSectionsFlown << " ph "
                << m_pGD->m_iFGPhase << " g " << ground.m_vPos.x.Raw() << ',' << ground.m_vPos.y.Raw() << " s";
            for (const zoq::FG_PickupSection* s : pickups.m_lCurrSection)
                out << ' ' << s->m_iIndex << '@' << s->m_vPos.x.Raw();
            out << " o";
            for (const zoq::ZOQ_EntityManager& pool : pickups.m_aEntityManagers)
                for (int i = 0; i < pool.m_iNumActive; ++i) out << (pool.m_pEntities[i]->m_bEnabled ? '1' : '0');
            out << " v";
            for (int i = 0; i < vexmar.m_iNumEntities; ++i) {
                const zoq::FG_VexmarEntity* e = vexmar.m_pEntities[i];
                if (e->m_bEnabled) out << ' ' << e->m_eType << ':' << e->m_vPos.x.Raw() << ',' << e->m_vPos.y.Raw();
            }
            out << '\n';
        }
        return out.str();
    }
};

uint64_t Fnv1a(const std::string& p_s)
{
    uint64_t h = 1469598103934665603ull;
    // The unsigned char keeps bytes above 127 from being sign-extended before the xor. The product
    // wraps modulo 2^64, and an empty string returns the starting value.
    for (unsigned char c : p_s) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST_F(WorldRecordTest, TwoRunsOfOneScriptGiveTheSameRecordAndTheGolden)
{
    const std::string first = Fly();
    const std::string second = Fly();
    if (first != second) {
        std::ofstream("/tmp/zoq_world_first.txt") << first;
        std::ofstream("/tmp/zoq_world_second.txt") << second;
    }
    // Comparing inside ASSERT_TRUE keeps two 600-line strings out of the failure message; the
    // copies in /tmp can be compared instead. Stopping here also keeps a record that does not
    // repeat from being written as the golden.
    ASSERT_TRUE(first == second) << "the two runs differ";
    EXPECT_NE(std::string::npos, first.find(" o1")) << "objects are spawned";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx\n", static_cast<unsigned long long>(Fnv1a(first)));
    const std::string golden = std::string(FLIGHT_TEST_DIR) + "golden/world_record.txt";
    if (std::getenv("ZOQ_WRITE_FLIGHT_GOLDEN")) std::ofstream(golden) << hash;
    std::ifstream in(golden);
    std::string committed;
    // getline drops the newline that the hash carries, so it is added back below. A missing golden
    // reads as empty and fails the comparison.
    std::getline(in, committed);
    EXPECT_EQ(std::string(hash), committed + "\n") << "the world record changed";
}

}  // namespace
}  // namespace flighttest
