#ifndef ZOQ_TOOLS_RECIPETEXT_H
#define ZOQ_TOOLS_RECIPETEXT_H

// Reading the title's recipe files: lines, words, numbers and sound ids.

#include <string>
#include <utility>
#include <vector>

namespace ztool {

std::vector<std::string> SplitWords(const std::string& p_sLine);
// The rest of a line after its first p_uiCount words and the blanks after them.
std::string RestAfterWords(const std::string& p_sLine, size_t p_uiCount);
// Lines of a recipe file: the line number and its text without "\r", blank
// lines and lines starting with '#' left out.
std::vector<std::pair<int, std::string>> RecipeLines(const std::string& p_sPath);
// A decimal number within +-100000; false for anything else.
bool ParseNumber(const std::string& p_s, double& p_rOut);
// Letters, digits and "_-.", 1 to 255 characters.
bool IsSoundId(const std::string& p_s);

}  // namespace ztool

#endif
