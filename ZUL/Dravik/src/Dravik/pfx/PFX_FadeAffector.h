#ifndef PFX_FADEAFFECTOR_H
#define PFX_FADEAFFECTOR_H

#include "pfx/PFX_Affector.h"

namespace pfx {

// Fades particles out, in, or in and then out, at a constant speed, over
// their life or in windows of their age. Results are not clamped.
class FadeAffector : public Affector {
public:
    enum FadeType { FADE_OUT = 0, FADE_IN = 1, FADE_BOTH = 2, FADE_TYPE_COUNT };
    enum Mode { CONSTANT_SPEED = 0, OVER_LIFE = 1, TIMED = 2, MODE_COUNT };
    static const char* const s_aFadeTypeNames[];
    static const char* const s_aModeNames[];

    FadeAffector();
    ~FadeAffector() override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "fade_affector"; }
    void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime) override;
    const char* GetDescription() const override { return "Fade"; }
    void Copy(Affector* p_pSource) override;

    // How far p_fAge has come through [start, end]: 0 at the start, 1.0 at
    // the end. A window of zero length gives 0 rather than dividing by zero.
    static math::Fixed WindowFraction(math::Fixed p_fAge, math::Fixed p_fStart, math::Fixed p_fEnd);

    int m_eFadeType;
    int m_eMode;
    math::Fixed m_fInStart;  // also the "Start time" of a one-way fade
    math::Fixed m_fInEnd;    // also its "End time"
    math::Fixed m_fOutStart;
    math::Fixed m_fOutEnd;
    math::Fixed m_fSpeed;  // per 1/60 s
};

}  // namespace pfx

#endif
