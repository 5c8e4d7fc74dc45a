#ifndef BENCH_COUNTINGNEW_H
#define BENCH_COUNTINGNEW_H

// Replaces the global allocation operators of one benchmark program with ones
// that count every allocation, so a benchmark can check that a steady frame
// allocates nothing. Include it in exactly one source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_iAllocations{0};
}

// Kept out of line, like the deletes: inlined, g++ pairs the malloc it sees
// with the sized delete and warns of a mismatch that isn't there.
__attribute__((noinline)) void* operator new(std::size_t p_uSize)
{
    ++g_iAllocations;
    if (void* p = std::malloc(p_uSize != 0 ? p_uSize : 1)) return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void* operator new(std::size_t p_uSize, const std::nothrow_t&) noexcept
{
    ++g_iAllocations;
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
