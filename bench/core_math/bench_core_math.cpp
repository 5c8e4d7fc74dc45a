// The 16.16 math library against the same work in float, run side by side.
// Each pair is named <case>/ours and <case>/ref; after the run the ratio of
// their times is printed (below 1 means ours is faster). The float versions
// use the same formulas and the same call structure (one out-of-line call
// per matrix, quaternion or value batch) as the library.
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "math/MATH_Matrix4.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Trig.h"

using math::Fixed;

namespace {

const int kValues = 1024;
const int kMatrices = 64;

std::vector<float> RandomFloats(int p_iCount, float p_fLo, float p_fHi, unsigned p_uSeed)
{
    std::mt19937 rng(p_uSeed);
    std::uniform_real_distribution<float> dist(p_fLo, p_fHi);
    std::vector<float> v(p_iCount);
    for (float& f : v) f = dist(rng);
    return v;
}

std::vector<Fixed> ToFixed(const std::vector<float>& p_values)
{
    std::vector<Fixed> v;
    for (float f : p_values) v.push_back(Fixed(f));
    return v;
}

// ---- multiply and divide ------------------------------------------------

void Multiply_ours(benchmark::State& p_state)
{
    const std::vector<Fixed> a = ToFixed(RandomFloats(kValues, -100, 100, 1));
    const std::vector<Fixed> b = ToFixed(RandomFloats(kValues, -100, 100, 2));
    std::vector<Fixed> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Multiply_ref(benchmark::State& p_state)
{
    const std::vector<float> a = RandomFloats(kValues, -100, 100, 1);
    const std::vector<float> b = RandomFloats(kValues, -100, 100, 2);
    std::vector<float> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Divide_ours(benchmark::State& p_state)
{
    const std::vector<Fixed> a = ToFixed(RandomFloats(kValues, -100, 100, 3));
    const std::vector<Fixed> b = ToFixed(RandomFloats(kValues, 1, 100, 4));
    std::vector<Fixed> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = a[i] / b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Divide_ref(benchmark::State& p_state)
{
    const std::vector<float> a = RandomFloats(kValues, -100, 100, 3);
    const std::vector<float> b = RandomFloats(kValues, 1, 100, 4);
    std::vector<float> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = a[i] / b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// ---- sine and cosine ----------------------------------------------------

void SinCos_ours(benchmark::State& p_state)
{
    const std::vector<Fixed> a = ToFixed(RandomFloats(kValues, -20, 20, 5));
    std::vector<Fixed> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = math::Sin(a[i]) + math::Cos(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void SinCos_ref(benchmark::State& p_state)
{
    const std::vector<float> a = RandomFloats(kValues, -20, 20, 5);
    std::vector<float> out(kValues);
    for (auto _ : p_state) {
        for (int i = 0; i < kValues; ++i) out[i] = sinf(a[i]) + cosf(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// ---- matrices -------------------------------------------------------------

// Aligned to a cache line: the vector code the compiler makes stores the
// product with one 64-byte store, which, when the result on the stack
// straddles two lines, stalls the copy that follows (the time then swings
// with the stack's address from run to run). The library's product stores in
// 16-byte pieces for the same reason.
struct alignas(64) FloatMatrix {
    float m[16];
};

// Built for the same instruction sets as the library's product, which picks
// AVX-512, AVX2 or plain code by what the processor has: the compiler makes
// one version per set and the loader calls the one the processor runs best.
__attribute__((noinline, target_clones("avx512f", "avx2", "default"))) FloatMatrix FloatProduct(const FloatMatrix& p_a,
                                                                                                const FloatMatrix& p_b)
{
    FloatMatrix r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = p_a.m[row] * p_b.m[c * 4] + p_a.m[4 + row] * p_b.m[c * 4 + 1] +
                               p_a.m[8 + row] * p_b.m[c * 4 + 2] + p_a.m[12 + row] * p_b.m[c * 4 + 3];
    return r;
}

// The same affine inverse as the library: cofactors times the reciprocal of
// the determinant, then the translation.
__attribute__((noinline)) FloatMatrix FloatInverse(const FloatMatrix& p_in)
{
    const float* m = p_in.m;
    const float det = m[0] * m[5] * m[10] + m[4] * m[9] * m[2] + m[8] * m[1] * m[6] - m[5] * m[8] * m[2] -
                      m[4] * m[1] * m[10] - m[0] * m[9] * m[6];
    if (det == 0.0f) return p_in;
    const float r = 1.0f / det;
    FloatMatrix inv;
    float* o = inv.m;
    o[0] = (m[5] * m[10] - m[9] * m[6]) * r;
    o[1] = (m[9] * m[2] - m[1] * m[10]) * r;
    o[2] = (m[1] * m[6] - m[5] * m[2]) * r;
    o[4] = (m[8] * m[6] - m[4] * m[10]) * r;
    o[5] = (m[0] * m[10] - m[8] * m[2]) * r;
    o[6] = (m[4] * m[2] - m[0] * m[6]) * r;
    o[8] = (m[4] * m[9] - m[8] * m[5]) * r;
    o[9] = (m[8] * m[1] - m[0] * m[9]) * r;
    o[10] = (m[0] * m[5] - m[4] * m[1]) * r;
    for (int row = 0; row < 3; ++row) o[12 + row] = -(m[12] * o[row]) - (m[13] * o[4 + row]) - (m[14] * o[8 + row]);
    o[3] = o[7] = o[11] = 0.0f;
    o[15] = 1.0f;
    return inv;
}

// Affine transforms: rotation, scale and translation.
std::vector<math::Matrix4> FixedTransforms(unsigned p_uSeed)
{
    const std::vector<float> v = RandomFloats(kMatrices * 7, -2, 2, p_uSeed);
    std::vector<math::Matrix4> out(kMatrices);
    for (int i = 0; i < kMatrices; ++i) {
        const float* p = &v[i * 7];
        const math::Quaternion q(math::Vec3D::ZAXIS, Fixed(p[0]));
        out[i].MakeTransform(
            math::Vec3D(Fixed(p[1]), Fixed(p[2]), Fixed(p[3])),
            math::Vec3D(Fixed(1.5f + p[4] * 0.25f), Fixed(1.5f + p[5] * 0.25f), Fixed(1.5f + p[6] * 0.25f)), q);
    }
    return out;
}

std::vector<FloatMatrix> ToFloat(const std::vector<math::Matrix4>& p_m)
{
    std::vector<FloatMatrix> out(p_m.size());
    for (size_t i = 0; i < p_m.size(); ++i) p_m[i].AsFloatArray(out[i].m);
    return out;
}

void Matrix4Product_ours(benchmark::State& p_state)
{
    const std::vector<math::Matrix4> a = FixedTransforms(6), b = FixedTransforms(7);
    std::vector<math::Matrix4> out(kMatrices);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Matrix4Product_ref(benchmark::State& p_state)
{
    const std::vector<FloatMatrix> a = ToFloat(FixedTransforms(6)), b = ToFloat(FixedTransforms(7));
    std::vector<FloatMatrix> out(kMatrices);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = FloatProduct(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Matrix4Inverse_ours(benchmark::State& p_state)
{
    const std::vector<math::Matrix4> a = FixedTransforms(8);
    std::vector<math::Matrix4> out(kMatrices);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i].GetInverse();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Matrix4Inverse_ref(benchmark::State& p_state)
{
    const std::vector<FloatMatrix> a = ToFloat(FixedTransforms(8));
    std::vector<FloatMatrix> out(kMatrices);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = FloatInverse(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// ---- quaternion slerp -----------------------------------------------------

struct FloatQuaternion {
    float w, x, y, z;
};

// The library's slerp in float: weights from the angle between the two, a
// linear blend when they are nearly equal, then normalisation.
__attribute__((noinline)) FloatQuaternion FloatSlerp(const FloatQuaternion& p_a, FloatQuaternion p_b, float p_t)
{
    float dot = p_a.w * p_b.w + p_a.x * p_b.x + p_a.y * p_b.y + p_a.z * p_b.z;
    if (dot < 0.0f) {
        dot = -dot;
        p_b = FloatQuaternion{-p_b.w, -p_b.x, -p_b.y, -p_b.z};
    }
    float wa = 1.0f - p_t, wb = p_t;
    if (1.0f - dot > 0.001f) {
        const float s = sqrtf(1.0f - dot * dot);
        const float theta = atan2f(s, dot);
        const float r = 1.0f / s;
        wa = sinf((1.0f - p_t) * theta) * r;
        wb = sinf(p_t * theta) * r;
    }
    FloatQuaternion q{p_b.w * wb + p_a.w * wa, p_b.x * wb + p_a.x * wa, p_b.y * wb + p_a.y * wa,
                      p_b.z * wb + p_a.z * wa};
    const float len = sqrtf(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    q.w /= len;
    q.x /= len;
    q.y /= len;
    q.z /= len;
    return q;
}

std::vector<math::Quaternion> FixedRotations(unsigned p_uSeed)
{
    const std::vector<float> v = RandomFloats(kMatrices * 3, -1.5f, 1.5f, p_uSeed);
    std::vector<math::Quaternion> out;
    for (int i = 0; i < kMatrices; ++i) out.emplace_back(Fixed(v[i * 3]), Fixed(v[i * 3 + 1]), Fixed(v[i * 3 + 2]));
    return out;
}

std::vector<FloatQuaternion> ToFloat(const std::vector<math::Quaternion>& p_q)
{
    std::vector<FloatQuaternion> out;
    for (const math::Quaternion& q : p_q)
        out.push_back(FloatQuaternion{q.w.ToFloat(), q.x.ToFloat(), q.y.ToFloat(), q.z.ToFloat()});
    return out;
}

void QuaternionSlerp_ours(benchmark::State& p_state)
{
    const std::vector<math::Quaternion> a = FixedRotations(9), b = FixedRotations(10);
    std::vector<math::Quaternion> out(kMatrices);
    const Fixed t(0.3f);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i].SlerpTo(b[i], t, true);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void QuaternionSlerp_ref(benchmark::State& p_state)
{
    const std::vector<FloatQuaternion> a = ToFloat(FixedRotations(9)), b = ToFloat(FixedRotations(10));
    std::vector<FloatQuaternion> out(kMatrices);
    for (auto _ : p_state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = FloatSlerp(a[i], b[i], 0.3f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Multiply_ours)->Name("Multiply/ours");
BENCHMARK(Multiply_ref)->Name("Multiply/ref");
BENCHMARK(Divide_ours)->Name("Divide/ours");
BENCHMARK(Divide_ref)->Name("Divide/ref");
BENCHMARK(SinCos_ours)->Name("SinCos/ours");
BENCHMARK(SinCos_ref)->Name("SinCos/ref");
BENCHMARK(Matrix4Product_ours)->Name("Matrix4Product/ours");
BENCHMARK(Matrix4Product_ref)->Name("Matrix4Product/ref");
BENCHMARK(Matrix4Inverse_ours)->Name("Matrix4Inverse/ours");
BENCHMARK(Matrix4Inverse_ref)->Name("Matrix4Inverse/ref");
BENCHMARK(QuaternionSlerp_ours)->Name("QuaternionSlerp/ours");
BENCHMARK(QuaternionSlerp_ref)->Name("QuaternionSlerp/ref");

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
