#pragma once
// The base of everything that moves in the flight world: a world position,
// an owned animated sprite that draws it and an owned convex polygon that
// collides with the player.
#include "flight/Collision2D.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

// The sprite file of every pick-up, hazard and Vexmar object.
extern const char* const kObjectsSpriteFile;

class ZOQ_Entity : private vornak::Sprite::Controller {
public:
    ZOQ_Entity();
    virtual ~ZOQ_Entity();
    ZOQ_Entity(const ZOQ_Entity&) = delete;
    ZOQ_Entity& operator=(const ZOQ_Entity&) = delete;

    // Sprite callbacks; an entity ignores the end of an animation.
    void VornakAnimFinished(const char* p_szAnim) override;

    virtual void Update(math::Fixed p_fDt);
    virtual void Render();
    virtual void Init() {}
    virtual void LoadAssets() {}
    virtual void UnloadAssets() {}
    virtual void ResetToDefaults() {}
    virtual void UseVornakSprite(const char* p_szFile);
    virtual void DealWithCollision(ZOQ_Entity* /*p_pPlayer*/) {}
    virtual void SetEnabled(bool p_bEnabled) { m_bEnabled = p_bEnabled; }

    void SetPos(const math::Vec2D& p_vPos);
    void SetScale(const math::Vec2D& p_vScale);
    void SetRotation(math::Fixed p_fRotation);
    void UseTextureVariant() { m_bUseTextureVariant = true; }
    // The polygon from the sprite: its "bb" quad, else its "BV" volume, else its box.
    void UpdateCollision2D();

    math::Vec2D m_vPos;
    math::Vec2D m_vVelocity;
    math::Vec2D m_vRenderOffset;
    math::Vec2D m_vScale;
    math::Fixed m_fRotation;
    bool m_bEnabled;
    int m_iType;
    vornak::Sprite* m_pSprite;
    bool m_bUseTextureVariant;
    Collision2D* m_pCollision;

protected:
    vornak::Sprite::Controller* AsController() { return this; }
};

}  // namespace zoq
