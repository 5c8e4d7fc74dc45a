#ifndef PFX_ADDVELOCITYAFFECTOR_H
#define PFX_ADDVELOCITYAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Moves each particle by its velocity, counted per 1/60 s. An emitter's
// first add-velocity affector also gives newborn particles their velocity
// from its own range instead of the emitter's.
class AddVelocityAffector : public Affector {
public:
    AddVelocityAffector();
    ~AddVelocityAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "add_velocity_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Add Velocity"; }
    void Copy(Affector* p_pSource) override;

    ent::Vec3DRange m_rVelocity;
    // Set in files written before the affector had its own range: loading
    // copies the emitter's "velocity" range into it. Saving clears it.
    bool m_bIsLegacy;
};

}  // namespace pfx

#endif
