// A file is opened only when it is a regular file, at once whatever stands in
// its place, and read no further than its limit; a read that fails says so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "PlatformTestSupport.h"
#include "PlayerRecords.h"
#include "RegularFile.h"

namespace platformtest {
namespace {

class RegularFileTest : public PlatformTest {};

TEST_F(RegularFileTest, OpensOnlyARegularFileAndNeverWaits)
{
    WriteFile(m_dir.File("profile.txt"), "grade=2\n");
    ASSERT_EQ(0, mkdir(m_dir.File("folder").c_str(), 0755));
    ASSERT_EQ(0, mkfifo(m_dir.File("pipe").c_str(), 0644));
    ASSERT_EQ(0, symlink(m_dir.File("profile.txt").c_str(), m_dir.File("to-file").c_str()));
    ASSERT_EQ(0, symlink(m_dir.File("pipe").c_str(), m_dir.File("to-pipe").c_str()));
    ASSERT_EQ(0, symlink(m_dir.File("gone").c_str(), m_dir.File("to-nothing").c_str()));
    struct Case {
        std::string sPath;
        bool bOpens;
        int iError;           // when it does not open: 0, not a regular file
        mode_t uKind;         // what it is, when it is there
        long long iSize = 0;  // when it opens
    };
    const Case cases[] = {
        {m_dir.File("profile.txt"), true, 0, S_IFREG, 8},
        {m_dir.File("to-file"), true, 0, S_IFREG, 8},
        {m_dir.File("missing"), false, ENOENT, 0},
        {m_dir.File("to-nothing"), false, ENOENT, 0},
        {m_dir.File("profile.txt/x"), false, ENOTDIR, 0},
        {m_dir.File("folder"), false, 0, S_IFDIR},
        {m_dir.File("pipe"), false, 0, S_IFIFO},
        {m_dir.File("to-pipe"), false, 0, S_IFIFO},
        {"/dev/null", false, 0, S_IFCHR},
    };
    for (const Case& c : cases) {
        struct stat st;
        int error = -1;
        const auto start = std::chrono::steady_clock::now();
        const int fd = standin::OpenRegularFile(c.sPath, st, error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.sPath;
        EXPECT_EQ(c.bOpens, fd >= 0) << c.sPath;
        EXPECT_EQ(c.iError, error) << c.sPath;
        if (c.iError == 0) {
            EXPECT_EQ(c.uKind, st.st_mode & S_IFMT) << c.sPath;
        }
        if (fd < 0) continue;
        EXPECT_EQ(c.iSize, static_cast<long long>(st.st_size)) << c.sPath;
        close(fd);
    }
}

TEST_F(RegularFileTest, ReadsToTheEndOrTheLimit)
{
    const std::string text = "0123456789";
    WriteFile(m_dir.File("ten"), text);
    struct Case {
        uint64_t uLimit;
        std::string sRead;
    };
    const Case cases[] = {{0, ""}, {1, "0"}, {4, "0123"}, {10, text}, {11, text}, {1 << 20, text}};
    for (const Case& c : cases) {
        struct stat st;
        int error = 0;
        const int fd = standin::OpenRegularFile(m_dir.File("ten"), st, error);
        ASSERT_GE(fd, 0);
        std::string bytes = "left from before";
        EXPECT_TRUE(standin::ReadUpTo(fd, c.uLimit, bytes, error)) << c.uLimit;
        EXPECT_EQ(c.sRead, bytes) << c.uLimit;
        EXPECT_EQ(0, error);
        close(fd);
    }
}

TEST_F(RegularFileTest, AReadThatFailsSaysSo)
{
    // The process's own memory is a regular file whose first page is not
    // mapped: a read there fails (EIO).
    struct stat st;
    int error = 0;
    const int fd = standin::OpenRegularFile("/proc/self/mem", st, error);
    if (fd < 0) GTEST_SKIP() << "/proc/self/mem cannot be opened here (" << error << ")";
    std::string bytes;
    EXPECT_FALSE(standin::ReadUpTo(fd, 4096, bytes, error));
    EXPECT_EQ(EIO, error);
    close(fd);
    // A profile read in part is no profile.
    standin::Profile profile;
    EXPECT_FALSE(standin::ReadProfile("/proc/self/mem", profile));
}

}  // namespace
}  // namespace platformtest
