#include "io/IO_Decoder.h"

#include "GLO_Logger.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <cstdlib>
#include <new>

namespace io {

// Decoder buffers come from the current heap; before any heap exists (tools,
// tests) they come from the runtime. The block remembers which, so a free is
// sound even when the current heap changed in between.
namespace {
const size_t kTag = 16;
// Alignment code of 16-byte blocks in the heap's allocation flags.
const uint32_t kAlign16 = 2;
}  // namespace

void* CustomAlloc(void*, size_t p_uSize)
{
    if (p_uSize == 0 || p_uSize > 0x10000000) return nullptr;
    mem::Heap* pHeap = mem::g_pCurrentHeap;
    unsigned char* pBlock = nullptr;
    if (pHeap)
        pBlock = static_cast<unsigned char*>(pHeap->Alloc(static_cast<uint32_t>(p_uSize + kTag), kAlign16, 0));
    else
        pBlock = static_cast<unsigned char*>(std::malloc(p_uSize + kTag));
    if (!pBlock) return nullptr;
    *reinterpret_cast<mem::Heap**>(pBlock) = pHeap;
    return pBlock + kTag;
}

void CustomFree(void*, void* p_pAddress)
{
    if (!p_pAddress) return;
    unsigned char* pBlock = static_cast<unsigned char*>(p_pAddress) - kTag;
    mem::Heap* pHeap = *reinterpret_cast<mem::Heap**>(pBlock);
    if (pHeap)
        pHeap->Free(pBlock);
    else
        std::free(pBlock);
}

ISzAlloc l_cCustomMem = {CustomAlloc, CustomFree};

bool InitDecoder(CLzmaDec* p_pDecoder)
{
    // Properties byte (pb * 5 + lp) * 9 + lc, then the dictionary size.
    const Byte aProps[LZMA_PROPS_SIZE] = {(2 * 5 + 0) * 9 + 3, 0x00, 0x00, 0x08, 0x00};
    LzmaDec_Construct(p_pDecoder);
    if (LzmaDec_AllocateProbs(p_pDecoder, aProps, LZMA_PROPS_SIZE, &l_cCustomMem) != SZ_OK) {
        dravik::Logger::LogError("io: out of memory for the LZMA decoder");
        return false;
    }
    p_pDecoder->dic = static_cast<Byte*>(CustomAlloc(nullptr, kLzmaDictionarySize));
    if (!p_pDecoder->dic) {
        LzmaDec_FreeProbs(p_pDecoder, &l_cCustomMem);
        dravik::Logger::LogError("io: out of memory for the LZMA dictionary");
        return false;
    }
    p_pDecoder->dicBufSize = kLzmaDictionarySize;
    LzmaDec_Init(p_pDecoder);
    return true;
}

CLzmaDec* CreateDecoder()
{
    CLzmaDec* pDecoder = new (std::nothrow) CLzmaDec();
    if (!pDecoder) return nullptr;
    if (!InitDecoder(pDecoder)) {
        delete pDecoder;
        return nullptr;
    }
    return pDecoder;
}

void DestroyDecoder(CLzmaDec* p_pDecoder)
{
    if (!p_pDecoder) return;
    LzmaDec_Free(p_pDecoder, &l_cCustomMem);
    delete p_pDecoder;
}

}  // namespace io
