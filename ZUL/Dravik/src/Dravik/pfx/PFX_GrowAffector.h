#ifndef PFX_GROWAFFECTOR_H
#define PFX_GROWAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Grows particles at a constant speed or sets their size over their life.
class GrowAffector : public Affector {
public:
    enum Mode { CONSTANT_SPEED = 0, OVER_LIFE = 1, MODE_COUNT };
    static const char* const s_aModeNames[];

    GrowAffector();
    ~GrowAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "grow_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Grow"; }
    void Copy(Affector* p_pSource) override;

    int m_eMode;
    math::Vec3D m_vInitialSize;
    math::Vec3D m_vFinalSize;
    math::Vec3D m_vSpeed;  // per 1/60 s
};

}  // namespace pfx

#endif
