#include "GLO_Logger.h"

#include <cstdarg>
#include <cstdio>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "GLO_PtrList.h"

namespace dravik {

ZUL::LinkedList* Logger::m_lLogOutput = nullptr;
ZUL::Mutex Logger::m_lLock;

namespace {

// Holds the recursive lock for one scope.
class LogLock {
public:
    LogLock() { Logger::m_lLock.Lock(); }
    ~LogLock() { Logger::m_lLock.Unlock(); }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;
};

// Walks of LogText in progress, nested ones included; while one runs, the
// outputs of a deleted list must stay alive.
int s_iWalks = 0;
// Output lists deleted while a walk stood on them, freed when the walks end.
ZUL::LinkedList* s_lRetired = nullptr;

void DeleteOutputs(ZUL::LinkedList* p_pList)
{
    ForEachInPtrList<LogOutput>(p_pList, [](LogOutput* p_pOutput) { delete p_pOutput; });
    DeletePtrList(p_pList);
}

void DeleteRetiredOutputs()
{
    // Detached first: an output's destructor may log and end a walk of its own.
    ZUL::LinkedList* pRetired = s_lRetired;
    s_lRetired = nullptr;
    ForEachInPtrList<ZUL::LinkedList>(pRetired, DeleteOutputs);
    DeletePtrList(pRetired);
}

void LogFormatted(Logger::LogType p_eType, const char* p_szPrefix, const char* p_szFormat, va_list p_args)
{
    LogLock lock;
    if (Logger::m_lLogOutput == nullptr) return;
    // The line lives in this call's frame: an output may log while it writes,
    // and the outputs after it must still get this line, not the nested one.
    char szText[Logger::kLineSize];
    char szLine[Logger::kLineSize];
    // Bounded: a caller's text longer than the buffer is cut, never written past it.
    vsnprintf(szText, sizeof(szText), p_szFormat, p_args);
    str::print(szLine, sizeof(szLine), "%s%s\n", p_szPrefix, szText);
    Logger::LogText(p_eType, szLine);
}

}  // namespace

void Logger::AddLogOutput(LogOutput* p_pOutput)
{
    LogLock lock;
    if (m_lLogOutput == nullptr) m_lLogOutput = NewPtrList();
    // The logger owns the output: one that cannot be listed is not kept.
    if (!m_lLogOutput->PushBack(p_pOutput)) delete p_pOutput;
}

void Logger::DeleteLoggers()
{
    LogLock lock;
    ZUL::LinkedList* pList = m_lLogOutput;
    if (pList == nullptr) return;
    m_lLogOutput = nullptr;
    if (s_iWalks == 0) {
        DeleteOutputs(pList);
        return;
    }
    // Asked by an output while it writes: the walk still stands on this list
    // and on that output, so both go when the walks have ended.
    if (s_lRetired == nullptr) s_lRetired = NewPtrList();
    s_lRetired->PushBack(pList);
}

void Logger::LogText(LogType p_eType, const char* p_szText)
{
    // Called directly before any output exists, the line is dropped like any other.
    ZUL::LinkedList* pList = m_lLogOutput;
    if (pList == nullptr) return;
    ++s_iWalks;
    FindInPtrList<LogOutput>(pList, [pList, p_eType, p_szText](LogOutput* p_pOutput) {
        if ((p_pOutput->GetFilter() & static_cast<unsigned>(p_eType)) != 0) p_pOutput->Output(p_eType, p_szText);
        // An output that deleted the loggers ends the line: the later outputs are gone.
        return m_lLogOutput != pList;
    });
    if (--s_iWalks == 0 && s_lRetired != nullptr) DeleteRetiredOutputs();
}

void Logger::GetTimeStamp(char* p_szOut, unsigned p_uSize)
{
    str::cpy(p_szOut, p_uSize, "IMPLEMENT-ME");
}

void Logger::LogError(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_ERROR, "ERROR: ", p_szFormat, args);
    va_end(args);
}

void Logger::LogWarning(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_WARNING, "WARNING: ", p_szFormat, args);
    va_end(args);
}

void Logger::LogMessage(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_MESSAGE, "", p_szFormat, args);
    va_end(args);
}

void Logger::LogDebug(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_DEBUG, "", p_szFormat, args);
    va_end(args);
}

void BasicLogger::Output(Logger::LogType, const char* p_szText)
{
    DebugMessage(p_szText);
}

}  // namespace dravik
