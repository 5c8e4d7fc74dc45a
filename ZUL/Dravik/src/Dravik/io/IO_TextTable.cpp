#include "io/IO_TextTable.h"

#include "GLO_Logger.h"
#include "ZUL_List.h"
#include "ZUL_String.h"
#include "io/IO_File.h"

#include <cstring>
#include <new>

namespace dravik {

char TextTable::s_strLanguage[128] = {0};
unsigned TextTable::s_uiIds = 0;
char* TextTable::s_strId = nullptr;
int* TextTable::s_lId = nullptr;
char* TextTable::s_strContent = nullptr;
int* TextTable::s_lContent = nullptr;

namespace {

struct Span {
    int m_iStart;
    int m_iEnd;
};

// A row runs to its "\r\n", or to the end of the text when the last row has
// none.
int RowEnd(const char* p_pText, int p_iLength, int p_iStart)
{
    for (int i = p_iStart; i + 1 < p_iLength; ++i)
        if (p_pText[i] == '\r' && p_pText[i + 1] == '\n') return i;
    return p_iLength;
}

int NextRow(int p_iRowEnd, int p_iLength)
{
    return p_iRowEnd + 2 <= p_iLength ? p_iRowEnd + 2 : p_iLength;
}

// Cell p_iIndex of a row: up to the next tab, or carriage return for a text
// cell (a key runs to its tab). A row with fewer cells gives an empty cell.
Span Cell(const char* p_pText, int p_iRowStart, int p_iRowEnd, int p_iIndex, bool p_bStopAtReturn)
{
    int i = p_iRowStart;
    for (int c = 0; c < p_iIndex; ++c) {
        while (i < p_iRowEnd && p_pText[i] != '\t') ++i;
        if (i >= p_iRowEnd) return Span{p_iRowEnd, p_iRowEnd};
        ++i;
    }
    int iEnd = i;
    while (iEnd < p_iRowEnd && p_pText[iEnd] != '\t' && !(p_bStopAtReturn && p_pText[iEnd] == '\r')) ++iEnd;
    return Span{i, iEnd};
}

// The cell that starts at p_iStart: up to the next tab or carriage return.
// p_riNext receives where the next cell starts (just after the tab), or -1
// when the row has no further tab. Walking a row cell by cell this way reads
// each byte once, however many cells the row has.
Span CellFrom(const char* p_pText, int p_iStart, int p_iRowEnd, int& p_riNext)
{
    if (p_iStart < 0) {
        p_riNext = -1;
        return Span{p_iRowEnd, p_iRowEnd};
    }
    int iEnd = -1;
    int i = p_iStart;
    for (; i < p_iRowEnd && p_pText[i] != '\t'; ++i)
        if (iEnd < 0 && p_pText[i] == '\r') iEnd = i;
    p_riNext = i < p_iRowEnd ? i + 1 : -1;
    return Span{p_iStart, iEnd < 0 ? i : iEnd};
}

bool CellIs(const char* p_pText, Span p_cCell, const char* p_sz)
{
    int iLen = int(std::strlen(p_sz));
    return p_cCell.m_iEnd - p_cCell.m_iStart == iLen &&
           std::memcmp(p_pText + p_cCell.m_iStart, p_sz, size_t(iLen)) == 0;
}

}  // namespace

bool TextTable::Load(const char* p_szPath, const char* p_szLanguage, char* p_pBuffer, int p_iSize,
                     ZUL::List<char*>* p_plColumnNames)
{
    Unload();
    str::cpy(s_strLanguage, sizeof(s_strLanguage), p_szLanguage ? p_szLanguage : "");
    if (p_pBuffer && p_iSize > 0) return Parse(p_pBuffer, p_iSize, s_strLanguage, p_plColumnNames);
    io::File* pFile = p_szPath ? io::File::Open(p_szPath, io::File::FM_READ_BINARY, false) : nullptr;
    if (!pFile) {
        Logger::LogError("Text table %s could not be opened", p_szPath ? p_szPath : "");
        return false;
    }
    int iSize = 0;
    char* pText = static_cast<char*>(pFile->ReadWholeFile(iSize));
    io::File::Close(pFile);
    bool bOk = pText && Parse(pText, iSize, s_strLanguage, p_plColumnNames);
    if (!pText) Logger::LogError("Text table %s could not be read", p_szPath);
    delete[] pText;
    return bOk;
}

bool TextTable::Parse(const char* p_pText, int p_iLength, const char* p_szLanguage, ZUL::List<char*>* p_plColumnNames)
{
    int iHeaderEnd = RowEnd(p_pText, p_iLength, 0);
    // The "ID" cell: columns before it are skipped in every row.
    int iLead = 0;
    int iPos = 0;
    for (;; ++iLead) {
        int iNext = -1;
        Span c = CellFrom(p_pText, iPos, iHeaderEnd, iNext);
        if (CellIs(p_pText, c, "ID")) {
            iPos = iNext;
            break;
        }
        if (c.m_iEnd >= iHeaderEnd || iNext < 0) {
            iPos = -1;
            break;
        }
        iPos = iNext;
    }
    if (iPos < 0) {
        // No cell is exactly "ID" (a byte-order mark before it, say): the
        // first "ID\t" of the header marks the column, and the tabs before it
        // count the leading columns.
        iLead = 0;
        for (int i = 0; i + 3 <= iHeaderEnd && iPos < 0; ++i) {
            if (std::memcmp(p_pText + i, "ID\t", 3) == 0)
                iPos = i + 3;
            else if (p_pText[i] == '\t')
                ++iLead;
        }
        if (iPos < 0) {
            Logger::LogError("Text table: the header has no ID column");
            return false;
        }
    }
    int iColumn = -1;
    for (int k = 0;; ++k) {
        int iNext = -1;
        Span c = CellFrom(p_pText, iPos, iHeaderEnd, iNext);
        iPos = iNext;
        if (c.m_iStart >= iHeaderEnd && (c.m_iStart == c.m_iEnd)) break;
        if (p_plColumnNames) {
            char* szName = new char[16]();
            int iLen = c.m_iEnd - c.m_iStart;
            std::memcpy(szName, p_pText + c.m_iStart, size_t(iLen < 15 ? iLen : 15));
            p_plColumnNames->Add(szName);
        }
        if (iColumn < 0 && CellIs(p_pText, c, p_szLanguage)) iColumn = k;
        if (c.m_iEnd >= iHeaderEnd) break;
    }
    if (iColumn < 0) {
        Logger::LogError("Text table: no column for the language %s", p_szLanguage);
        return false;
    }
    // Counting pass, then the copying pass into exactly sized pools.
    unsigned uiRows = 0, uiKeyBytes = 0, uiTextBytes = 0;
    int iFirstRow = NextRow(iHeaderEnd, p_iLength);
    for (int iRow = iFirstRow; iRow < p_iLength;) {
        int iEnd = RowEnd(p_pText, p_iLength, iRow);
        Span cKey = Cell(p_pText, iRow, iEnd, iLead, false);
        Span cText = Cell(p_pText, iRow, iEnd, iLead + 1 + iColumn, true);
        ++uiRows;
        uiKeyBytes += unsigned(cKey.m_iEnd - cKey.m_iStart) + 2;
        uiTextBytes += unsigned(cText.m_iEnd - cText.m_iStart) + 1;
        iRow = NextRow(iEnd, p_iLength);
    }
    s_strId = new (std::nothrow) char[uiKeyBytes ? uiKeyBytes : 1];
    s_strContent = new (std::nothrow) char[uiTextBytes ? uiTextBytes : 1];
    s_lId = new (std::nothrow) int[uiRows ? uiRows : 1];
    s_lContent = new (std::nothrow) int[uiRows ? uiRows : 1];
    if (!s_strId || !s_strContent || !s_lId || !s_lContent) {
        Unload();
        Logger::LogError("Text table: out of memory");
        return false;
    }
    unsigned uiRow = 0, uiKey = 0, uiText = 0;
    for (int iRow = iFirstRow; iRow < p_iLength; ++uiRow) {
        int iEnd = RowEnd(p_pText, p_iLength, iRow);
        Span cKey = Cell(p_pText, iRow, iEnd, iLead, false);
        Span cText = Cell(p_pText, iRow, iEnd, iLead + 1 + iColumn, true);
        unsigned uiKeyLen = unsigned(cKey.m_iEnd - cKey.m_iStart);
        unsigned uiTextLen = unsigned(cText.m_iEnd - cText.m_iStart);
        s_lId[uiRow] = int(uiKey);
        std::memcpy(s_strId + uiKey, p_pText + cKey.m_iStart, uiKeyLen);
        s_strId[uiKey + uiKeyLen] = 0;
        s_strId[uiKey + uiKeyLen + 1] = 0;
        uiKey += uiKeyLen + 2;
        s_lContent[uiRow] = int(uiText);
        std::memcpy(s_strContent + uiText, p_pText + cText.m_iStart, uiTextLen);
        s_strContent[uiText + uiTextLen] = 0;
        uiText += uiTextLen + 1;
        iRow = NextRow(iEnd, p_iLength);
    }
    s_uiIds = uiRows;
    return true;
}

const char* TextTable::GetContent(const char* p_szKey)
{
    if (!p_szKey || !s_lId) return nullptr;
    unsigned uiLo = 0, uiHi = s_uiIds;
    while (uiLo < uiHi) {
        unsigned uiMid = (uiLo + uiHi) / 2;
        int iCmp = str::cmp(p_szKey, s_strId + s_lId[uiMid]);
        if (iCmp == 0) return s_strContent + s_lContent[uiMid];
        if (iCmp > 0)
            uiLo = uiMid + 1;
        else
            uiHi = uiMid;
    }
    return nullptr;
}

void TextTable::Unload()
{
    delete[] s_strId;
    delete[] s_lId;
    delete[] s_strContent;
    delete[] s_lContent;
    s_strId = nullptr;
    s_lId = nullptr;
    s_strContent = nullptr;
    s_lContent = nullptr;
    // Lookups after an unload find nothing.
    s_uiIds = 0;
}

}  // namespace dravik
