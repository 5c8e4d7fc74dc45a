#include "data/GameSaveLines.h"

#include <climits>
#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "data/XmlEdit.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Escape.h"

namespace {

const unsigned kLineSize = 1024;

// Fixed text of the line forms, without its terminator.
template <size_t N>
char* PutText(char* p_p, const char (&p_szText)[N])
{
    std::memcpy(p_p, p_szText, N - 1);
    return p_p + N - 1;
}

// The decimal digits of a value at p_p, '-' first for a negative one (INT_MIN
// included); returns the end.
char* PutInt(char* p_p, int p_iValue)
{
    unsigned magnitude = p_iValue < 0 ? 0u - static_cast<unsigned>(p_iValue) : static_cast<unsigned>(p_iValue);
    if (p_iValue < 0) *p_p++ = '-';
    unsigned digits = 1;
    for (unsigned rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
    char* end = p_p + digits;
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return p_p + digits;
}

// Builds a line in the caller's buffer as the engine's bounded print would
// for the save's formats ("%s" and "%d" in fixed text): the same bytes, cut
// at kLineSize - 1 characters and terminated. A save writes thousands of
// pool lines, and the general print's per-character format walk was most
// of the cost of a save.
class LineBuilder {
public:
    explicit LineBuilder(char* p_szLine) : m_szLine(p_szLine), m_uCount(0) {}

    LineBuilder& Add(const char* p_szText, unsigned p_uLength)
    {
        unsigned room = kLineSize - 1 - m_uCount;
        if (p_uLength > room) p_uLength = room;
        std::memcpy(m_szLine + m_uCount, p_szText, p_uLength);
        m_uCount += p_uLength;
        return *this;
    }
    template <unsigned N>
    LineBuilder& Add(const char (&p_szText)[N])
    {
        return Add(p_szText, N - 1);
    }
    LineBuilder& Name(const char* p_szText) { return Add(p_szText, static_cast<unsigned>(std::strlen(p_szText))); }
    LineBuilder& Int(int p_iValue)
    {
        char digits[12];
        return Add(digits, static_cast<unsigned>(PutInt(digits, p_iValue) - digits));
    }
    // Terminates the line; returns its length.
    unsigned End()
    {
        m_szLine[m_uCount] = '\0';
        return m_uCount;
    }

private:
    char* m_szLine;
    unsigned m_uCount;
};

// The longest two-index entry line: three numbers of 11 characters each.
const unsigned kLongestEntryLine = 4 + 11 + 9 + 11 + 9 + 11 + 4;
static_assert(kLongestEntryLine < kLineSize, "a two-index entry line always fits the line buffer whole");

// A two-index entry line, as the bounded print gives it (it is never cut);
// returns its length.
unsigned EntryLine(char* p_szLine, int p_iIndex, int p_iIndex2, int p_iValue)
{
    char* p = PutText(p_szLine, "\t\t\t<");
    p = PutInt(p, p_iIndex);
    p = PutText(p, " index2=\"");
    p = PutInt(p, p_iIndex2);
    p = PutText(p, "\" value=\"");
    p = PutInt(p, p_iValue);
    p = PutText(p, "\"/>\n");
    *p = '\0';
    return static_cast<unsigned>(p - p_szLine);
}

}  // namespace

void SaveLines::Put()
{
    Put(static_cast<unsigned>(std::strlen(m_szLine)));
}

void SaveLines::Put(unsigned p_uLength)
{
    Write(m_szLine, p_uLength);
}

void SaveLines::Write(const char* p_pBytes, unsigned p_uLength)
{
    if (m_pFile->Write(p_pBytes, static_cast<int>(p_uLength)) < static_cast<int>(p_uLength) || !m_pFile->WriteOk())
        m_bOk = false;
}

void SaveLines::Raw(const char* p_szText)
{
    str::cpy(m_szLine, kLineSize, p_szText);
    Put();
}

void SaveLines::Number(const char* p_szName, int p_iValue)
{
    Put(LineBuilder(m_szLine).Add("\t\t<").Name(p_szName).Add(" value=\"").Int(p_iValue).Add("\"/>\n").End());
}

void SaveLines::Text(const char* p_szName, const char* p_szValue)
{
    // The value as the engine's XML writer spells it (a double quote becomes
    // &quot;), so any text reads back whole and cannot end the attribute.
    Put(LineBuilder(m_szLine).Add("\t\t<").Name(p_szName).Add(" value=\"").End());
    if (!xml::WriteValue(m_pFile, p_szValue) || !m_pFile->WriteOk()) m_bOk = false;
    Raw("\"/>\n");
}

void SaveLines::Open(const char* p_szName)
{
    Put(LineBuilder(m_szLine).Add("\t\t<").Name(p_szName).Add(">\n").End());
}

void SaveLines::Close(const char* p_szName)
{
    Put(LineBuilder(m_szLine).Add("\t\t</").Name(p_szName).Add(">\n").End());
}

void SaveLines::Entry(int p_iIndex, int p_iValue)
{
    Put(LineBuilder(m_szLine).Add("\t\t\t<").Int(p_iIndex).Add(" value=\"").Int(p_iValue).Add("\"/>\n").End());
}

void SaveLines::Entry2(int p_iIndex, int p_iIndex2, int p_iValue)
{
    Put(EntryLine(m_szLine, p_iIndex, p_iIndex2, p_iValue));
}

void SaveLines::Pool(const char* p_szName, const int* p_pValues, int p_iSets, int p_iSize)
{
    Open(p_szName);
    // Each line is built in the line buffer as Entry2 builds it; the lines
    // then go to the file a few kilobytes at a time, as a pool has thousands.
    char chunk[8 * 1024];
    unsigned used = 0;
    for (int s = 0; s < p_iSets; ++s) {
        for (int i = 0; i < p_iSize; ++i) {
            const unsigned length = EntryLine(m_szLine, s, i, p_pValues[s * p_iSize + i]);
            if (used + length > sizeof(chunk)) {
                Write(chunk, used);
                used = 0;
            }
            std::memcpy(chunk + used, m_szLine, length);
            used += length;
        }
    }
    if (used > 0) Write(chunk, used);
    Close(p_szName);
}

void SaveLines::Block(const char* p_szName, const int* p_pValues, int p_iCount)
{
    Open(p_szName);
    for (int i = 0; i < p_iCount; ++i) Entry(i, p_pValues[i]);
    Close(p_szName);
}

void SaveLines::Block(const char* p_szName, const bool* p_pValues, int p_iCount)
{
    Open(p_szName);
    for (int i = 0; i < p_iCount; ++i) Entry(i, p_pValues[i] ? 1 : 0);
    Close(p_szName);
}

void SaveLines::Block(const char* p_szName, const unsigned char* p_pValues, int p_iCount)
{
    Open(p_szName);
    for (int i = 0; i < p_iCount; ++i) Entry(i, p_pValues[i]);
    Close(p_szName);
}

bool ParseEntryIndex(const char* p_szName, int& p_iIndex)
{
    if (!p_szName || !*p_szName) return false;
    long long v = 0;
    for (const char* p = p_szName; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) return false;
    }
    p_iIndex = static_cast<int>(v);
    return true;
}

bool ParseEntryValue(const xml::Element* p_pElement, int& p_iValue)
{
    const char* text = p_pElement->GetAttribute("value");
    if (!text) return false;
    p_iValue = str::toInt(text);
    return true;
}

namespace {

// Walks the block's entries and hands each one with a valid index and a value.
template <typename F>
void ForEachEntry(const xml::Element* p_pBlock, int p_iCount, F p_fn)
{
    for (const xml::Element* e = p_pBlock->IterateChildren(nullptr); e; e = p_pBlock->IterateChildren(e)) {
        int index = 0;
        int value = 0;
        if (!ParseEntryIndex(e->GetName(), index) || index >= p_iCount) {
            DebugPrintf("Save: entry <%s> of %s is outside its block; ignored\n", e->GetName(), p_pBlock->GetName());
            continue;
        }
        if (!ParseEntryValue(e, value)) {
            DebugPrintf("Save: entry %d of %s has no value; ignored\n", index, p_pBlock->GetName());
            continue;
        }
        p_fn(index, value);
    }
}

}  // namespace

void LoadBlock(const xml::Element* p_pBlock, int* p_pTable, int p_iCount, int p_iMin, int p_iMax)
{
    ForEachEntry(p_pBlock, p_iCount, [&](int index, int value) {
        if (value < p_iMin || value > p_iMax) {
            DebugPrintf("Save: value %d of %s[%d] is out of range; ignored\n", value, p_pBlock->GetName(), index);
            return;
        }
        p_pTable[index] = value;
    });
}

void LoadBlock(const xml::Element* p_pBlock, bool* p_pTable, int p_iCount)
{
    ForEachEntry(p_pBlock, p_iCount, [&](int index, int value) { p_pTable[index] = value != 0; });
}

void LoadBlock(const xml::Element* p_pBlock, unsigned char* p_pTable, int p_iCount)
{
    ForEachEntry(p_pBlock, p_iCount, [&](int index, int value) {
        if (value < 0 || value > 255) {
            DebugPrintf("Save: value %d of %s[%d] is out of range; ignored\n", value, p_pBlock->GetName(), index);
            return;
        }
        p_pTable[index] = static_cast<unsigned char>(value);
    });
}

void LoadValue(const xml::Element* p_pElement, int& p_iField, int p_iMin, int p_iMax)
{
    int value = 0;
    if (!ParseEntryValue(p_pElement, value)) return;
    if (value < p_iMin || value > p_iMax) {
        DebugPrintf("Save: value %d of %s is out of range; ignored\n", value, p_pElement->GetName());
        return;
    }
    p_iField = value;
}

const xml::Element* SaveTopElement(const xml::Document& p_doc)
{
    const xml::Element* root = p_doc.GetRoot();
    return root ? root->IterateChildren(nullptr) : nullptr;
}

bool IsSoundSave(const xml::Element* p_pTop, int& p_iMagic, int& p_iOther)
{
    p_iMagic = p_iOther = 0;
    if (p_pTop == nullptr || str::cmp(p_pTop->GetName(), "savegame") != 0 || !p_pTop->IterateChildren(nullptr))
        return false;
    for (const xml::Element* e = p_pTop->IterateChildren(nullptr); e; e = p_pTop->IterateChildren(e)) {
        if (Named(e, "iMagicNumber"))
            ParseEntryValue(e, p_iMagic);
        else if (Named(e, "iOtherMagicNumber"))
            ParseEntryValue(e, p_iOther);
    }
    return p_iMagic != 0 && p_iMagic == p_iOther;
}
