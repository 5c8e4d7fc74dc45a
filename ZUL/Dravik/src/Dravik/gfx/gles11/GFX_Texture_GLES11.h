#ifndef GFX_TEXTURE_GLES11_H
#define GFX_TEXTURE_GLES11_H

#include <cstdint>

#include "gfx/common/GFX_Texture.h"

namespace gfx {

// Texture filter and wrap modes (the words of material files).
enum TexFilterMode : int32_t { TEXFILTER_NEAREST = 0, TEXFILTER_LINEAR = 1, TEXFILTER_MIPMAP = 2 };
enum TexWrapMode : int32_t { TEXWRAP_CLAMP = 0, TEXWRAP_REPEAT = 1, TEXWRAP_MIRRORED_REPEAT = 2 };

// Upload mapping by format (internal format, format, type); 0 where a format
// has no GLES 1.1 upload.
extern const unsigned gs_aNumComponentMap[18];
extern const unsigned gs_aFormatMap[18];
extern const unsigned gs_aTexTypeMap[18];

// The OpenGL ES 1.1 texture: owns one GL texture object.
class TextureGLES11 : public Texture {
public:
    TextureGLES11();
    ~TextureGLES11() override;

    void Bind(bool p_bFromAtlas, unsigned char p_ucUnit) override { Texture::Bind(p_bFromAtlas, p_ucUnit); }
    void Bind(unsigned char p_ucUnit) override;
    void SetData(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat, const void* p_pPixels,
                 unsigned p_uiLevel) override;
    void CreateTexture() override;
    void CreateRenderTargetTexture(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat) override;
    void DestroyTexture() override;
    // Drops the name without deleting it (its context is gone).
    void Invalidate() override;
    bool Created() const override;
    // Records the request; this back end makes no mipmap levels.
    void GenerateMipmaps() override;
    bool LoadFromDDS(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags) override;
    bool LoadFromDDS(const char* p_szName, const void* p_pData, unsigned p_uiSize, Format p_eFormat,
                     unsigned p_uiFlags) override;

    // Settings of the bound GL_TEXTURE_2D; the second argument is unused.
    virtual void ApplyFilterModeMin(TexFilterMode p_eMode, unsigned p_uiUnused);
    virtual void ApplyFilterModeMax(TexFilterMode p_eMode, unsigned p_uiUnused);
    virtual void ApplyWrapModeU(TexWrapMode p_eMode, unsigned p_uiUnused);
    virtual void ApplyWrapModeV(TexWrapMode p_eMode, unsigned p_uiUnused);

    // The GL texture name the render state binds (0 = none).
    unsigned GetGLName() const { return m_uiGLName; }
    bool GetMipmapRequest() const { return m_bMipmapRequest; }

private:
    unsigned m_uiGLName;
    bool m_bMipmapRequest;
};

}  // namespace gfx

#endif
