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

// One pair of buffers per log function, so that an output that logs a line of
// another type while it writes does not overwrite the line being written.
struct LineBuffers {
    char m_szText[Logger::kLineSize];
    char m_szLine[Logger::kLineSize];
};

LineBuffers s_errorBuffers;
LineBuffers s_warningBuffers;
LineBuffers s_messageBuffers;
LineBuffers s_debugBuffers;

void LogFormatted(Logger::LogType p_eType, LineBuffers& p_buffers, const char* p_szPrefix, const char* p_szFormat,
                  va_list p_args)
{
    LogLock lock;
    if (Logger::m_lLogOutput == nullptr) return;
    // Bounded: a caller's text longer than the buffer is cut, never written past it.
    vsnprintf(p_buffers.m_szText, sizeof(p_buffers.m_szText), p_szFormat, p_args);
    str::print(p_buffers.m_szLine, sizeof(p_buffers.m_szLine), "%s%s\n", p_szPrefix, p_buffers.m_szText);
    Logger::LogText(p_eType, p_buffers.m_szLine);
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
    if (m_lLogOutput == nullptr) return;
    ForEachInPtrList<LogOutput>(m_lLogOutput, [](LogOutput* p_pOutput) { delete p_pOutput; });
    DeletePtrList(m_lLogOutput);
    m_lLogOutput = nullptr;
}

void Logger::LogText(LogType p_eType, const char* p_szText)
{
    // Called directly before any output exists, the line is dropped like any other.
    if (m_lLogOutput == nullptr) return;
    ForEachInPtrList<LogOutput>(m_lLogOutput, [p_eType, p_szText](LogOutput* p_pOutput) {
        if ((p_pOutput->GetFilter() & static_cast<unsigned>(p_eType)) != 0) p_pOutput->Output(p_eType, p_szText);
    });
}

void Logger::GetTimeStamp(char* p_szOut, unsigned p_uSize)
{
    str::cpy(p_szOut, p_uSize, "IMPLEMENT-ME");
}

void Logger::LogError(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_ERROR, s_errorBuffers, "ERROR: ", p_szFormat, args);
    va_end(args);
}

void Logger::LogWarning(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_WARNING, s_warningBuffers, "WARNING: ", p_szFormat, args);
    va_end(args);
}

void Logger::LogMessage(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_MESSAGE, s_messageBuffers, "", p_szFormat, args);
    va_end(args);
}

void Logger::LogDebug(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    LogFormatted(LOGTYPE_DEBUG, s_debugBuffers, "", p_szFormat, args);
    va_end(args);
}

void BasicLogger::Output(Logger::LogType, const char* p_szText)
{
    DebugMessage(p_szText);
}

}  // namespace dravik
