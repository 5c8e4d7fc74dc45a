// A module with a thread_local block that CreateApp places 16 bytes into a
// page before its first use, then returns no app. AddressSanitizer's runtime
// used to take such a dynamic TLS block for glibc 2.19's layout and read the
// allocator's header in front of it as the block's bounds; the leak check at
// exit then crashed. CreateApp prints where the block landed in its page.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AppInterface.h"

namespace {

struct Block {
    char m_a[40];
};
thread_local Block t_block;

}  // namespace

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*)
{
    // The allocator hands out blocks of one size in address order: take them
    // until the last one ends a page (64-byte chunks under AddressSanitizer),
    // so that the TLS block, allocated at its first use, starts the next page.
    std::vector<void*> held;
    held.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        held.push_back(std::malloc(sizeof(Block)));
        if ((reinterpret_cast<uintptr_t>(held.back()) & 0xfff) == 0xfd0) break;
    }
    std::printf("tls block page offset %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&t_block) & 0xfff));
    std::fflush(stdout);
    for (void* p : held) std::free(p);
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>();
}
