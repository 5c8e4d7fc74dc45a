#ifndef MEM_ASAN_H
#define MEM_ASAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// The engine's heaps and pools hand out memory that AddressSanitizer sees as
// one big allocation. Under the sanitizer they mark the bytes that are free
// or were never handed out as poisoned, so that a read or write of a freed
// block is reported as it would be on malloc. Elsewhere these are no-ops.
#if defined(__SANITIZE_ADDRESS__)
#define MEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_ASAN 1
#endif
#endif

#ifdef MEM_ASAN
#include <sanitizer/asan_interface.h>
#define MEM_NO_ASAN __attribute__((no_sanitize_address, noinline))
#else
#define MEM_NO_ASAN
#endif

namespace mem {

// Marks [p, p + n) as not to be touched. AddressSanitizer tracks memory in
// 8-byte granules, so the edges of an unaligned range may stay addressable.
inline void PoisonBytes(const void* p_p, size_t p_uSize)
{
#ifdef MEM_ASAN
    if (p_uSize) __asan_poison_memory_region(p_p, p_uSize);
#else
    (void)p_p;
    (void)p_uSize;
#endif
}

// Marks [p, p + n) as usable again.
inline void UnpoisonBytes(const void* p_p, size_t p_uSize)
{
#ifdef MEM_ASAN
    if (p_uSize) __asan_unpoison_memory_region(p_p, p_uSize);
#else
    (void)p_p;
    (void)p_uSize;
#endif
}

// Copies bookkeeping bytes that may lie in poisoned memory (a free slice's
// link, the header of a block a caller frees twice) without a report: only
// the allocators themselves use it.
// Without the sanitizer nothing is poisoned, and a plain copy (a load or two)
// does; under it, bytes are copied one by one through volatile pointers so
// that the compiler makes no call to the sanitizer's checked memcpy of them.
#ifdef MEM_ASAN
MEM_NO_ASAN inline void CopyBookkeeping(void* p_pTo, const void* p_pFrom, size_t p_uSize)
{
    volatile uint8_t* pTo = static_cast<volatile uint8_t*>(p_pTo);
    const volatile uint8_t* pFrom = static_cast<const volatile uint8_t*>(p_pFrom);
    for (size_t i = 0; i < p_uSize; ++i) pTo[i] = pFrom[i];
}
#else
inline void CopyBookkeeping(void* p_pTo, const void* p_pFrom, size_t p_uSize)
{
    std::memcpy(p_pTo, p_pFrom, p_uSize);
}
#endif

}  // namespace mem

#endif
