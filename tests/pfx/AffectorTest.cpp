// Affector arithmetic, the factory and affector settings.
#include <memory>

#include "PfxTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "math/MATH_Trig.h"
#include "pfx/PFX_AddGravityAffector.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_CollisionAffector.h"
#include "pfx/PFX_ColorAffector.h"
#include "pfx/PFX_FadeAffector.h"
#include "pfx/PFX_GrowAffector.h"
#include "pfx/PFX_OrbitAffector.h"
#include "pfx/PFX_RotateAffector.h"

namespace pfxtest {
namespace {

// Drives the affectors directly: a test makes one or two particles, sets the affector's fields,
// calls Apply with a time step and compares the particles afterwards. Numbers are 16.16 fixed
// point and mostly compared exactly, so expected values repeat the multiplications in a matching
// order; another order may round differently. Settings come in through ReadProperties from XML
// text and go out through Serialize into a collecting stream. kFrame is 1092/65536, just under
// 1/60.
const math::Fixed kFrame = Raw(1092);  // 1/60 s
const math::Fixed kStep = kFrame * pfx::kFrameRate;

// Two linked particles to apply an affector to.
struct Pair {
    Pair()
    {
        a = MakeParticle();
        b = MakeParticle();
        // The links are set after both assignments, which would overwrite them. They point into
        // this very object, so a copied Pair would still lead to the original's particles.
        a.m_pNext = &b;
        b.m_pPrev = &a;
    }
    pfx::Particle a, b;
};

// ---- the factory --------------------------------------------------------------------

TEST(AffectorFactory, MakesEveryTypeByNameAndNothingElse)
{
    // The requested and the reported name are separate because "fade_out_affector" is a second
    // name for the fade affector, which reports "fade_affector".
    const struct {
        const char* type;
        const char* typeName;
        const char* description;
    } aCases[] = {
        {"affector", "affector", "Unknown Affector Type"},
        {"add_velocity_affector", "add_velocity_affector", "Add Velocity"},
        {"add_gravity_affector", "add_gravity_affector", "Add Gravity"},
        {"fade_affector", "fade_affector", "Fade"},
        {"fade_out_affector", "fade_affector", "Fade"},
        {"grow_affector", "grow_affector", "Grow"},
        {"rotate_affector", "rotate_affector", "Rotate"},
        {"color_affector", "color_affector", "Color"},
        {"orbit_affector", "orbit_affector", "Orbit"},
        {"collision_affector", "collision_affector", "Collision"},
    };
    pfx::Effect effect;
    for (const auto& c : aCases) {
        std::unique_ptr<pfx::Affector> p(pfx::AffectorFactory::CreateAffector(c.type, true, &effect));
        ASSERT_TRUE(p) << c.type;
        EXPECT_STREQ(c.typeName, p->GetTypeName());
        EXPECT_STREQ(c.description, p->GetDescription());
        EXPECT_TRUE(p->m_bShared);
        EXPECT_EQ(&effect, p->m_pEffect);
        EXPECT_FALSE(p->WaitForAffectorToKillParticle());
    }
    // Names are matched with case, and an unknown or null name gives null rather than the base
    // affector.
    EXPECT_EQ(nullptr, pfx::AffectorFactory::CreateAffector("Fade_Affector", false, nullptr));
    EXPECT_EQ(nullptr, pfx::AffectorFactory::CreateAffector("gravity", false, nullptr));
    EXPECT_EQ(nullptr, pfx::AffectorFactory::CreateAffector(nullptr, false, nullptr));
}

// The plain "affector" and the second fade name can be created but are not listed. The list has
// descriptions of its own: "Velocity" here, where the affector itself says "Add Velocity".
TEST(AffectorFactory, ListsEightTypesInOrder)
{
    const pfx::AffectorFactory::TypeDescriptor* pTypes = nullptr;
    ASSERT_EQ(8, pfx::AffectorFactory::GetSupportedTypes(&pTypes));
    const char* aTypes[] = {"add_velocity_affector", "add_gravity_affector", "fade_affector",  "grow_affector",
                            "rotate_affector",       "color_affector",       "orbit_affector", "collision_affector"};
    const char* aDescriptions[] = {"Velocity", "Gravity", "Fade", "Grow", "Rotate", "Color", "Orbit", "Collision"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(aTypes[i], pTypes[i].m_szType);
        EXPECT_STREQ(aDescriptions[i], pTypes[i].m_szDescription);
    }
    // The table is also handed out through a plain descriptor pointer.
    pfx::AffectorFactory::TypeDescriptor* pPlain = nullptr;
    ASSERT_EQ(8, pfx::AffectorFactory::GetSupportedTypes(&pPlain));
    EXPECT_EQ(pTypes, pPlain);
}

// ---- velocity and gravity ------------------------------------------------------------

TEST(AddVelocityAffector, MovesByVelocityPerSixtiethOfASecond)
{
    pfx::AddVelocityAffector aff;
    Pair p;
    p.a.m_vVelocity = math::Vec3D(F(1), F(-2), F(0.5));
    p.b.m_vVelocity = math::Vec3D(F(3), F(0), F(0));
    // Apply takes the head of a linked list: p.b moves as well although only p.a is passed.
    aff.Apply(&p.a, kFrame);
    EXPECT_EQ(math::Fixed(1) * kStep, p.a.m_vPos.x);
    EXPECT_EQ(math::Fixed(-2) * kStep, p.a.m_vPos.y);
    EXPECT_EQ(F(0.5) * kStep, p.a.m_vPos.z);
    EXPECT_EQ(math::Fixed(3) * kStep, p.b.m_vPos.x);
}

// A new affector counts as legacy. Collecting its properties for saving clears the flag in the
// object itself, and the stream already gets the cleared value.
TEST(AddVelocityAffector, CollectingForSavingClearsTheLegacyFlag)
{
    pfx::AddVelocityAffector aff;
    EXPECT_TRUE(aff.m_bIsLegacy);
    ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
    aff.Serialize(&stream);
    EXPECT_FALSE(aff.m_bIsLegacy);
    EXPECT_FALSE(stream.GetProperty("is_legacy")->GetBool());
}

TEST(AddGravityAffector, AddsPerSecondOrPerUpdate)
{
    pfx::AddGravityAffector aff;
    Pair p;
    aff.Apply(&p.a, F(0.5));
    // The default pull is -0.05 on y. Half a second adds -0.025 to each particle of the list;
    // without the per-second flag the next update adds the full -0.05, giving about -0.075.
    EXPECT_EQ(F(-0.05) * F(0.5), p.a.m_vVelocity.y);
    EXPECT_EQ(F(-0.05) * F(0.5), p.b.m_vVelocity.y);
    aff.m_bPerSecond = false;
    aff.Apply(&p.a, F(0.5));
    EXPECT_EQ(F(-0.05) * F(0.5) + F(-0.05), p.a.m_vVelocity.y);
}

// A quarter turn about z takes gravity (0, -1, 0) to (1, 0, 0): the new x is -sin * -1 = 1. The
// shift by 50 would show in the velocity if gravity were transformed like a point.
TEST(AddGravityAffector, TurnsWithTheEffectsWorldMatrixWhenAsked)
{
    pfx::Effect effect;
    effect.m_bUseWorldMatrix = true;
    effect.m_mWorld.RotateZMatrix(Raw(102943));  // a quarter turn
    effect.m_mWorld.SetTranslation(F(50), F(50), F(0));
    pfx::AddGravityAffector aff;
    aff.m_pEffect = &effect;
    aff.m_bPerSecond = false;
    aff.m_vGravity = math::Vec3D(F(0), F(-1), F(0));
    pfx::Particle p = MakeParticle();
    aff.Apply(&p, F(1));
    EXPECT_EQ(F(0), p.m_vVelocity.x);  // not turned without the flag
    EXPECT_EQ(F(-1), p.m_vVelocity.y);
    aff.m_bRotateWithParent = true;
    p.m_vVelocity = math::Vec3D();
    aff.Apply(&p, F(1));
    EXPECT_EQ(F(1), p.m_vVelocity.x);  // turned, and no translation
    EXPECT_NEAR(0, p.m_vVelocity.y.Raw(), 2);
}

// ---- colour ------------------------------------------------------------------------------

TEST(ColorAffector, ConstantSpeedAddsPerUpdateUnclamped)
{
    pfx::ColorAffector aff;
    pfx::Particle p = MakeParticle();
    // A step of 5 still adds just 0.01, since this mode counts updates and not time. The colour
    // starts at 1 and goes past it to 1.01.
    aff.Apply(&p, F(5));
    EXPECT_EQ(F(1) + F(0.01), p.m_vColor.x);
    EXPECT_EQ(F(1) + F(0.01), p.m_vColor.z);
}

TEST(ColorAffector, OverLifeAndTimedBlend)
{
    pfx::ColorAffector aff;
    aff.m_eMode = pfx::ColorAffector::OVER_LIFE;
    aff.m_cInitial = ent::ColorRGB{F(0), F(1), F(0.5)};
    aff.m_cFinal = ent::ColorRGB{F(1), F(0), F(0.5)};
    pfx::Particle p = MakeParticle();
    // m_fLife is the share of life already used. At 0.25, x has gone from 0 to 0.25 and y from 1
    // to 0.75, while z has equal ends and stays at 0.5.
    p.m_fLife = F(0.25);
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(0.25), p.m_vColor.x);
    EXPECT_EQ(F(1) + F(-1) * F(0.25), p.m_vColor.y);
    EXPECT_EQ(F(0.5), p.m_vColor.z);

    aff.m_eMode = pfx::ColorAffector::TIMED;
    aff.m_fStartTime = F(1);
    aff.m_fEndTime = F(3);
    // Age 2 in the window from 1 to 3 is (2 - 1) / (3 - 1) = 0.5 of the way.
    p.m_fAge = F(2);
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(0.5), p.m_vColor.x);
    p.m_fAge = F(4);
    // A colour the blend could not give, so that an untouched particle is recognised: age 4 is
    // past the window and nothing is written.
    p.m_vColor = math::Vec3D(F(9), F(9), F(9));
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(9), p.m_vColor.x);
}

TEST(ColorAffector, AnEndTimeNotAfterTheStartIsMovedPastIt)
{
    pfx::ColorAffector aff;
    const std::string text =
        "<properties><enum name=\"Mode\" value=\"Timed\" literals=\"ConstantSpeed,OverLife,Timed\"/><float "
        "name=\"Start Time\" value=\"2\"/>"
        "<float name=\"End Time\" value=\"1\"/></properties>";
    enttest::ParsedXml xml(text);
    aff.ReadProperties(xml.First(), nullptr);
    EXPECT_EQ(pfx::ColorAffector::TIMED, aff.m_eMode);
    // The file asks for a window from 2 to 1. The end becomes the start plus 7 raw units, about
    // 0.0001, which leaves a positive length to divide by.
    EXPECT_EQ(F(2) + Raw(7), aff.m_fEndTime);
    EXPECT_TRUE(aff.PropertiesNeedRefreshed());
}

// ---- orbit, rotation, growth ------------------------------------------------------------------

TEST(OrbitAffector, TurnsAboutItsAxisPerUpdate)
{
    const struct {
        int axis;
        math::Vec3D before;
    } aCases[] = {{pfx::OrbitAffector::AXIS_X, math::Vec3D(F(5), F(1), F(2))},
                  {pfx::OrbitAffector::AXIS_Y, math::Vec3D(F(1), F(5), F(2))},
                  {pfx::OrbitAffector::AXIS_Z, math::Vec3D(F(1), F(2), F(5))}};
    for (const auto& c : aCases) {
        pfx::OrbitAffector aff;
        aff.m_eAxis = c.axis;
        aff.m_fSpeed = F(0.3);
        ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
        // Apply works from the cached pair, so after m_fSpeed has been set by hand this has to run
        // first.
        aff.Serialize(&stream);  // caches cos and sin
        const math::Fixed cs = math::Cos(F(0.3)), sn = math::Sin(F(0.3));
        pfx::Particle p = MakeParticle();
        p.m_vPos = c.before;
        aff.Apply(&p, F(9));
        // a and b are the coordinates in the turning plane: y and z for axis X, x and z for Y, x
        // and y for Z. For Z, (1, 2) turned by 0.3 becomes about (0.364, 2.206). The step of 9 has
        // no share in the angle.
        const math::Fixed a = c.axis == 0 ? c.before.y : c.before.x;
        const math::Fixed b = c.axis == 2 ? c.before.y : c.before.z;
        const math::Fixed a2 = cs * a - sn * b, b2 = sn * a + cs * b;
        EXPECT_EQ(F(5), c.axis == 0 ? p.m_vPos.x : c.axis == 1 ? p.m_vPos.y : p.m_vPos.z);
        EXPECT_EQ(a2, c.axis == 0 ? p.m_vPos.y : p.m_vPos.x);
        EXPECT_EQ(b2, c.axis == 2 ? p.m_vPos.y : p.m_vPos.z);
    }
}

TEST(OrbitAffector, DecayWithoutSpeedOnlyPullsTowardTheOrigin)
{
    pfx::OrbitAffector aff;
    aff.m_bEnableDecay = true;
    aff.m_fDecaySpeed = F(0.5);
    pfx::Particle p = MakeParticle();
    p.m_vPos = math::Vec3D(F(4), F(2), F(-8));
    p.m_fLife = F(0.5);
    aff.Apply(&p, F(1));
    // Decay speed 0.5 times life 0.5 takes off a quarter, so each coordinate keeps 0.75 of itself:
    // 4 becomes 3 and -8 becomes -6. The default speed adds no turn.
    EXPECT_EQ(F(3), p.m_vPos.x);
    EXPECT_EQ(F(1.5), p.m_vPos.y);
    EXPECT_EQ(F(-6), p.m_vPos.z);
}

TEST(RotateAffector, ConstantSpeedAndOverLifeSetSineAndCosine)
{
    pfx::RotateAffector aff;
    aff.m_fSpeed = F(0.1);
    pfx::Particle p = MakeParticle();
    aff.Apply(&p, kFrame);
    EXPECT_EQ((F(0.1) * pfx::kFrameRate) * kFrame, p.m_fRotation);
    EXPECT_EQ(math::Sin(p.m_fRotation), p.m_fRotSin);
    EXPECT_EQ(math::Cos(p.m_fRotation), p.m_fRotCos);
    aff.m_eMode = pfx::RotateAffector::OVER_LIFE;
    aff.m_fInitialRot = F(1);
    aff.m_fFinalRot = F(3);
    p.m_fLife = F(0.5);
    aff.Apply(&p, kFrame);
    // Over life the angle is set, not added: 1 + (3 - 1) * 0.5 = 2, whatever the first call left.
    EXPECT_EQ(F(2), p.m_fRotation);
}

TEST(RotateAffector, FilesHoldDegrees)
{
    pfx::RotateAffector aff;
    enttest::ParsedXml xml("<properties><float name=\"Speed\" value=\"180\"/></properties>");
    aff.ReadProperties(xml.First(), nullptr);
    EXPECT_EQ(pfx::kPi, aff.m_fSpeed);
    ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
    aff.Serialize(&stream);
    EXPECT_EQ(F(180), stream.GetProperty("Speed")->GetFloat());
}

// Saving and loading must not make an angle drift, so the reread radian value has to match to the
// last raw unit, also for negative and fractional degrees.
TEST(RotateAffector, AnglesWrittenToAFileReadBackTheSame)
{
    for (const char* szDegrees : {"90", "45", "30", "-12.5", "1", "359.9", "7.123"}) {
        pfx::RotateAffector a;
        enttest::ParsedXml xml(
            std::string("<properties><enum name=\"Mode\" value=\"OverLife\" literals=\"ConstantSpeed,OverLife,Timed\"/>"
                        "<float name=\"Initial Rot\" value=\"") +
            szDegrees + "\"/></properties>");
        a.ReadProperties(xml.First(), nullptr);
        const std::string saved = enttest::WriteXml([&](xml::Writer& w) { a.WriteProperties(&w); });
        pfx::RotateAffector b;
        enttest::ParsedXml again(saved);
        b.ReadProperties(again.First(), nullptr);
        EXPECT_EQ(a.m_fInitialRot, b.m_fInitialRot) << szDegrees << "\n" << saved;
    }
}

TEST(GrowAffector, ConstantSpeedAndOverLife)
{
    pfx::GrowAffector aff;
    pfx::Particle p = MakeParticle();
    aff.Apply(&p, kFrame);
    EXPECT_EQ(F(1) + F(0.01) * kStep, p.m_vSize.x);
    EXPECT_EQ(F(1) + F(0.01) * kStep, p.m_vSize.z);
    aff.m_eMode = pfx::GrowAffector::OVER_LIFE;
    aff.m_vInitialSize = math::Vec3D(F(2), F(2), F(2));
    // The ends differ per axis to show that each is blended alone: at life 0.25, 2 to 4 gives 2.5
    // and 2 to 0 gives 1.5.
    aff.m_vFinalSize = math::Vec3D(F(4), F(0), F(2));
    p.m_fLife = F(0.25);
    aff.Apply(&p, kFrame);
    EXPECT_EQ(F(2.5), p.m_vSize.x);
    EXPECT_EQ(F(1.5), p.m_vSize.y);
    EXPECT_EQ(F(2), p.m_vSize.z);
}

// ---- fade ---------------------------------------------------------------------------------------

struct FadeCase {
    int type;
    int mode;
    double life;
    double age;
    double alphaBefore;
    // Not used for one-way constant-speed fades; the test computes their result from alphaBefore.
    double expected;
};

class FadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeTest, SetsAlpha)
{
    const FadeCase c = GetParam();
    pfx::FadeAffector aff;
    aff.m_eFadeType = c.type;
    aff.m_eMode = c.mode;
    aff.m_fSpeed = F(0.25);
    pfx::Particle p = MakeParticle();
    p.m_fLife = F(c.life);
    p.m_fAge = F(c.age);
    p.m_fAlpha = F(c.alphaBefore);
    aff.Apply(&p, F(1) / F(60));
    const math::Fixed fStep = F(0.25) * (F(1) / F(60)) * pfx::kFrameRate;
    math::Fixed expected = F(c.expected);
    if (c.mode == pfx::FadeAffector::CONSTANT_SPEED && c.type == pfx::FadeAffector::FADE_OUT)
        expected = F(c.alphaBefore) - fStep;
    if (c.mode == pfx::FadeAffector::CONSTANT_SPEED && c.type == pfx::FadeAffector::FADE_IN)
        expected = F(c.alphaBefore) + fStep;
    EXPECT_EQ(expected, p.m_fAlpha);
}

const int OUT = pfx::FadeAffector::FADE_OUT, IN = pfx::FadeAffector::FADE_IN, BOTH = pfx::FadeAffector::FADE_BOTH;
const int CS = pfx::FadeAffector::CONSTANT_SPEED, OL = pfx::FadeAffector::OVER_LIFE, TM = pfx::FadeAffector::TIMED;

INSTANTIATE_TEST_SUITE_P(Modes, FadeTest,
                         ::testing::Values(FadeCase{OUT, CS, 0, 0, 1, 0},                      // alpha - speed x dt x K
                                           FadeCase{OUT, OL, 0.25, 0, 1, 0.75},                //
                                           FadeCase{OUT, TM, 0, 0.25, 1, 0.75},                // window 0..1
                                           FadeCase{OUT, TM, 0, 1.5, 0.3, 0.3},                // outside: unchanged
                                           FadeCase{IN, CS, 0, 0, 0.5, 0},                     // alpha + speed x dt x K
                                           FadeCase{IN, OL, 0, 0, 0, 0.0399932861328125},      // a newborn: 0.04, not 0
                                           FadeCase{IN, TM, 0, 0.5, 0, 0.5399932861328125},    //
                                           FadeCase{BOTH, TM, 0, 0.5, 0, 0.5399932861328125},  // in the fade-in window
                                           FadeCase{BOTH, TM, 0, 2.5, 1, 0.5},                 // in the fade-out window
                                           FadeCase{BOTH, TM, 0, 1.5, 0.7, 0.7},               // between the windows
                                           FadeCase{BOTH, CS, 0, 0, 1, 0},                     // the triangle over life
                                           FadeCase{BOTH, OL, 0.5, 0, 0, 1},                   //
                                           FadeCase{BOTH, CS, 0.75, 0, 0, 0.5},                // speed plays no part
                                           FadeCase{BOTH, OL, 1.0, 0, 1, 0}));

TEST(FadeAffector, AZeroLengthWindowDoesNotDivide)
{
    pfx::FadeAffector aff;
    aff.m_eMode = pfx::FadeAffector::TIMED;
    aff.m_fInStart = aff.m_fInEnd = F(1);
    pfx::Particle p = MakeParticle();
    p.m_fAge = F(1);
    p.m_fAlpha = F(0.2);
    // The age equals both ends, which counts as inside the window, so alpha is written: a fraction
    // of 0 puts a fade-out at 1 in place of the old 0.2.
    aff.Apply(&p, F(0.1));
    EXPECT_EQ(F(1), p.m_fAlpha);  // a fraction of 0 through the window
    aff.m_eFadeType = pfx::FadeAffector::FADE_BOTH;
    aff.m_fOutStart = aff.m_fOutEnd = F(3);
    p.m_fAge = F(3);
    aff.Apply(&p, F(0.1));
    EXPECT_EQ(F(1), p.m_fAlpha);
    // An age beyond an empty window gives 0 as well, with no division by end minus start.
    EXPECT_EQ(0, pfx::FadeAffector::WindowFraction(F(5), F(2), F(2)).Raw());
}

// Type and mode decide which properties exist. In a timed both-way fade "Start time" is not one of
// them, so its 9 is ignored, and collecting offers "Fade In end time" but no "Speed".
TEST(FadeAffector, PropertiesFollowTypeAndMode)
{
    pfx::FadeAffector aff;
    enttest::ParsedXml xml(
        "<properties><enum name=\"Fade Type\" value=\"Fade Both\" literals=\"Fade Out,Fade In,Fade Both\"/><enum "
        "name=\"Mode\" value=\"Timed\" literals=\"ConstantSpeed,OverLife,Timed\"/>"
        "<float name=\"Fade Out start time\" value=\"5\"/><float name=\"Start time\" value=\"9\"/></properties>");
    aff.ReadProperties(xml.First(), nullptr);
    EXPECT_EQ(pfx::FadeAffector::FADE_BOTH, aff.m_eFadeType);
    EXPECT_EQ(F(5), aff.m_fOutStart);
    EXPECT_EQ(F(0), aff.m_fInStart);  // "Start time" belongs to one-way fades
    EXPECT_TRUE(aff.PropertiesNeedRefreshed());
    ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
    aff.Serialize(&stream);
    EXPECT_NE(nullptr, stream.GetProperty("Fade In end time"));
    EXPECT_EQ(nullptr, stream.GetProperty("Speed"));
}

// ---- cloning ------------------------------------------------------------------------------------------

TEST(Affector, CloneCopiesEverySettingForTheNewEffect)
{
    pfx::Effect a, b;
    pfx::OrbitAffector orbit;
    orbit.m_pEffect = &a;
    orbit.m_bShared = true;
    orbit.m_eAxis = pfx::OrbitAffector::AXIS_Z;
    orbit.m_fSpeed = F(0.7);
    // Chosen not to fit the speed of 0.7, whose cosine is about 0.76: a clone that recomputed the
    // pair instead of copying it would be noticed.
    orbit.m_fCos = F(0.1);
    orbit.m_fSin = F(0.2);
    orbit.m_bEnableDecay = true;
    orbit.m_bEnabled = false;
    std::unique_ptr<pfx::Affector> pClone(orbit.Clone(&b));
    // The clone arrives as a base pointer that the test owns; the cast proves that it is an orbit
    // affector before its own fields are read.
    pfx::OrbitAffector* pOrbit = dynamic_cast<pfx::OrbitAffector*>(pClone.get());
    ASSERT_NE(nullptr, pOrbit);
    EXPECT_EQ(&b, pOrbit->m_pEffect);
    EXPECT_TRUE(pOrbit->m_bShared);
    EXPECT_FALSE(pOrbit->m_bEnabled);
    EXPECT_EQ(pfx::OrbitAffector::AXIS_Z, pOrbit->m_eAxis);
    EXPECT_EQ(F(0.7), pOrbit->m_fSpeed);
    EXPECT_EQ(F(0.1), pOrbit->m_fCos);
    EXPECT_EQ(F(0.2), pOrbit->m_fSin);
    EXPECT_TRUE(pOrbit->m_bEnableDecay);
}

}  // namespace
}  // namespace pfxtest
