#ifndef GUI_SPRITEVIEW_H
#define GUI_SPRITEVIEW_H

#include "gui/GUI_View.h"

namespace gfx {
class Sprite;
}

namespace gui {

// The view that plays one frame-animated gfx::Sprite, made and destroyed
// through the sprite manager, and reports the end of a play-once animation to
// the nearest controller.
class SpriteView : public View {
public:
    static constexpr unsigned kNameSize = 256;

    SpriteView(const char* p_szPath, const char* p_szName, View* p_pParent);
    SpriteView(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~SpriteView() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    // The view's set, "sprite_path" (a new path makes a new sprite),
    // "sprite_anim" and "pixel_perfect_on".
    void Serialize(ent::PropertyStream* p_pStream) override;
    View* Clone() const override;
    void Process(math::Fixed p_fDt) override;
    void Render(bool p_bChildren) const override;
    const char* GetTypeName() override { return "sprite"; }
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    // Reads the sprite view's own attributes; the generic ones follow.
    void ParseXml(const xml::Element* p_pElement) override;
    void SetProperty(Event* p_pEvent) override;
    void PositionChanged(bool p_b) override;
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    using View::Copy;
    virtual void Copy(SpriteView* p_pTarget) const;
    // The view's rectangle test for the pointer; with pixel_perfect_on and a
    // frame texture that holds its pixels, a hit on a transparent pixel of
    // the current frame is no hit. Touch processing does not call it.
    using View::CalcBeingTouched;
    virtual bool CalcBeingTouched(const char* p_szName);

    void SetSprite(const char* p_szPath);
    gfx::Sprite* GetSprite() const { return m_pSprite; }
    const char* GetSpritePath() const { return m_szPath; }
    const char* GetAnimName() const { return m_szAnim; }

    char m_szPath[kNameSize];
    char m_szAnim[kNameSize];
    gfx::Sprite* m_pSprite;
    bool m_bNotify;
    bool m_bPixelPerfectOn;

private:
    void CommonInit();
    void DestroySprite();
};

}  // namespace gui

#endif
