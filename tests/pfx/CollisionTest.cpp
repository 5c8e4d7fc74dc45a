// The collision affector: plane bounces, sphere bounces, the live box and
// the bounce limit.
#include "PfxTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "pfx/PFX_CollisionAffector.h"

namespace pfxtest {
namespace {

// Positions are relative to m_vOrigin, which stays as MakeParticle leaves it, so a test that needs
// another world point sets the origin after this call.
pfx::Particle At(const math::Vec3D& p_pos, const math::Vec3D& p_vel)
{
    pfx::Particle p = MakeParticle();
    p.m_vPos = p_pos;
    p.m_vVelocity = p_vel;
    return p;
}

// The particle is behind the default plane and moving further in. Its y speed turns from -4 to 4,
// and resiliency 0.5 then scales the whole vector, so y ends at 2 and the sideways x drops from 2
// to 1 as well. The zero time step leaves the collision as the one thing that can change the
// velocity.
TEST(CollisionAffector, PlaneReflectsParticlesMovingIntoIt)
{
    pfx::CollisionAffector aff;
    pfx::Particle p = At(V(0, -1, 0), V(2, -4, 0));
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(1), p.m_vVelocity.x);  // resiliency 0.5
    EXPECT_EQ(F(2), p.m_vVelocity.y);
    EXPECT_EQ(1, p.m_iNumBounces);
    EXPECT_EQ(F(-1), p.m_vPos.y);  // not moved back
}

// A bounce needs both conditions, being behind the plane and moving into it. The first particle
// meets just the former and the second just the latter.
TEST(CollisionAffector, PlaneLeavesParticlesMovingAwayOrInFront)
{
    pfx::CollisionAffector aff;
    pfx::Particle away = At(V(0, -1, 0), V(0, 3, 0));
    pfx::Particle front = At(V(0, 1, 0), V(0, -3, 0));
    // Apply walks the m_pNext chain from the particle it is given, so one call covers both.
    away.m_pNext = &front;
    aff.Apply(&away, F(0));
    EXPECT_EQ(F(3), away.m_vVelocity.y);
    EXPECT_EQ(F(-3), front.m_vVelocity.y);
    EXPECT_EQ(0, away.m_iNumBounces + front.m_iNumBounces);
}

// The particle's world height is 5 + 4 = 9. With distance -10 that is 9 - 10 = -1 from the plane,
// so it is behind the floor and bounces.
TEST(CollisionAffector, PlaneUsesTheWorldPointAndItsDistance)
{
    pfx::CollisionAffector aff;
    aff.m_fPlaneDistance = F(-10);  // the floor at y = 10
    aff.m_fResiliency = F(1);
    pfx::Particle p = At(V(0, 4, 0), V(0, -1, 0));
    p.m_vOrigin = V(0, 5, 0);
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(1), p.m_vVelocity.y);  // resiliency 1 keeps the speed
}

// The first Apply bounces each particle and raises its count to 1, which is over the limit of 0.
// The second Apply then shows what each action does instead of a bounce.
TEST(CollisionAffector, BounceLimitActions)
{
    const struct {
        int action;
        bool killed;
        bool stuck;
    } aCases[] = {{pfx::CollisionAffector::FREE_MOVE, false, false},
                  {pfx::CollisionAffector::STICK, false, true},
                  {pfx::CollisionAffector::KILL, true, false}};
    for (const auto& c : aCases) {
        pfx::CollisionAffector aff;
        // A limit of 0 still lets the first bounce through, because a count of 0 is not over it.
        aff.m_iMaxBounce = 0;
        aff.m_eActionAfterMaxBounce = c.action;
        pfx::Particle p = At(V(0, -1, 0), V(0, -4, 0));
        aff.Apply(&p, F(0));
        ASSERT_EQ(1, p.m_iNumBounces);
        // The bounce left y at 2, moving away from the plane. Heading down again, the particle
        // would bounce a second time if the limit did not hold.
        p.m_vVelocity = V(0, -4, 0);
        aff.Apply(&p, F(0));  // over the limit: the action, no collision
        EXPECT_EQ(1, p.m_iNumBounces);
        // Killing marks the particle with alpha 0 and life 1. Removing it from a list is left to
        // the emitter, as the next test shows.
        EXPECT_EQ(c.killed, p.m_fAlpha == F(0) && p.m_fLife == F(1));
        EXPECT_EQ(c.stuck ? F(0) : F(-4), p.m_vVelocity.y);
    }
}

// Runs the kill through a real emitter. The affector marks the particle, and the ageing step of
// the same Update takes it off the live list.
TEST(CollisionAffector, AKilledParticleLeavesItsEmitterAtTheNextUpdate)
{
    // There is no fixture here to set up memory, so the test makes the heap itself unless one
    // already exists in this process.
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    pfx::Effect effect;
    pfx::Emitter* pEmitter = effect.AddEmitter();
    enttest::ParsedXml xml("<properties><int name=\"Num Particles\" value=\"4\"/></properties>");
    // This sizes the pool to four records, which has to happen before EmitParticle can hand one
    // out.
    pEmitter->ReadProperties(xml.First(), nullptr);
    pfx::CollisionAffector* pAff = new pfx::CollisionAffector();
    pAff->m_iMaxBounce = 0;
    pAff->m_eActionAfterMaxBounce = pfx::CollisionAffector::KILL;
    pEmitter->m_lAffectors.PushBack(pAff);
    // With no births of its own, the emitter holds just the particle emitted by hand, so an empty
    // live list at the end means that this one is gone.
    pEmitter->m_rBirthRate = ent::FloatRange{false, F(0), F(0)};
    // Ten seconds is far more than the two updates of 0.1 s, so old age cannot be what removes the
    // particle.
    pEmitter->m_rLifetime = ent::FloatRange{false, F(10), F(10)};
    pEmitter->Start();
    pfx::Particle* p = pEmitter->EmitParticle(math::Vec3D());
    p->m_vPos = V(0, -1, 0);
    p->m_vVelocity = V(0, -1, 0);
    pEmitter->Update(F(0.1));  // bounces
    EXPECT_EQ(1, p->m_iNumBounces);
    pEmitter->Update(F(0.1));  // killed by the affector, removed by the ageing
    EXPECT_EQ(nullptr, pEmitter->m_pLiveHead);
}

// The sign of the radius picks the side that is kept free. A positive one pushes particles out of
// the sphere, a negative one holds them in, and zero turns the collision off.
TEST(CollisionAffector, SphereKeepsParticlesOutOrIn)
{
    pfx::CollisionAffector aff;
    aff.m_eGeometryType = pfx::CollisionAffector::SPHERE;
    aff.m_vSphereCenter = V(10, 0, 0);
    aff.m_fSphereRadius = F(2);
    // It is 1 from the centre, inside radius 2, and moves inwards. The speed -1 is reflected to 1
    // and halved to 0.5; the tolerance of 4 raw units allows for fixed-point rounding.
    pfx::Particle inside = At(V(11, 0, 0), V(-1, 0, 0));
    aff.Apply(&inside, F(0));
    EXPECT_NEAR(F(0.5).Raw(), inside.m_vVelocity.x.Raw(), 4);
    EXPECT_EQ(0, inside.m_iNumBounces);  // sphere bounces are not counted
    // At distance 3 it is already on the permitted side of a positive radius, so its velocity
    // stays as it was.
    pfx::Particle outside = At(V(13, 0, 0), V(1, 0, 0));
    aff.Apply(&outside, F(0));
    EXPECT_EQ(F(1), outside.m_vVelocity.x);

    // The same particle at distance 3 is now on the wrong side of a sphere that keeps things in,
    // so 1 becomes -0.5.
    aff.m_fSphereRadius = F(-2);
    aff.Apply(&outside, F(0));
    EXPECT_NEAR(F(-0.5).Raw(), outside.m_vVelocity.x.Raw(), 4);
    // Reflected at every update while on the wrong side.
    aff.Apply(&outside, F(0));
    EXPECT_NEAR(F(0.25).Raw(), outside.m_vVelocity.x.Raw(), 4);

    aff.m_fSphereRadius = F(0);
    const math::Fixed fBefore = outside.m_vVelocity.x;
    aff.Apply(&outside, F(0));
    EXPECT_EQ(fBefore, outside.m_vVelocity.x);
}

// At the centre there is no direction to reflect along, so the velocity is just scaled by
// resiliency 0.5, from (2, -4, 6) to (1, -2, 3).
TEST(CollisionAffector, AParticleAtTheSphereCentreKeepsItsDirection)
{
    pfx::CollisionAffector aff;
    aff.m_eGeometryType = pfx::CollisionAffector::SPHERE;
    aff.m_vSphereCenter = V(1, 2, 3);
    pfx::Particle p = At(V(1, 2, 3), V(2, -4, 6));
    aff.Apply(&p, F(0));
    EXPECT_EQ(F(1), p.m_vVelocity.x);
    EXPECT_EQ(F(-2), p.m_vVelocity.y);
    EXPECT_EQ(F(3), p.m_vVelocity.z);
}

TEST(CollisionAffector, LiveBoxKillsParticlesThatLeaveIt)
{
    pfx::CollisionAffector aff;
    aff.m_eGeometryType = pfx::CollisionAffector::LIVE_BOX;
    aff.m_rLiveBox = ent::Vec3DRange{false, V(-1, -1, -1), V(1, 1, 1), false};
    // Two coordinates lie exactly on a face, y on the minimum and z on the maximum. The particle
    // survives, so the limits belong to the box.
    pfx::Particle in = At(V(0.5, -1, 1), V(0, 0, 0));
    pfx::Particle out = At(V(0, 0, 1.5), V(0, 0, 0));
    in.m_vOrigin = V(100, 100, 100);  // the box is relative to the origin
    in.m_pNext = &out;
    aff.Apply(&in, F(0));
    EXPECT_EQ(F(1), in.m_fAlpha);
    EXPECT_EQ(F(0), out.m_fAlpha);
    EXPECT_EQ(F(1), out.m_fLife);
}

// Serialize offers just the properties that the current geometry and bounce limit make use of, so
// reading a document can change which properties exist while it is being read.
TEST(CollisionAffector, PropertiesFollowGeometryAndBounceLimit)
{
    pfx::CollisionAffector aff;
    {
        ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
        aff.Serialize(&stream);
        EXPECT_NE(nullptr, stream.GetProperty("Plane Normal"));
        EXPECT_EQ(nullptr, stream.GetProperty("Sphere radius"));
        EXPECT_EQ(nullptr, stream.GetProperty("Action after max bounce"));
    }
    // The affector starts as a plane without the action property. Sphere radius and the action can
    // be taken up in this one read because the geometry and the limit are applied ahead of them.
    enttest::ParsedXml xml(
        "<properties><enum name=\"Geometry Type\" value=\"Sphere\" literals=\"Plane,LiveBox,Sphere\"/><int name=\"Max "
        "bounce\" value=\"2\"/>"
        "<enum name=\"Action after max bounce\" value=\"Stick\" literals=\"FreeMove,Stick,Kill\"/><float name=\"Sphere "
        "radius\" value=\"3\"/>"
        "</properties>");
    aff.ReadProperties(xml.First(), nullptr);
    EXPECT_EQ(pfx::CollisionAffector::SPHERE, aff.m_eGeometryType);
    EXPECT_EQ(F(3), aff.m_fSphereRadius);
    EXPECT_EQ(2, aff.m_iMaxBounce);
    EXPECT_TRUE(aff.PropertiesNeedRefreshed());
    // The maximum comes first, so the action it shows is read in the same pass.
    EXPECT_EQ(pfx::CollisionAffector::STICK, aff.m_eActionAfterMaxBounce);
}

}  // namespace
}  // namespace pfxtest
