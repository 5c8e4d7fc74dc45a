// The pick-up layer: section files, section widths, scrolling, the choice of
// new sections and the pools they re-spawn.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/FG_EntityLayer.h"

namespace flighttest {
namespace {

using zoq::FG_EntityLayer;
using zoq::FG_PickupSection;

// Load writes a travel section file and has the layer read it, Start attaches the player and puts
// the camera at the origin, and PassLeadSection forces one change of section. The tests then look
// at the layer's two live slots, its loaded sections and its two object pools. The layer is
// created after the player and destroyed before the base fixture is torn down.
class EntityLayerTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        MakePlayer();
        m_pLayer.reset(new FG_EntityLayer());
    }
    void TearDown() override
    {
        m_pLayer.reset();
        FlightWorldTest::TearDown();
    }
    void Load(const Bytes& p_bytes)
    {
        // The path must be the one LoadBinaryData opens for the travel phase, otherwise the layer
        // stays empty.
        Put("sections/bexil_01_travel.bin", p_bytes);
        m_pLayer->LoadBinaryData(FG_PHASE_TRAVEL);
    }
    void Start()
    {
        m_pLayer->Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), true);
        MoveCamera(0, 0);
    }
    // Scrolls the leading section out of view: one update with the camera past its right edge.
    void PassLeadSection()
    {
        // Follows the lead slot without a check, so at least one section must be loaded and Start
        // must have run.
        const FG_PickupSection* lead = m_pLayer->m_lCurrSection[m_pLayer->m_iLeadSection];
        MoveCamera(lead->m_vPos.x.ToInt() + lead->m_iWidth, 0);
        m_pLayer->Update(math::Fixed());
    }
    std::unique_ptr<FG_EntityLayer> m_pLayer;
};

// Widths run 200, 210, 220 and so on, and odd sections get one object more than even ones. The
// differing counts let a test notice a pool still filled for the previous section.
std::vector<WSection> Sections(int p_iCount, int p_iObjects = 2)
{
    std::vector<WSection> out;
    for (int i = 0; i < p_iCount; ++i) {
        WSection s;
        s.width = 200 + 10 * i;
        for (int k = 0; k < p_iObjects + (i % 2); ++k) s.objects.push_back({20 * k, 50, k % 12});
        out.push_back(s);
    }
    return out;
}

TEST_F(EntityLayerTest, WidthsAreScaledAndTruncatedOnTheWideScreen)
{
    struct Case {
        int mode, width, expected;
    };
    // Mode 2 widens by 1024 / 480, so 100 becomes 213.33 and is cut to 213. The other modes keep
    // the width.
    for (const Case& c : {Case{2, 480, 1024}, Case{2, 100, 213}, Case{1, 480, 480}, Case{0, 100, 100}})
        EXPECT_EQ(c.expected, FG_EntityLayer::ScaledWidth(c.width, c.mode)) << c.mode << " " << c.width;
    // Set before Load, because the stored widths are already scaled when loading ends.
    m_pGD->m_iScreenMode = 2;
    Load(WriteSectionFile({{480, {{1, 1, 0}}}, {100, {}}, {300, {}}}));
    ASSERT_EQ(3, m_pLayer->m_iNumSections);
    EXPECT_EQ(1024, m_pLayer->m_pSections[0].m_iWidth);
    EXPECT_EQ(213, m_pLayer->m_pSections[1].m_iWidth);
}

TEST_F(EntityLayerTest, BothPoolsTakeTheSizeOfTheFullestSection)
{
    // The sections hold 1, 3 and 0 objects. Pools pass from section to section, so both need room
    // for the fullest one, 3.
    Load(WriteSectionFile({{480, {{1, 1, 0}}}, {200, {{1, 1, 0}, {2, 2, 1}, {3, 3, 2}}}, {300, {}}}));
    EXPECT_EQ(3, m_pLayer->m_iMaxObjects);
    EXPECT_EQ(3, m_pLayer->m_aEntityManagers[0].m_iNumEntities);
    EXPECT_EQ(3, m_pLayer->m_aEntityManagers[1].m_iNumEntities);
}

TEST_F(EntityLayerTest, ANewSectionIsNeverLiveAndTakesTheLeavingPool)
{
    // Two of the four sections are live at a time, which leaves two to choose from at every pass.
    Load(WriteSectionFile(Sections(4)));
    Start();
    for (int i = 0; i < 40; ++i) {
        const FG_PickupSection* trail = m_pLayer->m_lCurrSection[m_pLayer->m_iTrailSection];
        const FG_PickupSection* lead = m_pLayer->m_lCurrSection[m_pLayer->m_iLeadSection];
        // Pool and width are saved before the pass, since afterwards the lead slot holds the
        // former trailing section.
        const zoq::ZOQ_EntityManager* leadPool = lead->m_pManager;
        const int leadWidth = lead->m_iWidth;
        PassLeadSection();
        const FG_PickupSection* fresh = m_pLayer->m_lCurrSection[m_pLayer->m_iTrailSection];
        ASSERT_NE(fresh, trail) << "step " << i;
        ASSERT_NE(fresh, lead) << "step " << i;
        EXPECT_EQ(leadPool, fresh->m_pManager);
        // A pool has three places, but a section with two objects may have only two active; a
        // leftover from the section that left would show here.
        EXPECT_EQ(fresh->m_iNumObjects, fresh->m_pManager->m_iNumActive);
        EXPECT_EQ(trail, m_pLayer->m_lCurrSection[m_pLayer->m_iLeadSection]);
        EXPECT_EQ((trail->m_vPos.x + math::Fixed(leadWidth)).Raw(), fresh->m_vPos.x.Raw());
    }
    EXPECT_EQ(0, DebugLines("Shouldn't happen!!!"));
}

TEST_F(EntityLayerTest, FewSectionsOrNoneNeverTrapOrHang)
{
    for (int count : {0, 1, 2, 3}) {
        // A new layer for each count keeps sections of the previous round from hiding an empty
        // load.
        m_pLayer.reset(new FG_EntityLayer());
        Load(WriteSectionFile(Sections(count)));
        Start();
        for (int i = 0; i < 20; ++i) {
            // With no sections there is no lead to follow, so the layer is updated directly.
            if (count > 0)
                PassLeadSection();
            else
                m_pLayer->Update(Fx(0.016));
        }
        m_pLayer->Render();
        if (count > 0) {
            // Even a single loaded section must not fill both slots at once.
            EXPECT_NE(m_pLayer->m_lCurrSection[0], m_pLayer->m_lCurrSection[1]) << count;
        }
    }
}

TEST_F(EntityLayerTest, PhasesWithoutASectionFileLeaveTheLayerEmpty)
{
    Put("sections/bexil_01_boss.bin", WriteSectionFile(Sections(3)));
    // The boss file exists here, yet these phases must not pick it up.
    for (FG_Phase phase : {FG_PHASE_ORCHARD, FG_PHASE_RIVAL_CAUGHT}) {
        m_pLayer->LoadBinaryData(phase);
        EXPECT_EQ(0, m_pLayer->m_iNumSections);
    }
    m_pLayer->LoadBinaryData(FG_PHASE_PURSUIT_DISTANCE_REACHED);
    EXPECT_EQ(3, m_pLayer->m_iNumSections);
    m_pLayer->LoadBinaryData(FG_PHASE_TRAVEL);
    // A failed open has to empty the layer; the three sections loaded just before must not remain.
    EXPECT_EQ(0, m_pLayer->m_iNumSections);
    EXPECT_EQ(1, DebugLines("LoadBinaryData Cannot open sections/bexil_01_travel.bin"));
    Start();
    m_pLayer->Update(Fx(0.016));
}

TEST_F(EntityLayerTest, BadSectionsAreLeftOutAndTheRestFly)
{
    Bytes b = WriteSectionFile(Sections(4));
    // Section records start at byte 9 and take 16 bytes each. Records 1 and 2 are damaged, so 0
    // and 3 are the two that remain, and the passes below must work with no spare section.
    Put32(b, 9 + 16 * 1, 0);           // width 0
    Put32(b, 9 + 16 * 2 + 8, 100000);  // objects beyond the file
    Load(b);
    EXPECT_EQ(2, m_pLayer->m_iNumSections);
    Start();
    for (int i = 0; i < 10; ++i) PassLeadSection();
}

TEST_F(EntityLayerTest, ScrollsWithThePlayerAndItsVerticalForces)
{
    Load(WriteSectionFile(Sections(3)));
    m_pLayer->Init(m_pPlayer, math::Vec2D(Fx(0.5), Fx(0.5)), true);
    // The layer moves left by about 50 px a step, so a camera far to the left keeps the lead
    // section from being passed during the test.
    MoveCamera(-5000, 0);
    m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(100), math::Fixed(10));
    m_pPlayer->m_fGravity = math::Fixed(30);
    m_pPlayer->m_fLift = math::Fixed(20);
    // A step of one second makes the distance moved equal to the speed, which keeps the expected
    // values easy to work out.
    m_pLayer->Update(math::Fixed(1));
    // dx = 100 x (0.5 + 0.0050049); dy = (10 + 30 - 20) x 0.5
    EXPECT_NEAR(-50.5, m_pLayer->m_vPos.x.ToFloat(), 0.01);
    EXPECT_NEAR(-10, m_pLayer->m_vPos.y.ToFloat(), 0.01);
    m_pPlayer->m_bVerticalScroll = false;
    m_pLayer->Update(math::Fixed(1));
    // The position adds up over both updates: -10 from the first, then 10 x 0.5 = 5 more, as
    // gravity and lift no longer count.
    EXPECT_NEAR(-15, m_pLayer->m_vPos.y.ToFloat(), 0.01) << "without vertical scroll only the velocity counts";
}

}  // namespace
}  // namespace flighttest
