// The two save files of the current player: the game save (journey progress,
// upgrades, gems, tutorials seen, tilt settings, question pools) and the
// permanent save (badges, minigame counters, the first-calibration flag).
// Both are written whole through the atomic write, and a file's values are
// applied only once its two magic numbers agree.
#include <cstdlib>

#include "learn/CLogger.h"
#include "data/GameData.h"
#include "data/XmlEdit.h"
#include "data/GameSaveLines.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

const char kGameSave[] = "gamesave_3.save";
const char kPermanentSave[] = "permsave_3.save";
// The title's version as the activity logger read it from "meta.inf".
const char* VersionText()
{
    return CLogger::m_pInstance != nullptr ? CLogger::m_pInstance->m_sVersion : "";
}
// Upper bound given to LoadBlock for the saved m_iLastLeg entries. NextLevel handles steps 0 to
// 13, so 14 is one past the last of them.
const int kMaxLastLeg = 14;

// Zero is replaced by 1 because the loaders start both of their magic numbers at 0, and a drawn 0
// would look the same as a number that was never read.
int DrawMagic()
{
    int magic = std::rand();
    return magic == 0 ? 1 : magic;
}

// Any number other than 0 reads as true. A value that does not parse leaves the field as it was,
// so the default set earlier survives.
void LoadBool(const xml::Element* p_pElement, bool& p_bField)
{
    int value = 0;
    if (ParseEntryValue(p_pElement, value)) p_bField = value != 0;
}

// A two-index pool block: entries <set index2="slot" value="n"/>.
void LoadPool(const xml::Element* p_pBlock, int (*p_pTable)[GameData::POOL_SIZE], int p_iSets)
{
    for (const xml::Element* e = p_pBlock->IterateChildren(nullptr); e; e = p_pBlock->IterateChildren(e)) {
        int set = 0;
        int value = 0;
        const char* slotText = e->GetAttribute("index2");
        // One unusable entry is skipped and the rest of the pool still loads. The set index is
        // checked against p_iSets here because it later selects a row of the table.
        if (!ParseEntryIndex(e->GetName(), set) || set >= p_iSets || !slotText || !ParseEntryValue(e, value)) {
            DebugPrintf("Save: pool entry <%s> of %s is not usable; ignored\n", e->GetName(), p_pBlock->GetName());
            continue;
        }
        int slot = str::toInt(slotText);
        // Valid slots run from 0 to POOL_SIZE - 1. A slot that no entry names keeps the value it
        // already has, since the table is not cleared first.
        if (slot < 0 || slot >= GameData::POOL_SIZE) {
            DebugPrintf("Save: pool slot %d of %s is outside the pool; ignored\n", slot, p_pBlock->GetName());
            continue;
        }
        p_pTable[set][slot] = value;
    }
}

bool SavePool(SaveLines& p_out, const char* p_szName, const int (*p_pTable)[GameData::POOL_SIZE], int p_iSets)
{
    // Hands the table over as one flat run of numbers: slot k of set s lies at s * POOL_SIZE + k.
    // Both dimensions go along so that the rows can be told apart again.
    p_out.Pool(p_szName, &p_pTable[0][0], p_iSets, GameData::POOL_SIZE);
    return p_out.Ok();
}

}  // namespace

const char* GameData::GetSaveFilename(bool p_bPermanent)
{
    return p_bPermanent ? kPermanentSave : kGameSave;
}

bool GameData::SaveExists(bool p_bPermanent) const
{
    return io::File::Exists(GetSaveFilename(p_bPermanent), true);
}

// Finds the directory from the current player and game package, and creates it if missing. Both
// writers call this first and give up on false, before they draw a magic number or open a file.
bool GameData::OpenPlayerDirectory() const
{
    Quendrix::Tavu::CSystemData* system = Quendrix::Tavu::CSystemData::Instance();
    RQN::CSystem player;
    Glib::ustring dir = system->GetLocalDataPath(player.GetCurrentPlayerID(), system->GetCurrentGamePackageID());
    if (Quendrix::Tavu::BaseUtils::DirectoryExists(dir)) return true;
    if (Quendrix::Tavu::BaseUtils::CreateDirectory(dir)) return true;
    DebugPrintf("GameData: cannot create the player directory %s\n", dir.c_str());
    return false;
}

// Writes both files, and a failure of the first does not hold back the second. Neither result
// reaches the caller; the writers only log what went wrong.
void GameData::Save()
{
    if (m_bIsGuest) return;
    WriteGameSave();
    SavePermanentData();
}

// Writes the permanent file alone, for when only its values have changed. It repeats the guest
// test because it can be called without going through Save.
void GameData::SavePermanentData()
{
    if (m_bIsGuest) return;
    WritePermanentSave();
}

// Writes the whole file in one pass, and returns true only if every section, every line and the
// final close succeeded.
bool GameData::WriteGameSave()
{
    if (!OpenPlayerDirectory()) return false;
    int magic = DrawMagic();
    io::File* file = io::File::Open(kGameSave, io::File::FM_WRITE, true);
    if (!file) {
        DebugPrintf("GameData::Save: cannot open %s for writing; the previous save is kept\n", kGameSave);
        return false;
    }
    char line[SAVE_LINE_SIZE];
    // The one buffer serves both this writer and the section calls below, which receive the same
    // pointer. It lives on this call's stack, so nothing may hold on to it after the return.
    SaveLines out(file, line);
    out.Raw("<savegame>\n");
    // The same number is written again as the last value. A file cut short in between lacks the
    // second one, so the two cannot agree on loading and none of its values are applied.
    out.Number("iMagicNumber", magic);
    out.Text("sVersionNo", VersionText());
    // Each element name must match, letter for letter, the name ApplyGameSaveChild looks for. A
    // new saved field therefore needs a line here and a branch or table row there.
    out.Number("m_bSpinnerHowToPlayFirstTime", m_bSpinnerHowToPlayFirstTime);
    out.Number("m_bFlightHowToPlayFirstTime", m_bFlightHowToPlayFirstTime);
    out.Number("m_bFlightFirstTimeStall", m_bFlightFirstTimeStall);
    out.Number("m_bWordProblemHowToPlayFirstTime", m_bWordProblemHowToPlayFirstTime);
    out.Number("m_bAppleOrchardHowToPlayFirstTime", m_bAppleOrchardHowToPlayFirstTime);
    out.Number("m_bPreFlightVar1HowToPlayFirstTime", m_bPreFlightVar1HowToPlayFirstTime);
    out.Number("m_bPreFlightVar2HowToPlayFirstTime", m_bPreFlightVar2HowToPlayFirstTime);
    out.Number("m_bMDLIntroFirstTime", m_bMDLIntroFirstTime);
    out.Number("m_bLastSpinnerProbabilityWasHigh", m_bLastSpinnerProbabilityWasHigh);
    out.Number("m_iFlightIntroVariationVO", m_iFlightIntroVariationVO);
    out.Number("m_iFlightHoopVariationVO", m_iFlightHoopVariationVO);
    out.Number("m_iDoppleRororizBeatdownVariationVO", m_iDoppleRororizBeatdownVariationVO);
    out.Number("m_iGemCount", m_iGemCount);
    bool ok = out.Ok();
    // The call stands to the left of && so that it runs even after an earlier failure. With ok
    // first, one failed section would skip the ones after it.
    ok = SaveWaypointData(file, line) && ok;
    ok = SaveBexilUpgradeData(file, line) && ok;
    ok = SaveJourneyData(file, line) && ok;
    ok = SaveMicromodData(file, line) && ok;
    ok = SaveShopData(file, line) && ok;
    out.Number("m_bAccelerometerCalibrationDone", m_bAccelerometerCalibrationDone);
    out.Number("m_iAccelerometerOffset", m_iAccelerometerOffset);
    out.Number("m_bAccelerometerUserPreference", m_bAccelerometerUserPreference);
    // The results of the three pool calls are not used here, because out.Ok() is asked once after
    // the last line.
    SavePool(out, "m_iPFUsedQuestions", m_iPFUsedQuestions, PF_SETS);
    SavePool(out, "m_iAOUsedQuestions", m_iAOUsedQuestions, AO_SETS);
    SavePool(out, "m_iWPUsedQuestions", m_iWPUsedQuestions, WP_SETS);
    out.Block("m_iPFUsedIndexCount", m_iPFUsedIndexCount, PF_SETS);
    out.Block("m_iAOUsedIndexCount", m_iAOUsedIndexCount, AO_SETS);
    out.Block("m_iWPUsedIndexCount", m_iWPUsedIndexCount, WP_SETS);
    out.Block("m_iLastLeg", m_iLastLeg, JOURNEYS);
    out.Number("iOtherMagicNumber", magic);
    out.Raw("</savegame>\n");
    // Joins two separate results: out.Ok() for the lines sent through out, and ok for the sections
    // that wrote to the file themselves.
    ok = out.Ok() && ok;
    // The file is closed whether or not the writing went well, and a failed close counts as a
    // failed save.
    bool closed = io::File::Close(file);
    if (!ok || !closed) {
        DebugPrintf("GameData::Save: writing %s failed; the previous save is kept\n", kGameSave);
        return false;
    }
    return true;
}

// Follows the same frame as WriteGameSave but draws its own magic number, so each file is judged
// on its own and one can be damaged while the other still loads.
bool GameData::WritePermanentSave()
{
    if (!OpenPlayerDirectory()) return false;
    int magic = DrawMagic();
    io::File* file = io::File::Open(kPermanentSave, io::File::FM_WRITE, true);
    if (!file) {
        DebugPrintf("GameData::SavePermanentData: cannot open %s for writing; the previous save is kept\n",
                    kPermanentSave);
        return false;
    }
    char line[SAVE_LINE_SIZE];
    SaveLines out(file, line);
    out.Raw("<savegame>\n");
    out.Number("iMagicNumber", magic);
    out.Text("sVersionNo", VersionText());
    // The badge section goes out between the version and the counters. Its result is kept in ok
    // and joined with that of the other lines before the close.
    bool ok = SaveBadgeData(file, line);
    out.Block("m_iMGCAsInARow", m_iMGCAsInARow, MINIGAME_COUNTERS);
    out.Block("m_bBexilProblemSolverTracker", m_bBexilProblemSolverTracker, MINIGAME_COUNTERS);
    out.Block("m_iMGNumberOfTimesPlayedTracker", m_iMGNumberOfTimesPlayedTracker, MINIGAME_COUNTERS);
    out.Number("m_bCalibrationFirstTime", m_bCalibrationFirstTime);
    out.Number("iOtherMagicNumber", magic);
    out.Raw("</savegame>\n");
    ok = out.Ok() && ok;
    bool closed = io::File::Close(file);
    if (!ok || !closed) {
        DebugPrintf("GameData::SavePermanentData: writing %s failed; the previous save is kept\n", kPermanentSave);
        return false;
    }
    return true;
}

// For a player who is not a guest, every path also reads the permanent save, whatever state the
// game save is in. Only a mismatch of the magic numbers makes this method itself write files.
void GameData::Load()
{
    // Comes before the guest test, so guests get the configuration too, although no save is read
    // for them.
    LoadConfigData();
    if (m_bIsGuest) return;
    if (!SaveExists(false)) {
        DebugPrintf("GameData::Load() GAME SAVE DATA NOT FOUND - this isn't a problem, I'm just letting you know\n");
        // The permanent save may still hold badges: read it before any save
        // rewrites it.
        LoadPermanentData();
        return;
    }
    xml::Document doc(kGameSave, true);
    const xml::Element* top = SaveTopElement(doc);
    // Without a top element the method only reads the permanent save and leaves. It does not
    // rewrite the game save here, unlike the mismatch case at the end.
    if (!top) {
        DebugPrintf("GameData::Load() GAME SAVE DATA CORRUPT - Root is Null returning out of Load\n");
        LoadPermanentData();
        return;
    }
    int magic = 0;
    int other = 0;
    // The whole file is judged before the first child is applied, so a bad file cannot leave the
    // game with a mix of loaded and default values.
    if (IsSoundSave(top, magic, other)) {
        for (const xml::Element* e = top->IterateChildren(nullptr); e; e = top->IterateChildren(e))
            ApplyGameSaveChild(e);
        // Must follow the loop above. If the permanent file turns out to be damaged,
        // LoadPermanentData calls Save, which rewrites the game save too; run earlier, it would
        // replace a sound game save with values not yet loaded.
        LoadPermanentData();
        return;
    }
    DebugPrintf("GameData::Load: Magic numbers not as magic as you might like: %d %d\n", magic, other);
    DebugPrintf("GameData::Load: load failed: DELETING ALL SAVE FILES\n");
    // Nothing of the damaged file was applied, so the game values are a fresh
    // player's. The permanent save is read before both files are rewritten,
    // so badges and counters survive a damaged game save.
    DebugPrintf("Save data wiped: %s\n", kGameSave);
    LoadPermanentData();
    // Replaces the damaged game file with the current values and a fresh pair of matching magic
    // numbers, so that the next load finds a sound file.
    Save();
}

void GameData::LoadPermanentData()
{
    if (m_bIsGuest) return;
    // A missing file, or below one without a top element, leaves the permanent values as they are
    // in memory and writes nothing.
    if (!SaveExists(true)) {
        DebugPrintf(
            "GameData::LoadPermanentData() GAME SAVE DATA NOT FOUND - this isn't a problem, I'm just letting you "
            "know\n");
        return;
    }
    xml::Document doc(kPermanentSave, true);
    const xml::Element* top = SaveTopElement(doc);
    if (!top) {
        DebugPrintf(
            "GameData::LoadPermanentData() GAME SAVE DATA CORRUPT - this isn't a problem, I'm just letting you "
            "know\n");
        return;
    }
    int magic = 0;
    int other = 0;
    if (IsSoundSave(top, magic, other)) {
        for (const xml::Element* e = top->IterateChildren(nullptr); e; e = top->IterateChildren(e))
            ApplyPermanentChild(e);
        return;
    }
    DebugPrintf("GameData::LoadPermanentData: Magic numbers not as magic as you might like: %d %d\n", magic, other);
    DebugPrintf("GameData::LoadPermanentData: load failed: DELETING ALL SAVE FILES\n");
    // Only the permanent values start afresh; a sound game save already read
    // stays in effect and is written back as it is.
    DebugPrintf("Save data wiped: %s\n", kPermanentSave);
    // These members may already hold values from earlier, so they are set back one by one rather
    // than assumed to be fresh.
    for (int m = 0; m < MINIGAME_COUNTERS; ++m) {
        m_iMGCAsInARow[m] = 0;
        m_bBexilProblemSolverTracker[m] = false;
        m_iMGNumberOfTimesPlayedTracker[m] = 0;
    }
    m_bCalibrationFirstTime = true;
    Save();
}

// Clears by overwriting, not by deleting: Reset changes the values in memory and Save then writes
// them out, so the order matters. For a guest Save returns at once and the files stay as they
// were.
void GameData::ClearSaveData(bool p_bPermanent)
{
    DebugPrintf("Save data wiped: %s\n", GetSaveFilename(p_bPermanent));
    Reset();
    Save();
}

// Routes one element by its name: first the table of flags, then the single numbers and blocks,
// and last the section loaders. The order of elements in the file does not matter.
void GameData::ApplyGameSaveChild(const xml::Element* p_pChild)
{
    struct BoolField {
        const char* name;
        // A pointer to member names the field without tying it to an object, so the table can be
        // static and shared. The object comes in below through this->*.
        bool GameData::*field;
    };
    static const BoolField kFlags[] = {
        {"m_bSpinnerHowToPlayFirstTime", &GameData::m_bSpinnerHowToPlayFirstTime},
        {"m_bFlightHowToPlayFirstTime", &GameData::m_bFlightHowToPlayFirstTime},
        {"m_bFlightFirstTimeStall", &GameData::m_bFlightFirstTimeStall},
        {"m_bWordProblemHowToPlayFirstTime", &GameData::m_bWordProblemHowToPlayFirstTime},
        {"m_bAppleOrchardHowToPlayFirstTime", &GameData::m_bAppleOrchardHowToPlayFirstTime},
        {"m_bPreFlightVar1HowToPlayFirstTime", &GameData::m_bPreFlightVar1HowToPlayFirstTime},
        {"m_bPreFlightVar2HowToPlayFirstTime", &GameData::m_bPreFlightVar2HowToPlayFirstTime},
        {"m_bMDLIntroFirstTime", &GameData::m_bMDLIntroFirstTime},
        {"m_bLastSpinnerProbabilityWasHigh", &GameData::m_bLastSpinnerProbabilityWasHigh},
        {"m_bAccelerometerCalibrationDone", &GameData::m_bAccelerometerCalibrationDone},
        {"m_bAccelerometerUserPreference", &GameData::m_bAccelerometerUserPreference},
    };
    for (const BoolField& f : kFlags) {
        if (Named(p_pChild, f.name)) {
            LoadBool(p_pChild, this->*f.field);
            return;
        }
    }
    // The largest 32-bit int, used where a number has no real upper limit but must not be
    // negative. The accelerometer offset alone gets -kBig as its lower bound, since it may lie on
    // either side of zero.
    const int kBig = 0x7fffffff;
    if (Named(p_pChild, "m_iFlightIntroVariationVO")) {
        LoadValue(p_pChild, m_iFlightIntroVariationVO, 0, kBig);
    } else if (Named(p_pChild, "m_iFlightHoopVariationVO")) {
        LoadValue(p_pChild, m_iFlightHoopVariationVO, 0, kBig);
    } else if (Named(p_pChild, "m_iDoppleRororizBeatdownVariationVO")) {
        LoadValue(p_pChild, m_iDoppleRororizBeatdownVariationVO, 0, kBig);
    } else if (Named(p_pChild, "m_iGemCount")) {
        LoadValue(p_pChild, m_iGemCount, 0, kBig);
    } else if (Named(p_pChild, "m_iAccelerometerOffset")) {
        LoadValue(p_pChild, m_iAccelerometerOffset, -kBig, kBig);
    } else if (Named(p_pChild, "m_iPFUsedQuestions")) {
        LoadPool(p_pChild, m_iPFUsedQuestions, PF_SETS);
    } else if (Named(p_pChild, "m_iAOUsedQuestions")) {
        LoadPool(p_pChild, m_iAOUsedQuestions, AO_SETS);
    } else if (Named(p_pChild, "m_iWPUsedQuestions")) {
        LoadPool(p_pChild, m_iWPUsedQuestions, WP_SETS);
    } else if (Named(p_pChild, "m_iPFUsedIndexCount")) {
        // The upper bound is POOL_SIZE and not POOL_SIZE - 1, because this is a count of used
        // entries and not a slot index.
        LoadBlock(p_pChild, m_iPFUsedIndexCount, PF_SETS, 0, POOL_SIZE);
    } else if (Named(p_pChild, "m_iAOUsedIndexCount")) {
        LoadBlock(p_pChild, m_iAOUsedIndexCount, AO_SETS, 0, POOL_SIZE);
    } else if (Named(p_pChild, "m_iWPUsedIndexCount")) {
        LoadBlock(p_pChild, m_iWPUsedIndexCount, WP_SETS, 0, POOL_SIZE);
    } else if (Named(p_pChild, "m_iLastLeg")) {
        LoadBlock(p_pChild, m_iLastLeg, JOURNEYS, 0, kMaxLastLeg);
    } else {
        // An element not matched above is offered to all five loaders in turn, so each must ignore
        // names that are not its own. The magic numbers and the version text also come this way.
        LoadWaypointData(p_pChild);
        LoadBexilUpgradeData(p_pChild);
        LoadJourneyData(p_pChild);
        LoadMicromodData(p_pChild);
        LoadShopData(p_pChild);
    }
}

// The counterpart of WritePermanentSave. Elements that are neither a counter nor the calibration
// flag go to the badge loader, the magic numbers and version text included, so it must ignore
// names it does not know.
void GameData::ApplyPermanentChild(const xml::Element* p_pChild)
{
    if (Named(p_pChild, "m_iMGCAsInARow"))
        LoadBlock(p_pChild, m_iMGCAsInARow, MINIGAME_COUNTERS);
    else if (Named(p_pChild, "m_bBexilProblemSolverTracker"))
        LoadBlock(p_pChild, m_bBexilProblemSolverTracker, MINIGAME_COUNTERS);
    else if (Named(p_pChild, "m_iMGNumberOfTimesPlayedTracker"))
        LoadBlock(p_pChild, m_iMGNumberOfTimesPlayedTracker, MINIGAME_COUNTERS);
    else if (Named(p_pChild, "m_bCalibrationFirstTime"))
        LoadBool(p_pChild, m_bCalibrationFirstTime);
    else
        LoadBadgeData(p_pChild);
}

// This and the methods down to LoadBadgeData pass each call on to the data object that owns the
// values. The writers return its result, which is how a failed section reaches the final check of
// the save.
bool GameData::SaveWaypointData(io::File* p_pFile, char* p_szLine)
{
    return m_MapData.SaveWaypointData(p_pFile, p_szLine);
}
void GameData::LoadWaypointData(const xml::Element* p_pElement)
{
    m_MapData.LoadWaypointData(p_pElement);
}
bool GameData::SaveBexilUpgradeData(io::File* p_pFile, char* p_szLine)
{
    return m_BexilData.SaveBexilUpgradeData(p_pFile, p_szLine);
}
void GameData::LoadBexilUpgradeData(const xml::Element* p_pElement)
{
    m_BexilData.LoadBexilUpgradeData(p_pElement);
}
bool GameData::SaveJourneyData(io::File* p_pFile, char* p_szLine)
{
    return m_JourneyData.SaveJourneyData(p_pFile, p_szLine);
}
void GameData::LoadJourneyData(const xml::Element* p_pElement)
{
    m_JourneyData.LoadJourneyData(p_pElement);
}
bool GameData::SaveMicromodData(io::File* p_pFile, char* p_szLine)
{
    return m_MicromodData.SaveMicromodData(p_pFile, p_szLine);
}
void GameData::LoadMicromodData(const xml::Element* p_pElement)
{
    m_MicromodData.LoadMicromodData(p_pElement);
}
bool GameData::SaveShopData(io::File* p_pFile, char* p_szLine)
{
    return m_ShopData.SaveShopData(p_pFile, p_szLine);
}
void GameData::LoadShopData(const xml::Element* p_pElement)
{
    m_ShopData.LoadShopData(p_pElement);
}
// The badge pair serves the permanent save, while the five pairs above serve the game save.
bool GameData::SaveBadgeData(io::File* p_pFile, char* p_szLine)
{
    return m_BadgeData.SaveBadgeData(p_pFile, p_szLine);
}
void GameData::LoadBadgeData(const xml::Element* p_pElement)
{
    m_BadgeData.LoadBadgeData(p_pElement);
}

// Writes one character per flag and then the terminator, so p_szText needs room for p_iCount + 1
// characters. The flags true, false, true become "101", and a count of 0 gives an empty text.
void GameData::WriteBoolString(const bool* p_pFlags, int p_iCount, char* p_szText)
{
    for (int i = 0; i < p_iCount; ++i) p_szText[i] = p_pFlags[i] ? '1' : '0';
    p_szText[p_iCount] = '\0';
}

// Reverses WriteBoolString. Only '1' reads as true: "1x1" with a count of 4 gives true, false,
// true, false. All p_iCount flags are written, whatever the text holds.
void GameData::ReadBoolString(bool* p_pFlags, int p_iCount, const char* p_szText)
{
    // A short or missing text leaves the remaining flags false.
    bool ended = p_szText == nullptr;
    for (int i = 0; i < p_iCount; ++i) {
        // ended is tested before the character is read, so neither a null text nor anything past
        // the terminator is touched.
        if (!ended && p_szText[i] == '\0') ended = true;
        p_pFlags[i] = !ended && p_szText[i] == '1';
    }
}

// Reads up to eight hex digits in either case, the first being the highest, and ignores what
// follows. A short text is filled with zeros on the right, so "1A" gives 0x1A000000 and not 0x1A.
// A null text gives 0, and a character that is not a hex digit counts as 0.
unsigned GameData::Hex32StrToUInt(const char* p_szText)
{
    unsigned value = 0;
    for (int i = 0; i < 8; ++i) {
        char c = p_szText ? p_szText[i] : '\0';
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        // This also runs for the terminator, which shifts in a zero. For "1A" that makes 0x1A0 at
        // i = 2, and the loop below adds the other five zeros.
        value = (value << 4) | digit;
        if (c == '\0') {
            // The text ended: the rest count as 0 without reading past it.
            for (++i; i < 8; ++i) value <<= 4;
            break;
        }
    }
    return value;
}
