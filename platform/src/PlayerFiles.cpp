// Text files in a player's directory: read by lines, replaced atomically,
// appended to.
#include "PlayerFiles.h"

#include <cstdio>

#include "AtomicFile.h"
#include "StandInState.h"
#include "SystemData.h"

namespace standin {
namespace detail {

std::string PlayerDir(int p_iPlayerID)
{
    return Config().sPlayerRoot + std::to_string(p_iPlayerID) + "/";
}

bool ReadLines(const std::string& p_sPath, std::vector<std::string>& p_rLines)
{
    p_rLines.clear();
    FILE* f = std::fopen(p_sPath.c_str(), "rb");
    if (!f) return false;
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            p_rLines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) p_rLines.push_back(line);
    std::fclose(f);
    return true;
}

static bool MakeDirOf(const std::string& p_sPath)
{
    size_t slash = p_sPath.find_last_of('/');
    if (slash == std::string::npos) return true;
    return Quendrix::Tavu::BaseUtils::CreateDirectory(p_sPath.substr(0, slash));
}

bool WriteTextAtomic(const std::string& p_sPath, const std::string& p_sText)
{
    if (!MakeDirOf(p_sPath)) return false;
    FILE* f = fopenAtomic(p_sPath.c_str(), "wb");
    if (!f) return false;
    // A short write leaves the stream in error, so the close keeps the old file.
    bool ok = std::fwrite(p_sText.data(), 1, p_sText.size(), f) == p_sText.size();
    return fcloseAtomic(f) == 0 && ok;
}

bool AppendLine(const std::string& p_sPath, const std::string& p_sLine)
{
    if (!MakeDirOf(p_sPath)) return false;
    FILE* f = std::fopen(p_sPath.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(p_sLine.data(), 1, p_sLine.size(), f) == p_sLine.size() && std::fputc('\n', f) != EOF;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace detail
}  // namespace standin
