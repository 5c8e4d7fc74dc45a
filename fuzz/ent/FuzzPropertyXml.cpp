// Reads an XML property block, applies it to typed fields and writes it out
// again in both forms.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFields.h"
#include "GLO_MemoryStream.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 20) return 0;
    // The parser gets a writable, NUL-terminated copy, while the length passed to it leaves the
    // NUL out.
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back(0);
    xml::Document doc(text.data(), static_cast<int>(p_uSize));
    const xml::Element* pTop = doc.GetRoot();
    // Without a root the block is null, and ReadFromXML is still called with it.
    const xml::Element* pBlock = pTop ? pTop->IterateChildren(nullptr) : nullptr;

    ent::PropertyStream stream(ent::PropertyStream::MODE_APPLY);
    stream.ReadFromXML(pBlock, nullptr);

    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    xml::Writer writer(pFile);
    stream.WriteToXML(&writer);
    io::File::Close(pFile);

    dravik::MemoryStream ms(16);
    stream.WriteToMemoryStream(&ms);

    // Runs after both writers because it sets the stream's mode and hands the stream to the
    // fields' Serialize.
    fuzzent::ApplyToFields(stream);
    return 0;
}
