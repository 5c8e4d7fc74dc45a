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

// The slot of a name of p_uLength bytes (at least one) whose first and last
// bytes, folded, are p_cFirst and p_cLast.
inline uint32_t SlotOf(uint32_t p_uLength, unsigned char p_cFirst, unsigned char p_cLast, uint32_t p_uSlots)
{
    return (p_uLength * 97u + p_cFirst * 7u + p_cLast * 31u) & (p_uSlots - 1);
}

}  // namespace

AttributeNames::AttributeNames(const char* const* p_aszNames, int p_iCount)
    : m_aszNames(p_aszNames), m_iCount(p_iCount), m_uMaxLength(0), m_auLengths(), m_aaFolded(), m_aSlots()
{
    if (p_iCount < 0 || p_iCount > kMaxNames) {
        ZULReleaseAssert("too many attribute names for one table", __FILE__, __LINE__,
                         "p_iCount >= 0 && p_iCount <= kMaxNames");
        m_iCount = 0;
        return;
    }
    for (int i = 0; i < p_iCount; ++i) {
        const uint32_t uLength = str::len(p_aszNames[i]);
        if (uLength == 0 || uLength > kMaxLength) {
            ZULReleaseAssert("attribute names of a table are 1 to 47 bytes long", __FILE__, __LINE__,
                             "uLength >= 1 && uLength <= kMaxLength");
            continue;
        }
        if (Find(p_aszNames[i]) >= 0)
            ZULReleaseAssert("attribute names of one table must differ ignoring case", __FILE__, __LINE__,
                             "Find(p_aszNames[i]) < 0");
        if (uLength > m_uMaxLength) m_uMaxLength = uLength;
        m_auLengths[i] = static_cast<uint8_t>(uLength);
        for (uint32_t k = 0; k < uLength; ++k)
            m_aaFolded[i][k] = static_cast<char>(Fold(static_cast<unsigned char>(p_aszNames[i][k])));
        uint32_t s = SlotOf(uLength, static_cast<unsigned char>(m_aaFolded[i][0]),
                            static_cast<unsigned char>(m_aaFolded[i][uLength - 1]), kSlots);
        while (m_aSlots[s] != 0) s = (s + 1) & (kSlots - 1);
        m_aSlots[s] = static_cast<uint8_t>(i + 1);
    }
}

int AttributeNames::Find(const char* p_szName) const
{
    if (p_szName == nullptr || p_szName[0] == '\0') return -1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_szName);
    uint32_t n = 1;
    while (p[n] != 0)
        if (++n > m_uMaxLength) return -1;
    const unsigned char cFirst = Fold(p[0]);
    const unsigned char cLast = Fold(p[n - 1]);
    for (uint32_t s = SlotOf(n, cFirst, cLast, kSlots); m_aSlots[s] != 0; s = (s + 1) & (kSlots - 1)) {
        const int i = m_aSlots[s] - 1;
        if (m_auLengths[i] != n) continue;
        const unsigned char* q = reinterpret_cast<const unsigned char*>(m_aaFolded[i]);
        if (q[0] != cFirst || q[n - 1] != cLast) continue;
        uint32_t k = 1;
        while (k + 1 < n && Fold(p[k]) == q[k]) ++k;
        if (k + 1 >= n) return i;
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
