#pragma once
// The line forms of the save files and the checked readers of their blocks.
// Every line is formatted into the caller's 1024-byte buffer and written
// unchanged, except that a text value is written escaped as the engine's XML
// writer does; a block entry is an element named by its decimal index.

namespace io {
class File;
}
namespace xml {
class Document;
class Element;
}  // namespace xml

class SaveLines {
public:
    SaveLines(io::File* p_pFile, char* p_szLine) : m_pFile(p_pFile), m_szLine(p_szLine), m_bOk(true) {}

    void Raw(const char* p_szText);
    void Number(const char* p_szName, int p_iValue);
    void Text(const char* p_szName, const char* p_szValue);
    void Open(const char* p_szName);
    void Close(const char* p_szName);
    void Entry(int p_iIndex, int p_iValue);
    void Entry2(int p_iIndex, int p_iIndex2, int p_iValue);
    // A block of two-index entries over sets x size values (the first index
    // outer), as Open, Entry2 for each value and Close write it.
    void Pool(const char* p_szName, const int* p_pValues, int p_iSets, int p_iSize);
    void Block(const char* p_szName, const int* p_pValues, int p_iCount);
    void Block(const char* p_szName, const bool* p_pValues, int p_iCount);
    void Block(const char* p_szName, const unsigned char* p_pValues, int p_iCount);
    bool Ok() const { return m_bOk; }

private:
    void Put();
    void Put(unsigned p_uLength);
    void Write(const char* p_pBytes, unsigned p_uLength);
    io::File* m_pFile;
    char* m_szLine;
    bool m_bOk;
};

// The index of a block entry: its element name, all decimal digits. False for
// any other name.
bool ParseEntryIndex(const char* p_szName, int& p_iIndex);
// The "value" attribute as a number; false when it is missing.
bool ParseEntryValue(const xml::Element* p_pElement, int& p_iValue);

// Sets table entries from the block's children; entries outside the table or
// values outside min..max are ignored with a log line.
void LoadBlock(const xml::Element* p_pBlock, int* p_pTable, int p_iCount, int p_iMin, int p_iMax);
void LoadBlock(const xml::Element* p_pBlock, bool* p_pTable, int p_iCount);
void LoadBlock(const xml::Element* p_pBlock, unsigned char* p_pTable, int p_iCount);
// A plain value element; a value outside min..max is ignored with a log line.
void LoadValue(const xml::Element* p_pElement, int& p_iField, int p_iMin, int p_iMax);

// The top element of a parsed save: the first child of the reader's
// artificial root; null when nothing could be read.
const xml::Element* SaveTopElement(const xml::Document& p_doc);
// Whether a parsed save can be used: its top element is "savegame" with
// children and its two magic numbers agree (and are not 0). The numbers are
// given back, 0 for a missing one.
bool IsSoundSave(const xml::Element* p_pTop, int& p_iMagic, int& p_iOther);
