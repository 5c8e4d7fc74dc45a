// Material library files through the material manager. The bytes are the
// library "lib.material" of the title folder (the default library exists
// beside it). The library is loaded, loaded again with reload, each of its
// materials is looked up by key, loaded singly with reload and made
// privately from its element, instances are made from the elements (their
// "parent" keys come from the input), shader macros are set and committed,
// the materials reloaded, and the library unloaded before the manager goes.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzTitle.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

const char kDefaultLibrary[] =
    "<library><material name=\"default\"><technique name=\"shading\">"
    "<shaders vs=\"quad.fx:vs_main\" ps=\"quad.fx:ps_main\"/></technique></material></library>";

// The material elements of the library, as the manager finds them: the
// root's "library" child when there is one, else the root's children.
std::vector<const xml::Element*> Materials(const xml::Document& p_doc)
{
    std::vector<const xml::Element*> out;
    const xml::Element* pRoot = p_doc.GetRoot();
    const xml::Element* pLibrary = pRoot ? pRoot->FindChild("library") : nullptr;
    if (!pLibrary) pLibrary = pRoot;
    for (const xml::Element* c = pLibrary ? pLibrary->IterateChildren(nullptr) : nullptr; c && out.size() < 16;
         c = pLibrary->IterateChildren(c))
        out.push_back(c);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static const bool s_bReady = [] {
        fuzzsupport::SetupTitle("material_manager");
        fuzzsupport::WriteText("dravik/materials/dravik.material", kDefaultLibrary);
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        return true;
    }();
    (void)s_bReady;
    if (p_uSize > 1 << 16) return 0;
    fuzzsupport::WriteFile("lib.material", p_pData, p_uSize);
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back('\0');
    xml::Document doc(text.data(), static_cast<int>(p_uSize));
    const std::vector<const xml::Element*> elements = Materials(doc);

    gfx::MaterialManager* pManager = new gfx::MaterialManager();
    gfx::MaterialManager::m_pInstance = pManager;
    pManager->LoadMaterials("lib.material", false);
    pManager->LoadMaterials("lib.material", true);
    std::vector<ZUL::sptr<gfx::Material>> held;
    std::vector<ZUL::sptr<gfx::MaterialInstance>> instances;
    for (const xml::Element* e : elements) {
        const char* szName = e->GetAttribute("name");
        const std::string sKey = std::string("lib.material:") + (szName ? szName : "");
        held.push_back(pManager->GetMaterial(sKey.c_str()));
        held.push_back(pManager->LoadSingleMaterial(sKey.c_str(), true));
        held.push_back(pManager->CreateMaterialFromNode(e));
        instances.push_back(pManager->CreateMaterialInstanceFromNode(e));
        if (const xml::Element* pDefault = e->FindChild("defaultInstance"))
            instances.push_back(pManager->CreateMaterialInstanceFromNode(pDefault));
        if (held.back()) {
            ZUL::sptr<gfx::MaterialInstance> inst(held.back()->CreateInstance());
            if (inst) instances.push_back(inst->Clone());
        }
    }
    pManager->SetShaderMacro("ZUL_MAX_DYNAMIC_LIGHTS", 3);
    pManager->SetShaderMacro("ZUL_FUZZ", 0.5f);
    pManager->CommitShaderMacros();
    pManager->ReloadAllMaterials();
    pManager->Update();
    pManager->UnloadMaterials("lib.material");
    held.clear();
    instances.clear();
    pManager->Update();
    delete pManager;
    gfx::MaterialManager::m_pInstance = nullptr;
    return 0;
}
