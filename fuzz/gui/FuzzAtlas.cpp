// Atlas file bytes: the file is loaded into the registry, every entry name
// found in it (and one that is not) is looked up, an image view is built on
// it, and the registry is released.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzTitle.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_Image.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

void CollectNames(const xml::Element* p_pElement, std::vector<std::string>& p_names, int p_iDepth)
{
    if (p_pElement == nullptr || p_iDepth > 8 || p_names.size() > 64) return;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr;
         c = p_pElement->IterateChildren(c)) {
        if (const char* n = c->GetAttribute("name")) p_names.push_back(n);
        CollectNames(c, p_names, p_iDepth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzsupport::SetupTitle("atlas", 16u << 20);
    if (p_uSize > 64 * 1024) return 0;
    fuzzsupport::WriteFile("a.xml", p_pData, p_uSize);
    std::vector<std::string> names;
    {
        std::vector<char> text(p_pData, p_pData + p_uSize);
        text.push_back('\0');
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        CollectNames(doc.GetRoot(), names, 0);
    }
    names.push_back("not-an-entry");

    gui::Atlas::m_pInstance = new gui::Atlas();
    gui::Atlas::m_pInstance->LoadAtlas("a.xml");
    for (const std::string& n : names) {
        gui::Atlas::sAtlasImageInfo info = {};
        gui::Atlas::m_pInstance->GetImageInfo("a.xml", n.c_str(), &info);
    }
    // An image view on the first entry, as a screen file would make it.
    std::string gui = "<image atlas=\"a.xml\" image=\"x\"/>";
    {
        std::vector<char> text(gui.begin(), gui.end());
        text.push_back('\0');
        xml::Document doc(text.data(), static_cast<int>(gui.size()));
        const xml::Element* e = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        delete new gui::Image(e, nullptr, nullptr);
    }
    gui::Atlas::m_pInstance->UnloadAtlas("a.xml");
    gui::Atlas::m_pInstance->UnloadAtlas("a.xml");
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
    return 0;
}
