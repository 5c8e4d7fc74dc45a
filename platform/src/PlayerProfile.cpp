// Player profiles: "profile.txt" in the player's directory, read through
// PlayerRecords.h's reader.
#include "PlayerProfile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "PlayerFiles.h"
#include "PlayerRecords.h"
#include "StandInState.h"

namespace {

const char kGradeKey[] = "grade=";
using standin::detail::kGuestPlayerID;

std::string ProfilePath(int p_iPlayerID)
{
    return standin::detail::PlayerDir(p_iPlayerID) + "profile.txt";
}

// The player's profile as text and as read; false when there is none.
bool LoadProfile(int p_iPlayerID, std::vector<std::string>& p_rLines, standin::Profile& p_rProfile)
{
    if (p_iPlayerID == kGuestPlayerID || !standin::detail::ReadLines(ProfilePath(p_iPlayerID), p_rLines)) return false;
    std::string text;
    for (const std::string& line : p_rLines) text += line + "\n";
    standin::ParseProfile(text, p_rProfile);
    return true;
}

}  // namespace

namespace RQN {

CPlayerProfile::CPlayerProfile(Quendrix::Tavu::S32 p_iPlayerID) : m_iPlayerID(p_iPlayerID) {}

bool CPlayerProfile::Exists() const
{
    if (m_iPlayerID == kGuestPlayerID) return false;
    std::vector<std::string> lines;
    return standin::detail::ReadLines(ProfilePath(m_iPlayerID), lines);
}

Quendrix::Tavu::U8 CPlayerProfile::GetGrade() const
{
    std::vector<std::string> lines;
    standin::Profile profile;
    // A grade left unknown reads as 0, as without a profile.
    if (!LoadProfile(m_iPlayerID, lines, profile) || !profile.bGradeKnown) return 0;
    return static_cast<Quendrix::Tavu::U8>(profile.iGrade);
}

Quendrix::Tavu::tErrType CPlayerProfile::AddBadge(Quendrix::Tavu::U32 p_uBadge)
{
    std::vector<std::string> lines;
    standin::Profile profile;
    if (!LoadProfile(m_iPlayerID, lines, profile)) return Quendrix::Tavu::kNotFoundErr;
    if (p_uBadge < 1 || p_uBadge > 25) return Quendrix::Tavu::kInvalidParamErr;
    for (const standin::ProfileBadge& badge : profile.lBadges)
        if (badge.iBadge == static_cast<int>(p_uBadge)) return Quendrix::Tavu::kNoErr;
    // Every line is kept as it was; the badge is added with the day it was
    // earned, which the progress report shows.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    text += standin::ProfileBadgeLine(static_cast<int>(p_uBadge), standin::detail::StampNow()) + "\n";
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
        for (const std::string& line : lines)
            if (line.compare(0, sizeof(kGradeKey) - 1, kGradeKey) != 0) text += line + "\n";
    }
    return standin::detail::WriteTextAtomic(ProfilePath(p_iPlayerID), text);
}

bool HasProfile(int p_iPlayerID)
{
    return RQN::CPlayerProfile(p_iPlayerID).Exists();
}

bool EnsureProfile(int p_iPlayerID)
{
    if (p_iPlayerID == kGuestPlayerID) return false;
    if (HasProfile(p_iPlayerID)) return true;
    // An empty profile: no grade line leaves the grade unknown.
    return standin::detail::WriteTextAtomic(ProfilePath(p_iPlayerID), "");
}

bool RemoveProfile(int p_iPlayerID)
{
    std::string path = ProfilePath(p_iPlayerID);
    if (std::remove(path.c_str()) == 0) return true;
    std::vector<std::string> lines;
    return !standin::detail::ReadLines(path, lines);
}

}  // namespace standin
