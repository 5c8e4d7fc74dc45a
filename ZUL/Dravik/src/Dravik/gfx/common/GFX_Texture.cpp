/*
 * Turns an image file into an uploaded texture and answers questions about its size and pixels.
 * Load picks a file and a loader, and falls back to a missing-texture image when the file is not
 * there. UploadToVRAM then hands the RAM pixels to the device through SetData, derives the opacity
 * mask and the coverage from their alpha, and frees the RAM copy unless the flags keep it. Touch
 * queries go on working from the mask after the pixels are gone. Load records its request in the
 * texture, and Reload repeats it from there.
 */
#include "gfx/common/GFX_Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gfx/common/GFX_TextureCoverage.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "io/IO_File.h"

namespace gfx {

namespace {

// Bits per pixel of formats 0 to 5; every other format has 0.
const unsigned gs_aBppMap[6] = {16, 16, 16, 24, 32, 0};

// What a load in an explicit format is held in: 16-bit formats only.
const Texture::Format gs_aSupportedForamt[18] = {
    Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA5551, Texture::FORMAT_RGB565,   Texture::FORMAT_RGB565,
    Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444,
    Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444,
    Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444,
    Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444};

// Tried by both Load and LoadMissingTexture before they settle for the built-in image, which needs
// no file.
const char kMissingTexturePath[] = "dravik/textures/missing_texture.png";

// 0.1 in 16.16: alpha above it counts as opaque in the opacity mask.
const int32_t kOpaqueAlphaRaw = 0x199A;

// Scales a channel of 0 to p_uiMax to 0 to 1 in 16.16, rounding down. The full value gives exactly
// 0x10000, which the test for opaque alpha relies on; 8 of 15 gives 524288 / 15 = 34952. p_uiMax
// must not be 0.
math::Fixed Channel(unsigned p_uiValue, unsigned p_uiMax)
{
    return math::Fixed::FromRaw(int32_t((int64_t(p_uiValue) << 16) / p_uiMax));
}

// The formats that hold an alpha channel.
bool HasAlpha(Texture::Format p_eFormat)
{
    return p_eFormat == Texture::FORMAT_RGBA4444 || p_eFormat == Texture::FORMAT_RGBA5551 ||
           p_eFormat == Texture::FORMAT_RGBA8888;
}

// A pixel's alpha as the coverage judges it: 0 transparent, 255 opaque,
// anything between translucent.
uint8_t AlphaByte(int32_t p_iAlphaRaw)
{
    if (p_iAlphaRaw <= 0) return 0;
    return p_iAlphaRaw >= math::FIXED_ONE.Raw() ? 255 : 128;
}

// The alpha GetPixel gives a stored pixel at p_p of format p_eFormat, as a
// raw 16.16 value: the same sums, without making the colour around it.
int32_t AlphaRawAt(Texture::Format p_eFormat, const uint8_t* p_p)
{
    switch (p_eFormat) {
        case Texture::FORMAT_RGBA4444:
            // Pixels of 16 bits are stored low byte first, so the alpha nibble, and the alpha bit
            // of 5551 below, are in byte 0 and the second byte need not be read.
            return Channel(p_p[0] & 0xF, 15).Raw();
        case Texture::FORMAT_RGBA5551:
            return (p_p[0] & 1) ? math::FIXED_ONE.Raw() : 0;
        case Texture::FORMAT_RGB565:
        case Texture::FORMAT_RGB888:
            return math::FIXED_ONE.Raw();
        case Texture::FORMAT_RGBA8888:
            return Channel(p_p[3], 255).Raw();
        default:
            return 0;
    }
}

// What the opacity mask and the coverage read of a pixel's alpha, in one
// byte: the coverage's byte (AlphaByte: 0, 128 or 255), its lowest bit set
// when the mask counts the pixel as opaque (alpha above kOpaqueAlphaRaw): 0
// never is, 255 always is, a translucent pixel is 128 or 129.
const uint8_t kMasked = 1;

// With the limit at 6554, an 8-bit alpha of 25 is 6425 raw and gives 128, while 26 is 6682 and
// gives 129. For a 4-bit alpha the step lies between 1 (4369) and 2 (8738).
uint8_t AlphaClass(int32_t p_iAlphaRaw)
{
    const uint8_t c = AlphaByte(p_iAlphaRaw);
    return c == 128 && p_iAlphaRaw > kOpaqueAlphaRaw ? uint8_t(129) : c;
}

// The class of every value an 8-bit and a 4-bit alpha can hold, from the same
// sums as GetPixel, made once.
struct AlphaClasses {
    uint8_t a8[256];
    uint8_t a4[16];
    AlphaClasses()
    {
        for (unsigned a = 0; a < 256; ++a) a8[a] = AlphaClass(Channel(a, 255).Raw());
        for (unsigned a = 0; a < 16; ++a) a4[a] = AlphaClass(Channel(a, 15).Raw());
    }
};

}  // namespace

// A quotient in 16.16, rounded down: 48 over 64 gives 0xC000, which is 0.75. A zero divisor gives
// a default Fixed instead of a division fault, and ratios of 32768 or more are held at the largest
// raw value.
math::Fixed TextureRatio(unsigned p_uiNum, unsigned p_uiDen)
{
    if (p_uiDen == 0) return math::Fixed();
    int64_t r = (int64_t(p_uiNum) << 16) / p_uiDen;
    if (r > INT32_MAX) r = INT32_MAX;
    return math::Fixed::FromRaw(int32_t(r));
}

// Makes an empty texture without a device object. The format is set but the bits per pixel stay 0
// until a loader or the manager fills them in, so the pixel queries test m_pPixels before they use
// either.
Texture::Texture()
    : m_szName(nullptr),
      m_uiWidth(0),
      m_uiHeight(0),
      m_uiTexWidth(0),
      m_uiTexHeight(0),
      m_uiPitch(0),
      m_uiBpp(0),
      m_eFormat(FORMAT_RGBA4444),
      m_pPixels(nullptr),
      m_bInVRAM(false),
      m_usId(0),
      m_uiFlags(0),
      m_fUExtent(math::FIXED_ONE),
      m_fVExtent(math::FIXED_ONE),
      m_uiVRAMBytes(0),
      m_pOpacityMask(nullptr),
      m_pCoverage(nullptr),
      m_eRequestedFormat(FORMAT_FROM_FILE),
      m_bHasColorKey(false),
      m_colorKey()
{
}

// The manager and the render state are told first, while the name and the buffers still exist. The
// device class is already destroyed by now, so a virtual call they make on this texture would
// reach the versions of this class, and must not be to a pure one.
Texture::~Texture()
{
    if (TextureManager::m_pInstance != nullptr) TextureManager::m_pInstance->NotifyDeleted(this);
    if (State::m_pInstance != nullptr) State::m_pInstance->RemoveTextureFromBoundCache(this);
    delete[] m_szName;
    delete[] m_pPixels;
    delete[] m_pOpacityMask;
    delete m_pCoverage;
}

unsigned Texture::BppOf(Format p_eFormat)
{
    // The cast turns a negative format into a large number, so one comparison guards both ends of
    // the table.
    return unsigned(p_eFormat) < 6 ? gs_aBppMap[p_eFormat] : 0;
}

unsigned Texture::NextPow2(unsigned p_uiN)
{
    unsigned p = 1;
    while (p < p_uiN) {
        // Tested before the shift: doubling the top bit would give 0, and the loop would then
        // never end.
        if (p >= 0x80000000u) return 0;
        p <<= 1;
    }
    return p;
}

void Texture::Bind(bool, unsigned char p_ucUnit)
{
    Bind(p_ucUnit);
}

// The base version only counts bytes; the pixels and the level are ignored. Calls add up, so a
// 256x256 RGBA4444 image adds 131072 and a half-size level another 32768. The sum is made in 64
// bits and stops at the 32-bit maximum instead of wrapping round.
void Texture::SetData(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat, const void*, unsigned)
{
    const uint64_t uiBpp = p_eFormat == FORMAT_ZUT_CODE5 ? 4 : BppOf(p_eFormat);
    uint64_t uiTotal = m_uiVRAMBytes + uint64_t(p_uiWidth) * p_uiHeight * uiBpp / 8;
    m_uiVRAMBytes = uiTotal > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(uiTotal);
}

bool Texture::IsInRAM() const
{
    return m_pPixels != nullptr;
}

// Decodes one stored pixel to 16.16 channels, with full alpha for formats that have none. The
// bounds are those of the storage, so padding beyond the image can be read too.
Color4 Texture::GetPixel(unsigned p_uiX, unsigned p_uiY) const
{
    Color4 c = {};
    // Outside the stored pixels (or with none) the answer is transparent black.
    if (m_pPixels == nullptr || p_uiX >= m_uiTexWidth || p_uiY >= m_uiTexHeight) return c;
    const uint8_t* p = m_pPixels + size_t(p_uiY) * m_uiPitch + size_t(p_uiX) * (m_uiBpp / 8);
    // Put together from bytes, so the result does not depend on the processor's byte order. Bytes
    // 4C 8F make 0x8F4C, which in RGBA4444 is red 8, green 15, blue 4 and alpha 12, each out of
    // 15.
    const unsigned v = m_uiBpp == 16 ? unsigned(p[0]) | (unsigned(p[1]) << 8) : 0;
    switch (m_eFormat) {
        case FORMAT_RGBA4444:
            c.r = Channel((v >> 12) & 0xF, 15);
            c.g = Channel((v >> 8) & 0xF, 15);
            c.b = Channel((v >> 4) & 0xF, 15);
            c.a = Channel(v & 0xF, 15);
            break;
        case FORMAT_RGBA5551:
            c.r = Channel((v >> 11) & 0x1F, 31);
            c.g = Channel((v >> 6) & 0x1F, 31);
            c.b = Channel((v >> 1) & 0x1F, 31);
            c.a = (v & 1) ? math::FIXED_ONE : math::Fixed();
            break;
        case FORMAT_RGB565:
            c.r = Channel((v >> 11) & 0x1F, 31);
            c.g = Channel((v >> 5) & 0x3F, 63);
            c.b = Channel(v & 0x1F, 31);
            c.a = math::FIXED_ONE;
            break;
        case FORMAT_RGB888:
            c.r = Channel(p[0], 255);
            c.g = Channel(p[1], 255);
            c.b = Channel(p[2], 255);
            c.a = math::FIXED_ONE;
            break;
        case FORMAT_RGBA8888:
            c.r = Channel(p[0], 255);
            c.g = Channel(p[1], 255);
            c.b = Channel(p[2], 255);
            c.a = Channel(p[3], 255);
            break;
        default:
            break;
    }
    return c;
}

// For stored pixels this must agree with GetPixel, so a change to a format's alpha there belongs
// in AlphaRawAt as well.
int32_t Texture::AlphaRawOf(unsigned p_uiX, unsigned p_uiY) const
{
    // An atlas child reads its page's pixels.
    if (GetAtlasParent() != nullptr) return GetPixel(p_uiX, p_uiY).a.Raw();
    // Outside the stored pixels (or with none) a pixel is transparent, as
    // GetPixel says.
    if (m_pPixels == nullptr || p_uiX >= m_uiTexWidth || p_uiY >= m_uiTexHeight) return 0;
    return AlphaRawAt(m_eFormat, m_pPixels + size_t(p_uiY) * m_uiPitch + size_t(p_uiX) * (m_uiBpp / 8));
}

// p_pOut must have room for m_uiWidth bytes, and all of them are written. The two common alpha
// formats go through the tables; the last loop finishes what the switch left undone.
void Texture::AlphaClassRow(unsigned p_uiY, uint8_t* p_pOut) const
{
    static const AlphaClasses s_classes;
    const bool bStored = GetAtlasParent() == nullptr && m_pPixels != nullptr && p_uiY < m_uiTexHeight;
    const uint8_t* pRow = bStored ? m_pPixels + size_t(p_uiY) * m_uiPitch : nullptr;
    // The image may be wider than its storage; the columns beyond it are left to the last loop,
    // which finds them transparent.
    const unsigned uiStored = bStored ? std::min(m_uiWidth, m_uiTexWidth) : 0;
    unsigned x = 0;
    // Without stored pixels the request-only format selects the default case, so x stays 0 and the
    // last loop handles the whole row.
    switch (bStored ? m_eFormat : FORMAT_FROM_FILE) {
        case FORMAT_RGBA8888:
            for (; x < uiStored; ++x) p_pOut[x] = s_classes.a8[pRow[size_t(x) * 4 + 3]];
            break;
        case FORMAT_RGBA4444:
            for (; x < uiStored; ++x) p_pOut[x] = s_classes.a4[pRow[size_t(x) * 2] & 0xF];
            break;
        default:
            break;
    }
    // Other formats, an atlas child and pixels outside the stored ones: each
    // through AlphaRawOf.
    for (; x < m_uiWidth; ++x) p_pOut[x] = AlphaClass(AlphaRawOf(x, p_uiY));
}

bool Texture::CopyViaGpu(const ZUL::sptr<Texture>&)
{
    return false;
}

// An ordinary texture has no parent and no rectangle. A class that returns a parent must also
// supply GetSubImageRect, since IsPixelTransparent uses the two together.
bool Texture::IsAtlasChild() const
{
    return false;
}

Texture* Texture::GetAtlasParent() const
{
    return nullptr;
}

bool Texture::GetSubImageRect(int&, int&, int&, int&) const
{
    return false;
}

// Pure in the class but with a body, so a device class has to override it and can still call this
// shared part by name.
void Texture::Invalidate()
{
    if (State::m_pInstance != nullptr) State::m_pInstance->RemoveTextureFromBoundCache(this);
    if (m_uiFlags & FLAG_MIPMAPS) GenerateMipmaps();
}

// The reverse of GetPixel's decoding: low bits are dropped to fit the format. In RGB565, red 255,
// green 128 and blue 64 become 31, 32 and 8, so 0xFC08, stored as 08 FC. The position is not
// checked against the buffer, and a format without a layout here writes nothing.
void Texture::SetColor(uint8_t* p_pPixels, Format p_eFormat, unsigned p_uiPitch, unsigned p_uiX, unsigned p_uiY,
                       unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    uint8_t* p = p_pPixels + size_t(p_uiY) * p_uiPitch + size_t(p_uiX) * (BppOf(p_eFormat) / 8);
    unsigned v;
    switch (p_eFormat) {
        case FORMAT_RGBA4444:
            v = ((r >> 4) << 12) | ((g >> 4) << 8) | (b & 0xF0) | (a >> 4);
            break;
        case FORMAT_RGBA5551:
            // One bit of alpha: 129 and above is opaque, 128 and below transparent.
            v = ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a > 128 ? 1 : 0);
            break;
        case FORMAT_RGB565:
            v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            break;
        case FORMAT_RGB888:
            p[0] = r;
            p[1] = g;
            p[2] = b;
            return;
        case FORMAT_RGBA8888:
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
            return;
        default:
            return;
    }
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The order matters: SetData, the mask and the coverage all read m_pPixels, so the RAM copy is
// released last. With no RAM pixels the upload and both derived tables are skipped, but the
// extents are still set and the texture is marked as in video memory.
void Texture::UploadToVRAM(unsigned p_uiFlags, unsigned p_uiLevel)
{
    if (m_pPixels != nullptr) SetData(m_uiTexWidth, m_uiTexHeight, m_eFormat, m_pPixels, p_uiLevel);
    m_fUExtent = TextureRatio(m_uiWidth, m_uiTexWidth);
    m_fVExtent = TextureRatio(m_uiHeight, m_uiTexHeight);
    m_bInVRAM = true;
    const bool bMask = (p_uiFlags & FLAG_OPACITY_MASK) && m_pPixels != nullptr;
    const bool bCoverage = (p_uiFlags & FLAG_COVERAGE) && m_pPixels != nullptr && HasAlpha(m_eFormat);
    // Each mask row starts on a new 32-bit word. A width of 40 takes 2 words a row, and pixel 35
    // is bit 3 of the second.
    const unsigned uiWords = (m_uiWidth + 31) / 32;
    if (bMask) {
        delete[] m_pOpacityMask;
        // The extra word keeps the array from being empty for an image without area, and the
        // brackets clear it, so the loop below only has to set bits.
        m_pOpacityMask = new uint32_t[size_t(uiWords) * m_uiHeight + 1]();
    }
    // Dropped at every upload, even one that asks for no new coverage, because it describes the
    // pixels of the former upload.
    delete m_pCoverage;
    m_pCoverage = nullptr;
    // Both read each pixel's alpha once, a row at a time.
    std::vector<uint8_t> alpha(bMask || bCoverage ? size_t(m_uiWidth) * m_uiHeight : 0);
    for (unsigned y = 0; !alpha.empty() && y < m_uiHeight; ++y) {
        uint8_t* pRow = alpha.data() + size_t(y) * m_uiWidth;
        AlphaClassRow(y, pRow);
        if (!bMask) continue;
        uint32_t* pWords = m_pOpacityMask + size_t(y) * uiWords;
        for (unsigned x = 0; x < m_uiWidth; ++x)
            if (pRow[x] & kMasked) pWords[x / 32] |= 1u << (x % 32);
    }
    if (bCoverage) {
        // The coverage reads 0, 128 and 255 only.
        for (uint8_t& a : alpha)
            if (a == 129) a = 128;
        m_pCoverage = new TextureCoverage();
        // A failed computation leaves a null pointer, so holders of the texture see no coverage at
        // all instead of a partial one.
        if (!m_pCoverage->Compute(alpha.data(), m_uiWidth, m_uiHeight)) {
            delete m_pCoverage;
            m_pCoverage = nullptr;
        }
    }
    if (!(p_uiFlags & FLAG_KEEP_IN_RAM)) {
        delete[] m_pPixels;
        m_pPixels = nullptr;
    }
}

// Transparent is also the answer outside the image and where no mask was made. Faint pixels count
// too: the mask bit is set only for alpha above 0.1.
bool Texture::IsPixelTransparent(unsigned p_uiX, unsigned p_uiY) const
{
    // An atlas child shares its page's mask: look the pixel up in the page.
    int iX = 0, iY = 0, iW = 0, iH = 0;
    if (Texture* pParent = GetAtlasParent()) {
        // The bounds are those of the child, so a point beyond its edge cannot hit a neighbour on
        // the page.
        if (!GetSubImageRect(iX, iY, iW, iH) || p_uiX >= unsigned(iW) || p_uiY >= unsigned(iH)) return true;
        return pParent->IsPixelTransparent(p_uiX + unsigned(iX), p_uiY + unsigned(iY));
    }
    if (m_pOpacityMask == nullptr || p_uiX >= m_uiWidth || p_uiY >= m_uiHeight) return true;
    const unsigned uiWords = (m_uiWidth + 31) / 32;
    return (m_pOpacityMask[size_t(p_uiY) * uiWords + p_uiX / 32] & (1u << (p_uiX % 32))) == 0;
}

// Counts the storage size, not the image size, and leaves out any padding in the pitch: 64x64 in
// RGB565 is 8192 bytes.
unsigned Texture::GetRAMFootprint() const
{
    if (m_pPixels == nullptr) return 0;
    unsigned uiBytes = 0;
    if (m_eFormat <= FORMAT_RGB565)
        uiBytes = 2;
    else if (m_eFormat == FORMAT_RGB888)
        uiBytes = 3;
    else if (m_eFormat == FORMAT_RGBA8888)
        uiBytes = 4;
    return m_uiTexWidth * m_uiTexHeight * uiBytes;
}

unsigned Texture::GetVRAMFootprint() const
{
    return m_bInVRAM ? m_uiVRAMBytes : 0;
}

// The share of a power-of-two width that the image fills: 100 pixels stored 100 wide fill 100/128,
// or 0xC800. A storage width too large for NextPow2 gives 0 there, which TextureRatio accepts as a
// divisor.
math::Fixed Texture::GetPadX() const
{
    return TextureRatio(m_uiWidth, NextPow2(m_uiTexWidth));
}

math::Fixed Texture::GetPadY() const
{
    return TextureRatio(m_uiHeight, NextPow2(m_uiTexHeight));
}

void Texture::SetFile(const char* p_szName)
{
    // Reload passes the stored name itself through Load; returning here keeps it from being copied
    // and freed needlessly.
    if (p_szName == m_szName) return;
    // Copied before the old name is freed, since p_szName may point into it. A null name clears
    // the stored one.
    char* szCopy = p_szName != nullptr ? str::dup(p_szName) : nullptr;
    delete[] m_szName;
    m_szName = szCopy;
}

// Both DDS loaders refuse here, so Load returns false for such a file unless a device class
// overrides them.
bool Texture::LoadFromDDS(const char*, Format, unsigned)
{
    return false;
}

bool Texture::LoadFromDDS(const char*, const void*, unsigned, Format, unsigned)
{
    return false;
}

// m_pPixels stays null and the constant image goes straight to SetData. UploadToVRAM therefore
// does not upload again; it sets the extents, here 1, and the in-memory mark. The result has no
// RAM copy to query.
void Texture::SetBuiltInMissingImage()
{
    delete[] m_pPixels;
    m_pPixels = nullptr;
    m_uiFlags = FLAG_UPLOAD;
    m_uiWidth = m_uiHeight = m_uiTexWidth = m_uiTexHeight = 32;
    m_eFormat = FORMAT_RGBA8888;
    m_uiBpp = 32;
    m_uiPitch = 32 * 4;
    SetData(32, 32, FORMAT_RGBA8888, missing_texture_png, 0);
    UploadToVRAM(FLAG_UPLOAD, 0);
}

bool Texture::LoadMissingTexture(Format p_eFormat, unsigned p_uiFlags)
{
    if (io::File::Exists(kMissingTexturePath, false) && LoadFromPNG(kMissingTexturePath, p_eFormat, p_uiFlags, 0))
        return true;
    SetBuiltInMissingImage();
    return true;
}

bool Texture::Load(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, const ColorKeyDescription* p_pKey)
{
    if (p_szPath == nullptr) return false;
    // Stored before the mapping below, so that Reload starts from the same request. Asking for
    // RGBA8888, for instance, is held as RGBA4444, and RGB888 as RGB565.
    m_eRequestedFormat = p_eFormat;
    if (p_eFormat != FORMAT_FROM_FILE)
        p_eFormat = unsigned(p_eFormat) < 18 ? gs_aSupportedForamt[p_eFormat] : FORMAT_RGBA4444;
    // The key is kept so that a reload after a lost device applies it again.
    if (p_pKey != nullptr) {
        if (p_pKey != &m_colorKey) m_colorKey = *p_pKey;
        m_bHasColorKey = true;
    } else {
        m_bHasColorKey = false;
    }
    if (Created()) DestroyTexture();
    SetFile(p_szPath);
    // The texture's own copy is used from here on, as p_szPath may have pointed into the name
    // SetFile just freed.
    const char* szPath = m_szName;
    CreateTexture();
    Bind(static_cast<unsigned char>(0));

    const unsigned uiLength = str::len(szPath);
    // The last four characters are replaced, so the path must be longer than that. The limit
    // leaves room for the terminator, which is the fifth byte copied: "a/b.png" becomes "a/b.zut".
    // A twin that exists but fails to load falls through to the path itself.
    if (uiLength > 4 && uiLength < kMaxTexturePath) {
        char szZut[kMaxTexturePath];
        std::memcpy(szZut, szPath, uiLength - 4);
        std::memcpy(szZut + uiLength - 4, ".zut", 5);
        if (io::File::Exists(szZut, false) && LoadFromZUT(szZut, p_eFormat, p_uiFlags, 0)) return true;
    }

    if (!io::File::Exists(szPath, false)) {
        dravik::Logger::LogError("Failed to find texture: %s", szPath);
        if (!io::File::Exists(kMissingTexturePath, false)) {
            SetBuiltInMissingImage();
            return true;
        }
        szPath = kMissingTexturePath;
        // A broken missing-texture file still leaves the built-in image.
        bool bLoaded = m_bHasColorKey
                           ? LoadFromPNG(szPath, p_eFormat, p_uiFlags, m_colorKey.key, m_colorKey.replacement, 0)
                           : LoadFromPNG(szPath, p_eFormat, p_uiFlags, 0);
        if (!bLoaded) SetBuiltInMissingImage();
        return true;
    }

    if (str::sub(szPath, ".png") != nullptr) {
        if (m_bHasColorKey) return LoadFromPNG(szPath, p_eFormat, p_uiFlags, m_colorKey.key, m_colorKey.replacement, 0);
        return LoadFromPNG(szPath, p_eFormat, p_uiFlags, 0);
    }
    if (str::sub(szPath, ".zut") != nullptr) return LoadFromZUT(szPath, p_eFormat, p_uiFlags, 0);
    if (str::sub(szPath, ".rle") != nullptr) return LoadFromRLE(szPath, p_eFormat, p_uiFlags, 0);
    if (str::sub(szPath, ".dds") != nullptr) return LoadFromDDS(szPath, p_eFormat, p_uiFlags);
    return false;
}

bool Texture::Load(const char* p_szName, const void*, unsigned, Format, unsigned)
{
    if (Created()) DestroyTexture();
    SetFile(p_szName);
    CreateTexture();
    return true;
}

// Hands Load the texture's own name and key, which is why SetFile and the key copy in Load test
// for their own address. A texture without a name has no file to return to and gives false.
bool Texture::Reload()
{
    Invalidate();
    if (m_szName == nullptr) return false;
    return Load(m_szName, m_eRequestedFormat, m_uiFlags, m_bHasColorKey ? &m_colorKey : nullptr);
}

}  // namespace gfx
