// Beaten milestones of the current player: "milestones.txt" in the player's
// directory, one name a line.
#include "Milestones.h"

#include <cstring>
#include <string>
#include <vector>

#include "PlayerFiles.h"
#include "StandInState.h"
#include "SystemData.h"

namespace {

// Keeps the names of beaten milestones for each player and checks tables of milestones against
// them. Each query reads the file afresh, so no list is held in memory between calls. Adding a
// name loads the lines, looks for a duplicate and rewrites the whole file. A table is a block of
// fixed-size name records with a parallel array of indices, and names must match exactly.
std::string MilestonePath(int p_iPlayerID)
{
    return standin::detail::PlayerDir(p_iPlayerID) + "milestones.txt";
}

std::string CurrentPath()
{
    return MilestonePath(RQN::CSystem().GetCurrentPlayerID());
}

// The name of record i, cut at 31 characters whatever the record holds.
std::string NameAt(const char* p_pNames, int p_i)
{
    // Records lie back to back without separators, so the length limit below also keeps an
    // unterminated name from running into the next record.
    const char* p = p_pNames + static_cast<size_t>(p_i) * kMilestoneNameSize;
    size_t n = 0;
    while (n < static_cast<size_t>(kMilestoneNameSize - 1) && p[n] != '\0') ++n;
    return std::string(p, n);
}

bool Beaten(const std::vector<std::string>& p_lBeaten, const std::string& p_sName)
{
    for (const std::string& s : p_lBeaten)
        if (s == p_sName) return true;
    return false;
}

std::vector<std::string> LoadBeaten()
{
    std::vector<std::string> lines;
    standin::detail::ReadLines(CurrentPath(), lines);
    return lines;
}

}  // namespace

CMilestones* CMilestones::Instance()
{
    static CMilestones s_instance;
    return &s_instance;
}

bool CMilestones::IsBeaten(const char* p_szName) const
{
    // The null test must come first, since the name is converted to std::string for the
    // comparison.
    return p_szName && Beaten(LoadBeaten(), p_szName);
}

Quendrix::Tavu::tErrType CMilestones::Add(const Glib::ustring& p_sName)
{
    // The guest plays on, but nothing of its is kept.
    if (RQN::CSystem().GetCurrentPlayerID() == standin::detail::kGuestPlayerID) return Quendrix::Tavu::kNoErr;
    std::vector<std::string> lines = LoadBeaten();
    // An empty name or one already listed counts as success and leaves the file untouched.
    if (p_sName.empty() || Beaten(lines, p_sName.raw())) return Quendrix::Tavu::kNoErr;
    std::string text;
    for (const std::string& s : lines) text += s + "\n";
    text += p_sName.raw() + "\n";
    if (!standin::detail::WriteTextAtomic(CurrentPath(), text)) {
        standin::detail::Log("[platform] milestones: cannot write %s", CurrentPath().c_str());
        return Quendrix::Tavu::kNoResourceErr;
    }
    return Quendrix::Tavu::kNoErr;
}

// Strikes out beaten records by setting their index to -1 and returns the highest beaten index
// above p_iCurrent, or -1 if there is none. With indices 1, 2, 3, 4, current 2, and the names of 1
// and 3 beaten, it returns 3, leaves -1, 2, -1, 4 and sets p_rActive to false.
int CheckMilestoneFiles(const char* p_pNames, int* p_pIndices, int p_iCount, int p_iCurrent, bool& p_rActive)
{
    std::vector<std::string> beaten = LoadBeaten();
    int start = -1;
    bool currentBeaten = false;
    for (int i = 0; i < p_iCount; ++i) {
        if (!Beaten(beaten, NameAt(p_pNames, i))) continue;
        if (p_pIndices[i] == p_iCurrent) currentBeaten = true;
        if (p_pIndices[i] > p_iCurrent && p_pIndices[i] > start) start = p_pIndices[i];
        // Overwritten last, because both comparisons above need the old index.
        p_pIndices[i] = -1;
    }
    p_rActive = start < 0 && !currentBeaten;
    return start;
}

// Leaves the indices alone, unlike CheckMilestoneFiles. A current index found in no record counts
// as unbeaten and gives true.
bool CheckMilestoneFilesForUnbeatenMilestone(const char* p_pNames, const int* p_pIndices, int p_iCount, int p_iCurrent)
{
    std::vector<std::string> beaten = LoadBeaten();
    for (int i = 0; i < p_iCount; ++i)
        if (p_pIndices[i] == p_iCurrent && Beaten(beaten, NameAt(p_pNames, i))) return false;
    return true;
}

namespace standin {

// Works on the player given, who need not be the current one. The guest gets false here, where
// CMilestones::Add reports success; a name already listed gives true without a write.
bool AddBeatenMilestone(int p_iPlayerID, const std::string& p_sName)
{
    if (p_iPlayerID == standin::detail::kGuestPlayerID) return false;
    std::vector<std::string> lines;
    standin::detail::ReadLines(MilestonePath(p_iPlayerID), lines);
    if (Beaten(lines, p_sName)) return true;
    std::string text;
    for (const std::string& s : lines) text += s + "\n";
    return standin::detail::WriteTextAtomic(MilestonePath(p_iPlayerID), text + p_sName + "\n");
}

}  // namespace standin
