#ifndef GFX_PVRTFIXED_H
#define GFX_PVRTFIXED_H

// 16.16 vector, quaternion and matrix helpers of the POD model code. Their
// rounding differs from math::Fixed: products and quotients truncate toward
// zero, and sums of products wrap in 32 bits after each product.

#include <cstdint>

struct PVRTVECTOR3x {
    int x, y, z;
};
struct PVRTVECTOR4x {
    int x, y, z, w;
};
// Stored x, y, z, w (math::Quaternion stores w first).
struct PVRTQUATERNIONx {
    int x, y, z, w;
};
// Same memory layout as math::Matrix4: column-major, translation in 12..14.
struct PVRTMATRIXx {
    int f[16];
};

static_assert(sizeof(PVRTVECTOR3x) == 12, "three 16.16 values");
static_assert(sizeof(PVRTVECTOR4x) == 16, "four 16.16 values");
static_assert(sizeof(PVRTQUATERNIONx) == 16, "four 16.16 values, as stored in POD files");
static_assert(sizeof(PVRTMATRIXx) == 64, "sixteen 16.16 values, as stored in POD files");

// 64-bit product / 65536, truncated toward zero; the low 32 bits are kept.
inline int XMUL(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(p_a) * p_b) / 65536));
}
// (a << 16) / b in 64 bits, truncated toward zero; the low 32 bits are kept.
// A zero divisor gives 0 instead of trapping.
inline int XDIV(int p_a, int p_b)
{
    if (p_b == 0) return 0;
    return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(p_a) * 65536) / p_b));
}
// 32-bit wrapping sum and difference (the device's adds wrapped silently).
inline int XADD(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) + static_cast<uint32_t>(p_b));
}
inline int XSUB(int p_a, int p_b)
{
    return static_cast<int>(static_cast<uint32_t>(p_a) - static_cast<uint32_t>(p_b));
}
inline int XNEG(int p_a)
{
    return static_cast<int>(0u - static_cast<uint32_t>(p_a));
}

const int PVRT_FIXED_ONE = 0x10000;
const int PVRT_FIXED_PI = 205887;
const int PVRT_FIXED_TWO_PI = 411774;

void PVRTMatrixIdentityX(PVRTMATRIXx& p_out);
void PVRTMatrixTranslationX(PVRTMATRIXx& p_out, int p_x, int p_y, int p_z);
void PVRTMatrixScalingX(PVRTMATRIXx& p_out, int p_x, int p_y, int p_z);
// out[r*4+c] = sum over k of XMUL(A[r*4+k], B[k*4+c]): in the engine's
// column-major reading, A applies first, then B. out may be A or B.
void PVRTMatrixMultiplyX(PVRTMATRIXx& p_out, const PVRTMATRIXx& p_a, const PVRTMATRIXx& p_b);
// Affine inverse; a zero determinant leaves the output as it was. The input
// may be the output.
void PVRTMatrixInverseX(PVRTMATRIXx& p_out, const PVRTMATRIXx& p_in);
void PVRTMatrixVec3LerpX(PVRTVECTOR3x& p_out, const PVRTVECTOR3x& p_a, const PVRTVECTOR3x& p_b, int p_t);
void PVRTMatrixRotationQuaternionX(PVRTMATRIXx& p_out, const PVRTQUATERNIONx& p_q);
// A quaternion with all four components 0 is left as it is.
void PVRTMatrixQuaternionNormalizeX(PVRTQUATERNIONx& p_q);
void PVRTMatrixQuaternionSlerpX(PVRTQUATERNIONx& p_out, const PVRTQUATERNIONx& p_a, const PVRTQUATERNIONx& p_b,
                                int p_t);

// The 1024-entry tables of the slerp and its table sine.
const int* PVRTFixedAcosTable();
const int* PVRTFixedSinTable();
int PVRTFixedSin(int p_angle);

#endif
