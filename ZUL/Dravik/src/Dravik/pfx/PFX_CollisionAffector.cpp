/*
 * Tests each live particle against one geometry per update. A plane or sphere changes the velocity
 * and leaves the position alone, so a particle may stay on the wrong side for some updates; a live
 * box marks particles that leave it for removal. Only plane hits raise the bounce count, and once
 * that count passes the limit the chosen action replaces the collision test.
 */
#include "pfx/PFX_CollisionAffector.h"

#include "ent/ENT_PropertyStream.h"

namespace pfx {

// Each name stands at the index of its enum value, so these lists and the enums in the header must
// change together.
const char* const CollisionAffector::s_aGeometryNames[] = {"Plane", "LiveBox", "Sphere", nullptr};
const char* const CollisionAffector::s_aVelocityModeNames[] = {"Bounce", "FollowTangent", nullptr};
const char* const CollisionAffector::s_aActionNames[] = {"FreeMove", "Stick", "Kill", nullptr};

namespace {

// The emitter removes the particle at its next update.
void Kill(Particle* p_p)
{
    // The particle is only marked, which keeps the m_pNext chain whole while Apply walks it.
    p_p->m_fAlpha = math::Fixed();
    p_p->m_fLife = math::Fixed(1);
}

// Mirrors the velocity as v - 2(v.n)n and scales all of it, so sliding motion slows too. For v =
// (1, -2, 0), n = (0, 1, 0) and resiliency 0.5 the dot product is -2, the mirrored vector (1, 2,
// 0) and the result (0.5, 1, 0). The normal is used as given; only unit length gives a true mirror
// image.
math::Vec3D Reflect(const math::Vec3D& p_v, const math::Vec3D& p_n, math::Fixed p_fResiliency)
{
    const math::Fixed fDot = p_v.DotProduct(p_n);
    return (p_v - p_n * (fDot * math::Fixed(2))) * p_fResiliency;
}

bool Outside(const math::Vec3D& p_v, const ent::Vec3DRange& p_box)
{
    // The comparisons are strict, so a point exactly on a face counts as inside.
    return p_v.x < p_box.minimum.x || p_v.x > p_box.maximum.x || p_v.y < p_box.minimum.y || p_v.y > p_box.maximum.y ||
           p_v.z < p_box.minimum.z || p_v.z > p_box.maximum.z;
}

}  // namespace

CollisionAffector::CollisionAffector()
    : m_eGeometryType(PLANE),
      m_eVelocityChangeMode(BOUNCE),
      m_vPlaneNormal(math::Vec3D::YAXIS),
      m_fPlaneDistance(),
      m_vSphereCenter(),
      m_fSphereRadius(1),
      m_rLiveBox(),
      m_fResiliency(0.5f),
      m_iMaxBounce(-1),
      m_eActionAfterMaxBounce(FREE_MOVE)
{
    m_rLiveBox.random = true;
}

CollisionAffector::~CollisionAffector() {}

void CollisionAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    // Remembered because the sign of the limit decides whether the action property is shown; a
    // change in it calls for a refresh at the end.
    const int iMaxBefore = m_iMaxBounce;
    // Must come first: the geometry type just read decides which properties are passed on below.
    // Settings of the other geometries keep their values.
    bool bChanged = SerializeEnum(p_pStream, "Geometry Type", &m_eGeometryType, s_aGeometryNames, GEOMETRY_COUNT);
    if (m_eGeometryType == PLANE) {
        p_pStream->Serialize(ent::PT_VEC3D, "Plane Normal", &m_vPlaneNormal, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_FLOAT, "Plane Distance", &m_fPlaneDistance, nullptr, true, nullptr);
    } else if (m_eGeometryType == SPHERE) {
        p_pStream->Serialize(ent::PT_VEC3D, "Sphere center", &m_vSphereCenter, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_FLOAT, "Sphere radius", &m_fSphereRadius, nullptr, true, nullptr);
    } else {
        p_pStream->Serialize(ent::PT_VEC3D_RANGE, "Live box", &m_rLiveBox, nullptr, true, nullptr);
    }
    bChanged |= SerializeEnum(p_pStream, "Velocity change mode", &m_eVelocityChangeMode, s_aVelocityModeNames,
                              VELOCITY_MODE_COUNT);
    p_pStream->Serialize(ent::PT_INT, "Max bounce", &m_iMaxBounce, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT, "Resiliency", &m_fResiliency, nullptr, true, nullptr);
    if (m_iMaxBounce >= 0)
        bChanged |=
            SerializeEnum(p_pStream, "Action after max bounce", &m_eActionAfterMaxBounce, s_aActionNames, ACTION_COUNT);
    if (bChanged || m_iMaxBounce != iMaxBefore) SetPropertiesNeedRefreshed(true);
}

void CollisionAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    (void)p_fDeltaTime;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        // The test precedes the collision, so with a limit of 2 the third bounce still happens and
        // raises the count to 3; the action takes over at the next update. A negative limit turns
        // this off.
        if (m_iMaxBounce >= 0 && p->m_iNumBounces > m_iMaxBounce) {
            if (m_eActionAfterMaxBounce == STICK)
                p->m_vVelocity = math::Vec3D();
            else if (m_eActionAfterMaxBounce == KILL)
                Kill(p);
            // With FREE_MOVE the particle keeps its velocity and from now on passes through the
            // geometry.
            continue;
        }
        math::Vec3D w = p->m_vOrigin;
        w += p->m_vPos;
        if (m_eGeometryType == PLANE) {
            // Being behind the plane is not enough; the particle must also be moving further in.
            // After a bounce from y = -0.1 it may still be below the plane at the next update, and
            // without the second test it would be turned back down.
            if (m_vPlaneNormal.DotProduct(w) + m_fPlaneDistance < math::Fixed() &&
                p->m_vVelocity.DotProduct(m_vPlaneNormal) < math::Fixed()) {
                p->m_vVelocity = Reflect(p->m_vVelocity, m_vPlaneNormal, m_fResiliency);
                ++p->m_iNumBounces;
            }
        } else if (m_eGeometryType == SPHERE) {
            const math::Fixed R = m_fSphereRadius;
            if (R == math::Fixed()) continue;
            const math::Vec3D d = w - m_vSphereCenter;
            const math::Fixed L = d.Length();
            // The sign of the radius picks the side: 5 keeps particles outside the sphere, while
            // -5 keeps them inside by reacting once the distance exceeds 5.
            const bool bHit = R > math::Fixed() ? L < R : L > -R;
            if (!bHit) continue;
            // A particle at the very centre has no normal: it keeps its
            // direction (n = 0) instead of dividing by a zero length.
            const math::Vec3D n = L == math::Fixed() ? math::Vec3D() : d / L;
            p->m_vVelocity = Reflect(p->m_vVelocity, n, m_fResiliency);
        } else if (Outside(p->m_vPos, m_rLiveBox)) {
            // The box was tested against m_vPos without m_vOrigin, so it is relative to the
            // particle's origin, unlike the plane and the sphere.
            Kill(p);
        }
    }
}

void CollisionAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const CollisionAffector* pSource = dynamic_cast<const CollisionAffector*>(p_pSource);
    if (!pSource) return;
    m_eGeometryType = pSource->m_eGeometryType;
    m_eVelocityChangeMode = pSource->m_eVelocityChangeMode;
    m_vPlaneNormal = pSource->m_vPlaneNormal;
    m_fPlaneDistance = pSource->m_fPlaneDistance;
    m_vSphereCenter = pSource->m_vSphereCenter;
    m_fSphereRadius = pSource->m_fSphereRadius;
    m_rLiveBox = pSource->m_rLiveBox;
    m_fResiliency = pSource->m_fResiliency;
    m_iMaxBounce = pSource->m_iMaxBounce;
    m_eActionAfterMaxBounce = pSource->m_eActionAfterMaxBounce;
}

}  // namespace pfx
