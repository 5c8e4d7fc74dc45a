/*
 * Supplies the render queue tests with materials parsed from short XML strings, a quad that can be
 * batched or drawn alone, and a fixture that prepares the engine's global objects. A test loads a
 * material, builds quads on one of its instances and calls Render, which files them in the active
 * queue. When the queue draws, it either takes their vertices and indices into a batch or calls
 * their own draw. The fixture leaves the active queue null, so a test must set one before it
 * renders.
 */
#ifndef QUEUE_TEST_SUPPORT_H
#define QUEUE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GLO_Logger.h"
#include "engine/LogLineCapture.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_State.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_EmitterBatch.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace queuetest {

// Opaque white, the vertex colour most quads are queued with.
inline constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

// A material from the text of one material element; null when it fails.
inline ZUL::sptr<gfx::Material> LoadMaterial(const std::string& p_sText)
{
    // The parser takes a writable, zero-terminated buffer, so the text is copied. The length
    // passed on leaves out the terminator, and the buffer is declared before doc so that it
    // outlives it.
    std::vector<char> text(p_sText.begin(), p_sText.end());
    text.push_back(0);
    xml::Document doc(text.data(), static_cast<int>(p_sText.size()));
    const xml::Element* pRoot = doc.GetRoot();
    // The material element is the first child of the root that the document returns, not the root
    // itself.
    const xml::Element* pFirst = pRoot ? pRoot->IterateChildren(nullptr) : nullptr;
    ZUL::sptr<gfx::Material> m(new gfx::Material());
    if (!pFirst || !m->LoadFromXml(pFirst, nullptr, false)) return ZUL::sptr<gfx::Material>();
    return m;
}

// A one-pass textured material with the given extra pass settings.
inline std::string PassMaterial(const char* p_szName, const std::string& p_sPass,
                                const char* p_szShader = "quad.fx:vs_main")
{
    // Depth testing is switched off unless the extra settings bring their own depth element, so
    // there is never a second one. The arguments are pasted in unescaped and must already be valid
    // XML.
    return std::string("<material name=\"") + p_szName + "\"><technique name=\"shading\"><shaders vs=\"" + p_szShader +
           "\"/>" + (p_sPass.find("<depth") == std::string::npos ? "<depth test=\"off\" write=\"off\"/>" : "") +
           "<culling mode=\"none\"/>" + p_sPass + "</technique></material>";
}

// The vertex of quads and triangles: position, texture coordinate, colour.
struct QuadVertex {
    math::Fixed x, y, z, u, v;
    uint8_t rgba[4];
};
// Five 4-byte fixed-point values and four colour bytes make 24, which puts the colour at offset
// 20. The batcher is told this size as the vertex stride.
static_assert(sizeof(QuadVertex) == 24, "quad vertices are 24 bytes");

// A batchable 2D quad of the quads queue: four corners and the six indices
// 2, 1, 0, 0, 3, 2, with an optional depth and scissor rectangle.
class TestQuad : public gfx::Renderable {
public:
    TestQuad(int p_x, int p_y, int p_w, int p_h, const uint8_t* p_pColor,
             const ZUL::sptr<gfx::MaterialInstance>& p_inst)
    {
        // The corners go round the rectangle from (x, y) by way of (x + w, y) and (x + w, y + h)
        // to (x, y + h). The index order relies on this.
        const int ax[4] = {p_x, p_x + p_w, p_x + p_w, p_x};
        const int ay[4] = {p_y, p_y, p_y + p_h, p_y + p_h};
        const int au[4] = {0, 1, 1, 0};
        const int av[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            m_aVerts[i] = QuadVertex{math::Fixed(ax[i]), math::Fixed(ay[i]),
                                     math::Fixed(),      math::Fixed(au[i]),
                                     math::Fixed(av[i]), {p_pColor[0], p_pColor[1], p_pColor[2], p_pColor[3]}};
        }
        SetMaterial(p_inst);
    }
    gfx::PrimitiveRenderType GetPrimitiveType() const override { return m_eQueue; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return m_bBatchable; }
    int Get2DDepth() const override { return m_iDepth; }
    void GetScissorRect(short& x, short& y, short& w, short& h) override
    {
        // Without a scissor the arguments are left untouched, so the caller's initial values
        // stand.
        if (!m_bScissor) return;
        x = m_aScissor[0];
        y = m_aScissor[1];
        w = m_aScissor[2];
        h = m_aScissor[3];
    }
    uint32_t BatchGetNumVerts() const override { return 4; }
    uint32_t BatchGetNumPrimitives() const override { return 2; }
    gfx::PrimitiveType BatchGetPrimitiveType() const override { return gfx::PRIM_TRIANGLES; }
    // This hands out the quad's own array, so a queued quad must stay alive until the queue is
    // drawn or cleared.
    void* BatchGetVertexData() override { return m_aVerts; }
    uint32_t BatchGetVertexDataSize() const override { return sizeof(m_aVerts); }
    uint32_t BatchGetVertexSize() const override { return sizeof(QuadVertex); }
    uint32_t BatchGetNumIndices() const override { return 6; }
    const uint16_t* BatchGetIndexData() const override { return kIndices; }
    // Nothing is drawn here. The count tells a test whether the queue asked the quad to draw
    // itself or batched it.
    void InvokeDrawCall() override { ++m_iOwnDraws; }

    void SetScissor(short x, short y, short w, short h)
    {
        m_bScissor = true;
        m_aScissor[0] = x;
        m_aScissor[1] = y;
        m_aScissor[2] = w;
        m_aScissor[3] = h;
    }

    // The two triangles share the diagonal between corners 0 and 2.
    static constexpr uint16_t kIndices[6] = {2, 1, 0, 0, 3, 2};
    QuadVertex m_aVerts[4];
    gfx::PrimitiveRenderType m_eQueue = gfx::PRT_QUADS;
    bool m_bBatchable = true;
    // A value of -1 leaves the depth to the queue's own counter, while 5, for example, is used as
    // an explicit depth.
    int m_iDepth = -1;
    bool m_bScissor = false;
    short m_aScissor[4] = {};
    int m_iOwnDraws = 0;
};

// The engine's heap, a buffer manager, a render state and captured log
// lines for every test; the render queue and particle batch are cleared.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        dravik::Logger::DeleteLoggers();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lLog));
        // The buffer manager is kept from test to test, unlike the render state, which is made
        // anew each time.
        if (!gfx::BufferManager::m_pInstance) gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
        gfx::RenderQueue::m_pActive = nullptr;
        // The flag is static and decides whether an emitter's Render queues it or writes
        // particles, so each test must start with it off.
        gfx::RenderQueue::m_bIsRendering = false;
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        // The batch may come from the test or from Render3D. Deleting a null pointer does nothing,
        // so tests without a batch are fine.
        delete pfx::EmitterBatch::m_pInstance;
        pfx::EmitterBatch::m_pInstance = nullptr;
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        // The loggers go before m_lLog, which the capture writes to.
        dravik::Logger::DeleteLoggers();
    }
    bool Logged(const std::string& p_sText) const { return enginetest::AnyLineContains(m_lLog, p_sText); }

    std::vector<std::string> m_lLog;
};

}  // namespace queuetest

#endif
