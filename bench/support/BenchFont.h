#ifndef BENCH_BENCHFONT_H
#define BENCH_BENCHFONT_H

// The bytes of a bitmap font file of one size (16) holding the printable
// ASCII letters, each 9x14 on a 16-column sheet and advancing
// BenchFontAdvance(c) pixels: the font the text benchmarks write to their
// title folder and load.
#include <cstdint>
#include <vector>

inline int BenchFontAdvance(unsigned p_c)
{
    return 6 + int(p_c % 5);
}

inline std::vector<uint8_t> BenchFontBytes()
{
    std::vector<uint8_t> f;
    auto put32 = [&f](uint32_t p_u) {
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(p_u >> (8 * i)));
    };
    put32(0xF041F041u);
    put32(0);
    put32(1);
    f.push_back(16);
    f.resize(20, 0);
    put32(95);
    f.resize(64, 0);
    for (unsigned c = 32; c < 127; ++c) {
        f.push_back(uint8_t(c));
        f.push_back(0);
        for (int32_t v : {0, int32_t(c % 16) * 10, int32_t(c / 16) * 16, 9, 14, 0, 12, BenchFontAdvance(c)})
            put32(uint32_t(v));
    }
    return f;
}

#endif
