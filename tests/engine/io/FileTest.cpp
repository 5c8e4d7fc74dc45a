/*
 * Exercises io::File through real files: a test lays out title files, player files or an archive
 * in the fixture's directories, opens names through the file layer and compares the bytes, sizes
 * or positions that come back. FileTest supplies the package id, the player directories and a read
 * helper that turns a failed open into a comparable string. Virtual folders, the file list, the
 * current game and the debug capture are state outside any one file object, so what a test
 * switches on has to be off again before the next one. The memory file and asset bundle tests
 * cover the two sources that are opened by their own calls instead of io::File::Open.
 */
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

using iotest::IoTest;

namespace {

// Shared fixture: the helpers build the paths by hand, so an expectation does not depend on the
// path logic under test.
class FileTest : public IoTest {
protected:
    void SetUp() override
    {
        // The base sets up first, then the package id is chosen. It has to be the same "pkg" that
        // PlayerDir puts in its paths, or player files would be looked for in a different folder
        // from the one the tests fill.
        IoTest::SetUp();
        standin::SetPackageID("pkg");
    }
    void TearDown() override
    {
        // Both lists are static in io::File and outlive the test. Clearing them here also covers a
        // test that stops early at a failed ASSERT, which would otherwise leave its virtual
        // folders renaming paths in later tests.
        io::File::ClearVirtualFolderList();
        io::File::StopFileList();
        IoTest::TearDown();
    }
    // Creates the player's folder one level at a time, since mkdir makes no parents, and returns
    // it with a trailing slash so a file name can be appended directly. Player 1 gives
    // "<players>/1/pkg/". Calling it again for the same player is harmless: mkdir just fails on
    // the existing folder.
    std::string PlayerDir(int p_iPlayer)
    {
        std::string s = m_sPlayers + "/" + std::to_string(p_iPlayer);
        mkdir(s.c_str(), 0755);
        s += "/pkg";
        mkdir(s.c_str(), 0755);
        return s + "/";
    }
    std::string ReadVia(const char* p_szPath, io::File::FileMode p_eMode, bool p_bPlayer)
    {
        io::File* pFile = io::File::Open(p_szPath, p_eMode, p_bPlayer);
        // A refused or missing file becomes the text "<null>", so tables can hold success and
        // failure in one string column and no null reaches ReadAll. No fixture file may therefore
        // have "<null>" as its content.
        if (!pFile) return "<null>";
        std::string s = ReadAll(pFile, 64);
        io::File::Close(pFile);
        return s;
    }
};

// Which source serves a name: the archive only for mode 1 without the
// player flag, the title directory otherwise, the player's directory with
// the flag.
TEST_F(FileTest, RoutingBetweenArchiveTitleAndPlayer)
{
    // The name both.txt exists in all three places with different text, so the text read back
    // tells which source served it. The name only_arc.txt is in the archive alone, which shows
    // that the other two routes do not fall back to it. One entry is compressed and one is not.
    iotest::WriteFile(
        TitleFile("data.arc"),
        iotest::BuildArchive({{"both.txt", "from archive", true}, {"only_arc.txt", "archive only", false}}, true));
    iotest::WriteFile(TitleFile("both.txt"), "from title");
    // The player cases read from player 1's directory without choosing a player here, so they rely
    // on 1 being the current player when the fixture is ready.
    iotest::WriteFile(PlayerDir(1) + "both.txt", "from player");
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    struct {
        const char* m_szPath;
        io::File::FileMode m_eMode;
        bool m_bPlayer;
        const char* m_szExpected;
    } aCases[] = {
        {"both.txt", io::File::FM_READ_BINARY, false, "from archive"},
        {"BOTH.TXT", io::File::FM_READ_BINARY, false, "from archive"},
        {"both.txt", io::File::FM_READ, false, "from title"},
        {"both.txt", io::File::FM_READ_BINARY, true, "from player"},
        {"only_arc.txt", io::File::FM_READ_BINARY, false, "archive only"},
        {"only_arc.txt", io::File::FM_READ, false, "<null>"},
        {"only_arc.txt", io::File::FM_READ_BINARY, true, "<null>"},
        {"", io::File::FM_READ_BINARY, false, "<null>"},
    };
    // The BOTH.TXT row shows that the archive lookup ignores case: the only file of that name on
    // disk is in lower case, and the text expected is the archive's.
    for (const auto& c : aCases)
        EXPECT_EQ(c.m_szExpected, ReadVia(c.m_szPath, c.m_eMode, c.m_bPlayer))
            << c.m_szPath << " mode " << c.m_eMode << " player " << c.m_bPlayer;
    // Exists without the player flag also finds names held only in the archive, although a plain
    // FM_READ open of the same name gives null. Empty and null names count as absent.
    EXPECT_TRUE(io::File::Exists("only_arc.txt", false));
    EXPECT_FALSE(io::File::Exists("", false));
    EXPECT_FALSE(io::File::Exists(nullptr, false));
    EXPECT_FALSE(io::File::Exists("nowhere.txt", false));
}

TEST_F(FileTest, PlayerWritesGoToThePlayersDirectory)
{
    // Pairs the current player with the number of the directory its files land in. The two can
    // differ: with player 3 current, the save is expected under -2.
    struct {
        int m_iPlayer;
        int m_iDirectory;
    } aCases[] = {{1, 1}, {3, -2}, {0, 0}};
    for (const auto& c : aCases) {
        standin::SetCurrentPlayer(c.m_iPlayer);
        std::string sDir = PlayerDir(c.m_iDirectory);
        io::File* pFile = io::File::Open("save.dat", io::File::FM_WRITE_BINARY, true);
        ASSERT_NE(nullptr, pFile) << c.m_iPlayer;
        // The count covers the five letters and no terminator, and the file read back below holds
        // exactly those five bytes.
        EXPECT_EQ(5, pFile->WriteString("saved"));
        EXPECT_TRUE(io::File::Close(pFile));
        EXPECT_EQ("saved", iotest::ReadFile(sDir + "save.dat")) << c.m_iPlayer;
        EXPECT_TRUE(io::File::Exists("save.dat", true));
        EXPECT_EQ(0, io::File::Delete("save.dat", true));
        EXPECT_FALSE(io::File::Exists("save.dat", true));
    }
    // Deleting a file that is not there gives 0, the same result as a successful delete, so
    // callers can't tell the two apart by it.
    EXPECT_EQ(0, io::File::Delete("never-there.dat", true));
}

// Paths from content must stay under the title's or the player's directory.
TEST_F(FileTest, AbsoluteAndParentPathsAreRefused)
{
    iotest::WriteFile(m_sRoot + "/outside.txt", "secret");
    // Backslashes count as separators, and a ".." component is refused wherever it stands: "x/.."
    // would resolve to the directory itself, yet it is turned down too.
    const char* aPaths[] = {
        "../outside.txt", "a/../../outside.txt", "..\\outside.txt", "/etc/passwd", "\\etc\\passwd", "..", "x/.."};
    for (const char* sz : aPaths) {
        // The log is emptied for each path, so the "refused" message checked below must come from
        // this path and not from an earlier one.
        m_lErrors.clear();
        EXPECT_EQ(nullptr, io::File::Open(sz, io::File::FM_READ_BINARY, false)) << sz;
        EXPECT_EQ(nullptr, io::File::Open(sz, io::File::FM_WRITE_BINARY, true)) << sz;
        EXPECT_FALSE(io::File::Exists(sz, false)) << sz;
        EXPECT_EQ(0, io::File::Delete(sz, false)) << sz;
        EXPECT_TRUE(Logged("refused")) << sz;
    }
    // Delete returns 0 for refused paths as well, so the surviving content is what proves that
    // nothing outside was written or removed.
    EXPECT_EQ("secret", iotest::ReadFile(m_sRoot + "/outside.txt"));
    // Names that only look alike are fine.
    iotest::WriteFile(TitleFile("..name"), "dots");
    // Two dots at the start of a longer name are not a parent component, so the check has to
    // compare whole components and not prefixes.
    EXPECT_EQ("dots", ReadVia("..name", io::File::FM_READ_BINARY, false));
}

TEST_F(FileTest, DiskSeeksSizesAndWholeReads)
{
    std::string sHundred;
    for (int i = 0; i < 100; ++i) sHundred += char('0' + i % 10);
    iotest::WriteFile(TitleFile("hundred.bin"), sHundred);
    io::File* pFile = io::File::Open("hundred.bin", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    char c;
    // The rows run in order on one open file, and the SM_CURRENT row depends on the one before it:
    // 10 + 5 = 15. SM_END counts backwards from the end, so offset 4 in 100 bytes gives 96 and
    // offset 100 gives 0.
    struct {
        int m_iOffset;
        io::File::SeekMode m_eMode;
        int m_iPosition;
    } aSeeks[] = {{4, io::File::SM_END, 96},
                  {10, io::File::SM_START, 10},
                  {5, io::File::SM_CURRENT, 15},
                  {0, io::File::SM_END, 100},
                  {100, io::File::SM_END, 0}};
    for (const auto& s : aSeeks) {
        ASSERT_TRUE(pFile->Seek(s.m_iOffset, s.m_eMode));
        EXPECT_EQ(s.m_iPosition, pFile->GetCurrentOffset());
    }
    pFile->Seek(40, io::File::SM_START);
    EXPECT_EQ(100, pFile->GetSize());
    EXPECT_EQ(40, pFile->GetCurrentOffset());  // the size query leaves the position alone
    ASSERT_EQ(1, pFile->Read(&c, 1, 1));
    EXPECT_EQ('0', c);
    // The position is 41 after the one-byte read, yet the whole string comes back: ReadWholeString
    // starts from the beginning. The caller owns the returned array and frees it with delete[].
    char* szAll = pFile->ReadWholeString();
    EXPECT_EQ(sHundred, szAll);
    delete[] szAll;
    io::File::Close(pFile);

    iotest::WriteFile(TitleFile("empty.bin"), "");
    pFile = io::File::Open("empty.bin", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    // An empty file gives null from ReadWholeFile but an allocated, zero-terminated empty string
    // from ReadWholeString, which still has to be freed.
    EXPECT_EQ(nullptr, pFile->ReadWholeFile());
    char* szEmpty = pFile->ReadWholeString();
    ASSERT_NE(nullptr, szEmpty);
    EXPECT_EQ(0, szEmpty[0]);
    delete[] szEmpty;
    io::File::Close(pFile);
}

TEST_F(FileTest, MemoryFiles)
{
    // The 4 passed here is less than the ten bytes written next, and that write must still be
    // taken whole.
    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 4);
    EXPECT_EQ(10, pFile->Write("0123456789", 10));
    pFile->Seek(3, io::File::SM_END);        // position 7
    EXPECT_EQ(5, pFile->Write("abcde", 5));  // overwrites 3, appends 2
    EXPECT_EQ(12, pFile->GetSize());
    // The second write covers positions 7 to 11, replacing "789" and adding two bytes, hence size
    // 12. The string is built with an explicit length, so the check does not need a terminator in
    // the buffer.
    EXPECT_EQ(std::string("0123456abcde"), std::string(reinterpret_cast<char*>(pFile->GetMemFileBufferPtr()), 12));
    char a[20];
    pFile->Seek(-5, io::File::SM_START);  // clamped to the start
    EXPECT_EQ(0, pFile->GetCurrentOffset());
    EXPECT_EQ(12, pFile->Read(a, 20, 20));
    EXPECT_EQ(0, pFile->Read(a, 20, 20));
    pFile->Seek(50, io::File::SM_START);  // clamped to the end
    EXPECT_EQ(0, pFile->Read(a, 20, 20));
    // The position is still at the end, so the read gives 0 and the sum is 4.
    EXPECT_EQ(4, pFile->Read(a, 4, 4) + 4);
    pFile->Seek(2, io::File::SM_START);
    EXPECT_EQ(3, pFile->Read(a, 3, 20));
    EXPECT_EQ(0, std::memcmp(a, "234", 3));
    io::File::Close(pFile);
}

TEST_F(FileTest, WritesGoThroughTheAtomicOpen)
{
    iotest::WriteFile(TitleFile("keep.txt"), "previous");
    io::File* pFile = io::File::Open("keep.txt", io::File::FM_WRITE, false);
    ASSERT_NE(nullptr, pFile);
    pFile->WriteString("half written");
    EXPECT_EQ("previous", iotest::ReadFile(TitleFile("keep.txt")));  // nothing replaced before the close
    // The rename that would put the new content in place is made to fail, so Close must return
    // false and the old file must stay. The fault is switched off before the append below, whose
    // own Close has to succeed.
    standin::InjectAtomicFault(standin::AtomicFault::Rename);
    EXPECT_FALSE(io::File::Close(pFile));
    standin::InjectAtomicFault(standin::AtomicFault::Off);
    EXPECT_EQ("previous", iotest::ReadFile(TitleFile("keep.txt")));
    pFile = io::File::Open("keep.txt", io::File::FM_APPEND, false);
    ASSERT_NE(nullptr, pFile);
    pFile->WriteString("+more");
    EXPECT_TRUE(io::File::Close(pFile));
    // Append keeps the old text in front, and none of the abandoned "half written" shows up.
    EXPECT_EQ("previous+more", iotest::ReadFile(TitleFile("keep.txt")));
}

TEST_F(FileTest, FileListRecordsTexturesAndSprites)
{
    iotest::WriteFile(
        TitleFile("data.arc"),
        iotest::BuildArchive(
            {{"tex/HERO.DDS", "d", false}, {"anim/run.vnkb", "v", false}, {"gui/main.gui", "g", false}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    io::File::StartFileList("level1");
    // Three archive entries are opened but two are expected in the list: main.gui is left out. In
    // the expected text, "s" precedes the list's name and "f" each recorded path, with the path's
    // case kept.
    for (const char* sz : {"tex/HERO.DDS", "anim/run.vnkb", "gui/main.gui"})
        io::File::Close(io::File::Open(sz, io::File::FM_READ_BINARY, false));
    io::File::StopFileList();
    EXPECT_EQ("slevel1\nftex/HERO.DDS\nfanim/run.vnkb\n", iotest::ReadFile(TitleFile("filelist.txt")));
}

TEST_F(FileTest, VirtualFoldersRenamePaths)
{
    MakeDir("real");
    MakeDir("real/sub");
    iotest::WriteFile(TitleFile("real/a.txt"), "a");
    iotest::WriteFile(TitleFile("real/sub/b.txt"), "b");
    io::File::AddVirtualFolder("virt", "real");
    io::File::AddVirtualFolder("alias", "real");
    // The folder part is replaced and the rest of the path kept, a name that is just the virtual
    // folder becomes the real folder, and names outside the virtual folders pass unchanged.
    struct {
        const char* m_szIn;
        const char* m_szOut;
    } aCases[] = {
        {"virt/a.txt", "real/a.txt"},   {"virt/sub/b.txt", "real/sub/b.txt"},
        {"other/a.txt", "other/a.txt"}, {"alias", "real"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& c : aCases) {
        // The name is rewritten in place, so it needs a writable buffer with room for a longer
        // result, and the buffer's size is passed along.
        char sz[256];
        std::strcpy(sz, c.m_szIn);
        io::File::ResolveVirtualFileName(sz, sizeof(sz));
        EXPECT_STREQ(c.m_szOut, sz) << c.m_szIn;
    }
    EXPECT_EQ("a", ReadVia("virt\\a.txt", io::File::FM_READ_BINARY, false));
    EXPECT_EQ("b", ReadVia("virt/sub/b.txt", io::File::FM_READ_BINARY, false));
    EXPECT_TRUE(io::File::Exists("virt/a.txt", false));
    io::File::ClearVirtualFolderList();
    EXPECT_EQ(nullptr, io::File::m_plVirtualFolders);
}

TEST_F(FileTest, OversizedPathsAreRefused)
{
    std::string sLong(300, 'a');
    EXPECT_EQ(nullptr, io::File::Open(sLong.c_str(), io::File::FM_READ_BINARY, false));
    EXPECT_TRUE(Logged("too long"));
}

}  // namespace

#include "AssetBundle.h"

namespace {

TEST_F(FileTest, AssetBundleEntries)
{
    iotest::WriteFile(TitleFile("one.bin"), "first entry");
    iotest::WriteFile(TitleFile("two.bin"), "second");
    io::AssetBundle cBundle({TitleFile("one.bin"), TitleFile("two.bin")});
    // Entry numbers start at 1: 0 is refused, and 2 opens two.bin, the second path given to the
    // bundle. A null bundle is refused too, and the name passed does not select the entry.
    EXPECT_EQ(nullptr, io::File::OpenFromAssetBundle("x", 0, &cBundle));
    EXPECT_EQ(nullptr, io::File::OpenFromAssetBundle("x", 1, nullptr));
    io::File* pFile = io::File::OpenFromAssetBundle("ignored", 2, &cBundle);
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(6, pFile->GetSize());
    char a[3];
    EXPECT_EQ(3, pFile->Read(a, 3, 3));
    int iSize = 0;
    char* pData = static_cast<char*>(pFile->ReadWholeFile(iSize));  // starts the entry over
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ("second", std::string(pData, size_t(iSize)));
    delete[] pData;
    io::File::Close(pFile);
}

}  // namespace

#include "GLO_Game.h"

namespace {

// Notes every file error the file layer reports to the game.
class FileErrorGame : public dravik::Game {
public:
    void Init() override {}
    void Update(math::Fixed) override {}
    void Render() override {}
    void Cleanup() override {}
    void OnFileError(const char* p_szPath, io::File::FileOperation p_eOperation) override
    {
        // Joins path and operation number into one string, so an open error on missing.txt reads
        // "missing.txt 0" and reports can be compared as plain text.
        m_lReports.push_back(std::string(p_szPath ? p_szPath : "null") + " " + std::to_string(p_eOperation));
    }
    std::vector<std::string> m_lReports;
};

// Failed opens print the debug line with the path and the full name; opens
// made by Open also report an open error to the game, other callers do not.
TEST_F(FileTest, FailedOpensReportToTheGameAndTheDebugOutput)
{
    FileErrorGame cGame;
    // The global pointer refers to a local object, so it must be null again before this function
    // ends. The checks in between use EXPECT, which carries on after a failure; an ASSERT would
    // return early and skip the reset.
    dravik::Game::m_pGame = &cGame;
    standin::SetDebugCapture(true);
    // The same line is expected for Exists and Delete on a missing file, because they also reach
    // OpenFromDisk; what sets them apart from Open is that the game hears nothing.
    const std::string sLine =
        "[dravik] Failed to open file \"missing.txt\" (full path during "
        "io::File::OpenFromDisk(): \"" +
        TitleFile("missing.txt") + "\")\n";
    struct {
        const char* m_szName;
        std::function<bool()> m_fnCall;  // true when the call gave the failure result
        const char* m_szReport;          // null: nothing reported
        bool m_bDebugLine;
    } aCases[] = {
        {"empty path", [] { return io::File::Open("", io::File::FM_READ_BINARY, false) == nullptr; }, nullptr, false},
        {"missing, mode r", [] { return io::File::Open("missing.txt", io::File::FM_READ, false) == nullptr; },
         "missing.txt 0", true},
        {"missing, mode rb", [] { return io::File::Open("missing.txt", io::File::FM_READ_BINARY, false) == nullptr; },
         "missing.txt 0", true},
        {"bad mode", [] { return io::File::Open("missing.txt", static_cast<io::File::FileMode>(8), false) == nullptr; },
         "missing.txt 0", true},
        {"exists", [] { return !io::File::Exists("missing.txt", false); }, nullptr, true},
        {"delete", [] { return io::File::Delete("missing.txt", false) == 0; }, nullptr, true},
    };
    for (const auto& c : aCases) {
        cGame.m_lReports.clear();
        standin::ClearCapturedDebugLines();
        EXPECT_TRUE(c.m_fnCall()) << c.m_szName;
        // Whole lists are compared, so a report or line that appears twice fails just as a missing
        // one does.
        std::vector<std::string> lExpected;
        if (c.m_szReport) lExpected.push_back(c.m_szReport);
        EXPECT_EQ(lExpected, cGame.m_lReports) << c.m_szName;
        std::vector<std::string> lLines;
        if (c.m_bDebugLine) lLines.push_back(sLine);
        EXPECT_EQ(lLines, standin::CapturedDebugLines()) << c.m_szName;
    }
    standin::SetDebugCapture(false);
    standin::ClearCapturedDebugLines();
    dravik::Game::m_pGame = nullptr;
}

}  // namespace

namespace {

// Only regular files are read: a named pipe would hold the open until a
// writer comes and a device never ends, so both are refused at once, as a
// folder is, and count as absent; a link to a regular file is read.
TEST_F(FileTest, OnlyRegularFilesAreRead)
{
    iotest::WriteFile(TitleFile("plain.txt"), "plain");
    ASSERT_EQ(0, mkfifo(TitleFile("pipe.txt").c_str(), 0644));
    ASSERT_EQ(0, symlink("/dev/zero", TitleFile("zero.txt").c_str()));
    // Paired with zero.txt above, this shows that the target decides and not the link: both are
    // links, but only this one leads to a regular file.
    ASSERT_EQ(0, symlink(TitleFile("plain.txt").c_str(), TitleFile("link.txt").c_str()));
    ASSERT_EQ(0, mkdir(TitleFile("folder.txt").c_str(), 0755));
    const struct {
        const char* m_szPath;
        const char* m_szExpected;
    } aCases[] = {{"plain.txt", "plain"},
                  {"link.txt", "plain"},
                  {"pipe.txt", "<null>"},
                  {"zero.txt", "<null>"},
                  {"folder.txt", "<null>"}};
    for (const auto& c : aCases) {
        for (io::File::FileMode eMode : {io::File::FM_READ, io::File::FM_READ_BINARY})
            EXPECT_EQ(c.m_szExpected, ReadVia(c.m_szPath, eMode, false)) << c.m_szPath << " mode " << eMode;
        // Exists has to agree with Open for each kind of file, so a caller that checks first is
        // not told that a pipe, device or folder is there to read.
        EXPECT_EQ(std::string(c.m_szExpected) != "<null>", io::File::Exists(c.m_szPath, false)) << c.m_szPath;
    }
}

}  // namespace
