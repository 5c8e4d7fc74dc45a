#ifndef GUI_IMAGE_H
#define GUI_IMAGE_H

#include "ZUL_SharedPtr.h"
#include "gui/GUI_View.h"

namespace gfx {
class Texture;
class MaterialInstance;
}  // namespace gfx

namespace gui {

// The view that shows one picture: a whole texture file, a pixel rectangle of
// it, or a named entry of an atlas. Drawn through one owned quad that takes
// the view's transform, size, colour, clip rectangle and filter mode.
class Image : public View {
public:
    static constexpr unsigned kPathSize = 256;

    Image(const char* p_szImage, const char* p_szName, View* p_pParent);
    Image(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~Image() override;

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    // "image" and "atlas", the view's set, then the sub-image and the flags.
    void Serialize(ent::PropertyStream* p_pStream) override;
    View* Clone() const override;
    void Process(math::Fixed p_fDt) override { View::Process(p_fDt); }
    void Render(bool p_bChildren) const override;
    const char* GetTypeName() override { return "image"; }
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    void SetFilterMode(int p_eMode, bool p_bRecurse) override;
    // Reads the image's own attributes ("image", "atlas", "subimage", the
    // flips); the generic ones are read by View::ParseXml afterwards.
    void ParseXml(const xml::Element* p_pElement) override;
    void SetProperty(Event* p_pEvent) override;
    void SaveAttributes(xml::Writer::Element* p_pElement) override;
    using View::Copy;
    virtual void Copy(Image* p_pTarget) const;
    // The view's rectangle test for the pointer; with pixel_perfect_on and a
    // texture that holds its pixels, a hit on a transparent pixel is no hit.
    // Touch processing does not call it: it is there for game code to ask.
    using View::CalcBeingTouched;
    virtual bool CalcBeingTouched(const char* p_szName);

    void SetImage(const char* p_szPath);
    ZUL::sptr<gfx::MaterialInstance> GetMaterial() const override;
    void SetMaterial(ZUL::sptr<gfx::MaterialInstance> p_spInstance) const override;

    const char* GetImagePath() const { return m_szImage; }
    const char* GetAtlasPath() const { return m_szAtlas; }
    gfx::Quad2D* GetQuad() const { return m_pQuad; }

    char* m_szImage;
    char* m_szAtlas;
    // The atlas entry the view shows, as the file named it; null when the
    // picture is no atlas entry (none read, or replaced by SetImage).
    char* m_szAtlasEntry;
    gfx::Quad2D* m_pQuad;
    ZUL::sptr<gfx::Texture> m_spTexture;
    math::Fixed m_fSubX, m_fSubY, m_fSubW, m_fSubH;
    bool m_bSubImage;
    bool m_bPixelPerfectOn;
    bool m_bFlipHorizontal;
    bool m_bFlipVertical;

private:
    Image();
    void CommonInit();
    void ApplySize(math::Fixed p_fW, math::Fixed p_fH);
    void ApplyFlips();
    void ApplyFilterToQuad() const;
};

}  // namespace gui

#endif
