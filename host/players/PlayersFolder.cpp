/*
 * Keeps a folder of numbered player folders on disk, with a small text record beside them for the
 * highest id and the order of play. Nothing of either is cached: each query walks the folder and
 * reads the files again, so the object holds just the root path, the test for drawable letters and
 * the notes for the screen. A change to the record reads it, alters some fields and writes it back
 * whole, without a lock, so changes must come one at a time. Creating claims the id in the record
 * before the folder appears, while removing moves the folder first and updates the record after.
 * Entries that cannot be used go through Note, and failed changes mostly through Unwritten, so
 * that the log gets the path and the screen a plain name.
 */
#include "PlayersFolder.h"

#include "DebugMPI.h"
#include "HostDesk.h"
#include "HostFiles.h"
#include "PlayerRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace zoqhost {

namespace {

const char kRecordName[] = "players.txt";
const char kRemovedName[] = "removed";
// The leading dot makes IdOfName give 0, so FolderIds passes such a folder over without a note.
const char kUnfinishedPrefix[] = ".new-";
// The record's own write, cut short: ".players.txt.tmpXXXXXX".
const char kRecordTempPrefix[] = ".players.txt.tmp";
// A profile or record is a few lines; anything past this is not one.
const size_t kMaxTextBytes = 1024 * 1024;
// More wrong answers in a row than this are kept as this many: the wait
// after them is already the longest, and the record is not written again.
const int kMaxGateWrong = 5;

// Runs parallel to kGradeNames, so both tables must change together: index 0 is 254, "Early
// pre-school", and index 3 is 1, "Grade 1". The values do not rise with the index, so grades
// cannot be put in order by comparing them.
const int kGrades[kGradeCount] = {254, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8};
const char* const kGradeNames[kGradeCount] = {"Early pre-school", "Pre-school", "Kindergarten", "Grade 1",
                                              "Grade 2",          "Grade 3",    "Grade 4",      "Grade 5",
                                              "Grade 6",          "Grade 7",    "Grade 8"};
// Profiles store a picture as a number worked out from the places in this table and the next, so
// changing the order of either would change the pictures players already have.
const char* const kShapeNames[kPictureShapes] = {"Apple",      "Cupcake",      "Orange bexil",
                                                 "Blue bexil", "Purple bexil", "Green bexil"};
const char* const kColourNames[kPictureColours] = {"red", "yellow", "green", "blue"};

// Reads errno, so it must be called before any other system call can overwrite the failure it
// describes.
std::string Reason()
{
    return std::strerror(errno);
}

bool StartsWith(const std::string& p_sText, const char* p_szStart)
{
    // A text shorter than the start compares unequal; compare cuts the length to what is there and
    // does not throw.
    return p_sText.compare(0, std::strlen(p_szStart), p_szStart) == 0;
}

// The id a folder's name gives: 1 to 9 digits without a leading zero ("007"
// is no player's folder, or it would be taken for "7"); 0 for none.
int IdOfName(const char* p_szName)
{
    const size_t length = std::strlen(p_szName);
    // Nine digits at most reach 999999999, which is kMaxId and fits an int, so atoi cannot
    // overflow below.
    if (length == 0 || length > 9 || p_szName[0] == '0' || std::strspn(p_szName, "0123456789") != length) return 0;
    return std::atoi(p_szName);
}

bool IsFolder(const std::string& p_sPath)
{
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder and a dangling link does not.
    return stat(p_sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Flushes the folder's own entries, so that a rename in it also survives a power cut. A failure is
// ignored: the rename has already been done by then.
void SyncFolder(const std::string& p_sDir)
{
    const int fd = open(p_sDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Removes a half-made new player's folder: its files (the profile and the
// temporary file of its write), then the folder. Only a folder of that name
// is ever removed.
bool RemoveUnfinishedFolder(const std::string& p_sRoot, const std::string& p_sName)
{
    // The sizeof less one leaves out the closing zero of the prefix. Refusing a slash keeps the
    // name to a direct child of the root.
    if (p_sRoot.empty() || p_sName.compare(0, sizeof(kUnfinishedPrefix) - 1, kUnfinishedPrefix) != 0 ||
        p_sName.find('/') != std::string::npos)
        return false;
    const std::string dir = p_sRoot + p_sName + "/";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // unlink does not remove a subfolder; if there is one, the rmdir below fails and the
            // result is false.
            if (name != "." && name != "..") unlink((dir + name).c_str());
        }
        closedir(d);
    }
    return rmdir(dir.c_str()) == 0;
}

}  // namespace

// An index off the list gives -1, which is no grade in kGrades, so GradeIndex and SetGrade turn it
// down in their turn.
int GradeAt(int p_iIndex)
{
    return p_iIndex >= 0 && p_iIndex < kGradeCount ? kGrades[p_iIndex] : -1;
}

int GradeIndex(int p_iGrade)
{
    for (int i = 0; i < kGradeCount; ++i)
        if (kGrades[i] == p_iGrade) return i;
    return -1;
}

// kNoGrade is tested before the table, so an unset grade reads differently from a value that is
// not on the list.
const char* GradeName(int p_iGrade)
{
    if (p_iGrade == kNoGrade) return "Not set";
    const int index = GradeIndex(p_iGrade);
    return index < 0 ? "Unknown grade" : kGradeNames[index];
}

std::string PictureName(int p_iPicture)
{
    if (p_iPicture < 0 || p_iPicture >= kPictureCount) return "No picture";
    // The colour changes fastest: picture 9 is shape 9 / 4 = 2 and colour 9 % 4 = 1, "Orange bexil
    // on yellow". The range check above keeps both indexes inside their tables.
    return std::string(kShapeNames[p_iPicture / kPictureColours]) + " on " + kColourNames[p_iPicture % kPictureColours];
}

// Tells the entries the players' folder makes for itself from those of players. The two fixed
// names must match exactly, while temporary ones are known by their start, since their endings
// vary.
bool IsOwnEntry(const std::string& p_sName)
{
    return p_sName == kRecordName || p_sName == kRemovedName || StartsWith(p_sName, kUnfinishedPrefix) ||
           StartsWith(p_sName, kRecordTempPrefix);
}

std::string PlayerEntry::ShownName() const
{
    return m_sName.empty() ? "Player " + std::to_string(m_iId) : m_sName;
}

// Adds the closing slash that the rest of the class relies on when it joins paths by plain
// concatenation. An empty root stays empty, since a slash added to it would name the root of the
// file system.
PlayersFolder::PlayersFolder(const std::string& p_sRoot)
    : m_sRoot(p_sRoot.empty() || p_sRoot.back() == '/' ? p_sRoot : p_sRoot + "/")
{
}

// Gives the ids in rising order, whatever order readdir returns them in. A folder that cannot be
// opened gives an empty list, the same as one without players, which is why List checks the root
// first.
std::vector<int> PlayersFolder::FolderIds() const
{
    std::vector<int> ids;
    DIR* dir = opendir(m_sRoot.c_str());
    if (dir == nullptr) return ids;
    while (const dirent* entry = readdir(dir)) {
        const int id = IdOfName(entry->d_name);
        if (id == 0 || id == kGuestPlayer) continue;
        // A folder, or a link to one, is a player's; anything else by a
        // player's name is named and passed over.
        struct stat info;
        const std::string path = m_sRoot + entry->d_name;
        const bool there = stat(path.c_str(), &info) == 0;
        // Worked out straight after stat, while errno still holds its failure.
        const std::string why = there ? "it is " + KindOfFile(info.st_mode) : Reason();
        if (there && S_ISDIR(info.st_mode))
            ids.push_back(id);
        else
            Note(entry->d_name, std::string(entry->d_name) + " in the players' folder",
                 " is not a player's folder (" + why + "): it is passed over");
    }
    closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The same entry is met again on every walk or read, so the finished text is looked up first and a
// repeat is neither listed nor logged. It can be called from const readers because m_lNotes is
// mutable.
void PlayersFolder::Note(const std::string& p_sEntry, const std::string& p_sShown, const std::string& p_sWhat) const
{
    const std::string shown = p_sShown + p_sWhat;
    if (std::find(m_lNotes.begin(), m_lNotes.end(), shown) != m_lNotes.end()) return;
    m_lNotes.push_back(shown);
    Quendrix::Tavu::CDebugMPI(0).DebugOut(Quendrix::Tavu::kDbgLvlImportant, "[players] %s%s%s\n", m_sRoot.c_str(),
                                          p_sEntry.c_str(), p_sWhat.c_str());
}

std::string PlayersFolder::ShownEntry(const std::string& p_sEntry)
{
    // A player's file is named with its folder, as the family sees them:
    // "profile.txt in folder 5".
    const size_t slash = p_sEntry.find('/');
    // "5/profile.txt" becomes "profile.txt in folder 5". When the part before the slash is no
    // player's id, the whole entry is kept after the word "folder", and a bare "7" becomes "folder
    // 7".
    if (slash != std::string::npos && IdOfName(p_sEntry.substr(0, slash).c_str()) != 0)
        return p_sEntry.substr(slash + 1) + " in folder " + p_sEntry.substr(0, slash);
    return (IdOfName(p_sEntry.c_str()) != 0 || slash != std::string::npos ? "folder " : "") + p_sEntry;
}

// Logs and hands the screen's words back, so a caller can fill its error in one statement.
std::string PlayersFolder::Unwritten(const std::string& p_sEntry, const std::string& p_sShown) const
{
    // The log names the entry's path on this machine; the screen, which a
    // child and a parent read, names it as the family knows it.
    Quendrix::Tavu::CDebugMPI(0).DebugOut(Quendrix::Tavu::kDbgLvlImportant, "[players] %s%s: %s\n", m_sRoot.c_str(),
                                          p_sEntry.c_str(), p_sShown.c_str());
    return p_sShown;
}

bool PlayersFolder::ReadText(const std::string& p_sEntry, std::string& p_rText, std::string* p_pWhy) const
{
    std::string why;
    const FileRead read = ReadRegularFile(m_sRoot + p_sEntry, kMaxTextBytes, p_rText, why);
    if (read == FileRead::Refused) Note(p_sEntry, ShownEntry(p_sEntry), " is not read (" + why + ")");
    // The reason is filled only for a refused file. False with an empty reason therefore means
    // something else, such as a file that is not there, and SetProfileLine depends on the
    // difference.
    if (p_pWhy) *p_pWhy = read == FileRead::Refused ? why : "";
    return read == FileRead::Read;
}

bool PlayersFolder::Exists(int p_iId) const
{
    // Ids of zero or less are turned down before a path is made of them.
    return p_iId > 0 && p_iId != kGuestPlayer && IsFolder(m_sRoot + std::to_string(p_iId));
}

// Goes line by line on the first word, so the comment line and unknown keys are skipped, and a key
// that is missing leaves its field at the default. If last-id stands twice, the later usable value
// wins.
PlayersFolder::Record PlayersFolder::ReadRecord() const
{
    // A damaged record is read as far as it goes: the ids still in use and
    // moved aside keep the next id above every one given.
    Record record;
    std::string text;
    if (!ReadText(kRecordName, text)) return record;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        long value = 0;
        if (key == "last-id") {
            // A number too long for a long also fails to read here, and the line is skipped
            // without a note.
            if (!(words >> value) || value <= 0) continue;
            if (value <= kMaxGivenId)
                record.m_iLastId = static_cast<int>(value);
            else
                Note(kRecordName, kRecordName,
                     " gives " + std::to_string(value) +
                         " as the last id, more than the folder gives: it is not counted");
        } else if (key == "played") {
            // Stops at the first word that is not a number: "played 4 x 6" gives only 4. A number
            // out of range is left out, but reading goes on after it.
            while (words >> value)
                if (value > 0 && value <= kMaxId) record.m_lPlayed.push_back(static_cast<int>(value));
        } else if (key == "gate-wrong") {
            if (words >> value && value > 0)
                record.m_iGateWrong = static_cast<int>(std::min<long>(value, kMaxGateWrong));
        }
    }
    return record;
}

// Writes the file anew from the three fields, so a caller must start from ReadRecord or it would
// reset the fields it does not mean to change. Lines with other keys are not carried over.
bool PlayersFolder::WriteRecord(const Record& p_record, std::string& p_rError) const
{
    std::string text = "# The players' folder: the highest player id given, and who played last first.\n";
    text += "last-id " + std::to_string(p_record.m_iLastId) + "\n";
    text += "played";
    for (int id : p_record.m_lPlayed) text += " " + std::to_string(id);
    text += "\n";
    // The grown-ups' question answered wrong so many times in a row.
    if (p_record.m_iGateWrong > 0) text += "gate-wrong " + std::to_string(p_record.m_iGateWrong) + "\n";
    if (WriteFileAtomic(m_sRoot + kRecordName, text)) return true;
    p_rError = Unwritten(kRecordName, "cannot write " + std::string(kRecordName));
    return false;
}

bool PlayersFolder::List(std::vector<PlayerEntry>& p_rPlayers, std::string& p_rError) const
{
    p_rPlayers.clear();
    if (!IsFolder(m_sRoot)) {
        p_rError = Unwritten("", "the players' folder cannot be read");
        return false;
    }
    const std::vector<int> ids = FolderIds();
    const Record record = ReadRecord();
    for (int id : ids) {
        PlayerEntry entry;
        entry.m_iId = id;
        standin::Profile profile;
        std::string text;
        // A player whose profile is missing or refused is still listed, with the defaults of an
        // empty profile and m_bReadable false.
        const bool found = ReadText(std::to_string(id) + "/profile.txt", text);
        if (found) standin::ParseProfile(text, profile);
        entry.m_sName = profile.sName;
        // A number off the list becomes -1, so users of the entry need not check the range again.
        entry.m_iPicture = profile.iPicture >= 0 && profile.iPicture < kPictureCount ? profile.iPicture : -1;
        entry.m_iGrade = profile.bGradeKnown ? profile.iGrade : kNoGrade;
        // A name that was read is enough, even beside damaged lines. Without a name, the profile
        // counts as readable only if no line was damaged.
        entry.m_bReadable = found && (!profile.sName.empty() || profile.lDamagedLines.empty());
        p_rPlayers.push_back(entry);
    }
    // Most recent first: by the record's order, then the newest id first.
    auto rank = [&record](int p_iId) {
        const auto at = std::find(record.m_lPlayed.begin(), record.m_lPlayed.end(), p_iId);
        return at == record.m_lPlayed.end() ? record.m_lPlayed.size()
                                            : static_cast<size_t>(at - record.m_lPlayed.begin());
    };
    std::stable_sort(p_rPlayers.begin(), p_rPlayers.end(), [&rank](const PlayerEntry& a, const PlayerEntry& b) {
        const size_t ra = rank(a.m_iId), rb = rank(b.m_iId);
        return ra != rb ? ra < rb : a.m_iId > b.m_iId;
    });
    return true;
}

int PlayersFolder::FindByName(const std::string& p_sName) const
{
    std::vector<PlayerEntry> players;
    std::string error;
    // The result can go unchecked: List empties the vector before it can fail, and no players
    // means no match.
    List(players, error);
    const std::string wanted = NameKey(p_sName);
    // Without this, an empty key would match a player whose own name gives an empty key.
    if (wanted.empty()) return 0;
    for (const PlayerEntry& player : players)
        if (NameKey(player.m_sName) == wanted) return player.m_iId;
    return 0;
}

// Rename passes the player's own id, so that a player may keep the name or change only its
// capitals. Create passes 0, which FindByName never gives for a player.
std::string PlayersFolder::NameProblem(const std::string& p_sName, int p_iExcept) const
{
    const std::string fault = NameFault(p_sName, m_fCanDraw);
    if (!fault.empty()) return "The name " + fault + ".";
    const int other = FindByName(p_sName);
    if (other != 0 && other != p_iExcept) return "Another player has that name.";
    return "";
}

// Takes the highest id from three places, so that losing one does not bring an old id back: with
// last-id 4, folders 2 and 6, and a removed folder of player 7, the next id is 8.
int PlayersFolder::NextId() const
{
    int highest = ReadRecord().m_iLastId;
    for (int id : FolderIds()) {
        if (id <= kMaxGivenId)
            highest = std::max(highest, id);
        else
            Note(std::to_string(id), "the player's folder " + std::to_string(id),
                 " has an id the folder does not give: it is not counted for the next id");
    }
    // A removed player's id stays given: "removed/<id>-<date>".
    const std::string removed = m_sRoot + kRemovedName + "/";
    if (DIR* dir = opendir(removed.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            // "<id>-<date>", the id read to its end whatever its length.
            const size_t digits = std::strspn(entry->d_name, "0123456789");
            if (digits == 0 || entry->d_name[digits] != '-') continue;
            long long id = 0;
            // Stops as soon as the value passes kMaxGivenId, so a long run of digits cannot
            // overflow: 12345678 stops at 1234567, already too large to count.
            for (size_t i = 0; i < digits && id <= kMaxGivenId; ++i) id = id * 10 + (entry->d_name[i] - '0');
            if (id > 0 && id <= kMaxGivenId)
                highest = std::max(highest, static_cast<int>(id));
            else
                Note(std::string(kRemovedName) + "/" + entry->d_name,
                     std::string("the removed player's folder ") + kRemovedName + "/" + entry->d_name,
                     " has an id the folder does not give: it is not counted for the next id");
        }
        closedir(dir);
    }
    int next = highest + 1;
    // The guest's id is stepped over, since FolderIds does not report the guest's folder and so
    // cannot show it as taken.
    if (next == kGuestPlayer) ++next;
    return next;
}

// Runs in an order that matters: check the name, claim the id in the record, fill a temporary
// folder, then rename it to the id. A folder made this way has its whole profile from the moment
// it bears a player's number. p_rId is set only on success.
bool PlayersFolder::Create(const std::string& p_sName, int p_iPicture, int p_iGrade, int& p_rId, std::string& p_rError)
{
    const std::string problem = NameProblem(p_sName, 0);
    if (!problem.empty()) {
        p_rError = problem;
        return false;
    }
    const std::string name = TrimName(p_sName);
    const int id = NextId();
    if (id > kMaxId) {
        p_rError = "no player id is left";
        return false;
    }
    // The id is taken before its folder is made: a kill after this step
    // leaves it unused, never given twice.
    Record record = ReadRecord();
    record.m_iLastId = id;
    if (!WriteRecord(record, p_rError)) return false;
    std::string temp = m_sRoot + kUnfinishedPrefix + std::to_string(id) + ".XXXXXX";
    // mkdtemp writes the real ending over the six X's in place, so it needs the string's own
    // buffer, and temp holds the final name afterwards.
    if (mkdtemp(&temp[0]) == nullptr) {
        p_rError = Unwritten("", "cannot make a folder in the players' folder (" + Reason() + ")");
        return false;
    }
    std::string text = "name=" + name + "\n";
    // A negative picture or grade writes no line at all.
    if (p_iPicture >= 0) text += "picture=" + std::to_string(p_iPicture) + "\n";
    if (p_iGrade >= 0) text += "grade=" + std::to_string(p_iGrade) + "\n";
    const std::string folder = m_sRoot + std::to_string(id);
    const bool written = WriteFileAtomic(temp + "/profile.txt", text);
    if (!written || rename(temp.c_str(), folder.c_str()) != 0) {
        // The error is put together before the clean-up below, whose own calls could change errno.
        p_rError = written ? Unwritten(std::to_string(id),
                                       "cannot move the new player's folder into the players' "
                                       "folder (" +
                                           Reason() + ")")
                           : Unwritten(temp.substr(m_sRoot.size()), "cannot write the new player's profile");
        RemoveUnfinishedFolder(m_sRoot, temp.substr(m_sRoot.size()));
        return false;
    }
    SyncFolder(m_sRoot);
    p_rId = id;
    return true;
}

// Puts the new line where the first line of the key stood and drops later ones of the same key.
// Setting "name=C" on "name=A", "picture=3", "name=B" leaves "name=C", "picture=3".
bool PlayersFolder::SetProfileLine(int p_iId, const char* p_szKey, const std::string& p_sLine, std::string& p_rError)
{
    const std::string folder = m_sRoot + std::to_string(p_iId) + "/";
    if (p_iId == kGuestPlayer || !IsFolder(folder)) {
        p_rError = "there is no player " + std::to_string(p_iId);
        return false;
    }
    // Every other line stays as it was, in its place, whatever its key. A
    // profile that is not a file is left as it is: nothing is written over it.
    std::string text, why;
    const std::string profile = std::to_string(p_iId) + "/profile.txt";
    // Only a refused file stops the change. A missing one goes on with an empty text, so the
    // player gets a new profile holding just this line.
    if (!ReadText(profile, text, &why) && !why.empty()) {
        p_rError = ShownEntry(profile) + " is not read (" + why + "): nothing was changed.";
        return false;
    }
    std::string kept;
    // An empty new line counts as placed already, so the key's lines are dropped and nothing is
    // put in or added at the end.
    bool placed = p_sLine.empty();
    std::istringstream lines(text);
    std::string line;
    const size_t keyLength = std::strlen(p_szKey);
    while (std::getline(lines, line)) {
        // p_szKey must include the equals sign, or "name" would also match a line such as
        // "names=".
        if (line.compare(0, keyLength, p_szKey) == 0) {
            if (!placed) kept += p_sLine + "\n";
            placed = true;
            continue;
        }
        kept += line + "\n";
    }
    if (!placed) kept += p_sLine + "\n";
    if (WriteFileAtomic(folder + "profile.txt", kept)) return true;
    p_rError = Unwritten(profile, "cannot write " + ShownEntry(profile));
    return false;
}

bool PlayersFolder::Rename(int p_iId, const std::string& p_sName, std::string& p_rError)
{
    const std::string problem = NameProblem(p_sName, p_iId);
    if (!problem.empty()) {
        p_rError = problem;
        return false;
    }
    return SetProfileLine(p_iId, "name=", "name=" + TrimName(p_sName), p_rError);
}

bool PlayersFolder::SetPicture(int p_iId, int p_iPicture, std::string& p_rError)
{
    if (p_iPicture < 0 || p_iPicture >= kPictureCount) {
        p_rError = "there is no picture " + std::to_string(p_iPicture);
        return false;
    }
    return SetProfileLine(p_iId, "picture=", "picture=" + std::to_string(p_iPicture), p_rError);
}

bool PlayersFolder::SetGrade(int p_iId, int p_iGrade, std::string& p_rError)
{
    // Checked against the table and not as a range, since the valid values are 0 to 8 together
    // with 254 and 255.
    if (GradeIndex(p_iGrade) < 0) {
        p_rError = "there is no grade " + std::to_string(p_iGrade);
        return false;
    }
    return SetProfileLine(p_iId, "grade=", "grade=" + std::to_string(p_iGrade), p_rError);
}

// Once the folder is renamed the removal counts as done, and true is returned even if the record
// cannot be written.
bool PlayersFolder::Remove(int p_iId, const std::string& p_sDate, std::string& p_rError)
{
    const std::string folder = m_sRoot + std::to_string(p_iId);
    if (p_iId == kGuestPlayer || !IsFolder(folder)) {
        p_rError = "there is no player " + std::to_string(p_iId);
        return false;
    }
    const std::string removed = m_sRoot + kRemovedName + "/";
    // The folder is made at the first removal; later ones find it there, which is no error.
    if (mkdir(removed.c_str(), 0755) != 0 && errno != EEXIST) {
        p_rError = Unwritten(kRemovedName, "cannot make the folder " + std::string(kRemovedName) +
                                               " in the players' folder (" + Reason() + ")");
        return false;
    }
    const std::string base = removed + std::to_string(p_iId) + "-" + p_sDate;
    std::string target = base;
    // The same id can be moved aside twice on one day if its folder was put back in between. The
    // second then ends in "-2" and the third in "-3", and NextId still reads the id before the
    // first dash.
    for (int n = 2; access(target.c_str(), F_OK) == 0; ++n) target = base + "-" + std::to_string(n);
    if (rename(folder.c_str(), target.c_str()) != 0) {
        p_rError = Unwritten(std::to_string(p_iId),
                             "cannot move " + ShownEntry(std::to_string(p_iId)) + " aside (" + Reason() + ")");
        return false;
    }
    SyncFolder(m_sRoot);
    Record record = ReadRecord();
    // A folder made by hand may have an id above the recorded one; raising last-id keeps it from
    // being given again.
    if (p_iId <= kMaxGivenId) record.m_iLastId = std::max(record.m_iLastId, p_iId);
    record.m_lPlayed.erase(std::remove(record.m_lPlayed.begin(), record.m_lPlayed.end(), p_iId),
                           record.m_lPlayed.end());
    // The folder is aside already; a record left behind only lists the id.
    std::string ignored;
    WriteRecord(record, ignored);
    return true;
}

// Playing as the guest succeeds without touching the record. An id without a folder does no harm
// to the list, since List goes by the folders and uses the record only for their order.
bool PlayersFolder::MarkPlayed(int p_iId, std::string& p_rError)
{
    if (p_iId == kGuestPlayer) return true;
    Record record = ReadRecord();
    // Taken out before it is put in front, so the id stands once: "3 5 7" becomes "7 3 5" when 7
    // plays.
    record.m_lPlayed.erase(std::remove(record.m_lPlayed.begin(), record.m_lPlayed.end(), p_iId),
                           record.m_lPlayed.end());
    record.m_lPlayed.insert(record.m_lPlayed.begin(), p_iId);
    if (p_iId <= kMaxGivenId) record.m_iLastId = std::max(record.m_iLastId, p_iId);
    return WriteRecord(record, p_rError);
}

bool PlayersFolder::SetGateWrongAnswers(int p_iCount, std::string& p_rError)
{
    Record record = ReadRecord();
    // Kept between 0 and 5, so a count of 7 is stored as 5. A further wrong answer then equals the
    // stored count, and the check below returns without writing.
    const int count = std::max(0, std::min(p_iCount, kMaxGateWrong));
    if (record.m_iGateWrong == count) return true;
    record.m_iGateWrong = count;
    return WriteRecord(record, p_rError);
}

// Must not run while Create is at work, because a folder still being filled looks the same as an
// abandoned one. The result counts both the folders and the record's temporary files removed.
int PlayersFolder::RemoveUnfinished() const
{
    int removed = 0;
    DIR* dir = opendir(m_sRoot.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, sizeof(kUnfinishedPrefix) - 1, kUnfinishedPrefix) == 0) names.push_back(name);
        // The record's own write cut short.
        if (StartsWith(name, kRecordTempPrefix) && unlink((m_sRoot + name).c_str()) == 0) ++removed;
    }
    closedir(dir);
    // The folders are removed after the walk has ended, so the root is not losing folders while
    // readdir goes through it.
    for (const std::string& name : names)
        if (IsFolder(m_sRoot + name) && RemoveUnfinishedFolder(m_sRoot, name)) ++removed;
    return removed;
}

std::string TodayDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Room for the ten characters of the date and the closing zero, with some to spare.
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

}  // namespace zoqhost
