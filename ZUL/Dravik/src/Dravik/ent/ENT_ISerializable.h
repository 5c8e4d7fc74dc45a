#ifndef ENT_ISERIALIZABLE_H
#define ENT_ISERIALIZABLE_H

namespace ent {

class PropertyStream;

// Everything that exposes its fields as properties: one operation that
// declares each field to the stream, which either collects the values or
// applies stored ones (see PropertyStream::Serialize).
class ISerializable {
public:
    virtual ~ISerializable() {}
    virtual void Serialize(PropertyStream* p_pStream) = 0;
};

}  // namespace ent

#endif
