/*
 * Declares the collision affector and its settings. The geometry type selects which of the plane,
 * sphere and box fields take part; the rest are kept unused.
 */
#ifndef PFX_COLLISIONAFFECTOR_H
#define PFX_COLLISIONAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Bounces particles off a plane or a sphere, or kills those that leave a
// box, and limits the number of plane bounces.
class CollisionAffector : public Affector {
public:
    enum GeometryType { PLANE = 0, LIVE_BOX = 1, SPHERE = 2, GEOMETRY_COUNT };
    enum VelocityChangeMode { BOUNCE = 0, FOLLOW_TANGENT = 1, VELOCITY_MODE_COUNT };
    enum Action { FREE_MOVE = 0, STICK = 1, KILL = 2, ACTION_COUNT };
    static const char* const s_aGeometryNames[];
    static const char* const s_aVelocityModeNames[];
    static const char* const s_aActionNames[];

    CollisionAffector();
    ~CollisionAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "collision_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Collision"; }
    void Copy(Affector* p_pSource) override;

    int m_eGeometryType;
    int m_eVelocityChangeMode;
    math::Vec3D m_vPlaneNormal;
    // Offset d in n.p + d = 0, so it has the opposite sign to the plane's position: normal (0, 1,
    // 0) with -2 puts the plane at y = 2.
    math::Fixed m_fPlaneDistance;
    math::Vec3D m_vSphereCenter;
    math::Fixed m_fSphereRadius;
    ent::Vec3DRange m_rLiveBox;
    // Factor on the whole velocity after a bounce: 1 keeps the speed, 0.5 halves it.
    math::Fixed m_fResiliency;
    // Negative for no limit.
    int m_iMaxBounce;
    int m_eActionAfterMaxBounce;
};

}  // namespace pfx

#endif
