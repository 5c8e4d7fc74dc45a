// The sanitizer build's programs prefault each large block as it is allocated
// (cmake/SanitizerDefaults.cpp): a block of 128 KiB to 64 MiB is resident
// before the program writes to it, a larger one is not, and a read past the
// end of a prefaulted block is still reported.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

bool KernelPrefaults()
{
    const long lPage = sysconf(_SC_PAGESIZE);
    void* p =
        mmap(nullptr, static_cast<std::size_t>(lPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    const bool bOk = madvise(p, static_cast<std::size_t>(lPage), MADV_POPULATE_WRITE) == 0;
    munmap(p, static_cast<std::size_t>(lPage));
    return bOk;
}

// How many of the whole pages inside [p, p + size) are resident.
std::size_t ResidentPages(const void* p_pBlock, std::size_t p_uSize, std::size_t& p_uPages)
{
    const std::uintptr_t uPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t uStart = (reinterpret_cast<std::uintptr_t>(p_pBlock) + uPage - 1) & ~(uPage - 1);
    const std::uintptr_t uEnd = (reinterpret_cast<std::uintptr_t>(p_pBlock) + p_uSize) & ~(uPage - 1);
    p_uPages = (uEnd - uStart) / uPage;
    std::vector<unsigned char> lResident(p_uPages);
    if (mincore(reinterpret_cast<void*>(uStart), uEnd - uStart, lResident.data()) != 0) return 0;
    std::size_t uCount = 0;
    for (unsigned char c : lResident) uCount += c & 1;
    return uCount;
}

TEST(PrefaultTest, LargeBlocksAreResidentBeforeTheFirstWriteAndHugeOnesAreNot)
{
    if (!KernelPrefaults()) GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE";
    struct Case {
        std::size_t uSize;
        bool bResident;
    };
    const Case aCases[] = {
        {std::size_t(128) << 10, true}, {std::size_t(1) << 20, true},   {(std::size_t(3) << 20) + 123, true},
        {std::size_t(64) << 20, true},  {std::size_t(80) << 20, false},
    };
    for (const Case& c : aCases) {
        void* p = std::malloc(c.uSize);
        ASSERT_NE(nullptr, p);
        std::size_t uPages = 0;
        const std::size_t uResident = ResidentPages(p, c.uSize, uPages);
        if (c.bResident)
            EXPECT_EQ(uPages, uResident) << c.uSize << " bytes";
        else
            EXPECT_LT(uResident, uPages / 4) << c.uSize << " bytes";
        std::free(p);
    }
}

TEST(PrefaultDeathTest, AReadPastAPrefaultedBlockIsStillReported)
{
    EXPECT_DEATH(
        {
            volatile char* p = static_cast<char*>(std::malloc(std::size_t(1) << 20));
            const char c = p[std::size_t(1) << 20];
            std::free(const_cast<char*>(p));
            std::exit(c);
        },
        "heap-buffer-overflow");
}

}  // namespace

#endif
