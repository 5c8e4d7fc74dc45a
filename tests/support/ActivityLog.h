#pragma once
// The lines of a player's activity log split into the platform's stamp (date,
// time and UTC offset, and the run's session) and the record itself, so that
// tests can compare the records and check the stamps apart.
#include <string>
#include <vector>

namespace zoq_test {

struct LogLine {
    std::string sStamp;    // "1970-01-01T00:00:04+00:00"; empty without one
    std::string sSession;  // the session id's digits; empty without one
    std::string sRecord;   // the record: "TitleExit reason=0"
};

// Splits "<stamp> session=<n> <record>"; a line of another form is kept
// whole as its record.
inline LogLine SplitLogLine(const std::string& p_sLine)
{
    LogLine out;
    out.sRecord = p_sLine;
    const std::string kSession = " session=";
    const size_t kStamp = 25;
    if (p_sLine.size() <= kStamp + kSession.size() || p_sLine.compare(kStamp, kSession.size(), kSession) != 0)
        return out;
    const size_t digits = kStamp + kSession.size();
    const size_t blank = p_sLine.find(' ', digits);
    if (blank == std::string::npos || blank == digits) return out;
    out.sStamp = p_sLine.substr(0, kStamp);
    out.sSession = p_sLine.substr(digits, blank - digits);
    out.sRecord = p_sLine.substr(blank + 1);
    return out;
}

inline std::vector<LogLine> LogLines(const std::string& p_sText)
{
    std::vector<LogLine> lines;
    size_t pos = 0;
    while (pos < p_sText.size()) {
        size_t end = p_sText.find('\n', pos);
        if (end == std::string::npos) end = p_sText.size();
        lines.push_back(SplitLogLine(p_sText.substr(pos, end - pos)));
        pos = end + 1;
    }
    return lines;
}

// The records of a log's text, in order, without their stamps.
inline std::vector<std::string> RecordTexts(const std::string& p_sText)
{
    std::vector<std::string> records;
    for (const LogLine& l : LogLines(p_sText)) records.push_back(l.sRecord);
    return records;
}

}  // namespace zoq_test
