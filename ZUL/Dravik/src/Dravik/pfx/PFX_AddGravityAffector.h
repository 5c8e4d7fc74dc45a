#ifndef PFX_ADDGRAVITYAFFECTOR_H
#define PFX_ADDGRAVITYAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Adds a constant acceleration to every particle's velocity.
class AddGravityAffector : public Affector {
public:
    AddGravityAffector();
    ~AddGravityAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "add_gravity_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Add Gravity"; }
    void Copy(Affector* p_pSource) override;

    math::Vec3D m_vGravity;
    bool m_bPerSecond;
    // Turns the gravity with the effect's parent node or world matrix.
    bool m_bRotateWithParent;
};

}  // namespace pfx

#endif
