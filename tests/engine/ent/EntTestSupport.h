/*
 * Gives the entity tests their shared tools: a capture of log lines, a deep comparison of property
 * streams, and helpers that carry data through XML text and packed bytes. A typical round trip
 * writes with WriteXml or PropertiesXml, parses the text with ParsedXml, and compares the stream
 * read back with its source. The log capture works on the process-wide logger, so it affects all
 * logging while it is alive.
 */
#ifndef ENT_TEST_SUPPORT_H
#define ENT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GLO_Logger.h"
#include "GLO_MemoryStream.h"
#include "engine/LogLineCapture.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyStream.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace enttest {

// Keeps every log line while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // Existing outputs are cleared first so that lines go to this capture. The destructor
        // clears again and does not put the earlier outputs back. It runs before m_lines is
        // destroyed, which matters because the output holds a reference to that vector.
        dravik::Logger::DeleteLoggers();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lines));
    }
    ~LogCapture() { dravik::Logger::DeleteLoggers(); }

    bool Contains(const std::string& p_sText) const { return enginetest::AnyLineContains(m_lines, p_sText); }
    size_t Count() const { return m_lines.size(); }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int Count(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& s : m_lines)
            if (s.find(p_sText) != std::string::npos) ++n;
        return n;
    }
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// Both streams hold the same persistent, non-category properties in order
// (what a stream writes out), each the same as by ExpectSameProperty.
inline void ExpectSameProperties(const ent::PropertyStream& p_a, const ent::PropertyStream& p_b);

// The same name, type, value and text; arrays element by element, structs
// through their sub-streams.
inline void ExpectSameProperty(const ent::Property* p_pA, const ent::Property* p_pB)
{
    // A failed ASSERT leaves this function alone, and the caller goes on with its next property.
    // It stops the null pointers from being used below.
    ASSERT_TRUE(p_pA && p_pB);
    SCOPED_TRACE(std::string(ent::Property::GetTypeName(p_pA->GetType())) + " " + p_pA->GetName());
    EXPECT_STREQ(p_pA->GetName(), p_pB->GetName());
    EXPECT_EQ(p_pA->m_uNameHash, p_pB->m_uNameHash);
    EXPECT_TRUE(p_pA->Equals(p_pB));
    // Zero-filled, so the comparison still sees terminated strings if GetString writes nothing.
    char szA[ent::Property::kTextSize] = {};
    char szB[ent::Property::kTextSize] = {};
    p_pA->GetString(szA, sizeof(szA));
    p_pB->GetString(szB, sizeof(szB));
    EXPECT_STREQ(szA, szB);
    if (p_pA->GetType() == ent::PT_ARRAY) {
        auto* a = static_cast<const ent::ArrayProperty*>(p_pA);
        auto* b = static_cast<const ent::ArrayProperty*>(p_pB);
        // Equal counts must be certain before the loop, which indexes both arrays with one
        // counter.
        ASSERT_EQ(a->GetElementCount(), b->GetElementCount());
        for (unsigned i = 0; i < a->GetElementCount(); ++i) ExpectSameProperty(a->GetElement(i), b->GetElement(i));
    } else if (p_pA->GetType() == ent::PT_STRUCT) {
        auto* a = static_cast<const ent::StructProperty*>(p_pA);
        auto* b = static_cast<const ent::StructProperty*>(p_pB);
        ASSERT_TRUE(a->m_pSubStream && b->m_pSubStream);
        ExpectSameProperties(*a->m_pSubStream, *b->m_pSubStream);
    }
}

inline void ExpectSameProperties(const ent::PropertyStream& p_a, const ent::PropertyStream& p_b)
{
    // The filter applies to the first stream alone, so the arguments are not interchangeable: p_a
    // is the source and p_b is what was read back from its written form.
    std::vector<const ent::Property*> written;
    for (unsigned i = 0; i < p_a.GetPropertyCount(); ++i) {
        const ent::Property* p = p_a.GetProperty(i);
        if (p->IsPersistent() && p->GetType() != ent::PT_CATEGORY) written.push_back(p);
    }
    ASSERT_EQ(written.size(), p_b.GetPropertyCount());
    for (unsigned i = 0; i < written.size(); ++i) ExpectSameProperty(written[i], p_b.GetProperty(i));
}

// Runs the writing function on a writer over an in-memory file and returns
// the text written.
template <class F>
std::string WriteXml(F p_write)
{
    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        // The inner block ends the writer's life before the buffer is read, so whatever its
        // destructor still does happens while the file is open.
        xml::Writer writer(pFile);
        p_write(writer);
    }
    const unsigned char* p = pFile->GetMemFileBufferPtr();
    // The text is copied before Close, because the pointer belongs to the file. A null buffer
    // gives an empty string.
    std::string s = p ? std::string(reinterpret_cast<const char*>(p), pFile->GetSize()) : std::string();
    io::File::Close(pFile);
    return s;
}

// A stream's XML form inside a "properties" element.
inline std::string PropertiesXml(ent::PropertyStream& p_stream)
{
    return WriteXml([&](xml::Writer& w) {
        w.WriteElement("properties", false, nullptr, nullptr);
        w.WriteLineBreak();
        p_stream.WriteToXML(&w);
        w.WriteClosingTag("properties");
        w.WriteLineBreak();
    });
}

// A parsed document over its own copy of the text.
class ParsedXml {
public:
    explicit ParsedXml(const std::string& p_sText) : m_text(p_sText.begin(), p_sText.end())
    {
        // The terminator goes in before data() is taken, since push_back may move the buffer. The
        // length passed on leaves it out.
        m_text.push_back(0);
        m_pDoc.reset(new xml::Document(m_text.data(), static_cast<int>(p_sText.size())));
    }
    // The first top-level element.
    const xml::Element* First() const
    {
        const xml::Element* pTop = m_pDoc->GetRoot();
        return pTop ? pTop->IterateChildren(nullptr) : nullptr;
    }

private:
    // Declared before m_pDoc so that it is destroyed after it: the document works on this buffer.
    std::vector<char> m_text;
    std::unique_ptr<xml::Document> m_pDoc;
};

inline std::vector<unsigned char> Bytes(const dravik::MemoryStream& p_ms)
{
    unsigned uSize = 0;
    // GetData fills in uSize, so it has to run before the end pointer is formed.
    const unsigned char* p = p_ms.GetData(uSize);
    return std::vector<unsigned char>(p, p + uSize);
}

}  // namespace enttest

#endif
