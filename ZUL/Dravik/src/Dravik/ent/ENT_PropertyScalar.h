#ifndef ENT_PROPERTYSCALAR_H
#define ENT_PROPERTYSCALAR_H

#include "ent/ENT_Property.h"

namespace ent {

class IntProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_INT; }
    int32_t GetInt() const override { return m_iValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    int32_t m_iValue = 0;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

// The id of another entity, -1 for none.
class LinkProperty : public IntProperty {
public:
    E_PropertyType GetType() const override { return PT_LINK; }
};

class UIntProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_UINT; }
    uint32_t GetUInt() const override { return m_uValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    uint32_t m_uValue = 0;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class FloatProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_FLOAT; }
    math::Fixed GetFloat() const override { return m_fValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    math::Fixed m_fValue;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class BoolProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_BOOL; }
    bool GetBool() const override { return m_bValue; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    // True exactly for the text "1".
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    bool m_bValue = false;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

} // namespace ent

#endif
