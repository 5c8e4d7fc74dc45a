#include "tools/RecipeText.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ztool {

std::vector<std::string> SplitWords(const std::string& p_sLine)
{
    std::vector<std::string> words;
    std::stringstream ss(p_sLine);
    std::string w;
    while (ss >> w) words.push_back(w);
    return words;
}

// The rest of a line after its first p_uiCount words and the blanks after them.
std::string RestAfterWords(const std::string& p_sLine, size_t p_uiCount)
{
    size_t i = 0;
    for (size_t k = 0; k < p_uiCount; ++k) {
        while (i < p_sLine.size() && (p_sLine[i] == ' ' || p_sLine[i] == '\t')) ++i;
        while (i < p_sLine.size() && p_sLine[i] != ' ' && p_sLine[i] != '\t') ++i;
    }
    while (i < p_sLine.size() && (p_sLine[i] == ' ' || p_sLine[i] == '\t')) ++i;
    return p_sLine.substr(i);
}

// Lines of a recipe file: the line number and its text without "\r", blank
// lines and lines starting with '#' left out.
std::vector<std::pair<int, std::string>> RecipeLines(const std::string& p_sPath)
{
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream f(p_sPath, std::ios::binary);
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        lines.emplace_back(n, line);
    }
    return lines;
}

bool ParseNumber(const std::string& p_s, double& p_rOut)
{
    if (p_s.empty()) return false;
    char* end = nullptr;
    p_rOut = std::strtod(p_s.c_str(), &end);
    return end && *end == '\0' && p_rOut > -100000 && p_rOut < 100000;
}

bool IsSoundId(const std::string& p_s)
{
    if (p_s.empty() || p_s.size() > 255) return false;
    for (char c : p_s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace ztool
