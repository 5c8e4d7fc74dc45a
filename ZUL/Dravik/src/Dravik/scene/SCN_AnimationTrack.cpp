/*
 * Plays one animation, or cross-fades from a main to a next one, under a track weight that moves
 * towards its target. Change and SetWeight set the transitions up, Update carries them forward,
 * and the two weight getters share the track weight out by the elapsed part of the blend.
 */
#include "scene/SCN_AnimationTrack.h"

#include "scene/SCN_Animation.h"

namespace scene {

AnimationTrack::AnimationTrack(Animation* p_pMain, math::Fixed p_fWeight)
    : m_pMain(p_pMain),
      m_pNext(nullptr),
      m_fBlendTime(),
      m_fBlendElapsed(),
      m_fWeight(p_fWeight),
      m_fTargetWeight(p_fWeight),
      m_fWeightTime()
{
}

void AnimationTrack::SetWeight(math::Fixed p_fWeight, math::Fixed p_fTime)
{
    m_fTargetWeight = p_fWeight;
    m_fWeightTime = p_fTime.Raw() <= kInstantWeightRaw ? math::Fixed() : p_fTime;
}

void AnimationTrack::Change(Animation* p_pAnimation, math::Fixed p_fBlendTime, bool p_bForce, math::Fixed p_fStartFrame)
{
    if (!p_pAnimation) return;
    // Unforced repeats leave a running animation or fade as it is, so asking again does not
    // restart it; a finished main animation is rewound.
    if (!p_bForce) {
        if (!m_pNext && p_pAnimation == m_pMain) {
            if (m_pMain->m_bFinished) {
                m_pMain->m_bFinished = 0;
                m_pMain->m_fCursor = m_pMain->m_fStart;
            }
            return;
        }
        if (m_pNext && p_pAnimation == m_pNext) return;
    }
    p_pAnimation->m_bFinished = 0;
    p_pAnimation->m_fCursor = p_fStartFrame < math::Fixed() ? p_pAnimation->m_fStart : p_fStartFrame;
    m_pNext = p_pAnimation;
    m_fBlendTime = p_fBlendTime;
    m_fBlendElapsed = math::Fixed();
    if (p_fBlendTime.Raw() <= kInstantBlendRaw) {
        m_pMain = p_pAnimation;
        m_pNext = nullptr;
    }
}

math::Fixed AnimationTrack::GetMainAnimWeight() const
{
    if (!m_pNext) return m_fWeight;
    // A next animation set by Change has a blend time above kInstantBlendRaw, so the divisor is
    // not zero. Weight 0.5 with 0.25 elapsed of 1 gives 0.375 here and 0.125 for the next
    // animation.
    return m_fWeight * (math::Fixed(1) - m_fBlendElapsed / m_fBlendTime);
}

math::Fixed AnimationTrack::GetNextAnimWeight() const
{
    if (!m_pNext) return math::Fixed();
    return m_fWeight * (m_fBlendElapsed / m_fBlendTime);
}

void AnimationTrack::Update(math::Fixed p_fDt)
{
    if (m_fWeightTime > p_fDt) {
        m_fWeightTime -= p_fDt;
        // With no more than one step of time left the step would go past the
        // target (dt over the time left exceeds 1): the weight arrives.
        if (m_fWeightTime <= p_fDt) {
            m_fWeight = m_fTargetWeight;
        } else {
            // The time left is already reduced: from 1 in steps of 0.25 the weight covers a third
            // of the gap, then half the rest, then arrives.
            m_fWeight += p_fDt * (m_fTargetWeight - m_fWeight) / m_fWeightTime;
        }
    } else {
        m_fWeight = m_fTargetWeight;
    }
    if (m_pMain) m_pMain->Update(p_fDt);
    if (m_pNext) {
        m_pNext->Update(p_fDt);
        m_fBlendElapsed += p_fDt;
        if (m_fBlendElapsed >= m_fBlendTime) {
            m_pMain = m_pNext;
            m_pNext = nullptr;
            m_fBlendElapsed = math::Fixed();
        }
    }
}

}  // namespace scene
