// Run-time defaults of AddressSanitizer for the programs of the sanitizer
// build (the host and the test programs); ASAN_OPTIONS and LSAN_OPTIONS still
// override them. Also the prefaulting of large blocks (below).
//
// intercept_tls_get_addr=0: with the intercept on, GCC 12's runtime records
// the bounds of each dynamic TLS block (the thread_local data of a library
// loaded with dlopen: LLVM's in Mesa's driver, the game module's) for the leak
// check. It guesses them from the block's address: a block that starts 16
// bytes into a page is taken for glibc 2.19's layout, and the 16 bytes before
// it, which are the allocator's own chunk header, are read as the block's
// start and size. The start is then the allocation's stack id (a small number
// such as 0xba0), and the leak check at exit dies in its tracer ("Tracer
// caught signal 11") when it scans that range. Where a block lands depends on
// every allocation made before it, so a run failed or passed with the paths it
// was given. Without the intercept the blocks are plain heap blocks and the
// leak check works as before.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Large blocks are prefaulted in one call. AddressSanitizer maps each block
// of 128 KiB or more afresh (its mapping allocator hands no memory back to
// later blocks), so every page of a texture, a decoded picture or a frame's
// buffer costs a page fault when it is first written; a test program makes
// thousands of them (the front end's suites some 4 GB), and on a virtual
// machine a fault costs ten microseconds and more, against under one a page
// when the kernel fills the whole block at once (MADV_POPULATE_WRITE). The
// pages come zeroed either way and the sanitizer's shadow is untouched, so
// what the programs read and what the sanitizers report stay the same; only
// their memory's first touch moves here. Blocks over 64 MiB are left to fault
// page by page, so a block reserved but barely used costs no more than it
// did. On a kernel without the call (before 5.14) madvise fails and nothing
// changes.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*p_pMalloc)(const volatile void*, std::size_t),
                                                         void (*p_pFree)(const volatile void*));

namespace {

constexpr std::size_t kPrefaultMin = std::size_t(128) << 10;
constexpr std::size_t kPrefaultMax = std::size_t(64) << 20;
constexpr std::uintptr_t kPage = 4096;

void PrefaultLargeBlock(const volatile void* p_pBlock, std::size_t p_uSize)
{
    if (p_uSize < kPrefaultMin || p_uSize > kPrefaultMax) return;
    const std::uintptr_t uStart = reinterpret_cast<std::uintptr_t>(p_pBlock) & ~(kPage - 1);
    const std::uintptr_t uEnd = (reinterpret_cast<std::uintptr_t>(p_pBlock) + p_uSize + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(uStart), uEnd - uStart, MADV_POPULATE_WRITE);
}

// The sanitizer takes a pair of hooks or none.
void IgnoreFree(const volatile void*) {}

// Installed as the program starts, before main and before the game module
// or Mesa allocate.
[[maybe_unused]] const int g_iPrefaultHook = __sanitizer_install_malloc_and_free_hooks(PrefaultLargeBlock, IgnoreFree);

}  // namespace
