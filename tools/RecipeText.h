#ifndef ZOQ_TOOLS_RECIPETEXT_H
#define ZOQ_TOOLS_RECIPETEXT_H

// Reading the title's recipe files: lines, words, numbers and sound ids.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ztool {

std::vector<std::string> SplitWords(const std::string& p_sLine);
// The rest of a line after its first p_uiCount words and the blanks after them.
std::string RestAfterWords(const std::string& p_sLine, size_t p_uiCount);
// Lines of a recipe file: the line number and its text without the "\r" of a
// CR LF end, blank lines and lines starting with '#' left out. A UTF-8
// byte-order mark at the start of the file is dropped. A line that still
// holds a carriage return (the file ends its lines in CR alone, which ends
// none here) is kept even when it looks blank or a comment, so that
// LineProblem refuses it rather than the whole file being skipped.
std::vector<std::pair<int, std::string>> RecipeLines(const std::string& p_sPath);
// UTF-8 text as code points: shortest forms only, no surrogates, nothing
// above U+10FFFF; false for anything else.
bool DecodeUtf8(const std::string& p_s, std::vector<uint32_t>& p_rOut);
// Why a recipe line cannot be read: bytes that are not UTF-8 (a file saved
// in another encoding) or a control character other than tab; empty when it
// can.
std::string LineProblem(const std::string& p_sLine);
// A decimal number within +-100000; false for anything else.
bool ParseNumber(const std::string& p_s, double& p_rOut);
// Letters, digits and "_-.", 1 to 255 characters.
bool IsSoundId(const std::string& p_s);

}  // namespace ztool

#endif
