/*
 * Merges a run of queued renderables into shared vertex and index buffers and draws them with few
 * state changes. Render cuts the entries into chunks that 16-bit indices can address, and
 * RenderChunk sizes the current buffer slot, fills it under a lock and records a range wherever
 * material or scissor changes. DrawRanges then walks those ranges, applying just the state that
 * differs from the range before. The slot index, the range list and the vertex definition are
 * shared between these steps, so a chunk has to be drawn before the next one is filled. The slot
 * moves on once per Render.
 */
#include "gfx/common/GFX_Batcher.h"

#include <cstring>

#include "GLO_Logger.h"
#include "gfx/common/GFX_BatchIndices.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_PixelTally.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx {

namespace {

constexpr int kInitialRanges = 64;

// Packs the rectangle into four adjacent 16-bit values, so that two rectangles can be compared and
// copied as plain memory.
void ReadScissor(Renderable* p_pRenderable, int16_t* p_aOut)
{
    short x = -1, y = -1, w = -1, h = -1;
    p_pRenderable->GetScissorRect(x, y, w, h);
    p_aOut[0] = x;
    p_aOut[1] = y;
    p_aOut[2] = w;
    p_aOut[3] = h;
}

// Indices a renderable adds: its own, or one per vertex without index data.
uint32_t IndexCountOf(const Renderable* p_pRenderable)
{
    const uint32_t ni = p_pRenderable->BatchGetNumIndices();
    // A count without data, or data without a count, falls back to one index per vertex.
    // RenderChunk relies on this both to size the index buffer and to fill it, so the two passes
    // have to agree.
    return ni != 0 && p_pRenderable->BatchGetIndexData() != nullptr ? ni : p_pRenderable->BatchGetNumVerts();
}

// Two null instances compare equal in the first test and may share a range; a null next to a real
// one may not.
bool Compatible(const ZUL::sptr<MaterialInstance>& p_a, const ZUL::sptr<MaterialInstance>& p_b)
{
    if (p_a == p_b) return true;
    if (!p_a || !p_b) return false;
    return p_a->IsCompatible(p_b.get());
}

}  // namespace

MaterialPass* ActivePassOf(const MaterialInstance* p_pInstance)
{
    const Material* pMaterial = p_pInstance ? p_pInstance->GetParent() : nullptr;
    const MaterialTechnique* pTechnique = pMaterial ? pMaterial->GetCurrentTechnique() : nullptr;
    if (pTechnique == nullptr) return nullptr;
    return pTechnique->currentPass ? pTechnique->currentPass : pTechnique->firstPass;
}

namespace {

// Tells the pixel tally of a renderable's triangles as the batch draws them.
void TallyTriangles(Renderable* p_pRenderable, const uint8_t* p_pVerts, uint32_t p_uNumVerts,
                    const uint16_t* p_puIndices, uint32_t p_uNumIndices, uint32_t p_uBase,
                    const math::Matrix4& p_mWorld)
{
    // The local shared pointer keeps the instance alive while its pass is read below.
    const ZUL::sptr<MaterialInstance> spInstance = p_pRenderable->GetMaterial();
    const MaterialPass* pPass = ActivePassOf(spInstance.get());
    int16_t aScissor[4];
    const bool bScissor = pPass != nullptr && pPass->scissorTest;
    if (bScissor) ReadScissor(p_pRenderable, aScissor);
    PixelTally::AddTriangles(p_pVerts, p_pRenderable->BatchGetVertexSize(), p_uNumVerts, p_puIndices, p_uNumIndices,
                             p_uBase, p_mWorld, pPass != nullptr && pPass->blend, bScissor ? aScissor : nullptr);
}

}  // namespace

// Without a buffer manager the slots stay empty, and RenderChunk then returns before drawing
// unless a manager exists by that time to fill them.
Batcher::Batcher(unsigned p_uiNumVertices, unsigned p_uiNumIndices, unsigned p_uiVertexSize,
                 const ZUL::sptr<VertexDeclaration>& p_spDeclaration, PrimitiveType p_ePrimitiveType, int p_iNumBuffers)
    : m_iNumBuffers(p_iNumBuffers > 0 ? p_iNumBuffers : 1),
      m_iBufferIndex(0),
      m_aspVertexBuffers(nullptr),
      m_aspIndexBuffers(nullptr),
      m_pRanges(new Range[kInitialRanges]),
      m_iRangeCapacity(kInitialRanges),
      m_b32BitIndices(false),
      m_mTransform(math::Matrix4::IDENTITY),
      m_iNumRanges(0),
      m_iNumDraws(0)
{
    m_aspVertexBuffers = new ZUL::sptr<VertexBuffer>[m_iNumBuffers];
    m_aspIndexBuffers = new ZUL::sptr<IndexBuffer>[m_iNumBuffers];
    BufferManager* pManager = BufferManager::m_pInstance;
    for (int i = 0; i < m_iNumBuffers && pManager != nullptr; ++i) {
        m_aspVertexBuffers[i] = pManager->CreateVertexBuffer(p_uiNumVertices, p_uiVertexSize, Buffer::USAGE_DYNAMIC);
        // Point batches get no index buffer. Render and RenderChunk take the empty slot as the
        // sign to draw straight from the vertices.
        if (p_ePrimitiveType != PRIM_POINTS)
            m_aspIndexBuffers[i] =
                pManager->CreateIndexBuffer(IndexBuffer::INDEX_16, p_uiNumIndices, Buffer::USAGE_DYNAMIC);
    }
    m_pVertexDefinition = new VertexDefinition();
    // Slot 0 is just the starting source; RenderChunk attaches the slot in use again for each
    // chunk.
    m_pVertexDefinition->SetDataSource(0, m_aspVertexBuffers[0]);
    if (m_aspIndexBuffers[0]) m_pVertexDefinition->SetIndexBuffer(m_aspIndexBuffers[0]);
    m_pVertexDefinition->SetDeclaration(p_spDeclaration);
    m_ePrimitiveType = p_ePrimitiveType;
}

Batcher::~Batcher()
{
    DestroyBuffers();
    delete[] m_pRanges;
    m_pRanges = nullptr;
}

// The arrays are nulled, so a second call, such as the one from the destructor, does nothing, and
// Render returns at once afterwards.
void Batcher::DestroyBuffers()
{
    if (m_aspIndexBuffers != nullptr)
        for (int i = 0; i < m_iNumBuffers; ++i) m_aspIndexBuffers[i].Release();
    if (m_aspVertexBuffers != nullptr)
        for (int i = 0; i < m_iNumBuffers; ++i) m_aspVertexBuffers[i].Release();
    delete[] m_aspIndexBuffers;
    delete[] m_aspVertexBuffers;
    m_aspIndexBuffers = nullptr;
    m_aspVertexBuffers = nullptr;
}

void Batcher::Render(RenderQueue::Entry* p_pEntries, int p_iCount)
{
    if (p_iCount <= 0 || p_pEntries == nullptr || m_aspVertexBuffers == nullptr) return;
    // Draws are counted over all chunks of this call, whereas the range list is restarted for each
    // chunk and ends up describing the last one.
    m_iNumDraws = 0;
    const bool bIndexed = static_cast<bool>(m_aspIndexBuffers[m_iBufferIndex]);
    // The device draws 16-bit indices only, so an indexed batch is cut into
    // chunks whose vertices a 16-bit index can all address; each chunk is
    // filled and drawn on its own.
    int iFirst = 0;
    while (iFirst < p_iCount) {
        int iEnd = iFirst;
        uint32_t uVerts = 0;
        bool bRefused = false;
        while (iEnd < p_iCount) {
            const uint32_t n = p_pEntries[iEnd].m_pRenderable->BatchGetNumVerts();
            // When the oversized renderable is not the first of the chunk, the chunk ends before
            // it and is drawn; the next round finds it in front and refuses it there.
            if (bIndexed && n > kMaxVerticesPerDraw) {
                // Alone it is still too large: it cannot be drawn with 16-bit indices.
                if (iEnd == iFirst) bRefused = true;
                break;
            }
            // For example, 40000 vertices followed by 30000 would make 70000, above 65536, so the
            // second renderable opens a new chunk. A first renderable that passed the test above
            // fits here too, so the outer loop always advances.
            if (bIndexed && uVerts + n > kMaxVerticesPerDraw) break;
            uVerts += n;
            ++iEnd;
        }
        if (bRefused) {
            dravik::Logger::LogError(
                "gfx::Batcher: a renderable of %u vertices needs more than 16-bit indices, skipped",
                p_pEntries[iFirst].m_pRenderable->BatchGetNumVerts());
            ++iFirst;
            continue;
        }
        RenderChunk(p_pEntries + iFirst, iEnd - iFirst);
        iFirst = iEnd;
    }
    // All chunks of one call use the same slot; the next call takes the next one, wrapping to 0
    // after the last.
    m_iBufferIndex = (m_iBufferIndex + 1) % m_iNumBuffers;
}

void Batcher::EnsureRoom(uint32_t p_uiVerts, uint32_t p_uiIndices, uint32_t p_uiVertexSize)
{
    const int k = m_iBufferIndex;
    BufferManager* pManager = BufferManager::m_pInstance;
    // A tenth is added as headroom so that a slowly growing batch does not reallocate each time:
    // 1000 vertices ask for 1100. The sums are 64-bit so that neither the margin nor the byte size
    // wraps.
    const uint64_t uRv = uint64_t(p_uiVerts) + p_uiVerts / 10;
    const uint64_t uRi = uint64_t(p_uiIndices) + p_uiIndices / 10;
    if (pManager == nullptr) return;
    if (!m_aspVertexBuffers[k] || uint64_t(m_aspVertexBuffers[k]->GetSize()) < uRv * p_uiVertexSize)
        m_aspVertexBuffers[k] =
            pManager->CreateVertexBuffer(unsigned(uRv), p_uiVertexSize ? p_uiVertexSize : 1, Buffer::USAGE_DYNAMIC);
    // An empty index slot is left empty, which keeps point batches unindexed. The sizes are
    // compared in bytes at two per index, so 900 indices need 990 * 2 = 1980.
    if (m_aspIndexBuffers[k] && uint64_t(m_aspIndexBuffers[k]->GetSize()) < uRi * 2u)
        m_aspIndexBuffers[k] = pManager->CreateIndexBuffer(IndexBuffer::INDEX_16, unsigned(uRi), Buffer::USAGE_DYNAMIC);
}

// The renderable passed in is the last of its range, and it stands for the whole range: its
// scissor is stored here and DrawRanges takes the material from it.
void Batcher::CloseRange(uint32_t p_uiStart, uint32_t p_uiPrims, Renderable* p_pRenderable)
{
    if (m_iNumRanges >= m_iRangeCapacity) {
        // Room is made one record early below; this only guards the write.
        return;
    }
    Range& r = m_pRanges[m_iNumRanges++];
    r.m_uiStart = p_uiStart;
    r.m_uiNumPrimitives = p_uiPrims;
    r.m_pRenderable = p_pRenderable;
    ReadScissor(p_pRenderable, r.m_aScissor);
    // The array doubles while one record is still free: with room for 64 it grows to 128 once 63
    // are stored. A raw copy is enough because Range holds plain values and a pointer it does not
    // own.
    if (m_iNumRanges >= m_iRangeCapacity - 1) {
        Range* pBigger = new Range[m_iRangeCapacity * 2];
        std::memcpy(pBigger, m_pRanges, sizeof(Range) * m_iNumRanges);
        delete[] m_pRanges;
        m_pRanges = pBigger;
        m_iRangeCapacity *= 2;
    }
}

void Batcher::RenderChunk(RenderQueue::Entry* p_pEntries, int p_iCount)
{
    const int k = m_iBufferIndex;
    // The first pass only measures. The largest vertex size is applied to all vertices, so the
    // buffer is big enough even when the sizes differ.
    uint32_t uV = 0, uI = 0, uS = 0;
    for (int j = 0; j < p_iCount; ++j) {
        const Renderable* r = p_pEntries[j].m_pRenderable;
        const uint32_t n = r->BatchGetNumVerts();
        uV += n;
        uI += IndexCountOf(r);
        if (r->BatchGetVertexSize() > uS) uS = r->BatchGetVertexSize();
    }
    EnsureRoom(uV, uI, uS);
    VertexBuffer* pVB = m_aspVertexBuffers[k].get();
    IndexBuffer* pIB = m_aspIndexBuffers[k].get();
    if (pVB == nullptr) return;
    // Attached after EnsureRoom, which may have replaced the buffers of this slot; the definition
    // would otherwise keep the old ones.
    m_pVertexDefinition->SetDataSource(0, m_aspVertexBuffers[k]);
    if (pIB != nullptr) m_pVertexDefinition->SetIndexBuffer(m_aspIndexBuffers[k]);

    // Write locks: the unlock sends the whole shadow with glBufferData, which
    // already gives GL a fresh store, so a discard lock would only make (and
    // clear) one more store per buffer per batch.
    uint8_t* pVertexOut = static_cast<uint8_t*>(pVB->Lock(0, 0, Buffer::LOCK_WRITE));
    uint16_t* pIndexOut = pIB ? static_cast<uint16_t*>(pIB->Lock(0, 0, Buffer::LOCK_WRITE)) : nullptr;
    const uint32_t uVertexBytes = pVB->GetSize();

    int16_t aCurrent[4];
    ReadScissor(p_pEntries[0].m_pRenderable, aCurrent);
    m_iNumRanges = 0;
    uint32_t uBase = 0, uIndices = 0, uBytes = 0;
    uint32_t uOpenStart = 0, uOpenPrims = 0;
    BatchIndexMemo memo;
    for (int j = 0; j < p_iCount; ++j) {
        Renderable* R = p_pEntries[j].m_pRenderable;
        const uint32_t uSize = R->BatchGetVertexDataSize();
        const void* pSrc = R->BatchGetVertexData();
        const uint8_t* pCopied = nullptr;
        // uBytes never exceeds uVertexBytes, so the subtraction cannot wrap. pCopied stays null
        // when nothing was copied, which also keeps the renderable out of the pixel tally.
        if (pSrc != nullptr && uSize <= uVertexBytes - uBytes) {
            pCopied = pVertexOut + uBytes;
            std::memcpy(pVertexOut + uBytes, pSrc, uSize);
            uBytes += uSize;
        }
        const uint32_t n = R->BatchGetNumVerts();
        if (pIndexOut != nullptr) {
            const uint16_t* pIdx = R->BatchGetIndexData();
            const uint32_t ni = IndexCountOf(R);
            if (pIdx != nullptr && R->BatchGetNumIndices() == 0) pIdx = nullptr;
            const bool bPairs = R->GetPrimitiveType() != PRT_QUEUE4;
            // The write position is passed along with the pointer because its parity decides how
            // the indices pair up. The memo lives for this chunk, so equal patterns at equal
            // alignment are checked once.
            WriteBatchIndices(pIndexOut + uIndices, uIndices, pIdx, ni, uBase, bPairs, m_ePrimitiveType, memo);
            if (PixelTally::IsOn() && pCopied != nullptr && m_ePrimitiveType == PRIM_TRIANGLES)
                TallyTriangles(R, pCopied, n, pIndexOut + uIndices, ni, uBase, m_mTransform);
            uIndices += ni;
        }
        uOpenPrims += R->BatchGetNumPrimitives();
        // Each step looks one renderable ahead to decide whether the open range ends here. The
        // last one has no successor, so its range is closed after the loop.
        if (j + 1 < p_iCount) {
            Renderable* N = p_pEntries[j + 1].m_pRenderable;
            const ZUL::sptr<MaterialInstance> spR = R->GetMaterial();
            const ZUL::sptr<MaterialInstance> spN = N->GetMaterial();
            bool bEnd = false;
            const MaterialPass* pPass = ActivePassOf(spN.get());
            // A scissor change splits the batch only if the next pass tests the scissor; otherwise
            // the rectangle has no effect on that pass.
            if (pPass != nullptr && pPass->scissorTest) {
                int16_t aNext[4];
                ReadScissor(N, aNext);
                if (std::memcmp(aNext, aCurrent, sizeof(aCurrent)) != 0) {
                    std::memcpy(aCurrent, aNext, sizeof(aCurrent));
                    bEnd = true;
                }
            }
            if (!Compatible(spR, spN)) bEnd = true;
            if (bEnd) {
                CloseRange(uOpenStart, uOpenPrims, R);
                // Range starts count indices in an indexed batch and vertices otherwise. uIndices
                // has already moved past R but uBase has not, hence the added n: after two quads
                // of 4 vertices and 6 indices the start is 12 or 8.
                uOpenStart = pIndexOut != nullptr ? uIndices : uBase + n;
                uOpenPrims = 0;
            }
        }
        uBase += n;
    }
    // Both buffers are unlocked before DrawRanges, because the unlock is what sends the data to
    // GL.
    pVB->Unlock();
    if (pIB != nullptr) pIB->Unlock();
    CloseRange(uOpenStart, uOpenPrims, p_pEntries[p_iCount - 1].m_pRenderable);
    DrawRanges();
}

void Batcher::DrawRanges()
{
    State* pState = State::m_pInstance;
    short aSaved[4] = {-1, -1, -1, -1};
    if (pState != nullptr) {
        // The scissor is saved here and the world matrix pushed, so that the caller gets both back
        // after the loop.
        pState->GetScissorRect(aSaved[0], aSaved[1], aSaved[2], aSaved[3]);
        pState->PushWorldMatrix();
        pState->SetWorldMatrix(m_mTransform);
        pState->UpdateObjectMatrices();
    }
    bool bScissorSet = false;
    Material* pM = nullptr;
    ZUL::sptr<Material> spM;
    const MaterialInstance* pP = nullptr;
    const VertexDefinition* pD = nullptr;
    for (int i = 0; i < m_iNumRanges; ++i) {
        const Range& range = m_pRanges[i];
        // The batcher is itself a Renderable, so the range is put in its own fields before
        // InvokeDrawCall; they are cleared after the loop.
        m_uiFirstVertex = range.m_uiStart;
        m_uiNumPrimitives = range.m_uiNumPrimitives;
        const ZUL::sptr<MaterialInstance> spInstance = range.m_pRenderable->GetMaterial();
        MaterialPass* pPass = ActivePassOf(spInstance.get());
        // Every renderable of a batch has a material with a pass; one that
        // does not is skipped rather than drawn with stale states.
        if (pPass == nullptr) continue;
        Material* pParent = spInstance->GetParent();
        if (pParent != pM) {
            pM = pParent;
            spM = ZUL::sptr<Material>(pParent);
            pPass->ApplyStates();
            pPass->ApplyPerViewParams();
            pPass->ApplyPerObjectParams();
            // Forgetting the instance and the definition forces both to be applied again below,
            // since vertex attributes are resolved against the material. A pass implies a parent
            // material, so the first drawn range always comes through here.
            pP = nullptr;
            pD = nullptr;
        }
        if (spInstance.get() != pP) {
            pPass->ApplyMaterialInstance(spInstance.get());
            pP = spInstance.get();
        }
        if (m_pVertexDefinition != pD) {
            pD = m_pVertexDefinition;
            VertexDeclaration* pDecl = m_pVertexDefinition->GetDeclaration().get();
            if (pDecl != nullptr) {
                for (int e = 0; e < pDecl->GetCount(); ++e) {
                    m_pVertexDefinition->BindDataSource(pDecl->GetElement(e).stream);
                    pDecl->ResolveAttribute(e, spM);
                }
                pDecl->FinalizeAttributes();
            }
        }
        if (pPass->scissorTest && pState != nullptr) {
            pState->SetScissorRect(range.m_aScissor[0], range.m_aScissor[1], range.m_aScissor[2], range.m_aScissor[3]);
            bScissorSet = true;
        }
        InvokeDrawCall();
        ++m_iNumDraws;
    }
    m_uiFirstVertex = 0;
    m_uiNumPrimitives = 0;
    if (pState != nullptr) {
        pState->PopWorldMatrix();
        // The object matrices were last computed with the batch's transform, so after the pop they
        // have to be marked stale.
        pState->m_bObjectMatricesDirty = true;
        if (bScissorSet) pState->SetScissorRect(aSaved[0], aSaved[1], aSaved[2], aSaved[3]);
    }
}

}  // namespace gfx
