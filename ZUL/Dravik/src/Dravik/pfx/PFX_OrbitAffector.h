#ifndef PFX_ORBITAFFECTOR_H
#define PFX_ORBITAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Turns particle positions about one axis through their origin, optionally
// pulling them in as they age.
class OrbitAffector : public Affector {
public:
    enum Axis { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2, AXIS_COUNT };
    static const char* const s_aAxisNames[];

    OrbitAffector();
    ~OrbitAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "orbit_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Orbit"; }
    void Copy(Affector* p_pSource) override;

    int m_eAxis;
    math::Fixed m_fSpeed;  // radians per update
    math::Fixed m_fDecaySpeed;
    bool m_bEnableDecay;
    // cos and sin of the speed, refreshed by every Serialize.
    math::Fixed m_fCos;
    math::Fixed m_fSin;
};

}  // namespace pfx

#endif
