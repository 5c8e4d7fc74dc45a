// Run-length textures: a 12-byte header and runs of (count, 4:4:4:4 pixel)
// expanded row by row into power-of-two storage.
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "io/IO_File.h"

namespace gfx {

namespace {

uint16_t ReadU16(const uint8_t* p)
{
    // Assembled byte by byte, low byte first, so neither the host's byte order nor the pointer's
    // alignment matters: bytes 0x34 0x12 give 0x1234.
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

// The requested format is ignored: a loaded texture is 16-bit RGBA4444. Members are assigned only
// after the last failure exit, so a failed load leaves the texture's previous pixels and sizes in
// place.
bool Texture::LoadFromRLE(const char* p_szPath, Format, unsigned p_uiFlags, unsigned p_uiLevel)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (pFile == nullptr) return false;
    int iSize = 0;
    uint8_t* pData = static_cast<uint8_t*>(pFile->ReadWholeFile(iSize));
    io::File::Close(pFile);
    if (pData == nullptr || iSize <= 0) {
        delete[] pData;
        return false;
    }
    const size_t uiSize = size_t(iSize);
    if (uiSize < 12) {
        dravik::Logger::LogError("RLE texture %s: file shorter than its header", p_szPath);
        delete[] pData;
        return false;
    }
    // End of the runs, counted from the start of the file and not from the end of the header. It
    // comes from the file, so it is clamped to the file size before the runs are counted.
    const size_t uiEnd =
        size_t(pData[0]) | (size_t(pData[1]) << 8) | (size_t(pData[2]) << 16) | (size_t(pData[3]) << 24);
    const unsigned uiWidth = ReadU16(pData + 8);
    const unsigned uiHeight = ReadU16(pData + 10);
    const unsigned uiTexWidth = NextPow2(uiWidth);
    const unsigned uiTexHeight = NextPow2(uiHeight);
    if (uiTexWidth > kMaxTextureSide || uiTexHeight > kMaxTextureSide) {
        dravik::Logger::LogError("RLE texture %s: size %ux%u not supported", p_szPath, uiWidth, uiHeight);
        delete[] pData;
        return false;
    }
    // A run covers at most 65535 pixels: a file whose runs cannot cover the
    // image it declares is refused before its storage is made.
    const size_t uiRunsEnd = uiEnd < uiSize ? uiEnd : uiSize;
    const size_t uiRunBytes = uiRunsEnd > 12 ? uiRunsEnd - 12 : 0;
    // Upper bound only. For example, 8 bytes of runs are 2 runs, at most 131070 pixels, so a
    // 512x256 image (131072) is refused. Runs with small counts can pass and still end early; the
    // pixels they don't reach stay zero.
    const uint64_t uiCoverable = uint64_t(uiRunBytes / 4) * 0xFFFFu;
    if (uiCoverable < uint64_t(uiWidth) * uiHeight) {
        dravik::Logger::LogError("RLE texture %s: %u runs cannot cover %ux%u pixels", p_szPath,
                                 unsigned(uiRunBytes / 4), uiWidth, uiHeight);
        delete[] pData;
        return false;
    }

    const size_t uiPixels = size_t(uiTexWidth) * uiTexHeight;
    uint16_t* pWork = new (std::nothrow) uint16_t[uiPixels]();
    uint8_t* pPixels = new (std::nothrow) uint8_t[uiPixels * 2]();
    if (pWork == nullptr || pPixels == nullptr) {
        dravik::Logger::LogError("RLE texture %s: out of memory", p_szPath);
        delete[] pWork;
        delete[] pPixels;
        delete[] pData;
        return false;
    }
    // Runs continue across row ends; a row's padding repeats the value of the
    // run that completed it; pixels past the last row are dropped.
    size_t uiPos = 0;
    unsigned x = 0;
    // The uiOff + 4 test keeps a cut last run from being read past the file's end.
    for (size_t uiOff = 12; uiOff < uiEnd && uiOff + 4 <= uiSize && uiPos < uiPixels; uiOff += 4) {
        unsigned uiCount = ReadU16(pData + uiOff);
        const uint16_t usValue = ReadU16(pData + uiOff + 2);
        while (uiCount > 0 && uiPos < uiPixels) {
            pWork[uiPos++] = usValue;
            --uiCount;
            if (++x == uiWidth) {
                // Padding doesn't use up uiCount. With width 5 and storage width 8, the fifth
                // pixel is followed by 3 copies, and the same run goes on at index 8, the next
                // row's start.
                for (; x < uiTexWidth && uiPos < uiPixels; ++x) pWork[uiPos++] = usValue;
                x = 0;
            }
        }
    }
    const unsigned uiPitch = 2 * uiTexWidth;
    // Only the image's own columns and rows are copied, low byte first; the rest of pPixels keeps
    // the zeros it was allocated with.
    for (unsigned y = 0; y < uiHeight; ++y) {
        for (unsigned i = 0; i < uiWidth; ++i) {
            const uint16_t v = pWork[size_t(y) * uiTexWidth + i];
            pPixels[size_t(y) * uiPitch + 2 * i] = uint8_t(v);
            pPixels[size_t(y) * uiPitch + 2 * i + 1] = uint8_t(v >> 8);
        }
    }
    delete[] pWork;
    delete[] pData;

    delete[] m_pPixels;
    m_pPixels = pPixels;
    m_uiFlags = p_uiFlags;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_uiTexWidth = uiTexWidth;
    m_uiTexHeight = uiTexHeight;
    m_uiBpp = 16;
    m_uiPitch = uiPitch;
    m_eFormat = FORMAT_RGBA4444;
    if (m_uiFlags & FLAG_UPLOAD) UploadToVRAM(m_uiFlags, p_uiLevel);
    return true;
}

}  // namespace gfx
