// The packed form of a property stream: records of a type byte, the name and
// its zero, and the payload, closed by the end marker 0xFF. Arrays and
// structs carry their elements (or fields) as records closed by their own
// end marker, so that what is written reads back.
#include "GLO_Logger.h"
#include "GLO_MemoryStream.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyStream.h"
#include "memory/MEM_sys.h"

namespace ent {

// Also writes the fields of a struct, whose records are then closed by the marker added here. The
// marker is written even if no property qualifies, so an empty stream is the single byte 0xFF.
bool PropertyStream::WriteToMemoryStream(dravik::MemoryStream* p_pStream)
{
    if (!p_pStream) {
        dravik::Logger::LogWarning("NULL memory stream on PropertyStream::WriteToMemoryStream");
        return false;
    }
    for (unsigned i = 0; i < m_lProperties.GetCount(); ++i) {
        Property* p = m_lProperties.GetData()[i];
        if (p->IsPersistent() && p->GetType() != PT_CATEGORY) WritePropertyToMemoryStream(p_pStream, p);
    }
    packed::AppendU8(*p_pStream, kEndMarker);
    return true;
}

// ReadRecords and ReadPayload take the parts back in exactly this order, so a change here needs
// the same change there. A type id must never equal the end marker, or the reader would stop at
// that record.
void PropertyStream::WritePropertyToMemoryStream(dravik::MemoryStream* p_pStream, Property* p_pProperty)
{
    dravik::MemoryStream& ms = *p_pStream;
    packed::AppendU8(ms, static_cast<uint8_t>(p_pProperty->GetType()));
    packed::AppendText(ms, p_pProperty->GetName());
    switch (p_pProperty->GetType()) {
        case PT_ENUM: {
            EnumProperty* pEnum = static_cast<EnumProperty*>(p_pProperty);
            // An enum's payload is two texts, the chosen one and then the joined literals. The
            // joined buffer belongs to this method and is freed once appended.
            packed::AppendText(ms, pEnum->GetText());
            char* szJoined = literals::Join(pEnum->m_pLiterals);
            packed::AppendText(ms, szJoined);
            delete[] szJoined;
            break;
        }
        case PT_ARRAY:
            WriteArrayToMemoryStream(p_pStream, static_cast<ArrayProperty*>(p_pProperty));
            break;
        case PT_STRUCT: {
            PropertyStream* pSub = static_cast<StructProperty*>(p_pProperty)->m_pSubStream;
            // A struct without a sub-stream still needs its marker; otherwise the reader would
            // take the records after it for the struct's fields.
            if (pSub)
                pSub->WriteToMemoryStream(p_pStream);
            else
                packed::AppendU8(ms, kEndMarker);
            break;
        }
        default:
            p_pProperty->Write(ms);
            break;
    }
}

// Every element is written as a full record, persistent or not, then the
// end marker.
void PropertyStream::WriteArrayToMemoryStream(dravik::MemoryStream* p_pStream, ArrayProperty* p_pArray)
{
    for (unsigned i = 0; i < p_pArray->GetElementCount(); ++i)
        WritePropertyToMemoryStream(p_pStream, p_pArray->GetElement(i));
    packed::AppendU8(*p_pStream, kEndMarker);
}

// Records are added to what the stream or the given array already holds; nothing is cleared first.
// Empty data is accepted without a warning, and cut-off data still returns true, so only a null
// stream gives false.
bool PropertyStream::ReadFromMemoryStream(dravik::MemoryStream* p_pStream, ArrayProperty* p_pArray)
{
    if (!p_pStream) {
        dravik::Logger::LogWarning("NULL memory stream on PropertyStream::ReadFromMemoryStream");
        return false;
    }
    // Data that ends without the end marker keeps the complete records.
    if (!packed::AtEnd(*p_pStream) && !ReadRecords(*p_pStream, p_pArray, 0))
        dravik::Logger::LogWarning("Packed property stream ends inside a record or without its end marker");
    return true;
}

bool PropertyStream::ReadRecords(dravik::MemoryStream& p_ms, ArrayProperty* p_pArray, int p_iDepth)
{
    while (!packed::AtEnd(p_ms)) {
        uint8_t uType = 0;
        packed::TakeU8(p_ms, uType);
        if (uType == kEndMarker) return true;
        Property* pProperty = Property::CreateFromTypeId(uType);
        if (!pProperty) continue;  // no type: go on with the next byte
        char szName[Property::kTextSize];
        if (!packed::TakeText(p_ms, szName, sizeof(szName))) {
            delete pProperty;
            break;
        }
        pProperty->SetName(szName);
        // ReadPayload has already deleted the property when it fails, so deleting it here as well
        // would free it twice.
        if (!ReadPayload(p_ms, pProperty, p_iDepth)) break;
        // A property is added only once its payload is complete. If the data is an int followed by
        // an array cut off in its third element, the int stays and the whole array is dropped.
        Append(p_pArray, pProperty);
    }
    return false;
}

bool PropertyStream::ReadPayload(dravik::MemoryStream& p_ms, Property* p_pProperty, int p_iDepth)
{
    const E_PropertyType eType = p_pProperty->GetType();
    bool bComplete = true;
    // The contents of a container are read one level deeper than the container itself. With a
    // limit of 3, an array inside an array would load and a third one inside that would be
    // refused. The position then jumps to the end because the refused payload's length is unknown,
    // and the containers around it count as cut off too.
    if ((eType == PT_ARRAY || eType == PT_STRUCT) && p_iDepth + 1 >= kMaxNesting) {
        dravik::Logger::LogError("Packed property %s nested too deeply", p_pProperty->GetName());
        p_ms.m_uPosition = p_ms.m_uCapacity;
        bComplete = false;
    } else if (eType == PT_ENUM) {
        char szText[Property::kTextSize];
        bComplete = packed::TakeText(p_ms, szText, sizeof(szText));
        // The second text is taken only if the first was complete. Otherwise the pointer stays
        // null, which marks the record as cut off and makes the delete[] below do nothing.
        char* szJoined = bComplete ? packed::TakeTextCopy(p_ms) : nullptr;
        bComplete = szJoined != nullptr;
        if (bComplete) {
            EnumProperty* pEnum = static_cast<EnumProperty*>(p_pProperty);
            pEnum->SetString(szText);
            pEnum->SetLiteralsTaken(literals::Split(szJoined));
        }
        delete[] szJoined;
    } else if (eType == PT_ARRAY) {
        bComplete = ReadRecords(p_ms, static_cast<ArrayProperty*>(p_pProperty), p_iDepth + 1);
    } else if (eType == PT_STRUCT) {
        // The sub-stream is handed to the property before it is filled, so on a cut-off record
        // only the property has to be deleted here. The null array sends the fields into the
        // sub-stream's own list.
        PropertyStream* pSub = new PropertyStream(64, mem::g_pCurrentHeap, MODE_APPLY);
        static_cast<StructProperty*>(p_pProperty)->SetSubStream(pSub);
        bComplete = pSub->ReadRecords(p_ms, nullptr, p_iDepth + 1);
    } else {
        bComplete = p_pProperty->Read(p_ms);
    }
    if (!bComplete) delete p_pProperty;
    return bComplete;
}

}  // namespace ent
