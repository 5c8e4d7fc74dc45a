#ifndef ENT_PROPERTYARRAY_H
#define ENT_PROPERTYARRAY_H

#include "ZUL_List.h"
#include "ent/ENT_Property.h"

namespace ent {

// A property whose value has no text form and no caller variable: its text
// and value calls change nothing.
class NoTextProperty : public Property {
public:
    void GetString(char*, unsigned) const override {}
    void SetString(const char*) override {}
    void GetValue(void*) const override {}
    void SetValue(const void*) override {}
};

// An ordered list of element properties, which it owns. It has no text form
// and no caller variable; its packed form is the u32 element count followed
// by each element's type byte and packed value.
class ArrayProperty : public NoTextProperty {
public:
    ArrayProperty();
    ~ArrayProperty() override;
    E_PropertyType GetType() const override { return PT_ARRAY; }
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;

    // Takes ownership of the element.
    void AddElement(Property* p_pElement);
    unsigned GetElementCount() const { return m_lElements.GetCount(); }
    Property* GetElement(unsigned p_uIndex) const;

    ZUL::List<Property*> m_lElements;

protected:
    void CopyValueTo(Property* p_pCopy) const override;

private:
    bool ReadElements(dravik::MemoryStream& p_ms, int p_iDepth);
};

// A group of fields of a sub-object, held as a sub-stream that it owns.
// Its value travels only through the sub-stream: it has no text form and
// packs to nothing by itself.
class StructProperty : public NoTextProperty {
public:
    ~StructProperty() override;
    E_PropertyType GetType() const override { return PT_STRUCT; }
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;

    // Replaces (and deletes) the sub-stream.
    void SetSubStream(PropertyStream* p_pStream);

    PropertyStream* m_pSubStream = nullptr;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

}  // namespace ent

#endif
