/*
 * Encodes a buffer of RGBA pixels into a PNG file through libpng. WritePng checks the buffer,
 * opens the file and packs both into a PngJob, which WriteRows reads and OnPngError fills with
 * libpng's message. WriteRows owns the libpng structs, while WritePng owns the file and closes it
 * before it decides whether the write succeeded.
 */
#include "HostPng.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace zoqhost {

namespace {

// libpng reports errors by longjmp; this keeps every C++ object out of the
// function that calls setjmp so no destructor is skipped.
struct PngJob {
    FILE* m_pFile;
    int m_iWidth;
    int m_iHeight;
    const uint8_t* m_pPixels;
    bool m_bBottomUp;
    char m_sError[256];
};

// Must not return to libpng, so it saves the message in the job and jumps to the setjmp in
// WriteRows.
void OnPngError(png_structp p_pPng, png_const_charp p_sMessage)
{
    PngJob* job = static_cast<PngJob*>(png_get_error_ptr(p_pPng));
    std::snprintf(job->m_sError, sizeof(job->m_sError), "%s", p_sMessage);
    png_longjmp(p_pPng, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(PngJob* p_pJob)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, p_pJob, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(p_pJob->m_sError, sizeof(p_pJob->m_sError), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Later libpng errors land here too, sharing the cleanup with a null info. m_sError starts
    // zeroed, so an empty text means that OnPngError left no reason.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (!p_pJob->m_sError[0]) std::snprintf(p_pJob->m_sError, sizeof(p_pJob->m_sError), "out of memory");
        return false;
    }
    png_init_io(png, p_pJob->m_pFile);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p_pJob->m_iWidth), static_cast<png_uint_32>(p_pJob->m_iHeight), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written by the hundred in the tests' runs: the fastest
    // compression halves a run's time for files twice the size.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    size_t stride = static_cast<size_t>(p_pJob->m_iWidth) * 4;
    for (int y = 0; y < p_pJob->m_iHeight; ++y) {
        // PNG stores the top row first: for a bottom-up image 272 high, y = 0 takes row 271 and y
        // = 271 takes row 0.
        int row = p_pJob->m_bBottomUp ? p_pJob->m_iHeight - 1 - y : y;
        png_write_row(png, p_pJob->m_pPixels + stride * static_cast<size_t>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& p_sPath, int p_iWidth, int p_iHeight, const std::vector<uint8_t>& p_lPixels,
              bool p_bBottomUp, std::string& p_rError)
{
    // The signs are tested first because a negative size would become huge as size_t. A 2x2 image
    // needs exactly 16 bytes.
    if (p_iWidth <= 0 || p_iHeight <= 0 ||
        p_lPixels.size() != static_cast<size_t>(p_iWidth) * static_cast<size_t>(p_iHeight) * 4) {
        p_rError =
            p_sPath + ": pixel buffer does not match " + std::to_string(p_iWidth) + "x" + std::to_string(p_iHeight);
        return false;
    }
    PngJob job = {nullptr, p_iWidth, p_iHeight, p_lPixels.data(), p_bBottomUp, {0}};
    job.m_pFile = std::fopen(p_sPath.c_str(), "wb");
    if (!job.m_pFile) {
        p_rError = p_sPath + ": cannot create the file: " + std::strerror(errno);
        return false;
    }
    bool ok = WriteRows(&job);
    // Closing flushes buffered bytes, so a full disk may show only here. The file is closed even
    // after a failed write, whose earlier message is then kept.
    if (std::fclose(job.m_pFile) != 0 && ok) {
        ok = false;
        std::snprintf(job.m_sError, sizeof(job.m_sError), "%s", std::strerror(errno));
    }
    if (!ok) {
        std::remove(p_sPath.c_str());
        p_rError = p_sPath + ": cannot write the PNG: " + job.m_sError;
    }
    return ok;
}

}  // namespace zoqhost
