#include "math/MATH_Matrix4Product.h"

#include "math/MATH_Matrix4.h"

#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12 reports its own AVX-512 intrinsics' deliberately undefined
// pass-through values as uninitialised; the values are never read. Popped at
// the end, so the sources batched after this one keep the warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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

// The vector paths rely on one identity: the low 32 bits of a sum of
// products each shifted right by 16 equal bits 16..47 of the 64-bit sum of
// the products with their low 16 bits cleared. Clearing runs on any vector
// unit, and one shift per sum replaces one shift per product.

// Four products per instruction: each column of A widened to 64-bit lanes
// times one broadcast element of B.
__attribute__((target("avx2"), always_inline)) inline void MultiplyAvx2(const Fixed* p_pA, const Fixed* p_pB,
                                                                        Fixed* p_pOut)
{
    __m256i columns[4];
    for (int k = 0; k < 4; ++k)
        columns[k] = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pA + k * 4)));
    const __m256i high = _mm256_set1_epi64x(~int64_t(0xffff));
    const __m256i pack = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    for (int c = 0; c < 4; ++c) {
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            const __m256i b = _mm256_set1_epi32(p_pB[c * 4 + k].Raw());
            sum = _mm256_add_epi64(sum, _mm256_and_si256(_mm256_mul_epi32(columns[k], b), high));
        }
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(sum, 16), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p_pOut + c * 4), _mm256_castsi256_si128(packed));
    }
}

// Sixteen products in two instructions per element of a column. Each 128-bit
// lane works on one result column: a column of A repeated in every lane gives
// rows 0 and 2 in the low halves of its 64-bit lanes (the same load one
// element later gives rows 1 and 3), and B with one element spread over each
// lane gives that column's factor.
__attribute__((target("avx512f"), always_inline)) inline void MultiplyAvx512(const Fixed* p_pA, const Fixed* p_pB,
                                                                             Fixed* p_pOut)
{
    const __m512i b = _mm512_loadu_si512(p_pB);
    const __m512i high = _mm512_set1_epi64(~int64_t(0xffff));
    __m512i even = _mm512_setzero_si512();
    __m512i odd = _mm512_setzero_si512();
    for (int k = 0; k < 4; ++k) {
        const __m128i* column = reinterpret_cast<const __m128i*>(p_pA + k * 4);
        const __m512i rows02 = _mm512_broadcast_i32x4(_mm_loadu_si128(column));
        // The last column cannot be read one element late without leaving A.
        const __m512i rows13 =
            k < 3 ? _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pA + k * 4 + 1)))
                  : _mm512_srli_epi64(rows02, 32);
        __m512i factor;
        switch (k) {  // the shuffle pattern must be a constant
            case 0:
                factor = _mm512_shuffle_epi32(b, _MM_PERM_AAAA);
                break;
            case 1:
                factor = _mm512_shuffle_epi32(b, _MM_PERM_BBBB);
                break;
            case 2:
                factor = _mm512_shuffle_epi32(b, _MM_PERM_CCCC);
                break;
            default:
                factor = _mm512_shuffle_epi32(b, _MM_PERM_DDDD);
                break;
        }
        even = _mm512_add_epi64(even, _mm512_and_si512(_mm512_mul_epi32(rows02, factor), high));
        odd = _mm512_add_epi64(odd, _mm512_and_si512(_mm512_mul_epi32(rows13, factor), high));
    }
    // Rows 0 and 2 land in the even 32-bit slots, rows 1 and 3 in the odd ones.
    const __m512i result = _mm512_mask_mov_epi32(_mm512_srli_epi64(even, 16), 0xAAAA, _mm512_slli_epi64(odd, 16));
    // Stored one column at a time: callers copy a Matrix4 in 16-byte pieces,
    // and a 64-byte store that straddles cache lines (the stack gives no
    // 64-byte alignment) cannot forward to them.
    __m128i* out = reinterpret_cast<__m128i*>(p_pOut);
    _mm_storeu_si128(out, _mm512_castsi512_si128(result));
    _mm_storeu_si128(out + 1, _mm512_extracti32x4_epi32(result, 1));
    _mm_storeu_si128(out + 2, _mm512_extracti32x4_epi32(result, 2));
    _mm_storeu_si128(out + 3, _mm512_extracti32x4_epi32(result, 3));
}

// Whole products per path, so that each kernel is inlined where the result
// is built and the result's initial stores disappear under its own.
Matrix4 ProductScalar(const Matrix4& p_a, const Matrix4& p_b)
{
    Matrix4 r;
    MultiplyScalar(p_a.m_aElements, p_b.m_aElements, r.m_aElements);
    return r;
}

__attribute__((target("avx2"))) Matrix4 ProductAvx2(const Matrix4& p_a, const Matrix4& p_b)
{
    Matrix4 r;
    MultiplyAvx2(p_a.m_aElements, p_b.m_aElements, r.m_aElements);
    return r;
}

__attribute__((target("avx512f"))) Matrix4 ProductAvx512(const Matrix4& p_a, const Matrix4& p_b)
{
    Matrix4 r;
    MultiplyAvx512(p_a.m_aElements, p_b.m_aElements, r.m_aElements);
    return r;
}

ProductFunction ChooseProduct()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return ProductAvx512;
    if (__builtin_cpu_supports("avx2")) return ProductAvx2;
    return ProductScalar;
}

// The starting value of g_pfnProduct: picks the code, then steps aside.
Matrix4 ResolveAndMultiply(const Matrix4& p_a, const Matrix4& p_b)
{
    const ProductFunction chosen = ChooseProduct();
    g_pfnProduct.store(chosen, std::memory_order_relaxed);
    return chosen(p_a, p_b);
}

}  // namespace

std::atomic<ProductFunction> g_pfnProduct{ResolveAndMultiply};

bool HasVectorPath()
{
    return ChooseProduct() != ProductScalar;
}

void MultiplyEach(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut, int p_iPath)
{
    Matrix4 a, b;
    a.SetMatrix(p_pA);
    b.SetMatrix(p_pB);
    __builtin_cpu_init();
    Matrix4 r;
    if (p_iPath == 2 && __builtin_cpu_supports("avx512f"))
        r = ProductAvx512(a, b);
    else if (p_iPath == 1 && __builtin_cpu_supports("avx2"))
        r = ProductAvx2(a, b);
    else
        r = ProductScalar(a, b);
    for (int i = 0; i < 16; ++i) p_pOut[i] = r[i];
}

#else

namespace {
Matrix4 ProductScalar(const Matrix4& p_a, const Matrix4& p_b)
{
    Matrix4 r;
    MultiplyScalar(p_a.m_aElements, p_b.m_aElements, r.m_aElements);
    return r;
}
}  // namespace

std::atomic<ProductFunction> g_pfnProduct{ProductScalar};

bool HasVectorPath()
{
    return false;
}

void MultiplyEach(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut, int)
{
    MultiplyScalar(p_pA, p_pB, p_pOut);
}

#endif

}  // namespace product

}  // namespace math

// The macro and the silenced warnings end with this source.
#undef MATH_PRODUCT_AVX2
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
