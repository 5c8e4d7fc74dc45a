// Helpers for end-to-end tests that run the host program: a temporary
// directory removed at the end, whole-file reads and a host run whose output
// goes to a log file. A test target that defines ZOQ_HOST_PROGRAM,
// ZOQ_GAME_MODULE and ZOQ_TITLE_DIR also gets RunGameModule, which fails the
// test when the run asked for a file the title does not have.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestDirs.h"

namespace zoq_test {

// A fresh directory under /tmp named after p_szPrefix, removed with all it
// holds when the object goes. Path() ends in '/', or is empty when the
// directory could not be made.
class TempDir {
public:
    explicit TempDir(const char* p_szPrefix)
    {
        std::string sTemplate = std::string("/tmp/") + p_szPrefix + "_XXXXXX";
        const char* szDir = mkdtemp(&sTemplate[0]);
        m_sPath = szDir != nullptr ? std::string(szDir) + "/" : std::string();
    }
    ~TempDir() { RemoveTree(m_sPath); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

// The whole file, or "" when it cannot be read.
inline std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& p_sText)
{
    std::vector<std::string> lines;
    std::istringstream in(p_sText);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs p_szProgram with p_sArgs (quoted by the caller), its output and errors
// to p_sLogPath; the exit code, or -1 when it did not exit normally. The
// program inherits the test's environment, leak check included.
inline int RunLogged(const char* p_szProgram, const std::string& p_sArgs, const std::string& p_sLogPath)
{
    const std::string sCommand = std::string("'") + p_szProgram + "' " + p_sArgs + " >'" + p_sLogPath + "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

// How many times p_sText stands in p_sLog.
inline int Count(const std::string& p_sLog, const std::string& p_sText)
{
    int n = 0;
    for (size_t at = p_sLog.find(p_sText); at != std::string::npos; at = p_sLog.find(p_sText, at + 1)) ++n;
    return n;
}

inline bool Has(const std::string& p_sLog, const std::string& p_sText)
{
    return p_sLog.find(p_sText) != std::string::npos;
}

// Whether the parts stand in p_sText in this order (others may stand between them).
inline bool InOrder(const std::string& p_sText, const std::vector<std::string>& p_lParts)
{
    size_t pos = 0;
    for (const std::string& part : p_lParts) {
        pos = p_sText.find(part, pos);
        if (pos == std::string::npos) return false;
        pos += part.size();
    }
    return true;
}

// Player 1's save folder in p_dir ("players/1/zoq/"), made and given the
// prepared saves gamesave_3.save and permsave_3.save from p_sFrom.
inline std::string PreparePlayer(const TempDir& p_dir, const std::string& p_sFrom)
{
    const std::string zoq = p_dir.Path() + "players/1/zoq/";
    MakeDirs(zoq);
    for (const char* szSave : {"gamesave_3.save", "permsave_3.save"})
        std::ofstream(zoq + szSave, std::ios::binary) << ReadFile(p_sFrom + szSave);
    return zoq;
}

// The host's screenshot of frame p_iFrame in p_dir.
inline std::string Shot(const TempDir& p_dir, int p_iFrame)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "frame-%06d.png", p_iFrame);
    return p_dir.Path() + sz;
}

// Whether the failed open on p_sLine is the probe that ends a flight layer's
// numbered pictures: "DIR/NAME_0K.png" after the layer found K - 1 >= 1
// pictures in DIR ("LoadGFX : Found K-1 files in DIR").
inline bool IsLayerEndProbe(const std::string& p_sLine, const std::string& p_sLog)
{
    const size_t q = p_sLine.find('"');
    const size_t e = q == std::string::npos ? q : p_sLine.find('"', q + 1);
    if (e == std::string::npos) return false;
    const std::string path = p_sLine.substr(q + 1, e - q - 1);
    const size_t slash = path.rfind('/'), under = path.rfind('_'), dot = path.rfind(".png");
    if (slash == std::string::npos || under == std::string::npos || dot == std::string::npos || under < slash ||
        dot != path.size() - 4)
        return false;
    const int k = std::atoi(path.substr(under + 1, dot - under - 1).c_str());
    return k >= 2 && p_sLog.find("Found " + std::to_string(k - 1) + " files in " + path.substr(0, slash) + "\n") !=
                         std::string::npos;
}

// The lines of a run's log that say a file the run asked for is not in the
// title p_sTitleDir: a picture, screen or sound of the title that failed to
// open (the ".zut" tried before its ".png" and the probe past a layer's last
// picture are not; nor are the player's own files), or a layer without
// pictures.
inline std::string MissingTitleFiles(const std::string& p_sLog, const std::string& p_sTitleDir)
{
    std::istringstream in(p_sLog);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const bool bOpen =
            line.find("Failed to open file") != std::string::npos && line.find("\"" + p_sTitleDir) != std::string::npos;
        const bool bProbe = line.find(".zut\"") != std::string::npos || IsLayerEndProbe(line, p_sLog);
        if ((bOpen && !bProbe) || line.find("no files found for this layer") != std::string::npos ||
            line.find("FG_Layer: no pictures") != std::string::npos ||
            line.find("Failed to load sound file") != std::string::npos)
            out += line + "\n";
    }
    return out;
}

struct HostRun {
    int iExit = -1;
    std::string sLog;
};

#if defined(ZOQ_HOST_PROGRAM) && defined(ZOQ_GAME_MODULE) && defined(ZOQ_TITLE_DIR)
// The game module in the host on the sample title, with p_sArgs between the
// title and the module; the log is "host.log" in p_dir. The clock is pinned
// so that a run repeats exactly. Only the frames saved as screenshots are
// drawn at full size (the others still make every GL call, into a 1x1
// surface): rasterising frames nobody looks at was half of a run's time.
inline HostRun RunGameModule(const TempDir& p_dir, const std::string& p_sArgs)
{
    HostRun r;
    const std::string sLog = p_dir.Path() + "host.log";
    r.iExit = RunLogged(ZOQ_HOST_PROGRAM,
                        std::string("--title '") + ZOQ_TITLE_DIR + "' --clock-start 0 --draw-shots-only " + p_sArgs +
                            " '" + ZOQ_GAME_MODULE + "'",
                        sLog);
    r.sLog = ReadFile(sLog);
    // Every run on the sample title checks that the title has every file the
    // run asked for.
    const std::string missing = MissingTitleFiles(r.sLog, ZOQ_TITLE_DIR);
    if (!missing.empty()) ADD_FAILURE() << "files the run asked for are not in the title:\n" << missing;
    return r;
}

inline std::string MissingTitleFiles(const std::string& p_sLog)
{
    return MissingTitleFiles(p_sLog, ZOQ_TITLE_DIR);
}

// RunGameModule with the players' folders under "players/" in p_dir and the
// screenshots in p_dir.
inline HostRun RunWithPlayers(const TempDir& p_dir, const std::string& p_sArgs)
{
    return RunGameModule(
        p_dir, "--player-data '" + p_dir.Path() + "players/' --screenshot-dir '" + p_dir.Path() + "' " + p_sArgs);
}
#endif

}  // namespace zoq_test
