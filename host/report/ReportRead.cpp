#include "ReportRead.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
const int kGuest = 3;
const int kLastLeg = 14;

// The engine's memory for the readers: the master heap, made here unless
// the process has one already.
class EngineScope {
public:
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
        mem::PopCurrentHeap();
        mem::DestroyMasterHeap();
    }

private:
    bool m_bOwnHeap = false;
};

bool IsRegularFile(const std::string& p_sPath)
{
    struct stat st;
    return stat(p_sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Text(const char* p_szKey, const std::string& p_sFallback)
{
    const char* text = dravik::TextTable::GetContent(p_szKey);
    return text != nullptr && *text != '\0' ? std::string(text) : p_sFallback;
}

// The version the title stamps its saves with, from its "meta.inf".
std::string TitleVersion()
{
    CLogger* previous = CLogger::m_pInstance;
    std::string version;
    {
        CLogger logger;
        logger.LoadMetaInf();
        version = logger.m_sVersion;
    }
    CLogger::m_pInstance = previous;
    return version;
}

void ReadLists(TitleInfo& p_rTitle)
{
    xml::Document doc(kCurriculumFile, false);
    for (int list = 0; list < kMathMinigames; ++list) {
        SublevelSet set;
        set.Init(doc, list);
        TitleInfo::List& out = p_rTitle.aLists[list];
        const CurricularLevel& level = set.m_tLevel;
        for (uint32_t i = 0; i < level.m_lSublevelNames.GetCount(); ++i) {
            const char* name = level.m_lSublevelNames[i] ? level.m_lSublevelNames[i] : "";
            out.lSublevels.push_back(name);
            // The skill a sublevel practises is named by the title for the
            // sublevels of its group: the sublevel's name up to its '.'.
            const std::string group = std::string(name).substr(0, std::string(name).find('.'));
            const std::string key = std::string("TXT_SKILL_") + kMinigameInfo[list].szCode + "_" + group;
            out.lSkills.push_back(Text(key.c_str(), name));
        }
        if (out.lSublevels.empty())
            p_rTitle.lProblems.push_back(std::string("the title's curriculum has no list ") + std::to_string(list));
    }
}

// Reads the save at p_sPath as the game does, handing each of its records to
// p_read, and says whether there was one to read. A missing save reads as
// nothing; a damaged one adds p_sDamaged to the player's problems.
template <typename Read>
bool ReadSave(const std::string& p_sPath, const std::string& p_sDamaged, PlayerReport& p_rPlayer, Read p_read)
{
    if (!IsRegularFile(p_sPath)) return false;
    io::File* file = io::File::OpenFullPath(p_sPath.c_str(), io::File::FM_READ_BINARY);
    xml::Document doc(file);  // closes the file
    const xml::Element* top = SaveTopElement(doc);
    int magic = 0;
    int other = 0;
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
    MapData map;
    JourneyData journeys;
    int lastLeg[kJourneys] = {};
    const std::string damaged =
        std::string(GameData::GetSaveFilename(false)) + " is damaged: the game will start the journeys afresh";
    if (!ReadSave(p_sPath, damaged, p_rPlayer, [&](const xml::Element* p_pRecord) {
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
    const std::string damaged =
        std::string(GameData::GetSaveFilename(true)) + " is damaged: its badges are shown only as the profile has them";
    if (!ReadSave(p_sPath, damaged, p_rPlayer, [&](const xml::Element* p_pRecord) { badges.LoadBadgeData(p_pRecord); }))
        return;
    p_rPlayer.bPermanentSave = true;
    for (int b = 0; b < kBadges; ++b)
        if (!badges.IsBadgeLocked(b)) p_rPlayer.badges[b].bEarned = true;
}

void ReadCurriculumStatus(const std::string& p_sPath, const TitleInfo& p_title, PlayerReport& p_rPlayer)
{
    if (!IsRegularFile(p_sPath)) return;
    io::File* file = io::File::OpenFullPath(p_sPath.c_str(), io::File::FM_READ_BINARY);
    xml::Document doc(file);  // closes the file
    p_rPlayer.bCurric = true;
    curric::ReadStatus(doc, p_rPlayer.curric);
    const std::string name = LevelManager::kSaveName;
    for (const std::string& problem : p_rPlayer.curric.lProblems)
        p_rPlayer.lProblems.push_back(name + " is damaged: " + problem);
    if (p_rPlayer.curric.bVersion && p_title.bTexts && p_rPlayer.curric.sVersion != p_title.sVersion)
        p_rPlayer.lProblems.push_back(name + " was written by version \"" + p_rPlayer.curric.sVersion +
                                      "\" of the game: this version starts its lists afresh");
    for (int list = 0; list < curric::Status::kLists; ++list) {
        const curric::Status::List& l = p_rPlayer.curric.aLists[list];
        const int count = static_cast<int>(p_title.aLists[list].lSublevels.size());
        if (l.bSublevel && count > 0 && (l.iSublevel < 0 || l.iSublevel >= count))
            p_rPlayer.lProblems.push_back(name + " is damaged: the sublevel of list " + std::to_string(list) +
                                          " is not in the curriculum");
    }
}

}  // namespace

bool PlayerReport::HasPlay() const
{
    if (log.uRecords > 0 || bGameSave || bCurric) return true;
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
    const bool archive = io::Archiver::LoadArc("data.arc");
    p_rTitle.bTexts = dravik::TextTable::Load("font/text.csv", "ENGLISH");
    if (!p_rTitle.bTexts)
        p_rTitle.lProblems.push_back("the game's texts cannot be read from the title in " + p_sTitleDir +
                                     " (give the title's folder with --title): codes are shown instead of names");
    p_rTitle.sTitleName = Text("TXT_TITLE_NAME", "the game");
    for (int m = 0; m < kMinigames; ++m)
        p_rTitle.aMinigameNames[m] = Text(kMinigameInfo[m].szNameKey, kMinigameInfo[m].szCode);
    for (int j = 0; j < kJourneys; ++j) {
        const std::string key = "TXT_FE_JOURNEY_" + std::to_string(j + 1);
        p_rTitle.aJourneyNames[j] = Text(key.c_str(), "Journey " + std::to_string(j + 1));
    }
    BadgeData badges;
    for (int b = 0; b < kBadges; ++b) {
        char key[32];
        badges.GetBadgeStringID(b, key, sizeof(key));
        p_rTitle.aBadgeNames[b] = Text(key, "Badge " + std::to_string(b + 1));
    }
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

void ReadPlayer(const std::string& p_sFolder, int p_iPlayer, const TitleInfo& p_title, PlayerReport& p_rPlayer)
{
    EngineScope engine;
    p_rPlayer = PlayerReport();
    p_rPlayer.iPlayer = p_iPlayer;
    const std::string folder = p_sFolder.empty() || p_sFolder.back() == '/' ? p_sFolder : p_sFolder + "/";
    p_rPlayer.bProfile = p_iPlayer != kGuest && standin::ReadProfile(folder + "profile.txt", p_rPlayer.profile);
    if (!p_rPlayer.profile.lDamagedLines.empty()) {
        std::string lines;
        for (unsigned n : p_rPlayer.profile.lDamagedLines) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
        p_rPlayer.lProblems.push_back("profile.txt has lines that cannot be read (" + lines + ")");
    }
    LogTally tally(p_title, p_rPlayer.log);
    p_rPlayer.log.bFound = standin::ReadActivityLog(folder + "activity.log", tally);
    tally.Finish();
    const std::string data = folder + Quendrix::Tavu::CSystemData::Instance()->GetCurrentGamePackageID().raw() + "/";
    ReadGameSave(data + GameData::GetSaveFilename(false), p_rPlayer);
    ReadPermanentSave(data + GameData::GetSaveFilename(true), p_rPlayer);
    ReadCurriculumStatus(data + LevelManager::kSaveName, p_title, p_rPlayer);
    for (const standin::ProfileBadge& badge : p_rPlayer.profile.lBadges) {
        BadgeFigures& b = p_rPlayer.badges[badge.iBadge - 1];
        b.bEarned = true;
        b.earned = badge.earned;
    }
}

void ReadReport(const std::string& p_sPlayersDir, const std::string& p_sTitleDir, Report& p_rReport)
{
    p_rReport = Report();
    p_rReport.sPlayersDir = p_sPlayersDir;
    ReadTitle(p_sTitleDir, p_rReport.title);
    const std::string root = p_sPlayersDir.empty() || p_sPlayersDir.back() == '/' ? p_sPlayersDir : p_sPlayersDir + "/";
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr) return;
    p_rReport.bPlayersDirFound = true;
    std::vector<int> ids;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (length == 0 || length > 9 || std::strspn(name, "0123456789") != length) continue;
        struct stat st;
        if (stat((root + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        ids.push_back(std::atoi(name));
    }
    closedir(dir);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
        p_rReport.players.emplace_back();
        ReadPlayer(root + std::to_string(id) + "/", id, p_rReport.title, p_rReport.players.back());
    }
}

}  // namespace zoqreport
