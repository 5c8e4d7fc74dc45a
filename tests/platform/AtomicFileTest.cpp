// Atomic writes replace the target only when complete; an interrupted or
// failed write leaves the previous file byte for byte.
#include <csignal>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "PlatformTestSupport.h"

// Counts the program's fsync calls (the stand-in's included), then syncs.
namespace {
// Counts for the whole test program, so a test sets it to zero just before the writes it measures.
int g_iSyncs = 0;
}
// Defined in the program itself, this symbol is found before the C library's, so calls by name
// land here. extern "C" keeps the plain name that the lookup goes by.
extern "C" int fsync(int p_iFd)
{
    ++g_iSyncs;
    using SyncFn = int (*)(int);
    // RTLD_NEXT finds the definition that this one hides; calling fsync by name here would recurse
    // without end. If there is none, the call reports success without syncing.
    static SyncFn s_fnNext = reinterpret_cast<SyncFn>(dlsym(RTLD_NEXT, "fsync"));
    return s_fnNext != nullptr ? s_fnNext(p_iFd) : 0;
}

namespace platformtest {
namespace {

class AtomicFileTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        m_sTarget = m_dir.File("save.dat");
        // The length is given because the text holds a NUL: 8 + 1 + 7 + 1 = 17 bytes. Without it
        // the string would end after "previous", and a copy cut at a NUL would go unnoticed.
        m_sOld = std::string("previous\0content\xff", 17);
        WriteFile(m_sTarget, m_sOld);
    }
    // Nothing but the target is left in the folder.
    void ExpectOnlyTarget() { EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"save.dat"}); }

    std::string m_sTarget;
    std::string m_sOld;
};

TEST_F(AtomicFileTest, CompletedWritesByMode)
{
    struct Case {
        const char* szMode;
        std::string sWrite;
        std::string sExpected;
    };
    // The append modes keep all 17 old bytes and add to them. The r+ modes overwrite from the
    // start without truncating, so "PREV" replaces four bytes and the other 13 stay.
    const Case cases[] = {
        {"w", "new", "new"},
        {"wb", "new", "new"},
        {"wb+", "fresh", "fresh"},
        {"a", "+tail", m_sOld + "+tail"},
        {"ab", "+tail", m_sOld + "+tail"},
        {"r+", "PREV", "PREV" + m_sOld.substr(4)},
        {"rb+", "PREV", "PREV" + m_sOld.substr(4)},
    };
    for (const Case& c : cases) {
        // The case before has replaced the content, so each mode starts from the old bytes again.
        WriteFile(m_sTarget, m_sOld);
        FILE* f = fopenAtomic(m_sTarget.c_str(), c.szMode);
        ASSERT_NE(f, nullptr) << c.szMode;
        ASSERT_EQ(fwrite(c.sWrite.data(), 1, c.sWrite.size(), f), c.sWrite.size());
        EXPECT_EQ(ReadFile(m_sTarget), m_sOld) << "untouched until closed, mode " << c.szMode;
        ASSERT_EQ(fcloseAtomic(f), 0) << c.szMode;
        EXPECT_EQ(ReadFile(m_sTarget), c.sExpected) << c.szMode;
        ExpectOnlyTarget();
    }
}

TEST_F(AtomicFileTest, InjectedFailureKeepsThePreviousFile)
{
    const standin::AtomicFault faults[] = {standin::AtomicFault::Flush, standin::AtomicFault::Sync,
                                           standin::AtomicFault::Rename};
    for (standin::AtomicFault fault : faults) {
        FILE* f = fopenAtomic(m_sTarget.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Larger than the usual stdio buffer, so part of the data has been written out before the
        // close fails.
        std::string big(100000, 'x');
        fwrite(big.data(), 1, big.size(), f);
        // Set after the open and the write, so that the close is the step that meets the fault.
        standin::InjectAtomicFault(fault);
        EXPECT_EQ(fcloseAtomic(f), EOF) << (int)fault;
        EXPECT_EQ(ReadFile(m_sTarget), m_sOld) << (int)fault;
        ExpectOnlyTarget();
    }
    // The fault is used up: the next write goes through.
    FILE* f = fopenAtomic(m_sTarget.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("after", f);
    EXPECT_EQ(fcloseAtomic(f), 0);
    EXPECT_EQ(ReadFile(m_sTarget), "after");
}

// A write syncs the file and its folder; with syncs off it syncs nothing and
// is as atomic as before: complete on success, the previous file kept on a
// failure at any step.
TEST_F(AtomicFileTest, SyncsCanBeTurnedOffWithoutLosingAtomicity)
{
    // Gives -2 when the open fails, which differs from both 0 and EOF, so a failed open can't pass
    // for the expected failed close.
    auto write = [this](const char* p_szText, standin::AtomicFault p_eFault) {
        FILE* f = fopenAtomic(m_sTarget.c_str(), "wb");
        if (f == nullptr) return -2;
        fputs(p_szText, f);
        standin::InjectAtomicFault(p_eFault);
        return fcloseAtomic(f);
    };
    g_iSyncs = 0;
    ASSERT_EQ(write("synced", standin::AtomicFault::Off), 0);
    EXPECT_EQ(g_iSyncs, 2);

    standin::SetSyncWrites(false);
    g_iSyncs = 0;
    for (standin::AtomicFault fault :
         {standin::AtomicFault::Flush, standin::AtomicFault::Sync, standin::AtomicFault::Rename}) {
        // The Sync fault must fail the close even with syncs off, while the count checked below
        // stays at 0.
        EXPECT_EQ(write("lost", fault), EOF) << (int)fault;
        EXPECT_EQ(ReadFile(m_sTarget), "synced") << (int)fault;
        ExpectOnlyTarget();
    }
    ASSERT_EQ(write("unsynced", standin::AtomicFault::Off), 0);
    EXPECT_EQ(ReadFile(m_sTarget), "unsynced");
    ExpectOnlyTarget();
    EXPECT_EQ(g_iSyncs, 0);

    // Reset alone must turn syncs on again. The count was just checked to be 0, so the 2 below
    // comes from this one write.
    standin::Reset();
    ASSERT_EQ(write("synced again", standin::AtomicFault::Off), 0);
    EXPECT_EQ(g_iSyncs, 2);
}

TEST_F(AtomicFileTest, ProcessKilledBeforeCloseKeepsThePreviousFile)
{
    // fork copies unwritten stdio buffers into the child; flushing first leaves nothing that could
    // be printed twice.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* f = fopenAtomic(m_sTarget.c_str(), "wb");
        // _exit ends the child without exit handlers or a return into the test runner. On Linux,
        // code 3 shows up below as child status 768 (3 * 256), and code 4 as 1024.
        if (!f) _exit(3);
        std::string big(1 << 20, 'y');
        fwrite(big.data(), 1, big.size(), f);
        // Hands the whole megabyte to the system, so the kill comes after the data is written but
        // before the close.
        fflush(f);
        raise(SIGKILL);  // dies in the middle of the write
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The folder's entries are not compared here: SIGKILL gives the child no chance to remove
    // anything.
    EXPECT_EQ(ReadFile(m_sTarget), m_sOld);
}

TEST_F(AtomicFileTest, RefusedOpens)
{
    struct Case {
        std::string sPath;
        const char* szMode;
    };
    const Case cases[] = {
        {m_dir.File("missing.dat"), "r+"},    // nothing to update
        {m_dir.File("missing.dat"), "rb"},    // nothing to read
        {m_dir.File("nodir/save.dat"), "w"},  // no such folder
        {m_sTarget, "x"},                     // unknown mode
        {m_sTarget, "wt"},
        {"", "w"},
        {m_dir.Path() + "/", "w"},  // a folder, not a file
    };
    for (const Case& c : cases)
        EXPECT_EQ(fopenAtomic(c.sPath.c_str(), c.szMode), nullptr) << c.sPath << " " << c.szMode;
    EXPECT_EQ(fopenAtomic(nullptr, "w"), nullptr);
    EXPECT_EQ(fopenAtomic(m_sTarget.c_str(), nullptr), nullptr);
    EXPECT_EQ(fcloseAtomic(nullptr), EOF);
    // Some of the refused calls name the target itself, so this shows that a bad mode is turned
    // down before the file is truncated.
    EXPECT_EQ(ReadFile(m_sTarget), m_sOld);
    ExpectOnlyTarget();
}

TEST_F(AtomicFileTest, ReadOnlyOpenReadsTheTarget)
{
    FILE* f = fopenAtomic(m_sTarget.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[32] = {};
    // The buffer is larger than the 17 bytes of the file, so the count also shows that nothing
    // follows them.
    EXPECT_EQ(fread(buf, 1, sizeof(buf), f), m_sOld.size());
    EXPECT_EQ(fcloseAtomic(f), 0);
    EXPECT_EQ(std::string(buf, m_sOld.size()), m_sOld);
}

TEST_F(AtomicFileTest, NewFileIsCreatedAndPermissionsAreKept)
{
    // Differs from the 0644 that a new file gets under the common umask 022, so a replacement with
    // default permissions would show.
    chmod(m_sTarget.c_str(), 0640);
    FILE* f = fopenAtomic(m_sTarget.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fcloseAtomic(f), 0);
    struct stat st;
    ASSERT_EQ(stat(m_sTarget.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Closing without a write still replaces the target, here with an empty file.
    EXPECT_EQ(st.st_size, 0);

    std::string created = m_dir.File("new.dat");
    f = fopenAtomic(created.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("hello", f);
    EXPECT_EQ(fcloseAtomic(f), 0);
    EXPECT_EQ(ReadFile(created), "hello");
}

}  // namespace
}  // namespace platformtest
