#include "memory/MEM_DynamicMemoryPool.h"

#include <cstring>

namespace mem {

namespace {
typedef PoolChunkLayout<MemoryPool> Layout;

uint32_t ChunkStorage(uint32_t p_uSlice, uint32_t p_uCount) {
  uint64_t size = static_cast<uint64_t>((static_cast<uint64_t>(p_uSlice) + 15) & ~3ull) * p_uCount;
  return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
}
}  // namespace

DynamicMemoryPool::DynamicMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk)
    : m_pHeap(p_pHeap),
      m_pChunks(nullptr),
      m_uSliceSize(p_uSliceSize),
      m_uChunkStorageSize(ChunkStorage(p_uSliceSize, p_uSlicesPerChunk)) {}

DynamicMemoryPool::~DynamicMemoryPool() { Reset(); }

void* DynamicMemoryPool::Alloc() {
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

void* DynamicMemoryPool::Alloc(unsigned p_uSize) {
  return p_uSize > m_uSliceSize ? nullptr : Alloc();
}

void DynamicMemoryPool::Free(void* p_pMemory) {
  if (!p_pMemory) return;
  MemoryPool* pool;
  std::memcpy(&pool, static_cast<uint8_t*>(p_pMemory) - MemoryPool::kHeaderSize, sizeof(pool));
  pool->Free(p_pMemory);
}

void DynamicMemoryPool::Reset(bool) {
  while (m_pChunks) {
    PoolChunk* next = m_pChunks->m_pNext;
    Layout::Destroy(m_pHeap, m_pChunks);
    m_pChunks = next;
  }
}

}  // namespace mem

void* operator new(size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept {
  return p_uSize > 0xFFFFFFFFu ? nullptr : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void* operator new[](size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept {
  return p_uSize > 0xFFFFFFFFu ? nullptr : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void operator delete(void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept {
  if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}

void operator delete[](void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept {
  if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}
