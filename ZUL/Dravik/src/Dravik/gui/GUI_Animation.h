#ifndef GUI_ANIMATION_H
#define GUI_ANIMATION_H

#include <cstdint>

#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"
#include "xml/XML_Writer.h"

namespace ent {
class PropertyStream;
}

namespace gui {

class View;

// Mode names, indexed by Animation::EAnimType, then a null entry.
extern const char* const g_strAnimModeLiterals[4];

// A shared description of a change of one view property over time. Playing
// it on a view makes an Instance, owned by the view, that holds the running
// state; the description itself is never changed by playing it.
class Animation : public ZUL::Shareable<Animation> {
public:
    enum EAnimType : int { ANIM_PLAYONCE = 0, ANIM_LOOP = 1, ANIM_TOGGLE = 2 };
    enum EMotion : int { MOTION_LINEAR = 0, MOTION_EASE_IN = 1, MOTION_EASE_OUT = 2, MOTION_EASE_IN_OUT = 3 };
    static constexpr int kNumAttributes = 12;
    static constexpr unsigned kChainSize = 256;
    // Chained animations are cloned this many levels deep when copied;
    // deeper ones (a chain cycle) are shared.
    static constexpr int kMaxCloneDepth = 8;
    // Instance flag bits: the end value was reached; a sprite animation was
    // started for this instance (kept per play, so a second view or a replay
    // starts its own sprite animation).
    static constexpr uint32_t kFlagFinished = 1u;
    static constexpr uint32_t kFlagSpriteStarted = 2u;

    // Motion names, indexed by m_eMotion, then a null entry.
    static const char* const s_strAnimMotionTypes[5];
    // Names of the attribute bits 0 to 11.
    static const char* const s_strAttributeNames[kNumAttributes];

    // One running play of an animation on one view.
    struct Instance {
        Instance(Animation* p_pAnimation, View* p_pView);

        ZUL::sptr<Animation> m_pAnimation;
        math::Fixed m_fTime;
        math::Fixed m_fRate;
        int m_iRepeatsLeft;
        uint32_t m_uFlags;
        math::Fixed m_fFadeStart;
        math::Fixed m_fFadeEnd;
        math::Fixed m_vColorStart[3];
        math::Fixed m_vColorEnd[3];
        math::Vec2D m_vSlideStart;
        math::Vec2D m_vSlideEnd;
        math::Vec2D m_vScaleStart;
        math::Vec2D m_vScaleEnd;
        math::Fixed m_fRotationStart;
        math::Fixed m_fRotationEnd;
        View* m_pView;

        bool IsFinished() const { return (m_uFlags & kFlagFinished) != 0; }
    };

    Animation();
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Virtual operations, in slot order.
    virtual void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) = 0;
    virtual void Copy(Animation* p_pTarget) const;
    virtual Animation* Clone() const = 0;
    virtual void SetEndEvent(const char* p_szEvent);
    virtual void SetEndAction(const char* p_szAction);
    virtual const char* GetEndEvent() { return m_sEndEvent; }
    virtual const char* GetEndAction() { return m_sEndAction; }
    virtual void SetAcceleration(math::Fixed p_fAccel) { m_fAcceleration = p_fAccel; }
    virtual void ChainAnim(ZUL::sptr<Animation> p_pAnim);
    virtual void SetType(EAnimType p_eType) { m_eType = p_eType; }
    virtual EAnimType GetType() const { return m_eType; }
    virtual void SetRepeatCount(int p_iCount) { m_iRepeatCount = p_iCount; }
    virtual int GetRepeatCount() { return m_iRepeatCount; }
    virtual void SetSpeed(math::Fixed p_fSpeed) { m_fSpeed = p_fSpeed; }
    virtual void SetDuration(math::Fixed p_fDuration);
    virtual math::Fixed GetSpeed() { return m_fSpeed; }
    virtual const char* GetChainString() { return m_szChain; }
    virtual void Reset(View* p_pView, Instance* p_pInstance);
    virtual void ResolveExtents(Instance* p_pInstance, View* p_pView) = 0;
    virtual void Serialize(ent::PropertyStream* p_pStream);
    virtual const char* GetTypeName() = 0;
    virtual void SaveAttributes(xml::Writer::Element* p_pElement);
    virtual int SetABM(const char* p_szName, bool p_bOn);
    virtual bool SetABM(int p_iBit, bool p_bOn);
    virtual bool IsABMActive(const char* p_szName);
    virtual bool IsABMActive(int p_iBit);
    virtual void RemoveChain(ZUL::sptr<Animation> p_pAnim);
    virtual void RemovalCleanup(View* p_pView, Instance* p_pInstance);

    void SetName(const char* p_szName);
    const char* GetName() const { return m_sName; }
    // Moves the instance on by one frame; on the frame after it finished,
    // starts the chain and removes the instance from its view. 1 while the
    // instance runs, 0 once it was removed (the instance is then freed).
    int Advance(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt);
    void Save(xml::Writer* p_pWriter);
    int GetChainCount() const { return m_lChain.GetCount(); }
    Animation* GetChained(int p_iIndex) const;

    // The eased value between start and end at progress t, in 16.16.
    static math::Fixed Ease(int p_eMotion, math::Fixed p_fStart, math::Fixed p_fEnd, math::Fixed p_fT);

    math::Fixed m_fAcceleration;
    math::Fixed m_fSpeed;
    int m_iRepeatCount;
    bool m_bFromCurrent;
    bool m_bRelative;
    EAnimType m_eType;
    int m_eMotion;
    ZUL::LinkedList m_lChain;
    char* m_sName;
    char* m_sEndEvent;
    char* m_sEndAction;
    uint64_t m_uAttributeMask;
    View* m_pOwnerView;
    char m_szChain[kChainSize];

    // The speed a duration gives (a duration of 0 gives 65075262 raw).
    static math::Fixed SpeedOfDuration(math::Fixed p_fDuration);

protected:
    static void AddAttribute(xml::Writer::Element* p_pElement, const char* p_szName, const char* p_szValue);
    // Texts of the duration and of a slide's speed that read back to this
    // speed; false when none is found (the nearest is written).
    static bool FormatDuration(math::Fixed p_fSpeed, char* p_szOut, unsigned p_uSize);
    bool FormatSlideSpeed(char* p_szOut, unsigned p_uSize) const;
    // The "chain" property: a choice among the owner view's loaded
    // animations and "-- NONE --"; applying it sets only m_szChain.
    void SerializeChainChoice(ent::PropertyStream* p_pStream);
};

}  // namespace gui

#endif
