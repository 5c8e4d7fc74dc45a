#ifndef GUI_ANIMATIONKINDS_H
#define GUI_ANIMATIONKINDS_H

#include "gfx/2D/GFX_Sprite.h"
#include "gui/GUI_Animation.h"
#include "math/MATH_Vec2D.h"

namespace gui {

class VornakSprite;

// Rotation about Z, in radians.
class RotateAnim : public Animation {
public:
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance* p_pInstance, View* p_pView) override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "rotate"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    using Animation::Copy;
    void Copy(RotateAnim* p_pTarget) const;

    // Degrees to radians as the screen files' readers convert them.
    static math::Fixed RadiansOfDegrees(math::Fixed p_fDegrees);

    math::Fixed m_fStart;
    math::Fixed m_fEnd;

protected:
    // The view's angle this kind turns: z of the rotation here, x for rotatex.
    virtual math::Fixed& Angle(View* p_pView) const;
};

// Rotation about X, sharing the rotate kind's values.
class RotateXAnim : public RotateAnim {
public:
    Animation* Clone() const override;
    const char* GetTypeName() override { return "rotatex"; }

protected:
    math::Fixed& Angle(View* p_pView) const override;
};

// Position offsets from where the view stands when the slide starts.
class SlideAnim : public Animation {
public:
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void Reset(View* p_pView, Instance* p_pInstance) override;
    void ResolveExtents(Instance* p_pInstance, View* p_pView) override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "slide"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    virtual void SetUsePercentage(bool p_bOn) { m_bUsePercentage = p_bOn; }
    virtual bool GetUsePercentage() { return m_bUsePercentage; }
    using Animation::Copy;
    void Copy(SlideAnim* p_pTarget) const;
    // The duration a "speed" gives: |end - start| / speed, in 64 bits (a
    // quotient of 0 raw is a duration of 0). False when the speed gives none
    // (start and end equal, or a speed of 0 or less, which would divide by
    // zero): the duration read then stays.
    static bool DurationFromSpeed(const math::Vec2D& p_vStart, const math::Vec2D& p_vEnd, math::Fixed p_fSpeed,
                                  math::Fixed* p_pfDuration);

    math::Vec2D m_vStart;
    math::Vec2D m_vEnd;
    bool m_bUsePercentage = false;

private:
    // Converts start and end between pixels and fractions of the owner
    // view's available size and switches the unit; false (nothing changed)
    // when there is no owner or its available size is not positive.
    bool ConvertUnits(bool p_bToPercentage);
};

class ScaleAnim : public Animation {
public:
    ScaleAnim() = default;
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance* p_pInstance, View* p_pView) override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "scale"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    using Animation::Copy;
    virtual void Copy(ScaleAnim* p_pTarget) const;

    math::Vec2D m_vStart;
    math::Vec2D m_vEnd;
};

// The view's own alpha.
class FadeAnim : public Animation {
public:
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance* p_pInstance, View* p_pView) override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "fade"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    using Animation::Copy;
    virtual void Copy(FadeAnim* p_pTarget) const;

    math::Fixed m_fStart;
    math::Fixed m_fEnd;
};

// The view's red, green and blue; the alpha becomes 1.0.
class ColorBlendAnim : public Animation {
public:
    ColorBlendAnim();
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance* p_pInstance, View* p_pView) override;
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "color_blend"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    using Animation::Copy;
    void Copy(ColorBlendAnim* p_pTarget) const;

    math::Fixed m_vStart[3];
    math::Fixed m_vEnd[3];
};

// Waits for its duration.
class DelayAnim : public Animation {
public:
    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance*, View*) override {}
    const char* GetTypeName() override { return "delay"; }
    using Animation::Copy;
    virtual void Copy(DelayAnim* p_pTarget) const;
};

// Plays a named sprite animation on a frame-sprite ("sprite") or Vornak
// sprite ("vornak_sprite") view and ends when it ends.
class SpriteAnim : public Animation {
public:
    static constexpr int kCallbackMask = gfx::Sprite::FINISHED | gfx::Sprite::LOOPED | gfx::Sprite::TOGGLED;

    void Apply(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt) override;
    Animation* Clone() const override;
    void ResolveExtents(Instance*, View*) override {}
    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() override { return "sprite_anim"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    int SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override { return Animation::SetABM(p_iBit, p_bOn); }
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override { return Animation::IsABMActive(p_iBit); }
    void RemovalCleanup(View* p_pView, Instance* p_pInstance) override;
    using Animation::Copy;
    void Copy(SpriteAnim* p_pTarget) const;

    static void StaticAnimFinishedCallback(gfx::Sprite* p_pSprite, gfx::Sprite::CallbackType p_eType,
                                           void* p_pInstance);
    static void VornakAnimFinishedCallback(VornakSprite* p_pView, Instance* p_pInstance);

    // How the kind reaches the sprite widgets, which fill these when they
    // register their view types: the frame sprite of a "sprite" view; on a
    // "vornak_sprite" view, playing a named animation (a null name plays
    // nothing) and adding or removing an instance to be told of its end.
    static gfx::Sprite* (*s_pfnFrameSpriteOf)(View* p_pView);
    static void (*s_pfnVornakStart)(View* p_pView, const char* p_szAnim, Instance* p_pInstance);
    static void (*s_pfnVornakRemove)(View* p_pView, Instance* p_pInstance);

    char m_szAnimName[256] = {};
    // Not consulted: whether a sprite animation was started is kept on each
    // instance (kFlagSpriteStarted), so every play starts its own.
    bool m_bStarted = false;
};

}  // namespace gui

#endif
