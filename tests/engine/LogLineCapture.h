#ifndef TESTS_ENGINE_LOGLINECAPTURE_H
#define TESTS_ENGINE_LOGLINECAPTURE_H

#include <string>
#include <vector>

#include "GLO_Logger.h"

namespace enginetest {

// A log output that keeps every line of the log types in p_uKeep (all of
// them by default), for tests that check what was logged.
class LogLineCapture : public dravik::LogOutput {
public:
    explicit LogLineCapture(std::vector<std::string>& p_lines, unsigned p_uKeep = 15)
        : m_lines(p_lines), m_uKeep(p_uKeep)
    {
        SetFilter(15);
    }
    void Output(dravik::Logger::LogType p_eType, const char* p_szText) override
    {
        if (p_eType & m_uKeep) m_lines.push_back(p_szText);
    }

private:
    std::vector<std::string>& m_lines;
    unsigned m_uKeep;
};

inline bool AnyLineContains(const std::vector<std::string>& p_lines, const std::string& p_sText)
{
    for (const std::string& s : p_lines)
        if (s.find(p_sText) != std::string::npos) return true;
    return false;
}

}  // namespace enginetest

#endif
