/*
 * Fills a Report from disk in two stages: first the title's names and curriculum lists, then one
 * PlayerReport for each player's folder. The title comes first because the log tally and the check
 * of the curriculum status both work against its lists. What cannot be read becomes a sentence in
 * lProblems, and the reading goes on with whatever else is there. The engine's readers work on
 * global state (the master heap, the title path, the text table), so ReadTitle and ReadPlayer each
 * open with an EngineScope and are not for several threads at once.
 */
#include "ReportRead.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "HostFiles.h"
#include "Players.h"
#include "ReportFiles.h"
#include "ReportTally.h"
#include "StandIn.h"
#include "SystemData.h"
#include "data/GameData.h"
#include "data/GameRecords.h"
#include "data/GameSaveLines.h"
#include "data/XmlEdit.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "learn/CLogger.h"
#include "learn/LevelManager.h"
#include "learn/SublevelSet.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoqreport {

namespace {

const char kCurriculumFile[] = "curriculum/CurriculumInitXML.CIF";
const int kLastLeg = 14;

// The engine's memory for the readers: the master heap, made here unless
// the process has one already.
class EngineScope {
public:
    // When the process already has a master heap, or another scope has made one, this scope does
    // nothing. If the heap cannot be made, m_bOwnHeap stays false and the destructor has nothing
    // to undo.
    EngineScope()
    {
        if (mem::g_pMasterHeap != nullptr) return;
        if (mem::CreateMasterHeap(0x700000)) {
            mem::PushCurrentHeap(mem::g_pMasterHeap);
            m_bOwnHeap = true;
        }
    }
    ~EngineScope()
    {
        if (!m_bOwnHeap) return;
        // The heap is popped before it is destroyed, so it is no longer the current one when it
        // goes. Engine objects must be declared after the scope: locals are destroyed in reverse
        // order, so theirs goes last.
        mem::PopCurrentHeap();
        mem::DestroyMasterHeap();
    }

private:
    bool m_bOwnHeap = false;
};

// A player's folder is named by a whole number, as the platform names it.
bool IsPlayerFolderName(const std::string& p_sName)
{
    // The test for empty is needed because find_first_not_of gives npos for an empty name too.
    // "12" and "007" pass, "-1" and "7a" do not; the length is not limited, as the name is kept as
    // text and not turned into an integer.
    return !p_sName.empty() && p_sName.find_first_not_of("0123456789") == std::string::npos;
}

// An absent text and an empty one both give the fallback. The result is a copy, so it outlives the
// Unload at the end of ReadTitle.
std::string Text(const char* p_szKey, const std::string& p_sFallback)
{
    const char* text = dravik::TextTable::GetContent(p_szKey);
    return text != nullptr && *text != '\0' ? std::string(text) : p_sFallback;
}

// The version the title stamps its saves with, from its "meta.inf".
std::string TitleVersion()
{
    // The logger's instance pointer is kept aside and put back, so that the short-lived logger
    // here leaves no trace in it for the rest of the process.
    CLogger* previous = CLogger::m_pInstance;
    std::string version;
    {
        // The block ends the logger before the pointer is put back, so nothing its destructor does
        // can undo that; the version is copied out first.
        CLogger logger;
        logger.LoadMetaInf();
        version = logger.m_sVersion;
    }
    CLogger::m_pInstance = previous;
    return version;
}

// Adds to lists that must be empty beforehand, which ReadTitle sees to by resetting the title.
// lSublevels and lSkills grow together, so one index finds a sublevel and its skill. A list left
// empty switches off the range check in ReadCurriculumStatus and makes the tally fall back on the
// question-id bases.
void ReadLists(TitleInfo& p_rTitle)
{
    xml::Document doc(kCurriculumFile, false);
    for (int list = 0; list < kMathMinigames; ++list) {
        SublevelSet set;
        set.Init(doc, list);
        TitleInfo::List& out = p_rTitle.aLists[list];
        const CurricularLevel& level = set.m_tLevel;
        for (uint32_t i = 0; i < level.m_lSublevelNames.GetCount(); ++i) {
            // A null name is kept as an empty one rather than skipped, because a sublevel is known
            // by its place in the list.
            const char* name = level.m_lSublevelNames[i] ? level.m_lSublevelNames[i] : "";
            out.lSublevels.push_back(name);
            // The skill a sublevel practises is named by the title for the
            // sublevels of its group: the sublevel's name up to its '.'.
            const std::string group = std::string(name).substr(0, std::string(name).find('.'));
            // In list 1, whose code is "SRP", a sublevel "ABC.2" gives the key
            // "TXT_SKILL_SRP_ABC". A name without a '.' is taken whole, since substr up to npos is
            // the full string.
            const std::string key = std::string("TXT_SKILL_") + kMinigameInfo[list].szCode + "_" + group;
            // The fallback is the full sublevel name, not its group, so sublevels of one group can
            // still be told apart without the title's texts.
            out.lSkills.push_back(Text(key.c_str(), name));
        }
        if (out.lSublevels.empty())
            p_rTitle.lProblems.push_back(std::string("the title's curriculum has no list ") + std::to_string(list));
    }
}

// Reads a player's file of at most p_uLimit bytes into p_rBytes: true when
// there was one to read. One that is there but cannot be read adds
// "<name> cannot be read (why)" and p_szLoss to the player's problems.
bool ReadFileOf(const std::string& p_sPath, uint64_t p_uLimit, const char* p_szLoss, std::string& p_rBytes,
                PlayerReport& p_rPlayer)
{
    std::string why;
    const FileState state = ReadPlayerFile(p_sPath, p_uLimit, p_rBytes, why);
    // A missing file returns false without a problem, as a player need not have every file. The
    // name is what follows the last '/'; without one, npos + 1 wraps to 0 and the whole path is
    // used.
    if (state == FileState::Refused)
        p_rPlayer.lProblems.push_back(p_sPath.substr(p_sPath.rfind('/') + 1) + " cannot be read (" + why + ")" +
                                      p_szLoss);
    return state == FileState::Open;
}

// Reads the save at p_sPath as the game does, handing each of its records to
// p_read, and says whether there was one to read. A missing save reads as
// nothing; a damaged one adds p_sDamaged to the player's problems, one that
// cannot be read p_szLoss after its reason.
template <typename Read>
bool ReadSave(const std::string& p_sPath, const std::string& p_sDamaged, const char* p_szLoss, PlayerReport& p_rPlayer,
              Read p_read)
{
    // The bytes are declared before the document made over them, so they are still there for as
    // long as it lives.
    std::string bytes;
    if (!ReadFileOf(p_sPath, kSaveLimit, p_szLoss, bytes, p_rPlayer)) return false;
    xml::Document doc(&bytes[0], static_cast<int>(bytes.size()));
    const xml::Element* top = SaveTopElement(doc);
    int magic = 0;
    int other = 0;
    // The two numbers only take what the check reports and are not used further. A save that fails
    // it hands no record to p_read, so the caller's readers keep their starting values.
    if (!IsSoundSave(top, magic, other)) {
        p_rPlayer.lProblems.push_back(p_sDamaged);
        return false;
    }
    for (const xml::Element* e = top->IterateChildren(nullptr); e; e = top->IterateChildren(e)) p_read(e);
    return true;
}

// The journeys' progress from the game save, through the game's readers.
void ReadGameSave(const std::string& p_sPath, PlayerReport& p_rPlayer)
{
    // Every record is offered to both readers and to the test for the last leg, so the order of
    // the records in the save does not matter. The figures are copied to the report only after the
    // whole save was found sound.
    MapData map;
    JourneyData journeys;
    int lastLeg[kJourneys] = {};
    const std::string damaged =
        std::string(GameData::GetSaveFilename(false)) + " is damaged: the game will start the journeys afresh";
    if (!ReadSave(p_sPath, damaged, ": the journeys are not shown", p_rPlayer, [&](const xml::Element* p_pRecord) {
            map.LoadWaypointData(p_pRecord);
            journeys.LoadJourneyData(p_pRecord);
            if (Named(p_pRecord, "m_iLastLeg")) LoadBlock(p_pRecord, lastLeg, kJourneys, 0, kLastLeg);
        }))
        return;
    p_rPlayer.bGameSave = true;
    for (int j = 0; j < kJourneys; ++j) {
        JourneyFigures& out = p_rPlayer.journeys[j];
        out.bUnlocked = !journeys.m_bJourneyLocked[j];
        out.bCompleted = journeys.m_bJourneyCompleted[j];
        const int progression = map.m_iWaypointProgression[j];
        // Any one of three signs marks a journey as started. With progression 0 and a leg above 0
        // one waypoint is shown, with progression 3 four are, never more than kWaypoints; with no
        // sign at all, none.
        out.bStarted = out.bCompleted || lastLeg[j] > 0 || progression > 0;
        // The journey starts at its first waypoint; each one unlocked after
        // it is one more reached.
        out.iWaypoints = out.bStarted ? std::min(progression + 1, kWaypoints) : 0;
    }
}

// The badges from the permanent save, through the game's reader.
void ReadPermanentSave(const std::string& p_sPath, PlayerReport& p_rPlayer)
{
    BadgeData badges;
    unsigned char plays[kMathMinigames] = {};
    const std::string damaged =
        std::string(GameData::GetSaveFilename(true)) + " is damaged: its badges are shown only as the profile has them";
    if (!ReadSave(p_sPath, damaged, ": its badges are shown only as the profile has them, and its plays not", p_rPlayer,
                  [&](const xml::Element* p_pRecord) {
                      badges.LoadBadgeData(p_pRecord);
                      if (Named(p_pRecord, "m_iMGNumberOfTimesPlayedTracker"))
                          LoadBlock(p_pRecord, plays, kMathMinigames);
                  }))
        return;
    p_rPlayer.bPermanentSave = true;
    for (int m = 0; m < kMathMinigames; ++m) p_rPlayer.aPlays[m] = plays[m];
    // A badge is only ever switched on here and gets no day. ReadPlayer later lays the profile's
    // badges over these, so a badge known to either source counts as earned.
    for (int b = 0; b < kBadges; ++b)
        if (!badges.IsBadgeLocked(b)) p_rPlayer.badges[b].bEarned = true;
}

void ReadCurriculumStatus(const std::string& p_sPath, const TitleInfo& p_title, PlayerReport& p_rPlayer)
{
    std::string bytes;
    if (!ReadFileOf(p_sPath, kSaveLimit, ": the skills and levels now are not shown", bytes, p_rPlayer)) return;
    xml::Document doc(&bytes[0], static_cast<int>(bytes.size()));
    // Set before the contents are judged: a damaged status file still counts as found, and its
    // faults are listed as problems beside what could be read.
    p_rPlayer.bCurric = true;
    curric::ReadStatus(doc, p_rPlayer.curric);
    const std::string name = LevelManager::kSaveName;
    for (const std::string& problem : p_rPlayer.curric.lProblems)
        p_rPlayer.lProblems.push_back(name + " is damaged: " + problem);
    // The title's version is read only when its texts were loaded; without that test, every status
    // file would seem to come from another version.
    if (p_rPlayer.curric.bVersion && p_title.bTexts && p_rPlayer.curric.sVersion != p_title.sVersion)
        p_rPlayer.lProblems.push_back(name + " was written by version \"" + p_rPlayer.curric.sVersion +
                                      "\" of the game: this version starts its lists afresh");
    for (int list = 0; list < curric::Status::kLists; ++list) {
        const curric::Status::List& l = p_rPlayer.curric.aLists[list];
        const int count = static_cast<int>(p_title.aLists[list].lSublevels.size());
        // A list of 12 sublevels takes 0 to 11, so -1 and 12 are reported. With a count of 0 the
        // title's list is unknown and the number cannot be judged. The value itself is left as it
        // was read.
        if (l.bSublevel && count > 0 && (l.iSublevel < 0 || l.iSublevel >= count))
            p_rPlayer.lProblems.push_back(name + " is damaged: the sublevel of list " + std::to_string(list) +
                                          " is not in the curriculum");
    }
}

}  // namespace

bool PlayerReport::HasPlay() const
{
    // A log without a single record does not count as play, but a save or status file does by
    // being there, and so does one badge known only from the profile.
    if (log.uRecords > 0 || bGameSave || bPermanentSave || bCurric) return true;
    for (const BadgeFigures& b : badges)
        if (b.bEarned) return true;
    return false;
}

void ReadTitle(const std::string& p_sTitleDir, TitleInfo& p_rTitle)
{
    EngineScope engine;
    p_rTitle = TitleInfo();
    standin::SetTitlePath(p_sTitleDir);
    io::File::SetFilenamePrefix("");
    // A failed archive is not a problem by itself: the flag only says whether there is one to
    // close at the end. Whether the title could be read is judged by the text table.
    const bool archive = io::Archiver::LoadArc("data.arc");
    p_rTitle.bTexts = dravik::TextTable::Load("font/text.csv", "ENGLISH");
    if (!p_rTitle.bTexts)
        p_rTitle.lProblems.push_back("the game's texts cannot be read from the title in " + p_sTitleDir +
                                     " (give the title's folder with --title): codes are shown instead of names");
    p_rTitle.sTitleName = Text("TXT_TITLE_NAME", "the game");
    for (int m = 0; m < kMinigames; ++m)
        p_rTitle.aMinigameNames[m] = Text(kMinigameInfo[m].szNameKey, kMinigameInfo[m].szCode);
    for (int j = 0; j < kJourneys; ++j) {
        // The keys count from 1 and the array from 0, so journey 0 is named by "TXT_FE_JOURNEY_1".
        const std::string key = "TXT_FE_JOURNEY_" + std::to_string(j + 1);
        p_rTitle.aJourneyNames[j] = Text(key.c_str(), "Journey " + std::to_string(j + 1));
    }
    // Serves only to form the keys of the badge names; no save is loaded into it.
    BadgeData badges;
    for (int b = 0; b < kBadges; ++b) {
        char key[32];
        badges.GetBadgeStringID(b, key, sizeof(key));
        p_rTitle.aBadgeNames[b] = Text(key, "Badge " + std::to_string(b + 1));
    }
    // Both calls must come before the table and the archive are closed: ReadLists still looks up
    // skill names with Text.
    if (p_rTitle.bTexts) {
        p_rTitle.sVersion = TitleVersion();
        ReadLists(p_rTitle);
    }
    dravik::TextTable::Unload();
    if (archive) {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
    }
}

void ReadPlayer(const std::string& p_sFolder, const std::string& p_sName, const TitleInfo& p_title,
                PlayerReport& p_rPlayer)
{
    EngineScope engine;
    p_rPlayer = PlayerReport();
    p_rPlayer.sFolder = p_sName;
    // File names are joined straight onto this, so it must end in a slash. An empty folder stays
    // empty, since adding one would turn it into the root of the file system.
    const std::string folder = p_sFolder.empty() || p_sFolder.back() == '/' ? p_sFolder : p_sFolder + "/";
    std::string why;
    if (CheckPlayerFolder(folder, why) != FileState::Open) {
        p_rPlayer.lProblems.push_back("the folder " + p_sName + " cannot be read (" + why +
                                      "): nothing of this player's is shown");
        return;
    }
    std::string profile;
    p_rPlayer.bProfile = ReadFileOf(folder + "profile.txt", kProfileLimit,
                                    ": the grade, the name and the days of "
                                    "the badges are not shown",
                                    profile, p_rPlayer);
    if (p_rPlayer.bProfile) standin::ParseProfile(profile, p_rPlayer.profile);
    if (!p_rPlayer.profile.lDamagedLines.empty()) {
        std::string lines;
        for (unsigned n : p_rPlayer.profile.lDamagedLines) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
        p_rPlayer.lProblems.push_back("profile.txt has lines that cannot be read (" + lines + ")");
    }
    // The tally adds to p_rPlayer.log as records arrive and places question ids with the help of
    // the title's lists, so both must be ready by now.
    LogTally tally(p_title, p_rPlayer.log);
    FileState state = FileState::Missing;
    const int log = OpenPlayerFile(folder + "activity.log", kLogLimit, state, why);
    // A negative descriptor means the log was not opened, and state tells why: a missing log
    // passes in silence, a refused one is named.
    if (log >= 0) {
        standin::ReadActivityLog(log, tally);
        close(log);
        p_rPlayer.log.bFound = true;
    } else if (state == FileState::Refused) {
        p_rPlayer.lProblems.push_back("activity.log cannot be read (" + why +
                                      "): the time played, the questions and the changes of level are not shown");
    }
    // Ends the last session, which counts the questions still open as given up, so it must follow
    // the last record. Without a log nothing is open and it adds nothing.
    tally.Finish();
    const std::string package = Quendrix::Tavu::CSystemData::Instance()->GetCurrentGamePackageID().raw();
    const std::string data = folder + package + "/";
    const FileState saves = CheckPlayerFolder(data, why);
    if (saves == FileState::Refused)
        p_rPlayer.lProblems.push_back("the folder " + package + " cannot be read (" + why +
                                      "): the journeys, the plays and the skills and levels now are not shown");
    if (saves == FileState::Open) {
        ReadGameSave(data + GameData::GetSaveFilename(false), p_rPlayer);
        ReadPermanentSave(data + GameData::GetSaveFilename(true), p_rPlayer);
        ReadCurriculumStatus(data + LevelManager::kSaveName, p_title, p_rPlayer);
    }
    // Runs after the permanent save so that a badge already marked there gains its day. The
    // profile counts badges from 1: badge 1 is badges[0].
    for (const standin::ProfileBadge& badge : p_rPlayer.profile.lBadges) {
        BadgeFigures& b = p_rPlayer.badges[badge.iBadge - 1];
        b.bEarned = true;
        b.earned = badge.earned;
    }
}

namespace {

// Orders player folders by their number, then by name ("7" before "007").
bool FolderBefore(const std::string& p_sA, const std::string& p_sB)
{
    // Leading zeros are dropped, so "007" becomes "7". A name of zeros only becomes empty and
    // sorts as the smallest number.
    const std::string a = p_sA.substr(std::min(p_sA.find_first_not_of('0'), p_sA.size()));
    const std::string b = p_sB.substr(std::min(p_sB.find_first_not_of('0'), p_sB.size()));
    // Without leading zeros the longer number is the greater, so "9" comes before "10"; at equal
    // length, text order is number order. Nothing is converted, so a name of any length is ordered
    // rightly.
    if (a.size() != b.size()) return a.size() < b.size();
    if (a != b) return a < b;
    return p_sA.size() != p_sB.size() ? p_sA.size() < p_sB.size() : p_sA < p_sB;
}

}  // namespace

void ReadReport(const std::string& p_sPlayersDir, const std::string& p_sTitleDir, Report& p_rReport)
{
    p_rReport = Report();
    p_rReport.sPlayersDir = p_sPlayersDir;
    ReadTitle(p_sTitleDir, p_rReport.title);
    const std::string root = p_sPlayersDir.empty() || p_sPlayersDir.back() == '/' ? p_sPlayersDir : p_sPlayersDir + "/";
    std::string why;
    const FileState state = CheckPlayerFolder(root, why);
    // A missing folder leaves this empty, which tells it apart from one that is there but was
    // refused; in both cases bPlayersDirFound stays false.
    if (state == FileState::Refused) p_rReport.sPlayersDirProblem = why;
    DIR* dir = state == FileState::Open ? opendir(root.c_str()) : nullptr;
    if (dir == nullptr) return;
    p_rReport.bPlayersDirFound = true;
    std::vector<std::string> players;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The folder's own record, removed players and temporaries are the
        // game's, not a person's: nothing to name.
        if (name == "." || name == ".." || zoqhost::IsOwnEntry(name)) continue;
        // From here on an empty reason means a player's folder, so the last entry's reason must be
        // cleared first.
        why.clear();
        if (!IsPlayerFolderName(name)) {
            why = "not a player's folder";
        } else if (name == std::to_string(zoqhost::kGuestPlayer)) {
            why = "the guest's: nothing of the guest's is kept";
        } else {
            // A folder, or a link to one, is a player's; so is what cannot be
            // looked at (a link loop, a folder that cannot be opened), which
            // the player's part then names.
            struct stat st;
            const std::string path = root + name;
            if (stat(path.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) why = "it is " + zoqhost::KindOfFile(st.st_mode) + ", not a folder";
            } else if (errno == ENOENT) {
                // stat follows links, so ENOENT means either a link without a target or an entry
                // removed meanwhile. lstat looks at the entry itself and tells the two apart.
                if (lstat(path.c_str(), &st) != 0) continue;  // gone since it was listed
                why = "it is a link to nothing";
            }
        }
        if (why.empty())
            players.push_back(name);
        else
            p_rReport.skipped.push_back({name, why});
    }
    closedir(dir);
    // readdir promises no order; sorting makes the page come out the same for the same folders.
    std::sort(players.begin(), players.end(), FolderBefore);
    std::sort(p_rReport.skipped.begin(), p_rReport.skipped.end(),
              [](const SkippedEntry& p_a, const SkippedEntry& p_b) { return p_a.sName < p_b.sName; });
    for (const std::string& name : players) {
        // The player is filled in place, and nothing is added to the list while ReadPlayer holds
        // the reference.
        p_rReport.players.emplace_back();
        ReadPlayer(root + name + "/", name, p_rReport.title, p_rReport.players.back());
    }
}

}  // namespace zoqreport
