#ifndef ENT_VALUEPROPERTY_H
#define ENT_VALUEPROPERTY_H

#include <cstring>

#include "ent/ENT_Property.h"

// Declares a property class that holds one value of type VALUE in the
// public member MEMBER (value-initialised) and answers it through the typed
// getter GETTER. The value is copied bytewise to and from a caller's
// variable, so that variable needs no particular alignment, and Copy hands
// it to the new property. The class's .cpp file defines the text form
// (GetString, SetString), SetValue, the packed form (Write, Read) and Equals.
#define ENT_DECLARE_VALUE_PROPERTY(CLASS, TYPE_ID, VALUE, GETTER, MEMBER)                                     \
    class CLASS : public Property {                                                                           \
    public:                                                                                                   \
        E_PropertyType GetType() const override { return TYPE_ID; }                                           \
        VALUE GETTER() const override { return MEMBER; }                                                      \
        void GetString(char* p_szBuffer, unsigned p_uSize) const override;                                    \
        void SetString(const char* p_szText) override;                                                        \
        void GetValue(void* p_pOut) const override { std::memcpy(p_pOut, &MEMBER, sizeof(MEMBER)); }          \
        void SetValue(const void* p_pIn) override;                                                            \
        void Write(dravik::MemoryStream& p_ms) const override;                                                \
        bool Read(dravik::MemoryStream& p_ms) override;                                                       \
        bool Equals(const Property* p_pOther) const override;                                                 \
                                                                                                              \
        VALUE MEMBER{};                                                                                       \
                                                                                                              \
    protected:                                                                                                \
        void CopyValueTo(Property* p_pCopy) const override { static_cast<CLASS*>(p_pCopy)->MEMBER = MEMBER; } \
    };

#endif
