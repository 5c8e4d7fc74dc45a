/*
 * Does the 16.16 arithmetic behind POD animation: it builds, multiplies and inverts matrices and
 * blends positions and rotations. The slerp reads its angle and its weights from two lookup
 * tables, then normalises the blend, which the quaternion conversion can turn into a matrix. The
 * tables are filled on first use and are the only state kept here. Because each product truncates
 * on its own, regrouping a sum or a product can change the low bits of a result.
 */
#include "gfx/3D/PVR/GFX_PVRTFixed.h"

#include <cmath>
#include <cstring>

namespace {

const int kTableSize = 1024;

struct Tables {
    int acos[kTableSize];
    int sin[kTableSize];
    Tables()
    {
        // Each entry is formed in single precision and truncated toward zero,
        // as the tables were made on the device.
        for (int k = 0; k < kTableSize; ++k) {
            // Entry 0 stands for a cosine of -1.0 and entry 1023 for 1.0, so the stored angles
            // fall from pi to 0.
            const float c = 2.0f * static_cast<float>(k) / 1023.0f - 1.0f;
            const float a = static_cast<float>(std::acos(static_cast<double>(c)));
            acos[k] = static_cast<int>(a * 65536.0f);
            // The 1024 entries span one whole turn with both ends included, so entry 511 lies just
            // below pi.
            const float angle = 2.0f * 3.14159265358979f * static_cast<float>(k) / 1023.0f;
            const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
            sin[k] = static_cast<int>(s * 65536.0f);
        }
    }
};

const Tables& GetTables()
{
    // A local static is built once, on the first call, even with several threads, and is ready for
    // callers that run during static initialisation.
    static const Tables s_tables;
    return s_tables;
}

int Dot4(const PVRTQUATERNIONx& p_a, const PVRTQUATERNIONx& p_b)
{
    int c = XMUL(p_a.x, p_b.x);
    c = XADD(c, XMUL(p_a.y, p_b.y));
    c = XADD(c, XMUL(p_a.z, p_b.z));
    return XADD(c, XMUL(p_a.w, p_b.w));
}

}  // namespace

const int* PVRTFixedAcosTable()
{
    return GetTables().acos;
}

const int* PVRTFixedSinTable()
{
    return GetTables().sin;
}

int PVRTFixedSin(int p_angle)
{
    int64_t x = p_angle;
    // Uses sin(-a) = sin(pi + a) to stay at positive angles: -102943 (about -pi/2) becomes 308830,
    // which gives i = 49151 and entry 767, close to -1.0.
    if (x < 0) x = PVRT_FIXED_PI - x;
    int64_t i = (x * 65536) / PVRT_FIXED_TWO_PI;
    i %= 65536;
    if (i < 0) i += 65536;
    return GetTables().sin[(i * 1023) >> 16];
}

void PVRTMatrixIdentityX(PVRTMATRIXx& p_out)
{
    std::memset(p_out.f, 0, sizeof(p_out.f));
    p_out.f[0] = p_out.f[5] = p_out.f[10] = p_out.f[15] = PVRT_FIXED_ONE;
}

void PVRTMatrixTranslationX(PVRTMATRIXx& p_out, int p_x, int p_y, int p_z)
{
    // The identity must come first, since it clears the elements that then take the translation.
    PVRTMatrixIdentityX(p_out);
    p_out.f[12] = p_x;
    p_out.f[13] = p_y;
    p_out.f[14] = p_z;
}

void PVRTMatrixScalingX(PVRTMATRIXx& p_out, int p_x, int p_y, int p_z)
{
    std::memset(p_out.f, 0, sizeof(p_out.f));
    p_out.f[0] = p_x;
    p_out.f[5] = p_y;
    p_out.f[10] = p_z;
    p_out.f[15] = PVRT_FIXED_ONE;
}

void PVRTMatrixMultiplyX(PVRTMATRIXx& p_out, const PVRTMATRIXx& p_a, const PVRTMATRIXx& p_b)
{
    // Collected in a local because the output may be one of the factors, whose elements are still
    // being read.
    PVRTMATRIXx r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            int sum = 0;
            for (int k = 0; k < 4; ++k) sum = XADD(sum, XMUL(p_a.f[row * 4 + k], p_b.f[k * 4 + col]));
            r.f[row * 4 + col] = sum;
        }
    }
    p_out = r;
}

void PVRTMatrixInverseX(PVRTMATRIXx& p_out, const PVRTMATRIXx& p_in)
{
    const int* m = p_in.f;
    // Determinant of the upper 3x3 alone; elements 3, 7, 11 and 15 of the input are never read and
    // are taken as 0, 0, 0 and 1.
    int det = XMUL(XMUL(m[0], m[5]), m[10]);
    det = XADD(det, XMUL(XMUL(m[4], m[9]), m[2]));
    det = XADD(det, XMUL(XMUL(m[8], m[1]), m[6]));
    det = XSUB(det, XMUL(XMUL(m[8], m[5]), m[2]));
    det = XSUB(det, XMUL(XMUL(m[4], m[1]), m[10]));
    det = XSUB(det, XMUL(XMUL(m[0], m[9]), m[6]));
    if (det == 0) return;
    const int inv = XDIV(PVRT_FIXED_ONE, det);

    PVRTMATRIXx r;
    int* o = r.f;
    o[0] = XMUL(XSUB(XMUL(m[5], m[10]), XMUL(m[9], m[6])), inv);
    o[1] = XNEG(XMUL(XSUB(XMUL(m[1], m[10]), XMUL(m[9], m[2])), inv));
    o[2] = XMUL(XSUB(XMUL(m[1], m[6]), XMUL(m[5], m[2])), inv);
    o[3] = 0;
    o[4] = XNEG(XMUL(XSUB(XMUL(m[4], m[10]), XMUL(m[8], m[6])), inv));
    o[5] = XMUL(XSUB(XMUL(m[0], m[10]), XMUL(m[8], m[2])), inv);
    o[6] = XNEG(XMUL(XSUB(XMUL(m[0], m[6]), XMUL(m[4], m[2])), inv));
    o[7] = 0;
    o[8] = XMUL(XSUB(XMUL(m[4], m[9]), XMUL(m[8], m[5])), inv);
    o[9] = XNEG(XMUL(XSUB(XMUL(m[0], m[9]), XMUL(m[8], m[1])), inv));
    o[10] = XMUL(XSUB(XMUL(m[0], m[5]), XMUL(m[4], m[1])), inv);
    o[11] = 0;
    // The new translation is the old one, negated and taken through the inverted 3x3, so elements
    // 0 to 10 must be ready. With a scale of 2.0 and a translation of 10.0 on x, o[0] is 0.5 and
    // o[12] is -5.0.
    o[12] = XNEG(XADD(XADD(XMUL(m[12], o[0]), XMUL(m[13], o[4])), XMUL(m[14], o[8])));
    o[13] = XNEG(XADD(XADD(XMUL(m[12], o[1]), XMUL(m[13], o[5])), XMUL(m[14], o[9])));
    o[14] = XNEG(XADD(XADD(XMUL(m[12], o[2]), XMUL(m[13], o[6])), XMUL(m[14], o[10])));
    o[15] = PVRT_FIXED_ONE;
    p_out = r;
}

// The factor is not clamped: 0 gives the first vector, 0x10000 exactly the second, and values
// outside that range extrapolate.
void PVRTMatrixVec3LerpX(PVRTVECTOR3x& p_out, const PVRTVECTOR3x& p_a, const PVRTVECTOR3x& p_b, int p_t)
{
    PVRTVECTOR3x r;
    r.x = XADD(p_a.x, XMUL(p_t, XSUB(p_b.x, p_a.x)));
    r.y = XADD(p_a.y, XMUL(p_t, XSUB(p_b.y, p_a.y)));
    r.z = XADD(p_a.z, XMUL(p_t, XSUB(p_b.z, p_a.z)));
    p_out = r;
}

// Expects a unit quaternion, as nothing is normalised here. In the column-major reading the result
// is the transpose of the usual rotation matrix: with z and w both 46341 (about 0.7071), m[1] is
// -1.0 and m[4] is 1.0, so the x axis turns to -y.
void PVRTMatrixRotationQuaternionX(PVRTMATRIXx& p_out, const PVRTQUATERNIONx& p_q)
{
    const int x = p_q.x, y = p_q.y, z = p_q.z, w = p_q.w;
    auto twice = [](int p_a, int p_b) {
        const int v = XMUL(p_a, p_b);
        return XADD(v, v);
    };
    int* m = p_out.f;
    m[0] = XSUB(XSUB(PVRT_FIXED_ONE, twice(y, y)), twice(z, z));
    m[1] = XSUB(twice(x, y), twice(z, w));
    m[2] = XADD(twice(x, z), twice(y, w));
    m[3] = 0;
    m[4] = XADD(twice(x, y), twice(z, w));
    m[5] = XSUB(XSUB(PVRT_FIXED_ONE, twice(x, x)), twice(z, z));
    m[6] = XSUB(twice(y, z), twice(x, w));
    m[7] = 0;
    m[8] = XSUB(twice(x, z), twice(y, w));
    m[9] = XADD(twice(y, z), twice(x, w));
    m[10] = XSUB(XSUB(PVRT_FIXED_ONE, twice(x, x)), twice(y, y));
    m[11] = m[12] = m[13] = m[14] = 0;
    m[15] = PVRT_FIXED_ONE;
}

void PVRTMatrixQuaternionNormalizeX(PVRTQUATERNIONx& p_q)
{
    // The sum of magnitudes is taken in 64 bits so that it can neither wrap
    // to 0 nor to a negative divisor.
    auto mag = [](int p_v) { return p_v < 0 ? -static_cast<int64_t>(p_v) : static_cast<int64_t>(p_v); };
    // Dividing by this sum first brings each component into -1.0..1.0, so that the squares fit in
    // 16.16; a component of 200.0 would otherwise square to 40000. For (0, 0, 3.0, 4.0) the sum is
    // 7.0, and the second step brings 3/7 and 4/7 to about 0.6 and 0.8.
    const int64_t n = mag(p_q.x) + mag(p_q.y) + mag(p_q.z) + mag(p_q.w);
    if (n == 0) return;
    auto div = [n](int p_c) {
        return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(p_c) * 65536) / n));
    };
    PVRTQUATERNIONx c = {div(p_q.x), div(p_q.y), div(p_q.z), div(p_q.w)};
    const int s = Dot4(c, c);
    const float fs = static_cast<float>(s) * (1.0f / 65536.0f);
    const double root = std::sqrt(static_cast<double>(fs));
    // s lies in 0..4.0 here; the guards keep the conversion defined anyway.
    const double scaled = root * 65536.0;
    if (!(scaled >= 1.0) || scaled > 2147483647.0) return;
    const int l = static_cast<int>(scaled);
    const int f = XDIV(PVRT_FIXED_ONE, l);
    p_q.x = XMUL(c.x, f);
    p_q.y = XMUL(c.y, f);
    p_q.z = XMUL(c.z, f);
    p_q.w = XMUL(c.w, f);
}

void PVRTMatrixQuaternionSlerpX(PVRTQUATERNIONx& p_out, const PVRTQUATERNIONx& p_a, const PVRTQUATERNIONx& p_b, int p_t)
{
    // A factor outside 0..1.0 gives the identity rotation, not the nearer end.
    if (p_t > PVRT_FIXED_ONE || p_t < 0) {
        p_out = {0, 0, 0, PVRT_FIXED_ONE};
        return;
    }
    // A copy, because the sign may be flipped below while the caller's quaternion is const.
    PVRTQUATERNIONx b = p_b;
    int c = Dot4(p_a, b);
    if (c < 0) {
        // The other end of the same rotation, once: with a component at the
        // most negative value the negated dot product can stay negative.
        b = {XNEG(b.x), XNEG(b.y), XNEG(b.z), XNEG(b.w)};
        c = Dot4(p_a, b);
    }
    const int cc = c < PVRT_FIXED_ONE ? c : PVRT_FIXED_ONE;
    // Maps the cosine from -1.0..1.0 to 0..1.0 to match the table's order: a dot product of 0
    // gives 32768 and entry 511, an angle of about 1.57.
    const int64_t half = (static_cast<int64_t>(cc) + PVRT_FIXED_ONE) >> 1;
    int64_t i = half % 65536;
    if (i < 0) i += 65536;
    const int theta = GetTables().acos[(i * 1023) >> 16];
    if (theta == 0) {
        p_out = p_a;
        return;
    }
    const int sinTheta = PVRTFixedSin(theta);
    // The weights are sin((1 - t) * theta) / sin(theta) and sin(t * theta) / sin(theta); halfway
    // through a quarter turn both are about 0.707.
    const int fa = XDIV(PVRTFixedSin(XMUL(XSUB(PVRT_FIXED_ONE, p_t), theta)), sinTheta);
    const int fb = XDIV(PVRTFixedSin(XMUL(p_t, theta)), sinTheta);
    PVRTQUATERNIONx r;
    r.x = XADD(XMUL(fa, p_a.x), XMUL(fb, b.x));
    r.y = XADD(XMUL(fa, p_a.y), XMUL(fb, b.y));
    r.z = XADD(XMUL(fa, p_a.z), XMUL(fb, b.z));
    r.w = XADD(XMUL(fa, p_a.w), XMUL(fb, b.w));
    // The table steps make the weights approximate, so the length is brought back to about 1.0
    // before the result is stored.
    PVRTMatrixQuaternionNormalizeX(r);
    p_out = r;
}
