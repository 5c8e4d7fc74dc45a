/*
 * Implements two property containers that own what they hold: an ordered list of elements and a
 * holder of one sub-stream. The list lets each element pack itself behind its type byte; reading
 * runs the other way, creating an element from that byte and then having it read its own value.
 * For a copy, CopyValueTo copies the children and passes the results to the owning setters of the
 * new property.
 */
#include "ent/ENT_PropertyArray.h"

#include "GLO_Logger.h"
#include "GLO_MemoryStream.h"
#include "ent/ENT_Packed.h"
#include "ent/ENT_PropertyStream.h"
#include "memory/MEM_sys.h"

namespace ent {

// ---- array -----------------------------------------------------------------

ArrayProperty::ArrayProperty() : m_lElements(64, mem::g_pCurrentHeap) {}

ArrayProperty::~ArrayProperty()
{
    for (unsigned i = 0; i < m_lElements.GetCount(); ++i) delete m_lElements[i];
    m_lElements.Clear();
}

void ArrayProperty::AddElement(Property* p_pElement)
{
    // A null is not stored, which lets Write and CopyValueTo dereference the elements unchecked.
    if (!p_pElement) return;
    const unsigned uBefore = m_lElements.GetCount();
    m_lElements.Add(p_pElement);
    if (m_lElements.GetCount() == uBefore) delete p_pElement;  // the list could not grow
}

Property* ArrayProperty::GetElement(unsigned p_uIndex) const
{
    return p_uIndex < m_lElements.GetCount() ? m_lElements.GetData()[p_uIndex] : nullptr;
}

void ArrayProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendU32(p_ms, m_lElements.GetCount());
    for (unsigned i = 0; i < m_lElements.GetCount(); ++i) {
        const Property* pElement = m_lElements.GetData()[i];
        packed::AppendU8(p_ms, static_cast<uint8_t>(pElement->GetType()));
        pElement->Write(p_ms);
    }
}

bool ArrayProperty::Read(dravik::MemoryStream& p_ms)
{
    return ReadElements(p_ms, 0);
}

// Nested arrays recurse here with their depth, so that a stream of nested
// arrays cannot run the stack out.
bool ArrayProperty::ReadElements(dravik::MemoryStream& p_ms, int p_iDepth)
{
    uint32_t uCount = 0;
    if (!packed::TakeU32(p_ms, uCount)) return false;
    for (uint32_t i = 0; i < uCount; ++i) {
        uint8_t uType = 0;
        if (!packed::TakeU8(p_ms, uType)) return false;
        Property* pElement = CreateFromTypeId(uType);
        if (!pElement) {
            dravik::Logger::LogError("Array element of unknown type %u", uType);
            return false;
        }
        bool bRead;
        // Nested arrays bypass Read, which would start the depth at 0 again.
        if (uType == PT_ARRAY) {
            // The outermost array has depth 0, so a limit of 4 would read depths 0 to 3 and refuse
            // an array at depth 4.
            if (p_iDepth + 1 >= kMaxNesting) {
                dravik::Logger::LogError("Packed arrays nested too deeply");
                delete pElement;
                p_ms.m_uPosition = p_ms.m_uCapacity;
                return false;
            }
            bRead = static_cast<ArrayProperty*>(pElement)->ReadElements(p_ms, p_iDepth + 1);
        } else {
            bRead = pElement->Read(p_ms);
        }
        // The element is not in the list yet, so it must be deleted here; elements read before it
        // stay in the list.
        if (!bRead) {
            delete pElement;
            return false;
        }
        AddElement(pElement);
    }
    return true;
}

void ArrayProperty::CopyValueTo(Property* p_pCopy) const
{
    ArrayProperty* pCopy = static_cast<ArrayProperty*>(p_pCopy);
    for (unsigned i = 0; i < m_lElements.GetCount(); ++i) pCopy->AddElement(m_lElements.GetData()[i]->Copy());
}

// ---- struct ----------------------------------------------------------------

StructProperty::~StructProperty()
{
    delete m_pSubStream;
}

void StructProperty::Write(dravik::MemoryStream& p_ms) const
{
    (void)p_ms;
}

bool StructProperty::Read(dravik::MemoryStream& p_ms)
{
    (void)p_ms;
    // True although nothing is consumed, so that a struct inside an array does not stop
    // ReadElements.
    return true;
}

void StructProperty::SetSubStream(PropertyStream* p_pStream)
{
    // Setting the held stream again must not delete it. Passing null just drops the old stream.
    if (p_pStream == m_pSubStream) return;
    delete m_pSubStream;
    m_pSubStream = p_pStream;
}

void StructProperty::CopyValueTo(Property* p_pCopy) const
{
    if (m_pSubStream) static_cast<StructProperty*>(p_pCopy)->SetSubStream(m_pSubStream->Copy());
}

}  // namespace ent
