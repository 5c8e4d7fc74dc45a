/*
 * Makes and frees the shell's pointer lists, choosing the heap their nodes come from.
 */
#include "GLO_PtrList.h"

#include <new>

#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace dravik {

namespace {

const unsigned kFallbackHeapBytes = 32 * 1024;

// Never destroyed: lists made on it may outlive every static destructor.
mem::Heap* FallbackHeap()
{
    alignas(16) static unsigned char s_aStorage[kFallbackHeapBytes];
    alignas(mem::Heap) static unsigned char s_aHeap[sizeof(mem::Heap)];
    // Placement new into static bytes registers no destructor, and the local static builds the
    // heap on the first call only.
    static mem::Heap* s_pHeap = new (s_aHeap) mem::Heap(s_aStorage, kFallbackHeapBytes);
    return s_pHeap;
}

}  // namespace

ZUL::LinkedList* NewPtrList()
{
    mem::Heap* pHeap = mem::g_pCurrentHeap != nullptr ? mem::g_pCurrentHeap : FallbackHeap();
    return new ZUL::LinkedList(pHeap, nullptr, 16);
}

void DeletePtrList(ZUL::LinkedList* p_pList)
{
    p_pList->Clear();
    delete p_pList;
}

}  // namespace dravik
