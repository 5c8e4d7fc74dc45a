// Reading and writing an entity's own properties as an XML block or packed
// data.
#include "ent/ENT_Entity.h"
#include "ent/ENT_PropertyStream.h"
#include "xml/XML_Writer.h"

namespace ent {

void Entity::WriteProperties(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    p_pWriter->WriteElement("properties", false, nullptr, nullptr);
    p_pWriter->WriteLineBreak();
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    // Serialize only fills the local stream; the text goes out afterwards through WriteToXML, so
    // that it lands between the two tags.
    Serialize(&stream);
    stream.WriteToXML(p_pWriter);
    p_pWriter->WriteClosingTag("properties");
    p_pWriter->WriteLineBreak();
}

void Entity::WriteProperties(dravik::MemoryStream* p_pStream)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    Serialize(&stream);
    stream.WriteToMemoryStream(p_pStream);
}

void Entity::ReadProperties(const xml::Element* p_pElement, PropertyStream* p_pStream)
{
    PropertyStream local(PropertyStream::MODE_APPLY);
    PropertyStream* pStream = p_pStream ? p_pStream : &local;
    // A caller's stream may arrive in collecting mode, so the mode is forced here, and it stays at
    // applying after the return.
    pStream->m_iMode = PropertyStream::MODE_APPLY;
    // With a null element nothing is read, yet Serialize still runs against what the caller's
    // stream already holds.
    if (p_pElement) pStream->ReadFromXML(p_pElement, nullptr);
    Serialize(pStream);
}

void Entity::ReadProperties(dravik::MemoryStream* p_pData, PropertyStream* p_pStream)
{
    PropertyStream local(PropertyStream::MODE_APPLY);
    PropertyStream* pStream = p_pStream ? p_pStream : &local;
    pStream->m_iMode = PropertyStream::MODE_APPLY;
    // The stored values have to be in the stream before Serialize runs, as that call hands them to
    // the entity's fields.
    pStream->ReadFromMemoryStream(p_pData, nullptr);
    Serialize(pStream);
}

}  // namespace ent
