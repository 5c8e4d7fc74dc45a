#ifndef IO_TEXTTABLE_H
#define IO_TEXTTABLE_H

namespace ZUL {
template <typename T>
class List;
}

namespace dravik {

// Every displayed string of the game in one language, from a tab-separated
// table whose rows end in "\r\n": a header row naming the "ID" column and the
// language columns, then one row per key, sorted by key (byte order). Only
// the key column and the chosen language's column are kept.
class TextTable {
public:
    // Parses p_pBuffer (p_iSize bytes, left to the caller) when given, else
    // reads the file at p_szPath. p_plColumnNames, when given, receives a new
    // 16-byte buffer per language column. False (with a log line and an empty
    // table) when the file is missing or has no such language.
    static bool Load(const char* p_szPath, const char* p_szLanguage, char* p_pBuffer = nullptr, int p_iSize = 0,
                     ZUL::List<char*>* p_plColumnNames = nullptr);
    // The text of a key, or null when the key is not in the table.
    static const char* GetContent(const char* p_szKey);
    static void Unload();

    static char s_strLanguage[128];
    static unsigned s_uiIds;
    static char* s_strId;
    static int* s_lId;
    static char* s_strContent;
    static int* s_lContent;

private:
    static bool Parse(const char* p_pText, int p_iLength, const char* p_szLanguage, ZUL::List<char*>* p_plColumnNames);
};

}  // namespace dravik

#endif
