#ifndef ENT_PROPERTYLITERAL_H
#define ENT_PROPERTYLITERAL_H

#include "ent/ENT_PropertyString.h"

namespace ent {

// A list of literal texts: an owned, null-terminated array of owned 256-byte
// buffers, as the enum and string-choice properties keep them.
namespace literals {
unsigned Count(const char* const* p_pList);
// Copies of each text (at most 255 characters), closed by null. A null list
// gives an array holding only the null.
char** Copy(const char* const* p_pList);
void Free(char**& p_pList);
// All texts joined by "," (the empty text for none); release with delete[].
char* Join(const char* const* p_pList);
// Splits a joined text at "," as the destructive tokenizer does: a run of
// commas separates like one, and a trailing comma gives an empty last piece.
char** Split(const char* p_szJoined);
}  // namespace literals

// A choice from a list of literals, stored, printed and packed as the
// literal's text; the caller's variable is the literal's index.
class EnumProperty : public StringProperty {
public:
    ~EnumProperty() override;
    E_PropertyType GetType() const override { return PT_ENUM; }
    // The index of the literal equal to the text; 0, with a warning, when
    // none matches.
    int32_t GetInt() const override;
    void GetValue(void* p_pOut) const override;
    // Takes a literal index; out of range or without literals: unchanged.
    void SetValue(const void* p_pIn) override;
    void SetParams(const Params* p_pParams) override;
    // Replaces the literals by copies of the list.
    void SetLiterals(const char* const* p_pList);
    void SetLiteralsTaken(char** p_pList);

    char** m_pLiterals = nullptr;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

// A text with a list of suggested literals that are stored and copied but
// never enforced.
class StringChoiceProperty : public StringProperty {
public:
    ~StringChoiceProperty() override;
    E_PropertyType GetType() const override { return PT_STRING_CHOICE; }
    void SetParams(const Params* p_pParams) override;

    char** m_pLiterals = nullptr;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

}  // namespace ent

#endif
