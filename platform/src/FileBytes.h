// Reading the sound files' bytes: little-endian fields and whole reads at an
// offset through a descriptor, which the WAV and Ogg readers share.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace standin {
namespace detail {

inline uint32_t Le32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Exactly p_uSize bytes at p_iAt, retried when a signal interrupts; false at
// the end of the file or on an error.
inline bool ReadAt(int p_iFd, off_t p_iAt, void* p_pOut, size_t p_uSize)
{
    size_t done = 0;
    while (done < p_uSize) {
        ssize_t n = pread(p_iFd, static_cast<char*>(p_pOut) + done, p_uSize - done, p_iAt + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace detail
}  // namespace standin
