/*
 * Sets up and tears down one master heap on memory from malloc, and keeps a small fixed stack of
 * current heaps. Push and pop change the stack, its depth and g_pCurrentHeap together under
 * g_memLock, so the current heap matches the top entry, or is null once the stack is empty.
 */
#include "memory/MEM_sys.h"

#include <cstdlib>
#include <new>

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_Heap.h"

namespace mem {

Heap* g_pMasterHeap = nullptr;
Heap* g_pCurrentHeap = nullptr;
Heap* g_aCurrentHeapStack[kCurrentHeapStackSize] = {};
int g_iCurrentHeapStackDepth = -1;
ZUL::Mutex g_memLock;

bool CreateMasterHeap(uint32_t p_uSize)
{
    void* object = std::malloc(sizeof(Heap));
    // malloc(0) may return null, which would look like a failure, so a size of 0 asks for one
    // byte.
    void* storage = std::malloc(p_uSize ? p_uSize : 1);
    if (!object || !storage) {
        std::free(object);
        std::free(storage);
        DebugPrintf("Not enough mem to allocate master heap!");
        return false;
    }
    g_pMasterHeap = new (object) Heap(storage, p_uSize);
    return true;
}

bool DestroyMasterHeap()
{
    if (!g_pMasterHeap) return true;
    // Fetched first, because the heap object is destroyed and freed before its storage is.
    void* storage = g_pMasterHeap->GetStorage();
    g_pMasterHeap->~Heap();
    std::free(g_pMasterHeap);
    std::free(storage);
    g_pMasterHeap = nullptr;
    return true;
}

bool PushCurrentHeap(Heap* p_pHeap)
{
    g_memLock.Lock();
    // At depth 7 the test is 8 < 8, so a ninth entry is refused and the stack stays unchanged.
    bool ok = g_iCurrentHeapStackDepth + 1 < kCurrentHeapStackSize;
    if (ok) {
        ++g_iCurrentHeapStackDepth;
        g_aCurrentHeapStack[g_iCurrentHeapStackDepth] = p_pHeap;
        g_pCurrentHeap = p_pHeap;
    }
    g_memLock.Unlock();
    if (!ok) DebugPrintf("mem: current-heap stack is full (%d entries)\n", kCurrentHeapStackSize);
    return ok;
}

bool PopCurrentHeap()
{
    g_memLock.Lock();
    bool ok = g_iCurrentHeapStackDepth >= 0;
    if (ok) {
        g_aCurrentHeapStack[g_iCurrentHeapStackDepth] = nullptr;
        --g_iCurrentHeapStackDepth;
        g_pCurrentHeap = g_iCurrentHeapStackDepth >= 0 ? g_aCurrentHeapStack[g_iCurrentHeapStackDepth] : nullptr;
    }
    g_memLock.Unlock();
    if (!ok) DebugPrintf("mem: pop of an empty current-heap stack\n");
    return ok;
}

}  // namespace mem
