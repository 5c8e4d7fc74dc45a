// PNG textures through libpng. A libpng error (a broken or truncated file)
// jumps back to the recovery point in DecodePng and fails the load; the
// texture is only changed once the whole image has been decoded.
#include <GLES/gl.h>
#include <cstring>
#include <new>
#include <png.h>

#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "io/IO_File.h"

namespace gfx {

namespace {

// Reads the requested bytes from the io::File behind the decoder; a short
// read is a libpng error rather than rows of stale bytes.
void CustomPngRead(png_structp p_pPng, png_bytep p_pData, png_size_t p_uiLength)
{
    io::File* pFile = static_cast<io::File*>(png_get_io_ptr(p_pPng));
    if (p_uiLength > 0x7FFFFFFF || pFile->Read(p_pData, int(p_uiLength), int(p_uiLength)) != int(p_uiLength))
        png_error(p_pPng, "unexpected end of file");
}

void PngError(png_structp p_pPng, png_const_charp p_szMessage)
{
    dravik::Logger::LogError("PNG error: %s", p_szMessage);
    png_longjmp(p_pPng, 1);
}

void PngWarning(png_structp, png_const_charp p_szMessage)
{
    DebugPrintf("PNG warning: %s\n", p_szMessage);
}

// The decoder's state; it lives outside DecodePng so that what was made
// before a longjmp can be freed after it.
struct PngDecode {
    io::File* pFile;
    const char* szPath;
    Texture::Format eRequested;
    png_structp pPng;
    png_infop pInfo;
    png_bytep* pRows;
    unsigned uiRowsMade;
    unsigned uiWidth;
    unsigned uiHeight;
    unsigned uiChannels;
    // Set when the texture stores the pixels as decoded: the rows are
    // decoded straight into its power-of-two storage (pStore, uiPitch bytes
    // a row) instead of rows of their own that are copied afterwards.
    uint8_t* pStore;
    unsigned uiPitch;
};

// The format the texture stores a decoded image in.
Texture::Format StoredFormat(Texture::Format p_eRequested, unsigned p_uiChannels)
{
    if (p_eRequested != Texture::FORMAT_FROM_FILE) return p_eRequested;
    return p_uiChannels == 4 ? Texture::FORMAT_RGBA8888 : Texture::FORMAT_RGB888;
}

// True when the stored format holds the decoded bytes unchanged.
bool StoredAsDecoded(Texture::Format p_eFormat, unsigned p_uiChannels)
{
    return (p_eFormat == Texture::FORMAT_RGBA8888 && p_uiChannels == 4) ||
           (p_eFormat == Texture::FORMAT_RGB888 && p_uiChannels == 3);
}

bool DecodePng(PngDecode* d)
{
    if (setjmp(png_jmpbuf(d->pPng))) return false;
    png_set_read_fn(d->pPng, d->pFile, CustomPngRead);
    png_set_user_limits(d->pPng, kMaxTextureSide, kMaxTextureSide);
    // Only the pixels are used: every ancillary chunk but tRNS is skipped
    // unread. libpng would otherwise make room for a text or palette chunk at
    // the size its header declares (up to 2 GB) before finding the file short.
    png_set_keep_unknown_chunks(d->pPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(d->pPng, d->pInfo);
    d->uiWidth = png_get_image_width(d->pPng, d->pInfo);
    d->uiHeight = png_get_image_height(d->pPng, d->pInfo);
    const int iColorType = png_get_color_type(d->pPng, d->pInfo);
    const int iBitDepth = png_get_bit_depth(d->pPng, d->pInfo);
    // The stored rows (a filter byte each) deflate at most 1032 to 1: a file
    // too short to hold them fails before the rows are made.
    const uint64_t uiStoredRows = (uint64_t(png_get_rowbytes(d->pPng, d->pInfo)) + 1) * d->uiHeight;
    const int iFileSize = d->pFile->GetSize();
    if (uiStoredRows > uint64_t(iFileSize > 0 ? iFileSize : 0) * 1032)
        png_error(d->pPng, "file too short for the image it declares");
    if (iColorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(d->pPng);
        png_set_palette_to_rgb(d->pPng);
    }
    // Grey images become RGB (grey with alpha RGBA); 16-bit channels keep
    // their high byte.
    if (!(iColorType & PNG_COLOR_MASK_COLOR)) {
        if (iBitDepth < 8) png_set_expand_gray_1_2_4_to_8(d->pPng);
        png_set_gray_to_rgb(d->pPng);
    }
    if (iBitDepth == 16) png_set_strip_16(d->pPng);
    png_set_interlace_handling(d->pPng);
    png_read_update_info(d->pPng, d->pInfo);
    const int iOutType = png_get_color_type(d->pPng, d->pInfo);
    if (iOutType == PNG_COLOR_TYPE_RGB)
        d->uiChannels = 3;
    else if (iOutType == PNG_COLOR_TYPE_RGB_ALPHA)
        d->uiChannels = 4;
    else
        png_error(d->pPng, "unsupported colour type");
    const png_size_t uiRowBytes = png_get_rowbytes(d->pPng, d->pInfo);
    if (png_get_bit_depth(d->pPng, d->pInfo) != 8 || uiRowBytes < png_size_t(d->uiWidth) * d->uiChannels)
        png_error(d->pPng, "unexpected row layout");
    d->pRows = new (std::nothrow) png_bytep[d->uiHeight]();
    if (d->pRows == nullptr) png_error(d->pPng, "out of memory");
    const unsigned uiTexWidth = Texture::NextPow2(d->uiWidth);
    const unsigned uiTexHeight = Texture::NextPow2(d->uiHeight);
    if (StoredAsDecoded(StoredFormat(d->eRequested, d->uiChannels), d->uiChannels) && uiTexWidth != 0 &&
        uiTexHeight != 0 && uiTexWidth <= kMaxTextureSide && uiTexHeight <= kMaxTextureSide &&
        uiRowBytes <= png_size_t(uiTexWidth) * d->uiChannels) {
        d->uiPitch = uiTexWidth * d->uiChannels;
        d->pStore = new (std::nothrow) uint8_t[size_t(d->uiPitch) * uiTexHeight];
        if (d->pStore == nullptr) png_error(d->pPng, "out of memory");
        for (unsigned y = 0; y < d->uiHeight; ++y) d->pRows[y] = d->pStore + size_t(y) * d->uiPitch;
    } else {
        for (unsigned y = 0; y < d->uiHeight; ++y) {
            d->pRows[y] = new (std::nothrow) png_byte[uiRowBytes];
            if (d->pRows[y] == nullptr) png_error(d->pPng, "out of memory");
            d->uiRowsMade = y + 1;
        }
    }
    png_read_image(d->pPng, d->pRows);
    png_read_end(d->pPng, nullptr);
    return true;
}

void FreeRows(PngDecode& d)
{
    for (unsigned y = 0; y < d.uiRowsMade; ++y) delete[] d.pRows[y];
    delete[] d.pRows;
    delete[] d.pStore;
    d.pRows = nullptr;
    d.pStore = nullptr;
    d.uiRowsMade = 0;
}

// Packs one key colour for the 16-bit formats as the key pass compares it.
unsigned Scale(unsigned char p_ucC, float p_fMax)
{
    return unsigned(float(p_ucC) / 255.0f * p_fMax);
}

}  // namespace

// Decodes the file into the texture's RAM copy at power-of-two storage size:
// extra columns repeat the last pixel of their row, extra rows the last row.
static bool DecodePngInto(Texture& p_tex, const char* p_szPath, Texture::Format p_eFormat, unsigned p_uiFlags)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (pFile == nullptr) return false;
    PngDecode d = {};
    d.pFile = pFile;
    d.szPath = p_szPath;
    d.eRequested = p_eFormat;
    d.pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (d.pPng != nullptr) d.pInfo = png_create_info_struct(d.pPng);
    bool bOk = d.pPng != nullptr && d.pInfo != nullptr && DecodePng(&d);
    io::File::Close(pFile);
    if (d.pPng != nullptr) png_destroy_read_struct(&d.pPng, d.pInfo ? &d.pInfo : nullptr, nullptr);

    const unsigned uiTexWidth = Texture::NextPow2(d.uiWidth);
    const unsigned uiTexHeight = Texture::NextPow2(d.uiHeight);
    Texture::Format eFormat = p_eFormat;
    if (bOk) {
        eFormat = StoredFormat(p_eFormat, d.uiChannels);
        if (Texture::BppOf(eFormat) == 0 || uiTexWidth == 0 || uiTexHeight == 0 || d.uiWidth == 0 || d.uiHeight == 0 ||
            uiTexWidth > kMaxTextureSide || uiTexHeight > kMaxTextureSide) {
            dravik::Logger::LogError("PNG texture %s: size %ux%u or format %d not supported", p_szPath, d.uiWidth,
                                     d.uiHeight, int(eFormat));
            bOk = false;
        }
    }
    if (!bOk) {
        FreeRows(d);
        return false;
    }

    const unsigned uiBpp = Texture::BppOf(eFormat);
    const unsigned uiPitch = ((uiTexWidth * uiBpp - 1) / 8) + 1;
    // Decoded into the storage already (stored as decoded), or into rows
    // of their own that are converted below.
    const bool bInPlace = d.pStore != nullptr;
    uint8_t* pPixels = d.pStore;
    if (!bInPlace) pPixels = new (std::nothrow) uint8_t[size_t(uiPitch) * uiTexHeight];
    if (pPixels == nullptr) {
        dravik::Logger::LogError("PNG texture %s: out of memory", p_szPath);
        FreeRows(d);
        return false;
    }
    d.pStore = nullptr;
    const unsigned uiChannels = d.uiChannels;
    // Stored as decoded: the rows are in place, and the padding repeats the
    // last pixel, as the per-pixel path below would write it.
    const bool bAsDecoded = StoredAsDecoded(eFormat, uiChannels);
    for (unsigned y = 0; bAsDecoded && y < uiTexHeight; ++y) {
        uint8_t* pOut = pPixels + size_t(y) * uiPitch;
        // A padding row repeats the row above it, padded already.
        if (y >= d.uiHeight) {
            std::memcpy(pOut, pOut - uiPitch, uiPitch);
            continue;
        }
        if (!bInPlace) std::memcpy(pOut, d.pRows[y], size_t(d.uiWidth) * uiChannels);
        const uint8_t* pLast = pOut + size_t(d.uiWidth - 1) * uiChannels;
        // Whole pixels of a known size: copies the compiler writes inline.
        if (uiChannels == 4)
            for (unsigned x = d.uiWidth; x < uiTexWidth; ++x) std::memcpy(pOut + size_t(x) * 4, pLast, 4);
        else
            for (unsigned x = d.uiWidth; x < uiTexWidth; ++x) std::memcpy(pOut + size_t(x) * 3, pLast, 3);
    }
    for (unsigned y = 0; !bAsDecoded && y < uiTexHeight; ++y) {
        const png_bytep pRow = d.pRows[y < d.uiHeight ? y : d.uiHeight - 1];
        unsigned char r = 0, g = 0, b = 0, a = 0;
        for (unsigned x = 0; x < uiTexWidth; ++x) {
            if (x < d.uiWidth) {
                const png_bytep p = pRow + size_t(x) * uiChannels;
                r = p[0];
                g = p[1];
                b = p[2];
                a = uiChannels == 4 ? p[3] : 255;
            }
            Texture::SetColor(pPixels, eFormat, uiPitch, x, y, r, g, b, a);
        }
    }
    FreeRows(d);

    delete[] p_tex.m_pPixels;
    p_tex.m_pPixels = pPixels;
    p_tex.m_uiFlags = p_uiFlags;
    p_tex.m_uiWidth = d.uiWidth;
    p_tex.m_uiHeight = d.uiHeight;
    p_tex.m_uiTexWidth = uiTexWidth;
    p_tex.m_uiTexHeight = uiTexHeight;
    p_tex.m_eFormat = eFormat;
    p_tex.m_uiBpp = uiBpp;
    p_tex.m_uiPitch = uiPitch;
    return true;
}

bool Texture::LoadFromPNG(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, unsigned p_uiLevel)
{
    if (!DecodePngInto(*this, p_szPath, p_eFormat, p_uiFlags)) return false;
    if (m_uiFlags & FLAG_UPLOAD) UploadToVRAM(m_uiFlags, p_uiLevel);
    GLenum eError = glGetError();
    if (eError != GL_NO_ERROR)
        DebugPrintf("Err.. GLenum %d %s, %d\n", int(eError), __FILE__, __LINE__);
    else
        DebugPrintf("No GL Error at %s, %d\n", __FILE__, __LINE__);
    return true;
}

bool Texture::LoadFromPNG(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, const Color3b& p_key,
                          const Color3b& p_replacement, unsigned p_uiLevel)
{
    if (!DecodePngInto(*this, p_szPath, p_eFormat, p_uiFlags)) return false;
    const unsigned uiBytes = m_uiBpp / 8;
    for (unsigned y = 0; y < m_uiTexHeight; ++y) {
        uint8_t* pRow = m_pPixels + size_t(y) * m_uiPitch;
        for (unsigned x = 0; x < m_uiTexWidth; ++x) {
            uint8_t* p = pRow + size_t(x) * uiBytes;
            if (m_eFormat == FORMAT_RGB888 || m_eFormat == FORMAT_RGBA8888) {
                if (p[0] == p_key.r && p[1] == p_key.g && p[2] == p_key.b) {
                    p[0] = p_replacement.r;
                    p[1] = p_replacement.g;
                    p[2] = p_replacement.b;
                }
                continue;
            }
            unsigned v = unsigned(p[0]) | (unsigned(p[1]) << 8);
            if (m_eFormat == FORMAT_RGBA4444) {
                unsigned k = (Scale(p_key.r, 15) << 12) | (Scale(p_key.g, 15) << 8) | (Scale(p_key.b, 15) << 4);
                unsigned n = (Scale(p_replacement.r, 15) << 12) | (Scale(p_replacement.g, 15) << 8) |
                             (Scale(p_replacement.b, 15) << 4);
                if ((v & 0xFFF0) == k) v = n | (v & 0xF);
            } else if (m_eFormat == FORMAT_RGBA5551) {
                unsigned k = (Scale(p_key.r, 31) << 11) | (Scale(p_key.g, 31) << 6) | (Scale(p_key.b, 31) << 1);
                unsigned n = (Scale(p_replacement.r, 31) << 11) | (Scale(p_replacement.g, 31) << 6) |
                             (Scale(p_replacement.b, 31) << 1);
                if ((v & 0xFFFE) == k) v = n | (v & 1);
            } else if (m_eFormat == FORMAT_RGB565) {
                unsigned k = (Scale(p_key.r, 31) << 11) | (Scale(p_key.g, 63) << 5) | Scale(p_key.b, 31);
                unsigned n =
                    (Scale(p_replacement.r, 31) << 11) | (Scale(p_replacement.g, 63) << 5) | Scale(p_replacement.b, 31);
                if (v == k) v = n;
            }
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
        }
    }
    if (m_uiFlags & FLAG_UPLOAD) UploadToVRAM(m_uiFlags, p_uiLevel);
    return true;
}

}  // namespace gfx
