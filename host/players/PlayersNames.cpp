/*
 * Reduces a name to its trimmed form, builds the key for comparing it, and gives the reason it is
 * refused. The work runs on a list of characters decoded from UTF-8 by Characters, each with its
 * place in the text, so cuts fall between characters and not inside one. NameKey and NameFault
 * both start from TrimName, so blanks at the ends change neither result.
 */
#include "PlayersNames.h"

#include "PlayerRecords.h"

#include <cstdio>
#include <vector>

namespace zoqhost {

namespace {

// The blanks: the tab and the space characters of Unicode.
bool IsBlank(uint32_t p_uCode)
{
    return p_uCode == 0x20 || p_uCode == 0x09 || p_uCode == 0xA0 || p_uCode == 0x1680 ||
           (p_uCode >= 0x2000 && p_uCode <= 0x200A) || p_uCode == 0x202F || p_uCode == 0x205F || p_uCode == 0x3000;
}

// The small letter of a capital of the Latin, Greek and Cyrillic alphabets;
// any other character as it is.
uint32_t SmallLetter(uint32_t p_uCode)
{
    const uint32_t c = p_uCode;
    // 0xD7 is the multiplication sign, which stands among the capitals and has no small letter.
    // Example: 0xCB becomes 0xEB.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    // Latin Extended-A: the capital and its small letter side by side.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    // In these two ranges the capitals have the odd codes: 0x139 becomes 0x13A, and 0x13A stays as
    // it is.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    // This row lies 0x50 below its small letters, not 0x20: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// Writes one to four bytes, by the size of the code: 0xEB gives 0xC3 (0xC0 | 3) and 0xAB (0x80 |
// 0x2B). The code 0xFFFFFFFF of an undecodable byte must not come here; NameKey keeps it away.
void AppendUtf8(uint32_t p_uCode, std::string& p_rText)
{
    if (p_uCode < 0x80) {
        p_rText += static_cast<char>(p_uCode);
    } else if (p_uCode < 0x800) {
        p_rText += static_cast<char>(0xC0 | (p_uCode >> 6));
        p_rText += static_cast<char>(0x80 | (p_uCode & 0x3F));
    } else if (p_uCode < 0x10000) {
        p_rText += static_cast<char>(0xE0 | (p_uCode >> 12));
        p_rText += static_cast<char>(0x80 | ((p_uCode >> 6) & 0x3F));
        p_rText += static_cast<char>(0x80 | (p_uCode & 0x3F));
    } else {
        p_rText += static_cast<char>(0xF0 | (p_uCode >> 18));
        p_rText += static_cast<char>(0x80 | ((p_uCode >> 12) & 0x3F));
        p_rText += static_cast<char>(0x80 | ((p_uCode >> 6) & 0x3F));
        p_rText += static_cast<char>(0x80 | (p_uCode & 0x3F));
    }
}

// The characters of UTF-8 text with where each starts; a byte that starts
// none is a character of its own, with the code 0xFFFFFFFF.
struct Character {
    size_t m_uAt;
    size_t m_uLength;
    uint32_t m_uCode;
};
std::vector<Character> Characters(const std::string& p_sText)
{
    std::vector<Character> characters;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sText.data());
    for (size_t at = 0; at < p_sText.size();) {
        uint32_t code = 0;
        size_t length = standin::Utf8Sequence(p + at, p_sText.size() - at, code);
        // Stepping over one byte keeps the loop moving, and the code lies beyond Unicode, so it
        // cannot be mistaken for a real character.
        if (length == 0) {
            length = 1;
            code = 0xFFFFFFFFu;
        }
        characters.push_back({at, length, code});
        at += length;
    }
    return characters;
}

}  // namespace

bool DrawsPrintableAscii(uint32_t p_uCode)
{
    return p_uCode >= 0x20 && p_uCode < 0x7F;
}

std::string TrimName(const std::string& p_sName)
{
    const std::vector<Character> characters = Characters(p_sName);
    size_t first = 0, last = characters.size();
    while (first < last && IsBlank(characters[first].m_uCode)) ++first;
    while (last > first && IsBlank(characters[last - 1].m_uCode)) --last;
    // With nothing but blanks, or no characters at all, first is the end of the list, and
    // characters[first] below would read past it.
    if (first == last) return "";
    const size_t from = characters[first].m_uAt;
    // Example: " Noah " has first 1 and last 5, so from is 1 and the length is 4 + 1 - 1 = 4.
    return p_sName.substr(from, characters[last - 1].m_uAt + characters[last - 1].m_uLength - from);
}

std::string NameKey(const std::string& p_sName)
{
    const std::string trimmed = TrimName(p_sName);
    std::string key;
    for (const Character& c : Characters(trimmed)) {
        // The raw byte is copied, so names that differ only in such bytes keep different keys.
        if (c.m_uCode == 0xFFFFFFFFu)
            key += trimmed.substr(c.m_uAt, c.m_uLength);
        else
            AppendUtf8(SmallLetter(c.m_uCode), key);
    }
    return key;
}

std::string NameFault(const std::string& p_sName, const CanDrawFunction& p_fCanDraw)
{
    const std::string name = TrimName(p_sName);
    // The untrimmed name tells the two cases apart: nothing given, or blanks alone.
    if (name.empty()) return p_sName.empty() ? "is empty" : "is only blanks";
    const char* reason = nullptr;
    // This check comes before the font's, so a name that fails both is refused for this reason.
    if (!standin::CheckPlayerName(name, reason)) return reason;
    if (p_fCanDraw) {
        for (const Character& c : Characters(name)) {
            if (p_fCanDraw(c.m_uCode)) continue;
            // Room for the longest result, "U+FFFFFFFF", which is 10 characters and the closing
            // zero.
            char code[16];
            std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(c.m_uCode));
            return std::string("has a letter the game cannot write (") + code + ")";
        }
    }
    return "";
}

}  // namespace zoqhost
