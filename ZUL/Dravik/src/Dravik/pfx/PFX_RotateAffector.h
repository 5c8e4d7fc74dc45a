#ifndef PFX_ROTATEAFFECTOR_H
#define PFX_ROTATEAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Spins particles at a constant speed or sets their rotation over their
// life. Angles are degrees in files and radians here.
class RotateAffector : public Affector {
public:
    enum Mode { CONSTANT_SPEED = 0, OVER_LIFE = 1, MODE_COUNT };
    static const char* const s_aModeNames[];

    RotateAffector();
    ~RotateAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "rotate_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Rotate"; }
    void Copy(Affector* p_pSource) override;

    int m_eMode;
    math::Fixed m_fInitialRot;
    math::Fixed m_fFinalRot;
    math::Fixed m_fSpeed;  // radians per 1/60 s
};

}  // namespace pfx

#endif
