// The activity log: each record a text line appended to "activity.log" in the
// current player's directory, after the date, time and UTC offset it was
// written at and the session id of the run (PlayerRecords.h reads it back).
#include "LogFile.h"

#include "PlayerFiles.h"
#include "PlayerRecords.h"
#include "PlayerProfile.h"
#include "StandInState.h"
#include "SystemData.h"

namespace {

// A text value in double quotes; quotes, backslashes and line breaks escaped
// so one record stays one line.
std::string Quoted(const std::string& p_sText)
{
    std::string out = "\"";
    for (char c : p_sText) {
        // The backslash is escaped too, so that a backslash followed by the letter n in the text
        // (written as two backslashes and n) stays distinct from a real line break (one backslash
        // and n).
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Null becomes an empty string, because building a std::string from a null pointer is undefined.
// The record constructors below pass their texts through here, so callers may leave a text out.
std::string Text(const char* p_sz)
{
    return p_sz ? std::string(p_sz) : std::string();
}

}  // namespace

namespace LogData {
namespace Skelvane {

using Quendrix::Tavu::U16;
using Quendrix::Tavu::U32;
using Quendrix::Tavu::U8;

CTitleStart::CTitleStart(U32 p_uProductID, const char* p_szPartNumber, const char* p_szVersion, U8 p_uMode)
    : m_uProductID(p_uProductID), m_sPartNumber(Text(p_szPartNumber)), m_sVersion(Text(p_szVersion)), m_uMode(p_uMode)
{
}

std::string CTitleStart::ToText() const
{
    // Numbers go out bare and texts through Quoted, so a space or quote inside a text cannot be
    // taken for the start of the next field. The small integer mode is promoted to int by
    // std::to_string and appears as digits, not as a character.
    return "TitleStart product=" + std::to_string(m_uProductID) + " part=" + Quoted(m_sPartNumber) +
           " version=" + Quoted(m_sVersion) + " mode=" + std::to_string(m_uMode);
}

CTitleExit::CTitleExit(U8 p_uReason) : m_uReason(p_uReason) {}

std::string CTitleExit::ToText() const
{
    return "TitleExit reason=" + std::to_string(m_uReason);
}

CActivityStart::CActivityStart(const char* p_szCode, const char* p_szText, const char* p_szDetail)
    : m_sCode(Text(p_szCode)), m_sText(Text(p_szText)), m_sDetail(Text(p_szDetail))
{
}

std::string CActivityStart::ToText() const
{
    return "ActivityStart code=" + Quoted(m_sCode) + " text=" + Quoted(m_sText) + " detail=" + Quoted(m_sDetail);
}

CActivityExit::CActivityExit(U8 p_uValue, U8 p_uReason) : m_uValue(p_uValue), m_uReason(p_uReason) {}

std::string CActivityExit::ToText() const
{
    return "ActivityExit value=" + std::to_string(m_uValue) + " reason=" + std::to_string(m_uReason);
}

// Pausing and unpausing have no fields: the name is the whole record, and the time comes from the
// stamp that Append puts before it.
std::string CActivityPause::ToText() const
{
    return "ActivityPause";
}

std::string CActivityUnpause::ToText() const
{
    return "ActivityUnpause";
}

CHintRequest::CHintRequest(U16 p_uQuestionID, const char* p_szText)
    : m_uQuestionID(p_uQuestionID), m_sText(Text(p_szText))
{
}

std::string CHintRequest::ToText() const
{
    return "HintRequest question=" + std::to_string(m_uQuestionID) + " text=" + Quoted(m_sText);
}

// The kind does not pass through Text as the other two strings do, so it must not be null.
CAnswer::CAnswer(const char* p_szKind, U16 p_uQuestionID, const char* p_szText, const char* p_szAnswer)
    : m_szKind(p_szKind), m_uQuestionID(p_uQuestionID), m_sText(Text(p_szText)), m_sAnswer(Text(p_szAnswer))
{
}

std::string CAnswer::ToText() const
{
    // The kind takes the place of the fixed record name the other classes write, and goes out
    // unquoted and unescaped.
    return std::string(m_szKind) + " question=" + std::to_string(m_uQuestionID) + " text=" + Quoted(m_sText) +
           " answer=" + Quoted(m_sAnswer);
}

CLevelUp::CLevelUp(const char* p_szSublevel) : m_sSublevel(Text(p_szSublevel)) {}

std::string CLevelUp::ToText() const
{
    return "LevelUp sublevel=" + Quoted(m_sSublevel);
}

CLevelDown::CLevelDown(const char* p_szSublevel) : m_sSublevel(Text(p_szSublevel)) {}

std::string CLevelDown::ToText() const
{
    return "LevelDown sublevel=" + Quoted(m_sSublevel);
}

CAchievementEarned::CAchievementEarned(U16 p_uID) : m_uID(p_uID) {}

std::string CAchievementEarned::ToText() const
{
    return "AchievementEarned id=" + std::to_string(m_uID);
}

}  // namespace Skelvane
}  // namespace LogData

CLogFile* CLogFile::Instance()
{
    // Built at the first call and shared by all callers, who must not delete it.
    static CLogFile s_instance;
    return &s_instance;
}

bool CLogFile::IsProfileSet() const
{
    // The player id is asked for at each call and not stored, so the answer follows a change of
    // player.
    return RQN::CPlayerProfile(RQN::CSystem().GetCurrentPlayerID()).Exists();
}

std::string CLogFile::GetPath() const
{
    return standin::detail::PlayerDir(RQN::CSystem().GetCurrentPlayerID()) + "activity.log";
}

// Writes one line: the stamp, the session id, then the record's own text, as in "session=7 LevelUp
// sublevel="B"" after the stamp. The guest's records are dropped with kNoErr, so success does not
// prove that a line was written. A failed append is reported to the debug log and returned as
// kNoResourceErr.
Quendrix::Tavu::tErrType CLogFile::Append(const CLogData& p_record)
{
    // Nothing of the guest's is kept, its activity neither.
    if (RQN::CSystem().GetCurrentPlayerID() == standin::detail::kGuestPlayerID) return Quendrix::Tavu::kNoErr;
    // Stamped by the platform: when, and in which run of the app.
    std::string line = standin::FormatStamp(standin::detail::StampNow()) +
                       " session=" + std::to_string(standin::SessionID()) + " " + p_record.ToText();
    if (!standin::detail::AppendLine(GetPath(), line)) {
        standin::detail::Log("[platform] activity log: cannot append to %s", GetPath().c_str());
        return Quendrix::Tavu::kNoResourceErr;
    }
    return Quendrix::Tavu::kNoErr;
}
