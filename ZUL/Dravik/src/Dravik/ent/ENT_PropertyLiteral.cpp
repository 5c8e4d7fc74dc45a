/*
 * Manages null-terminated lists of literal texts and the two text properties that own such lists.
 * Copy makes the buffers that Free later releases, and Split ends in it as well. The enum keeps
 * its value as text and searches its list when an index is asked for, while the string choice only
 * stores and copies its list.
 */
#include "ent/ENT_PropertyLiteral.h"

#include "GLO_Logger.h"
#include "ZUL_List.h"
#include "ZUL_String.h"

namespace ent {
namespace literals {

unsigned Count(const char* const* p_pList)
{
    unsigned n = 0;
    while (p_pList && p_pList[n]) ++n;
    return n;
}

char** Copy(const char* const* p_pList)
{
    const unsigned n = Count(p_pList);
    char** pCopy = new char*[n + 1];
    for (unsigned i = 0; i < n; ++i) {
        pCopy[i] = new char[Property::kTextSize];
        str::cpy(pCopy[i], Property::kTextSize, p_pList[i]);
    }
    pCopy[n] = nullptr;
    return pCopy;
}

void Free(char**& p_pList)
{
    if (!p_pList) return;
    for (unsigned i = 0; p_pList[i]; ++i) delete[] p_pList[i];
    delete[] p_pList;
    p_pList = nullptr;
}

char* Join(const char* const* p_pList)
{
    const unsigned n = Count(p_pList);
    // One byte for the terminator, and one more per text for its comma: "a" and "bc" give 1 + 2 +
    // 3 = 6, enough for the 5 bytes of "a,bc".
    unsigned uSize = 1;
    for (unsigned i = 0; i < n; ++i) uSize += str::len(p_pList[i]) + 1;
    char* szJoined = new char[uSize];
    szJoined[0] = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (i) str::cat(szJoined, uSize, ",");
        str::cat(szJoined, uSize, p_pList[i]);
    }
    return szJoined;
}

char** Split(const char* p_szJoined)
{
    // The tokenizer works on this private buffer and the pieces point into it, so it is released
    // only after Copy has duplicated them.
    char* szWork = str::dup(p_szJoined ? p_szJoined : "");
    ZUL::List<const char*> lPieces(64, nullptr);
    char* pCursor = szWork;
    char* pToken = nullptr;
    while (pCursor) {
        str::tokenize(",", pCursor, pToken);
        if (pToken) lPieces.Add(pToken);
    }
    lPieces.Add(nullptr);
    char** pList = Copy(lPieces.GetData());
    delete[] szWork;
    return pList;
}

}  // namespace literals

// ---- enum ------------------------------------------------------------------

EnumProperty::~EnumProperty()
{
    literals::Free(m_pLiterals);
}

int32_t EnumProperty::GetInt() const
{
    // The first match wins, so of two equal literals the lower index is returned.
    for (unsigned i = 0; m_pLiterals && m_pLiterals[i]; ++i) {
        if (str::cmp(m_pLiterals[i], m_szValue) == 0) return static_cast<int32_t>(i);
    }
    dravik::Logger::LogWarning("Saved enum literal no longer conform to static literal, defaulting to 0\n");
    return 0;
}

void EnumProperty::GetValue(void* p_pOut) const
{
    *static_cast<int32_t*>(p_pOut) = GetInt();
}

void EnumProperty::SetValue(const void* p_pIn)
{
    const int32_t iIndex = *static_cast<const int32_t*>(p_pIn);
    if (m_pLiterals && iIndex >= 0 && static_cast<unsigned>(iIndex) < literals::Count(m_pLiterals))
        SetString(m_pLiterals[iIndex]);
}

void EnumProperty::SetParams(const Params* p_pParams)
{
    if (p_pParams) SetLiterals(p_pParams->m_pLiterals);
}

void EnumProperty::SetLiterals(const char* const* p_pList)
{
    // The copy is made before the old list is freed, so the property's own list may be passed.
    SetLiteralsTaken(literals::Copy(p_pList));
}

// Takes ownership of the list, which must be built as Copy builds it, because Free releases each
// text and the array with delete[].
void EnumProperty::SetLiteralsTaken(char** p_pList)
{
    literals::Free(m_pLiterals);
    m_pLiterals = p_pList;
}

void EnumProperty::CopyValueTo(Property* p_pCopy) const
{
    StringProperty::CopyValueTo(p_pCopy);
    EnumProperty* pCopy = static_cast<EnumProperty*>(p_pCopy);
    // Dropping the copy's list first also leaves it without literals when this property has none.
    literals::Free(pCopy->m_pLiterals);
    if (m_pLiterals) pCopy->m_pLiterals = literals::Copy(m_pLiterals);
}

// ---- string_choice -----------------------------------------------------------

StringChoiceProperty::~StringChoiceProperty()
{
    literals::Free(m_pLiterals);
}

void StringChoiceProperty::SetParams(const Params* p_pParams)
{
    if (!p_pParams) return;
    // The old list goes before the new one is copied, so the parameters must not point at this
    // property's own list.
    literals::Free(m_pLiterals);
    m_pLiterals = literals::Copy(p_pParams->m_pLiterals);
}

void StringChoiceProperty::CopyValueTo(Property* p_pCopy) const
{
    StringProperty::CopyValueTo(p_pCopy);
    StringChoiceProperty* pCopy = static_cast<StringChoiceProperty*>(p_pCopy);
    literals::Free(pCopy->m_pLiterals);
    if (m_pLiterals) pCopy->m_pLiterals = literals::Copy(m_pLiterals);
}

}  // namespace ent
