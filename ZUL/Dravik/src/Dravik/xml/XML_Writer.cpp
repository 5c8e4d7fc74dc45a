/*
 * Streams XML tags to a file as the caller issues them, with no tree in between. The WriteElement
 * overloads end in the one taking two lists, which indents by the current depth and raises it for
 * an element left open; WriteClosingTag lowers it again. Line breaks come only from
 * WriteLineBreak. Without a file nothing is written, though the depth still moves.
 */
#include "xml/XML_Writer.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Escape.h"

namespace xml {

Writer::Element::Element()
    : m_szName(nullptr), m_lNames(64, mem::g_pCurrentHeap), m_lValues(64, mem::g_pCurrentHeap), m_bOwnsNames(false)
{
}

// Values are copies made by AddValue and are freed here. Names are freed only under m_bOwnsNames,
// so set it only when every name was allocated with new[].
Writer::Element::~Element()
{
    for (unsigned i = 0; i < m_lValues.GetCount(); ++i) delete[] m_lValues[i];
    if (m_bOwnsNames)
        for (unsigned i = 0; i < m_lNames.GetCount(); ++i) delete[] m_lNames[i];
}

// A null value is stored as an empty text, which keeps values in step with the names they pair
// with by index.
void Writer::Element::AddValue(const char* p_szValue)
{
    // The whole value: a text cut here would read back short.
    m_lValues.Add(str::dup(p_szValue ? p_szValue : ""));
}

Writer::Writer(io::File* p_pFile) : m_iDepth(0), m_pFile(p_pFile) {}

void Writer::WriteText(const char* p_szText)
{
    if (m_pFile) m_pFile->WriteString(p_szText);
}

void Writer::WriteTabs(int p_iCount)
{
    // A negative count must not reach the cast, where it would become a huge unsigned number.
    if (m_pFile && p_iCount > 0) xml::WriteTabs(m_pFile, unsigned(p_iCount));
}

void Writer::WriteElement(const char* p_szName, bool p_bSelfClosing, ZUL::List<const char*>& p_lNames,
                          ZUL::List<const char*>& p_lValues)
{
    WriteTabs(m_iDepth);
    WriteText("<");
    WriteText(p_szName);
    // Names and values pair by index, and the shorter list sets the end.
    for (unsigned i = 0; i < p_lNames.GetCount() && i < p_lValues.GetCount(); ++i)
        WriteAttribute(p_lNames[i], p_lValues[i]);
    if (p_bSelfClosing) {
        WriteText(" />");
    } else {
        WriteText(">");
        // Raised after the tag is out, so the element keeps its own indent and its children get
        // one more tab.
        ++m_iDepth;
    }
}

void Writer::WriteElement(Element* p_pElement, bool p_bSelfClosing)
{
    WriteElement(p_pElement->m_szName, p_bSelfClosing, p_pElement->m_lNames, p_pElement->m_lValues);
}

// Pass null for both halves of an unused pair, since the two lists are filled separately.
void Writer::WriteElement(const char* p_szName, bool p_bSelfClosing, const char* p_szName1, const char* p_szValue1,
                          const char* p_szName2, const char* p_szValue2, const char* p_szName3, const char* p_szValue3)
{
    ZUL::List<const char*> lNames(64, mem::g_pCurrentHeap);
    ZUL::List<const char*> lValues(64, mem::g_pCurrentHeap);
    const char* aNames[3] = {p_szName1, p_szName2, p_szName3};
    const char* aValues[3] = {p_szValue1, p_szValue2, p_szValue3};
    for (int i = 0; i < 3; ++i) {
        if (aNames[i]) lNames.Add(aNames[i]);
        if (aValues[i]) lValues.Add(aValues[i]);
    }
    WriteElement(p_szName, p_bSelfClosing, lNames, lValues);
}

void Writer::WriteAttribute(const char* p_szName, const char* p_szValue)
{
    // An empty value is still written, as name="".
    if (!p_szName || !p_szValue || !m_pFile) return;
    WriteText(" ");
    WriteText(p_szName);
    WriteText("=\"");
    WriteValue(m_pFile, p_szValue);
    WriteText("\"");
}

void Writer::WriteClosingTag(const char* p_szName)
{
    // An unpaired close is a caller's mistake; the depth never goes below 0.
    if (m_iDepth > 0)
        --m_iDepth;
    else
        dravik::Logger::LogWarning("xml::Writer: closing tag </%s> without an open element", p_szName);
    // Indents with the lowered depth, which puts the closing tag in line with its opening one.
    WriteTabs(m_iDepth);
    WriteText("</");
    WriteText(p_szName);
    WriteText(">");
}

void Writer::WriteLineBreak()
{
    WriteText("\n");
}

}  // namespace xml
