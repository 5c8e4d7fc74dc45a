/*
 * Declares the animation description (SpriteInfo, its animations, their frames) and the playback
 * state that runs over it. A sprite points into the description without copying it, so those
 * arrays must stay in place while the sprite is in use. SetAnim picks an animation, Update
 * advances it, and listeners added with AddAnimCallback hear of frames and ends.
 */
#ifndef GFX_SPRITE_H
#define GFX_SPRITE_H

#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace gfx {

// A textured quad that plays the animations of a frame-sprite description:
// its texture, pixel rectangle, size and hotspot follow the current frame.
// Made and destroyed only by the sprite manager.
class Sprite : public Quad2D {
public:
    // KEEP is meant for AnimInfo: SetAnim then leaves the sprite's present mode alone.
    enum PlayMode : int32_t { PLAY_ONCE = 0, LOOP = 1, TOGGLE = 2, KEEP = 3 };
    // Single bits, so that one registration can ask for several events.
    enum CallbackType : int32_t { FRAME_REACHED = 1, FINISHED = 2, LOOPED = 4, TOGGLED = 8 };
    typedef void (*CallbackFunc)(Sprite*, CallbackType, void*);
    // The most frames one Update steps through.
    static const int kMaxStepsPerUpdate = 1 << 16;

    struct FrameInfo {
        math::Fixed m_aRect[4];
        // Subtracted from the hotspot in SwitchFrame.
        math::Vec2D m_vOffset;
        math::Fixed m_aExtra[2];
        ZUL::sptr<Texture> m_pTexture;
        // In the unit of the time given to Update; zero or less ends that Update's stepping after
        // one frame.
        math::Fixed m_fDuration;
        // Read only when m_bHasHotSpot is set; otherwise the sprite's base hotspot counts.
        math::Vec2D m_vHotSpot;
        bool m_bHasHotSpot = false;
    };
    struct AnimInfo {
        FrameInfo* m_pFrames = nullptr;
        int m_iNumFrames = 0;
        char* m_sName = nullptr;
        // Must equal ZUL::StringToHash of m_sName with 0 as second argument, or SetAnim will not
        // find the animation.
        uint32_t m_hName = 0;
        PlayMode m_ePlayMode = LOOP;
        bool m_bFlip = false;
    };
    struct SpriteInfo {
        AnimInfo* m_pAnims = nullptr;
        int m_iNumAnims = 0;
        math::Vec2D m_vHotSpot;
        uint32_t m_hSource = 0;
    };
    struct CallbackInfo {
        CallbackFunc m_pfn;
        int m_iType;
        void* m_pUser;
        // The frame index for FRAME_REACHED; for other events it only helps to tell registrations
        // apart.
        int m_iKey;
    };

    explicit Sprite(SpriteInfo* p_pInfo);
    ~Sprite() override;

    void Render() override;
    void SetHotSpot(const math::Vec2D& p_v) override;
    void SetHotSpot(math::Fixed p_x, math::Fixed p_y) override;
    void RecalculateVerts() override;
    virtual void Update(math::Fixed p_fDt);

    bool SetAnim(const char* p_szName);
    void AddAnimCallback(CallbackFunc p_pfn, int p_iType, void* p_pUser, int p_iKey);
    void RemoveAnimCallback(CallbackFunc p_pfn, int p_iType, void* p_pUser, int p_iKey);
    int GetAnimIndex(const char* p_szName) const;
    int GetVRAMFootprint() const;
    void SwitchFrame();
    void FireCallbacks(CallbackType p_eType);
    void FireFrameReachedCallbacks(int p_iFrame);

    void SetId(const char* p_szId);
    const char* GetId() const { return m_sId; }
    const AnimInfo* GetCurrentAnim() const { return m_pCurrAnim; }
    // The name of the animation playing, or null when there is none.
    const char* GetCurrentAnimName() const { return m_pCurrAnim ? m_pCurrAnim->m_sName : nullptr; }
    SpriteInfo* GetSpriteInfo() const { return m_pSpriteInfo; }
    int GetCurrentFrame() const { return m_iCurrFrame; }
    math::Fixed GetFrameTime() const { return m_fFrameTime; }
    PlayMode GetPlayMode() const { return m_ePlayMode; }
    int GetDirection() const { return m_iDirection; }
    bool IsFinished() const { return m_bFinished; }
    const math::Vec2D& GetCurrHotSpot() const { return m_vCurrHotSpot; }

    // The hotspot in use for the current frame, derived from the base m_vHotSpot.
    math::Vec2D m_vCurrHotSpot;
    // Points into m_pSpriteInfo's array and is not owned.
    AnimInfo* m_pCurrAnim;
    SpriteInfo* m_pSpriteInfo;
    int m_iCurrFrame;
    // Time spent in the current frame, already multiplied by m_fSpeed.
    math::Fixed m_fFrameTime;
    PlayMode m_ePlayMode;
    int m_iDirection;
    math::Fixed m_fSpeed;
    char* m_sId;
    ZUL::ExpList<CallbackInfo*> m_lCallbacks;
    // Kept apart from m_lCallbacks so that Update can skip the per-frame call when nobody listens.
    ZUL::ExpList<CallbackInfo*> m_lFrameCallbacks;
    bool m_bFinished;
    bool m_bVisible;

private:
    static void Fire(Sprite* p_pSprite, ZUL::ExpList<CallbackInfo*>& p_list, CallbackType p_eType, int p_iFrame);
};

}  // namespace gfx

#endif
