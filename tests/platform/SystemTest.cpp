// Paths, player settings, file helpers, the app manager's records, asset
// bundles, the boot-time kernel and debug output.
#include <algorithm>
#include <sys/stat.h>

#include "AppManager.h"
#include "AssetBundle.h"
#include "BootSafeKernelMPI.h"
#include "DebugMPI.h"
#include "PlatformTestSupport.h"
#include "SystemData.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

class SystemTest : public PlatformTest {};

TEST_F(SystemTest, PathsAndPlayerFromTheHost)
{
    // Given without a closing slash, while the player root below has one: the paths that come back
    // must end in exactly one slash either way.
    standin::SetTitlePath("/titles/zoq");
    standin::SetPlayerDataRoot("/data/players/");
    standin::SetPackageID("ZOQ-1");
    standin::SetTutorialPath("/apps/tutorials");
    standin::SetCurrentPlayer(3);
    standin::SetLocale("fr_FR");
    standin::SetCheatsEnabled(true);

    CSystemData* sys = CSystemData::Instance();
    // Both calls must give the same object.
    ASSERT_EQ(sys, CSystemData::Instance());
    EXPECT_EQ(sys->GetCurrentTitlePath(), "/titles/zoq/");
    EXPECT_EQ(sys->GetCurrentGamePackageID(), "ZOQ-1");
    EXPECT_EQ(sys->GetBaseTutorialPath(), "/apps/tutorials/");
    struct Case {
        S32 iPlayer;
        const char* szPath;
    };
    // The path is root, player, package, each followed by a slash. The player is the one passed
    // in, not the current player 3, and a negative number keeps its sign.
    const Case cases[] = {
        {0, "/data/players/0/ZOQ-1/"}, {-2, "/data/players/-2/ZOQ-1/"}, {7, "/data/players/7/ZOQ-1/"}};
    for (const Case& c : cases) EXPECT_EQ(sys->GetLocalDataPath(c.iPlayer, sys->GetCurrentGamePackageID()), c.szPath);

    RQN::CSystem player;
    EXPECT_EQ(player.GetCurrentPlayerID(), 3);
    EXPECT_EQ(player.GetLocale(), "fr_FR");
    EXPECT_TRUE(player.AreCheatsEnabled());
    standin::Reset();
    // The same player object now gives the reset values, so it must look them up at each call and
    // not keep those from its construction.
    EXPECT_FALSE(player.AreCheatsEnabled());
    EXPECT_EQ(player.GetCurrentPlayerID(), 0);
}

TEST_F(SystemTest, FileAndDirectoryHelpers)
{
    WriteFile(m_dir.File("file"), "x");
    // None of the three levels exists yet, so CreateDirectory has to make the parents a and a/b as
    // well.
    std::string nested = m_dir.File("a/b/c");
    EXPECT_FALSE(BaseUtils::DirectoryExists(nested));
    EXPECT_TRUE(BaseUtils::CreateDirectory(nested));
    EXPECT_TRUE(BaseUtils::CreateDirectory(nested + "/"));  // already there
    EXPECT_TRUE(BaseUtils::DirectoryExists(nested));
    // Existing is not enough: each helper also checks the kind, so a folder is no file here and a
    // file is no directory below.
    EXPECT_FALSE(BaseUtils::FileExists(nested));
    EXPECT_TRUE(BaseUtils::FileExists(m_dir.File("file")));
    EXPECT_FALSE(BaseUtils::DirectoryExists(m_dir.File("file")));
    EXPECT_FALSE(BaseUtils::FileExists(m_dir.File("none")));
    EXPECT_FALSE(BaseUtils::FileExists(""));
    EXPECT_FALSE(BaseUtils::CreateDirectory(m_dir.File("file/sub")));  // under a file
    EXPECT_FALSE(BaseUtils::CreateDirectory(""));
}

TEST_F(SystemTest, AppManagerRecordsRequests)
{
    CAppManager* mgr = CAppManager::Instance();
    // These two are the values after a reset: no pops counted and inactivity enabled.
    EXPECT_EQ(standin::PopAppCount(), 0);
    EXPECT_TRUE(standin::InactivityEnabled());
    mgr->EnableInactivity(false);
    EXPECT_FALSE(standin::InactivityEnabled());
    Glib::ustring params("tutorialId=t1&operand1=2&operand2=3&result=5");
    mgr->PushApp("/apps/tutorials/EnglishQuillsumTutorial.so", &params);
    // Null parameters are allowed and recorded as an empty string.
    mgr->PushApp("/apps/other.so", nullptr);
    mgr->PopApp();
    mgr->PopApp();
    // Counts the requests, not the depth of a stack: the two pops take nothing away from the two
    // pushes recorded.
    EXPECT_EQ(standin::PopAppCount(), 2);
    ASSERT_EQ(standin::PushedApps().size(), 2u);
    EXPECT_EQ(standin::PushedApps()[0].sPath, "/apps/tutorials/EnglishQuillsumTutorial.so");
    EXPECT_EQ(standin::PushedApps()[0].sParams, params.raw());
    EXPECT_EQ(standin::PushedApps()[1].sParams, "");
}

TEST_F(SystemTest, AssetBundleServesEntriesByIndex)
{
    WriteFile(m_dir.File("one"), "first entry");
    WriteFile(m_dir.File("two"), "");
    // Entries are numbered from 1 in the order given, so 0 and 4 lie outside. A missing file does
    // not stop the bundle from being made; it shows later as size -1, unlike the empty second file
    // with size 0.
    io::AssetBundle bundle({m_dir.File("one"), m_dir.File("two"), m_dir.File("missing")});
    EXPECT_EQ(bundle.GetVirtualFileSize(1), 11);
    EXPECT_EQ(bundle.GetVirtualFileSize(2), 0);
    EXPECT_EQ(bundle.GetVirtualFileSize(3), -1);
    EXPECT_EQ(bundle.GetVirtualFileSize(0), -1);
    EXPECT_EQ(bundle.GetVirtualFileSize(4), -1);

    char buf[32] = {};
    // The size can be asked for at any time, but reading needs the entry to be open and gives -1
    // before that and after closing.
    EXPECT_EQ(bundle.ReadVirtualFile(1, 5, buf), -1) << "not open yet";
    ASSERT_TRUE(bundle.OpenVirtualFile(1));
    EXPECT_EQ(bundle.ReadVirtualFile(1, 5, buf), 5);
    // Reading goes on where the last call stopped: 5 of the 11 bytes are gone, so 32 asked for
    // gives the 6 that are left. The zeroed buffer ends the string after them.
    EXPECT_EQ(bundle.ReadVirtualFile(1, 32, buf + 5), 6);
    EXPECT_EQ(std::string(buf), "first entry");
    // A negative length is an error, not an empty read.
    EXPECT_EQ(bundle.ReadVirtualFile(1, -1, buf), -1);
    bundle.CloseVirtualFile(1);
    EXPECT_EQ(bundle.ReadVirtualFile(1, 5, buf), -1);
    EXPECT_FALSE(bundle.OpenVirtualFile(3));
    EXPECT_FALSE(bundle.OpenVirtualFile(0));
    ASSERT_TRUE(bundle.OpenVirtualFile(2));  // left open: the destructor closes it
}

TEST_F(SystemTest, BootSafeKernelLoadsModulesAndRecordsPowerDown)
{
    CBootSafeKernelMPI kernel;
    unsigned long libm = kernel.LoadModule("libm.so.6");
    // Handle 0 means that loading failed, as for the missing library below.
    ASSERT_NE(libm, 0ul);
    EXPECT_NE(kernel.RetrieveSymbolFromModule(libm, "cos"), nullptr);
    EXPECT_EQ(kernel.RetrieveSymbolFromModule(libm, "no_such_symbol_here"), nullptr);
    // Handle 0 has to be refused by itself: on Linux, dlsym with a null handle searches the whole
    // program, where "cos" might well be found.
    EXPECT_EQ(kernel.RetrieveSymbolFromModule(0, "cos"), nullptr);
    EXPECT_EQ(kernel.LoadModule(m_dir.File("libModule.so")), 0ul);

    kernel.Printf("BOOTFAIL: Failed to find %s\n", "Connect()");
    EXPECT_FALSE(standin::PowerDownRequested());
    kernel.PowerDown();
    // The power-down is only recorded, so the test goes on running after asking for it.
    EXPECT_TRUE(standin::PowerDownRequested());
    const auto& lines = standin::CapturedDebugLines();
    // Searches all captured lines, so other output may stand around it. The line is kept formatted
    // and with its newline.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BOOTFAIL: Failed to find Connect()\n"), lines.end());
}

TEST_F(SystemTest, DebugOutputFollowsTheLevel)
{
    CDebugMPI dbg(0x400);
    // Messages up to and including the level pass: 1 and 2 are printed, 3 is not.
    dbg.SetDebugLevel(2);
    dbg.DebugOut(1, "one %d", 1);
    dbg.DebugOut(2, "%s", "two %d");  // the text is an argument, printed as it is
    dbg.DebugOut(3, "three");         // above the level: dropped
    EXPECT_EQ(dbg.GetDebugLevel(), 2);
    // Compares the whole list, so it also fails on a line too many. It needs the capture that the
    // fixture's SetUp turns on, and no newline is added to a message.
    EXPECT_EQ(standin::CapturedDebugLines(), (std::vector<std::string>{"one 1", "two %d"}));
}

}  // namespace
}  // namespace platformtest
