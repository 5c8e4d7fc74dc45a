#include "memory/MEM_DynamicSimpleMemoryPool.h"

namespace mem {

namespace {
typedef PoolChunkLayout<SimpleMemoryPool> Layout;

uint32_t ChunkStorage(uint32_t p_uSlice, uint32_t p_uCount) {
  uint64_t size = static_cast<uint64_t>((p_uSlice + 3) & ~3u) * p_uCount;
  return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
}
}  // namespace

DynamicSimpleMemoryPool::DynamicSimpleMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize,
                                                 uint32_t p_uSlicesPerChunk)
    : m_pHeap(p_pHeap),
      m_pChunks(nullptr),
      m_uSliceSize(p_uSliceSize),
      m_uChunkStorageSize(ChunkStorage(p_uSliceSize, p_uSlicesPerChunk)) {}

DynamicSimpleMemoryPool::~DynamicSimpleMemoryPool() { Reset(); }

void* DynamicSimpleMemoryPool::Alloc() {
  PoolChunk* prev = nullptr;
  for (PoolChunk* chunk = m_pChunks; chunk; prev = chunk, chunk = chunk->m_pNext) {
    void* slice = Layout::PoolOf(chunk)->Alloc();
    if (!slice) continue;
    if (prev) {
      prev->m_pNext = chunk->m_pNext;
      chunk->m_pNext = m_pChunks;
      m_pChunks = chunk;
    }
    return slice;
  }
  PoolChunk* chunk = Layout::Create(m_pHeap, m_uChunkStorageSize, m_uSliceSize);
  if (!chunk) return nullptr;
  chunk->m_pNext = m_pChunks;
  m_pChunks = chunk;
  return Layout::PoolOf(chunk)->Alloc();
}

void* DynamicSimpleMemoryPool::Alloc(unsigned p_uSize) {
  return p_uSize > m_uSliceSize ? nullptr : Alloc();
}

void DynamicSimpleMemoryPool::Free(void* p_pMemory) {
  if (!p_pMemory) return;
  for (PoolChunk* chunk = m_pChunks; chunk; chunk = chunk->m_pNext) {
    SimpleMemoryPool* pool = Layout::PoolOf(chunk);
    if (pool->IsValidAllocAddress(p_pMemory)) {
      pool->Free(p_pMemory);
      return;
    }
  }
}

void DynamicSimpleMemoryPool::Reset(bool) {
  while (m_pChunks) {
    PoolChunk* next = m_pChunks->m_pNext;
    Layout::Destroy(m_pHeap, m_pChunks);
    m_pChunks = next;
  }
}

}  // namespace mem
