// The engine's own ZUT textures: a 64-byte header and the texture rows in the
// stored format, optionally zlib-compressed. Every header field is checked
// against the bytes the file holds before anything is changed.
#include <cstring>
#include <new>
#include <zlib.h>

#include "GLO_Logger.h"
#include "gfx/common/GFX_ReadLE.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "gfx/common/GFX_TextureZUT.h"
#include "io/IO_File.h"

namespace gfx {

namespace {

Texture::Format FormatOfCode(uint32_t p_uiCode)
{
    switch (p_uiCode) {
        case 0:
            return Texture::FORMAT_RGBA5551;
        case 1:
            return Texture::FORMAT_RGBA4444;
        case 2:
            return Texture::FORMAT_RGB565;
        case 3:
            return Texture::FORMAT_RGBA8888;
        case 4:
            return Texture::FORMAT_ZUT_CODE4;
        case 5:
            return Texture::FORMAT_ZUT_CODE5;
        default:
            return Texture::FORMAT_FROM_FILE;
    }
}

// Deflate gives at most 1032 bytes per stored byte: a shorter payload cannot
// hold the texture, and is refused before the texture's storage is made.
const uint64_t kMaxInflateRatio = 1032;

}  // namespace

int inflate(const void* p_pSrc, int p_iSrcSize, void* p_pDst, int p_iDstSize)
{
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    s.next_in = static_cast<Bytef*>(const_cast<void*>(p_pSrc));
    s.avail_in = p_iSrcSize > 0 ? uInt(p_iSrcSize) : 0;
    s.next_out = static_cast<Bytef*>(p_pDst);
    s.avail_out = p_iDstSize > 0 ? uInt(p_iDstSize) : 0;
    // 15 + 32: a zlib or gzip header is detected automatically.
    int iResult = inflateInit2(&s, 47);
    if (iResult != Z_OK) return iResult;
    iResult = ::inflate(&s, Z_FINISH);
    const int iProduced = int(s.total_out);
    inflateEnd(&s);
    return iResult == Z_STREAM_END ? iProduced : iResult;
}

int InflatePrefix(const void* p_pSrc, size_t p_uiSrcSize, void* p_pDst, size_t p_uiDstSize)
{
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    s.next_in = static_cast<Bytef*>(const_cast<void*>(p_pSrc));
    s.avail_in = uInt(p_uiSrcSize);
    s.next_out = static_cast<Bytef*>(p_pDst);
    s.avail_out = uInt(p_uiDstSize);
    if (inflateInit2(&s, 47) != Z_OK) return -1;
    int iResult = ::inflate(&s, Z_FINISH);
    const size_t uiProduced = size_t(s.total_out);
    // The rest of a longer stream is unpacked into scratch space and dropped,
    // so that a damaged or cut tail (or a wrong checksum) still fails. Its
    // cost is bounded by the stream's own size.
    unsigned char scratch[4096];
    while (s.avail_out == 0 && (iResult == Z_OK || iResult == Z_BUF_ERROR)) {
        s.next_out = scratch;
        s.avail_out = sizeof(scratch);
        iResult = ::inflate(&s, Z_FINISH);
    }
    inflateEnd(&s);
    if (iResult != Z_STREAM_END) return -1;
    return uiProduced > p_uiDstSize ? int(p_uiDstSize) : int(uiProduced);
}

bool ParseZutHeader(const uint8_t* p_pData, size_t p_uiSize, ZutHeader& p_header)
{
    if (p_uiSize < kZutHeaderSize) return false;
    p_header.uiWidth = ReadU32(p_pData + 4);
    p_header.uiHeight = ReadU32(p_pData + 8);
    p_header.uiTexWidth = ReadU32(p_pData + 12);
    p_header.uiTexHeight = ReadU32(p_pData + 16);
    p_header.uiUnpackedSize = ReadU32(p_pData + 20);
    const uint32_t uiCode = ReadU32(p_pData + 36);
    p_header.bCompressed = (uiCode & 0x80000000u) != 0;
    p_header.eFormat = FormatOfCode(uiCode & 0x7FFFFFFFu);
    return true;
}

bool Texture::LoadFromZUT(const char* p_szPath, Format p_eFormat, unsigned p_uiFlags, unsigned p_uiLevel)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (pFile == nullptr) return false;
    int iSize = 0;
    uint8_t* pData = static_cast<uint8_t*>(pFile->ReadWholeFile(iSize));
    io::File::Close(pFile);
    if (pData == nullptr) return false;

    ZutHeader h;
    const char* szProblem = nullptr;
    if (!ParseZutHeader(pData, size_t(iSize), h)) szProblem = "file shorter than its header";
    const Format eFormat = p_eFormat == FORMAT_FROM_FILE ? (szProblem ? p_eFormat : h.eFormat) : p_eFormat;
    const unsigned uiBpp = BppOf(eFormat);
    const uint64_t uiPitch = szProblem ? 0 : uint64_t(h.uiTexWidth) * uiBpp / 8;
    const uint64_t uiNeeded = szProblem ? 0 : uiPitch * h.uiTexHeight;
    if (szProblem == nullptr) {
        if (h.uiTexWidth == 0 || h.uiTexHeight == 0 || h.uiTexWidth > kMaxTextureSide ||
            h.uiTexHeight > kMaxTextureSide)
            szProblem = "texture size out of range";
        else if (h.uiWidth > h.uiTexWidth || h.uiHeight > h.uiTexHeight)
            szProblem = "image larger than its texture";
        else if (h.bCompressed && (h.uiUnpackedSize < uiNeeded ||
                                   (uiNeeded == 0 && h.uiUnpackedSize > uint64_t(h.uiTexWidth) * h.uiTexHeight * 4)))
            szProblem = "unpacked size does not match the texture";
        else if (!h.bCompressed && uint64_t(iSize) - kZutHeaderSize < uiNeeded)
            szProblem = "payload shorter than the texture";
        else if (h.bCompressed &&
                 (uint64_t(iSize) - kZutHeaderSize) * kMaxInflateRatio < (uiNeeded > 0 ? uiNeeded : h.uiUnpackedSize))
            szProblem = "compressed payload too short for the texture";
    }

    uint8_t* pPixels = nullptr;
    if (szProblem == nullptr) {
        const size_t uiPayload = size_t(iSize) - kZutHeaderSize;
        if (h.bCompressed) {
            // Only the bytes the texture needs are unpacked; a stream holding
            // more is used as far as it goes. Formats without a pixel size keep
            // the whole declared payload.
            const size_t uiWanted = uiNeeded > 0 ? size_t(uiNeeded) : size_t(h.uiUnpackedSize);
            pPixels = new (std::nothrow) uint8_t[uiWanted > 0 ? uiWanted : 1];
            if (pPixels == nullptr ||
                InflatePrefix(pData + kZutHeaderSize, uiPayload, pPixels, uiWanted) != int(uiWanted))
                szProblem = "corrupt compressed payload";
        } else {
            pPixels = new (std::nothrow) uint8_t[uiPayload > 0 ? uiPayload : 1];
            if (pPixels == nullptr)
                szProblem = "out of memory";
            else
                std::memcpy(pPixels, pData + kZutHeaderSize, uiPayload);
        }
    }
    delete[] pData;
    if (szProblem != nullptr) {
        dravik::Logger::LogError("ZUT texture %s: %s", p_szPath, szProblem);
        delete[] pPixels;
        return false;
    }

    delete[] m_pPixels;
    m_pPixels = pPixels;
    m_uiFlags = p_uiFlags;
    m_uiWidth = h.uiWidth;
    m_uiHeight = h.uiHeight;
    m_uiTexWidth = h.uiTexWidth;
    m_uiTexHeight = h.uiTexHeight;
    m_eFormat = eFormat;
    m_uiBpp = uiBpp;
    m_uiPitch = unsigned(uiPitch);
    if (m_uiFlags & FLAG_UPLOAD) UploadToVRAM(m_uiFlags, p_uiLevel);
    return true;
}

}  // namespace gfx
