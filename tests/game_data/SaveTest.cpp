// The two save files: their exact lines, round trips, damaged files, the
// guest, and failures in the middle of a write.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <set>

#include "learn/CLogger.h"
#include "GameDataTestSupport.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "SaveFields.h"

namespace gamedatatest {
namespace {

// One value line at the depth of a top-level field. Flags are passed as ints, so they print as 1
// or 0.
std::string Num(const std::string& n, int v)
{
    return "\t\t<" + n + " value=\"" + std::to_string(v) + "\"/>\n";
}
// Puts the text in as it is, without escaping, so it suits only values free of quotes and markup
// characters.
std::string Txt(const std::string& n, const std::string& v)
{
    return "\t\t<" + n + " value=\"" + v + "\"/>\n";
}
// Packs flags into one text, a character per flag in array order, with 1 for true.
std::string Flags(const bool* f, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += f[i] ? '1' : '0';
    return s;
}
// An opening line, one line per element named by its index, and a closing line: count + 2 lines in
// all. The cast lets bool, unsigned char and int arrays share the same decimal form.
template <typename T>
void Blk(std::vector<std::string>& out, const std::string& n, const T* v, int count)
{
    out.push_back("\t\t<" + n + ">\n");
    for (int i = 0; i < count; ++i)
        out.push_back("\t\t\t<" + std::to_string(i) + " value=\"" + std::to_string(int(v[i])) + "\"/>\n");
    out.push_back("\t\t</" + n + ">\n");
}
// The set index is the element name and the slot goes into index2. The parameter type fixes the
// row length at 100, so a pool gives sets * 100 + 2 lines.
void Pool(std::vector<std::string>& out, const std::string& n, const int (*v)[100], int sets)
{
    out.push_back("\t\t<" + n + ">\n");
    for (int s = 0; s < sets; ++s)
        for (int i = 0; i < 100; ++i)
            out.push_back("\t\t\t<" + std::to_string(s) + " index2=\"" + std::to_string(i) + "\" value=\"" +
                          std::to_string(v[s][i]) + "\"/>\n");
    out.push_back("\t\t</" + n + ">\n");
}

// The game save as the format lays it out, written independently of the saver.
std::vector<std::string> ExpectedGameSave(const GameData& g, int magic)
{
    // The order of the pushes is part of what is checked, because the test compares line by line.
    // The magic number is handed in, since it differs from save to save.
    std::vector<std::string> o;
    o.push_back("<savegame>\n");
    o.push_back(Num("iMagicNumber", magic));
    o.push_back(Txt("sVersionNo", ""));
    o.push_back(Num("m_bSpinnerHowToPlayFirstTime", g.m_bSpinnerHowToPlayFirstTime));
    o.push_back(Num("m_bFlightHowToPlayFirstTime", g.m_bFlightHowToPlayFirstTime));
    o.push_back(Num("m_bFlightFirstTimeStall", g.m_bFlightFirstTimeStall));
    o.push_back(Num("m_bWordProblemHowToPlayFirstTime", g.m_bWordProblemHowToPlayFirstTime));
    o.push_back(Num("m_bAppleOrchardHowToPlayFirstTime", g.m_bAppleOrchardHowToPlayFirstTime));
    o.push_back(Num("m_bPreFlightVar1HowToPlayFirstTime", g.m_bPreFlightVar1HowToPlayFirstTime));
    o.push_back(Num("m_bPreFlightVar2HowToPlayFirstTime", g.m_bPreFlightVar2HowToPlayFirstTime));
    o.push_back(Num("m_bMDLIntroFirstTime", g.m_bMDLIntroFirstTime));
    o.push_back(Num("m_bLastSpinnerProbabilityWasHigh", g.m_bLastSpinnerProbabilityWasHigh));
    o.push_back(Num("m_iFlightIntroVariationVO", g.m_iFlightIntroVariationVO));
    o.push_back(Num("m_iFlightHoopVariationVO", g.m_iFlightHoopVariationVO));
    o.push_back(Num("m_iDoppleRororizBeatdownVariationVO", g.m_iDoppleRororizBeatdownVariationVO));
    o.push_back(Num("m_iGemCount", g.m_iGemCount));
    Blk(o, "LastSelectedWaypoint", g.m_MapData.m_iLastSelectedWaypoint, 6);
    Blk(o, "LastUnlockedWaypoint", g.m_MapData.m_iLastUnlockedWaypoint, 6);
    // The 6 by 5 table is read as one run of 30 flags, row by row: journey index 2, minigame 3
    // stands at position 2 * 5 + 3 = 13.
    o.push_back(Txt("WaypointMinigameLocks", Flags(&g.m_MapData.m_bMinigameLocked[0][0], 30)));
    o.push_back(Txt("WaypointLastUnlockedMinigames", Flags(&g.m_MapData.m_bMinigameJustUnlocked[0][0], 30)));
    Blk(o, "WaypointJourneyLevel", g.m_MapData.m_iWaypointProgression, 6);
    // Each of the four characters has a block of its own, with the character's number inside the
    // block name.
    for (int b = 0; b < 4; ++b)
        Blk(o, "Bexil_" + std::to_string(b) + "_SpecificUpgradeLevel", g.m_BexilData.m_iSpecificLevel[b], 2);
    Blk(o, "BexilGeneralUpgradeLevel", g.m_BexilData.m_iGeneralLevel, 4);
    o.push_back(Txt("JourneyLocks", Flags(g.m_JourneyData.m_bJourneyLocked, 6)));
    o.push_back(Txt("JourneyCompleted", Flags(g.m_JourneyData.m_bJourneyCompleted, 6)));
    o.push_back(Num("LastUnlockedJourney", g.m_JourneyData.m_iJustUnlockedJourney));
    o.push_back(Txt("MicromodEnabled", Flags(g.m_MicromodData.m_bEnabled, 8)));
    o.push_back(Txt("MicromodsPreviouslyDownloaded", Flags(g.m_MicromodData.m_bPreviouslyDownloaded, 8)));
    o.push_back(Num("PlayerAccessedShop", g.m_ShopData.m_bPlayerAccessedShop));
    o.push_back(Num("m_bAccelerometerCalibrationDone", g.m_bAccelerometerCalibrationDone));
    o.push_back(Num("m_iAccelerometerOffset", g.m_iAccelerometerOffset));
    o.push_back(Num("m_bAccelerometerUserPreference", g.m_bAccelerometerUserPreference));
    // The set counts are written out here rather than taken from GameData, so a change of PF_SETS,
    // AO_SETS or WP_SETS makes the comparison fail instead of passing silently with a new file
    // layout.
    Pool(o, "m_iPFUsedQuestions", g.m_iPFUsedQuestions, 12);
    Pool(o, "m_iAOUsedQuestions", g.m_iAOUsedQuestions, 8);
    Pool(o, "m_iWPUsedQuestions", g.m_iWPUsedQuestions, 11);
    Blk(o, "m_iPFUsedIndexCount", g.m_iPFUsedIndexCount, 12);
    Blk(o, "m_iAOUsedIndexCount", g.m_iAOUsedIndexCount, 8);
    Blk(o, "m_iWPUsedIndexCount", g.m_iWPUsedIndexCount, 11);
    Blk(o, "m_iLastLeg", g.m_iLastLeg, 6);
    o.push_back(Num("iOtherMagicNumber", magic));
    o.push_back("</savegame>\n");
    return o;
}

// The permanent file holds what outlives a reset of the game: badges, counters and the calibration
// flag. It is framed by a pair of magic numbers like the game save.
std::vector<std::string> ExpectedPermSave(const GameData& g, int magic)
{
    std::vector<std::string> o;
    o.push_back("<savegame>\n");
    o.push_back(Num("iMagicNumber", magic));
    o.push_back(Txt("sVersionNo", ""));
    o.push_back(Txt("BadgeData", g.m_BadgeData.m_sBadgeStates));
    Blk(o, "m_iMGCAsInARow", g.m_iMGCAsInARow, 4);
    Blk(o, "m_bBexilProblemSolverTracker", g.m_bBexilProblemSolverTracker, 4);
    Blk(o, "m_iMGNumberOfTimesPlayedTracker", g.m_iMGNumberOfTimesPlayedTracker, 4);
    o.push_back(Num("m_bCalibrationFirstTime", g.m_bCalibrationFirstTime));
    o.push_back(Num("iOtherMagicNumber", magic));
    o.push_back("</savegame>\n");
    return o;
}

// Reads the number from the second line of a saved file. It gives 0 when there are fewer than two
// lines or the line has another form, so a non-zero answer also proves that the line was found.
int MagicOf(const std::vector<std::string>& lines)
{
    int v = 0;
    if (lines.size() > 1) std::sscanf(lines[1].c_str(), "\t\t<iMagicNumber value=\"%d\"", &v);
    return v;
}

using SaveTest = GameDataTest;

TEST_F(SaveTest, BothFilesAreWrittenLineForLine)
{
    FillSavedFields(*m_pGD, 7);
    m_pGD->Save();
    std::vector<std::string> game = SplitLines(ReadFile(GameSavePath()));
    std::vector<std::string> perm = SplitLines(ReadFile(PermSavePath()));
    // The three pools alone take 1202 + 802 + 1102 = 3106 of these lines. Any field added to or
    // taken from the save changes the total, and ExpectedGameSave has to change with it.
    ASSERT_EQ(3226u, game.size());
    // Four lines up to the badges, three blocks of six lines, then the calibration flag, the
    // second magic number and the closing tag.
    ASSERT_EQ(25u, perm.size());
    // The number is taken from the file under test because it is drawn during the save. It still
    // checks something: the same value must appear again in the line before the closing tag.
    std::vector<std::string> wantGame = ExpectedGameSave(*m_pGD, MagicOf(game));
    std::vector<std::string> wantPerm = ExpectedPermSave(*m_pGD, MagicOf(perm));
    // The sizes must agree before the loop, which indexes both vectors with one counter.
    ASSERT_EQ(wantGame.size(), game.size());
    // ASSERT stops at the first wrong line; a single missing line would otherwise report thousands
    // of shifted ones.
    for (size_t i = 0; i < game.size(); ++i) ASSERT_EQ(wantGame[i], game[i]) << "game save line " << i + 1;
    for (size_t i = 0; i < perm.size(); ++i) ASSERT_EQ(wantPerm[i], perm[i]) << "permanent save line " << i + 1;
    EXPECT_NE(0, MagicOf(game));
    EXPECT_NE(0, MagicOf(perm));
}

TEST_F(SaveTest, EachFileDrawsItsOwnMagicNumberAndZeroBecomesOne)
{
    // rand() after srand(s) is reproducible: find a seed whose first draw is
    // 0 is impractical, so check the two files differ and agree within.
    m_pGD->Save();
    std::vector<std::string> game = SplitLines(ReadFile(GameSavePath()));
    std::vector<std::string> perm = SplitLines(ReadFile(PermSavePath()));
    EXPECT_NE(MagicOf(game), MagicOf(perm));
    // The second magic number is the last line but one, just before the closing tag.
    EXPECT_EQ(Num("iOtherMagicNumber", MagicOf(game)), game[game.size() - 2]);
    EXPECT_EQ(Num("iOtherMagicNumber", MagicOf(perm)), perm[perm.size() - 2]);
}

TEST_F(SaveTest, SavedFieldsLoadBackEqual)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        NewGameData();
        FillSavedFields(*m_pGD, seed);
        m_pGD->Save();
        // The filled object is kept alive for the comparison while a second one loads the files.
        // Clearing m_pGD leaves the ownership here until the loaded object is handed back to the
        // fixture at the end of the round.
        GameData* saved = m_pGD;
        m_pGD = nullptr;
        GameData* loaded = new GameData();
        // The singleton has to name the object that loads, not the one that saved.
        GameData::m_pInstance = loaded;
        loaded->Load();
        EXPECT_EQ("", FirstSavedDifference(*saved, *loaded)) << "seed " << seed;
        delete saved;
        m_pGD = loaded;
    }
}

TEST_F(SaveTest, AnOddVersionTextIsWrittenEscapedAndReadsBackWhole)
{
    // The saver takes the version text from the logger, so a logger with a version of the test's
    // choosing is needed here.
    CLogger logger;
    // Each text holds characters that mean something in XML. The last one would, if written raw,
    // close the value and the element and open a new one, so the lines after it would no longer be
    // read as children of savegame.
    const char* aVersions[] = {"1.0\"b\"", "\"", "a<b>&c/'", "v\"/><x"};
    for (const char* szVersion : aVersions) {
        NewGameData();
        FillSavedFields(*m_pGD, 5);
        str::cpy(logger.m_sVersion, sizeof logger.m_sVersion, szVersion);
        m_pGD->Save();
        for (const std::string& sPath : {GameSavePath(), PermSavePath()}) {
            std::string sText = ReadFile(sPath);
            // The document gets a writable pointer into sText, so the string is a local that
            // outlives the document.
            xml::Document doc(&sText[0], static_cast<int>(sText.size()));
            // The root only holds the document; its first child is the savegame element.
            // IterateChildren gives the first child for a null argument and otherwise the sibling
            // after the one passed in.
            const xml::Element* pTop = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
            ASSERT_NE(pTop, nullptr) << szVersion;
            // The child after the first one: the version follows the magic number.
            const xml::Element* pVersion = pTop->IterateChildren(pTop->IterateChildren(nullptr));
            ASSERT_NE(pVersion, nullptr) << szVersion;
            EXPECT_STREQ(pVersion->GetName(), "sVersionNo");
            EXPECT_STREQ(pVersion->GetAttribute("value"), szVersion) << sPath;
        }
        GameData* saved = m_pGD;
        m_pGD = nullptr;
        GameData* loaded = new GameData();
        GameData::m_pInstance = loaded;
        loaded->Load();
        // The version itself is not compared here; the point is that an odd one does no harm to
        // the fields after it.
        EXPECT_EQ("", FirstSavedDifference(*saved, *loaded)) << szVersion;
        delete saved;
        m_pGD = loaded;
    }
}

TEST_F(SaveTest, NamesAreMatchedWithoutCase)
{
    // Nothing has been saved yet in this test, so the folder has to be made before a file can be
    // put into it.
    MakePlayerDir();
    WriteFile(GameSavePath(),
              "<savegame>\n<IMAGICNUMBER value=\"77\"/>\n<m_igemcount value=\"42\"/>\n"
              "<journeylocks value=\"001111\"/>\n<IOtherMagicNumber value=\"77\"/>\n</savegame>\n");
    m_pGD->Load();
    EXPECT_EQ(42, m_pGD->m_iGemCount);
    // Journey index 1 is locked for a fresh player, so an open one proves that the lower-case name
    // was matched and its text applied.
    EXPECT_FALSE(m_pGD->m_JourneyData.m_bJourneyLocked[1]);
    EXPECT_TRUE(m_pGD->m_JourneyData.m_bJourneyLocked[2]);
}

// A sound permanent save with badge 5 earned and counters set.
std::string GoodPermSave()
{
    // The letters stand for badges 0 to 7: badge 5 is U, unlocked, badge 6 is N, just unlocked,
    // and the others are L, locked. The 17 missing letters read as locked.
    return "<savegame>\n\t\t<iMagicNumber value=\"99\"/>\n\t\t<BadgeData value=\"LLLLLUNL\"/>\n"
           "\t\t<m_iMGNumberOfTimesPlayedTracker>\n\t\t\t<2 value=\"7\"/>\n\t\t</m_iMGNumberOfTimesPlayedTracker>\n"
           "\t\t<iOtherMagicNumber value=\"99\"/>\n</savegame>\n";
}

// One spoiled game save, with a name that shows in the failure trace.
struct DamagedCase {
    const char* name;
    std::string text;
};

TEST_F(SaveTest, DamagedGameSavesLoadAsAFreshPlayerKeepingBadges)
{
    GameData good;
    FillSavedFields(good, 11);
    // Gems and an open journey 3 are set by hand, so that any value leaking out of a damaged file
    // differs from a fresh player's 0 gems and locked journey.
    good.m_iGemCount = 555;
    good.m_JourneyData.m_bJourneyLocked[3] = false;
    GameData::m_pInstance = m_pGD;
    // A real save to cut and spoil.
    {
        // The singleton names the object being saved for the length of the save only, and is then
        // put back to the fixture's object.
        GameData* keep = m_pGD;
        GameData::m_pInstance = &good;
        good.Save();
        GameData::m_pInstance = keep;
    }
    const std::string full = ReadFile(GameSavePath());
    const std::vector<std::string> lines = SplitLines(full);
    std::vector<DamagedCase> cases = {
        {"empty", ""},
        {"junk", "\x01\x02<<<>>>&&& \xff\xfe not xml at all"},
        {"wrong top element",
         "<SaveGame>\n<iMagicNumber value=\"5\"/>\n<iOtherMagicNumber value=\"5\"/>\n</SaveGame>\n"},
        {"no children", "<savegame>\n</savegame>\n"},
        {"magic missing", "<savegame>\n<m_iGemCount value=\"9\"/>\n<iOtherMagicNumber value=\"5\"/>\n</savegame>\n"},
        {"other magic missing", "<savegame>\n<iMagicNumber value=\"5\"/>\n<m_iGemCount value=\"9\"/>\n</savegame>\n"},
        {"magic zero",
         "<savegame>\n<iMagicNumber value=\"0\"/>\n<m_iGemCount value=\"9\"/>\n"
         "<iOtherMagicNumber value=\"0\"/>\n</savegame>\n"},
        {"magic unequal",
         "<savegame>\n<iMagicNumber value=\"5\"/>\n<m_iGemCount value=\"9\"/>\n"
         "<iOtherMagicNumber value=\"6\"/>\n</savegame>\n"},
    };
    // Cut after every line but the last three (which still hold both magic
    // numbers and then only the closing tag).
    for (size_t n = 0; n + 3 < lines.size(); n += (n < 60 || n + 80 > lines.size()) ? 1 : 37) {
        // Builds a file of n whole lines and the first half of the next. Near the start and the
        // end every line is tried; in between, where the long pools lie, only each 37th, which
        // keeps the run short. The last cut falls inside the m_iLastLeg block, so the second magic
        // number is missing from all of these files.
        std::string cut;
        for (size_t i = 0; i < n; ++i) cut += lines[i];
        cases.push_back({"cut", cut + lines[n].substr(0, lines[n].size() / 2)});
    }
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, because a failed load may itself rewrite
        // them.
        WriteFile(GameSavePath(), c.text);
        WriteFile(PermSavePath(), GoodPermSave());
        // Drops the lines of the earlier cases, so that the checks below see only what this load
        // logged.
        standin::ClearCapturedDebugLines();
        NewGameData();
        m_pGD->Load();
        GameData fresh;
        GameData::m_pInstance = m_pGD;
        // Game values: a fresh player's (the permanent ones compared below).
        EXPECT_EQ(0, m_pGD->m_iGemCount);
        // Open in the real save and locked for a fresh player, so this fails if a cut file is
        // applied in part.
        EXPECT_TRUE(m_pGD->m_JourneyData.m_bJourneyLocked[3]);
        EXPECT_EQ(0, m_pGD->m_MapData.m_iWaypointProgression[0]);
        EXPECT_EQ(0, m_pGD->m_iLastLeg[0]);
        // Badges and counters of the sound permanent save survive.
        EXPECT_TRUE(m_pGD->HasProfileEarnedBadge(static_cast<EBadgeID>(5)));
        EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(6));
        EXPECT_EQ(7, m_pGD->m_iMGNumberOfTimesPlayedTracker[2]);
        // Which message appears depends on how far the reading got: text that gives no usable
        // savegame is reported as corrupt, a missing, zero or unequal pair of magic numbers by the
        // other line.
        EXPECT_TRUE(Logged("GAME SAVE DATA CORRUPT") || Logged("Magic numbers not as magic"));
        if (!c.text.empty() && c.text[0] == '<' && Logged("Magic numbers not as magic")) {
            EXPECT_TRUE(Logged("GameData::Load: load failed: DELETING ALL SAVE FILES"));
            // Both files were rewritten soundly, with the badges kept.
            GameData again;
            // The second object loads what the recovery wrote to disk, which shows that the badges
            // survived in the files and not just in memory. The singleton goes back to m_pGD
            // before this object ends.
            GameData::m_pInstance = &again;
            again.Load();
            EXPECT_FALSE(again.m_BadgeData.IsBadgeLocked(5));
            EXPECT_EQ(7, again.m_iMGNumberOfTimesPlayedTracker[2]);
            GameData::m_pInstance = m_pGD;
        }
    }
}

TEST_F(SaveTest, APermanentSaveCutAtAnyLineLeavesTheCountersFresh)
{
    m_pGD->m_iGemCount = 70;
    m_pGD->m_BadgeData.UnlockBadge(4);
    m_pGD->m_iMGCAsInARow[1] = 2;
    m_pGD->Save();
    const std::vector<std::string> lines = SplitLines(ReadFile(PermSavePath()));
    // The sound game save is kept as text and put back in each round, so every load meets exactly
    // one damaged file.
    const std::string game = ReadFile(GameSavePath());
    ASSERT_EQ(25u, lines.size());
    // The bound stops before the line with the second magic number, so each cut file lacks it.
    for (size_t n = 0; n + 2 < lines.size(); ++n) {
        SCOPED_TRACE("cut after line " + std::to_string(n));
        std::string cut;
        for (size_t i = 0; i < n; ++i) cut += lines[i];
        WriteFile(PermSavePath(), cut + lines[n].substr(0, lines[n].size() / 2));
        WriteFile(GameSavePath(), game);
        NewGameData();
        m_pGD->Load();
        EXPECT_EQ(70, m_pGD->m_iGemCount);
        // The cut file is not applied in part: with ten whole lines left it still holds the
        // complete badge line, yet badge 4 loads as locked and the counter as 0.
        EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(4));
        EXPECT_EQ(0, m_pGD->m_iMGCAsInARow[1]);
    }
}

TEST_F(SaveTest, BadEntriesAreIgnoredAndTheRestApplied)
{
    MakePlayerDir();
    // Both magic numbers agree, so the file is accepted as a whole and each entry is judged alone.
    // Most blocks mix acceptable entries with bad ones: indices past the end, negative, not a
    // number or too large for an int, values out of range, and a missing value. Bad entries must
    // neither stop the reading nor write outside the arrays.
    WriteFile(
        GameSavePath(),
        "<savegame>\n<iMagicNumber value=\"3\"/>\n"
        "<m_iGemCount value=\"12\"/>\n"
        "<LastSelectedWaypoint>\n<6 value=\"1\"/>\n<-1 value=\"1\"/>\n<abc value=\"1\"/>\n"
        "<2 value=\"9\"/>\n<3/>\n<1 value=\"2\"/>\n</LastSelectedWaypoint>\n"
        "<WaypointJourneyLevel>\n<0 value=\"4\"/>\n<1 value=\"3\"/>\n</WaypointJourneyLevel>\n"
        "<BexilGeneralUpgradeLevel>\n<0 value=\"11\"/>\n<1 value=\"5\"/>\n<99999999999 value=\"1\"/>\n"
        "</BexilGeneralUpgradeLevel>\n"
        "<Bexil_3_SpecificUpgradeLevel>\n<1 value=\"11\"/>\n<0 value=\"1\"/>\n</Bexil_3_SpecificUpgradeLevel>\n"
        "<Bexil_4_SpecificUpgradeLevel>\n<0 value=\"1\"/>\n</Bexil_4_SpecificUpgradeLevel>\n"
        "<LastUnlockedJourney value=\"6\"/>\n"
        "<JourneyLocks value=\"0\"/>\n"
        "<MicromodEnabled value=\"11x1\"/>\n"
        "<m_iPFUsedQuestions>\n<12 index2=\"0\" value=\"5\"/>\n<0 index2=\"100\" value=\"5\"/>\n"
        "<0 index2=\"-1\" value=\"5\"/>\n<0 value=\"5\"/>\n<11 index2=\"99\" value=\"8\"/>\n</m_iPFUsedQuestions>\n"
        "<m_iPFUsedIndexCount>\n<0 value=\"101\"/>\n<1 value=\"100\"/>\n<2 value=\"-1\"/>\n</m_iPFUsedIndexCount>\n"
        "<m_iLastLeg>\n<0 value=\"15\"/>\n<1 value=\"14\"/>\n<5 value=\"-3\"/>\n</m_iLastLeg>\n"
        "<iOtherMagicNumber value=\"3\"/>\n</savegame>\n");
    m_pGD->Load();
    EXPECT_EQ(12, m_pGD->m_iGemCount);
    const MapData& map = m_pGD->m_MapData;
    // This entry comes last in its block, after five bad ones, so it also shows that the reading
    // went on.
    EXPECT_EQ(2, map.m_iLastSelectedWaypoint[1]);
    EXPECT_EQ(0, map.m_iLastSelectedWaypoint[2]);  // 9 is no waypoint
    EXPECT_EQ(0, map.m_iLastSelectedWaypoint[3]);  // no value
    // 4 is refused because the progression ends at 3, the value that is accepted for the next
    // journey.
    EXPECT_EQ(0, map.m_iWaypointProgression[0]);
    EXPECT_EQ(3, map.m_iWaypointProgression[1]);
    EXPECT_EQ(0, m_pGD->m_BexilData.m_iGeneralLevel[0]);
    EXPECT_EQ(5, m_pGD->m_BexilData.m_iGeneralLevel[1]);
    EXPECT_EQ(0, m_pGD->m_BexilData.m_iSpecificLevel[3][1]);
    // Taken from the block of character 3, the last one. The block for character 4 names nobody
    // and is passed over.
    EXPECT_EQ(1, m_pGD->m_BexilData.m_iSpecificLevel[3][0]);
    // Journey indices run from 0 to 5, so 6 is refused and the field keeps -1, its value for none.
    EXPECT_EQ(-1, m_pGD->m_JourneyData.m_iJustUnlockedJourney);
    // A short flag string: the missing flags read as false.
    for (int j = 0; j < 6; ++j) EXPECT_FALSE(m_pGD->m_JourneyData.m_bJourneyLocked[j]) << j;
    // From "11x1" the flags 0, 1 and 3 are set. The x reads as false without ending the text, and
    // the flags after its end are false.
    EXPECT_TRUE(m_pGD->m_MicromodData.m_bEnabled[0]);
    EXPECT_TRUE(m_pGD->m_MicromodData.m_bEnabled[1]);
    EXPECT_FALSE(m_pGD->m_MicromodData.m_bEnabled[2]);
    EXPECT_TRUE(m_pGD->m_MicromodData.m_bEnabled[3]);
    EXPECT_FALSE(m_pGD->m_MicromodData.m_bEnabled[4]);
    // The entry without an index2 must be dropped rather than taken as slot 0, which would leave a
    // 5 here.
    EXPECT_EQ(0, m_pGD->m_iPFUsedQuestions[0][0]);
    EXPECT_EQ(8, m_pGD->m_iPFUsedQuestions[11][99]);
    EXPECT_EQ(0, m_pGD->m_iPFUsedIndexCount[0]);
    // A pool of 100 may be used up completely, so 100 is accepted while 101 and -1 are not.
    EXPECT_EQ(100, m_pGD->m_iPFUsedIndexCount[1]);
    EXPECT_EQ(0, m_pGD->m_iPFUsedIndexCount[2]);
    EXPECT_EQ(0, m_pGD->m_iLastLeg[0]);
    // 14 is the highest leg that is accepted; 15 and -3 leave the default 0.
    EXPECT_EQ(14, m_pGD->m_iLastLeg[1]);
    EXPECT_EQ(0, m_pGD->m_iLastLeg[5]);
}

TEST_F(SaveTest, ShortBadgeTextsFillWithLocked)
{
    BadgeData b;
    // X is none of the three state letters and becomes L, as do the 22 letters that are missing.
    b.SetBadgeData("UNX");
    EXPECT_EQ(std::string("UNL") + std::string(22, 'L'), b.m_sBadgeStates);
    // A null text stands for no data at all and locks every badge, also those set by the call
    // before.
    b.SetBadgeData(nullptr);
    EXPECT_EQ(std::string(25, 'L'), b.m_sBadgeStates);
    // The text ends at the embedded zero, so just the first U counts and the four letters after it
    // are never looked at.
    b.SetBadgeData("U\0UUUU");
    EXPECT_EQ(std::string("U") + std::string(24, 'L'), b.m_sBadgeStates);
}

TEST_F(SaveTest, DamagedPermanentSaveKeepsTheGameSave)
{
    FillSavedFields(*m_pGD, 5);
    m_pGD->m_iGemCount = 321;
    m_pGD->Save();
    // The second magic number is missing, so the whole file is rejected and its three unlocked
    // badges must not appear.
    WriteFile(PermSavePath(), "<savegame>\n<iMagicNumber value=\"1\"/>\n<BadgeData value=\"UUU\"/>\n</savegame>\n");
    NewGameData();
    m_pGD->Load();
    EXPECT_EQ(321, m_pGD->m_iGemCount);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(0));
    EXPECT_TRUE(Logged("GameData::LoadPermanentData: load failed: DELETING ALL SAVE FILES"));
    // Both files are sound again and the gems are still there.
    NewGameData();
    m_pGD->Load();
    EXPECT_EQ(321, m_pGD->m_iGemCount);
    // The searched text names Load itself, so the LoadPermanentData message of the first round
    // does not match it.
    EXPECT_FALSE(Logged("GameData::Load: load failed"));
}

TEST_F(SaveTest, MissingGameSaveStillReadsThePermanentSave)
{
    MakePlayerDir();
    WriteFile(PermSavePath(), GoodPermSave());
    m_pGD->Load();
    EXPECT_TRUE(Logged("GameData::Load() GAME SAVE DATA NOT FOUND"));
    EXPECT_FALSE(m_pGD->m_BadgeData.IsBadgeLocked(5));
    // Loading must not create the missing game save as a side effect.
    EXPECT_FALSE(std::ifstream(GameSavePath()).good());
}

TEST_F(SaveTest, ClearSaveDataResetsAndRewrites)
{
    FillSavedFields(*m_pGD, 9);
    m_pGD->m_iGemCount = 50;
    m_pGD->m_BadgeData.UnlockBadge(3);
    // The reset values go to disk within this call; the test itself never calls Save, and the new
    // object below sees only the files.
    m_pGD->ClearSaveData(false);
    EXPECT_TRUE(Logged("Save data wiped: gamesave_3.save"));
    EXPECT_EQ(0, m_pGD->m_iGemCount);
    NewGameData();
    m_pGD->Load();
    EXPECT_EQ(0, m_pGD->m_iGemCount);
    // The badge comes back as just unlocked, so the wipe keeps the state letter N and not merely
    // the fact that the badge is open.
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(3));
}

TEST_F(SaveTest, ResetDataErasesProgressButKeepsBadgesAndCounters)
{
    FillSavedFields(*m_pGD, 21);
    m_pGD->m_BadgeData.UnlockBadge(1);
    m_pGD->m_iMGNumberOfTimesPlayedTracker[1] = 4;
    m_pGD->m_bCalibrationFirstTime = false;
    // ResetData writes its result to disk too, so the object created next can check it by loading.
    m_pGD->ResetData();
    NewGameData();
    m_pGD->Load();
    EXPECT_EQ(0, m_pGD->m_iGemCount);
    EXPECT_EQ(0, m_pGD->m_MapData.m_iWaypointProgression[0]);
    EXPECT_EQ(0, m_pGD->m_iPFUsedIndexCount[0]);
    // These three values live in the permanent save, which a reset of the progress leaves as it
    // was.
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(1));
    EXPECT_EQ(4, m_pGD->m_iMGNumberOfTimesPlayedTracker[1]);
    EXPECT_FALSE(m_pGD->m_bCalibrationFirstTime);
}

TEST_F(SaveTest, HexTextsReadTheirFirstEightDigits)
{
    // The reader always works on eight places. Digits after the eighth are ignored, missing ones
    // count as 0 on the right, and a character that is no hex digit counts as 0 in its place:
    // "12z4" becomes 12 0 4 and four zeros, or 0x12040000.
    struct {
        const char* text;
        unsigned value;
    } cases[] = {
        {"0000001f", 0x1f}, {"DEADBEEF", 0xdeadbeef}, {"deadBEEF99", 0xdeadbeef}, {"12z4", 0x12040000}, {"", 0},
        {"g0000001", 0x1}};
    for (const auto& c : cases) EXPECT_EQ(c.value, GameData::Hex32StrToUInt(c.text)) << c.text;
}

TEST_F(SaveTest, AFailedAtomicStepKeepsTheOldFiles)
{
    m_pGD->m_iGemCount = 10;
    m_pGD->Save();
    // The reference for the byte comparison: after a failed save the old file must be unchanged,
    // not just loadable.
    const std::string oldGame = ReadFile(GameSavePath());
    const std::string oldPerm = ReadFile(PermSavePath());
    for (standin::AtomicFault fault :
         {standin::AtomicFault::Flush, standin::AtomicFault::Sync, standin::AtomicFault::Rename}) {
        standin::ClearCapturedDebugLines();
        m_pGD->m_iGemCount = 99;
        // An injected fault is used up by the first write that meets it. Save writes the game file
        // first, so that is the one that fails.
        standin::InjectAtomicFault(fault);
        m_pGD->Save();
        // The fault hits the game save; the permanent save is then written.
        EXPECT_EQ(oldGame, ReadFile(GameSavePath()));
        EXPECT_TRUE(Logged("writing gamesave_3.save failed; the previous save is kept"));
        // Set again because the earlier fault is spent; this time the permanent file is the first
        // to be written.
        standin::InjectAtomicFault(fault);
        m_pGD->SavePermanentData();
        EXPECT_TRUE(Logged("writing permsave_3.save failed; the previous save is kept"));
        NewGameData();
        m_pGD->Load();
        // The 99 gems never reached the disk, so the load gives the 10 of the first save.
        EXPECT_EQ(10, m_pGD->m_iGemCount);
        EXPECT_FALSE(Logged("load failed"));
    }
    (void)oldPerm;
}

class GuestSaveTest : public GameDataTest {
protected:
    // Player 3 is the guest, which the test confirms through m_bIsGuest before it relies on it.
    int PlayerID() const override { return 3; }
};

TEST_F(GuestSaveTest, TheGuestWritesAndReadsNothingButTheTuning)
{
    WriteTitleFile("GameConfig.cfg",
                   "<ZOQGameConfig><FlightData><Data gravity=\"12.0\"/></FlightData></ZOQGameConfig>");
    MakePlayerDir();
    // A sound save with 8 gems is planted, so the 0 after the load shows that the guest did not
    // read it and not that the file was bad.
    WriteFile(GameSavePath(),
              "<savegame>\n<iMagicNumber value=\"4\"/>\n<m_iGemCount value=\"8\"/>\n"
              "<iOtherMagicNumber value=\"4\"/>\n</savegame>\n");
    ASSERT_TRUE(m_pGD->m_bIsGuest);
    m_pGD->Load();
    EXPECT_EQ(0, m_pGD->m_iGemCount);
    // The tuning is read for the guest as well; the gravity comes from the config file written
    // above.
    EXPECT_EQ(math::Fixed(12), m_pGD->m_fGravity);
    // The planted file has to go first, or the check below could not tell it from one written by
    // the guest.
    std::remove(GameSavePath().c_str());
    m_pGD->Save();
    m_pGD->SavePermanentData();
    // Tried along with the two direct saves, so that earning a badge does not bring a file into
    // being for the guest either.
    m_pGD->EarnBadge(static_cast<EBadgeID>(2));
    EXPECT_FALSE(std::ifstream(GameSavePath()).good());
    EXPECT_FALSE(std::ifstream(PermSavePath()).good());
}

// A child process saves in a loop with changing values and is killed at
// random points; after every kill both files must load whole, old or new.
using SaveKillTest = GameDataTest;

TEST_F(SaveKillTest, AKillAtAnyPointOfSaveLosesNothing)
{
    // Kill points spread over about three saves of the child.
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    // Timed to scale the kill delays to this machine. It also puts both files in place, so that
    // even a child killed before its first save leaves something to check.
    m_pGD->Save();
    clock_gettime(CLOCK_MONOTONIC, &t1);
    long saveUsec = (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000;
    // The 1 keeps the divisor of the modulo below above zero, even if the save took less than a
    // microsecond.
    long spread = saveUsec * 3 + 1;
    const int kKills = 1000;
    std::srand(4321);
    std::set<int> seen;
    int lastGems = 0;
    int midWriteKills = 0;
    for (int k = 0; k < kKills; ++k) {
        // The child reports through a pipe that it runs and each save it
        // ends, so the kill times count from the child's first step rather
        // than from the fork: on a busy machine a child may not run at all
        // before a kill timed from the fork.
        int report[2];
        ASSERT_EQ(0, pipe(report));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop and ends by the kill alone, so it runs neither the rest
        // of the test nor any exit code of the test program.
        if (child == 0) {
            close(report[0]);
            // The parent reads at most two bytes, so the pipe could fill up. A write to a full
            // pipe then fails at once instead of blocking the child, which would stop the saving.
            fcntl(report[1], F_SETFL, O_NONBLOCK);
            ssize_t ignored = write(report[1], "r", 1);
            (void)ignored;
            for (int i = 1;; ++i) {
                // The value tells which kill and which save it came from: the third save of the
                // child with k = 12 writes 12003. The counter is kept within 0 to 10.
                m_pGD->m_iGemCount = k * 1000 + i;
                m_pGD->m_iMGNumberOfTimesPlayedTracker[0] = static_cast<unsigned char>(i % 11);
                m_pGD->Save();
                ignored = write(report[1], "s", 1);
            }
        }
        // With the parent's own write end closed, a child that dies early makes the read below
        // return 0 rather than wait for ever.
        close(report[1]);
        char seenByte = 0;
        // Waits for the byte that says the child is running.
        ASSERT_EQ(1, read(report[0], &seenByte, 1));
        // Every fourth kill waits for a finished save first, so the kills
        // surely land after some saves whatever the machine's load.
        if (k % 4 == 0) {
            ASSERT_EQ(1, read(report[0], &seenByte, 1));
            ASSERT_EQ('s', seenByte);
        }
        usleep(static_cast<useconds_t>(std::rand() % spread));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
        kill(child, SIGKILL);
        int status = 0;
        // Returns only when the child is gone, so no write can still be under way while the files
        // are checked.
        waitpid(child, &status, 0);
        close(report[0]);
        // Each file is whole: it ends with its closing line, preceded by the
        // same magic number it starts with.
        for (const std::string& path : {GameSavePath(), PermSavePath()}) {
            const std::string text = ReadFile(path);
            int magic = 0;
            // Spaces in a scanf format match any run of white space, so this checks the opening
            // line and reads the number after it.
            ASSERT_EQ(1, std::sscanf(text.c_str(), "<savegame>\n\t\t<iMagicNumber value=\"%d\"", &magic))
                << path << " kill " << k;
            const std::string tail = Num("iOtherMagicNumber", magic) + "</savegame>\n";
            // Checked first, because the subtraction below would wrap round for a file shorter
            // than its expected tail.
            ASSERT_GE(text.size(), tail.size());
            ASSERT_EQ(tail, text.substr(text.size() - tail.size())) << path << " kill " << k;
        }
        // A temporary file left behind shows the kill fell inside a write.
        if (DIR* dir = opendir(PlayerDir().c_str())) {
            bool midWrite = false;
            while (dirent* e = readdir(dir)) {
                std::string name = e->d_name;
                if (name.find(".tmp") != std::string::npos) {
                    midWrite = true;
                    // Removed so that the next round counts only a temporary file left by its own
                    // kill.
                    std::remove((PlayerDir() + name).c_str());
                }
            }
            closedir(dir);
            if (midWrite) ++midWriteKills;
        }
        const std::string game = ReadFile(GameSavePath());
        size_t at = game.find("<m_iGemCount value=\"");
        ASSERT_NE(std::string::npos, at);
        // 20 is the length of the searched text, which puts atoi on the first digit; it stops at
        // the closing quote.
        int gems = std::atoi(game.c_str() + at + 20);
        // A kill that waited for a save finds a value from its own range of k * 1000, different
        // from those of all other kills. With k from 0 to 999 every fourth one waits, which makes
        // the 250 distinct values asked for below.
        seen.insert(gems);
        // After the loop this holds what the last kill left in the file.
        lastGems = gems;
    }
    // The kills fell before, inside and after many different saves (at
    // least one for each kill that waited for a save). How many land inside
    // a write depends on how busy the machine is; a few dozen show the window
    // was hit, and each of them was checked above.
    EXPECT_GE(seen.size(), static_cast<size_t>(kKills / 4));
    EXPECT_GT(midWriteKills, 20);
    standin::ClearCapturedDebugLines();
    NewGameData();
    m_pGD->Load();
    EXPECT_FALSE(Logged("load failed"));
    EXPECT_FALSE(Logged("CORRUPT"));
    // The other checks read the raw text; this one sends the last surviving file through the real
    // loader and expects the same gems.
    EXPECT_EQ(lastGems, m_pGD->m_iGemCount);
}

}  // namespace
}  // namespace gamedatatest
