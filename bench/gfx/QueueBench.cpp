// Quads per frame through the render queue and its batcher, against a
// hand-written minimal GL loop drawing the same vertices and indices in one
// indexed draw, ours and the reference interleaved and taken by their medians. Both run on a headless 16x16 context
// with quads of one pixel, so the figures are CPU time rather than rasterisation. Counters: draw calls per frame and
// heap allocations per steady frame (must be 0).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gfx/common/GFX_Batcher.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_State.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

#include "BenchGLContext.h"
#include "BenchMedian.h"
#include "CountingNew.h"

namespace {

struct Vertex {
    math::Fixed x, y, z, u, v;
    uint8_t rgba[4];
};
static_assert(sizeof(Vertex) == 24, "quad vertices are 24 bytes");

const uint16_t kQuadIndices[6] = {2, 1, 0, 0, 3, 2};

// A batchable one-pixel quad of the quads queue.
class Quad : public gfx::Renderable {
public:
    Quad(int p_i, const ZUL::sptr<gfx::MaterialInstance>& p_inst)
    {
        const int x = p_i % 16, y = (p_i / 16) % 16;
        const int ax[4] = {x, x + 1, x + 1, x}, ay[4] = {y, y, y + 1, y + 1};
        for (int k = 0; k < 4; ++k)
            m_aVerts[k] =
                Vertex{math::Fixed(ax[k]),  math::Fixed(ay[k]),         math::Fixed(), math::Fixed(k == 1 || k == 2),
                       math::Fixed(k >= 2), {255, uint8_t(p_i), 0, 255}};
        SetMaterial(p_inst);
    }
    gfx::PrimitiveRenderType GetPrimitiveType() const override { return gfx::PRT_QUADS; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    uint32_t BatchGetNumVerts() const override { return 4; }
    uint32_t BatchGetNumPrimitives() const override { return 2; }
    void* BatchGetVertexData() override { return m_aVerts; }
    uint32_t BatchGetVertexDataSize() const override { return sizeof(m_aVerts); }
    uint32_t BatchGetVertexSize() const override { return sizeof(Vertex); }
    uint32_t BatchGetNumIndices() const override { return 6; }
    const uint16_t* BatchGetIndexData() const override { return kQuadIndices; }

    Vertex m_aVerts[4];
};

// The engine side, made once: heap, buffer manager, render state, queue,
// one material with one white texture shared by every quad.
struct Engine {
    Engine()
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
        queue.reset(new gfx::RenderQueue());
        gfx::RenderQueue::m_pActive = queue.get();
        const std::string text =
            "<material name=\"q\"><technique name=\"shading\"><shaders vs=\"pos_color.fx:vs_main\"/>"
            "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/></technique></material>";
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back(0);
        xml::Document doc(buf.data(), static_cast<int>(text.size()));
        material = ZUL::sptr<gfx::Material>(new gfx::Material());
        material->LoadFromXml(doc.GetRoot()->IterateChildren(nullptr), nullptr, false);
        instance = material->GetDefaultInstance();
    }
    std::unique_ptr<gfx::RenderQueue> queue;
    ZUL::sptr<gfx::Material> material;
    ZUL::sptr<gfx::MaterialInstance> instance;
};

Engine& GetEngine()
{
    static Engine* s_pEngine = new Engine();
    return *s_pEngine;
}

void QueueFrame(std::vector<std::unique_ptr<Quad>>& p_quads, gfx::RenderQueue& p_queue)
{
    gfx::State* s = gfx::State::m_pInstance;
    for (auto& q : p_quads) q->Render();
    s->Begin2D();
    p_queue.RenderPrimitives(gfx::PRT_ALL);
    s->End2D();
    p_queue.ResetBatcherBufferIndexes();
    glFinish();
}

void BM_QueueAndBatcher(benchmark::State& state, int n)
{
    if (!MakeBenchGLContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Engine& e = GetEngine();
    std::vector<std::unique_ptr<Quad>> quads;
    for (int i = 0; i < n; ++i) quads.emplace_back(new Quad(i, e.instance));
    // A queue of this case's own: batcher buffers only ever grow, so a queue
    // shared with a larger case would upload that case's buffer size here.
    e.queue.reset(new gfx::RenderQueue());
    gfx::RenderQueue::m_pActive = e.queue.get();
    for (int i = 0; i < 3; ++i) QueueFrame(quads, *e.queue);  // grow queues and buffers
    const long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : state) {
        QueueFrame(quads, *e.queue);
        ++iFrames;
    }
    const long iAllocs = g_iAllocations.load() - iBefore;
    gfx::Batcher* b = e.queue->GetBatcher(e.queue->m_uiBatcherSet ^ 1u, 0);
    state.counters["draws_per_frame"] = b->GetNumDraws();
    state.counters["allocs_per_frame"] = iFrames ? static_cast<double>(iAllocs) / iFrames : 0.0;
    state.SetItemsProcessed(state.iterations() * n);
}

// The reference: the same vertices and indices written into one array pair
// and drawn with one glDrawElements from two buffer objects.
void BM_MinimalGLLoop(benchmark::State& state, int n)
{
    if (!MakeBenchGLContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Engine& e = GetEngine();
    std::vector<std::unique_ptr<Quad>> quads;
    for (int i = 0; i < n; ++i) quads.emplace_back(new Quad(i, e.instance));
    std::vector<Vertex> verts(size_t(n) * 4);
    std::vector<uint16_t> indices(size_t(n) * 6);
    GLuint names[2];
    glGenBuffers(2, names);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthox(0, 16 << 16, 16 << 16, 0, -(1 << 16), 1 << 16);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    const long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            std::memcpy(&verts[size_t(i) * 4], quads[size_t(i)]->m_aVerts, sizeof(Vertex) * 4);
            for (int k = 0; k < 6; ++k) indices[size_t(i) * 6 + k] = uint16_t((i * 4 + kQuadIndices[k]) & 0xFFFF);
        }
        glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_DYNAMIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FIXED, sizeof(Vertex), nullptr);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(20));
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
        ++iFrames;
    }
    const long iAllocs = g_iAllocations.load() - iBefore;
    glDeleteBuffers(2, names);
    gfx::State::m_pInstance->InvalidateCache();
    state.counters["draws_per_frame"] = 1;
    state.counters["allocs_per_frame"] = iFrames ? static_cast<double>(iAllocs) / iFrames : 0.0;
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

int main(int argc, char** argv)
{
    // Ours and the reference for each quad count, named <case>/ours and
    // <case>/ref so that their ratio is printed.
    for (int n : {500, 2000, 10000}) {
        const std::string base = "BM_Quads/" + std::to_string(n);
        benchmark::RegisterBenchmark((base + "/ours").c_str(), BM_QueueAndBatcher, n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/ref").c_str(), BM_MinimalGLLoop, n)->Unit(benchmark::kMicrosecond);
    }
    return benchsupport::RunOursOverRefMain(argc, argv);
}
