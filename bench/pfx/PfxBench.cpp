// A frame of particles: ten emitters of 1,000 particles, each with an
// add-velocity, an add-gravity and a fade affector, updated and written
// into the particle batch. The reference is a hand-written loop over a plain
// array doing the same per-particle arithmetic and writing the same quads.
// A third figure runs the whole frame as the game does on a headless 16x16
// context: the effect submits its emitters to the render queue, whose 3D
// pass has them write into the batch, which uploads and draws each run.
// A counting allocator checks that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <GLES/gl.h>
#include <sys/stat.h>

#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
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

#include "BenchGLContext.h"
#include "BenchMedian.h"
#include "StandIn.h"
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
    // CPU only: without a buffer manager the batch has no device buffers.
    gfx::BufferManager* pManager = gfx::BufferManager::m_pInstance;
    gfx::BufferManager::m_pInstance = nullptr;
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
    gfx::BufferManager::m_pInstance = pManager;
}
BENCHMARK(BM_EffectFrame)->Name("BM_EffectFrame/ours")->Unit(benchmark::kMicrosecond);

// The emitters' default material as a title's library holds it: one
// textured pass, alpha-blended, without depth test.
const char kParticleLibrary[] =
    "<library><material name=\"defaultPosTexColorPfx\"><technique name=\"shading\">"
    "<shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\" write=\"off\"/><culling mode=\"none\"/>"
    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/></technique></material></library>";

// The same effect as a .pfx text: each emitter with the three affectors.
std::string EffectText()
{
    std::string s = "<effect><properties><bool name=\"2D\" value=\"1\"/></properties>";
    for (int i = 0; i < kEmitters; ++i) {
        s += std::string("<emitter>") + kEmitterProperties +
             "<affector type=\"add_velocity_affector\"/><affector type=\"add_gravity_affector\"/>"
             "<affector type=\"fade_affector\"><properties><enum name=\"Mode\" value=\"OverLife\" "
             "literals=\"ConstantSpeed,OverLife,Timed\"/></properties></affector></emitter>";
    }
    return s + "</effect>";
}

// The renderer as the game sets it up, on the headless context: a title
// folder with the default particle material, buffer and material
// managers, a render state, the active render queue and the particle batch;
// then the effect, started and run until every pool is full.
struct Renderer {
    Renderer()
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        char szTemplate[] = "/tmp/zoq_bench_pfx_XXXXXX";
        sTitle = std::string(mkdtemp(szTemplate)) + "/";
        standin::SetTitlePath(sTitle);
        standin::SetDebugEcho(false);
        mkdir((sTitle + "dravik").c_str(), 0755);
        mkdir((sTitle + "dravik/materials").c_str(), 0755);
        std::ofstream(sTitle + "dravik/materials/dravik.material") << kParticleLibrary;
        if (!gfx::BufferManager::m_pInstance) gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
        gfx::MaterialManager::m_pInstance = &materials;
        gfx::RenderQueue::m_pActive = &queue;
        pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch();
        std::srand(7);
        std::string text = EffectText();
        pEffect = new pfx::Effect("bench.pfx", &text[0], static_cast<int>(text.size()), nullptr);
        pEffect->m_bUseCulling = false;
        pEffect->Start();
    }
    ~Renderer()
    {
        delete pEffect;
        pfx::Effect::UnloadAll();
        delete pfx::EmitterBatch::m_pInstance;
        pfx::EmitterBatch::m_pInstance = nullptr;
        gfx::RenderQueue::m_pActive = nullptr;
        gfx::MaterialManager::m_pInstance = nullptr;
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        (void)std::system(("rm -rf '" + sTitle + "'").c_str());
    }
    long Live() const
    {
        long n = 0;
        for (int i = 0; i < pEffect->GetNumEmitters(); ++i) n += pEffect->GetEmitter(i)->m_iNumLive;
        return n;
    }

    std::string sTitle;
    gfx::MaterialManager materials;
    gfx::RenderQueue queue;
    pfx::Effect* pEffect = nullptr;
};

// The game's frame: the effect submits its emitters, the queue's 3D pass
// applies each material and has the emitters write into the batch.
void QueuedFrame(Renderer& p_r)
{
    gfx::State* s = gfx::State::m_pInstance;
    p_r.pEffect->Update(kDt);
    p_r.pEffect->Render();
    s->Begin2D();
    p_r.queue.Render3D(true);
    s->End2D();
    glFinish();
}

// The reference: the same meshes written and flushed straight into the
// batch, with no queue and no material states.
void DirectFrame(Renderer& p_r)
{
    gfx::State* s = gfx::State::m_pInstance;
    p_r.pEffect->Update(kDt);
    s->Begin2D();
    p_r.pEffect->GenerateMeshes();
    pfx::EmitterBatch::m_pInstance->FlushBatches();
    s->End2D();
    glFinish();
}

template <void (*FRAME)(Renderer&)>
void BM_EffectFrameGL(benchmark::State& state)
{
    if (!MakeBenchGLContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer r;
    for (int i = 0; i < 200; ++i) FRAME(r);  // fill every pool, grow the queue
    const long iLive = r.Live();
    const long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : state) {
        FRAME(r);
        ++iFrames;
    }
    const long iAllocs = g_iAllocations.load() - iBefore;
    state.counters["particles"] = static_cast<double>(iLive);
    state.counters["allocs_per_frame"] = iFrames ? static_cast<double>(iAllocs) / iFrames : 0;
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(iLive), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (iAllocs != 0) state.SkipWithError("a steady drawn particle frame allocated");
}
BENCHMARK_TEMPLATE(BM_EffectFrameGL, QueuedFrame)->Name("BM_EffectFrameDrawn/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_EffectFrameGL, DirectFrame)->Name("BM_EffectFrameDrawn/ref")->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PlainLoop)->Name("BM_EffectFrame/ref")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
