// Reading back the activity log's records and the profile: stamps, one record
// a line, and the profile's grade and badges. The writers are in LogFile.cpp
// and PlayerProfile.cpp; the field names here are theirs.
#include "PlayerRecords.h"

#include "RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int p_iYear, int p_iMonth, int p_iDay)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its end. For 1970-01-01, y is 1969 and mp is 10 (March is 0).
    const int64_t y = p_iYear - (p_iMonth <= 2 ? 1 : 0);
    // Division in C++ rounds toward zero, so a negative year is shifted by 399 first to round
    // down: y = -1 gives era -1 and yoe 399. January of year 0, which ParseStamp accepts, comes
    // through here.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (p_iMonth + 9) % 12;
    // From March on, the month lengths follow a pattern that (153 * mp + 2) / 5 turns into the
    // days before the month: 0 for March, 31 for April, 306 for January.
    const int64_t doy = (153 * mp + 2) / 5 + p_iDay - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years and 719468 the days from 0000-03-01 to 1970-01-01. That date
    // gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

bool IsLeap(int p_iYear)
{
    return (p_iYear % 4 == 0 && p_iYear % 100 != 0) || p_iYear % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table unchecked; ParseStamp tests the month
// before it calls this.
int DaysInMonth(int p_iYear, int p_iMonth)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return p_iMonth == 2 && IsLeap(p_iYear) ? 29 : kDays[p_iMonth - 1];
}

bool IsDigit(char p_c)
{
    return p_c >= '0' && p_c <= '9';
}

// p_uCount digits at p_p as a number; false when any is not a digit.
bool Digits(const char* p_p, int p_iCount, int& p_rValue)
{
    // The sum is built in a local, so p_rValue keeps its old value when a character is not a
    // digit. The caller must make sure that p_iCount characters can be read.
    int v = 0;
    for (int i = 0; i < p_iCount; ++i) {
        if (!IsDigit(p_p[i])) return false;
        v = v * 10 + (p_p[i] - '0');
    }
    p_rValue = v;
    return true;
}

// ParseStamp accepts exactly this length, and ParseLogLine uses it to find where the session
// starts, so it must change together with FormatStamp's layout.
const size_t kStampLength = 25;  // "YYYY-MM-DDThh:mm:ss+hh:mm"

enum FieldType { kNumberField, kTextField };

// One named value of a record. eType picks both the parser and the array: iSlot indexes
// LogRecord's aNumber for a number and aText for a text, so slot 0 can be used once in each. uMax
// bounds numbers and is not looked at for texts.
struct FieldSpec {
    const char* szKey;
    FieldType eType;
    int iSlot;
    uint32_t uMax;
};

// One kind of record and the values it must carry. Just the first iFields entries of aFields are
// filled; the others have a null szKey, so loops must stop at iFields. A fifth field would also
// need a larger seen array in ParseFields.
struct KindSpec {
    RecordKind eKind;
    const char* szName;
    int iFields;
    FieldSpec aFields[4];
};

const uint32_t kU8 = 0xFFu;
const uint32_t kU16 = 0xFFFFu;
const uint32_t kU32 = 0xFFFFFFFFu;

// The records and their fields as LogFile.cpp writes them.
const KindSpec kKinds[] = {
    {RecordKind::TitleStart,
     "TitleStart",
     4,
     {{"product", kNumberField, 0, kU32},
      {"part", kTextField, 0, 0},
      {"version", kTextField, 1, 0},
      {"mode", kNumberField, 1, kU8}}},
    {RecordKind::TitleExit, "TitleExit", 1, {{"reason", kNumberField, 0, kU8}}},
    {RecordKind::ActivityStart,
     "ActivityStart",
     3,
     {{"code", kTextField, 0, 0}, {"text", kTextField, 1, 0}, {"detail", kTextField, 2, 0}}},
    {RecordKind::ActivityExit, "ActivityExit", 2, {{"value", kNumberField, 0, kU8}, {"reason", kNumberField, 1, kU8}}},
    {RecordKind::ActivityPause, "ActivityPause", 0, {}},
    {RecordKind::ActivityUnpause, "ActivityUnpause", 0, {}},
    {RecordKind::HintRequest, "HintRequest", 2, {{"question", kNumberField, 0, kU16}, {"text", kTextField, 0, 0}}},
    {RecordKind::CorrectAnswer,
     "CorrectAnswer",
     3,
     {{"question", kNumberField, 0, kU16}, {"text", kTextField, 0, 0}, {"answer", kTextField, 1, 0}}},
    {RecordKind::WrongAnswer,
     "WrongAnswer",
     3,
     {{"question", kNumberField, 0, kU16}, {"text", kTextField, 0, 0}, {"answer", kTextField, 1, 0}}},
    {RecordKind::LevelUp, "LevelUp", 1, {{"sublevel", kTextField, 0, 0}}},
    {RecordKind::LevelDown, "LevelDown", 1, {{"sublevel", kTextField, 0, 0}}},
    {RecordKind::AchievementEarned, "AchievementEarned", 1, {{"id", kNumberField, 0, kU16}}},
};

// A whole decimal number of at most ten digits, at most p_uMax.
bool ParseNumber(const char* p_p, size_t p_uLength, uint32_t p_uMax, uint32_t& p_rValue)
{
    // Ten digits hold the largest 32-bit value, 4294967295, and cannot overflow the 64-bit sum, so
    // comparing with p_uMax once at the end is enough. 4294967296 also has ten digits and is
    // turned down there. Leading zeros are accepted.
    if (p_uLength == 0 || p_uLength > 10) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < p_uLength; ++i) {
        if (!IsDigit(p_p[i])) return false;
        v = v * 10 + static_cast<uint64_t>(p_p[i] - '0');
    }
    if (v > p_uMax) return false;
    p_rValue = static_cast<uint32_t>(v);
    return true;
}

// A quoted text from p_p[p_rPos] (the opening quote) to its closing quote,
// with the writer's escapes undone. False for a text without its closing
// quote or with an escape the writer never makes.
bool ParseQuoted(const char* p_p, size_t p_uLength, size_t& p_rPos, std::string& p_rText)
{
    p_rText.clear();
    // p_rPos moves only on success, to just past the closing quote, which is where ParseFields
    // goes on. On failure p_rText may hold the part read so far.
    size_t i = p_rPos + 1;
    while (i < p_uLength) {
        const char c = p_p[i];
        if (c == '"') {
            p_rPos = i + 1;
            return true;
        }
        // A backslash takes the next character with it, so an escaped quote does not end the text:
        // a\"b between quotes reads as a"b. A backslash as the last byte has nothing to escape and
        // fails.
        if (c == '\\') {
            if (i + 1 >= p_uLength) return false;
            const char e = p_p[i + 1];
            if (e == '"' || e == '\\')
                p_rText += e;
            else if (e == 'n')
                p_rText += '\n';
            else if (e == 'r')
                p_rText += '\r';
            else
                return false;
            i += 2;
            continue;
        }
        p_rText += c;
        ++i;
    }
    return false;
}

// The record's fields after its name, from p_uPos on.
bool ParseFields(const KindSpec& p_spec, const char* p_p, size_t p_uLength, size_t p_uPos, LogRecord& p_rRecord,
                 const char*& p_rReason)
{
    // Fields may come in a different order than in kKinds; this marks those read, so that a
    // repeated one is refused and a missing one is found at the end.
    bool seen[4] = {false, false, false, false};
    size_t pos = p_uPos;
    while (pos < p_uLength) {
        // At this point pos is at the end of the name or of the previous value, so a blank must
        // follow. This refuses a text whose closing quote is directly followed by more characters.
        if (p_p[pos] != ' ') {
            p_rReason = "the values are not separated by blanks";
            return false;
        }
        while (pos < p_uLength && p_p[pos] == ' ') ++pos;
        // Blanks at the end of the line are accepted.
        if (pos == p_uLength) break;
        const char* eq = static_cast<const char*>(std::memchr(p_p + pos, '=', p_uLength - pos));
        if (eq == nullptr) {
            p_rReason = "a value has no name";
            return false;
        }
        // The key is everything up to the next '=', blanks included: in "foo mode=1" it is "foo
        // mode", which matches no field.
        const size_t keyLength = static_cast<size_t>(eq - (p_p + pos));
        int field = -1;
        for (int f = 0; f < p_spec.iFields; ++f) {
            // Comparing lengths first demands the whole key, not a prefix, and keeps memcmp within
            // the line.
            if (std::strlen(p_spec.aFields[f].szKey) == keyLength &&
                std::memcmp(p_spec.aFields[f].szKey, p_p + pos, keyLength) == 0)
                field = f;
        }
        if (field < 0) {
            p_rReason = "a value this record does not have";
            return false;
        }
        if (seen[field]) {
            p_rReason = "a value given twice";
            return false;
        }
        seen[field] = true;
        const FieldSpec& spec = p_spec.aFields[field];
        pos += keyLength + 1;
        if (spec.eType == kTextField) {
            // ParseQuoted itself moves pos past the closing quote; blanks and '=' inside the text
            // are therefore never taken for separators.
            if (pos >= p_uLength || p_p[pos] != '"' || !ParseQuoted(p_p, p_uLength, pos, p_rRecord.aText[spec.iSlot])) {
                p_rReason = "a text without its quotes";
                return false;
            }
        } else {
            size_t end = pos;
            while (end < p_uLength && p_p[end] != ' ') ++end;
            // A number runs to the next blank or the end of the line. One above the field's
            // maximum, such as mode=300 against 255, fails here with the same reason as one with
            // letters in it.
            if (!ParseNumber(p_p + pos, end - pos, spec.uMax, p_rRecord.aNumber[spec.iSlot])) {
                p_rReason = "a number that is not one";
                return false;
            }
            pos = end;
        }
    }
    for (int f = 0; f < p_spec.iFields; ++f) {
        if (!seen[f]) {
            p_rReason = "a value is missing";
            return false;
        }
    }
    return true;
}

}  // namespace

int64_t Stamp::EpochSeconds() const
{
    // The clock fields are local time, so the offset is subtracted to get UTC:
    // 1970-01-01T01:00:00+01:00 is 3600 - 60 * 60 = 0.
    return DaysFromCivil(iYear, iMonth, iDay) * 86400 + iHour * 3600 + iMinute * 60 + iSecond -
           static_cast<int64_t>(iOffsetMinutes) * 60;
}

int64_t Stamp::LocalDay() const
{
    // The offset is left out on purpose of the count: 23:30 at -05:00 stays on its written date,
    // although it is already the next day in UTC.
    return DaysFromCivil(iYear, iMonth, iDay);
}

// The inverse of DaysFromCivil, with the same years starting in March. Day 0 gives z 719468, era
// 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1970-01-01 again.
void DateOfDay(int64_t p_iDay, int& p_rYear, int& p_rMonth, int& p_rDay)
{
    const int64_t z = p_iDay + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. The last term matters for the final day
    // of the 400 years: doe 146096 gives 145999 / 365 = 399, where without it 146000 / 365 would
    // give a year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get the one back.
    p_rYear = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    p_rMonth = static_cast<int>(m);
    p_rDay = static_cast<int>(d);
}

std::string FormatStamp(const Stamp& p_stamp)
{
    // The sign is printed apart from the digits, because -30 / 60 is 0 and would lose it: an
    // offset of -30 minutes becomes "-00:30".
    const int offset = p_stamp.iOffsetMinutes < 0 ? -p_stamp.iOffsetMinutes : p_stamp.iOffsetMinutes;
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", p_stamp.iYear, p_stamp.iMonth,
                  p_stamp.iDay, p_stamp.iHour, p_stamp.iMinute, p_stamp.iSecond, p_stamp.iOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

bool ParseStamp(const char* p_p, size_t p_uLength, Stamp& p_rStamp)
{
    // This check comes first because the fixed positions below are read without further bounds
    // checks.
    if (p_uLength != kStampLength) return false;
    Stamp s;
    int oh = 0;
    int om = 0;
    if (!Digits(p_p, 4, s.iYear) || p_p[4] != '-' || !Digits(p_p + 5, 2, s.iMonth) || p_p[7] != '-' ||
        !Digits(p_p + 8, 2, s.iDay) || p_p[10] != 'T' || !Digits(p_p + 11, 2, s.iHour) || p_p[13] != ':' ||
        !Digits(p_p + 14, 2, s.iMinute) || p_p[16] != ':' || !Digits(p_p + 17, 2, s.iSecond) ||
        (p_p[19] != '+' && p_p[19] != '-') || !Digits(p_p + 20, 2, oh) || p_p[22] != ':' || !Digits(p_p + 23, 2, om))
        return false;
    // The month is tested before DaysInMonth uses it as an index. A second of 60 is refused, and
    // the offset may reach 18:00 either way.
    if (s.iMonth < 1 || s.iMonth > 12 || s.iDay < 1 || s.iDay > DaysInMonth(s.iYear, s.iMonth) || s.iHour > 23 ||
        s.iMinute > 59 || s.iSecond > 59 || om > 59 || oh * 60 + om > 18 * 60)
        return false;
    // The sign applies to hours and minutes together: "-01:30" gives -90. p_rStamp is assigned
    // only after all checks, so a failed parse leaves it alone.
    s.iOffsetMinutes = (p_p[19] == '-' ? -1 : 1) * (oh * 60 + om);
    s.bPresent = true;
    p_rStamp = s;
    return true;
}

bool ParseLogLine(const char* p_p, size_t p_uLength, LogRecord& p_rRecord, const char*& p_rReason)
{
    size_t pos = 0;
    // ReadActivityLog passes the same record for every line, and a kind fills just its own slots,
    // so values of the line before must be cleared here. eKind is set once the name is matched;
    // after a failure it means nothing.
    p_rRecord.stamp = Stamp();
    p_rRecord.uSession = 0;
    p_rRecord.aNumber[0] = p_rRecord.aNumber[1] = 0;
    for (std::string& t : p_rRecord.aText) t.clear();
    if (std::memchr(p_p, '\0', p_uLength) != nullptr) {
        p_rReason = "it holds a zero byte";
        return false;
    }
    // A stamped line starts with its date; a line written before stamps
    // existed starts with the record's name.
    if (p_uLength > 0 && IsDigit(p_p[0])) {
        static const char kSession[] = " session=";
        const size_t sessionLength = sizeof(kSession) - 1;
        // The length is tested first so that neither the stamp nor the " session=" after it is
        // read past the end of the line.
        if (p_uLength < kStampLength + sessionLength || !ParseStamp(p_p, kStampLength, p_rRecord.stamp) ||
            std::memcmp(p_p + kStampLength, kSession, sessionLength) != 0) {
            p_rReason = "its date and time cannot be read";
            return false;
        }
        pos = kStampLength + sessionLength;
        size_t end = pos;
        while (end < p_uLength && p_p[end] != ' ') ++end;
        // A session that reaches the end of the line fails too, since a blank and the record's
        // name have to follow.
        if (!ParseNumber(p_p + pos, end - pos, kU32, p_rRecord.uSession) || end == p_uLength) {
            p_rReason = "its session cannot be read";
            return false;
        }
        pos = end + 1;
    }
    size_t nameEnd = pos;
    while (nameEnd < p_uLength && p_p[nameEnd] != ' ') ++nameEnd;
    for (const KindSpec& spec : kKinds) {
        if (std::strlen(spec.szName) != nameEnd - pos || std::memcmp(spec.szName, p_p + pos, nameEnd - pos) != 0)
            continue;
        p_rRecord.eKind = spec.eKind;
        return ParseFields(spec, p_p, p_uLength, nameEnd, p_rRecord, p_rReason);
    }
    // An empty name comes from an empty line, but also from a second blank after the session,
    // because just one is skipped there.
    p_rReason = nameEnd == pos ? "it is empty" : "it is not a record the platform knows";
    return false;
}

bool ReadActivityLog(const std::string& p_sPath, LogReadVisitor& p_rVisitor)
{
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ReadActivityLog(fd, p_rVisitor);
    close(fd);
    return true;
}

// Lines are collected across blocks and handed to the visitor in file order, as a record or as
// damaged. The descriptor is read from its current position and stays open for the caller to
// close.
void ReadActivityLog(int p_iFd, LogReadVisitor& p_rVisitor)
{
    // A line longer than this is no record the platform writes; its bytes
    // past the limit are skipped rather than kept.
    const size_t kMaxLine = 64 * 1024;
    const size_t kShown = 80;
    std::string line;
    line.reserve(256);
    bool tooLong = false;
    uint64_t number = 0;
    LogRecord record;
    const char* reason = "";
    auto finish = [&](bool p_bCut) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The cut comes first: a last line without its line break is reported as damaged even if
        // it would parse, since its end may be missing, as in reason=1 for reason=12.
        if (p_bCut)
            p_rVisitor.DamagedLine(number, "it was cut short", line.substr(0, kShown));
        else if (tooLong)
            p_rVisitor.DamagedLine(number, "it is too long", line.substr(0, kShown));
        else if (ParseLogLine(line.data(), line.size(), record, reason))
            p_rVisitor.Record(record);
        else
            p_rVisitor.DamagedLine(number, reason, line.substr(0, kShown));
        line.clear();
        tooLong = false;
    };
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = read(p_iFd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const char* p = buf;
        const char* end = buf + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl : end;
            // The line never grows past kMaxLine, so this cannot wrap below zero. A line of
            // exactly 65536 bytes still fits; one byte more sets tooLong, and later pieces then
            // find no room.
            const size_t room = kMaxLine - line.size();
            const size_t take = static_cast<size_t>(stop - p);
            if (take > room) tooLong = true;
            line.append(p, take > room ? room : take);
            // The block ended inside a line: what was read stays in line, and the next block is
            // appended to it.
            if (!nl) break;
            finish(false);
            p = nl + 1;
        }
    }
    if (!line.empty() || tooLong) finish(true);
}

namespace {

bool StartsWith(const std::string& p_sLine, const char* p_szKey)
{
    return p_sLine.compare(0, std::strlen(p_szKey), p_szKey) == 0;
}

// A line of another part of the platform: a key of small letters, digits and
// '_' that this reader does not know, then '='.
bool IsOtherKey(const std::string& p_sLine)
{
    static const char* const kKnown[] = {"grade=", "badge=", "name=", "picture="};
    const size_t eq = p_sLine.find('=');
    // The first character must be a letter, so a key starting with a digit or '_' makes the line
    // damaged in ParseProfile.
    if (eq == std::string::npos || eq == 0 || p_sLine[0] < 'a' || p_sLine[0] > 'z') return false;
    for (size_t i = 0; i < eq; ++i) {
        const char c = p_sLine[i];
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '_')) return false;
    }
    // A known key with an unreadable value is damage and must not pass as another part's line.
    for (const char* known : kKnown)
        if (StartsWith(p_sLine, known)) return false;
    return true;
}

}  // namespace

// Decodes one character and returns its length in bytes, or 0 if it is not valid UTF-8; p_rCode is
// set only on success. At least one byte must be left. C3 A9 gives v = 3, then (3 << 6) | 0x29 =
// 0xE9, length 2.
size_t Utf8Sequence(const unsigned char* p_p, size_t p_uLeft, uint32_t& p_rCode)
{
    const unsigned char c = p_p[0];
    size_t n = 1;
    uint32_t least = 0;
    uint32_t v = c;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        v = c & 0x1F;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        v = c & 0x0F;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        v = c & 0x07;
        least = 0x10000;
    } else if (c >= 0x80) {
        // These are continuation bytes without a lead byte and leads that no valid sequence uses:
        // C0, C1 and F5 upward.
        return 0;
    }
    if (n > p_uLeft) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p_p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p_p[i] & 0x3F);
    }
    // Refuses characters written in more bytes than needed (E0 80 80 gives 0, below 0x800), values
    // past the end of Unicode, and surrogates.
    if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    p_rCode = v;
    return n;
}

bool CheckPlayerName(const std::string& p_sName, const char*& p_rReason)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sName.data());
    size_t pos = 0;
    size_t characters = 0;
    while (pos < p_sName.size()) {
        uint32_t code = 0;
        const size_t n = Utf8Sequence(p + pos, p_sName.size() - pos, code);
        if (n == 0) {
            p_rReason = "is not UTF-8 text";
            return false;
        }
        pos += n;
        // C0 controls, DEL, the C1 controls and the line and paragraph
        // separators: none belongs in a name on one line.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029) {
            p_rReason = "holds a control character";
            return false;
        }
        ++characters;
    }
    // The limit counts code points, not bytes, so twenty two-byte letters pass. The message spells
    // out the number and has to follow kMaxNameLength.
    if (characters == 0 || characters > kMaxNameLength) {
        p_rReason = characters == 0 ? "is empty" : "is longer than 20 characters";
        return false;
    }
    return true;
}

bool IsPlayerName(const std::string& p_sName)
{
    const char* reason = nullptr;
    return CheckPlayerName(p_sName, reason);
}

void ParseProfile(const std::string& p_sText, Profile& p_rProfile)
{
    // Starts from an empty profile, so nothing from an earlier read remains. A branch that accepts
    // its line ends in continue; a known key with a bad value falls to the bottom, where its line
    // number is noted as damaged.
    p_rProfile = Profile();
    size_t pos = 0;
    unsigned number = 0;
    while (pos < p_sText.size()) {
        size_t end = p_sText.find('\n', pos);
        if (end == std::string::npos) end = p_sText.size();
        std::string line = p_sText.substr(pos, end - pos);
        pos = end + 1;
        // Blank lines are counted as well, so the numbers match the lines of the text, starting at
        // 1.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        uint32_t value = 0;
        if (StartsWith(line, "grade=")) {
            if (ParseNumber(line.data() + 6, line.size() - 6, 255, value)) {
                // The first readable grade counts, as the platform reads it.
                if (!p_rProfile.bGradeKnown) p_rProfile.iGrade = static_cast<int>(value);
                p_rProfile.bGradeKnown = true;
                continue;
            }
        } else if (StartsWith(line, "name=")) {
            // The first readable name counts, as the first grade does.
            if (IsPlayerName(line.substr(5))) {
                // An empty sName can stand for "none yet" because IsPlayerName refuses an empty
                // name.
                if (p_rProfile.sName.empty()) p_rProfile.sName = line.substr(5);
                continue;
            }
        } else if (StartsWith(line, "picture=")) {
            if (ParseNumber(line.data() + 8, line.size() - 8, 9999, value)) {
                if (p_rProfile.iPicture < 0) p_rProfile.iPicture = static_cast<int>(value);
                continue;
            }
        } else if (StartsWith(line, "badge=")) {
            // In "badge=7 2024-02-29T08:00:00+01:00" the blank is at 7, so the number is one digit
            // long and the stamp gets the 25 characters after it. Without a blank the badge has no
            // date, which is valid too.
            const size_t blank = line.find(' ', 6);
            const size_t numberEnd = blank == std::string::npos ? line.size() : blank;
            ProfileBadge badge;
            if (ParseNumber(line.data() + 6, numberEnd - 6, 25, value) && value >= 1 &&
                (blank == std::string::npos ||
                 ParseStamp(line.data() + blank + 1, line.size() - blank - 1, badge.earned))) {
                badge.iBadge = static_cast<int>(value);
                bool known = false;
                // A repeated badge is not damage, but the first line wins, and its date with it.
                for (const ProfileBadge& b : p_rProfile.lBadges) known = known || b.iBadge == badge.iBadge;
                if (!known) p_rProfile.lBadges.push_back(badge);
                continue;
            }
        } else if (IsOtherKey(line)) {
            continue;
        }
        p_rProfile.lDamagedLines.push_back(number);
    }
}

bool ReadProfile(const std::string& p_sPath, Profile& p_rProfile)
{
    // Cleared before opening, so a failed read leaves an empty profile and not the caller's old
    // one.
    p_rProfile = Profile();
    // Only a regular file is a profile, and it is not waited on.
    struct stat st;
    int error = 0;
    const int fd = OpenRegularFile(p_sPath, st, error);
    if (fd < 0) return false;
    // A profile is a few lines; anything past this is not one.
    std::string text;
    const bool read = ReadUpTo(fd, 1024 * 1024, text, error);
    close(fd);
    if (!read) return false;
    ParseProfile(text, p_rProfile);
    return true;
}

std::string ProfileBadgeLine(int p_iBadge, const Stamp& p_earned)
{
    // Writes the form ParseProfile's badge branch reads, without a line break, which AddBadge
    // appends. A stamp that is not present is left out.
    std::string line = "badge=" + std::to_string(p_iBadge);
    if (p_earned.bPresent) line += " " + FormatStamp(p_earned);
    return line;
}

}  // namespace standin
