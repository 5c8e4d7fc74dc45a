// Scrolling layers: their picture lists and numbered pictures, scrolling,
// drift, counting and picture choice.
#include <gtest/gtest.h>

#include <set>

#include "FlightWorldTestSupport.h"
#include "flight/FG_Layer.h"

namespace flighttest {
namespace {

using zoq::FG_Layer;

// Checks FG_Layer by giving it pictures and list files made for each test, running its loading,
// Init and Update, and then reading its members directly. A layer shows two tiles that swap places
// as the camera passes them, so most tests look at the lead and trail tile indexes, their x
// positions and the texture each one holds. SetUp makes a player because the layer takes velocity
// and boost from it and counts passed sections on it. Lists has to run before LoadBinaryGFX, and
// Init before the camera or the clock moves anything.
class LayerTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        MakePlayer();
    }
    void Picture(const std::string& p_sPath, int p_iW = 100, int p_iH = 20)
    {
        // Four bytes a pixel, so the default 100 x 20 picture needs 8000 bytes; the cast makes the
        // product a size_t from its first factor on.
        Put(p_sPath, gfxtest::MakeRgbaPng(p_iW, p_iH, gfxtest::Bytes(size_t(p_iW) * p_iH * 4, 200)));
    }
    // Travel list of n pictures and orchard list of m, all 100 wide.
    void Lists(int p_iTravel, int p_iOrchard)
    {
        std::vector<std::string> names;
        for (int i = 0; i < p_iTravel; ++i) {
            names.push_back("t" + std::to_string(i));
            Picture("theme_gfx/bexil_01_travel/" + names.back() + ".png");
        }
        // The list holds bare names such as "t0"; folder and extension are not part of an entry.
        Put("theme_gfx/bexil_01_travel.bin", WriteLayerList(names));
        names.clear();
        for (int i = 0; i < p_iOrchard; ++i) {
            names.push_back("o" + std::to_string(i));
            Picture("theme_gfx/bexil_01_orchard/" + names.back() + ".png");
        }
        // A count of 0 still writes an orchard list, one without names.
        Put("theme_gfx/bexil_01_orchard.bin", WriteLayerList(names));
    }
    // Finds a tile's picture by comparing texture pointers. The pictures from Lists have the same
    // pixels, so their content could not tell them apart. A texture outside the chosen set gives
    // -1.
    int PictureIndex(const FG_Layer& p_layer, const gfx::Texture* p_pTex, bool p_bOrchard = false) const
    {
        const zoq::FG_Section* set = p_bOrchard ? p_layer.m_pOrchards : p_layer.m_pSections;
        const int n = p_bOrchard ? p_layer.m_iNumOrchards : p_layer.m_iNumSections;
        for (int i = 0; i < n; ++i)
            if (set[i].m_spTexture.get() == p_pTex) return i;
        return -1;
    }
    const gfx::Texture* LeadPicture(const FG_Layer& p_layer) const
    {
        return p_layer.m_pTiles[p_layer.m_iLeadTile]->GetTexture();
    }
    // Moves the camera past the leading tile so the next update swaps tiles.
    void PassLeadTile(FG_Layer& p_layer)
    {
        const gfx::Quad2D* lead = p_layer.m_pTiles[p_layer.m_iLeadTile];
        // With the lead tile at x 0 and 100 wide, the camera goes to 100, where the whole tile
        // lies to its left.
        MoveCamera(lead->GetX().ToInt() + p_layer.m_iTileWidth, 0);
        // Zero time keeps velocity from scrolling the layer, so what changes comes from the
        // camera's new place alone.
        p_layer.Update(math::Fixed());
    }
};

TEST_F(LayerTest, NumberedPicturesStopAtTheFirstGapAndTheTenthIsLookedForAs010)
{
    m_pGD->m_iScreenMode = 2;
    for (int k = 1; k <= 9; ++k) Picture("theme_gfx/bexil_01_travel/clouds_0" + std::to_string(k) + ".png");
    Picture("theme_gfx/bexil_01_travel/clouds_10.png");
    FG_Layer layer(false);
    layer.LoadGFX(FG_PHASE_TRAVEL, "clouds", false);
    // clouds_10.png is there but does not count, because the name tried after clouds_09 is
    // clouds_010.
    EXPECT_EQ(9, layer.m_iNumSections);
    Picture("theme_gfx/bexil_01_travel/clouds_010.png");
    Picture("theme_gfx/bexil_01_travel/clouds_11.png");
    layer.LoadGFX(FG_PHASE_TRAVEL, "clouds", false);
    // From 11 on the number stands without the extra zero. The second load also replaces the first
    // one's pictures: 11, not 9 + 11.
    EXPECT_EQ(11, layer.m_iNumSections);
    m_pGD->m_iScreenMode = 1;  // looks for ".zut" files, and takes the ".png" they are made from
    layer.LoadGFX(FG_PHASE_TRAVEL, "clouds", false);
    EXPECT_EQ(11, layer.m_iNumSections);
    layer.LoadGFX(FG_PHASE_TRAVEL, "clouds", true);
    // With the last argument true, one picture is taken although eleven are numbered.
    EXPECT_EQ(1, layer.m_iNumSections);
    layer.LoadGFX(FG_PHASE_TRAVEL, "nothing", false);
    EXPECT_EQ(0, layer.m_iNumSections);
    // One line in total, so the loads that found pictures did not raise the alarm.
    EXPECT_EQ(1, DebugLines("ALARM!!!! no files found for this layer"));
}

TEST_F(LayerTest, ListsLoadTheirPicturesAndRefuseBadNames)
{
    Lists(3, 4);
    FG_Layer layer(true);
    // One call with the travel phase fills both sets.
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    EXPECT_EQ(3, layer.m_iNumSections);
    EXPECT_EQ(4, layer.m_iNumOrchards);
    Put("theme_gfx/bexil_01_travel.bin", WriteLayerList({"t0", "../../../etc/x", std::string(30, 'n'), "t1"}));
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    // The path that climbs out of the folder and the 30-letter name are passed over without ending
    // the list: t1 comes after them and still loads.
    EXPECT_EQ(2, layer.m_iNumSections);
    Bytes bad = WriteLayerList({"t0"});
    Put32(bad, 4, 99);
    Put("theme_gfx/bexil_01_travel.bin", bad);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    // A list with a bad value at offset 4 is refused as a whole. Its good name t0 is not loaded,
    // and the two pictures from the load before are gone too.
    EXPECT_EQ(0, layer.m_iNumSections);
}

TEST_F(LayerTest, ALayerWithoutPicturesStaysEmptyAndHarmless)
{
    FG_Layer layer(true);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    EXPECT_EQ(1, DebugLines("LoadBinaryGFX Cannot open theme_gfx/bexil_01_travel.bin"));
    layer.Init(m_pPlayer, math::Vec2D(), true);
    layer.SetStartTextures();
    // Orchard mode makes the updates below ask for a switch to the orchard while that set is empty
    // as well.
    layer.m_bOrchardMode = true;
    for (int i = 0; i < 5; ++i) layer.Update(Fx(0.016));
    layer.Render();
    EXPECT_EQ(nullptr, layer.m_pTiles[0]);
}

TEST_F(LayerTest, RandomPicturesDoNotRepeatWithinTheList)
{
    Lists(3, 0);
    FG_Layer layer(false);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    for (int round = 0; round < 4; ++round) {
        // A new set for each round: three draws use up the list and it starts again, so a picture
        // may return in the next round but not within one.
        std::set<const gfx::Texture*> seen;
        for (int i = 0; i < 3; ++i) seen.insert(layer.DrawRandomSection().get());
        EXPECT_EQ(3u, seen.size()) << "round " << round;
    }
}

// The move in x is (1 - parallax + 328/65536) times the sum of velocity and drift parts. On the
// wide screen both parts grow by 1024/480: drift 10 for half a second gives 10 x 0.5 x 2.13333 x
// 1.005 = 10.72. On the small screens drift ignores the time step, hence 10.05 for both 0.5 and
// 0.25 seconds.
TEST_F(LayerTest, ScrollingFollowsVelocityParallaxBoostAndDrift)
{
    Lists(3, 0);
    struct Case {
        int mode;
        double parallaxX, velocityX, boost, drift, dt;
        double dxExpected;
    };
    const Case cases[] = {
        {1, 1, 1000, 1, 0, 1, 5.0049},    // only the boost term 328/65536 of a still layer
        {1, 0.5, 100, 1, 0, 0.5, 25.25},  // (1 - 0.5 + 0.005) x 100 x 0.5
        {1, 0, 0, 1, 10, 0.5, 10.05},     // drift once per frame on the small screens
        {0, 0, 0, 1, 10, 0.25, 10.05},    //
        {2, 0, 0, 1, 10, 0.5, 10.72},     // per second and scaled on the wide one
        {2, 1, 1000, 2, 0, 1, 21.35},     // 2.13333 x 1000 x 2 x 0.0050049
    };
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        FG_Layer layer(false);
        layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        layer.Init(m_pPlayer, math::Vec2D(Fx(c.parallaxX), math::Fixed(1)), false);
        layer.m_vDrift = math::Vec2D(Fx(c.drift), math::Fixed());
        // Far to the left of the layer, the camera neither passes a tile nor calls for the left
        // edge to be closed, so only scrolling moves the position.
        MoveCamera(-1000, 0);
        m_pPlayer->m_vVelocity = math::Vec2D(Fx(c.velocityX), math::Fixed());
        m_pPlayer->m_fBoostFactor = Fx(c.boost);
        layer.Update(Fx(c.dt));
        // The layer goes left when the player flies right, hence the minus sign; the tolerance
        // takes up fixed-point rounding.
        EXPECT_NEAR(-c.dxExpected, layer.m_vPos.x.ToFloat(), 0.02) << "mode " << c.mode << " parallax " << c.parallaxX;
        EXPECT_NEAR(layer.m_vPos.x.ToFloat() + 100, layer.m_pTiles[layer.m_iTrailTile]->GetX().ToFloat(), 0.01);
    }
    m_pPlayer->m_fBoostFactor = math::Fixed(1);
}

TEST_F(LayerTest, NoGapOpensAtTheLeftEdge)
{
    Lists(3, 0);
    FG_Layer layer(false);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), false);
    layer.SetWorldPos(math::Vec2D(math::Fixed(30), math::Fixed(0)));
    // The layer starts at 30, so a camera at 20 would show 10 empty pixels on the left.
    MoveCamera(20, 0);
    layer.Update(math::Fixed());
    // The lead tile is pulled to 5 pixels left of the camera, while the other stays at 30 + 100.
    EXPECT_EQ(15, layer.m_pTiles[layer.m_iLeadTile]->GetX().ToInt());
    EXPECT_EQ(130, layer.m_pTiles[layer.m_iTrailTile]->GetX().ToInt()) << "the other tile follows the unmoved x";
}

TEST_F(LayerTest, ScaledTilesStandSideBySideWithoutOverlap)
{
    // Pictures 100 wide: a tile drawn at scale s covers 100 s pixels, and the
    // next tile starts where it ends (whole pixels), also for a scale with a
    // fraction.
    Lists(3, 0);
    const struct {
        double scale;
        int width;
    } cases[] = {{1, 100}, {2, 200}, {2.5, 250}, {1024.0 / 480, 213}, {0.75, 75}};
    for (const auto& c : cases) {
        FG_Layer layer(false);
        layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), false);
        layer.SetScale(math::Vec2D(Fx(c.scale), Fx(c.scale)));
        layer.SetWorldPos(math::Vec2D(math::Fixed(40), math::Fixed(0)));
        // SetWorldPos must already use the scaled width, as no update has run yet. At 1024/480 the
        // width is 213.33, cut to 213, so the second tile starts at 253.
        EXPECT_EQ(40 + c.width, layer.m_pTiles[1]->GetX().ToInt()) << "scale " << c.scale;
        MoveCamera(0, 0);
        layer.Update(math::Fixed());
        EXPECT_EQ(c.width, layer.m_iTileWidth) << "scale " << c.scale;
        // With the camera at 0 and the layer at 40 the lead tile may be pulled left, so only the
        // trailing tile is compared.
        EXPECT_EQ(40 + c.width, layer.m_pTiles[layer.m_iTrailTile]->GetX().ToInt()) << "scale " << c.scale;
    }
}

TEST_F(LayerTest, PassedTilesCountSectionsAndEarnTheDistanceBadgeOutsideTheTutorial)
{
    Lists(3, 0);
    m_pGD->m_iPegasusDistance = 3;
    // The tutorial has to come first: the second pass unlocks the badge in the shared game data,
    // and it would then no longer be locked for a tutorial check.
    for (bool tutorial : {true, false}) {
        m_pGD->m_bFlightHowToPlayFirstTime = tutorial;
        // A new player starts its section counters at zero, and is made after the tutorial flag is
        // set.
        delete m_pPlayer;
        MakePlayer();
        FG_Layer layer(false);
        layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), false);
        layer.m_bCountsDistance = true;
        for (int i = 0; i < 3; ++i) PassLeadTile(layer);
        EXPECT_EQ(tutorial ? 0 : 3, m_pPlayer->m_iSectionsFlown);
        EXPECT_EQ(m_pPlayer->m_iSectionsFlown, m_pPlayer->m_iLegSectionsFlown);
        // Three passed tiles meet the distance of 3 exactly, which is enough for the badge.
        EXPECT_EQ(tutorial, m_pGD->m_BadgeData.IsBadgeLocked(24)) << "tutorial " << tutorial;
    }
}

TEST_F(LayerTest, InOrderPicturesCycleAndOrchardModeLeadsIntoTheOrchard)
{
    Lists(3, 5);
    FG_Layer layer(true);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), false);
    EXPECT_EQ(0, PictureIndex(layer, layer.m_pTiles[0]->GetTexture()));
    EXPECT_EQ(1, PictureIndex(layer, layer.m_pTiles[1]->GetTexture()));
    PassLeadTile(layer);
    EXPECT_EQ(2, PictureIndex(layer, layer.m_pTiles[0]->GetTexture())) << "the passed tile took the next picture";
    layer.m_bOrchardMode = true;
    layer.m_bRandomOrder = true;
    PassLeadTile(layer);
    EXPECT_EQ(FG_PHASE_ORCHARD, m_pGD->m_iFGPhase);
    // The first orchard tile is picture 1 even though random order is on, so the way into the
    // orchard is fixed.
    EXPECT_EQ(1, PictureIndex(layer, layer.m_pTiles[layer.m_iTrailTile]->GetTexture(), true));
    // Random picks come from pictures 2, 3 and 4 only. Six passes outlast these three, so the
    // restart of the used list is covered too.
    for (int i = 0; i < 6; ++i) {
        PassLeadTile(layer);
        EXPECT_GE(PictureIndex(layer, layer.m_pTiles[layer.m_iTrailTile]->GetTexture(), true), 2);
    }
    layer.SetStartTextures();
    // Once the phase is orchard, the start pictures come from the orchard set as well.
    EXPECT_EQ(0, PictureIndex(layer, LeadPicture(layer), true));
}

TEST_F(LayerTest, ShortOrchardSetsNeverTrap)
{
    for (int orchards : {1, 2}) {
        Lists(3, orchards);
        // The round before leaves the shared phase at orchard, so it is put back before a new
        // layer flies in.
        m_pGD->m_iFGPhase = FG_PHASE_TRAVEL;
        FG_Layer layer(true);
        layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(1)), true);
        layer.m_bOrchardMode = true;
        for (int i = 0; i < 4; ++i) PassLeadTile(layer);
        EXPECT_EQ(FG_PHASE_ORCHARD, m_pGD->m_iFGPhase);
        // Sets this short have no picture from index 2 on to draw, so the last one stays in use:
        // index 0 of one, index 1 of two.
        EXPECT_EQ(orchards - 1, PictureIndex(layer, layer.m_pTiles[layer.m_iTrailTile]->GetTexture(), true));
    }
}

TEST_F(LayerTest, LandingPutsTilesBackAtTheirStartHeight)
{
    Lists(3, 0);
    FG_Layer layer(false);
    layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
    layer.Init(m_pPlayer, math::Vec2D(math::Fixed(1), math::Fixed(0)), false);
    layer.SetWorldPos(math::Vec2D(math::Fixed(0), math::Fixed(-224)));
    MoveCamera(-1000, 0);
    m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(), math::Fixed(100));
    layer.Update(math::Fixed(1));
    // Velocity 100 for one second at parallax 0 lifts the layer from -224 to -324.
    EXPECT_EQ(-324, layer.m_vPos.y.ToInt());
    layer.ResetLayerInY();
    // Both tiles return to the height given to SetWorldPos, not to zero.
    EXPECT_EQ(-224, layer.m_pTiles[0]->GetY().ToInt());
    EXPECT_EQ(-224, layer.m_pTiles[1]->GetY().ToInt());
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

// After count + 10 drawn repeats the list starts again with the fallback
// picture; any other draw takes an unused index.
TEST(DrawWithoutRepeat, TooManyRepeatsRestartTheListWithTheFallback)
{
    int fallbacks = 0;
    for (unsigned seed = 0; seed < 5000; ++seed) {
        std::srand(seed);
        // Indexes 0 and 1 are used and the third slot is room for the next pick, so only 2 is
        // free. A result of 0 can therefore only be the fallback.
        int used[3] = {0, 1, 0};
        int count = 2;
        const int k = zoq::DrawWithoutRepeat(3, 0, used, count, 0);
        if (k == 0) {
            ++fallbacks;
            EXPECT_EQ(0, count) << seed;
        } else {
            EXPECT_EQ(2, k) << seed;
            EXPECT_EQ(0, count) << "a full list starts again";
        }
    }
    // Each draw repeats with a chance of 2 in 3, so thirteen in a row come up in about 0.5% of the
    // seeds, some 26 of 5000.
    EXPECT_GT(fallbacks, 0) << "some seed repeats thirteen times";
    int used[1] = {0};
    int count = 0;
    // The fallback 7 differs from every index used above, so it must come from the argument.
    EXPECT_EQ(7, zoq::DrawWithoutRepeat(0, 0, used, count, 7)) << "an empty set gives the fallback";
}

}  // namespace
}  // namespace flighttest
