#ifndef BENCH_COUNTINGNEW_H
#define BENCH_COUNTINGNEW_H

// Counts every heap allocation of one benchmark program, so a benchmark can
// check that a steady frame allocates nothing: the global operator new, the
// engine's placement forms (operator new(size, mem::Heap*) and the like, which
// take their memory from malloc) and direct calls of malloc, calloc and
// realloc. Include it in exactly one source file of a program.
//
// Only the main thread's allocations are counted: the frames run there, and a
// worker thread of the GL driver or of the benchmark library is not the game's.
// Nor are the blocks the GL driver takes for itself inside a GL call (Mesa
// gives a buffer new storage on every glBufferData): what is called from the
// driver's libraries is found by walking the stack.
//
// Under AddressSanitizer the sanitizer owns malloc; its allocation hook sees
// every block it hands out. Without it, the C allocation functions are
// wrapped here around glibc's own.

#include <dlfcn.h>
#include <pthread.h>
#include <unwind.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BENCH_COUNT_WITH_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_COUNT_WITH_SANITIZER_HOOK 1
#endif
#endif

namespace {
std::atomic<long> g_iAllocations{0};
// Set before main, on the thread that runs it.
const pthread_t g_mainThread = pthread_self();

bool g_bWalking = false;  // main thread only
bool g_bPaused = false;   // main thread only

bool IsDriverLibrary(const char* p_szFile)
{
    return p_szFile != nullptr &&
           (std::strstr(p_szFile, "/dri/") != nullptr || std::strstr(p_szFile, "libGL") != nullptr ||
            std::strstr(p_szFile, "libEGL") != nullptr || std::strstr(p_szFile, "libglapi") != nullptr ||
            std::strstr(p_szFile, "libgallium") != nullptr || std::strstr(p_szFile, "libLLVM") != nullptr);
}

_Unwind_Reason_Code FindDriverFrame(struct _Unwind_Context* p_pContext, void* p_pFound)
{
    Dl_info info;
    const _Unwind_Ptr pc = _Unwind_GetIP(p_pContext);
    if (pc != 0 && dladdr(reinterpret_cast<void*>(pc), &info) != 0 && IsDriverLibrary(info.dli_fname)) {
        *static_cast<bool*>(p_pFound) = true;
        return _URC_END_OF_STACK;
    }
    return _URC_NO_REASON;
}

inline void CountAllocation()
{
    if (!pthread_equal(pthread_self(), g_mainThread) || g_bWalking || g_bPaused) return;
    g_bWalking = true;
    bool bDriver = false;
    _Unwind_Backtrace(FindDriverFrame, &bDriver);
    g_bWalking = false;
    if (!bDriver) g_iAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// Pauses the count on the main thread while it lives. A benchmark that times
// code which allocates by design, and does not count it, holds one over its
// timed loop: the stack walk each counted allocation costs would otherwise be
// timed with the code.
class NotCounting {
public:
    NotCounting() { g_bPaused = true; }
    ~NotCounting() { g_bPaused = false; }
    NotCounting(const NotCounting&) = delete;
    NotCounting& operator=(const NotCounting&) = delete;
};

#ifdef BENCH_COUNT_WITH_SANITIZER_HOOK
// The sanitizer runtime's hook (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*p_fnMalloc)(const volatile void*, size_t),
                                                         void (*p_fnFree)(const volatile void*));

namespace {
void CountingMallocHook(const volatile void*, size_t)
{
    CountAllocation();
}
// The runtime refuses a null hook.
void CountingFreeHook(const volatile void*) {}
[[maybe_unused]] const int g_iHookInstalled =
    __sanitizer_install_malloc_and_free_hooks(CountingMallocHook, CountingFreeHook);
}  // namespace
#else
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t p_uSize)
{
    CountAllocation();
    return __libc_malloc(p_uSize);
}

void* calloc(size_t p_uCount, size_t p_uSize)
{
    CountAllocation();
    return __libc_calloc(p_uCount, p_uSize);
}

void* realloc(void* p_p, size_t p_uSize)
{
    CountAllocation();
    return __libc_realloc(p_p, p_uSize);
}
}
#endif

// Kept out of line, like the deletes: inlined, g++ pairs the malloc it sees
// with the sized delete and warns of a mismatch that isn't there. They count
// nothing themselves: the malloc under them is counted.
__attribute__((noinline)) void* operator new(std::size_t p_uSize)
{
    if (void* p = std::malloc(p_uSize != 0 ? p_uSize : 1)) return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void* operator new(std::size_t p_uSize, const std::nothrow_t&) noexcept
{
    return std::malloc(p_uSize != 0 ? p_uSize : 1);
}

__attribute__((noinline)) void operator delete(void* p_p) noexcept
{
    std::free(p_p);
}

__attribute__((noinline)) void operator delete(void* p_p, std::size_t) noexcept
{
    std::free(p_p);
}

#endif
