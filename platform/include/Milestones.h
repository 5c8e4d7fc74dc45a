#pragma once
// The milestones a child has beaten, across titles: "milestones.txt" in the
// player's directory, one milestone name a line.
#include <glibmm/ustring.h>

#include "PlatformTypes.h"

class CMilestones {
public:
    static CMilestones* Instance();
    // Records the milestone as beaten (once); an error when the file cannot be
    // written (the old file is then kept).
    Quendrix::Tavu::tErrType Add(const Glib::ustring& p_sName);
    bool IsBeaten(const char* p_szName) const;

private:
    CMilestones() {}
};

// Milestone names are passed as count records of 32 characters.
static const int kMilestoneNameSize = 32;

// Given a list's milestones (names, sublevel indices, count) and the current
// sublevel: every beaten milestone's index becomes -1; the result is the
// sublevel of the highest beaten milestone above the current sublevel (the
// child has shown that much elsewhere), or -1 when none. p_rActive tells
// whether the sublevel the list then stands on is an unbeaten milestone.
int CheckMilestoneFiles(const char* p_pNames, int* p_pIndices, int p_iCount, int p_iCurrent, bool& p_rActive);

// False when the current sublevel is a beaten milestone, true when it is an
// unbeaten one or no milestone at all.
bool CheckMilestoneFilesForUnbeatenMilestone(const char* p_pNames, const int* p_pIndices, int p_iCount, int p_iCurrent);
