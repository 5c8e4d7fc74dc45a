#ifndef GUI_VORNAKSPRITE_H
#define GUI_VORNAKSPRITE_H

#include "ZUL_List.h"
#include "gui/GUI_Animation.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"

namespace gui {

class VornakSprite;

// The controller a Vornak sprite view installs in its sprite: it tells the
// sprite_anim instances waiting on the view when the sprite ends a play-once
// animation.
class VornakSpriteController final : public vornak::Sprite::Controller {
public:
    explicit VornakSpriteController(VornakSprite* p_pOwner);
    ~VornakSpriteController();
    VornakSpriteController(const VornakSpriteController&) = delete;
    VornakSpriteController& operator=(const VornakSpriteController&) = delete;

    void VornakAnimFinished(const char* p_szAnim) override;
    void AddCallback(Animation::Instance* p_pInstance);
    void RemoveCallback(Animation::Instance* p_pInstance);
    uint32_t GetCallbackCount() const { return m_lCallbacks.GetCount(); }

    ZUL::List<Animation::Instance*> m_lCallbacks;
    int m_iIterIndex;
    VornakSprite* m_pOwner;
};

// The view that shows one vornak::Sprite: it owns the sprite and its
// controller, advances the sprite each frame and draws it with the view's
// position, scale, rotation, colour, flips and clip.
class VornakSprite : public View {
public:
    static constexpr unsigned kPathSize = 256;
    static const char* const s_astrOptAttrBitMaskNames[4];

    VornakSprite(const char* p_szPath, const char* p_szName, View* p_pParent);
    VornakSprite(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~VornakSprite() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    // Name of attribute mask bit 37 to 40, null outside.
    static const char* GetOptAttrName(int p_iBit);

    // The view's set, the sprite path, flips, hotspot override and (with a
    // sprite) the animation; applying re-applies the sprite properties.
    void Serialize(ent::PropertyStream* p_pStream) override;
    void Copy(View* p_pTarget) const override;
    View* Clone() const override;
    void Process(math::Fixed p_fDt) override;
    void Render(bool p_bChildren) const override;
    const char* GetTypeName() override { return "vornak_sprite"; }
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    void SetFilterMode(int p_eMode, bool p_bRecurse) override;
    // Reads the Vornak sprite view's own attributes; the generic ones follow.
    void ParseXml(const xml::Element* p_pElement) override;
    void SetProperty(Event* p_pEvent) override;
    void ColorChanged() override;
    using View::PositionChanged;
    virtual void PositionChanged();
    virtual void CreateSpriteController();

    // Plays an animation without changing the animation index; a view
    // without a sprite logs and plays nothing.
    void SetAnim(const char* p_szName);
    void SetSprite(const char* p_szPath);
    void UpdateSpriteProperties();
    // Puts the sprite where the view stands now, with the view's scale,
    // rotation, colour and flips. A draw does it first; whoever reads the
    // sprite's box or nodes does it to see where the view has it now, not
    // where the last draw left it (before the first draw: at the origin).
    void PlaceSprite() const;
    void GenerateSpriteAnimLiterals();

    const char* GetSpritePath() const { return m_szPath; }
    // The sorted animation names, ended by null; null without a sprite.
    const char* const* GetAnimNames() const { return m_ppAnimNames; }
    int GetAnimIndex() const { return m_iAnimIndex; }
    VornakSpriteController* GetController() const { return m_pSpriteController; }

    vornak::Sprite* m_pSprite;
    char m_szPath[kPathSize];
    bool m_bFlipV;
    bool m_bFlipH;
    math::Fixed m_fHotspotX;
    math::Fixed m_fHotspotY;
    int m_iAnimIndex;
    // The "default_anim" text as read, written back when the sprite has no
    // animation of that name to give it.
    char m_szReadAnim[kPathSize];
    const char** m_ppAnimNames;
    VornakSpriteController* m_pSpriteController;

private:
    void InitFields();
    void ApplyLook() const;
};

// Writes a view's scale (times its ancestors' when it inherits scale) and its
// rotation plus every ancestor's into a Vornak sprite.
void ApplyViewScaleAndRotation(const View* p_pView, vornak::Sprite* p_pSprite);

// Builds the sorted (str::cmp ascending), null-ended list of a sprite's
// animation names; null without a sprite. The old list is freed.
const char** BuildSortedAnimNames(const char** p_ppOld, vornak::Sprite* p_pSprite);

}  // namespace gui

#endif
