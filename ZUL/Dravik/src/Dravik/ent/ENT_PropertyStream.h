#ifndef ENT_PROPERTYSTREAM_H
#define ENT_PROPERTYSTREAM_H

#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_String.h"
#include "ent/ENT_Property.h"

namespace dravik {
class MemoryStream;
}
namespace mem {
class Heap;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace ent {

class ArrayProperty;

// The bag of properties through which an object's fields are listed, saved,
// loaded and edited. An object declares each of its fields to Serialize; in
// collect mode that makes a property holding the field's value, in apply
// mode it copies a same-named stored property back into the field.
class PropertyStream {
public:
    enum Mode { MODE_APPLY = 0, MODE_COLLECT = 1 };

    static const uint8_t kEndMarker = 0xFF;

    PropertyStream(uint32_t p_uStep, mem::Heap* p_pHeap, int p_iMode);
    // Growth step 64 on the current heap.
    explicit PropertyStream(int p_iMode);
    ~PropertyStream();
    PropertyStream(const PropertyStream&) = delete;
    PropertyStream& operator=(const PropertyStream&) = delete;

    // The per-field call. The field points at a variable of the type's value
    // type; for "struct" it is an ISerializable* (converted to void*) whose
    // Serialize receives the struct's sub-stream; for "array" it is unused.
    void Serialize(E_PropertyType p_eType, const char* p_szName, void* p_pField, const Property::Params* p_pParams,
                   bool p_bPersistent, const char* p_szGroup);

    // Lookups by name compare the name hash alone.
    Property* GetProperty(const char* p_szName) const;
    Property* GetProperty(unsigned p_uIndex) const;
    unsigned GetPropertyCount() const { return m_lProperties.GetCount(); }
    // Appends a property; the stream owns it from then on.
    void AddProperty(Property* p_pProperty);
    void Clear();
    PropertyStream* Copy() const;
    // Orders the properties by name, descending.
    void SortByName();

    // XML property blocks: one element per property, the tag its type name.
    bool ReadFromXML(const xml::Element* p_pElement, ArrayProperty* p_pArray);
    bool WriteToXML(xml::Writer* p_pWriter);
    void WritePropertyToXML(xml::Writer* p_pWriter, Property* p_pProperty);
    void WriteArrayToXML(xml::Writer* p_pWriter, ArrayProperty* p_pArray);

    // Packed streams: records of type byte, name and payload, closed by 0xFF.
    bool ReadFromMemoryStream(dravik::MemoryStream* p_pStream, ArrayProperty* p_pArray);
    bool WriteToMemoryStream(dravik::MemoryStream* p_pStream);
    void WritePropertyToMemoryStream(dravik::MemoryStream* p_pStream, Property* p_pProperty);
    void WriteArrayToMemoryStream(dravik::MemoryStream* p_pStream, ArrayProperty* p_pArray);

    ZUL::List<Property*> m_lProperties;
    int m_iMode;

private:
    void Collect(E_PropertyType p_eType, const char* p_szName, void* p_pField, const Property::Params* p_pParams,
                 bool p_bPersistent, const char* p_szGroup);
    void Apply(E_PropertyType p_eType, const char* p_szName, void* p_pField, const Property::Params* p_pParams);
    void Append(ArrayProperty* p_pArray, Property* p_pProperty);
    void ReadXMLChildren(const xml::Element* p_pElement, ArrayProperty* p_pArray, int p_iDepth);
    Property* ReadXMLProperty(const xml::Element* p_pChild, int p_iDepth, bool p_bInArray);
    // False when the data ended before the end marker.
    bool ReadRecords(dravik::MemoryStream& p_ms, ArrayProperty* p_pArray, int p_iDepth);
    // False when the record was cut off; the property is then deleted.
    bool ReadPayload(dravik::MemoryStream& p_ms, Property* p_pProperty, int p_iDepth);
};

// Orders properties by name, ascending, for sorting property lists.
template <class T>
int CompareProperties(T const& p_a, T const& p_b)
{
    return str::cmp(p_a->GetName(), p_b->GetName());
}

}  // namespace ent

#endif
