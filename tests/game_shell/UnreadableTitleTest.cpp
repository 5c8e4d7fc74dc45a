// End to end: the game module in the host on a title it cannot read. The run
// ends with the reason in the log and the host's status 5, before anything of
// the player's is written: the saves stay byte for byte, and no activity
// record, status file or new save appears.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "support/HostRun.h"
#include "support/TestDirs.h"

namespace {

struct UnreadableTempDir : zoq_test::TempDir {
    UnreadableTempDir() : zoq_test::TempDir("zoq_unreadable") {}
};

// Every file under p_sDir (recursively) with its content.
std::map<std::string, std::string> FilesUnder(const std::string& p_sDir)
{
    std::map<std::string, std::string> files;
    const std::string list = p_sDir + "../files.txt";
    std::system(("cd '" + p_sDir + "' && find . -type f | sort > '" + list + "'").c_str());
    for (const std::string& name : zoq_test::Lines(zoq_test::ReadFile(list)))
        files[name] = zoq_test::ReadFile(p_sDir + name);
    return files;
}

std::string Prefix(const std::string& p_sText, size_t p_uSize)
{
    return p_sText.substr(0, p_uSize);
}

std::string Noise(size_t p_uSize)
{
    std::string bytes(p_uSize, '\0');
    uint32_t x = 88172645u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

TEST(UnreadableTitleTest, TheRunEndsWithAReasonBeforeAnythingOfThePlayersIsWritten)
{
    const std::string archive = zoq_test::ReadFile(std::string(ZOQ_TITLE_DIR) + "data.arc");
    ASSERT_GT(archive.size(), 1000u);
    enum Kind { kNoFile, kBytes, kFolder, kPipe, kDevice };
    struct Case {
        const char* m_szName;
        Kind m_eKind;
        std::string m_sBytes;
        const char* m_szWhy;
        const char* m_szDetail = nullptr;  // a line of the log that names the fault more closely
    };
    const Case cases[] = {
        {"an empty title folder", kNoFile, "", "it has no data.arc, nor its files"},
        {"an empty data.arc", kBytes, "", "its data.arc is not an archive that can be read"},
        {"data.arc cut in half", kBytes, Prefix(archive, archive.size() / 2), "its data.arc is not an archive"},
        {"data.arc of noise", kBytes, Noise(65536), "its data.arc is not an archive"},
        {"a folder named data.arc", kFolder, "", "its data.arc is not an archive"},
        // The last entry's data runs to the end of the file: cut, it does not unpack whole.
        {"data.arc missing its last 1,000 bytes", kBytes, Prefix(archive, archive.size() - 1000),
         "its data.arc is not an archive", "Archive data.arc is cut short"},
        // Neither blocks the start: a pipe is not opened to wait for a writer.
        {"a named pipe as data.arc", kPipe, "", "its data.arc is not a regular file"},
        {"data.arc linked to /dev/zero", kDevice, "", "its data.arc is not a regular file"},
    };
    for (const Case& c : cases) {
        UnreadableTempDir dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string title = dir.Path() + "title/";
        const std::string players = dir.Path() + "players/";
        mkdir(title.c_str(), 0755);
        if (c.m_eKind == kBytes) std::ofstream(title + "data.arc", std::ios::binary) << c.m_sBytes;
        if (c.m_eKind == kFolder) mkdir((title + "data.arc").c_str(), 0755);
        if (c.m_eKind == kPipe) {
            ASSERT_EQ(0, mkfifo((title + "data.arc").c_str(), 0644));
        }
        if (c.m_eKind == kDevice) {
            ASSERT_EQ(0, symlink("/dev/zero", (title + "data.arc").c_str()));
        }
        const std::string zoq = players + "1/zoq/";
        zoq_test::MakeDirs(zoq);
        std::ofstream(zoq + "gamesave_3.save", std::ios::binary) << "<save>kept</save>\n";
        std::ofstream(zoq + "Curric.save", std::ios::binary) << "<CurriculumStatusSaveFile/>\n";
        std::ofstream(players + "1/activity.log", std::ios::binary) << "TitleStart product=1\n";
        const std::map<std::string, std::string> before = FilesUnder(players);

        const std::string log = dir.Path() + "host.log";
        const int status = zoq_test::RunLogged(
            ZOQ_HOST_PROGRAM,
            "--title '" + title + "' --player-data '" + players + "' --frames 60 '" ZOQ_GAME_MODULE "'", log);
        const std::string text = zoq_test::ReadFile(log);
        EXPECT_EQ(5, status) << c.m_szName << "\n" << text;
        EXPECT_TRUE(zoq_test::Has(text, "cannot be read: " + std::string(c.m_szWhy))) << c.m_szName << "\n" << text;
        EXPECT_TRUE(zoq_test::Has(text, "zoqhost: the app could not run")) << c.m_szName << "\n" << text;
        if (c.m_szDetail != nullptr) {
            EXPECT_TRUE(zoq_test::Has(text, c.m_szDetail)) << c.m_szName << "\n" << text;
        }
        const std::map<std::string, std::string> after = FilesUnder(players);
        for (const auto& file : after) {
            auto was = before.find(file.first);
            EXPECT_TRUE(was != before.end() && was->second == file.second) << c.m_szName << ": " << file.first;
        }
        EXPECT_EQ(before.size(), after.size()) << c.m_szName;
    }
}

}  // namespace
