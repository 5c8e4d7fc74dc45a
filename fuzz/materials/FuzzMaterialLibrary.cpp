// Reads a material library with the engine's XML and with tinyxml2, builds
// every material, writes each back, reads instance values into a new
// instance and clones the materials.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace {

// Takes one loaded material through saving, instancing and cloning. The element is the material's
// "defaultInstance" child and is null when the library has none; the instance then stays as
// CreateInstance made it.
void Exercise(gfx::Material& p_material, const xml::Element* p_pElement)
{
    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        // The inner block destroys the writer before the file it writes to is closed.
        xml::Writer writer(pFile);
        p_material.WriteToXml(&writer);
    }
    io::File::Close(pFile);
    ZUL::sptr<gfx::MaterialInstance> inst(p_material.CreateInstance());
    if (p_pElement) inst->LoadFromXml(p_pElement);
    ZUL::sptr<gfx::MaterialInstance> copy = inst->Clone();
    (void)inst->IsCompatible(copy.get());
    ZUL::sptr<gfx::Material> clone = p_material.Clone("clone");
    (void)p_material.ReloadShaders();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    // Inputs over 65536 bytes are skipped to keep each run short.
    if (p_uSize > 1 << 16) return 0;
    // The heap is made by the first input and kept for the life of the process.
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    std::vector<char> text(p_pData, p_pData + p_uSize);
    // The added zero is not counted in the size given to either parser; it also keeps data() valid
    // for an empty input.
    text.push_back(0);
    {
        // The engine's document works on its own copy, so tinyxml2 below parses the original bytes
        // whatever happens to this buffer.
        std::vector<char> copy(text);
        xml::Document doc(copy.data(), static_cast<int>(p_uSize));
        const xml::Element* pRoot = doc.GetRoot();
        const xml::Element* pLibrary = pRoot ? pRoot->FindChild("library") : nullptr;
        if (!pLibrary) pLibrary = pRoot;
        int iCount = 0;
        for (const xml::Element* c = pLibrary ? pLibrary->IterateChildren(nullptr) : nullptr; c && iCount < 16;
             c = pLibrary->IterateChildren(c), ++iCount) {
            ZUL::sptr<gfx::Material> m(new gfx::Material());
            if (m->LoadFromXml(c, nullptr, false)) Exercise(*m, c->FindChild("defaultInstance"));
        }
    }
    tinyxml2::XMLDocument tiny;
    if (tiny.Parse(text.data(), p_uSize) == tinyxml2::XML_SUCCESS && tiny.RootElement()) {
        tinyxml2::XMLDocument out;
        tinyxml2::XMLElement* pOut = out.NewElement("library");
        out.InsertEndChild(pOut);
        int iCount = 0;
        // As in the first pass, at most 16 elements are tried.
        for (const tinyxml2::XMLElement* c = tiny.RootElement()->FirstChildElement(); c && iCount < 16;
             c = c->NextSiblingElement(), ++iCount) {
            ZUL::sptr<gfx::Material> m(new gfx::Material());
            if (m->LoadFromXml(c, nullptr, false)) m->WriteToXml(pOut);
        }
    }
    return 0;
}
