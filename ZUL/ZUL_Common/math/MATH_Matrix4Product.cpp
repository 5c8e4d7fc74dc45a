#include "math/MATH_Matrix4Product.h"

#include "math/MATH_Matrix4.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MATH_PRODUCT_AVX2 1
#endif

namespace math {
namespace product {

void MultiplyScalar(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut)
{
    for (int c = 0; c < 4; ++c) {
        const Fixed* b = p_pB + c * 4;
        for (int r = 0; r < 4; ++r)
            p_pOut[c * 4 + r] = p_pA[r] * b[0] + p_pA[4 + r] * b[1] + p_pA[8 + r] * b[2] + p_pA[12 + r] * b[3];
    }
}

#ifdef MATH_PRODUCT_AVX2

namespace {

// Four products per instruction: each column of A is widened to 64-bit lanes
// and multiplied by one broadcast element of B. Only the low 32 bits of each
// shifted product are kept, so the logical shift gives the same bits as the
// arithmetic one, and the wrapping 64-bit sums end in the same low 32 bits
// as the scalar 32-bit sums.
__attribute__((target("avx2"))) void MultiplyAvx2(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut)
{
    __m256i columns[4];
    for (int k = 0; k < 4; ++k)
        columns[k] = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pA + k * 4)));
    const __m256i pack = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    for (int c = 0; c < 4; ++c) {
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            const __m256i b = _mm256_set1_epi32(p_pB[c * 4 + k].Raw());
            sum = _mm256_add_epi64(sum, _mm256_srli_epi64(_mm256_mul_epi32(columns[k], b), 16));
        }
        const __m256i packed = _mm256_permutevar8x32_epi32(sum, pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p_pOut + c * 4), _mm256_castsi256_si128(packed));
    }
}

bool DetectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace

bool HasVectorPath()
{
    static const bool s_bAvx2 = DetectAvx2();
    return s_bAvx2;
}

void MultiplyVector(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut)
{
    if (HasVectorPath())
        MultiplyAvx2(p_pA, p_pB, p_pOut);
    else
        MultiplyScalar(p_pA, p_pB, p_pOut);
}

#else

bool HasVectorPath()
{
    return false;
}

void MultiplyVector(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut)
{
    MultiplyScalar(p_pA, p_pB, p_pOut);
}

#endif

} // namespace product

Matrix4 Matrix4::operator*(const Matrix4& p_b) const
{
    Matrix4 r;
    product::MultiplyVector(m_aElements, p_b.m_aElements, r.m_aElements);
    return r;
}

} // namespace math
