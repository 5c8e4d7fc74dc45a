/*
 * Builds texture files in memory as byte vectors, and moves such vectors to and from disk. ZUT and
 * RLE files are put together by hand from little-endian fields, and a caller may override a size
 * or end field to make a header that disagrees with its data. PNG files go through libpng, whose
 * output is collected by a callback into the vector that is returned. Nothing is shared between
 * calls. A libpng error or a file that can't be opened gives an empty result or no file, without a
 * report.
 */
#include "TextureFileWriter.h"

#include <cstdio>
#include <png.h>
#include <zlib.h>

namespace gfxtest {

namespace {

// Overwrites four bytes in place, lowest first, so p_out must already reach p_uiAt + 4. 0x5A555400
// at 0 is stored as 00 54 55 5A.
void PutU32(Bytes& p_out, size_t p_uiAt, uint32_t p_uiValue)
{
    for (int i = 0; i < 4; ++i) p_out[p_uiAt + size_t(i)] = uint8_t(p_uiValue >> (8 * i));
}

// Unlike PutU32 this one appends: 300 (0x012C) adds 2C 01.
void PutU16(Bytes& p_out, uint16_t p_usValue)
{
    p_out.push_back(uint8_t(p_usValue));
    p_out.push_back(uint8_t(p_usValue >> 8));
}

// libpng calls this for each piece of output; the io pointer is the vector MakePng handed to
// png_set_write_fn.
void AppendPng(png_structp p_pPng, png_bytep p_pData, png_size_t p_uiLength)
{
    Bytes* pOut = static_cast<Bytes*>(png_get_io_ptr(p_pPng));
    pOut->insert(pOut->end(), p_pData, p_pData + p_uiLength);
}

}  // namespace

Bytes Deflate(const Bytes& p_in)
{
    // Starts as the worst-case capacity; compress replaces it with the length really written, to
    // which the buffer is then cut.
    uLongf uiSize = compressBound(uLong(p_in.size()));
    Bytes out(uiSize);
    compress(out.data(), &uiSize, p_in.data(), uLong(p_in.size()));
    out.resize(uiSize);
    return out;
}

Bytes MakeZut(const ZutFields& p_fields, const Bytes& p_payload)
{
    // Zero-filled, so the header bytes that get no field below stay 0.
    Bytes out(64, 0);
    PutU32(out, 0, 0x5A555400);
    PutU32(out, 4, p_fields.uiWidth);
    PutU32(out, 8, p_fields.uiHeight);
    PutU32(out, 12, p_fields.uiTexWidth);
    PutU32(out, 16, p_fields.uiTexHeight);
    // Any negative value means the payload's size before deflating, not the size of the stored
    // body.
    PutU32(out, 20, uint32_t(p_fields.iUnpackedSize >= 0 ? p_fields.iUnpackedSize : int64_t(p_payload.size())));
    // The mask keeps the code out of the compression flag's bit: code 3 with compression gives
    // 0x80000003.
    PutU32(out, 36, (p_fields.uiCode & 0x7FFFFFFFu) | (p_fields.bCompress ? 0x80000000u : 0));
    const Bytes body = p_fields.bCompress ? Deflate(p_payload) : p_payload;
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes MakeRle(uint16_t p_usWidth, uint16_t p_usHeight, const std::vector<RleRun>& p_runs, int64_t p_iEnd)
{
    // The end offset takes bytes 0-3 and bytes 4-7 stay 0; the width and height follow at 8 and
    // 10, the runs from 12.
    Bytes out(8, 0);
    PutU16(out, p_usWidth);
    PutU16(out, p_usHeight);
    for (const RleRun& r : p_runs) {
        PutU16(out, r.usCount);
        PutU16(out, r.usValue);
    }
    // Written last, when the size is known: two runs of 4 bytes end at 20.
    PutU32(out, 0, uint32_t(p_iEnd >= 0 ? p_iEnd : int64_t(out.size())));
    return out;
}

Bytes MakePng(unsigned p_uiWidth, unsigned p_uiHeight, int p_iColorType, int p_iBitDepth,
              const std::vector<uint32_t>& p_samples, const std::vector<uint8_t>& p_palette,
              const std::vector<uint8_t>& p_alpha, bool p_bInterlaced)
{
    Bytes out;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    // libpng reports an error by jumping back here, so any failing call below ends in an empty
    // result.
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return Bytes();
    }
    png_set_write_fn(pPng, &out, AppendPng, nullptr);
    png_set_IHDR(pPng, pInfo, p_uiWidth, p_uiHeight, p_iBitDepth, p_iColorType,
                 p_bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Takes whole triples only: 7 bytes give two colours and the last byte is dropped.
    for (size_t i = 0; i + 2 < p_palette.size(); i += 3)
        palette.push_back({p_palette[i], p_palette[i + 1], p_palette[i + 2]});
    if (p_iColorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(pPng, pInfo, palette.data(), int(palette.size()));
    if (p_iColorType == PNG_COLOR_TYPE_PALETTE && !p_alpha.empty())
        png_set_tRNS(pPng, pInfo, p_alpha.data(), int(p_alpha.size()), nullptr);
    // The palette and its alpha must be set before this call, which writes the chunks that precede
    // the image data.
    png_write_info(pPng, pInfo);
    // The rows below hold one byte per sample even at 1, 2 or 4 bits; this makes libpng pack them.
    if (p_iBitDepth < 8) png_set_packing(pPng);
    // Grey and palette images keep 1.
    int iChannels = 1;
    if (p_iColorType == PNG_COLOR_TYPE_RGB) iChannels = 3;
    if (p_iColorType == PNG_COLOR_TYPE_RGB_ALPHA) iChannels = 4;
    if (p_iColorType == PNG_COLOR_TYPE_GRAY_ALPHA) iChannels = 2;
    const size_t uiPerRow = size_t(p_uiWidth) * size_t(iChannels);
    std::vector<Bytes> rows(p_uiHeight);
    for (unsigned y = 0; y < p_uiHeight; ++y) {
        for (size_t i = 0; i < uiPerRow; ++i) {
            // p_samples must hold width x height x channels values.
            uint32_t v = p_samples[y * uiPerRow + i];
            // PNG stores 16-bit samples high byte first: 0x1234 goes in as 12 34.
            if (p_iBitDepth == 16) rows[y].push_back(uint8_t(v >> 8));
            rows[y].push_back(uint8_t(v));
        }
    }
    // libpng picks each pass's pixels from the whole rows.
    const int iPasses = p_bInterlaced ? png_set_interlace_handling(pPng) : 1;
    // Interlaced, every row is handed over once per pass: 8 rows make 56 calls in seven passes.
    for (int pass = 0; pass < iPasses; ++pass)
        for (unsigned y = 0; y < p_uiHeight; ++y) png_write_row(pPng, rows[y].data());
    png_write_end(pPng, pInfo);
    png_destroy_write_struct(&pPng, &pInfo);
    return out;
}

Bytes MakeRgbaPng(unsigned p_uiWidth, unsigned p_uiHeight, const Bytes& p_rgba)
{
    // Widens each byte to a sample of its own.
    std::vector<uint32_t> samples(p_rgba.begin(), p_rgba.end());
    return MakePng(p_uiWidth, p_uiHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples);
}

void WriteFile(const std::string& p_sPath, const Bytes& p_bytes)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    if (f == nullptr) return;
    // An empty vector still leaves an empty file, as opening has created it.
    if (!p_bytes.empty()) std::fwrite(p_bytes.data(), 1, p_bytes.size(), f);
    std::fclose(f);
}

Bytes ReadFileBytes(const std::string& p_sPath)
{
    Bytes out;
    FILE* f = std::fopen(p_sPath.c_str(), "rb");
    // A file that can't be opened looks the same to the caller as an empty one.
    if (f == nullptr) return out;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

}  // namespace gfxtest
