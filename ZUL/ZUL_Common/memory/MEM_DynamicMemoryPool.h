#ifndef MEM_DYNAMICMEMORYPOOL_H
#define MEM_DYNAMICMEMORYPOOL_H

#include <cstddef>
#include <cstdint>

#include "memory/MEM_MemoryPool.h"
#include "memory/MEM_MemorySource.h"
#include "memory/MEM_PoolChunk.h"

namespace mem {

class Heap;

// Slices with headers from chunks taken from a heap as the pool grows; a
// slice is freed through the pool named in its header.
class DynamicMemoryPool : public MemorySource {
 public:
  static const uint32_t kChunkHeaderSize = PoolChunkLayout<MemoryPool>::kHeaderSize;

  DynamicMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk);
  ~DynamicMemoryPool() override;
  DynamicMemoryPool(const DynamicMemoryPool&) = delete;
  DynamicMemoryPool& operator=(const DynamicMemoryPool&) = delete;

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

void* operator new(size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept;
void* operator new[](size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept;
void operator delete(void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept;
void operator delete[](void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept;

#endif
