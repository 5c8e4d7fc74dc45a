#ifndef PFX_COLORAFFECTOR_H
#define PFX_COLORAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Changes particle colours at a constant speed, over their life or in a
// window of their age.
class ColorAffector : public Affector {
public:
    enum Mode { CONSTANT_SPEED = 0, OVER_LIFE = 1, TIMED = 2, MODE_COUNT };
    static const char* const s_aModeNames[];

    ColorAffector();
    ~ColorAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "color_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Color"; }
    void Copy(Affector* p_pSource) override;

    int m_eMode;
    math::Fixed m_fStartTime;
    math::Fixed m_fEndTime;
    ent::ColorRGB m_cInitial;
    ent::ColorRGB m_cFinal;
    math::Vec3D m_vSpeed;  // per update, per channel
};

}  // namespace pfx

#endif
