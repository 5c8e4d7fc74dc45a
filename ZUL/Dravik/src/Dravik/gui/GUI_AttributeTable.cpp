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

// The slot of a name whose first two bytes, folded, are p_c0 and p_c1 (the
// second is 0 for a name of one byte).
inline uint32_t SlotOf(unsigned char p_c0, unsigned char p_c1, uint32_t p_uSlots)
{
    return (p_c0 * 31u + p_c1 * 7u) & (p_uSlots - 1);
}

}  // namespace

AttributeNames::AttributeNames(const char* const* p_aszNames, int p_iCount)
    : m_aszNames(p_aszNames), m_iCount(p_iCount), m_aaFolded(), m_aaFoldBits(), m_aSlots()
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
        for (uint32_t k = 0; k < uLength; ++k) {
            const unsigned char c = Fold(static_cast<unsigned char>(p_aszNames[i][k]));
            m_aaFolded[i][k] = static_cast<char>(c);
            m_aaFoldBits[i][k] = c >= 'a' && c <= 'z' ? 0x20 : 0;
        }
        uint32_t s =
            SlotOf(static_cast<unsigned char>(m_aaFolded[i][0]), static_cast<unsigned char>(m_aaFolded[i][1]), kSlots);
        while (m_aSlots[s] != 0) s = (s + 1) & (kSlots - 1);
        m_aSlots[s] = static_cast<uint8_t>(i + 1);
    }
}

int AttributeNames::Find(const char* p_szName) const
{
    if (p_szName == nullptr || p_szName[0] == '\0') return -1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_szName);
    for (uint32_t s = SlotOf(Fold(p[0]), Fold(p[1]), kSlots); m_aSlots[s] != 0; s = (s + 1) & (kSlots - 1)) {
        const int i = m_aSlots[s] - 1;
        const unsigned char* q = reinterpret_cast<const unsigned char*>(m_aaFolded[i]);
        const uint8_t* m = m_aaFoldBits[i];
        // Byte by byte up to and with the name's terminating zero: a longer
        // or shorter text differs at the latest there.
        uint32_t k = 0;
        while ((p[k] | m[k]) == q[k]) {
            if (q[k] == 0) return i;
            ++k;
        }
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
