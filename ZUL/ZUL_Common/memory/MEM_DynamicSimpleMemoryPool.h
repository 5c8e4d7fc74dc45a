#ifndef MEM_DYNAMICSIMPLEMEMORYPOOL_H
#define MEM_DYNAMICSIMPLEMEMORYPOOL_H

#include <cstdint>

#include "memory/MEM_MemorySource.h"
#include "memory/MEM_PoolChunk.h"
#include "memory/MEM_SimpleMemoryPool.h"

namespace mem {

class Heap;

// Header-less slices from chunks taken from a heap as the pool grows. The
// chunk that last had room is tried first.
class DynamicSimpleMemoryPool : public MemorySource {
 public:
  static const uint32_t kChunkHeaderSize = PoolChunkLayout<SimpleMemoryPool>::kHeaderSize;

  DynamicSimpleMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk);
  ~DynamicSimpleMemoryPool() override;
  DynamicSimpleMemoryPool(const DynamicSimpleMemoryPool&) = delete;
  DynamicSimpleMemoryPool& operator=(const DynamicSimpleMemoryPool&) = delete;

  void* Alloc();
  void* Alloc(unsigned p_uSize) override;
  void Free(void* p_pMemory) override;
  void Reset(bool p_bUnused = false);

  const PoolChunk* GetFirstChunk() const { return m_pChunks; }
  uint32_t GetChunkStorageSize() const { return m_uChunkStorageSize; }

 private:
  Heap* m_pHeap;
  PoolChunk* m_pChunks;
  uint32_t m_uSliceSize;
  uint32_t m_uChunkStorageSize;
};

}  // namespace mem

#endif
