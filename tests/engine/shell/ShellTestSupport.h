#ifndef SHELL_TEST_SUPPORT_H
#define SHELL_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "GLO_Logger.h"

namespace shelltest {

// A log output that keeps every line, for tests that check what was logged.
class CapturingOutput : public dravik::LogOutput {
public:
    explicit CapturingOutput(std::vector<std::string>& p_lines) : m_lines(p_lines) { SetFilter(15); }
    void Output(dravik::Logger::LogType, const char* p_szText) override { m_lines.push_back(p_szText); }

private:
    std::vector<std::string>& m_lines;
};

inline bool AnyLineContains(const std::vector<std::string>& p_lines, const std::string& p_sText)
{
    for (const std::string& s : p_lines)
        if (s.find(p_sText) != std::string::npos)
            return true;
    return false;
}

} // namespace shelltest

#endif
