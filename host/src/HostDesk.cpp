/*
 * Works out per-user directories from the environment, keeps window settings in a small text file
 * of "key value" lines, and locks a folder against a second run. Reading fills a local copy and
 * hands it over only once the whole text has been understood, so a caller gets either the file's
 * values or the defaults. Writing builds the full text in memory before the atomic file calls see
 * it. A new setting needs a branch in ApplyLine and a line in DeskSettingsText, or it will not
 * survive the round trip.
 */
#include "HostDesk.h"

#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zoqhost {

namespace {

// A settings file is a few short lines; anything longer is not ours.
const std::streamsize kMaxSettingsBytes = 4096;
const int kMaxWindowSide = 16384;

std::string WithSlash(const std::string& p_sPath)
{
    return !p_sPath.empty() && p_sPath.back() == '/' ? p_sPath : p_sPath + "/";
}

// $<p_szVariable>/zoq/ when that is absolute, else $HOME/<p_szFallback>/zoq/.
std::string XdgDir(const char* p_szVariable, const char* p_szFallback)
{
    const char* dir = std::getenv(p_szVariable);
    if (dir && dir[0] == '/') return WithSlash(dir) + "zoq/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return WithSlash(home) + p_szFallback + "zoq/";
    return "";
}

// Digits only, so a sign, a space or an empty text is refused, and at most six of them, so atoi
// cannot overflow: "1000000" fails on its length alone. p_rValue is already overwritten when the
// range check fails, so pass a copy that can be thrown away.
bool ParseWhole(const std::string& p_sText, int p_iMin, int p_iMax, int& p_rValue)
{
    if (p_sText.empty() || p_sText.size() > 6 || p_sText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    p_rValue = std::atoi(p_sText.c_str());
    return p_rValue >= p_iMin && p_rValue <= p_iMax;
}

// One "key value" line into p_rSettings; false when it is not understood.
bool ApplyLine(const std::string& p_sKey, const std::string& p_sValue, DeskSettings& p_rSettings)
{
    if (p_sKey == "window") {
        // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2",
        // which ParseWhole refuses.
        const size_t x = p_sValue.find('x');
        return x != std::string::npos && ParseWhole(p_sValue.substr(0, x), 1, kMaxWindowSide, p_rSettings.m_iWidth) &&
               ParseWhole(p_sValue.substr(x + 1), 1, kMaxWindowSide, p_rSettings.m_iHeight);
    }
    if (p_sKey == "fullscreen") {
        p_rSettings.m_bFullscreen = p_sValue == "yes";
        return p_sValue == "yes" || p_sValue == "no";
    }
    if (p_sKey == "volume") return ParseWhole(p_sValue, 0, 100, p_rSettings.m_iVolume);
    return false;
}

}  // namespace

std::string DesktopConfigDir()
{
    return XdgDir("XDG_CONFIG_HOME", ".config/");
}

std::string DesktopStateDir()
{
    return XdgDir("XDG_STATE_HOME", ".local/state/");
}

bool MakeDirectories(const std::string& p_sPath, std::string& p_rError)
{
    // Trailing slashes go first, or the search for the parent below would find the same directory
    // again. A lone "/" is kept.
    std::string path = p_sPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat info;
    if (path.empty() || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) return true;
    const size_t slash = path.find_last_of('/');
    // Parents are made first: for "/a/b/c" with only "/a" there, the call for "/a/b" makes that,
    // then this one adds "c". A slash at position 0 means the parent is the root, which ends the
    // recursion.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash), p_rError)) return false;
    // EEXIST is let through because another process may have made the directory since the look
    // above; the stat below tells whether it really is one.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        p_rError = std::strerror(errno);
        return false;
    }
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        p_rError = "not a directory";
        return false;
    }
    return true;
}

bool ReadDeskSettings(const std::string& p_sPath, DeskSettings& p_rSettings, std::string& p_rError)
{
    p_rSettings = DeskSettings();
    std::ifstream in(p_sPath, std::ios::binary);
    if (!in) return true;
    std::string text(static_cast<size_t>(kMaxSettingsBytes) + 1, '\0');
    // Asks for one byte over the limit, so 4096 bytes pass and a count of 4097 shows the file is
    // longer.
    in.read(&text[0], kMaxSettingsBytes + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.gcount() > kMaxSettingsBytes) {
        p_rError = "longer than a settings file";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    DeskSettings read;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, value, extra;
        words >> key >> value;
        // A third word spoils the line, as does one of spaces alone, whose key stays empty. When a
        // key comes twice, the later line wins.
        if (!(words >> extra) && ApplyLine(key, value, read)) continue;
        p_rError = "line " + std::to_string(number) + " is not understood";
        return false;
    }
    p_rSettings = read;
    return true;
}

std::string DeskSettingsText(const DeskSettings& p_rSettings)
{
    std::string text = "# How the game's window was left; written when it closes.\n";
    // Unset values are left out, so reading the file back gives their defaults again.
    if (p_rSettings.m_iWidth > 0 && p_rSettings.m_iHeight > 0)
        text += "window " + std::to_string(p_rSettings.m_iWidth) + "x" + std::to_string(p_rSettings.m_iHeight) + "\n";
    text += std::string("fullscreen ") + (p_rSettings.m_bFullscreen ? "yes" : "no") + "\n";
    if (p_rSettings.m_iVolume >= 0) text += "volume " + std::to_string(p_rSettings.m_iVolume) + "\n";
    return text;
}

bool WriteFileAtomic(const std::string& p_sPath, const std::string& p_sText)
{
    FILE* file = fopenAtomic(p_sPath.c_str(), "w");
    if (!file) return false;
    // A few bytes stay in the stream's buffer: a failure shows when the close
    // flushes them, and the old file is then kept.
    const bool written = std::fwrite(p_sText.data(), 1, p_sText.size(), file) == p_sText.size();
    // The close stands first so that it runs even after a short fwrite.
    return fcloseAtomic(file) == 0 && written;
}

bool WriteDeskSettings(const std::string& p_sPath, const DeskSettings& p_rSettings)
{
    return WriteFileAtomic(p_sPath, DeskSettingsText(p_rSettings));
}

PlayersFolderHold::~PlayersFolderHold()
{
    if (m_iFd >= 0) close(m_iFd);
}

PlayersFolderHold::Result PlayersFolderHold::Take(const std::string& p_sDir, std::string& p_rError)
{
    m_iFd = open(p_sDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_iFd < 0) {
        p_rError = std::strerror(errno);
        return Result::Failed;
    }
    if (flock(m_iFd, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    // Kept before close, which may change errno.
    const int error = errno;
    close(m_iFd);
    m_iFd = -1;
    if (error == EWOULDBLOCK) return Result::Busy;
    p_rError = std::strerror(error);
    return Result::Failed;
}

}  // namespace zoqhost
