#ifndef ENT_SPRITE_H
#define ENT_SPRITE_H

#include "ent/ENT_Entity2D.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/common/GFX_Color.h"

namespace ent {

// An entity-tree node playing a frame sprite. "Path" names a sprite
// description loaded in the sprite manager; the sprite is made when a
// stream applies a new path (or by Create) and given back in Uninit.
class Sprite : public Entity2D {
public:
    static unsigned s_uiSpriteTypeID;

    Sprite();
    // Gives back a sprite that Uninit has not.
    ~Sprite() override;

    void Serialize(PropertyStream* p_pStream) override;
    void LoadToVRAM() override { Entity2D::LoadToVRAM(); }
    void Update(math::Fixed p_fDeltaTime) override;
    void Render() override;
    void UnloadFromVRAM() override { Entity2D::UnloadFromVRAM(); }
    void Uninit() override;
    // Drops the description from the sprite manager, makes the sprite again
    // (from the file of that name when it exists) and plays the animation.
    void Reload() override;
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "Sprite"; }
    using Entity2D::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiSpriteTypeID; }
    unsigned GetVRAMSize() override;
    // The sprite's hot spot becomes the pivot plus half the sprite's size,
    // so a pivot of (0, 0) is its centre.
    void SetPivot(const math::Vec2D& p_vPivot) override;
    math::Fixed GetObjectScaleX() override;
    math::Fixed GetObjectScaleY() override;
    bool IsPixelTransparent(int p_iX, int p_iY) override;

    // All zero without a sprite.
    virtual gfx::Box GetBoundingBox();
    virtual gfx::Sprite* GetSprite() { return m_pSprite; }
    virtual math::Fixed GetScale() { return m_fScale; }
    // Both only stored; drawing applies them.
    virtual void SetScale(math::Fixed p_fScale) { m_fScale = p_fScale; }
    virtual void SetColor(const gfx::Color4& p_c) { m_color = p_c; }

    // A ready entity playing the described sprite; the caller owns it.
    static Sprite* Create(const char* p_szPath);

    gfx::Sprite* m_pSprite;
    char m_strPath[kNameSize];
    char m_strAnimation[kNameSize];
    math::Fixed m_fScale;
    gfx::Color4 m_color;
    math::Fixed m_fAnimationSpeed;

private:
    void GiveBackSprite();
};

}  // namespace ent

#endif
