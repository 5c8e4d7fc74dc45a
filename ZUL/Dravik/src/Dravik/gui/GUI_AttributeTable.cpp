// Attribute names matched in one walk over an element's attributes, where a
// lookup per name would walk the attributes once for every name read.
#include "gui/GUI_AttributeTable.h"

#include "ZUL_Debug.h"
#include "ZUL_String.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

inline unsigned char Fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// A hash of the case-folded bytes; also gives the length. Stops (returning
// false) once the name is longer than p_uMaxLength: no name of the set can
// then be equal.
bool FoldedHash(const char* p_sz, uint32_t p_uMaxLength, uint32_t& p_uHash, uint32_t& p_uLength)
{
    uint32_t h = 0;
    uint32_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sz); *p != 0; ++p) {
        if (++n > p_uMaxLength) return false;
        h = h * 33u + Fold(*p);
    }
    p_uHash = h ^ (h >> 7);
    p_uLength = n;
    return true;
}

// Whether p_uLength bytes of a and b are equal after folding.
bool EqualFolded(const char* p_a, const char* p_b, uint32_t p_uLength)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(p_a);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p_b);
    for (uint32_t i = 0; i < p_uLength; ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

}  // namespace

AttributeNames::AttributeNames(const char* const* p_aszNames, int p_iCount)
    : m_aszNames(p_aszNames), m_iCount(p_iCount), m_uMaxLength(0), m_auLengths(), m_aSlots()
{
    if (p_iCount < 0 || p_iCount > kMaxNames) {
        ZULReleaseAssert("too many attribute names for one table", __FILE__, __LINE__,
                         "p_iCount >= 0 && p_iCount <= kMaxNames");
        m_iCount = 0;
        return;
    }
    for (int i = 0; i < p_iCount; ++i) {
        if (Find(p_aszNames[i]) >= 0)
            ZULReleaseAssert("attribute names of one table must differ ignoring case", __FILE__, __LINE__,
                             "Find(p_aszNames[i]) < 0");
        const uint32_t uLength = str::len(p_aszNames[i]);
        if (uLength > m_uMaxLength) m_uMaxLength = uLength;
        m_auLengths[i] = uLength;
        uint32_t h = 0, n = 0;
        FoldedHash(p_aszNames[i], m_uMaxLength, h, n);
        uint32_t s = h & (kSlots - 1);
        while (m_aSlots[s] != 0) s = (s + 1) & (kSlots - 1);
        m_aSlots[s] = static_cast<uint8_t>(i + 1);
    }
}

int AttributeNames::Find(const char* p_szName) const
{
    if (p_szName == nullptr) return -1;
    uint32_t h = 0, n = 0;
    if (!FoldedHash(p_szName, m_uMaxLength, h, n)) return -1;
    for (uint32_t s = h & (kSlots - 1); m_aSlots[s] != 0; s = (s + 1) & (kSlots - 1)) {
        const int i = m_aSlots[s] - 1;
        if (m_auLengths[i] == n && EqualFolded(m_aszNames[i], p_szName, n)) return i;
    }
    return -1;
}

AttributeTable::AttributeTable(const xml::Element* p_pElement, const AttributeNames& p_names) : m_uFound(0)
{
    if (p_pElement == nullptr) return;
    const xml::Attribute* pFirst = p_pElement->GetFirstAttribute();
    if (pFirst == nullptr) return;
    const xml::Attribute* a = pFirst;
    do {
        const int i = p_names.Find(a->m_szName);
        // The first attribute of a name wins, as in the element's own lookup.
        if (i >= 0 && ((m_uFound >> i) & 1u) == 0) {
            m_uFound |= uint64_t(1) << i;
            m_aszValues[i] = a->m_szValue;
        }
        a = a->m_pNext;
    } while (a != pFirst);
}

}  // namespace gui
