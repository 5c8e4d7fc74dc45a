#ifndef SCN_ANIMATIONTRACK_H
#define SCN_ANIMATIONTRACK_H

#include "math/MATH_Fixed.h"

namespace scene {

class Animation;

// One layer of an actor's animation: the main animation, optionally a next
// one being cross-faded in, and a weight that can move towards a target over
// time. The track does not own its animations.
class AnimationTrack {
public:
    // Blend times and weight times at or below these switch at once.
    static constexpr int32_t kInstantBlendRaw = 65;
    static constexpr int32_t kInstantWeightRaw = 6;

    AnimationTrack(Animation* p_pMain, math::Fixed p_fWeight);

    // The weight moves to p_fWeight over p_fTime seconds, from the next Update.
    void SetWeight(math::Fixed p_fWeight, math::Fixed p_fTime);
    // Switches the track to the animation, cross-fading over the blend time;
    // p_fStartFrame below 0 starts it at its own start frame. A null
    // animation is ignored.
    void Change(Animation* p_pAnimation, math::Fixed p_fBlendTime, bool p_bForce, math::Fixed p_fStartFrame);
    math::Fixed GetMainAnimWeight() const;
    math::Fixed GetNextAnimWeight() const;
    void Update(math::Fixed p_fDt);

    Animation* m_pMain;
    Animation* m_pNext;
    math::Fixed m_fBlendTime;
    math::Fixed m_fBlendElapsed;
    math::Fixed m_fWeight;
    math::Fixed m_fTargetWeight;
    math::Fixed m_fWeightTime;
};

}  // namespace scene

#endif
