#pragma once
// A player's profile: school grade and the badges earned, kept as the text
// file "profile.txt" in the player's directory ("grade=<n>" and one
// "badge=<n>" line per badge). A player without the file has no profile.
#include "PlatformTypes.h"

namespace RQN {

class CPlayerProfile {
public:
    explicit CPlayerProfile(Quendrix::Tavu::S32 p_iPlayerID);
    // 254 and 255 are the two pre-school grades, 0 kindergarten, 1 to 8 the
    // school grades; 0 when the player has no profile.
    Quendrix::Tavu::U8 GetGrade() const;
    // Adds the badge (1 to 25) once; an error without a profile or when the
    // file cannot be written (the old file is then kept).
    Quendrix::Tavu::tErrType AddBadge(Quendrix::Tavu::U32 p_uBadge);
    bool Exists() const;

private:
    Quendrix::Tavu::S32 m_iPlayerID;
};

}  // namespace RQN
