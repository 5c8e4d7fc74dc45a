// What the players' folder holds besides whole players, read by the host:
// a named pipe in the place of the record, of a profile or of a player's
// folder is named and passed over, never waited on; ids are read within
// their range, so a removed folder or a damaged record never makes the next
// id negative or leaves none; a folder named with a leading zero is no
// player's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "PlayersFolder.h"
#include "PlayersFlow.h"
#include "HostTestSupport.h"
#include "PlayerProfile.h"
#include "PlayerRecords.h"
#include "StandIn.h"

namespace {

using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;
using zoqhost::PlayerEntry;
using zoqhost::PlayersFolder;

// A named pipe nobody writes to: what reads it without care waits for good.
// The test process is ended by an alarm rather than left waiting.
void MakePipe(const std::string& p_sPath)
{
    ASSERT_EQ(0, mkfifo(p_sPath.c_str(), 0644)) << p_sPath;
}

struct NoWait {
    NoWait() { alarm(20); }
    ~NoWait() { alarm(0); }
};

// The log has the line once, with the path.
bool LoggedOnce(const std::string& p_sText)
{
    int count = 0;
    for (const std::string& line : standin::CapturedDebugLines())
        if (line.find(p_sText) != std::string::npos) ++count;
    return count == 1;
}

bool Noted(const PlayersFolder& p_folder, const std::string& p_sText)
{
    for (const std::string& note : p_folder.Notes())
        if (note.find(p_sText) != std::string::npos) return true;
    return false;
}

TEST(HostPlayersFiles, ANamedPipeForTheRecordIsNamedAndPassedOver)
{
    NoWait noWait;
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "4");
    WriteFile(dir.Path() + "4/profile.txt", "name=Mia\n");
    MakePipe(dir.Path() + "players.txt");
    PlayersFolder folder(dir.Path());
    std::vector<PlayerEntry> players;
    std::string error;
    ASSERT_TRUE(folder.List(players, error)) << error;
    ASSERT_EQ(1u, players.size());
    EXPECT_EQ("Mia", players[0].m_sName);
    EXPECT_EQ(5, folder.NextId());
    EXPECT_TRUE(Noted(folder, "players.txt is not read (it is a named pipe, not a file)"));
    // The screen says it at the start, by the file's name in the players'
    // folder: the machine's path is only in the log.
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    zoqhost::PlayersFlow flow(dir.Path(), 1, nullptr);
    EXPECT_EQ("players.txt is not read (it is a named pipe, not a file)", flow.Message());
    EXPECT_TRUE(LoggedOnce(dir.Path() + "players.txt is not read (it is a named pipe, not a file)"));
    standin::SetDebugCapture(false);
    // A new player is made: the record is written anew in the pipe's place.
    int id = 0;
    ASSERT_TRUE(folder.Create("Noah", 0, 0, id, error)) << error;
    EXPECT_EQ(5, id);
    EXPECT_NE(std::string::npos, ReadFile(dir.Path() + "players.txt").find("last-id 5\n"));
}

TEST(HostPlayersFiles, ANamedPipeForAProfileIsNamedAndLeftAsItIs)
{
    NoWait noWait;
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "5");
    MakePipe(dir.Path() + "5/profile.txt");
    PlayersFolder folder(dir.Path());
    std::vector<PlayerEntry> players;
    std::string error;
    ASSERT_TRUE(folder.List(players, error)) << error;
    ASSERT_EQ(1u, players.size());
    EXPECT_FALSE(players[0].m_bReadable);
    EXPECT_EQ("Player 5", players[0].ShownName());
    EXPECT_TRUE(Noted(folder, "profile.txt in folder 5 is not read (it is a named pipe, not a file)"));
    // Nothing is written over it; the screen's words name it as the family
    // knows it.
    EXPECT_FALSE(folder.Rename(5, "Ava", error));
    EXPECT_EQ("profile.txt in folder 5 is not read (it is a named pipe, not a file): nothing was changed.", error);
    struct stat st;
    ASSERT_EQ(0, stat((dir.Path() + "5/profile.txt").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0, folder.FindByName("Ava"));
    // The platform's readers, which the game plays with, do not wait either.
    standin::Profile profile;
    EXPECT_FALSE(standin::ReadProfile(dir.Path() + "5/profile.txt", profile));
    standin::SetPlayerDataRoot(dir.Path());
    EXPECT_FALSE(RQN::CPlayerProfile(5).Exists());
    EXPECT_EQ(0, RQN::CPlayerProfile(5).GetGrade());
}

// A change that cannot be written says so on the screen by the names the
// family knows (players.txt, profile.txt in folder 1, folder 1), never by a
// path of this machine, which only the log holds.
TEST(HostPlayersFiles, AChangeThatCannotBeWrittenNamesNoPathOnTheScreen)
{
    struct Case {
        const char* szWhat;
        std::function<bool(PlayersFolder&, std::string&)> fnChange;
        const char* szSaid;  // what the screen is told, up to the reason
    };
    const Case cases[] = {
        {"a new player's record",
         [](PlayersFolder& f, std::string& e) {
             int id = 0;
             return f.Create("Ava", 0, 1, id, e);
         },
         "cannot write players.txt"},
        {"a rename", [](PlayersFolder& f, std::string& e) { return f.Rename(1, "Ava", e); },
         "cannot write profile.txt in folder 1"},
        {"a grade", [](PlayersFolder& f, std::string& e) { return f.SetGrade(1, 3, e); },
         "cannot write profile.txt in folder 1"},
        {"who played last", [](PlayersFolder& f, std::string& e) { return f.MarkPlayed(1, e); },
         "cannot write players.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TempDir dir;
        std::filesystem::create_directories(dir.Path() + "1");
        WriteFile(dir.Path() + "1/profile.txt", "name=Mia\n");
        PlayersFolder folder(dir.Path());
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        standin::InjectAtomicFault(standin::AtomicFault::Sync);
        std::string error;
        EXPECT_FALSE(c.fnChange(folder, error));
        standin::InjectAtomicFault(standin::AtomicFault::Off);
        EXPECT_EQ(0u, error.find(c.szSaid)) << error;
        EXPECT_EQ(std::string::npos, error.find(dir.Path())) << error;
        bool logged = false;
        for (const std::string& line : standin::CapturedDebugLines())
            logged = logged || (line.find(dir.Path()) != std::string::npos && line.find(c.szSaid) != std::string::npos);
        EXPECT_TRUE(logged) << "the log names the path";
        standin::SetDebugCapture(false);
    }
    // A folder that cannot be moved aside (the place it goes to is a file).
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "1");
    WriteFile(dir.Path() + "removed", "");
    PlayersFolder folder(dir.Path());
    std::string error;
    EXPECT_FALSE(folder.Remove(1, "2026-12-17", error));
    EXPECT_EQ(0u, error.find("cannot move folder 1 aside (")) << error;
    EXPECT_EQ(std::string::npos, error.find(dir.Path())) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "1"));
}

TEST(HostPlayersFiles, OnlyAFolderNamedByItsIdIsAPlayers)
{
    NoWait noWait;
    TempDir dir;
    for (const char* name : {"2", "007", "0"}) std::filesystem::create_directories(dir.Path() + name);
    WriteFile(dir.Path() + "007/profile.txt", "name=Bond\n");
    MakePipe(dir.Path() + "6");
    WriteFile(dir.Path() + "8", "a file");
    PlayersFolder folder(dir.Path());
    std::vector<PlayerEntry> players;
    std::string error;
    ASSERT_TRUE(folder.List(players, error)) << error;
    ASSERT_EQ(1u, players.size());
    EXPECT_EQ(2, players[0].m_iId);
    EXPECT_TRUE(Noted(folder, "6 in the players' folder is not a player's folder (it is a named pipe)"));
    EXPECT_TRUE(Noted(folder, "8 in the players' folder is not a player's folder (it is a file)"));
    // No word on the screen holds the machine's path.
    for (const std::string& note : folder.Notes()) EXPECT_EQ(std::string::npos, note.find(dir.Path())) << note;
    EXPECT_FALSE(folder.Exists(6));
    EXPECT_FALSE(folder.Exists(7));
    EXPECT_TRUE(folder.Exists(2));
    EXPECT_FALSE(folder.Exists(zoqhost::kGuestPlayer));
}

// The next id from what the folder holds: ids in use, ids moved aside and
// the record's last id, each counted only up to a million (no family is
// given more); the others are named and passed over.
TEST(HostPlayersFiles, IdsOutOfRangeNeverMakeTheNextIdNegativeOrExhausted)
{
    const struct {
        std::vector<std::string> folders;  // under the players' folder
        const char* record;                // players.txt, null for none
        int next;
        const char* noted;  // in the notes, null for nothing
    } cases[] = {
        {{"removed/2147483647-2026-01-01"}, nullptr, 1, "2147483647-2026-01-01 has an id the folder does not give"},
        {{"removed/1000000000-2026-01-01", "2"}, nullptr, 4, "1000000000-2026-01-01 has an id"},
        {{"removed/99999999999999999999-2026-01-01", "5"}, nullptr, 6, "99999999999999999999-2026-01-01 has an id"},
        {{"removed/999999999-2026-01-01", "removed/12-2026-01-01"}, nullptr, 13, "999999999-2026-01-01 has an id"},
        {{"removed/1000000-2026-01-01"}, nullptr, 1000001, nullptr},
        {{"removed/notes", "removed/-5-2026-01-01", "removed/0-2026-01-01", "1"}, nullptr, 2, "0-2026-01-01"},
        {{"999999999", "7"}, nullptr, 8, "999999999 has an id the folder does not give"},
        {{"7"}, "last-id 999999999\nplayed 7\n", 8, "gives 999999999 as the last id"},
        {{"7"}, "last-id -4\nplayed 7\n", 8, nullptr},
        {{"2"}, "last-id 40\nplayed 2\n", 41, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& folder : c.folders) std::filesystem::create_directories(dir.Path() + folder);
        if (c.record) WriteFile(dir.Path() + "players.txt", c.record);
        PlayersFolder folder(dir.Path());
        EXPECT_EQ(c.next, folder.NextId()) << c.folders[0];
        if (c.noted)
            EXPECT_TRUE(Noted(folder, c.noted)) << c.noted;
        else
            EXPECT_TRUE(folder.Notes().empty()) << c.folders[0] << ": " << folder.Notes()[0];
        // A new player is made with that id.
        int id = 0;
        std::string error;
        ASSERT_TRUE(folder.Create("Zed", 0, 0, id, error)) << error;
        EXPECT_EQ(c.next, id);
    }
}

}  // namespace
