/*
 * Files submitted drawables into growing arrays of entries and draws them. Add sends 2D primitives
 * to the queue of their type and other drawables to one of three 3D queues, chosen by the current
 * technique of their material. Each entry carries a 64-bit key for sorting. Rendering draws the 3D
 * part, then the 2D queues, through a batcher or one drawable at a time, and empties each 2D queue
 * it has drawn. Entries hold plain pointers, so a drawable must stay alive until its entry is
 * drawn or cleared.
 */
#include "gfx/common/GFX_RenderQueue.h"

#include <cstring>

#include "gfx/common/GFX_Batcher.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialFirstPass.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_Texture.h"

namespace gfx {

RenderQueue* RenderQueue::m_pActive = nullptr;
bool RenderQueue::m_bIsRendering = false;
// Add asks the material of a 3D drawable for this technique at submission, so it must be set
// before the drawables are submitted.
ECommonTechnique RenderQueue::m_eCurrentTechnique = CT_SHADING;
ZUL::sptr<VertexDeclaration> RenderQueue::s_vertexDeclPosUVColor;
ZUL::sptr<VertexDeclaration> RenderQueue::s_vertexDeclPosColor;
ZUL::sptr<VertexDeclaration> RenderQueue::s_vertexDeclPosColorPoint;

namespace {

constexpr uint32_t kInitialPrimEntries = 128;

struct BatcherSetup {
    unsigned uVerts;
    unsigned uIndices;
    unsigned uVertexSize;
    PrimitiveType ePrimitive;
};

// Rows are picked by queue number, so their order must follow the PRT values. The vertex sizes
// must equal the strides in BuildLayout: 24 is 12 bytes of position, 8 of texture coordinate and 4
// of colour.
const BatcherSetup kBatchers[RenderQueue::kNumPrimQueues] = {
    {1024, 6144, 24, PRIM_TRIANGLES}, {1024, 2048, 20, PRIM_POINTS}, {1024, 4096, 16, PRIM_LINES},
    {1024, 4096, 24, PRIM_TRIANGLES}, {1024, 4096, 24, PRIM_TYPE4},
};

ZUL::sptr<VertexDeclaration> BuildLayout(int p_iLayout)
{
    BufferManager* pManager = BufferManager::m_pInstance;
    if (pManager == nullptr) return ZUL::sptr<VertexDeclaration>();
    ZUL::sptr<VertexDeclaration> d = pManager->CreateVertexDeclaration();
    if (!d) return d;
    d->Begin();
    switch (p_iLayout) {
        case 0:  // position, texture coordinate, colour
            d->AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 24, 0);
            d->AddAttribute(ATTR_TEXCOORD0, ATTRTYPE_FIXED, 2, 12, 24, 0);
            d->AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 1, 20, 24, 0);
            break;
        case 1:  // position, colour, point size
            d->AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 20, 0);
            d->AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 1, 12, 20, 0);
            d->AddAttribute(ATTR_POINT_SIZE, ATTRTYPE_FIXED, 1, 16, 20, 0);
            break;
        default:  // position, colour
            d->AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 16, 0);
            d->AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 1, 12, 16, 0);
            break;
    }
    d->End();
    return d;
}

RenderQueue::Entry* NewEntries(uint32_t p_uiCount)
{
    RenderQueue::Entry* p = new RenderQueue::Entry[p_uiCount];
    std::memset(p, 0, sizeof(RenderQueue::Entry) * p_uiCount);
    return p;
}

}  // namespace

RenderQueue::RenderQueue(unsigned int, unsigned int)
    : m_pDefaultEntries(NewEntries(128)),
      m_uiDefaultCount(0),
      m_uiDefaultCapacity(128),
      m_pAlphaEntries(NewEntries(64)),
      m_uiAlphaCount(0),
      m_uiAlphaCapacity(64),
      m_pMultipassEntries(NewEntries(32)),
      m_uiMultipassCount(0),
      m_uiMultipassCapacity(32),
      m_uiBatcherSet(0),
      m_mBatchTransform(math::Matrix4::IDENTITY)
{
    for (int i = 0; i < kNumPrimQueues; ++i) {
        m_apPrimEntries[i] = NewEntries(kInitialPrimEntries);
        m_auiPrimCount[i] = 0;
        m_auiPrimCapacity[i] = kInitialPrimEntries;
        m_auiNextDepth[i] = kFirstAutoDepth;
        m_apBatchers[0][i] = nullptr;
        m_apBatchers[1][i] = nullptr;
    }
    // Each layout is made just before the first batchers that use it.
    const ZUL::sptr<VertexDeclaration> spPosUVColor = GetPosUVColorVertexDecl();
    MakeBatchers(PRT_QUADS, s_vertexDeclPosUVColor);
    if (!s_vertexDeclPosColorPoint) s_vertexDeclPosColorPoint = BuildLayout(1);
    MakeBatchers(PRT_POINT_SPRITES, s_vertexDeclPosColorPoint);
    if (!s_vertexDeclPosColor) s_vertexDeclPosColor = BuildLayout(2);
    MakeBatchers(PRT_LINES, s_vertexDeclPosColor);
    MakeBatchers(PRT_TRIANGLES, s_vertexDeclPosUVColor);
    MakeBatchers(PRT_QUEUE4, s_vertexDeclPosUVColor);
}

void RenderQueue::MakeBatchers(int p_iQueue, const ZUL::sptr<VertexDeclaration>& p_spLayout)
{
    const BatcherSetup& b = kBatchers[p_iQueue];
    // Both sets get the same setup, because ResetBatcherBufferIndexes swaps one for the other and
    // drawing must not depend on which is current.
    for (int set = 0; set < 2; ++set)
        m_apBatchers[set][p_iQueue] = new Batcher(b.uVerts, b.uIndices, b.uVertexSize, p_spLayout, b.ePrimitive, 1);
}

RenderQueue::~RenderQueue()
{
    delete[] m_pDefaultEntries;
    delete[] m_pAlphaEntries;
    delete[] m_pMultipassEntries;
    for (int i = 0; i < kNumPrimQueues; ++i) {
        delete[] m_apPrimEntries[i];
        delete m_apBatchers[0][i];
        delete m_apBatchers[1][i];
    }
    s_vertexDeclPosUVColor.Release();
    s_vertexDeclPosColor.Release();
    s_vertexDeclPosColorPoint.Release();
}

ZUL::sptr<VertexDeclaration> RenderQueue::GetPosUVColorVertexDecl()
{
    if (!s_vertexDeclPosUVColor) s_vertexDeclPosUVColor = BuildLayout(0);
    return s_vertexDeclPosUVColor;
}

RenderQueue::Entry* RenderQueue::Append(Entry*& p_pEntries, uint32_t& p_uiCount, uint32_t& p_uiCapacity)
{
    // A full array is doubled, say from 128 to 256 entries, and copied before the old one is
    // freed. Earlier pointers into it are then invalid, so an entry has to be filled before the
    // next Append to the same queue.
    if (p_uiCount >= p_uiCapacity) {
        const uint32_t uNew = p_uiCapacity ? p_uiCapacity * 2 : kInitialPrimEntries;
        Entry* pBigger = NewEntries(uNew);
        std::memcpy(pBigger, p_pEntries, sizeof(Entry) * p_uiCount);
        delete[] p_pEntries;
        p_pEntries = pBigger;
        p_uiCapacity = uNew;
    }
    // Queues are emptied by count alone, so the slot may still hold an old entry and the caller
    // must set both fields.
    return &p_pEntries[p_uiCount++];
}

void RenderQueue::Add(Renderable* p_pRenderable)
{
    if (p_pRenderable == nullptr) return;
    if (p_pRenderable->IsPrimitiveType()) {
        Add(p_pRenderable->GetPrimitiveType(), p_pRenderable);
        return;
    }
    const ZUL::sptr<MaterialInstance> spInstance = p_pRenderable->GetMaterial();
    Material* pMaterial = spInstance ? spInstance->GetParent() : nullptr;
    // The technique has to be selected before the next call reads the current one. A drawable
    // without a material, or whose material refuses the technique, is dropped.
    if (pMaterial == nullptr || !pMaterial->SetCurrentTechnique(m_eCurrentTechnique)) return;
    const MaterialTechnique* pTechnique = pMaterial->GetCurrentTechnique();
    const MaterialPass* pFirst = FirstPassOf(pMaterial);
    if (pTechnique == nullptr || pFirst == nullptr) return;
    Entry* pEntry;
    // Tested before blend, so a blended material with several passes goes into the multipass
    // queue, not the alpha queue.
    if (pTechnique->HasMultiPasses())
        pEntry = Append(m_pMultipassEntries, m_uiMultipassCount, m_uiMultipassCapacity);
    else if (pFirst->blend)
        pEntry = Append(m_pAlphaEntries, m_uiAlphaCount, m_uiAlphaCapacity);
    else
        pEntry = Append(m_pDefaultEntries, m_uiDefaultCount, m_uiDefaultCapacity);
    CreateEntry(pEntry, p_pRenderable);
}

void RenderQueue::Add(PrimitiveRenderType p_eType, Renderable* p_pRenderable)
{
    const uint32_t t = static_cast<uint32_t>(p_eType);
    // Only the five 2D queues hold entries.
    if (t >= static_cast<uint32_t>(kNumPrimQueues) || p_pRenderable == nullptr) return;
    Entry* pEntry = Append(m_apPrimEntries[t], m_auiPrimCount[t], m_auiPrimCapacity[t]);
    pEntry->m_pRenderable = p_pRenderable;
    pEntry->m_ullKey = 0;
    const int iDepth = p_pRenderable->Get2DDepth();
    uint32_t uHigh;
    // -1 asks for an automatic depth, which counts down: the first two submissions get 0x7FFFFFFF
    // and 0x7FFFFFFE. An explicit depth has the top bit set, so 5 becomes 0x80000005 and explicit
    // keys are greater than automatic ones.
    if (iDepth == -1) {
        uHigh = m_auiNextDepth[t]--;
    } else {
        uHigh = 0x80000000u | static_cast<uint32_t>(iDepth);
    }
    uint32_t uLow = 0;
    const ZUL::sptr<MaterialInstance> spInstance = p_pRenderable->GetMaterial();
    if (spInstance && spInstance->GetNumTextures() != 0) {
        const ZUL::sptr<Texture>& spTexture = spInstance->GetSlotTexture(0);
        // Automatic depths differ from one submission to the next, so the texture id only decides
        // between entries of equal explicit depth.
        if (spTexture) uLow = spTexture->GetId();
    }
    pEntry->m_ullKey = (uint64_t(uHigh) << 32) | uLow;
}

void RenderQueue::CreateEntry(Entry* p_pEntry, Renderable* p_pRenderable)
{
    p_pEntry->m_pRenderable = p_pRenderable;
    p_pEntry->m_ullKey = GetDefaultKey(p_pRenderable);
}

uint64_t RenderQueue::GetDefaultKey(Renderable* p_pRenderable)
{
    const ZUL::sptr<MaterialInstance> spInstance = p_pRenderable->GetMaterial();
    const Material* pMaterial = spInstance ? spInstance->GetParent() : nullptr;
    // Addresses are wider than 32 bits here: both halves are folded into the
    // low word, which only has to keep one material's entries together (the
    // comparator settles equal words by the full address).
    const uint64_t uAddress = reinterpret_cast<uintptr_t>(pMaterial);
    const uint32_t uLow = static_cast<uint32_t>(uAddress ^ (uAddress >> 32));
    uint32_t uHigh = 0;
    const MaterialPass* pPass = FirstPassOf(pMaterial);
    // Depth state outranks the material. With depthFunc 3 the high word is 0x8000 | 0x3000 =
    // 0xB000; without a depth test it is 0, which DefaultComparator puts first. A depthFunc above
    // 7 would run into the 0x8000 bit or beyond.
    if (pPass != nullptr && pPass->depthTest) uHigh = 0x8000u | (static_cast<uint32_t>(pPass->depthFunc) << 12);
    return (uint64_t(uHigh) << 32) | uLow;
}

// Orders by key, then by the addresses of material, instance and vertex definition, so that
// drawables sharing state become neighbours. The sign comes from comparisons, since a 64-bit
// difference would not fit an int. Addresses can change from run to run, so nothing may rely on
// which of two materials comes first.
int RenderQueue::DefaultComparator(const void* p_pA, const void* p_pB)
{
    const Entry* a = static_cast<const Entry*>(p_pA);
    const Entry* b = static_cast<const Entry*>(p_pB);
    if (a->m_ullKey != b->m_ullKey) return a->m_ullKey < b->m_ullKey ? -1 : 1;
    const ZUL::sptr<MaterialInstance> ia = a->m_pRenderable->GetMaterial();
    const ZUL::sptr<MaterialInstance> ib = b->m_pRenderable->GetMaterial();
    const uintptr_t ma = reinterpret_cast<uintptr_t>(ia ? ia->GetParent() : nullptr);
    const uintptr_t mb = reinterpret_cast<uintptr_t>(ib ? ib->GetParent() : nullptr);
    if (ma != mb) return ma < mb ? -1 : 1;
    const uintptr_t pa = reinterpret_cast<uintptr_t>(ia.get());
    const uintptr_t pb = reinterpret_cast<uintptr_t>(ib.get());
    if (pa != pb) return pa < pb ? -1 : 1;
    const uintptr_t va = reinterpret_cast<uintptr_t>(a->m_pRenderable->GetVertexDefinition());
    const uintptr_t vb = reinterpret_cast<uintptr_t>(b->m_pRenderable->GetVertexDefinition());
    if (va == vb) return 0;
    return va < vb ? -1 : 1;
}

void RenderQueue::Render()
{
    m_bIsRendering = true;
    Render3D(true);
    RenderPrimitives(PRT_ALL);
    m_bIsRendering = false;
}

void RenderQueue::RenderPrimitives(PrimitiveRenderType p_eType)
{
    // Set here as well, because this method can be called without Render. It also clears the flag
    // at its end, so in Render the 3D part has to come before it.
    m_bIsRendering = true;
    for (int i = 0; i < kNumPrimQueues; ++i) {
        if ((p_eType != i && p_eType != PRT_ALL) || m_auiPrimCount[i] == 0) continue;
        Batcher* b = m_apBatchers[m_uiBatcherSet][i];
        Entry* pEntries = m_apPrimEntries[i];
        const int iCount = static_cast<int>(m_auiPrimCount[i]);
        // The first entry decides for the whole queue, so the drawables of one queue are expected
        // to agree on whether they can be batched.
        if (b != nullptr && pEntries[0].m_pRenderable->IsBatchable()) {
            State* pState = State::m_pInstance;
            if (i == PRT_POINT_SPRITES && pState != nullptr) pState->Enable(RENDERSTATE_POINT_SPRITE);
            b->Render(pEntries, iCount);
            if (i == PRT_POINT_SPRITES && pState != nullptr) pState->Disable(RENDERSTATE_POINT_SPRITE);
        } else {
            for (int j = 0; j < iCount; ++j) pEntries[j].m_pRenderable->Render();
        }
        // Emptied once drawn, so a submission is drawn a single time, and the automatic depths
        // start again from the top.
        m_auiPrimCount[i] = 0;
        m_auiNextDepth[i] = kFirstAutoDepth;
    }
    m_bIsRendering = false;
}

void RenderQueue::ClearCurrentPrimitives()
{
    // Drops 3D and 2D entries alike without drawing them; the arrays keep their capacity for the
    // next submissions.
    m_uiDefaultCount = 0;
    m_uiAlphaCount = 0;
    m_uiMultipassCount = 0;
    for (int i = 0; i < kNumPrimQueues; ++i) m_auiPrimCount[i] = 0;
}

void RenderQueue::ResetBatcherBufferIndexes()
{
    // The set number flips between 0 and 1, and only the set that becomes current is rewound; the
    // other keeps its buffer index.
    m_uiBatcherSet = m_uiBatcherSet == 0 ? 1 : 0;
    for (int i = 0; i < kNumPrimQueues; ++i)
        if (m_apBatchers[m_uiBatcherSet][i] != nullptr) m_apBatchers[m_uiBatcherSet][i]->m_iBufferIndex = 0;
}

void RenderQueue::SetBatchersTransform(const math::Matrix4& p_m)
{
    m_mBatchTransform = p_m;
    // Only the current set is given the matrix, so a flip by ResetBatcherBufferIndexes has to come
    // before this call for the matrix to apply to the draws that follow.
    for (int i = 0; i < kNumPrimQueues; ++i)
        if (m_apBatchers[m_uiBatcherSet][i] != nullptr) m_apBatchers[m_uiBatcherSet][i]->m_mTransform = p_m;
}

}  // namespace gfx
