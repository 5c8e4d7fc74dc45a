#ifndef GFX_TEXTURE_H
#define GFX_TEXTURE_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Color.h"
#include "math/MATH_Fixed.h"

namespace gfx {

// Device-independent texture: image and storage size, pixel format, an
// optional RAM copy, the upload to video memory, pixel queries, the opacity
// mask for touch tests, and the PNG, ZUT and RLE loaders. The device parts are
// virtual (TextureGLES11); AtlasChildTexture is a window into another texture.
// Made, named and cached only by the texture manager.
class TextureCoverage;

class Texture : public ZUL::Shareable<Texture> {
public:
    enum Format : int32_t {
        FORMAT_RGBA4444 = 0,
        FORMAT_RGBA5551 = 1,
        FORMAT_RGB565 = 2,
        FORMAT_RGB888 = 3,
        FORMAT_RGBA8888 = 4,
        FORMAT_ZUT_CODE5 = 12,  // from ZUT code 5; no GLES 1.1 upload
        FORMAT_ZUT_CODE4 = 13,  // from ZUT code 4; no GLES 1.1 upload
        FORMAT_FROM_FILE = 18   // request only: keep the file's own format
    };

    // Load flags.
    enum Flags {
        FLAG_UPLOAD = 0x1,
        FLAG_MIPMAPS = 0x2,
        FLAG_KEEP_IN_RAM = 0x4,
        FLAG_OPACITY_MASK = 0x8,
        FLAG_POW2 = 0x10,     // texture manager: power-of-two storage for pixels
        FLAG_COVERAGE = 0x20  // where the picture holds pixels, worked out at the upload
    };

    // A key colour and its replacement, applied to PNG pixels at load.
    struct ColorKeyDescription {
        Color3b key;
        Color3b replacement;
    };

    Texture();
    virtual ~Texture();

    // Device operations and queries, in the order of the device table.
    virtual void Bind(bool p_bFromAtlas, unsigned char p_ucUnit);
    virtual void Bind(unsigned char p_ucUnit) = 0;
    virtual void SetData(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat, const void* p_pPixels,
                         unsigned p_uiLevel);
    virtual bool IsInRAM() const;
    virtual Color4 GetPixel(unsigned p_uiX, unsigned p_uiY) const;
    // GetPixel's alpha, raw: what the opacity mask and the coverage read of
    // every pixel, without making the rest of its colour.
    int32_t AlphaRawOf(unsigned p_uiX, unsigned p_uiY) const;
    // Row p_uiY's alpha, one byte a pixel for the first GetWidth() pixels:
    // the coverage's 0, 128 or 255, its lowest bit set where the opacity mask
    // counts the pixel as opaque (a translucent pixel the mask counts is 129).
    void AlphaClassRow(unsigned p_uiY, uint8_t* p_pOut) const;
    virtual bool CopyViaGpu(const ZUL::sptr<Texture>& p_spSource);
    virtual bool IsAtlasChild() const;
    virtual Texture* GetAtlasParent() const;
    virtual bool GetSubImageRect(int& p_iX, int& p_iY, int& p_iW, int& p_iH) const;
    virtual void CreateTexture() = 0;
    virtual void CreateRenderTargetTexture(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat) = 0;
    virtual void DestroyTexture() = 0;
    // Forgets the texture in the render state's bound cache and asks for
    // mipmaps again when flag 2 is set.
    virtual void Invalidate() = 0;
    virtual bool Created() const = 0;
    virtual void GenerateMipmaps() = 0;
    virtual void UploadToVRAM(unsigned p_uiFlags, unsigned p_uiLevel);
    virtual bool LoadFromPNG(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, unsigned p_uiLevel);
    virtual bool LoadFromPNG(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, const Color3b& p_key,
                             const Color3b& p_replacement, unsigned p_uiLevel);
    virtual bool LoadFromDDS(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags);
    virtual bool LoadFromDDS(const char* p_szName, const void* p_pData, unsigned p_uiSize, Format p_eFormat,
                             unsigned p_uiFlags);
    virtual bool LoadFromRLE(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, unsigned p_uiLevel);
    virtual bool LoadFromZUT(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, unsigned p_uiLevel);

    // Loads from a file: a ".zut" twin first, then the path by its extension,
    // with the missing-texture fallback. The result of the loader that ran.
    bool Load(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, const ColorKeyDescription* p_pKey);
    // Names the texture and makes a fresh device object; decodes nothing.
    bool Load(const char* p_szName, const void* p_pData, unsigned p_uiSize, Format p_eFormat, unsigned p_uiFlags);
    // After a lost context: forgets the device object and loads again from
    // the stored name, format, flags and colour key.
    bool Reload();

    // Shows the missing-texture image: "dravik/textures/missing_texture.png"
    // when it exists and loads, else the built-in 32x32 image.
    bool LoadMissingTexture(Format p_eFormat, unsigned p_uiFlags);

    // Replaces the stored name with a copy of p_szName.
    void SetFile(const char* p_szName);

    unsigned GetRAMFootprint() const;
    unsigned GetVRAMFootprint() const;
    // True when the opacity-mask bit of the pixel is clear (mask required).
    bool IsPixelTransparent(unsigned p_uiX, unsigned p_uiY) const;
    math::Fixed GetPadX() const;
    math::Fixed GetPadY() const;

    // Writes one pixel in the format's layout at byte y * pitch + x * bytes per pixel.
    static void SetColor(uint8_t* p_pPixels, Format p_eFormat, unsigned p_uiPitch, unsigned p_uiX, unsigned p_uiY,
                         unsigned char p_ucR, unsigned char p_ucG, unsigned char p_ucB, unsigned char p_ucA);
    // The smallest power of two not below n (1 for n up to 1; 0 when n is
    // beyond the largest 32-bit power of two).
    static unsigned NextPow2(unsigned p_uiN);

    const char* GetName() const { return m_szName; }
    unsigned GetWidth() const { return m_uiWidth; }
    unsigned GetHeight() const { return m_uiHeight; }
    unsigned GetTexWidth() const { return m_uiTexWidth; }
    unsigned GetTexHeight() const { return m_uiTexHeight; }
    unsigned GetPitch() const { return m_uiPitch; }
    unsigned GetBpp() const { return m_uiBpp; }
    Format GetFormat() const { return m_eFormat; }
    const uint8_t* GetPixels() const { return m_pPixels; }
    bool IsInVRAM() const { return m_bInVRAM; }
    uint16_t GetId() const { return m_usId; }
    void SetId(uint16_t p_usId) { m_usId = p_usId; }
    unsigned GetFlags() const { return m_uiFlags; }
    math::Fixed GetUExtent() const { return m_fUExtent; }
    math::Fixed GetVExtent() const { return m_fVExtent; }
    const uint32_t* GetOpacityMask() const { return m_pOpacityMask; }
    // Where the picture holds pixels (FLAG_COVERAGE, a format with alpha and
    // its pixels at the upload), or null.
    const TextureCoverage* GetCoverage() const { return m_pCoverage; }
    bool HasColorKey() const { return m_bHasColorKey; }
    const ColorKeyDescription& GetColorKey() const { return m_colorKey; }

    // Bits per pixel by format (0 outside formats 0 to 5).
    static unsigned BppOf(Format p_eFormat);

    // The texture manager and composite textures fill these directly.
    char* m_szName;
    unsigned m_uiWidth, m_uiHeight;
    unsigned m_uiTexWidth, m_uiTexHeight;
    unsigned m_uiPitch;
    unsigned m_uiBpp;
    Format m_eFormat;
    uint8_t* m_pPixels;
    bool m_bInVRAM;
    uint16_t m_usId;
    unsigned m_uiFlags;
    math::Fixed m_fUExtent, m_fVExtent;
    unsigned m_uiVRAMBytes;
    uint32_t* m_pOpacityMask;
    TextureCoverage* m_pCoverage;
    // The format the last file load asked for, and the colour key of the last
    // keyed load: Reload asks for both again.
    Format m_eRequestedFormat;
    bool m_bHasColorKey;
    ColorKeyDescription m_colorKey;

protected:
    // Replaces the pixels with the built-in 32x32 image (flags 1) and uploads.
    void SetBuiltInMissingImage();

private:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
};

// The built-in 32x32 RGBA image that stands in for a missing texture.
extern const uint8_t (&missing_texture_png)[32 * 32 * 4];

}  // namespace gfx

#endif
