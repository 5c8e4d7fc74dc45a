#include "data/GameSaveLines.h"

#include <climits>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "xml/XML_Element.h"
#include "xml/XML_Escape.h"

namespace {
const unsigned kLineSize = 1024;
}

void SaveLines::Put()
{
    if (m_pFile->WriteString(m_szLine) < 0 || !m_pFile->WriteOk()) m_bOk = false;
}

void SaveLines::Raw(const char* p_szText)
{
    str::cpy(m_szLine, kLineSize, p_szText);
    Put();
}

void SaveLines::Number(const char* p_szName, int p_iValue)
{
    str::print(m_szLine, kLineSize, "\t\t<%s value=\"%d\"/>\n", p_szName, p_iValue);
    Put();
}

void SaveLines::Text(const char* p_szName, const char* p_szValue)
{
    // The value as the engine's XML writer spells it (a double quote becomes
    // &quot;), so any text reads back whole and cannot end the attribute.
    str::print(m_szLine, kLineSize, "\t\t<%s value=\"", p_szName);
    Put();
    if (!xml::WriteValue(m_pFile, p_szValue) || !m_pFile->WriteOk()) m_bOk = false;
    Raw("\"/>\n");
}

void SaveLines::Open(const char* p_szName)
{
    str::print(m_szLine, kLineSize, "\t\t<%s>\n", p_szName);
    Put();
}

void SaveLines::Close(const char* p_szName)
{
    str::print(m_szLine, kLineSize, "\t\t</%s>\n", p_szName);
    Put();
}

void SaveLines::Entry(int p_iIndex, int p_iValue)
{
    str::print(m_szLine, kLineSize, "\t\t\t<%d value=\"%d\"/>\n", p_iIndex, p_iValue);
    Put();
}

void SaveLines::Entry2(int p_iIndex, int p_iIndex2, int p_iValue)
{
    str::print(m_szLine, kLineSize, "\t\t\t<%d index2=\"%d\" value=\"%d\"/>\n", p_iIndex, p_iIndex2, p_iValue);
    Put();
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
