#ifndef GFX_ATLASCHILDTEXTURE_H
#define GFX_ATLASCHILDTEXTURE_H

#include "gfx/common/GFX_Texture.h"

namespace gfx {

// A named sub-rectangle of an atlas page. It has no device object: drawing,
// pixel reads and state queries go to the page; the stand-alone texture (the
// item's own image) is bound instead when the atlas is not wanted.
class AtlasChildTexture : public Texture {
public:
    AtlasChildTexture(const ZUL::sptr<Texture>& p_spParent, const char* p_szName, unsigned p_uiWidth,
                      unsigned p_uiHeight, unsigned p_uiX, unsigned p_uiY);
    ~AtlasChildTexture() override;

    void Bind(bool p_bFromAtlas, unsigned char p_ucUnit) override;
    void Bind(unsigned char) override {}
    bool IsInRAM() const override;
    Color4 GetPixel(unsigned p_uiX, unsigned p_uiY) const override;
    bool IsAtlasChild() const override { return true; }
    Texture* GetAtlasParent() const override { return m_spParent.get(); }
    bool GetSubImageRect(int& p_iX, int& p_iY, int& p_iW, int& p_iH) const override;
    void CreateTexture() override {}
    void CreateRenderTargetTexture(unsigned, unsigned, Format) override {}
    void DestroyTexture() override {}
    void Invalidate() override {}
    bool Created() const override;
    void GenerateMipmaps() override {}

    void SetStandalone(const ZUL::sptr<Texture>& p_spStandalone) { m_spStandalone = p_spStandalone; }
    const ZUL::sptr<Texture>& GetStandalone() const { return m_spStandalone; }
    unsigned GetX() const { return m_uiX; }
    unsigned GetY() const { return m_uiY; }
    math::Fixed GetUOffset() const { return m_fUOffset; }
    math::Fixed GetVOffset() const { return m_fVOffset; }

private:
    ZUL::sptr<Texture> m_spParent;
    ZUL::sptr<Texture> m_spStandalone;
    unsigned m_uiX, m_uiY;
    math::Fixed m_fUOffset, m_fVOffset;
};

}  // namespace gfx

#endif
