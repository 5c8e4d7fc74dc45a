#ifndef TESTS_SUPPORT_ALLOCATIONCOUNT_H
#define TESTS_SUPPORT_ALLOCATIONCOUNT_H

// Counts the heap allocations (malloc, new, new[]) made while a piece of code
// runs, through the address sanitizer's allocation hook, so that a test can
// show that a reader grows its lists once instead of once per few elements.
// Without the sanitizer the count is unavailable and Available() is false;
// such a test skips.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZOQ_ALLOCATION_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOQ_ALLOCATION_COUNT 1
#endif
#endif

#ifdef ZOQ_ALLOCATION_COUNT
// The sanitizer runtime's hook interface (declared here: g++ installs no
// header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*p_fnMalloc)(const volatile void*, size_t),
                                                         void (*p_fnFree)(const volatile void*));
#endif

namespace alloccount {

inline std::atomic<long>& Counter()
{
    static std::atomic<long> s_count{0};
    return s_count;
}

inline std::atomic<bool>& Counting()
{
    static std::atomic<bool> s_on{false};
    return s_on;
}

inline std::atomic<long long>& ByteCounter()
{
    static std::atomic<long long> s_bytes{0};
    return s_bytes;
}

#ifdef ZOQ_ALLOCATION_COUNT
inline void OnAllocate(const volatile void*, size_t p_uSize)
{
    if (!Counting().load(std::memory_order_relaxed)) return;
    Counter().fetch_add(1, std::memory_order_relaxed);
    ByteCounter().fetch_add(static_cast<long long>(p_uSize), std::memory_order_relaxed);
}

// The sanitizer takes a pair of hooks or none.
inline void OnFree(const volatile void*) {}
#endif

// Installs the hook once per process (the sanitizer keeps a few hook slots and
// never frees one); false when allocations cannot be counted.
inline bool Available()
{
#ifdef ZOQ_ALLOCATION_COUNT
    static const bool s_installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
    return s_installed;
#else
    return false;
#endif
}

// The number of allocations `fn` makes on any thread of the process.
template <class Fn>
long Count(Fn&& p_fn)
{
    Counter().store(0);
    Counting().store(true);
    p_fn();
    Counting().store(false);
    return Counter().load();
}

// The bytes `fn` allocates in all (freed ones included, so at least its peak).
template <class Fn>
long long CountBytes(Fn&& p_fn)
{
    ByteCounter().store(0);
    Counting().store(true);
    p_fn();
    Counting().store(false);
    return ByteCounter().load();
}

}  // namespace alloccount

#endif
