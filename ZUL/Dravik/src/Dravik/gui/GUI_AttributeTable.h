#ifndef GUI_ATTRIBUTETABLE_H
#define GUI_ATTRIBUTETABLE_H

#include <cstdint>

namespace xml {
class Element;
}

namespace gui {

// A fixed set of attribute names, matched ignoring case (as the element's
// GetAttribute matches them) through a small table built once, keyed by a
// name's first two letters.
class AttributeNames {
public:
    static constexpr int kMaxNames = 64;
    // Longer names are not kept (a name of the set is never that long).
    static constexpr uint32_t kMaxLength = 47;

    // p_aszNames must outlive the table; at most kMaxNames distinct names.
    AttributeNames(const char* const* p_aszNames, int p_iCount);
    AttributeNames(const AttributeNames&) = delete;
    AttributeNames& operator=(const AttributeNames&) = delete;

    // The index of the name that equals p_szName ignoring case, or -1.
    int Find(const char* p_szName) const;
    int GetCount() const { return m_iCount; }
    const char* GetName(int p_iIndex) const { return m_aszNames[p_iIndex]; }

private:
    static constexpr uint32_t kSlots = 256;

    const char* const* m_aszNames;
    int m_iCount;
    // Each name in lower case with its terminating zero, and per byte the
    // bit that folds a letter to lower case (0x20 for letters, 0 for other
    // bytes, which must match exactly).
    char m_aaFolded[kMaxNames][kMaxLength + 1];
    uint8_t m_aaFoldBits[kMaxNames][kMaxLength + 1];
    // Name index + 1 per slot, 0 for an empty slot (linear probing).
    uint8_t m_aSlots[kSlots];
};

// The values of one element's attributes for a set of names, gathered in one
// walk over the element's attributes: Get(i) returns exactly what the
// element's GetAttribute(name i) returns, the value of the first attribute
// whose name matches ignoring case (null when that attribute has no value),
// or null when none matches. The values live in the element's document.
class AttributeTable {
public:
    AttributeTable(const xml::Element* p_pElement, const AttributeNames& p_names);
    AttributeTable(const AttributeTable&) = delete;
    AttributeTable& operator=(const AttributeTable&) = delete;

    const char* Get(int p_iIndex) const { return (m_uFound >> p_iIndex) & 1u ? m_aszValues[p_iIndex] : nullptr; }

private:
    uint64_t m_uFound;
    const char* m_aszValues[AttributeNames::kMaxNames];
};

}  // namespace gui

#endif
