/*
 * Reads recipe files into numbered lines and takes lines apart into words, numbers and code
 * points. RecipeLines does not judge the text it keeps; LineProblem, which builds on DecodeUtf8,
 * explains what is wrong with a line, so a caller runs it before splitting and parsing. Problems
 * come back as false or as text for the caller to report.
 */
#include "tools/RecipeText.h"

#include <cctype>
#include <cstdio>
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
    // Blanks inside the rest are kept, which joining the result of SplitWords would lose. Skipping
    // five words of "ctext 10 20 16 #FFFFFF Two  words" leaves "Two  words" with both blanks; a
    // line with too few words leaves an empty string.
    size_t i = 0;
    for (size_t k = 0; k < p_uiCount; ++k) {
        while (i < p_sLine.size() && (p_sLine[i] == ' ' || p_sLine[i] == '\t')) ++i;
        while (i < p_sLine.size() && p_sLine[i] != ' ' && p_sLine[i] != '\t') ++i;
    }
    while (i < p_sLine.size() && (p_sLine[i] == ' ' || p_sLine[i] == '\t')) ++i;
    return p_sLine.substr(i);
}

std::vector<std::pair<int, std::string>> RecipeLines(const std::string& p_sPath)
{
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream f(p_sPath, std::ios::binary);
    std::string line;
    int n = 0;
    // A file that cannot be opened ends the loop at once and gives no lines. n counts skipped
    // lines too, so the numbers match an editor's.
    while (std::getline(f, line)) {
        ++n;
        if (n == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        const bool lone = line.find('\r') != std::string::npos;
        if (!lone && (first == std::string::npos || line[first] == '#')) continue;
        lines.emplace_back(n, line);
    }
    return lines;
}

bool DecodeUtf8(const std::string& p_s, std::vector<uint32_t>& p_rOut)
{
    p_rOut.clear();
    for (size_t i = 0; i < p_s.size();) {
        const unsigned char c = static_cast<unsigned char>(p_s[i]);
        // The length of the sequence, the lead byte's bits and the smallest
        // code point the length may hold (a smaller one is an overlong form).
        size_t n = 1;
        uint32_t cp = c, least = 0;
        if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07u;
            least = 0x10000;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0Fu;
            least = 0x800;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1Fu;
            least = 0x80;
        } else if (c >= 0x80) {
            return false;  // a continuation byte alone, or a lead byte no text uses
        }
        if (i + n > p_s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(p_s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = cp << 6 | (d & 0x3Fu);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p_rOut.push_back(cp);
        i += n;
    }
    return true;
}

std::string LineProblem(const std::string& p_sLine)
{
    std::vector<uint32_t> cps;
    if (!DecodeUtf8(p_sLine, cps)) return "the line is not UTF-8 text (save the file as UTF-8)";
    for (uint32_t cp : cps) {
        // Tested before the other control characters, so it gets the message about line ends.
        if (cp == '\r') return "a carriage return alone ends no line (lines end in LF or CR LF)";
        if ((cp < 0x20 && cp != '\t') || cp == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", unsigned(cp));
            return std::string("a control character (U+00") + code + ") in the line";
        }
    }
    return "";
}

bool ParseNumber(const std::string& p_s, double& p_rOut)
{
    if (p_s.empty()) return false;
    char* end = nullptr;
    // p_rOut can be changed even when the answer is false. "12px" stops at the p and fails; NaN
    // fails both comparisons. The limits also let callers convert the value to int without
    // overflow.
    p_rOut = std::strtod(p_s.c_str(), &end);
    return end && *end == '\0' && p_rOut > -100000 && p_rOut < 100000;
}

// An accepted id holds no quote, angle bracket or ampersand, so it can stand in an XML attribute
// unescaped.
bool IsSoundId(const std::string& p_s)
{
    if (p_s.empty() || p_s.size() > 255) return false;
    for (char c : p_s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace ztool
