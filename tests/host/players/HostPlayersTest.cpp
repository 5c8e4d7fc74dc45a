// The players' folder as the app manager keeps it, and what the players'
// screen does with a child's and a grown-up's presses, in the test's own
// process: new players, ids, names, rename, grade, removal, damaged
// profiles, writes that fail or are killed half way, and the grown-ups' gate.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "PlayersFolder.h"
#include "PlayersFlow.h"
#include "HostTestSupport.h"
#include "StandIn.h"

namespace {

using hosttest::AnswerOf;
using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;
using zoqhost::PlayerEntry;
using zoqhost::PlayersFlow;
using zoqhost::PlayersFolder;
using Key = zoqhost::PlayersFlow::Key;

std::vector<std::string> Names(const PlayersFolder& p_folder)
{
    std::vector<PlayerEntry> players;
    std::string error;
    EXPECT_TRUE(p_folder.List(players, error)) << error;
    std::vector<std::string> names;
    for (const PlayerEntry& player : players) names.push_back(player.ShownName());
    return names;
}

std::vector<std::string> Entries(const std::string& p_sDir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(p_sDir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostPlayers, NewPlayersGetTheirOwnFolderAndTheMostRecentComesFirst)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    int mia = 0, noah = 0;
    std::string error;
    ASSERT_TRUE(folder.Create("Mia", 5, 2, mia, error)) << error;
    ASSERT_TRUE(folder.Create("Noah", 0, -1, noah, error)) << error;
    EXPECT_EQ(1, mia);
    EXPECT_EQ(2, noah);
    EXPECT_EQ("name=Mia\npicture=5\ngrade=2\n", ReadFile(dir.Path() + "1/profile.txt"));
    EXPECT_EQ("name=Noah\npicture=0\n", ReadFile(dir.Path() + "2/profile.txt"));
    // Never played: the newest first. Then whoever played last.
    EXPECT_EQ((std::vector<std::string>{"Noah", "Mia"}), Names(folder));
    ASSERT_TRUE(folder.MarkPlayed(mia, error));
    EXPECT_EQ((std::vector<std::string>{"Mia", "Noah"}), Names(folder));
    ASSERT_TRUE(folder.MarkPlayed(noah, error));
    EXPECT_EQ((std::vector<std::string>{"Noah", "Mia"}), Names(folder));
    EXPECT_EQ(2, folder.FindByName("noah"));
    EXPECT_EQ(0, folder.FindByName("Noa"));
    // The guest is never a player of the list, nor a mark in the record.
    ASSERT_TRUE(folder.MarkPlayed(zoqhost::kGuestPlayer, error));
    EXPECT_EQ(std::string::npos, ReadFile(dir.Path() + "players.txt").find(" 3"));
}

TEST(HostPlayers, IdsAreNeverGivenTwiceNorTheGuests)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    std::vector<int> ids;
    for (const char* name : {"Ann", "Ben", "Cai"}) {
        ASSERT_TRUE(folder.Create(name, 0, 0, id, error)) << error;
        ids.push_back(id);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 4}), ids);
    ASSERT_TRUE(folder.Remove(4, "2026-12-16", error)) << error;
    EXPECT_EQ(5, folder.NextId());
    // The record lost: the folders in use and moved aside still count.
    std::filesystem::remove(dir.Path() + "players.txt");
    EXPECT_EQ(5, folder.NextId());
    // A player made by id on the command line is above them too.
    std::filesystem::create_directory(dir.Path() + "7");
    EXPECT_EQ(8, folder.NextId());
    // The guest's folder left by an older run is not a player.
    std::filesystem::create_directory(dir.Path() + "3");
    EXPECT_EQ((std::vector<std::string>{"Player 7", "Ben", "Ann"}), Names(folder));
}

TEST(HostPlayers, NamesAreOneToTwentyCharactersAndUniqueIgnoringCase)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    ASSERT_TRUE(folder.Create("Mia", 0, 0, id, error));
    const struct {
        const char* name;
        int except;
        const char* problem;
    } cases[] = {
        {"", 0, "The name is empty."},
        {"Abcdefghijklmnopqrst", 0, ""},
        {"Abcdefghijklmnopqrstu", 0, "The name is longer than 20 characters."},
        {"Zo\xC3\xAB", 0, ""},  // three characters, four bytes
        {"Mia\nB", 0, "The name holds a control character."},
        {"Mi\xFF", 0, "The name is not UTF-8 text."},
        {"\xC0\xAF", 0, "The name is not UTF-8 text."},  // a slash written long
        {"mia", 0, "Another player has that name."},
        {"MIA", 1, ""},  // a player may change the case of its own name
    };
    for (const auto& c : cases) EXPECT_EQ(c.problem, folder.NameProblem(c.name, c.except)) << c.name;
    EXPECT_FALSE(folder.Create("mia", 0, 0, id, error));
    EXPECT_EQ("Another player has that name.", error);
    EXPECT_EQ((std::vector<std::string>{"1", "players.txt"}), Entries(dir.Path()));
}

TEST(HostPlayers, ChangesKeepEveryOtherLineOfTheProfile)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::filesystem::create_directory(dir.Path() + "1");
    // A profile of a later version: a key this one does not know stays.
    WriteFile(dir.Path() + "1/profile.txt",
              "grade=1\nbadge=3 2026-12-16T09:10:11+01:00\nname=Old\ncolour-theme=night\n");
    std::string error;
    ASSERT_TRUE(folder.Rename(1, "Ava", error)) << error;
    ASSERT_TRUE(folder.SetGrade(1, 255, error)) << error;
    ASSERT_TRUE(folder.SetPicture(1, 23, error)) << error;
    EXPECT_EQ("grade=255\nbadge=3 2026-12-16T09:10:11+01:00\nname=Ava\ncolour-theme=night\npicture=23\n",
              ReadFile(dir.Path() + "1/profile.txt"));
    EXPECT_FALSE(folder.SetGrade(1, 9, error));
    EXPECT_FALSE(folder.SetPicture(1, zoqhost::kPictureCount, error));
    EXPECT_FALSE(folder.Rename(2, "Bo", error));
    EXPECT_FALSE(folder.Rename(3, "Bo", error));
}

TEST(HostPlayers, ARemovedPlayerIsMovedAsideDatedNeverDeleted)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    ASSERT_TRUE(folder.Create("Mia", 0, 2, id, error));
    WriteFile(dir.Path() + "1/activity.log", "a line\n");
    std::filesystem::create_directories(dir.Path() + "removed/1-2026-12-16");
    ASSERT_TRUE(folder.Remove(1, "2026-12-16", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "1"));
    EXPECT_EQ("a line\n", ReadFile(dir.Path() + "removed/1-2026-12-16-2/activity.log"));
    EXPECT_EQ("name=Mia\npicture=0\ngrade=2\n", ReadFile(dir.Path() + "removed/1-2026-12-16-2/profile.txt"));
    EXPECT_TRUE(Names(folder).empty());
    EXPECT_FALSE(folder.Remove(1, "2026-12-16", error));
}

TEST(HostPlayers, APlayerWhoseProfileCannotBeReadIsListedAndPlayable)
{
    TempDir dir;
    for (const char* sub : {"5", "6", "8", "removed/2-2026-01-01", ".new-9.abcdef"})
        std::filesystem::create_directories(dir.Path() + sub);
    WriteFile(dir.Path() + "6/profile.txt", std::string("\x01\x02garbage\xFF\n", 11));
    WriteFile(dir.Path() + "8/profile.txt", "grade=3\n");
    PlayersFolder folder(dir.Path());
    std::vector<PlayerEntry> players;
    std::string error;
    ASSERT_TRUE(folder.List(players, error));
    std::map<int, bool> readable;
    for (const PlayerEntry& player : players) readable[player.m_iId] = player.m_bReadable;
    // A missing and a damaged profile are said; a profile without a name is read.
    EXPECT_EQ((std::map<int, bool>{{5, false}, {6, false}, {8, true}}), readable);
    EXPECT_EQ((std::vector<std::string>{"Player 8", "Player 6", "Player 5"}), Names(folder));
    // The half-made folder goes; the removed one stays.
    EXPECT_EQ(1, folder.RemoveUnfinished());
    EXPECT_EQ((std::vector<std::string>{"5", "6", "8", "removed"}), Entries(dir.Path()));
    EXPECT_EQ(9, folder.NextId());
}

TEST(HostPlayers, AFailedWriteLeavesNothingHalfMade)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    ASSERT_TRUE(folder.Create("Mia", 0, 2, id, error));
    const std::string profile = ReadFile(dir.Path() + "1/profile.txt");
    for (standin::AtomicFault fault :
         {standin::AtomicFault::Flush, standin::AtomicFault::Sync, standin::AtomicFault::Rename}) {
        // A disk that fails the write of a new player: nothing of it is left.
        standin::InjectAtomicFault(fault);
        EXPECT_FALSE(folder.Create("Noah", 0, 1, id, error));
        standin::InjectAtomicFault(standin::AtomicFault::Off);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ((std::vector<std::string>{"1", "players.txt"}), Entries(dir.Path()));
        EXPECT_EQ((std::vector<std::string>{"Mia"}), Names(folder));
        standin::InjectAtomicFault(fault);
        EXPECT_FALSE(folder.Rename(1, "Ava", error));
        standin::InjectAtomicFault(standin::AtomicFault::Off);
        EXPECT_EQ(profile, ReadFile(dir.Path() + "1/profile.txt"));
    }
}

// A child's first player made while the game is killed at any moment: the
// players' folder always reads, every player in it is whole, and no id is
// given twice.
TEST(HostPlayers, AKillAtAnyStepLeavesThePlayersFolderReadable)
{
    TempDir dir;
    const std::string root = dir.Path() + "players/";
    std::filesystem::create_directory(root);
    std::set<int> seen;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayersFolder folder(root);
            std::string error;
            int id = 0;
            for (int n = 0; n < 1000; ++n)
                folder.Create("P" + std::to_string(round) + "x" + std::to_string(n), 0, 0, id, error);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 9000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        PlayersFolder folder(root);
        folder.RemoveUnfinished();
        std::vector<PlayerEntry> players;
        std::string error;
        ASSERT_TRUE(folder.List(players, error)) << error;
        for (const PlayerEntry& player : players) {
            EXPECT_TRUE(player.m_bReadable && !player.m_sName.empty()) << player.m_iId;
            EXPECT_NE(zoqhost::kGuestPlayer, player.m_iId);
        }
        const int next = folder.NextId();
        for (const PlayerEntry& player : players) EXPECT_LT(player.m_iId, next);
        for (const std::string& name : Entries(root))
            EXPECT_TRUE(name == "players.txt" || std::isdigit(static_cast<unsigned char>(name[0]))) << name;
        seen.insert(next);
    }
}

// The screen's flow, on a font that draws printable ASCII.
struct Flow {
    explicit Flow(const std::string& p_sRoot, uint32_t p_uSeed = 7) : flow(p_sRoot, p_uSeed, nullptr) {}
    Flow& Press(std::initializer_list<Key> p_keys)
    {
        for (Key key : p_keys) flow.Press(key);
        return *this;
    }
    // The row showing p_sText, chosen by the keys.
    Flow& Choose(const std::string& p_sText)
    {
        const auto& rows = flow.Rows();
        int target = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].m_sText == p_sText) target = static_cast<int>(i);
        EXPECT_GE(target, 0) << p_sText;
        while (flow.Selected() < target) flow.Press(Key::Down);
        while (flow.Selected() > target) flow.Press(Key::Up);
        flow.Press(Key::A);
        return *this;
    }
    PlayersFlow flow;
};

TEST(HostPlayersFlow, AFirstRunMakesTheFirstPlayerAndPlaysAsIt)
{
    TempDir dir;
    Flow f(dir.Path());
    EXPECT_EQ(PlayersFlow::Screen::Name, f.flow.CurrentScreen());
    f.flow.Type("Zo\xC3\xAB");  // a letter the font lacks is refused, and said
    EXPECT_EQ("Zo", f.flow.Field());
    EXPECT_EQ("That letter cannot be written here.", f.flow.Message());
    f.flow.Type("e and a very long name");
    EXPECT_EQ("Zoe and a very long ", f.flow.Field());
    EXPECT_EQ("A name has at most 20 letters.", f.flow.Message());
    f.Press({Key::B, Key::A});
    EXPECT_EQ(PlayersFlow::Screen::Picture, f.flow.CurrentScreen());
    f.Choose("Cupcake on blue").Choose("Grade 2");
    ASSERT_TRUE(f.flow.Done());
    EXPECT_EQ(1, f.flow.Chosen());
    EXPECT_EQ("name=Zoe and a very long\npicture=7\ngrade=2\n", ReadFile(dir.Path() + "1/profile.txt"));
}

// Typed text that is not UTF-8 (a lone or cut lead byte, a Latin-1 byte, an
// overlong form) is refused byte by byte with the letter after it kept, so
// that the field, and the profile made from it, only hold whole characters,
// even with a font that draws every Latin-1 letter.
TEST(HostPlayersFlow, TypedBytesThatAreNoCharacterAreRefused)
{
    struct Case {
        const char* m_pTyped;
        const char* m_pField;
    };
    const Case cases[] = {
        {"Zo\xC3"
         "A",
         "ZoA"},           // a lead byte cut short by a letter
        {"Zo\xE9", "Zo"},  // é as Latin-1, not UTF-8
        {"Zo\xFF"
         "e",
         "Zoe"},                       // a byte no UTF-8 text holds
        {"Zo\xC1\x81", "Zo"},          // 'A' in an overlong form
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},  // ë, whole
    };
    for (const Case& c : cases) {
        TempDir dir;
        PlayersFlow flow(dir.Path(), 7, [](uint32_t p_uCode) { return p_uCode >= 0x20 && p_uCode < 0x100; });
        ASSERT_EQ(PlayersFlow::Screen::Name, flow.CurrentScreen());
        flow.Type(c.m_pTyped);
        EXPECT_EQ(c.m_pField, flow.Field()) << c.m_pTyped;
    }
}

// A players' folder that cannot be written: said on the screen, and the
// child can try again; nothing is half made.
TEST(HostPlayersFlow, AFolderThatCannotBeWrittenIsSaid)
{
    TempDir dir;
    Flow f(dir.Path());
    f.flow.Type("Mia");
    f.Press({Key::A, Key::A});
    ASSERT_EQ(PlayersFlow::Screen::Grade, f.flow.CurrentScreen());
    standin::InjectAtomicFault(standin::AtomicFault::Sync);
    f.Press({Key::A});
    standin::InjectAtomicFault(standin::AtomicFault::Off);
    EXPECT_FALSE(f.flow.Done());
    EXPECT_EQ(PlayersFlow::Screen::Grade, f.flow.CurrentScreen());
    EXPECT_EQ("cannot write players.txt: nothing was changed.", f.flow.Message());
    EXPECT_TRUE(Entries(dir.Path()).empty());
    f.Press({Key::A});
    EXPECT_TRUE(f.flow.Done());
    EXPECT_EQ(1, f.flow.Chosen());
}

TEST(HostPlayersFlow, LettersArePickedOneByOneWithTheDpad)
{
    TempDir dir;
    Flow f(dir.Path());
    // Up starts on A; Down steps to B; Right adds a letter; Up from A wraps to the last.
    f.Press({Key::Up, Key::Down, Key::Right, Key::Down, Key::Down, Key::Right, Key::Up});
    EXPECT_EQ("BC'", f.flow.Field());
    f.Press({Key::Left, Key::A});
    EXPECT_EQ(PlayersFlow::Screen::Picture, f.flow.CurrentScreen());
}

TEST(HostPlayersFlow, TheListHasThePlayersNewPlayerGuestAndGrownUps)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    // A hundred players, written as the folder keeps them (ids 1 to 101, not 3).
    for (int n = 0; n < 100; ++n) {
        const std::string folderName = std::to_string(n < 2 ? n + 1 : n + 2);
        std::filesystem::create_directory(dir.Path() + folderName);
        WriteFile(dir.Path() + folderName + "/profile.txt", "name=Child " + std::to_string(n) + "\n");
    }
    ASSERT_TRUE(folder.MarkPlayed(5, error));
    Flow f(dir.Path());
    ASSERT_EQ(103u, f.flow.Rows().size());
    EXPECT_EQ("Child 3", f.flow.Rows()[0].m_sText);  // id 5: the last to play, selected
    EXPECT_EQ(0, f.flow.Selected());
    for (int n = 0; n < 120; ++n) f.flow.Press(Key::Down);
    EXPECT_EQ(102, f.flow.Selected());
    EXPECT_EQ("Grown-ups", f.flow.Rows()[102].m_sText);
    f.Choose("Guest");
    ASSERT_TRUE(f.flow.Done());
    EXPECT_EQ(zoqhost::kGuestPlayer, f.flow.Chosen());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "3"));
}

// A family of one child, Mia, on a clock of the test's.
struct MiasFlow {
    explicit MiasFlow(uint64_t p_uNow) : now(p_uNow), f(MakeMia(dir.Path()), 12345)
    {
        f.flow.SetClock([this] { return now; });
    }
    static const std::string& MakeMia(const std::string& p_sRoot)
    {
        std::string error;
        int id = 0;
        EXPECT_TRUE(PlayersFolder(p_sRoot).Create("Mia", 0, 1, id, error)) << error;
        return p_sRoot;
    }
    TempDir dir;
    uint64_t now;
    Flow f;
};

TEST(HostPlayersFlow, AWrongAnswerKeepsTheCornerShut)
{
    MiasFlow mia(0);
    Flow& f = mia.f;
    uint64_t& now = mia.now;
    f.Choose("Grown-ups");
    ASSERT_EQ(PlayersFlow::Screen::Gate, f.flow.CurrentScreen());
    const int answer = AnswerOf(f.flow.Hint());
    f.flow.Type(std::to_string(answer + 1));
    f.Press({Key::A});
    EXPECT_EQ(PlayersFlow::Screen::Gate, f.flow.CurrentScreen());
    EXPECT_EQ("That is not the answer: the next question comes in 5 seconds.", f.flow.Message());
    now += 5000000;
    EXPECT_TRUE(f.flow.Tick());
    f.flow.Type("ab");  // only digits answer it
    EXPECT_EQ("", f.flow.Field());
    EXPECT_EQ("Only digits answer it.", f.flow.Message());
    f.flow.Type(std::to_string(AnswerOf(f.flow.Hint())));
    f.Press({Key::A});
    EXPECT_EQ(PlayersFlow::Screen::Corner, f.flow.CurrentScreen());
}

TEST(HostPlayersFlow, TheGrownUpsCornerRenamesRegradesAndRemoves)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    ASSERT_TRUE(folder.Create("Mia", 0, 1, id, error));
    ASSERT_TRUE(folder.Create("Noah", 4, 0, id, error));
    Flow f(dir.Path(), 99);
    f.Choose("Grown-ups");
    f.flow.Type(std::to_string(AnswerOf(f.flow.Hint())));
    f.Press({Key::A}).Choose("Mia").Choose("Change the name");
    ASSERT_EQ("Mia", f.flow.Field());
    f.Press({Key::B, Key::B, Key::B});
    f.flow.Type("noah");
    f.Press({Key::A});
    EXPECT_EQ("Another player has that name.", f.flow.Message());
    f.Press({Key::B, Key::B, Key::B, Key::B});
    f.flow.Type("Ava");
    f.Press({Key::A});
    EXPECT_EQ(PlayersFlow::Screen::PlayerMenu, f.flow.CurrentScreen());
    // The grade: said before it is done, and "No" keeps it.
    f.Choose("Change the grade").Choose("Grade 3");
    EXPECT_EQ("Change Ava's grade to Grade 3?", f.flow.Title());
    EXPECT_NE(std::string::npos, f.flow.Hint().find("start again from the new grade"));
    EXPECT_EQ(1, f.flow.Selected());
    f.Choose("No").Choose("Change the grade").Choose("Grade 3").Choose("Yes, change the grade");
    EXPECT_EQ("name=Ava\npicture=0\ngrade=3\n", ReadFile(dir.Path() + "1/profile.txt"));
    // Removal names the child, and a slip of A keeps it.
    f.Choose("Remove Ava");
    EXPECT_EQ("Remove Ava?", f.flow.Title());
    f.Press({Key::A});
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "1"));
    f.Choose("Remove Ava").Choose("Yes, remove Ava");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "1"));
    EXPECT_EQ("name=Ava\npicture=0\ngrade=3\n",
              ReadFile(dir.Path() + "removed/1-" + zoqhost::TodayDate() + "/profile.txt"));
    EXPECT_EQ(PlayersFlow::Screen::Corner, f.flow.CurrentScreen());
    f.Choose("Progress report");
    EXPECT_TRUE(f.flow.TakeReportRequest());
    f.Choose("Back");
    EXPECT_EQ((std::vector<std::string>{"Noah", "New player", "Guest", "Grown-ups"}), [&] {
        std::vector<std::string> texts;
        for (const auto& row : f.flow.Rows()) texts.push_back(row.m_sText);
        return texts;
    }());
}

}  // namespace

// A still page changes only with input; the gate's countdown changes each
// whole second of its wait and when the question comes, and NextChangeUsec
// says when, to the microsecond: at that time Tick shows a change, a
// microsecond before it none. Times are exact from the wait's rule: 5 s
// after the first wrong answer, 10 s after the second.
TEST(HostPlayersFlow, AStillPageChangesOnlyWithInputButTheCountdownEverySecond)
{
    MiasFlow mia(1000000000);
    Flow& f = mia.f;
    uint64_t& now = mia.now;
    EXPECT_EQ(PlayersFlow::kNoChange, f.flow.NextChangeUsec()) << "who is playing";
    f.Choose("Grown-ups");
    ASSERT_EQ(PlayersFlow::Screen::Gate, f.flow.CurrentScreen());
    EXPECT_EQ(PlayersFlow::kNoChange, f.flow.NextChangeUsec()) << "a question asked waits for its answer";
    for (int wrong = 1; wrong <= 2; ++wrong) {
        f.flow.Type(std::to_string(AnswerOf(f.flow.Hint()) + 1));
        const uint64_t answered = now;
        f.Press({Key::A});
        const int wait = wrong == 1 ? 5 : 10;
        ASSERT_EQ(wait, f.flow.GateSecondsLeft());
        for (int shown = wait; shown >= 1; --shown) {
            // The next change: one second fewer, or the question.
            const uint64_t at = answered + static_cast<uint64_t>(wait - shown + 1) * 1000000;
            ASSERT_EQ(at, f.flow.NextChangeUsec()) << shown << " seconds left";
            now = at - 1;
            EXPECT_FALSE(f.flow.Tick()) << shown;
            EXPECT_EQ(shown, f.flow.GateSecondsLeft());
            now = at;
            EXPECT_TRUE(f.flow.Tick()) << shown;
            EXPECT_EQ(shown - 1, f.flow.GateSecondsLeft());
        }
        EXPECT_EQ(PlayersFlow::kNoChange, f.flow.NextChangeUsec()) << "the question is asked";
    }
    // Leaving the gate: nothing changes by itself on the list.
    f.flow.GoBack();
    EXPECT_EQ(PlayersFlow::kNoChange, f.flow.NextChangeUsec());
}
