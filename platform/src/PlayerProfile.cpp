// Player profiles: "profile.txt" in the player's directory.
#include "PlayerProfile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "PlayerFiles.h"
#include "StandInState.h"

namespace {

const char kGradeKey[] = "grade=";
const char kBadgeKey[] = "badge=";
const int kGuestPlayer = 3;

std::string ProfilePath(int p_iPlayerID)
{
    return standin::detail::PlayerDir(p_iPlayerID) + "profile.txt";
}

bool StartsWith(const std::string& p_sLine, const char* p_szKey, std::string& p_rRest)
{
    std::string key(p_szKey);
    if (p_sLine.compare(0, key.size(), key) != 0) return false;
    p_rRest = p_sLine.substr(key.size());
    return true;
}

// A whole decimal number 0..65535, else -1.
long ParseSmall(const std::string& p_sText)
{
    if (p_sText.empty() || p_sText.size() > 5) return -1;
    long v = 0;
    for (char c : p_sText) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

namespace RQN {

CPlayerProfile::CPlayerProfile(Quendrix::Tavu::S32 p_iPlayerID) : m_iPlayerID(p_iPlayerID) {}

bool CPlayerProfile::Exists() const
{
    if (m_iPlayerID == kGuestPlayer) return false;
    std::vector<std::string> lines;
    return standin::detail::ReadLines(ProfilePath(m_iPlayerID), lines);
}

Quendrix::Tavu::U8 CPlayerProfile::GetGrade() const
{
    std::vector<std::string> lines;
    if (m_iPlayerID == kGuestPlayer || !standin::detail::ReadLines(ProfilePath(m_iPlayerID), lines)) return 0;
    for (const std::string& line : lines) {
        std::string rest;
        if (!StartsWith(line, kGradeKey, rest)) continue;
        long v = ParseSmall(rest);
        if (v >= 0 && v <= 255) return static_cast<Quendrix::Tavu::U8>(v);
    }
    return 0;
}

Quendrix::Tavu::tErrType CPlayerProfile::AddBadge(Quendrix::Tavu::U32 p_uBadge)
{
    std::vector<std::string> lines;
    if (m_iPlayerID == kGuestPlayer || !standin::detail::ReadLines(ProfilePath(m_iPlayerID), lines))
        return Quendrix::Tavu::kNotFoundErr;
    if (p_uBadge < 1 || p_uBadge > 25) return Quendrix::Tavu::kInvalidParamErr;
    std::string text;
    for (const std::string& line : lines) {
        std::string rest;
        if (StartsWith(line, kBadgeKey, rest) && ParseSmall(rest) == static_cast<long>(p_uBadge))
            return Quendrix::Tavu::kNoErr;
        text += line + "\n";
    }
    text += kBadgeKey + std::to_string(p_uBadge) + "\n";
    if (!standin::detail::WriteTextAtomic(ProfilePath(m_iPlayerID), text)) {
        standin::detail::Log("[platform] profile: cannot write %s", ProfilePath(m_iPlayerID).c_str());
        return Quendrix::Tavu::kNoResourceErr;
    }
    return Quendrix::Tavu::kNoErr;
}

}  // namespace RQN

namespace standin {

bool WriteProfile(int p_iPlayerID, int p_iGrade)
{
    std::vector<std::string> lines;
    std::string text = kGradeKey + std::to_string(p_iGrade) + "\n";
    if (standin::detail::ReadLines(ProfilePath(p_iPlayerID), lines)) {
        for (const std::string& line : lines) {
            std::string rest;
            if (!StartsWith(line, kGradeKey, rest)) text += line + "\n";
        }
    }
    return standin::detail::WriteTextAtomic(ProfilePath(p_iPlayerID), text);
}

bool RemoveProfile(int p_iPlayerID)
{
    std::string path = ProfilePath(p_iPlayerID);
    if (std::remove(path.c_str()) == 0) return true;
    std::vector<std::string> lines;
    return !standin::detail::ReadLines(path, lines);
}

}  // namespace standin
