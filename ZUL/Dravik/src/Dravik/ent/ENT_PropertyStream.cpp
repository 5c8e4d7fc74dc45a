/*
 * Moves field values between an object and a list of named properties. One Serialize call per
 * field either builds a property from the field or writes a stored one back, as the stream's mode
 * says, so the same object code serves both directions. Structs recurse: their property holds a
 * stream of its own, to which the nested object declares its fields. Properties added to the list
 * are deleted by Clear, which the destructor also runs.
 */
#include "ent/ENT_PropertyStream.h"

#include "GLO_Logger.h"
#include "ZUL_Hash.h"
#include "ent/ENT_ISerializable.h"
#include "ent/ENT_PropertyArray.h"
#include "memory/MEM_sys.h"

namespace ent {

PropertyStream::PropertyStream(uint32_t p_uStep, mem::Heap* p_pHeap, int p_iMode)
    : m_lProperties(p_uStep, p_pHeap), m_iMode(p_iMode)
{
}

PropertyStream::PropertyStream(int p_iMode) : m_lProperties(64, mem::g_pCurrentHeap), m_iMode(p_iMode) {}

PropertyStream::~PropertyStream()
{
    Clear();
}

// With any other mode value the call does nothing. Persistence and group count only when
// collecting, so Apply does not get them.
void PropertyStream::Serialize(E_PropertyType p_eType, const char* p_szName, void* p_pField,
                               const Property::Params* p_pParams, bool p_bPersistent, const char* p_szGroup)
{
    if (m_iMode == MODE_COLLECT)
        Collect(p_eType, p_szName, p_pField, p_pParams, p_bPersistent, p_szGroup);
    else if (m_iMode == MODE_APPLY)
        Apply(p_eType, p_szName, p_pField, p_pParams);
}

void PropertyStream::Collect(E_PropertyType p_eType, const char* p_szName, void* p_pField,
                             const Property::Params* p_pParams, bool p_bPersistent, const char* p_szGroup)
{
    Property* pProperty = Property::CreateFromTypeName(Property::GetTypeName(p_eType));
    if (!pProperty) return;
    if (p_szGroup) pProperty->SetGroup(p_szGroup);
    if (p_pParams) pProperty->SetParams(p_pParams);
    if (p_szName) pProperty->SetName(p_szName);
    if (p_eType == PT_STRUCT) {
        // The sub-stream takes over the collect mode, so the nested object's own Serialize calls
        // build properties in it. It is attached even for a null field, which gives a struct
        // without fields.
        PropertyStream* pSub = new PropertyStream(64, mem::g_pCurrentHeap, m_iMode);
        static_cast<StructProperty*>(pProperty)->SetSubStream(pSub);
        if (p_pField) static_cast<ISerializable*>(p_pField)->Serialize(pSub);
    } else if (p_pField) {
        pProperty->SetValue(p_pField);
    }
    pProperty->SetPersistent(p_bPersistent);
    AddProperty(pProperty);
}

void PropertyStream::Apply(E_PropertyType p_eType, const char* p_szName, void* p_pField,
                           const Property::Params* p_pParams)
{
    // The first property with the name's hash wins. A field with no stored property keeps the
    // value it has, so defaults set beforehand survive.
    Property* pStored = GetProperty(p_szName);
    if (!pStored || !p_pField) return;
    const E_PropertyType eStored = pStored->GetType();
    if (eStored == PT_STRUCT && p_eType == PT_STRUCT) {
        PropertyStream* pSub = static_cast<StructProperty*>(pStored)->m_pSubStream;
        if (pSub) {
            // A sub-stream built by Collect is still in collect mode; unless switched, the nested
            // object would add properties to it instead of getting its fields filled.
            pSub->m_iMode = m_iMode;
            static_cast<ISerializable*>(p_pField)->Serialize(pSub);
        }
        return;
    }
    if (eStored == p_eType) {
        // Parameters come first because they can bound what GetValue writes: a string property
        // given a maximum length of 32 treats the field as a 32-byte buffer.
        if (p_pParams) pStored->SetParams(p_pParams);
        pStored->GetValue(p_pField);
        return;
    }
    // A value stored under another type than the field's must not write a
    // value of its own size into the field: it goes through its text form
    // into a property of the declared type instead. Arrays and structs have
    // no text form and are skipped.
    const bool bNoText = eStored == PT_ARRAY || eStored == PT_STRUCT || p_eType == PT_ARRAY || p_eType == PT_STRUCT;
    Property* pDeclared = bNoText ? nullptr : Property::CreateFromTypeId(static_cast<unsigned char>(p_eType));
    if (!pDeclared) {
        dravik::Logger::LogWarning("Property %s is stored as %s and cannot be applied as another type",
                                   pStored->GetName(), Property::GetTypeName(eStored));
        return;
    }
    if (p_pParams) pDeclared->SetParams(p_pParams);
    // Example: a stored string "1" applied to a bool field writes true, the text "2" writes false.
    char szText[Property::kTextSize] = {};
    pStored->GetString(szText, sizeof(szText));
    pDeclared->SetString(szText);
    pDeclared->GetValue(p_pField);
    delete pDeclared;
}

Property* PropertyStream::GetProperty(const char* p_szName) const
{
    if (!p_szName) return nullptr;
    const uint32_t uHash = ZUL::StringToHash(p_szName, 0);
    for (unsigned i = 0; i < m_lProperties.GetCount(); ++i) {
        Property* p = m_lProperties.GetData()[i];
        if (p->m_uNameHash == uHash) return p;
    }
    return nullptr;
}

Property* PropertyStream::GetProperty(unsigned p_uIndex) const
{
    return p_uIndex < m_lProperties.GetCount() ? m_lProperties.GetData()[p_uIndex] : nullptr;
}

// The caller must not use the pointer after the call, since the property is deleted here if the
// list does not grow.
void PropertyStream::AddProperty(Property* p_pProperty)
{
    if (!p_pProperty) return;
    const unsigned uBefore = m_lProperties.GetCount();
    m_lProperties.Add(p_pProperty);
    if (m_lProperties.GetCount() == uBefore) delete p_pProperty;  // the list could not grow
}

void PropertyStream::Append(ArrayProperty* p_pArray, Property* p_pProperty)
{
    if (p_pArray)
        p_pArray->AddElement(p_pProperty);
    else
        AddProperty(p_pProperty);
}

void PropertyStream::Clear()
{
    for (unsigned i = 0; i < m_lProperties.GetCount(); ++i) delete m_lProperties.GetData()[i];
    m_lProperties.Clear();
}

PropertyStream* PropertyStream::Copy() const
{
    PropertyStream* pCopy = new PropertyStream(64, mem::g_pCurrentHeap, m_iMode);
    for (unsigned i = 0; i < m_lProperties.GetCount(); ++i) pCopy->AddProperty(m_lProperties.GetData()[i]->Copy());
    return pCopy;
}

// A bubble sort that repeats until a pass makes no swap. Only a strictly smaller name moves back,
// so equal names keep their order and the loop ends. Names a, c, b become c, a, b and then c, b, a
// within the first pass; the second finds nothing to swap.
void PropertyStream::SortByName()
{
    Property** pData = m_lProperties.GetData();
    const unsigned n = m_lProperties.GetCount();
    bool bSwapped = true;
    while (bSwapped) {
        bSwapped = false;
        for (unsigned i = 0; i + 1 < n; ++i) {
            if (str::cmp(pData[i]->GetName(), pData[i + 1]->GetName()) < 0) {
                Property* p = pData[i];
                pData[i] = pData[i + 1];
                pData[i + 1] = p;
                bSwapped = true;
            }
        }
    }
}

}  // namespace ent
