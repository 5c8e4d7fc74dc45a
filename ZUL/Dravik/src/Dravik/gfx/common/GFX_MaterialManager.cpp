/*
 * Caches materials under keys of the form path, colon, name, and builds them from XML libraries
 * when asked. LoadSingleMaterial answers from the table or opens the library, finds the named
 * child, builds it through LoadElement and stores it; LoadMaterials does the same for a whole
 * library. Private materials stay out of the table: a list holds one reference to each, and Update
 * drops those with no other holder. Shader macros are only collected here, and cached materials
 * take them up when CommitShaderMacros reloads their shaders.
 */
#include "gfx/common/GFX_MaterialManager.h"

#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gfx {

// Nothing in the constructor or destructor sets this pointer, so whoever creates the manager has
// to assign it.
MaterialManager* MaterialManager::m_pInstance = nullptr;
const char* const MaterialManager::kDefaultMaterialKey = "dravik/materials/dravik.material:default";

namespace {

// The element whose children are the materials: the root's "library" child
// when there is one, else the root.
const xml::Element* LibraryOf(const xml::Document& p_doc)
{
    // A document without a root gives null, and callers then iterate over nothing.
    const xml::Element* pRoot = p_doc.GetRoot();
    if (!pRoot) return nullptr;
    const xml::Element* pLibrary = pRoot->FindChild("library");
    return pLibrary ? pLibrary : pRoot;
}

// Splits a key at its first colon; false, with a log line, for a key without
// a colon or with a library path of 64 characters or more.
bool SplitKey(const char* p_szKey, char* p_szPath, char* p_szName)
{
    const char* pColon = p_szKey ? str::sub(p_szKey, ":") : nullptr;
    if (!pColon) {
        dravik::Logger::LogError("Material key without a colon: %s", p_szKey ? p_szKey : "");
        return false;
    }
    // For "dravik/materials/dravik.material:default" the colon is at index 32, so 32 characters
    // plus the terminator go to the path and "default" goes to the name.
    const unsigned uPath = static_cast<unsigned>(pColon - p_szKey);
    if (uPath >= MaterialManager::kKeySize) {
        dravik::Logger::LogError("Material library path too long: %s", p_szKey);
        return false;
    }
    str::cpy(p_szPath, uPath + 1, p_szKey);
    str::cpy(p_szName, MaterialManager::kKeySize, pColon + 1);
    return true;
}

}  // namespace

MaterialManager::MaterialManager()
    : m_Materials(mem::g_pMasterHeap),
      m_lPrivateMaterials(mem::g_pCurrentHeap, nullptr, 16),
      m_ShaderMacros(),
      m_pLocalMaterialInstances(nullptr)
{
    // Numbers are stored as text in parentheses, the form the float and int setters also produce,
    // so a value stays one unit wherever the macro is expanded.
    m_ShaderMacros.Set("ZUL_MAX_DYNAMIC_LIGHTS", "(1)");
    m_ShaderMacros.Set("ZUL_SHADOW_CASCADES", "(1)");
    m_ShaderMacros.Set("ZUL_SHADOW_MAP_SIZE", "(512)");
    m_ShaderMacros.Set("ZUL_NUM_VEC4D_PER_DIRLIGHT", "(2)");
    m_ShaderMacros.Set("ZUL_NUM_VEC4D_PER_POINTLIGHT", "(2)");
    m_ShaderMacros.Set("ZUL_NUM_VEC4D_PER_SPOTLIGHT", "(4)");
    m_ShaderMacros.Set("ZUL_mul", "mul");
    m_ShaderMacros.Set("ZUL_FORCE_SIMPLE_LIGHTING", "(0)");
}

MaterialManager::~MaterialManager()
{
    // The table and the list are emptied separately, because a material can be held by either one.
    UnloadAllMaterials();
    // Private materials still listed lose the manager's reference.
    for (ZUL::ListIterator it = m_lPrivateMaterials.First(); !it.IsEnd(); ++it)
        delete static_cast<ZUL::sptr<Material>*>(*it);
    // The list stores plain pointers, so the references behind them are deleted first and the
    // nodes cleared afterwards.
    m_lPrivateMaterials.Clear();
    delete m_pLocalMaterialInstances;
    m_pLocalMaterialInstances = nullptr;
}

ZUL::sptr<Material> MaterialManager::LoadElement(const xml::Element* p_pElement)
{
    if (!p_pElement) return ZUL::sptr<Material>();
    ZUL::sptr<Material> material(new Material());
    // On failure the half-built material is released as the smart pointer leaves scope, so callers
    // see either a built material or null.
    if (!material->LoadFromXml(p_pElement, nullptr, false)) return ZUL::sptr<Material>();
    return material;
}

void MaterialManager::LoadMaterials(const char* p_szPath, bool p_bReload)
{
    if (!p_szPath) return;
    xml::Document doc(p_szPath, false);
    const xml::Element* pLibrary = LibraryOf(doc);
    for (const xml::Element* c = pLibrary ? pLibrary->IterateChildren(nullptr) : nullptr; c;
         c = pLibrary->IterateChildren(c)) {
        const char* szName = c->GetAttribute("name");
        // An element without a name cannot form a key and is skipped.
        if (!szName) continue;
        char szKey[kKeySize];
        // Path, colon and name must fit in 63 characters: a path of 32 and the name "default" give
        // 32 + 1 + 7 = 40. A cut key could collide with another material's, so longer ones are
        // refused.
        if (str::len(p_szPath) + 1 + str::len(szName) >= kKeySize) {
            dravik::Logger::LogError("Material key too long: %s:%s", p_szPath, szName);
            continue;
        }
        str::print(szKey, sizeof(szKey), "%s:%s", p_szPath, szName);
        // This also settles duplicate names within one library: without reload the first element
        // stays, with reload the last one replaces it.
        if (m_Materials.HasKey(szKey)) {
            if (!p_bReload) continue;
            // The old entry goes before the new one is built, so if the build fails the key is
            // left absent.
            UnloadSingleMaterial(szKey);
        }
        ZUL::sptr<Material> material = LoadElement(c);
        if (!material) continue;
        material->SetFileName(p_szPath);
        material->SetLibraryName(szName);
        m_Materials[szKey] = material;
    }
}

ZUL::sptr<Material> MaterialManager::LoadSingleMaterial(const char* p_szKey, bool p_bReload)
{
    if (!p_szKey) return ZUL::sptr<Material>();
    ZUL::sptr<Material> cached;
    if (m_Materials.TryGetValue(p_szKey, cached)) {
        if (!p_bReload) return cached;
        // This local reference has to go first, or UnloadSingleMaterial would count it as an
        // outside user and print its message.
        cached.Release();
        UnloadSingleMaterial(p_szKey);
    }
    char szPath[kKeySize];
    char szName[kKeySize];
    if (!SplitKey(p_szKey, szPath, szName)) return ZUL::sptr<Material>();
    xml::Document doc(static_cast<const char*>(szPath), false);
    const xml::Element* pLibrary = LibraryOf(doc);
    const xml::Element* pFound = nullptr;
    // The search ends at the first element with the name, so a later duplicate is not reached.
    for (const xml::Element* c = pLibrary ? pLibrary->IterateChildren(nullptr) : nullptr; c && !pFound;
         c = pLibrary->IterateChildren(c)) {
        const char* szAttr = c->GetAttribute("name");
        if (szAttr && str::cmp(szAttr, szName) == 0) pFound = c;
    }
    if (!pFound) {
        dravik::Logger::LogError("No node of this name found : %s", p_szKey);
        return ZUL::sptr<Material>();
    }
    ZUL::sptr<Material> material = LoadElement(pFound);
    if (!material) return material;
    material->SetFileName(szPath);
    material->SetLibraryName(szName);
    m_Materials[p_szKey] = material;
    return material;
}

ZUL::sptr<Material> MaterialManager::GetMaterial(const char* p_szKey)
{
    ZUL::sptr<Material> cached;
    // A key that is not cached is not loaded here; the caller gets the default material instead,
    // which is read on first need and cached from then on.
    if (p_szKey && m_Materials.TryGetValue(p_szKey, cached)) return cached;
    return LoadSingleMaterial(kDefaultMaterialKey, false);
}

void MaterialManager::UnloadSingleMaterial(const char* p_szKey)
{
    ZUL::sptr<Material> held;
    if (!p_szKey || !m_Materials.TryGetValue(p_szKey, held)) return;
    // The table and this local hold two references between them, so a count of 3 means one holder
    // elsewhere. The entry is removed all the same, and the material lives on until its last
    // holder lets go.
    if (held->m_iRefCount > 2)
        DebugPrintf("The Material '%s' you want to unload still has %d references!", p_szKey, held->m_iRefCount);
    m_Materials.Remove(p_szKey);
}

void MaterialManager::UnloadMaterials(const char* p_szPath)
{
    if (!p_szPath) return;
    if (str::len(p_szPath) >= kKeySize) {
        dravik::Logger::LogError("Material library path too long: %s", p_szPath);
        return;
    }
    // A path of up to 63 characters, the colon and the terminator need 65 bytes.
    char szPrefix[kKeySize + 1];
    // The colon belongs to the prefix so that unloading "a/b" does not also match the key
    // "a/bc:x".
    str::print(szPrefix, sizeof(szPrefix), "%s:", p_szPath);
    const int iPrefix = static_cast<int>(str::len(szPrefix));
    for (uint32_t s = m_Materials.FirstSlot(); s < m_Materials.EndSlot();
         s = m_Materials.NextSlot(static_cast<int>(s))) {
        if (str::ncmp(m_Materials.KeyAt(s), szPrefix, iPrefix) != 0) continue;
        // The key is copied because the table's own text belongs to the entry being removed.
        char* szKey = str::dup(m_Materials.KeyAt(s));
        UnloadSingleMaterial(szKey);
        delete[] szKey;
    }
}

void MaterialManager::UnloadAllMaterials()
{
    for (uint32_t s = m_Materials.FirstSlot(); s < m_Materials.EndSlot();
         s = m_Materials.NextSlot(static_cast<int>(s))) {
        // Copied for the same reason as in UnloadMaterials: the key must outlive its entry.
        char* szKey = str::dup(m_Materials.KeyAt(s));
        UnloadSingleMaterial(szKey);
        delete[] szKey;
    }
}

// ---- private materials ------------------------------------------------------------------

void MaterialManager::AddPrivate(const ZUL::sptr<Material>& p_material)
{
    ZUL::sptr<Material>* pHeld = new ZUL::sptr<Material>(p_material);
    // If the list cannot take the entry, only the manager's reference is dropped; the caller still
    // holds the material.
    if (!m_lPrivateMaterials.PushBack(pHeld)) delete pHeld;
}

ZUL::sptr<Material> MaterialManager::CreatePrivateMaterial()
{
    ZUL::sptr<Material> material(new Material());
    AddPrivate(material);
    return material;
}

ZUL::sptr<Material> MaterialManager::CreateMaterialFromNode(const xml::Element* p_pElement)
{
    // The element is loaded without entering the table, so two calls with one element give two
    // separate materials.
    ZUL::sptr<Material> material = LoadElement(p_pElement);
    if (material) AddPrivate(material);
    return material;
}

void MaterialManager::Update()
{
    ZUL::ListIterator it = m_lPrivateMaterials.First();
    while (!it.IsEnd()) {
        // The successor is taken before a removal can destroy the current node.
        ZUL::ListIterator next = it;
        ++next;
        ZUL::sptr<Material>* pHeld = static_cast<ZUL::sptr<Material>*>(*it);
        // A count of 1 is the list's own reference, so deleting the holder frees the material.
        // With one outside user the count is 2 and the entry stays.
        if (!pHeld || !*pHeld || (*pHeld)->m_iRefCount == 1) {
            m_lPrivateMaterials.Remove(it);
            delete pHeld;
        }
        it = next;
    }
}

// ---- instances -----------------------------------------------------------------------------

ZUL::sptr<MaterialInstance> MaterialManager::CreateMaterialInstanceFromNode(const xml::Element* p_pElement)
{
    // The attribute holds a full material key, and the material is taken from the cache or loaded
    // on the spot.
    const char* szParent = p_pElement ? p_pElement->GetAttribute("parent") : nullptr;
    if (!szParent) return ZUL::sptr<MaterialInstance>();
    ZUL::sptr<Material> material = LoadSingleMaterial(szParent, false);
    if (!material) return ZUL::sptr<MaterialInstance>();
    ZUL::sptr<MaterialInstance> instance;
    const char* szDefault = p_pElement->GetAttribute("usedefault");
    // The default instance is shared by its users, so the element's parameter values are read only
    // into a newly created instance.
    if (szDefault && str::toBool(szDefault)) {
        instance = ZUL::sptr<MaterialInstance>(material->GetDefaultInstance());
    } else {
        instance = ZUL::sptr<MaterialInstance>(material->CreateInstance());
        instance->LoadFromXml(p_pElement);
    }
    if (!instance) return instance;
    if (const char* szName = p_pElement->GetAttribute("name")) instance->SetName(szName);
    return instance;
}

ZUL::sptr<MaterialInstance> MaterialManager::FindLocalMaterialInstance(const char* p_szName)
{
    ZUL::sptr<MaterialInstance> found;
    // With no local table, a null name or an unknown one, the result is an empty pointer.
    if (m_pLocalMaterialInstances && p_szName) m_pLocalMaterialInstances->TryGetValue(p_szName, found);
    return found;
}

// ---- shader macros and walks over the cache ----------------------------------------------------

void MaterialManager::SetShaderMacro(const char* p_szName, const char* p_szText)
{
    m_ShaderMacros.Set(p_szName, p_szText);
}

void MaterialManager::SetShaderMacro(const char* p_szName, float p_fValue)
{
    char szText[128];
    // The value 0.5 becomes "(0.500000)".
    str::print(szText, sizeof(szText), "(%f)", static_cast<double>(p_fValue));
    m_ShaderMacros.Set(p_szName, szText);
}

void MaterialManager::SetShaderMacro(const char* p_szName, int p_iValue)
{
    char szText[128];
    // The value 512 becomes "(512)".
    str::print(szText, sizeof(szText), "(%d)", p_iValue);
    m_ShaderMacros.Set(p_szName, szText);
}

void MaterialManager::CommitShaderMacros()
{
    // Only the table is walked, so private materials do not have their shaders reloaded here.
    for (uint32_t s = m_Materials.FirstSlot(); s < m_Materials.EndSlot(); s = m_Materials.NextSlot(static_cast<int>(s)))
        if (m_Materials.ValueAt(s)) m_Materials.ValueAt(s)->ReloadShaders();
}

void MaterialManager::ReloadAllMaterials()
{
    for (uint32_t s = m_Materials.FirstSlot(); s < m_Materials.EndSlot(); s = m_Materials.NextSlot(static_cast<int>(s)))
        if (m_Materials.ValueAt(s)) m_Materials.ValueAt(s)->Reload();
}

void MaterialManager::ExportBinaryShaders()
{
    for (uint32_t s = m_Materials.FirstSlot(); s < m_Materials.EndSlot(); s = m_Materials.NextSlot(static_cast<int>(s)))
        if (m_Materials.ValueAt(s)) m_Materials.ValueAt(s)->ExportBinaryShaders();
}

}  // namespace gfx
