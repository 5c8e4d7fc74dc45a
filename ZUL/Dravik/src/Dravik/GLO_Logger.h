#ifndef GLO_LOGGER_H
#define GLO_LOGGER_H

// The engine's leveled log: formatted lines go to a list of outputs, each of
// which passes only the line types its filter selects. Until the first output
// is added (and after DeleteLoggers) every log call is dropped.

namespace io {
class File;
}

namespace ZUL {
class LinkedList;
class Mutex;
}  // namespace ZUL

namespace dravik {

class LogOutput;

class Logger {
public:
    // Line types; also the bits of an output's filter.
    enum LogType { LOGTYPE_ERROR = 1, LOGTYPE_WARNING = 2, LOGTYPE_MESSAGE = 4, LOGTYPE_DEBUG = 8 };

    // Size of each formatting buffer; longer lines are cut.
    static constexpr unsigned kLineSize = 1024;

    // The logger owns the output from then on.
    static void AddLogOutput(LogOutput* p_pOutput);
    static void DeleteLoggers();

    static void LogError(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));
    static void LogWarning(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));
    static void LogMessage(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));
    static void LogDebug(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));

    // Hands a finished line to every output whose filter has the type's bit.
    // Takes no lock; the log functions call it under m_lLock.
    static void LogText(LogType p_eType, const char* p_szText);

    static void GetTimeStamp(char* p_szOut, unsigned p_uSize);

    static ZUL::LinkedList* m_lLogOutput;
    static ZUL::Mutex m_lLock;
};

class LogOutput {
public:
    LogOutput() : m_uFilter(0) {}
    virtual ~LogOutput() {}
    virtual void Output(Logger::LogType p_eType, const char* p_szText) = 0;
    virtual void SetFilter(unsigned p_uFilter) { m_uFilter = p_uFilter; }
    virtual unsigned GetFilter() const { return m_uFilter; }

private:
    unsigned m_uFilter;
};

// Writes every line unchanged to the platform's debug output.
class BasicLogger : public LogOutput {
public:
    BasicLogger() { SetFilter(15); }
    void Output(Logger::LogType p_eType, const char* p_szText) override;
};

// Appends time-stamped lines to a file, which it empties when it is made.
class FileLogger : public LogOutput {
public:
    explicit FileLogger(const char* p_szPath);
    ~FileLogger() override;
    void Output(Logger::LogType p_eType, const char* p_szText) override;

private:
    void WriteLine(io::File* p_pFile, const char* p_szText);

    char* m_szFileName;
    // Set while Output runs: a line logged meanwhile (the file layer's refusal
    // of the path, say) would come back here and call Output again for ever.
    bool m_bWriting = false;
};

}  // namespace dravik

#endif
