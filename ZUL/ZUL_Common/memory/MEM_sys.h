#ifndef MEM_SYS_H
#define MEM_SYS_H

#include <cstdint>

#include "ZUL_Thread.h"

namespace mem {

class Heap;

const int kCurrentHeapStackSize = 8;

extern Heap* g_pMasterHeap;
extern Heap* g_pCurrentHeap;
extern Heap* g_aCurrentHeapStack[kCurrentHeapStackSize];
extern int g_iCurrentHeapStackDepth;  // index of the top entry, -1 when empty
extern ZUL::Mutex g_memLock;          // guards the four above

// Builds the master heap over size bytes from the runtime's allocator.
bool CreateMasterHeap(uint32_t p_uSize);
bool DestroyMasterHeap();

// Makes a heap current on top of the stack; false, with a log line, when the
// stack is full. Each successful push is matched by one pop.
bool PushCurrentHeap(Heap* p_pHeap);
// Returns to the heap below; false, with a log line, when the stack is empty.
bool PopCurrentHeap();

}  // namespace mem

#endif
