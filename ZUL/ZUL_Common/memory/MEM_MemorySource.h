#ifndef MEM_MEMORYSOURCE_H
#define MEM_MEMORYSOURCE_H

namespace mem {

// The allocator interface shared by the heap and the pools.
class MemorySource {
public:
    virtual ~MemorySource() {}
    virtual void* Alloc(unsigned p_uSize) = 0;
    virtual void Free(void* p_pMemory) = 0;
};

}  // namespace mem

#endif
