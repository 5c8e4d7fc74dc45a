// Emission, the pool, death rules, settings and bounds of emitters.
#include <climits>
#include <vector>

#include "support/ThreadCpuTime.h"
#include "PfxTestSupport.h"
#include "ZUL_String.h"
#include "ent/ENT_Property.h"
#include "ent/ENT_PropertyStream.h"

namespace pfxtest {
namespace {

// Applies one property to an entity through a property stream.
void Apply(ent::Entity& p_entity, ent::E_PropertyType p_eType, const char* p_szName, const void* p_pValue)
{
    ent::PropertyStream stream(ent::PropertyStream::MODE_APPLY);
    ent::Property* pProperty = ent::Property::CreateFromTypeId(static_cast<unsigned char>(p_eType));
    pProperty->SetName(p_szName);
    // The value is passed as an untyped pointer, so it must point to the type that p_eType stands
    // for.
    pProperty->SetValue(p_pValue);
    stream.AddProperty(pProperty);
    p_entity.Serialize(&stream);
}

// The same as Apply but with the value as text, so the conversion from text is covered too, such
// as turning an enum literal into its number.
void ApplyText(ent::Entity& p_entity, ent::E_PropertyType p_eType, const char* p_szName, const char* p_szText)
{
    ent::PropertyStream stream(ent::PropertyStream::MODE_APPLY);
    ent::Property* pProperty = ent::Property::CreateFromTypeId(static_cast<unsigned char>(p_eType));
    pProperty->SetName(p_szName);
    pProperty->SetString(p_szText);
    stream.AddProperty(pProperty);
    p_entity.Serialize(&stream);
}

// Goes through the property and not the field, because applying the property is what rebuilds the
// pool to the new size.
void SetPool(pfx::Emitter& p_e, int p_iCount)
{
    Apply(p_e, ent::PT_INT, "Num Particles", &p_iCount);
}

// Gives each test an effect with one emitter and a pool of 100. Tests drive the emitter directly,
// or through the effect when they need its control or its bounds.
class EmitterTest : public PfxTest {
protected:
    void SetUp() override
    {
        PfxTest::SetUp();
        m_pEffect = new pfx::Effect();
        m_pEmitter = m_pEffect->AddEmitter();
        SetPool(*m_pEmitter, 100);
    }
    void TearDown() override
    {
        // The effect goes before the base class tears down, in the reverse order of SetUp.
        delete m_pEffect;
        PfxTest::TearDown();
    }
    // Equal bounds without the random flag make the rate exact and use up no random numbers.
    void SetBirthRate(double p_d) { m_pEmitter->m_rBirthRate = ent::FloatRange{false, F(p_d), F(p_d)}; }
    // Sets the type through its property and the ranges directly, each with equal bounds, so the
    // size, spacing and number of bursts are exact.
    void MakeBurst(int p_iParticles, double p_dBetween, int p_iBursts)
    {
        ApplyText(*m_pEmitter, ent::PT_ENUM, "Emitter Type", "Burst");
        m_pEmitter->m_rNumBurstParticles = ent::IntRange{false, p_iParticles, p_iParticles};
        m_pEmitter->m_rTimeBetweenBursts = ent::FloatRange{false, F(p_dBetween), F(p_dBetween)};
        m_pEmitter->m_rNumBursts = ent::IntRange{false, p_iBursts, p_iBursts};
    }

    pfx::Effect* m_pEffect = nullptr;
    // Belongs to m_pEffect and goes with it, so TearDown does not delete it separately.
    pfx::Emitter* m_pEmitter = nullptr;
};

// ---- emission counts ----------------------------------------------------------

TEST_F(EmitterTest, ContinuousRateDropsTheFractionOfEachProduct)
{
    SetBirthRate(15);
    m_pEmitter->Start();
    for (int i = 1; i <= 10; ++i) {
        m_pEmitter->Update(F(0.1));
        EXPECT_EQ(i, LiveCount(*m_pEmitter)) << "update " << i;
        EXPECT_EQ(0, m_pEmitter->m_fEmitAccumulator.Raw());
    }
}

// At 10 a second, 0.05 s is worth half a particle. Since nothing is born, the time is kept, and
// the next 0.05 s completes one particle and empties the accumulator.
TEST_F(EmitterTest, ContinuousRateKeepsTimeUntilAParticleIsDue)
{
    SetBirthRate(10);
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.05));
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    EXPECT_EQ(F(0.05), m_pEmitter->m_fEmitAccumulator);
    m_pEmitter->Update(F(0.05));
    EXPECT_EQ(1, LiveCount(*m_pEmitter));
    EXPECT_EQ(0, m_pEmitter->m_fEmitAccumulator.Raw());
}

// The first burst comes with the first update, at 0.25 s, and the next is due a second later, at
// 1.25 s, which is the fifth update. After that no bursts are left and the count stays at 6.
TEST_F(EmitterTest, BurstsComeAtTheirIntervalUntilNoneAreLeft)
{
    MakeBurst(3, 1.0, 2);
    m_pEmitter->Start();
    const int aExpected[] = {3, 3, 3, 3, 6, 6, 6, 6, 6, 6};
    for (int i = 0; i < 10; ++i) {
        m_pEmitter->Update(F(0.25));
        EXPECT_EQ(aExpected[i], LiveCount(*m_pEmitter)) << "update " << i;
    }
    EXPECT_EQ(0, m_pEmitter->m_iBurstsLeft);
}

// The upper bound of a random integer range is excluded, so 1 to 3 gives one or two bursts. The
// many seeds make sure that both turn up.
TEST_F(EmitterTest, RandomNumberOfBurstsNeverReachesTheMaximum)
{
    bool bSeen[4] = {};
    for (unsigned seed = 1; seed < 60; ++seed) {
        std::srand(seed);
        MakeBurst(1, 0.1, 0);
        // Replaces the count of 0 passed to MakeBurst just above.
        m_pEmitter->m_rNumBursts = ent::IntRange{true, 1, 3};
        // Clears the particles and the state of the previous seed, which would otherwise add to
        // this round's count.
        m_pEmitter->Reset();
        m_pEmitter->Start();
        const int iBursts = m_pEmitter->m_iBurstsLeft;
        ASSERT_GE(iBursts, 1);
        ASSERT_LE(iBursts, 2);
        bSeen[iBursts] = true;
        // Four seconds in all, well past the 0.1 s between bursts, so every burst that was drawn
        // has happened.
        for (int i = 0; i < 20; ++i) m_pEmitter->Update(F(0.2));
        EXPECT_EQ(iBursts, LiveCount(*m_pEmitter));
    }
    EXPECT_TRUE(bSeen[1] && bSeen[2]);
}

// A rate of 30000 over one second asks for 30000 births, but the pool holds 10. The live counter
// has to agree with the length of the list.
TEST_F(EmitterTest, OneUpdateSpawnsAtMostOnePoolOfParticles)
{
    SetPool(*m_pEmitter, 10);
    SetBirthRate(30000);
    m_pEmitter->Start();
    m_pEmitter->Update(F(1.0));
    EXPECT_EQ(10, LiveCount(*m_pEmitter));
    EXPECT_EQ(10, m_pEmitter->m_iNumLive);
}

// The single spot of a burst is drawn at every update, also at those that
// spawn nothing, so the spot of the second burst is the third draw.
TEST_F(EmitterTest, TheSingleSpotIsDrawnAtEveryUpdate)
{
    MakeBurst(2, 0.1, -1);
    m_pEmitter->m_bBurstFromSingleSpot = true;
    m_pEmitter->m_rPosition =
        ent::Vec3DRange{true, math::Vec3D(F(-8), F(-8), F(-8)), math::Vec3D(F(8), F(8), F(8)), false};
    std::srand(77);
    std::vector<math::Vec3D> spots;
    // Works out the spots ahead by making the same draws from the same seed. The forecast holds as
    // long as the emitter draws nothing else between its spots.
    for (int i = 0; i < 3; ++i) spots.push_back(pfx::RandVec3(m_pEmitter->m_rPosition));
    // If the second and third spots were equal, the test could not tell whether the middle update
    // had drawn one.
    ASSERT_NE(spots[1].x, spots[2].x);

    std::srand(77);
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.05));  // a burst at the first spot
    m_pEmitter->Update(F(0.05));  // no burst; the second spot is drawn all the same
    m_pEmitter->Update(F(0.05));  // a burst at the third spot
    ASSERT_EQ(4, LiveCount(*m_pEmitter));
    const pfx::Particle* p = m_pEmitter->m_pLiveHead;
    for (int i = 0; i < 4; ++i, p = p->m_pNext) {
        // The live list runs from newest to oldest, so the first two entries belong to the second
        // burst, at spot index 2, and the last two to the first burst, at index 0.
        const math::Vec3D& want = spots[i < 2 ? 2 : 0];
        EXPECT_EQ(want.x, p->m_vPos.x) << i;
        EXPECT_EQ(want.y, p->m_vPos.y) << i;
        EXPECT_EQ(want.z, p->m_vPos.z) << i;
    }
}

// A burst count from a file as large as an int, following an emitter with
// nothing alive, spawns nothing and returns at once.
TEST_F(EmitterTest, AHugeBurstFollowingAnIdleEmitterSpawnsNothingAtOnce)
{
    pfx::Emitter* pFollower = m_pEffect->AddEmitter();
    SetPool(*pFollower, 20);
    pFollower->SetFollowingEmitterByName(m_pEmitter->m_szName);
    ASSERT_EQ(m_pEmitter, pFollower->m_pFollowing);
    pFollower->m_eType = pFollower->m_eStartType = pfx::ET_BURST;
    pFollower->m_rNumBurstParticles = ent::IntRange{false, INT_MAX, INT_MAX};
    pFollower->m_rNumBursts = ent::IntRange{false, -1, -1};
    pFollower->Start();
    // Measures the CPU time of this thread and not the time on the clock, so a busy machine does
    // not make the test fail.
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < 10; ++i) pFollower->Update(F(0.1));
    const double ms = (ThreadCpuSeconds() - start) * 1000.0;
    EXPECT_EQ(0, LiveCount(*pFollower));
    EXPECT_LT(ms, 1000);
    // Once the followed emitter has a particle, the burst is bounded by the pool.
    m_pEmitter->EmitParticle(math::Vec3D());
    // Makes a burst due at the next update, whatever the interval has left to run.
    pFollower->m_fNextBurst = math::Fixed();
    pFollower->Update(F(0.1));
    EXPECT_EQ(20, LiveCount(*pFollower));
}

// Without records Update leaves before it counts any time, so the time since the start stays at
// zero after a full second.
TEST_F(EmitterTest, APoolOfNoParticlesNeverUpdates)
{
    SetPool(*m_pEmitter, 0);
    SetBirthRate(100);
    m_pEmitter->Start();
    m_pEmitter->Update(F(1.0));
    EXPECT_EQ(nullptr, m_pEmitter->m_pLiveHead);
    EXPECT_EQ(0, m_pEmitter->m_fTimeSinceStart.Raw());
}

// The second update reaches the delay of 0.5 s exactly and already emits. It gives 100 * 0.25 = 25
// for its own quarter second; counting the first one too would give 50.
TEST_F(EmitterTest, NothingHappensDuringTheDelay)
{
    SetBirthRate(100);
    m_pEmitter->m_fDelay = F(0.5);
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.25));
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    m_pEmitter->Update(F(0.25));  // the first quarter second was not counted
    EXPECT_EQ(25, LiveCount(*m_pEmitter));
}

// ---- random draws -------------------------------------------------------------

TEST(PfxRandom, DrawsFollowRand)
{
    std::srand(77);
    const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand();
    std::srand(77);
    const ent::FloatRange fr{true, F(1.0), F(3.0)};
    // The fraction has 4096 steps with raw values from 0 to 4095 * 16 = 65520. It is multiplied by
    // the span 3 - 1 = 2 and added to the minimum.
    EXPECT_EQ(F(1.0) + F(2.0) * Raw((r1 % 4096) * 16), pfx::RandFloat(fr));
    const ent::IntRange ir{true, 5, 9};
    // The span 9 - 5 = 4 is the divisor, so the results are 5 to 8.
    EXPECT_EQ(5 + r2 % 4, pfx::RandInt(ir));
    const ent::Vec3DRange vr{true, math::Vec3D(F(0), F(0), F(0)), math::Vec3D(F(1), F(2), F(4)), false};
    const math::Vec3D v = pfx::RandVec3(vr);
    // Each component takes a draw of its own, x the third and y the fourth.
    EXPECT_EQ(Raw((r3 % 4096) * 16), v.x);
    EXPECT_EQ(F(2) * Raw((r4 % 4096) * 16), v.y);
}

// No draw may be used up when the result is already certain, or later values would shift. That
// includes a random range with equal bounds, whose span of 0 could not serve as a divisor.
TEST(PfxRandom, RangesWithoutTheRandomFlagGiveTheMinimumAndDrawNothing)
{
    std::srand(5);
    const int r = std::rand();
    std::srand(5);
    EXPECT_EQ(F(2.5), pfx::RandFloat(ent::FloatRange{false, F(2.5), F(9)}));
    EXPECT_EQ(4, pfx::RandInt(ent::IntRange{false, 4, 9}));
    EXPECT_EQ(4, pfx::RandInt(ent::IntRange{true, 4, 4}));
    // The generator still returns its first value for this seed, so the three calls above took
    // nothing from it.
    EXPECT_EQ(r, std::rand());
}

// With the shared flag all components come from the range of x. Here y and z have bounds of 5 to 9
// and still get a value below 1.
TEST(PfxRandom, SharedFractionGivesOneValueForAllComponents)
{
    const ent::Vec3DRange vr{true, math::Vec3D(F(0), F(5), F(5)), math::Vec3D(F(1), F(9), F(9)), true};
    for (int i = 0; i < 20; ++i) {
        const math::Vec3D v = pfx::RandVec3(vr);
        EXPECT_EQ(v.x, v.y);
        EXPECT_EQ(v.x, v.z);
        EXPECT_LT(v.x, F(1));
    }
}

TEST(PfxRandom, IntRangesStayBelowTheMaximumAndSurviveExtremeBounds)
{
    for (int i = 0; i < 200; ++i) {
        const int v = pfx::RandInt(ent::IntRange{true, -3, 3});
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        // The span is 4 - 10 = -6, and a remainder by -6 of a non-negative number is 0 to 5, so
        // the result is 10 to 15.
        const int w = pfx::RandInt(ent::IntRange{true, 10, 4});  // reversed: above the minimum
        EXPECT_GE(w, 10);
        EXPECT_LT(w, 16);
        // The distance between these bounds does not fit in an int. The value is not checked, just
        // that the call copes with them.
        pfx::RandInt(ent::IntRange{true, INT_MIN, INT_MAX});
    }
}

TEST(PfxRandom, ColourChannelsAreBytesOver255)
{
    const math::Vec3D c = pfx::RandColor(ent::Color3bRange{false, {255, 0, 51}, {0, 0, 0}, false});
    EXPECT_EQ(F(1), c.x);
    EXPECT_EQ(F(0), c.y);
    // Computed by the same fixed-point division, so that rounding matches; a literal 0.2 might
    // differ in the last bits.
    EXPECT_EQ(math::Fixed(51) / math::Fixed(255), c.z);
    for (int i = 0; i < 100; ++i) {
        // Green has equal bounds and stays constant, while red and blue stay below their maximum
        // as the integer ranges do.
        const math::Vec3D d = pfx::RandColor(ent::Color3bRange{true, {0, 100, 7}, {10, 100, 9}, false});
        EXPECT_LT(d.x, math::Fixed(10) / math::Fixed(255));
        EXPECT_EQ(math::Fixed(100) / math::Fixed(255), d.y);
        EXPECT_GE(d.z, math::Fixed(7) / math::Fixed(255));
        EXPECT_LT(d.z, math::Fixed(9) / math::Fixed(255));
    }
}

// ---- the pool -----------------------------------------------------------------

TEST_F(EmitterTest, AFullPoolRebirthsItsOldestLiveParticle)
{
    SetPool(*m_pEmitter, 3);
    m_pEmitter->Start();
    pfx::Particle* p1 = m_pEmitter->EmitParticle(math::Vec3D());
    pfx::Particle* p2 = m_pEmitter->EmitParticle(math::Vec3D());
    pfx::Particle* p3 = m_pEmitter->EmitParticle(math::Vec3D());
    EXPECT_EQ(p3, m_pEmitter->m_pLiveHead);
    EXPECT_EQ(p1, m_pEmitter->m_pLiveTail);
    // An age that a newborn cannot have, so the zero below proves that the record was reset.
    p1->m_fAge = F(9);
    pfx::Particle* p4 = m_pEmitter->EmitParticle(math::Vec3D());
    EXPECT_EQ(p1, p4);
    EXPECT_EQ(p4, m_pEmitter->m_pLiveHead);
    EXPECT_EQ(p2, m_pEmitter->m_pLiveTail);
    EXPECT_EQ(0, p4->m_fAge.Raw());
    EXPECT_EQ(3, LiveCount(*m_pEmitter));
}

// The effect's scale multiplies the start position, 1 * 2 and 1 * 3, while its own position goes
// into m_vOrigin and is not added to m_vPos.
TEST_F(EmitterTest, NewbornParticlesTakeTheEmittersRangesAndThePosition)
{
    m_pEffect->m_vPos = math::Vec3D(F(10), F(20), F(0));
    m_pEffect->m_vScale = math::Vec3D(F(2), F(3), F(1));
    m_pEmitter->m_rPosition = ent::Vec3DRange{false, math::Vec3D(F(1), F(1), F(1)), math::Vec3D(), false};
    m_pEmitter->m_rRotation = ent::FloatRange{false, F(90), F(90)};
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(2), F(2)};
    m_pEmitter->m_rAlpha = ent::FloatRange{false, F(0.5), F(0.5)};
    const pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
    EXPECT_EQ(F(2), p->m_vPos.x);
    EXPECT_EQ(F(3), p->m_vPos.y);
    EXPECT_EQ(F(10), p->m_vOrigin.x);
    EXPECT_EQ(F(20), p->m_vOrigin.y);
    // The lifetime is stored as its inverse, 1 / 2.
    EXPECT_EQ(F(0.5), p->m_fInvLifetime);
    EXPECT_EQ(F(0.5), p->m_fAlpha);
    EXPECT_EQ(F(-0.1), p->m_vVelocity.x);
    // The range is in degrees and the particle holds radians. The expected value divides before it
    // multiplies, so that the fixed-point rounding agrees.
    EXPECT_EQ((F(90) / F(180)) * pfx::kPi, p->m_fRotation);
    EXPECT_EQ(F(1), p->m_fRotSin);
}

// A negative lifetime means immortal and is stored as an inverse of 0, so life no longer advances.
// A leftover 0.8 from the record's previous particle would then stay for good, which is why birth
// has to clear it.
TEST_F(EmitterTest, ARebornRecordStartsAnImmortalLifeAtAgeZero)
{
    SetPool(*m_pEmitter, 1);
    pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
    p->m_fLife = F(0.8);
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(-1), F(-1)};
    pfx::Particle* q = m_pEmitter->EmitParticle(math::Vec3D());
    ASSERT_EQ(p, q);
    EXPECT_EQ(0, q->m_fLife.Raw());
    EXPECT_EQ(0, q->m_fInvLifetime.Raw());
}

// A new size means new records, so particles living in the old ones cannot be carried over.
TEST_F(EmitterTest, ChangingThePoolSizeDropsTheLiveParticles)
{
    SetBirthRate(100);
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.1));
    ASSERT_EQ(10, LiveCount(*m_pEmitter));
    SetPool(*m_pEmitter, 50);
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    EXPECT_EQ(50, m_pEmitter->m_iNumParticles);
}

// A size that is too large is cut to kMaxParticles with a log message. A negative one becomes 0,
// for which no records are allocated at all.
TEST_F(EmitterTest, PoolSizesFromFilesAreBounded)
{
    enttest::LogCapture log;
    SetPool(*m_pEmitter, 1 << 30);
    EXPECT_EQ(pfx::Emitter::kMaxParticles, m_pEmitter->m_iNumParticles);
    EXPECT_TRUE(log.Contains("limited to"));
    SetPool(*m_pEmitter, -5);
    EXPECT_EQ(0, m_pEmitter->m_iNumParticles);
    EXPECT_EQ(nullptr, m_pEmitter->m_pParticles);
}

// ---- death rules --------------------------------------------------------------------

struct DeathCase {
    // Seconds; a negative value makes the particle immortal.
    double lifetime;
    double alpha;
    bool emitting;
    // A value of 100 is where the test's loop gives up, so it means that the particle was still
    // alive.
    int updatesLived;  // updates of 0.1 s after which the particle is gone
};

class DeathTest : public EmitterTest, public ::testing::WithParamInterface<DeathCase> {};

// Emits one particle by hand at birth rate 0 and counts the updates until the live list is empty.
TEST_P(DeathTest, ParticleDiesOnTime)
{
    const DeathCase c = GetParam();
    SetBirthRate(0);
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(c.lifetime), F(c.lifetime)};
    m_pEmitter->m_rAlpha = ent::FloatRange{false, F(c.alpha), F(c.alpha)};
    m_pEmitter->Start();
    m_pEmitter->EmitParticle(math::Vec3D());
    // Set after Start and after the birth, so that the particle is born normally and meets the
    // stopped state in its first update.
    m_pEmitter->m_bEmitting = c.emitting;
    int i = 0;
    while (m_pEmitter->m_pLiveHead && i < 100) {
        m_pEmitter->Update(F(0.1));
        ++i;
    }
    EXPECT_EQ(c.updatesLived, i);
}

// A mortal particle with alpha 0 lasts until its life is above a tenth. For a lifetime of 1 s,
// life is 0.1 after the first update, which is not enough, and 0.2 after the second. The life of
// an immortal particle does not advance, so alpha 0 or a stopped emitter ends it at its first
// update.
INSTANTIATE_TEST_SUITE_P(Rules, DeathTest,
                         ::testing::Values(DeathCase{1.0, 1.0, true, 10},     // life passes 1.0
                                           DeathCase{1.0, 0.0, true, 2},      // alpha 0 after a tenth
                                           DeathCase{2.0, 0.0, true, 3},      // 0.05, 0.1 (not above), 0.15
                                           DeathCase{-1.0, 1.0, true, 100},   // immortal
                                           DeathCase{-1.0, 0.0, true, 1},     // immortal, alpha 0
                                           DeathCase{-1.0, 1.0, false, 1}));  // immortal, stopped

TEST_F(EmitterTest, AStoppedEffectLetsMortalParticlesLiveOut)
{
    SetBirthRate(10);
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(1), F(1)};
    m_pEffect->Start();
    m_pEffect->Update(F(0.5));
    ASSERT_EQ(5, LiveCount(*m_pEmitter));
    m_pEffect->Stop();
    EXPECT_FALSE(m_pEffect->m_bRunning);
    m_pEffect->Update(F(0.1));
    EXPECT_EQ(5, LiveCount(*m_pEmitter));
    for (int i = 0; i < 10; ++i) m_pEffect->Update(F(0.1));
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    EXPECT_TRUE(m_pEffect->HasFinished());
}

// ---- durations and life cycle -----------------------------------------------------------

TEST_F(EmitterTest, ALoopingBurstWithADurationStartsOver)
{
    MakeBurst(4, 10.0, -1);
    m_pEmitter->m_bLoop = m_pEmitter->m_bStartLoop = true;
    m_pEmitter->m_rDuration = ent::FloatRange{false, F(1), F(1)};
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.5));
    EXPECT_EQ(4, LiveCount(*m_pEmitter));
    m_pEmitter->Update(F(0.5));  // the duration has run: everything is killed
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    EXPECT_EQ(0, m_pEmitter->m_fElapsed.Raw());
    m_pEmitter->Update(F(0.5));
    EXPECT_EQ(4, LiveCount(*m_pEmitter));
}

// Start does not clear the elapsed time, so an emitter whose duration has run out stays silent
// when it is started again. Reset clears it, and emission resumes without another Start.
TEST_F(EmitterTest, StartAfterAFinishedDurationEmitsNothingUntilReset)
{
    SetBirthRate(10);
    m_pEmitter->m_rDuration = ent::FloatRange{false, F(1), F(1)};
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(0.1), F(0.1)};
    m_pEmitter->Start();
    for (int i = 0; i < 12; ++i) m_pEmitter->Update(F(0.1));
    m_pEmitter->m_bLoop = false;
    EXPECT_TRUE(m_pEmitter->HasFinished());
    // With a long lifetime any new particle would still be there when it is counted, so the 0
    // below means that none was born.
    m_pEmitter->m_rLifetime = ent::FloatRange{false, F(10), F(10)};
    m_pEmitter->Start();
    m_pEmitter->Update(F(0.5));
    EXPECT_EQ(0, LiveCount(*m_pEmitter));
    m_pEmitter->Reset();
    m_pEmitter->Update(F(0.5));
    EXPECT_EQ(5, LiveCount(*m_pEmitter));
}

// Duration is kept as a range, but a plain number is accepted as well. It fills both bounds,
// clears the random flag and sets the elapsed time back to zero.
TEST_F(EmitterTest, APlainNumberDurationSetsBothBounds)
{
    m_pEmitter->m_fElapsed = F(3);
    ApplyText(*m_pEmitter, ent::PT_FLOAT, "duration", "2.5");
    EXPECT_FALSE(m_pEmitter->m_rDuration.random);
    // Compared with the result of str::toFlt, so both sides are converted from text in the same
    // way.
    EXPECT_EQ(str::toFlt("2.5"), m_pEmitter->m_rDuration.minimum);
    EXPECT_EQ(str::toFlt("2.5"), m_pEmitter->m_rDuration.maximum);
    EXPECT_EQ(0, m_pEmitter->m_fElapsed.Raw());
}

// A bad number and an unknown literal both end as the first entry. The valid -Z in between shows
// that an unknown literal does not simply keep the value from before.
TEST_F(EmitterTest, EnumValuesOutsideTheirListsBecomeZero)
{
    ApplyText(*m_pEmitter, ent::PT_INT, "View Mode", "12");
    EXPECT_EQ(pfx::VM_BILLBOARD, m_pEmitter->m_eViewMode);
    ApplyText(*m_pEmitter, ent::PT_ENUM, "View Mode", "-Z");
    EXPECT_EQ(pfx::VM_NEG_Z, m_pEmitter->m_eViewMode);
    ApplyText(*m_pEmitter, ent::PT_ENUM, "View Mode", "sideways");
    EXPECT_EQ(pfx::VM_BILLBOARD, m_pEmitter->m_eViewMode);
}

// ---- following -------------------------------------------------------------------------

TEST_F(EmitterTest, AFollowerEmitsOneParticleAtEachParticleOfTheFollowed)
{
    pfx::Emitter* pFollower = m_pEffect->AddEmitter();
    SetPool(*pFollower, 20);
    pFollower->SetFollowingEmitterByName(m_pEmitter->m_szName);
    ASSERT_EQ(m_pEmitter, pFollower->m_pFollowing);
    for (int i = 0; i < 3; ++i) m_pEmitter->EmitParticle(math::Vec3D())->m_vPos = math::Vec3D(F(i), F(7), F(0));
    pFollower->m_rBirthRate = ent::FloatRange{false, F(20), F(20)};
    pFollower->Start();
    pFollower->Update(F(0.1));  // two rounds of three
    EXPECT_EQ(6, LiveCount(*pFollower));
    // A round walks the followed list from newest to oldest, so the last spawn sits at the oldest
    // particle, the one with x = 0.
    EXPECT_EQ(F(0), pFollower->m_pLiveHead->m_vPos.x);
    EXPECT_EQ(F(7), pFollower->m_pLiveHead->m_vPos.y);
}

// Two rounds over three followed particles into a pool of four: the six
// spawns take over the oldest records, so the last four stay, each at the
// followed particle it was spawned at.
TEST_F(EmitterTest, AFollowerWhosePoolOverflowsKeepsItsLastSpawns)
{
    pfx::Emitter* pFollower = m_pEffect->AddEmitter();
    SetPool(*pFollower, 4);
    pFollower->SetFollowingEmitterByName(m_pEmitter->m_szName);
    for (int i = 0; i < 3; ++i) m_pEmitter->EmitParticle(math::Vec3D())->m_vPos = math::Vec3D(F(i), F(7), F(0));
    pFollower->m_rBirthRate = ent::FloatRange{false, F(20), F(20)};
    pFollower->Start();
    pFollower->Update(F(0.1));  // two rounds: x = 2, 1, 0, 2, 1, 0
    ASSERT_EQ(4, LiveCount(*pFollower));
    // The first two spawns, at 2 and 1, lose their records to the last two. What remains in order
    // of birth is 0, 2, 1, 0, read here from the newest back.
    const int aNewestFirst[] = {0, 1, 2, 0};
    const pfx::Particle* p = pFollower->m_pLiveHead;
    for (int i = 0; i < 4; ++i, p = p->m_pNext) EXPECT_EQ(F(aNewestFirst[i]), p->m_vPos.x) << i;
}

// An emitter can follow neither itself nor one that leads back to it. B follows A and C follows B,
// so linking A to C would close the circle; it is refused, logged, and A stays without a link.
TEST_F(EmitterTest, FollowingLinksCannotFormACycle)
{
    enttest::LogCapture log;
    pfx::Emitter* pB = m_pEffect->AddEmitter();
    pfx::Emitter* pC = m_pEffect->AddEmitter();
    m_pEmitter->SetFollowingEmitterByName(m_pEmitter->m_szName);
    EXPECT_EQ(nullptr, m_pEmitter->m_pFollowing);
    pB->SetFollowingEmitterByName(m_pEmitter->m_szName);
    pC->SetFollowingEmitterByName(pB->m_szName);
    m_pEmitter->SetFollowingEmitterByName(pC->m_szName);
    EXPECT_EQ(nullptr, m_pEmitter->m_pFollowing);
    EXPECT_TRUE(log.Contains("in a circle"));
    // Collecting the list of candidates terminates and leaves out B and C.
    ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
    m_pEmitter->Serialize(&stream);
    char szText[256];
    stream.GetProperty("Following Emitter")->GetString(szText, sizeof(szText));
    // A itself is left out as well as B and C, so the choice that means no emitter is all that
    // remains.
    EXPECT_STREQ("<None>", szText);
}

// Neither the None entry nor an unknown name touches an existing link. Passing a null name is the
// way to clear it.
TEST_F(EmitterTest, SelectingNoneAsFollowedEmitterKeepsTheLink)
{
    pfx::Emitter* pB = m_pEffect->AddEmitter();
    pB->SetFollowingEmitterByName(m_pEmitter->m_szName);
    ApplyText(*pB, ent::PT_ENUM, "Following Emitter", "<None>");
    EXPECT_EQ(m_pEmitter, pB->m_pFollowing);
    pB->SetFollowingEmitterByName("no such emitter");
    EXPECT_EQ(m_pEmitter, pB->m_pFollowing);
    pB->SetFollowingEmitterByName(nullptr);
    EXPECT_EQ(nullptr, pB->m_pFollowing);
}

// ---- bounds ---------------------------------------------------------------------------------

TEST_F(EmitterTest, BoundsCoverLiveParticlesAtTheEffectGrownByTheSize)
{
    m_pEffect->m_vPos = math::Vec3D(F(10), F(0), F(0));
    m_pEmitter->m_rSize = ent::Vec3DRange{true, math::Vec3D(F(2), F(1), F(1)), math::Vec3D(F(1), F(3), F(1)), false};
    m_pEmitter->Start();
    m_pEmitter->m_bEmitting = true;
    SetBirthRate(0);
    m_pEmitter->EmitParticle(math::Vec3D())->m_vPos = math::Vec3D(F(1), F(2), F(3));
    m_pEmitter->EmitParticle(math::Vec3D())->m_vPos = math::Vec3D(F(-1), F(4), F(3));
    m_pEffect->Update(F(0.1));
    const math::AxisAlignedBox& b = m_pEmitter->m_Bounds;
    EXPECT_EQ(math::Vec3D(F(7), F(-1), F(3)).x, b.min.x);
    EXPECT_EQ(F(-1), b.min.y);
    EXPECT_EQ(F(3), b.min.z);
    EXPECT_EQ(F(13), b.max.x);
    EXPECT_EQ(F(7), b.max.y);
    EXPECT_EQ(F(3), b.max.z);
    // The effect has a single emitter, so its own bounds are the same box.
    EXPECT_EQ(b.min.x, m_pEffect->m_Bounds.min.x);
    EXPECT_EQ(b.max.y, m_pEffect->m_Bounds.max.y);
}

// Empty bounds must still be recognised as empty after the update, although the effect stands at
// (100, 100, 0); moving them along with the effect would make an idle emitter seem to cover
// something.
TEST_F(EmitterTest, AnIdleEmitterKeepsEmptyBoundsWhereverTheEffectIs)
{
    m_pEffect->m_vPos = math::Vec3D(F(100), F(100), F(0));
    m_pEmitter->Start();
    SetBirthRate(0);
    m_pEffect->Update(F(0.1));
    EXPECT_TRUE(pfx::IsEmptyBounds(m_pEmitter->m_Bounds));
    EXPECT_TRUE(pfx::IsEmptyBounds(m_pEffect->m_Bounds));
}

// The sort distance is the number of emitters minus the index, so of two emitters the first gets 2
// and the last gets 1. Without the flag the index plays no part.
TEST_F(EmitterTest, SortDistanceCountsFromTheLastEmitter)
{
    pfx::Emitter* pB = m_pEffect->AddEmitter();
    EXPECT_EQ(F(2), m_pEmitter->GetDistanceToCamera());
    EXPECT_EQ(F(1), pB->GetDistanceToCamera());
    pB->m_bSortByEmitterIndex = false;
    EXPECT_EQ(0, pB->GetDistanceToCamera().Raw());
}

}  // namespace
}  // namespace pfxtest
