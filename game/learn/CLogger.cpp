/*
 * Writes the title's start and stop, its activities, answers, hints and rewards as records to the
 * shared log file. LogTitleStart makes a session id, reads the product data from meta.inf and
 * appends the first record; LogGadgetStart and LogGadgetStop bracket one activity at a time.
 * LogTitleStop works out the exit reasons, closes an activity still running and then appends the
 * exit record. The started flags guard against doubled records and change only once a record has
 * been appended, so a call made without a profile can be repeated later.
 */
#include "learn/CLogger.h"

#include <cstring>
#include <string>

#include "AppManager.h"
#include "KernelMPI.h"
#include "LogFile.h"
#include "ZUL_DebugPrintf.h"
#include "io/IO_File.h"

// Points to the logger constructed last; the destructor clears it only if it still points to the
// object being destroyed.
CLogger* CLogger::m_pInstance = nullptr;

namespace {

// Stands in the version and part number until meta.inf supplies them. The constructor copies it
// with strcpy, so both buffers must hold at least 16 characters.
const char kPlaceholder[] = "Here Be Dragons";
const uint32_t kPlaceholderProductID = 80085;
// Limits without the terminator: CopyQuoted may write one character more, so the buffers need 12
// and 11.
const int kPartNumberLength = 11;
const int kVersionLength = 10;

int HexDigit(char p_c)
{
    if (p_c >= '0' && p_c <= '9') return p_c - '0';
    if (p_c >= 'a' && p_c <= 'f') return p_c - 'a' + 10;
    if (p_c >= 'A' && p_c <= 'F') return p_c - 'A' + 10;
    // Any other character counts as the digit 0, so a malformed id still gives a number.
    return 0;
}

bool IsLineEnd(char p_c)
{
    return p_c == '\n' || p_c == '\r';
}

// The text without the line breaks at its end ("" for none).
std::string WithoutLineEnds(const char* p_szText)
{
    // A std::string must not be built from a null pointer, so null becomes the empty text.
    std::string s = p_szText != nullptr ? p_szText : "";
    while (!s.empty() && IsLineEnd(s.back())) s.pop_back();
    return s;
}

// Copies a quoted value: the text after the opening quote, at most p_iMax
// characters and never past the line, cut at its last double quote. A value
// without an opening quote is taken as it stands.
void CopyQuoted(const char* p_pValue, int p_iLength, int p_iMax, char* p_szOut)
{
    int start = 0;
    if (p_iLength > 0 && p_pValue[0] == '"') start = 1;
    // For the value "1.2.3" in quotes, 7 characters long, start is 1 and n reaches 6; the copy
    // ends in the closing quote, which the cut below removes.
    int n = 0;
    while (n < p_iMax && start + n < p_iLength) ++n;
    std::memcpy(p_szOut, p_pValue + start, static_cast<size_t>(n));
    p_szOut[n] = '\0';
    // A closing quote beyond p_iMax was not copied, so the text then simply ends at the limit.
    char* pQuote = std::strrchr(p_szOut, '"');
    if (pQuote != nullptr) *pQuote = '\0';
}

}  // namespace

CLogger::CLogger()
    : m_iTitleExitReason(0),
      m_iActivityExitReason(0),
      m_bActivityStarted(false),
      m_bTitleStarted(false),
      m_bGameStarted(false),
      m_bGameAreaStarted(false),
      m_uProductID(kPlaceholderProductID),
      m_iSessionID(0)
{
    std::strcpy(m_sVersion, kPlaceholder);
    std::strcpy(m_sPartNumber, kPlaceholder);
    m_pInstance = this;
}

CLogger::~CLogger()
{
    if (m_pInstance == this) m_pInstance = nullptr;
}

void CLogger::CreateSessionID()
{
    m_iSessionID = static_cast<int>(Quendrix::Tavu::CKernelMPI().GetElapsedTimeAsMSecs());
    DebugPrintf("CLogger created a session id: %d\n", m_iSessionID);
}

// Reads key=value lines from a buffer that needs no terminator, since every search is bounded by
// p_iLength. Keys must match exactly, without spaces; other lines are skipped, and a key given
// twice keeps its last value. With length 0 the text is not touched, so it may be null.
void CLogger::ParseMetaInf(const char* p_pText, int p_iLength)
{
    int pos = 0;
    while (pos < p_iLength) {
        int end = pos;
        while (end < p_iLength && !IsLineEnd(p_pText[end])) ++end;
        const char* line = p_pText + pos;
        int length = end - pos;
        // Bounded by the line, so an equals sign on a later line is not taken for this one.
        const char* eq = static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(length)));
        if (eq != nullptr) {
            size_t keyLength = static_cast<size_t>(eq - line);
            const char* value = eq + 1;
            int valueLength = length - static_cast<int>(keyLength) - 1;
            if (keyLength == 9 && std::memcmp(line, "ProductID", 9) == 0) {
                // "0x" and eight hex digits, most significant first; a shorter
                // value gives the digits it has.
                uint32_t id = 0;
                // Skips the first two characters without checking them. Both 0x0000002A and 0x2A
                // give 42, since the loop stops at the end of the value.
                for (int i = 2; i < 10 && i < valueLength; ++i)
                    id = (id << 4) | static_cast<uint32_t>(HexDigit(value[i]));
                m_uProductID = id;
            } else if (keyLength == 10 && std::memcmp(line, "PartNumber", 10) == 0) {
                CopyQuoted(value, valueLength, kPartNumberLength, m_sPartNumber);
            } else if (keyLength == 7 && std::memcmp(line, "Version", 7) == 0) {
                CopyQuoted(value, valueLength, kVersionLength, m_sVersion);
            }
        }
        // Steps over one line-break character; a two-character line break therefore yields an
        // empty line, which has no equals sign and is ignored.
        pos = end + 1;
    }
    DebugPrintf("ProductID : %d\n", static_cast<int>(m_uProductID));
    DebugPrintf("Part number : %s\n", m_sPartNumber);
    DebugPrintf("Version : %s\n", m_sVersion);
}

void CLogger::LoadMetaInf()
{
    if (!io::File::Exists("meta.inf", false)) {
        DebugPrintf("meta.inf file not found\n");
        // The fields keep what they held, which is the placeholders if nothing was read before.
        return;
    }
    io::File* pFile = io::File::Open("meta.inf", io::File::FM_READ_BINARY, false);
    if (pFile == nullptr) {
        DebugPrintf("meta.inf file not found\n");
        return;
    }
    int size = 0;
    char* pText = static_cast<char*>(pFile->ReadWholeFile(size));
    io::File::Close(pFile);
    // The text is a buffer of its own, so it is parsed after the file is closed and freed here. A
    // failed read passes length 0, which changes no field.
    ParseMetaInf(pText, pText ? size : 0);
    delete[] pText;
}

// Maps the application's exit code to the reasons for the title and activity exit records: code 3,
// for instance, gives 2 and 4, and an unlisted code gives 0 for both.
void CLogger::CheckLogoutReason()
{
    switch (Quendrix::Tavu::CAppManager::Instance()->GetExitCode()) {
        case 1:
            m_iTitleExitReason = 3;
            m_iActivityExitReason = 3;
            break;
        case 2:
        case 4:
        case 5:
        case 6:
            m_iTitleExitReason = 3;
            m_iActivityExitReason = 5;
            break;
        case 3:
            m_iTitleExitReason = 2;
            m_iActivityExitReason = 4;
            break;
        default:
            m_iTitleExitReason = 0;
            m_iActivityExitReason = 0;
            break;
    }
}

void CLogger::LogTitleStart()
{
    if (m_bTitleStarted) return;
    CreateSessionID();
    LoadMetaInf();
    m_iTitleExitReason = 0;
    CLogFile* pLog = CLogFile::Instance();
    // Leaves m_bTitleStarted false, so a later call tries again, with a new session id and another
    // read of meta.inf.
    if (!pLog->IsProfileSet()) return;
    pLog->Append(LogData::Skelvane::CTitleStart(m_uProductID, m_sPartNumber, m_sVersion, 1));
    m_bTitleStarted = true;
    DebugPrintf("LogTitleStart\n");
}

// Closes what is still running from the inside out: the activity first, then the area flag and the
// game flag.
void CLogger::Backlog()
{
    if (m_bGameAreaStarted) {
        if (m_bActivityStarted) LogGadgetStop();
        m_bGameAreaStarted = false;
    }
    m_bGameStarted = false;
}

void CLogger::LogTitleStop()
{
    if (!m_bTitleStarted) return;
    // Must come before Backlog, because LogGadgetStop writes the activity reason set here.
    CheckLogoutReason();
    if (m_bGameStarted) Backlog();
    CLogFile* pLog = CLogFile::Instance();
    if (!pLog->IsProfileSet()) return;
    pLog->Append(LogData::Skelvane::CTitleExit(static_cast<uint8_t>(m_iTitleExitReason)));
    m_bTitleStarted = false;
    DebugPrintf("LogTitleStop\n");
}

void CLogger::LogGadgetStart(const char* p_szCode, const char* p_szDetail)
{
    if (m_bActivityStarted) return;
    // Starting an activity also marks the area and the game as started; LogTitleStop relies on
    // these flags to find an activity to close.
    if (!m_bGameAreaStarted) {
        if (!m_bGameStarted) m_bGameStarted = true;
        m_bGameAreaStarted = true;
    }
    // An activity that stops while the title goes on is logged with reason 0; only LogTitleStop
    // puts another value here first.
    m_iActivityExitReason = 0;
    CLogFile* pLog = CLogFile::Instance();
    if (!pLog->IsProfileSet()) return;
    pLog->Append(LogData::Skelvane::CActivityStart(p_szCode, "", p_szDetail));
    m_bActivityStarted = true;
    DebugPrintf("LogGadgetStart\n");
}

void CLogger::LogGadgetStop()
{
    if (!m_bActivityStarted) return;
    CLogFile* pLog = CLogFile::Instance();
    if (!pLog->IsProfileSet()) return;
    pLog->Append(LogData::Skelvane::CActivityExit(0, static_cast<uint8_t>(m_iActivityExitReason)));
    m_bActivityStarted = false;
    DebugPrintf("LogGadgetStop\n");
}

void CLogger::LogHint(char* p_szText, int p_iQuestionID)
{
    // The record holds a 16-bit id, so only the low 16 bits are kept: 65537 would be logged as 1.
    CLogFile::Instance()->Append(LogData::Skelvane::CHintRequest(static_cast<uint16_t>(p_iQuestionID), p_szText));
    DebugPrintf("LogHint\n");
}

void CLogger::LogUserAnswer(bool p_bCorrect, char* p_szText, char* p_szAnswer, int p_iQuestionID)
{
    uint16_t id = static_cast<uint16_t>(p_iQuestionID);
    // A minigame's text may end in the line break of its debug print; the
    // record keeps the words only.
    const std::string sText = WithoutLineEnds(p_szText);
    const std::string sAnswer = WithoutLineEnds(p_szAnswer);
    if (p_bCorrect)
        CLogFile::Instance()->Append(LogData::Skelvane::CCorrectAnswer(id, sText.c_str(), sAnswer.c_str()));
    else
        CLogFile::Instance()->Append(LogData::Skelvane::CWrongAnswer(id, sText.c_str(), sAnswer.c_str()));
}

void CLogger::LogSublevelUp(char* p_szSublevel)
{
    CLogFile::Instance()->Append(LogData::Skelvane::CLevelUp(p_szSublevel));
    DebugPrintf("LogSublevelUp\n");
}

void CLogger::LogSublevelDown(char* p_szSublevel)
{
    CLogFile::Instance()->Append(LogData::Skelvane::CLevelDown(p_szSublevel));
    DebugPrintf("LogSublevelDown\n");
}

void CLogger::LogReward(int p_iAchievementID)
{
    CLogFile::Instance()->Append(LogData::Skelvane::CAchievementEarned(static_cast<uint16_t>(p_iAchievementID)));
    DebugPrintf("RewardLogged\n");
}
