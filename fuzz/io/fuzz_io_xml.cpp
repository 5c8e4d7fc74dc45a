// Parses the fuzz input with the engine's XML reader, walks the tree with
// every getter and writes it back into a memory file.
#include "FuzzIoSupport.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Depth-first walk that runs the getters on each element it reaches and throws the results away;
// fixed attribute names mean a missing attribute is asked for as often as a present one.
void Walk(const xml::Element* p_pElement, int p_iDepth)
{
    // Bounds the recursion, so deeply nested input cannot exhaust the stack; anything deeper is
    // left unvisited.
    if (p_iDepth > 200) return;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c; c = p_pElement->IterateChildren(c)) {
        bool bPercent = false;
        c->GetAttributeFltAcceptingPercent("x", &bPercent, math::Fixed());
        c->GetAttributeColor4("color");
        c->GetAttributeBox("box");
        c->GetAttributeVec3D("pos");
        c->GetAttributeInt("id");
        c->IterateChildren(nullptr, "view");
        Walk(c, p_iDepth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzio::Setup();
    std::vector<char> aText(p_pData, p_pData + p_uiSize);
    xml::Document cDoc(aText.empty() ? nullptr : aText.data(), int(aText.size()));
    Walk(cDoc.GetRoot(), 0);
    io::File* pOut = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 1024);
    // The root itself is not written: each of its children is saved in turn into the same memory
    // file.
    for (const xml::Element* c = cDoc.GetRoot()->IterateChildren(nullptr); c; c = cDoc.GetRoot()->IterateChildren(c))
        xml::Document::SaveTag(pOut, c, 0);
    io::File::Close(pOut);
    return 0;
}
