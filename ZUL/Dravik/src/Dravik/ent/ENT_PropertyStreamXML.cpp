// The XML form of a property stream: one element per property, its tag the
// type name, with "name" and "value" attributes.
#include "GLO_Logger.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyStream.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace ent {

// The result is true even for a null element, which simply adds nothing. With an array given, the
// children become its elements instead of properties of this stream.
bool PropertyStream::ReadFromXML(const xml::Element* p_pElement, ArrayProperty* p_pArray)
{
    ReadXMLChildren(p_pElement, p_pArray, 0);
    return true;
}

void PropertyStream::ReadXMLChildren(const xml::Element* p_pElement, ArrayProperty* p_pArray, int p_iDepth)
{
    if (!p_pElement) return;
    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr); pChild;
         pChild = p_pElement->IterateChildren(pChild)) {
        // The last argument tells whether the child is an array element. Fields of a struct inside
        // an array are read with a null array again, so their enums need literals like other named
        // ones.
        Property* pProperty = ReadXMLProperty(pChild, p_iDepth, p_pArray != nullptr);
        if (pProperty) Append(p_pArray, pProperty);
    }
}

// The caller gets a new property to place, or null if the element is to be skipped.
Property* PropertyStream::ReadXMLProperty(const xml::Element* p_pChild, int p_iDepth, bool p_bInArray)
{
    Property* pProperty = Property::CreateFromTypeName(p_pChild->GetName());
    if (!pProperty) return nullptr;  // not a property element: skipped with what is below it
    const char* szName = p_pChild->GetAttribute("name");
    if (szName) pProperty->SetName(szName);

    const E_PropertyType eType = pProperty->GetType();
    // Unlike in the packed form, only this element is lost: the tree shows where it ends, so its
    // siblings and the containers around it are still read.
    if ((eType == PT_ARRAY || eType == PT_STRUCT) && p_iDepth + 1 >= kMaxNesting) {
        dravik::Logger::LogError("Property %s nested too deeply; skipped", pProperty->GetName());
        delete pProperty;
        return nullptr;
    }
    if (eType == PT_ARRAY) {
        ReadXMLChildren(p_pChild, static_cast<ArrayProperty*>(pProperty), p_iDepth + 1);
    } else if (eType == PT_STRUCT) {
        // The sub-stream must be attached before the struct property is returned, as Apply passes
        // over a struct that has none.
        PropertyStream* pSub = new PropertyStream(64, mem::g_pCurrentHeap, MODE_APPLY);
        static_cast<StructProperty*>(pProperty)->SetSubStream(pSub);
        pSub->ReadXMLChildren(p_pChild, nullptr, p_iDepth + 1);
    } else if (eType == PT_ENUM) {
        // A named enum is read only with its literals; without them it keeps
        // no literals and an empty text (applied, it gives index 0 with a
        // warning). Array elements are written without literals, so there
        // the value is read alone, or the element's text would be lost.
        const char* szLiterals = p_pChild->GetAttribute("literals");
        if (szLiterals) static_cast<EnumProperty*>(pProperty)->SetLiteralsTaken(literals::Split(szLiterals));
        if (szLiterals || p_bInArray) pProperty->SetString(p_pChild->GetAttribute("value"));
    } else {
        // If the attribute is missing, SetString gets null; the string types ignore that and keep
        // their empty text.
        pProperty->SetString(p_pChild->GetAttribute("value"));
    }
    return pProperty;
}

// Struct fields pass through here as well, so the persistence and category filter holds at each
// struct level, whereas array elements bypass it.
bool PropertyStream::WriteToXML(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return false;
    for (unsigned i = 0; i < m_lProperties.GetCount(); ++i) {
        Property* p = m_lProperties.GetData()[i];
        if (p->IsPersistent() && p->GetType() != PT_CATEGORY) WritePropertyToXML(p_pWriter, p);
    }
    return true;
}

// The flag given to WriteElement is false for arrays and structs, whose contents and closing tag
// follow, and true for elements that are complete in themselves.
void PropertyStream::WritePropertyToXML(xml::Writer* p_pWriter, Property* p_pProperty)
{
    switch (p_pProperty->GetType()) {
        case PT_ARRAY:
            WriteArrayToXML(p_pWriter, static_cast<ArrayProperty*>(p_pProperty));
            // WriteArrayToXML ends right after its closing tag, so its caller adds the line break;
            // its own loop does the same for nested arrays.
            p_pWriter->WriteLineBreak();
            break;
        case PT_STRUCT: {
            p_pWriter->WriteElement("struct", false, "name", p_pProperty->GetName());
            p_pWriter->WriteLineBreak();
            PropertyStream* pSub = static_cast<StructProperty*>(p_pProperty)->m_pSubStream;
            // Without a sub-stream the struct is still written, as an element with no fields, so
            // its name is kept.
            if (pSub) pSub->WriteToXML(p_pWriter);
            p_pWriter->WriteClosingTag("struct");
            p_pWriter->WriteLineBreak();
            break;
        }
        case PT_ENUM: {
            EnumProperty* pEnum = static_cast<EnumProperty*>(p_pProperty);
            // The literals go out with the value because ReadXMLProperty ignores the value of a
            // named enum that has none. The joined text must live until WriteElement returns and
            // is freed after that.
            char* szJoined = literals::Join(pEnum->m_pLiterals);
            p_pWriter->WriteElement("enum", true, "name", pEnum->GetName(), "value", pEnum->GetText(), "literals",
                                    szJoined);
            delete[] szJoined;
            p_pWriter->WriteLineBreak();
            break;
        }
        default: {
            // The buffer starts out empty, so a property that writes nothing into it gives an
            // empty value. A set bool gives its type name as the tag and "1" as the value.
            char szValue[Property::kTextSize] = {};
            p_pProperty->GetString(szValue, sizeof(szValue));
            p_pWriter->WriteElement(Property::GetTypeName(p_pProperty->GetType()), true, "name", p_pProperty->GetName(),
                                    "value", szValue);
            p_pWriter->WriteLineBreak();
            break;
        }
    }
}

// Every element is written, persistent or not; elements carry only a value
// (a nested array keeps its name).
void PropertyStream::WriteArrayToXML(xml::Writer* p_pWriter, ArrayProperty* p_pArray)
{
    p_pWriter->WriteElement("array", false, "name", p_pArray->GetName());
    p_pWriter->WriteLineBreak();
    for (unsigned i = 0; i < p_pArray->GetElementCount(); ++i) {
        Property* pElement = p_pArray->GetElement(i);
        if (pElement->GetType() == PT_ARRAY) {
            WriteArrayToXML(p_pWriter, static_cast<ArrayProperty*>(pElement));
        } else if (pElement->GetType() == PT_STRUCT) {
            // A struct element has no name, so none is written. The element itself is written
            // whatever its persistent flag, but WriteToXML still leaves out its non-persistent
            // fields.
            p_pWriter->WriteElement("struct", false, nullptr, nullptr);
            p_pWriter->WriteLineBreak();
            PropertyStream* pSub = static_cast<StructProperty*>(pElement)->m_pSubStream;
            if (pSub) pSub->WriteToXML(p_pWriter);
            p_pWriter->WriteClosingTag("struct");
        } else {
            char szValue[Property::kTextSize] = {};
            // Enum elements come this way too and lose their literals, which is why the reader
            // accepts a bare value inside an array.
            pElement->GetString(szValue, sizeof(szValue));
            p_pWriter->WriteElement(Property::GetTypeName(pElement->GetType()), true, "value", szValue);
        }
        p_pWriter->WriteLineBreak();
    }
    p_pWriter->WriteClosingTag("array");
}

}  // namespace ent
