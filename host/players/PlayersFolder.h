#ifndef ZOQHOST_PLAYERS_PLAYERSFOLDER_H
#define ZOQHOST_PLAYERS_PLAYERSFOLDER_H

// The players of a players' folder, as the app manager keeps them: one folder
// a player, "<root>/<id>/", whose profile.txt holds the name, the picture and
// the grade the family chose ("name=", "picture=", "grade=" lines beside the
// platform's badges and whatever keys a later version adds, all kept when a
// line is changed). The folder's own record, "<root>/players.txt", keeps the
// highest id ever given and who played last. A removed player's folder is
// moved aside to "<root>/removed/<id>-<date>/", never deleted. Every change
// is an atomic write or a rename, so a kill at any step leaves the folder
// readable: a new player's folder is made under a temporary name beside the
// others (".new-<id>.XXXXXX", which no reader takes for a player) and renamed
// into place once whole. Anything but a regular file in the place of the
// record or of a profile, and anything but a folder in the place of a
// player's, is named in the log and passed over, never waited on.

#include "Players.h"
#include "PlayersNames.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zoqhost {

// kGuestPlayer and IsOwnEntry are in Players.h, for the run and the report.
// A player's id: a folder named by 1 to 9 digits, without a leading zero.
const int kMaxId = 999999999;
// The folder gives ids one at a time from 1, so no family comes near a
// million of them: a larger id (a folder made or moved by hand, a damaged
// record) is not counted when the next id is given, or one such id would
// leave no id for any new player.
const int kMaxGivenId = 1000000;
// The school grades of the platform's list, in the order a family meets
// them: the two pre-school grades, kindergarten, grades 1 to 8.
const int kGradeCount = 11;
// Their names, and those of no grade and of a value off the list, are
// GradeName's (Players.h).
int GradeAt(int p_iIndex);     // the platform's value of the grade at p_iIndex
int GradeIndex(int p_iGrade);  // its index, -1 for a value not on the list
// The pictures a player can have: one of the title's shapes or creatures on
// a tile of a colour.
const int kPictureShapes = 6;
const int kPictureColours = 4;
const int kPictureCount = kPictureShapes * kPictureColours;
std::string PictureName(int p_iPicture);  // "Apple on red"...

struct PlayerEntry {
    int m_iId = 0;
    std::string m_sName;       // empty when the profile gives none
    int m_iPicture = -1;       // -1: none
    int m_iGrade = kNoGrade;   // the platform's value, kNoGrade when the profile gives none
    bool m_bReadable = false;  // false: profile.txt is missing or cannot be read
    // What the screen shows: the name, or "Player N" without one.
    std::string ShownName() const;
};

class PlayersFolder {
public:
    // p_sRoot: the players' folder, ending in '/'.
    explicit PlayersFolder(const std::string& p_sRoot);

    // Every player of the folder but the guest, the most recent first (those
    // never played after them, the newest id first). False when the folder
    // cannot be read.
    bool List(std::vector<PlayerEntry>& p_rPlayers, std::string& p_rError) const;
    // The id of the player with this name, trimmed and ignoring case; 0 for none.
    int FindByName(const std::string& p_sName) const;
    // The letters a name may hold: those the title's font draws. Without it
    // any letter that is not a control character.
    void SetCanDraw(CanDrawFunction p_fCanDraw) { m_fCanDraw = std::move(p_fCanDraw); }
    // Why a name cannot be given (to p_iExcept, 0 for a new player), in
    // words for the screen; empty when it can. The name rule of PlayersNames.h,
    // and no other player with the same name.
    std::string NameProblem(const std::string& p_sName, int p_iExcept) const;

    // Makes a player with its own new id; p_iGrade -1 leaves the grade unset.
    // The name is kept trimmed.
    bool Create(const std::string& p_sName, int p_iPicture, int p_iGrade, int& p_rId, std::string& p_rError);
    bool Rename(int p_iId, const std::string& p_sName, std::string& p_rError);
    bool SetPicture(int p_iId, int p_iPicture, std::string& p_rError);
    bool SetGrade(int p_iId, int p_iGrade, std::string& p_rError);
    // Moves the player's folder to removed/<id>-<p_sDate>/ (a number added
    // when that is taken). p_sDate: "YYYY-MM-DD".
    bool Remove(int p_iId, const std::string& p_sDate, std::string& p_rError);
    // The player played now: first in the list from now on.
    bool MarkPlayed(int p_iId, std::string& p_rError);
    // Removes the new players' folders that a kill left half made.
    int RemoveUnfinished() const;

    // The id the next new player gets: above every id given, in use or
    // removed, and never the guest's. Ids above kMaxGivenId are not counted.
    int NextId() const;
    const std::string& Root() const { return m_sRoot; }
    // Whether the player's folder is there (a folder, or a link to one).
    bool Exists(int p_iId) const;

    // The wrong answers given in a row to the grown-ups' question, kept so
    // that closing the game does not make its wait start again.
    int GateWrongAnswers() const { return ReadRecord().m_iGateWrong; }
    bool SetGateWrongAnswers(int p_iCount, std::string& p_rError);

    // What was found in the folder and passed over (a named pipe in a file's
    // place, an id out of range), in words for the family's screen: each
    // file or folder named as it is known under the players' folder
    // ("players.txt", "profile.txt in folder 5"), never by the machine's
    // path, which only the log's line (one for each) gives.
    const std::vector<std::string>& Notes() const { return m_lNotes; }
    // An entry under the players' folder ("5/profile.txt", "7", "players.txt")
    // as the family's screen names it.
    static std::string ShownEntry(const std::string& p_sEntry);

private:
    struct Record {
        int m_iLastId = 0;
        std::vector<int> m_lPlayed;  // most recent first
        int m_iGateWrong = 0;
    };
    Record ReadRecord() const;
    bool WriteRecord(const Record& p_record, std::string& p_rError) const;
    // Replaces the lines of p_szKey in the player's profile with p_sLine
    // (none when empty), keeping every other line.
    bool SetProfileLine(int p_iId, const char* p_szKey, const std::string& p_sLine, std::string& p_rError);
    std::vector<int> FolderIds() const;
    // Reads a file of the folder by its name under the folder (the record, a
    // profile): false when it is not there or not read, the reason then
    // named (Note).
    bool ReadText(const std::string& p_sEntry, std::string& p_rText, std::string* p_pWhy = nullptr) const;
    // Notes p_sWhat of an entry under the folder: in the log with the
    // entry's path, on the screen (Notes) after p_sShown.
    void Note(const std::string& p_sEntry, const std::string& p_sShown, const std::string& p_sWhat) const;
    // What a change that failed on an entry under the folder says: p_sShown
    // (which names no path of this machine), and the log the entry's path.
    std::string Unwritten(const std::string& p_sEntry, const std::string& p_sShown) const;

    std::string m_sRoot;
    CanDrawFunction m_fCanDraw;
    mutable std::vector<std::string> m_lNotes;
};

// Today's date on this machine, "YYYY-MM-DD".
std::string TodayDate();

}  // namespace zoqhost

#endif
