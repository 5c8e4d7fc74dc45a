// A frame of particles: ten emitters of 1,000 particles, each with an
// add-velocity, an add-gravity and a fade affector, updated and written
// into the particle batch. The reference is a hand-written loop over a plain
// array doing the same per-particle arithmetic and writing the same quads.
// A counting allocator checks that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <vector>

#include "math/MATH_Trig.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_AddGravityAffector.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_AffectorFactory.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"
#include "pfx/PFX_EmitterBatch.h"
#include "pfx/PFX_FadeAffector.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

#include "CountingNew.h"

namespace {

const int kEmitters = 10;
const int kParticles = 1000;
const math::Fixed kDt = math::Fixed::FromRaw(1092);

const char* const kEmitterProperties =
    "<properties><int name=\"Num Particles\" value=\"1000\"/>"
    "<float_range name=\"birth rate\" value=\"0, 600, 600\"/>"
    "<float_range name=\"lifetime\" value=\"1, 1.9, 2.1\"/>"
    "<vec3d_range name=\"position\" value=\"1, 0, (-10, -10, 0) (10, 10, 0)\"/>"
    "<vec3d_range name=\"size\" value=\"1, 1, (2, 2, 1) (4, 4, 1)\"/>"
    "<float_range name=\"rotation\" value=\"1, 0, 360\"/></properties>";

pfx::Effect* MakeEffect()
{
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    std::vector<char> text(kEmitterProperties, kEmitterProperties + std::strlen(kEmitterProperties) + 1);
    xml::Document doc(text.data(), static_cast<int>(text.size() - 1));
    const xml::Element* pProperties = doc.GetRoot()->IterateChildren(nullptr);
    pfx::Effect* pEffect = new pfx::Effect();
    pEffect->Set2D(true);
    for (int i = 0; i < kEmitters; ++i) {
        pfx::Emitter* pEmitter = pEffect->AddEmitter();
        pEmitter->m_b2D = true;
        pEmitter->ReadProperties(pProperties, nullptr);
        const char* aTypes[] = {"add_velocity_affector", "add_gravity_affector", "fade_affector"};
        for (const char* szType : aTypes)
            pEmitter->m_lAffectors.PushBack(pfx::AffectorFactory::CreateAffector(szType, false, pEffect));
        static_cast<pfx::FadeAffector*>(pEmitter->GetAffector(2))->m_eMode = pfx::FadeAffector::OVER_LIFE;
        pEmitter->RefreshVelocityAffector();
    }
    pEffect->m_bUseCulling = false;
    pEffect->Start();
    return pEffect;
}

void Frame(pfx::Effect* p_pEffect, pfx::EmitterBatch* p_pBatch)
{
    p_pEffect->Update(kDt);
    p_pEffect->GenerateMeshes();
    p_pBatch->FlushBatches();
}

void BM_EffectFrame(benchmark::State& state)
{
    std::srand(7);
    pfx::EmitterBatch* pBatch = new pfx::EmitterBatch();
    pfx::EmitterBatch::m_pInstance = pBatch;
    pfx::Effect* pEffect = MakeEffect();
    for (int i = 0; i < 200; ++i) Frame(pEffect, pBatch);  // fill every pool
    long iLive = 0;
    for (int i = 0; i < kEmitters; ++i) iLive += pEffect->GetEmitter(i)->m_iNumLive;
    const long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : state) {
        Frame(pEffect, pBatch);
        ++iFrames;
    }
    const long iAllocs = g_iAllocations.load() - iBefore;
    state.counters["particles"] = static_cast<double>(iLive);
    state.counters["allocs_per_frame"] = iFrames ? static_cast<double>(iAllocs) / iFrames : 0;
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(iLive), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (iAllocs != 0) state.SkipWithError("a steady particle frame allocated");
    delete pEffect;
    pfx::EmitterBatch::m_pInstance = nullptr;
    delete pBatch;
}
BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMicrosecond);

// The same arithmetic over a plain array: velocity, gravity, a fade over
// life, ageing, and a 2D quad of six vertices per particle.
struct PlainParticle {
    math::Vec3D pos, vel, size;
    math::Fixed life, inv, alpha, rc, rs;
};

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<PlainParticle> particles(kEmitters * kParticles);
    for (PlainParticle& p : particles) {
        p.pos = math::Vec3D(math::Fixed(std::rand() % 20 - 10), math::Fixed(std::rand() % 20 - 10), math::Fixed());
        p.vel = math::Vec3D(math::Fixed(0.05f), math::Fixed(0.05f), math::Fixed());
        p.size = math::Vec3D(math::Fixed(3), math::Fixed(3), math::Fixed(1));
        p.inv = math::Fixed(0.5f);
        p.life = math::Fixed::FromRaw(std::rand() % 65536);
        p.rc = math::Cos(math::Fixed(std::rand() % 6));
        p.rs = math::Sin(math::Fixed(std::rand() % 6));
    }
    std::vector<pfx::ParticleVertex> verts(6 * particles.size());
    const math::Fixed s = kDt * pfx::kFrameRate;
    const math::Vec3D g = math::Vec3D(math::Fixed(), math::Fixed(-0.05f), math::Fixed()) * kDt;
    const math::Fixed half = math::Fixed::FromRaw(32768);
    for (auto _ : state) {
        pfx::ParticleVertex* v = verts.data();
        for (PlainParticle& p : particles) {
            p.pos += p.vel * s;
            p.vel += g;
            p.alpha = math::Fixed(1) - p.life;
            p.life += kDt * p.inv;
            if (p.life > math::Fixed(1)) p.life = math::Fixed();
            const math::Vec3D X(p.size.x * p.rc * half, p.size.x * p.rs * half, math::Fixed());
            const math::Vec3D Y(-p.size.y * p.rs * half, p.size.y * p.rc * half, math::Fixed());
            const uint8_t a = static_cast<uint8_t>((p.alpha * math::Fixed(255)).Raw() >> 16);
            math::Vec3D sum = X;
            sum += Y;
            const math::Vec3D diff = X - Y;
            v[0].m_vPos = p.pos - sum;
            v[1].m_vPos = p.pos;
            v[1].m_vPos += diff;
            v[2].m_vPos = p.pos;
            v[2].m_vPos += sum;
            v[3].m_vPos = v[2].m_vPos;
            v[4].m_vPos = p.pos - diff;
            v[5].m_vPos = v[0].m_vPos;
            for (int k = 0; k < 6; ++k) {
                v[k].m_aColor[0] = v[k].m_aColor[1] = v[k].m_aColor[2] = 255;
                v[k].m_aColor[3] = a;
            }
            v += 6;
        }
        benchmark::DoNotOptimize(verts.data());
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
