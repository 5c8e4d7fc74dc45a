#ifndef TESTS_SUPPORT_SOUNDSAMPLES_H
#define TESTS_SUPPORT_SOUNDSAMPLES_H

// Reading back sound that was written out (the stand-in's capture, the
// sound device's file) and comparing two such streams sample for sample.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zoq_test {

// The 16-bit little-endian samples of p_sBytes from byte p_uSkip on: 44 skips
// the header of a WAV file the stand-in wrote, 0 reads a raw stream.
inline std::vector<int16_t> Samples16(const std::string& p_sBytes, size_t p_uSkip)
{
    std::vector<int16_t> out;
    out.reserve(p_sBytes.size() / 2);
    for (size_t i = p_uSkip; i + 1 < p_sBytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(static_cast<unsigned char>(p_sBytes[i]) |
                                           (static_cast<unsigned char>(p_sBytes[i + 1]) << 8)));
    return out;
}

// The first sample of the first stereo frame that is not silent (the size,
// rounded down to a whole frame, when all are).
inline size_t FirstSound(const std::vector<int16_t>& p_v)
{
    size_t i = 0;
    while (i < p_v.size() && p_v[i] == 0) ++i;
    return i - i % 2;
}

// Where p_uCount samples of p_a from p_uAtA and of p_b from p_uAtB differ:
// how many do, and the first that does (p_uCount when none).
struct SampleDifference {
    size_t uCount = 0;
    size_t uFirst = 0;
};
inline SampleDifference DifferingSamples(const std::vector<int16_t>& p_a, size_t p_uAtA,
                                         const std::vector<int16_t>& p_b, size_t p_uAtB, size_t p_uCount)
{
    SampleDifference d;
    d.uFirst = p_uCount;
    for (size_t i = 0; i < p_uCount; ++i) {
        if (p_a[p_uAtA + i] == p_b[p_uAtB + i]) continue;
        if (d.uCount == 0) d.uFirst = i;
        ++d.uCount;
    }
    return d;
}

}  // namespace zoq_test

#endif
