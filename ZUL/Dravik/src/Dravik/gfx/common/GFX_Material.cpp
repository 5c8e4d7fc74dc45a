/*
 * Loads, builds, copies and writes materials: named techniques plus shared parameters, held by the
 * material, and instance parameters, held by its MaterialInstances. Loading has a fixed order:
 * drop the old build state, add techniques, declare shared names, build shaders, read values.
 * Declaring comes before building because registration without an explicit shared flag treats a
 * name as shared if a shared table already has it, and otherwise as an instance parameter.
 * Registration also adds up the sizes from which the build then sizes the data buffers. The
 * default instance refers to its material without being counted, so the reference count is
 * adjusted by hand.
 */
#include "gfx/common/GFX_Material.h"

#include <tinyxml2.h>

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_Property.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_MaterialTextures.h"
#include "gfx/common/GFX_TinyXml.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace gfx {

namespace {

// Parameter tables are keyed by the name as stored (at most 63 characters).
struct ParamKey {
    // A null name becomes the empty key. Lookups and insertions both go through this cut, so an
    // overlong name still meets its own entry.
    explicit ParamKey(const char* p_szName) { str::cpy(text, sizeof(text), p_szName ? p_szName : ""); }
    char text[kParamNameSize];
};

// Hands out a copy, so changes to p_out do not reach the table; FindParamEntry is the way to edit
// an entry.
template <class T>
bool FindParam(const ZUL::HashTable<T>& p_table, const char* p_szName, T& p_out)
{
    if (p_table.GetCount() == 0) return false;
    ParamKey key(p_szName);
    return p_table.TryGetValue(key.text, p_out);
}

// The entry of a name, or null; valid until the next insertion.
template <class T>
T* FindParamEntry(ZUL::HashTable<T>& p_table, const char* p_szName)
{
    if (p_table.GetCount() == 0) return nullptr;
    ParamKey key(p_szName);
    return p_table.HasKey(key.text) ? &p_table[key.text] : nullptr;
}

// Adds to p_to without clearing it first; Clone relies on the tables of its new material being
// empty.
template <class T>
void CopyTable(const ZUL::HashTable<T>& p_from, ZUL::HashTable<T>& p_to)
{
    for (uint32_t s = p_from.FirstSlot(); s < p_from.EndSlot(); s = p_from.NextSlot(static_cast<int>(s)))
        p_to[p_from.KeyAt(s)] = p_from.EntryAt(s).value;
}

// The index is the ECommonTechnique value: AddTechnique casts it and SetCurrentTechnique looks up
// by it, so the order must follow the enum.
const char* const kCommonTechniqueNames[3] = {"zonly", "shading", "baking"};

}  // namespace

// defaultInstance points to a smart pointer that starts empty; the instance itself arrives through
// SetDefaultInstance.
Material::Material()
    : name(),
      fileName(),
      libraryName(),
      techniques(mem::g_pCurrentHeap),
      commonTechniques(),
      currentTechnique(nullptr),
      sharedNumericParams(mem::g_pCurrentHeap),
      sharedTextureParams(mem::g_pCurrentHeap),
      instanceNumericParams(mem::g_pCurrentHeap),
      instanceTextureParams(mem::g_pCurrentHeap),
      defaultInstance(new ZUL::sptr<MaterialInstance>()),
      sharedDataSize(0),
      instanceDataSize(0),
      instanceTextureCount(0),
      built(false),
      instances(mem::g_pCurrentHeap, nullptr, 16),
      renderOrder(kDefaultRenderOrder)
{
    SetName("Unnamed");
}

Material::~Material()
{
    // Has to come first: it walks the techniques and releases the default instance through
    // defaultInstance, both of which are deleted next.
    DestroyShaders(true);
    DeleteTechniques();
    delete defaultInstance;
    defaultInstance = nullptr;
    // Only a default instance held elsewhere can still be listed: its
    // reference to this material was never counted. It keeps no parent.
    for (ZUL::ListIterator it = instances.First(); !it.IsEnd(); ++it) static_cast<MaterialInstance*>(*it)->Orphan();
    instances.Clear();
}

void Material::SetName(const char* p_szName)
{
    str::cpy(name, sizeof(name), p_szName ? p_szName : "");
}

void Material::SetFileName(const char* p_szFileName)
{
    str::cpy(fileName, sizeof(fileName), p_szFileName ? p_szFileName : "");
}

void Material::SetLibraryName(const char* p_szLibraryName)
{
    str::cpy(libraryName, sizeof(libraryName), p_szLibraryName ? p_szLibraryName : "");
}

// ---- parameter tables -------------------------------------------------------------

void Material::SetNumericParamType(const char* p_szName, EShaderParamType p_eType)
{
    // Reaches shared parameters only; for an instance parameter or an unknown name nothing
    // changes.
    NumericParam* p = FindParamEntry(sharedNumericParams, p_szName);
    if (p) p->type = p_eType;
}

bool Material::GetNumericParamDesc(const char* p_szName, NumericParam& p_out) const
{
    return FindParam(sharedNumericParams, p_szName, p_out);
}

bool Material::GetTextureParamDesc(const char* p_szName, TextureParam& p_out) const
{
    return FindParam(sharedTextureParams, p_szName, p_out);
}

// Gives the live table, not a copy. DestroyShaders empties it, so entries must not be held across
// a rebuild.
NumericParamTable* Material::GetConstantTable() const
{
    return &sharedNumericParams;
}

TextureParamTable* Material::GetTextureTable() const
{
    return &sharedTextureParams;
}

ZUL::sptr<Texture> Material::GetTextureParamTexture(const TextureParam& p_desc) const
{
    return GetSlotTexture(p_desc.slot);
}

void Material::SetTextureParamTexture(const TextureParam& p_desc, ZUL::sptr<Texture> p_texture)
{
    StoreSlot(p_desc.slot, p_texture);
}

TextureParam Material::RegisterTextureParam(const char* p_szName, unsigned)
{
    // A shared name was declared with slot 0 as a placeholder and takes its real slot here. An
    // entry whose slot is -1 keeps it and uses up no slot.
    if (TextureParam* p = FindParamEntry(sharedTextureParams, p_szName)) {
        if (p->slot != -1) p->slot = static_cast<int32_t>(textureCount++);
        return *p;
    }
    TextureParam found;
    // A name that is already registered gets its existing slot back. The first new name gets slot
    // 0 and the second slot 1; asking for the first again still gives 0.
    if (FindParam(instanceTextureParams, p_szName, found)) return found;
    ParamKey key(p_szName);
    TextureParam& added = instanceTextureParams[key.text];
    str::cpy(added.name, sizeof(added.name), key.text);
    added.shared = false;
    added.slot = static_cast<int32_t>(instanceTextureCount++);
    return added;
}

NumericParam Material::RegisterNumericParam(const char* p_szName, EShaderParamDataType p_eType, unsigned p_uSize)
{
    // Shared values are packed one after another: sizes 16 and 64 get offsets 0 and 16 and bring
    // sharedDataSize to 80. The data type and the type set by the declaration were placeholders
    // and are replaced.
    if (NumericParam* p = FindParamEntry(sharedNumericParams, p_szName)) {
        p->dataType = p_eType;
        p->size = p_uSize;
        p->type = SPT_NONE;
        p->offset = sharedDataSize;
        sharedDataSize += p_uSize;
        return *p;
    }
    // A repeated instance name returns the first registration unchanged; the new type and size are
    // ignored and instanceDataSize does not grow again.
    NumericParam found;
    if (FindParam(instanceNumericParams, p_szName, found)) return found;
    ParamKey key(p_szName);
    NumericParam& added = instanceNumericParams[key.text];
    str::cpy(added.name, sizeof(added.name), key.text);
    added.shared = false;
    added.offset = instanceDataSize;
    added.size = p_uSize;
    added.dataType = p_eType;
    added.type = SPT_NONE;
    instanceDataSize += p_uSize;
    return added;
}

// Variant for a layout fixed by the caller: the offset is taken as given instead of packed, and
// p_bShared, not an earlier declaration, decides which table is used.
NumericParam Material::RegisterNumericParam(const char* p_szName, EShaderParamDataType p_eType, unsigned p_uSize,
                                            unsigned p_uOffset, bool p_bShared)
{
    ParamKey key(p_szName);
    if (p_bShared) {
        NumericParam* p = FindParamEntry(sharedNumericParams, p_szName);
        if (!p) {
            p = &sharedNumericParams[key.text];
            str::cpy(p->name, sizeof(p->name), key.text);
            p->shared = true;
            instanceDataSize += p_uSize;
        }
        p->size = p_uSize;
        p->dataType = p_eType;
        p->type = SPT_NONE;
        p->offset = p_uOffset;
        return *p;
    }
    NumericParam found;
    // As in the packing variant, the first registration of an instance name wins, so a different
    // offset passed later has no effect.
    if (FindParam(instanceNumericParams, p_szName, found)) return found;
    NumericParam& added = instanceNumericParams[key.text];
    str::cpy(added.name, sizeof(added.name), key.text);
    added.shared = false;
    added.offset = p_uOffset;
    added.size = p_uSize;
    added.dataType = p_eType;
    added.type = SPT_NONE;
    instanceDataSize += p_uSize;
    return added;
}

// ---- techniques ----------------------------------------------------------------------

void Material::AddTechnique(MaterialTechnique* p_pTechnique)
{
    // The material takes ownership of the technique, and the first one added becomes the current
    // one. The name must be set by now, since it is the key.
    if (techniques.GetCount() == 0) currentTechnique = p_pTechnique;
    // A later technique of the same name takes the entry; the one it
    // replaces is deleted and nothing keeps pointing at it.
    MaterialTechnique* pOld = nullptr;
    // Adding the same object again must not delete it, hence the pointer comparison.
    if (techniques.TryGetValue(p_pTechnique->name, pOld) && pOld && pOld != p_pTechnique) {
        for (MaterialTechnique*& c : commonTechniques)
            if (c == pOld) c = nullptr;
        // The replacement inherits the role of current technique. The common pointers were only
        // cleared, because the name loop below sets the matching one again.
        if (currentTechnique == pOld) currentTechnique = p_pTechnique;
        delete pOld;
    }
    techniques[p_pTechnique->name] = p_pTechnique;
    // The name "shading" matches index 1, so it fills commonTechniques[1] and the technique
    // records the same value. Other names keep their table entry and no common slot.
    for (int i = 0; i < 3; ++i) {
        if (str::cmp(p_pTechnique->name, kCommonTechniqueNames[i]) == 0) {
            commonTechniques[i] = p_pTechnique;
            p_pTechnique->commonTechnique = static_cast<ECommonTechnique>(i);
        }
    }
}

// The table holds raw pointers, so the objects are deleted before the entries go. The common and
// current pointers refer to the same objects and are reset with them.
void Material::DeleteTechniques()
{
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s)))
        delete techniques.ValueAt(s);
    techniques.Clear();
    for (MaterialTechnique*& c : commonTechniques) c = nullptr;
    currentTechnique = nullptr;
}

MaterialTechnique* Material::GetTechnique(const char* p_szName) const
{
    MaterialTechnique* p = nullptr;
    if (!p_szName || techniques.GetCount() == 0) return nullptr;
    return techniques.TryGetValue(p_szName, p) ? p : nullptr;
}

// Unlike the overload that takes a name, a missing technique here leaves no current technique at
// all, so callers need to look at the result before using it.
bool Material::SetCurrentTechnique(ECommonTechnique p_eTechnique)
{
    const int i = static_cast<int>(p_eTechnique);
    currentTechnique = i >= 0 && i < 3 ? commonTechniques[i] : nullptr;
    return currentTechnique != nullptr;
}

bool Material::SetCurrentTechnique(const char* p_szName)
{
    MaterialTechnique* p = GetTechnique(p_szName);
    // On an unknown or null name the previous technique stays current.
    if (!p) return false;
    currentTechnique = p;
    return true;
}

// ---- instances ---------------------------------------------------------------------------

MaterialInstance* Material::CreateInstance()
{
    // The caller owns the new instance and has to put it in a smart pointer or pass it to
    // SetDefaultInstance.
    return new MaterialInstance(this);
}

MaterialInstance* Material::GetDefaultInstance() const
{
    return defaultInstance ? defaultInstance->get() : nullptr;
}

// The old instance goes first so that its uncounted reference is settled before a new one is made;
// passing null just leaves no default. With one outside holder, the new instance's reference makes
// the count 2, and the decrement brings it back to 1.
void Material::SetDefaultInstance(MaterialInstance* p_pInstance)
{
    ReleaseDefaultInstance();
    if (!defaultInstance || !p_pInstance) return;
    *defaultInstance = ZUL::sptr<MaterialInstance>(p_pInstance);
    // The default instance's reference must not keep its material alive.
    --m_iRefCount;
}

// Traced with one outside holder: the count goes from 1 to 3, drops to 2 when the instance dies
// and gives up its reference, and ends at 1. If somebody else still holds the instance, it
// survives with a reference that is now counted, and the count ends at 2.
void Material::ReleaseDefaultInstance()
{
    if (!defaultInstance || !*defaultInstance) return;
    // Give back the uncounted reference, and hold one more so that the
    // instance's release can never delete this material from inside.
    m_iRefCount += 2;
    defaultInstance->Release();
    --m_iRefCount;
}

// ---- building -----------------------------------------------------------------------------

bool Material::BuildShaders(bool p_bMakeDefaultInstance)
{
    // One failure does not stop the loop, so the remaining techniques are still built.
    bool bAll = true;
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s))) {
        MaterialTechnique* p = techniques.ValueAt(s);
        if (p && !p->BuildShaders()) bAll = false;
    }
    // Returns the earlier state, which is false after DestroyShaders. The buffers are not resized
    // and no default instance is made.
    if (!bAll) return built;
    // Has to follow the technique loop, because sharedDataSize is complete only once the
    // parameters are registered.
    SetParamDataBufferSize(sharedDataSize);
    built = true;
    if (p_bMakeDefaultInstance) {
        SetDefaultInstance(CreateInstance());
    } else {
        // Without a new default instance the existing ones live on, and their buffers must fit the
        // instance layout of the new build.
        for (ZUL::ListIterator it = instances.First(); !it.IsEnd(); ++it)
            static_cast<MaterialInstance*>(*it)->SetParamDataBufferSize(instanceDataSize);
    }
    return built;
}

// Returns the material to the state before a build but keeps the techniques themselves. The shared
// declarations are cleared as well, so LoadFromXml declares them again before it builds. Passing
// false keeps the default instance for a reload.
void Material::DestroyShaders(bool p_bDropDefaultInstance)
{
    built = false;
    if (p_bDropDefaultInstance) ReleaseDefaultInstance();
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s)))
        if (techniques.ValueAt(s)) techniques.ValueAt(s)->DestroyShaders();
    sharedDataSize = 0;
    instanceDataSize = 0;
    textureCount = 0;
    instanceTextureCount = 0;
    sharedNumericParams.Clear();
    sharedTextureParams.Clear();
    instanceNumericParams.Clear();
    instanceTextureParams.Clear();
}

bool Material::ReloadShaders()
{
    DestroyShaders(false);
    return BuildShaders(false);
}

void Material::Reload()
{
    // The file may have the library as its root or as a child of the root; the materials are
    // looked for directly below whichever is found.
    xml::Document doc(static_cast<const char*>(fileName), false);
    const xml::Element* pRoot = doc.GetRoot();
    if (pRoot) {
        const xml::Element* pLibrary = pRoot->FindChild("library");
        if (pLibrary) pRoot = pLibrary;
    }
    const xml::Element* pFound = nullptr;
    for (const xml::Element* c = pRoot ? pRoot->IterateChildren(nullptr) : nullptr; c && !pFound;
         c = pRoot->IterateChildren(c)) {
        // The name attribute is compared with libraryName, not with name, so SetLibraryName must
        // have stored the element's name for a reload to work.
        const char* szName = c->GetAttribute("name");
        if (szName && str::cmp(szName, libraryName) == 0) pFound = c;
    }
    // Leaves before anything is torn down, so a missing file or element keeps the loaded material
    // as it is.
    if (!pFound) {
        dravik::Logger::LogError("Material reload: no material \"%s\" in %s", libraryName, fileName);
        return;
    }
    // AddTechnique replaces only techniques of equal name; without this, one that has been removed
    // from the file would survive the reload.
    DeleteTechniques();
    LoadFromXml(pFound, nullptr, true);
}

void Material::ExportBinaryShaders()
{
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s)))
        if (techniques.ValueAt(s)) techniques.ValueAt(s)->SaveCompiledShaders();
}

// ---- reading ----------------------------------------------------------------------------------

void Material::DeclareSharedParams(const xml::Element* p_pParams)
{
    // The tag is the parameter name and the attribute decides the kind: "name" makes a texture,
    // "value" a number. An element with both counts as a texture, and one with neither is skipped.
    for (const xml::Element* c = p_pParams->IterateChildren(nullptr); c; c = p_pParams->IterateChildren(c)) {
        ParamKey key(c->GetName());
        if (c->GetAttribute("name")) {
            TextureParam& t = sharedTextureParams[key.text];
            str::cpy(t.name, sizeof(t.name), key.text);
            t.shared = true;
            // Must not be -1, or RegisterTextureParam would never give it a real slot.
            t.slot = 0;
        } else if (c->GetAttribute("value")) {
            NumericParam& n = sharedNumericParams[key.text];
            str::cpy(n.name, sizeof(n.name), key.text);
            n.shared = true;
            // Offset and size stay 0 until RegisterNumericParam fills them in during the build.
            n.offset = 0;
            n.size = 0;
            n.dataType = SPDT_BOOL;
            n.type = SPT_COLOR4;
        }
    }
}

bool Material::LoadFromXml(const xml::Element* p_pMaterial, const char* p_szName, bool p_bReload)
{
    if (!p_pMaterial) return false;
    // On a reload the default instance is kept, so holders of it keep a valid object.
    DestroyShaders(!p_bReload);
    // A name given by the caller wins over the attribute; with neither, the material keeps its
    // present name.
    const char* szName = p_szName ? p_szName : p_pMaterial->GetAttribute("name");
    if (szName) SetName(szName);
    // Without the attribute the previous order stays, which for a new material is
    // kDefaultRenderOrder.
    if (const char* szOrder = p_pMaterial->GetAttribute("render_order")) renderOrder = str::toUInt(szOrder);
    for (const xml::Element* c = p_pMaterial->FindChild("technique"); c;
         c = p_pMaterial->IterateChildren(c, "technique")) {
        MaterialTechnique* pTechnique = new MaterialTechnique(this);
        // Loaded before it is added, because AddTechnique files it under its name.
        pTechnique->LoadFromXml(c);
        AddTechnique(pTechnique);
    }
    const xml::Element* pParams = p_pMaterial->FindChild("params");
    if (pParams) DeclareSharedParams(pParams);
    // A first load makes a new default instance, while a reload resizes the existing ones. On
    // failure the techniques added above stay in the material.
    if (!BuildShaders(!p_bReload)) return false;
    // Values can be stored only now: the build has given each registered parameter its offset or
    // slot and sized the buffer.
    if (pParams && !MaterialParamCache::LoadFromXml(pParams)) return false;
    const xml::Element* pDefault = p_pMaterial->FindChild("defaultInstance");
    // Comes last because on a first load the default instance is created by BuildShaders.
    if (pDefault && GetDefaultInstance()) GetDefaultInstance()->LoadFromXml(pDefault);
    return true;
}

// Follows the same order as the xml::Element overload. It differs in two ways: render_order is not
// read, so renderOrder keeps its value, and the result of reading the parameter values does not
// affect the return value.
bool Material::LoadFromXml(const tinyxml2::XMLElement* p_pMaterial, const char* p_szName, bool p_bReload)
{
    if (!p_pMaterial) return false;
    DestroyShaders(!p_bReload);
    const char* szName = p_szName ? p_szName : tinyxml::Attribute(p_pMaterial, "name");
    if (szName) SetName(szName);
    for (const tinyxml2::XMLElement* c = tinyxml::FirstChild(p_pMaterial, "technique"); c;
         c = tinyxml::NextSibling(c, "technique")) {
        MaterialTechnique* pTechnique = new MaterialTechnique(this);
        pTechnique->LoadFromXml(c);
        AddTechnique(pTechnique);
    }
    const tinyxml2::XMLElement* pParams = tinyxml::FirstChild(p_pMaterial, "params");
    if (pParams) {
        for (const tinyxml2::XMLElement* c = pParams->FirstChildElement(); c; c = c->NextSiblingElement()) {
            ParamKey key(c->Name());
            if (tinyxml::Attribute(c, "name")) {
                TextureParam& t = sharedTextureParams[key.text];
                str::cpy(t.name, sizeof(t.name), key.text);
                t.shared = true;
                t.slot = 0;
            } else if (tinyxml::Attribute(c, "value")) {
                NumericParam& n = sharedNumericParams[key.text];
                str::cpy(n.name, sizeof(n.name), key.text);
                n.shared = true;
                n.offset = 0;
                n.size = 0;
                n.dataType = SPDT_BOOL;
                n.type = SPT_COLOR4;
            }
        }
    }
    if (!BuildShaders(!p_bReload)) return false;
    if (pParams) MaterialParamCache::LoadFromXml(pParams);
    const tinyxml2::XMLElement* pDefault = tinyxml::FirstChild(p_pMaterial, "defaultInstance");
    if (pDefault && GetDefaultInstance()) GetDefaultInstance()->LoadFromXml(pDefault);
    return true;
}

// ---- writing ------------------------------------------------------------------------------------

void Material::WriteToXml(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    char szOrder[16];
    str::print(szOrder, sizeof(szOrder), "%d", static_cast<int32_t>(renderOrder));
    // Passing false leaves the element open for children, so it needs its own WriteClosingTag,
    // innermost first.
    p_pWriter->WriteElement("material", false, "name", name, "render_order", szOrder);
    p_pWriter->WriteLineBreak();
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s))) {
        MaterialTechnique* p = techniques.ValueAt(s);
        if (!p) continue;
        p_pWriter->WriteElement("technique", false, "name", p->name);
        p->WriteToXml(p_pWriter);
        p_pWriter->WriteClosingTag("technique");
        p_pWriter->WriteLineBreak();
    }
    // The tables are emptied by DestroyShaders, so in that state neither a params nor a
    // defaultInstance element is written.
    if (sharedTextureParams.GetCount() || sharedNumericParams.GetCount()) {
        p_pWriter->WriteElement("params", false, nullptr, nullptr);
        p_pWriter->WriteLineBreak();
        MaterialParamCache::WriteToXml(p_pWriter);
        p_pWriter->WriteClosingTag("params");
        p_pWriter->WriteLineBreak();
    }
    if (instanceNumericParams.GetCount() || instanceTextureParams.GetCount()) {
        p_pWriter->WriteElement("defaultInstance", false, nullptr, nullptr);
        p_pWriter->WriteLineBreak();
        // The element is opened and closed even without a default instance, which then leaves it
        // empty.
        if (GetDefaultInstance()) GetDefaultInstance()->WriteToXml(p_pWriter);
        p_pWriter->WriteClosingTag("defaultInstance");
        p_pWriter->WriteLineBreak();
    }
    p_pWriter->WriteClosingTag("material");
    p_pWriter->WriteLineBreak();
}

// Writes the name and the techniques only; parameters and render order are not part of this form.
// The new elements belong to the parent's document, so nothing is freed here.
void Material::WriteToXml(tinyxml2::XMLElement* p_pParent)
{
    if (!p_pParent) return;
    tinyxml2::XMLElement* pMaterial = p_pParent->InsertNewChildElement("material");
    pMaterial->SetAttribute("name", name);
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s))) {
        MaterialTechnique* p = techniques.ValueAt(s);
        if (!p) continue;
        tinyxml2::XMLElement* pTechnique = pMaterial->InsertNewChildElement("technique");
        pTechnique->SetAttribute("name", p->name);
        p->WriteToXml(pTechnique);
    }
}

// ---- cloning and properties -------------------------------------------------------------------------

ZUL::sptr<Material> Material::Clone(const char* p_szName) const
{
    Material* pClone = new Material();
    // Takes the first reference before the default instance below adds one and has it taken back.
    ZUL::sptr<Material> result(pClone);
    pClone->SetName(p_szName);
    pClone->SetFileName(fileName);
    pClone->SetLibraryName(libraryName);
    pClone->built = built;
    pClone->sharedDataSize = sharedDataSize;
    pClone->instanceDataSize = instanceDataSize;
    pClone->instanceTextureCount = instanceTextureCount;
    pClone->renderOrder = renderOrder;
    CopyTable(sharedNumericParams, pClone->sharedNumericParams);
    CopyTable(sharedTextureParams, pClone->sharedTextureParams);
    CopyTable(instanceNumericParams, pClone->instanceNumericParams);
    CopyTable(instanceTextureParams, pClone->instanceTextureParams);
    for (uint32_t s = techniques.FirstSlot(); s < techniques.EndSlot(); s = techniques.NextSlot(static_cast<int>(s))) {
        const MaterialTechnique* p = techniques.EntryAt(s).value;
        if (!p) continue;
        // The copy is tied to the clone. The common and current pointers are moved over to the
        // copies, since the originals belong to this material and die with it.
        MaterialTechnique* pCopy = p->Clone(pClone);
        pClone->techniques[techniques.KeyAt(s)] = pCopy;
        for (int i = 0; i < 3; ++i)
            if (commonTechniques[i] == p) pClone->commonTechniques[i] = pCopy;
        if (currentTechnique == p) pClone->currentTechnique = pCopy;
    }
    // The clone gets a default instance even if this material has none; its data is then simply
    // not filled from a source. Other instances stay with the original and are not copied.
    MaterialInstance* pDefault = pClone->CreateInstance();
    if (GetDefaultInstance()) MaterialParamCache::CopyData(pDefault, GetDefaultInstance());
    pClone->SetDefaultInstance(pDefault);
    // Sizes the clone's buffer before the copy, which writes dataSize bytes into it.
    pClone->SetParamDataBufferSize(dataSize);
    if (dataBuffer && dataSize) std::memcpy(pClone->dataBuffer, dataBuffer, dataSize);
    for (unsigned i = 0; i < kMaxTextureSlots; ++i) pClone->textures[i] = textures[i];
    pClone->textureCount = textureCount;
    return result;
}

void Material::Serialize(ent::PropertyStream* p_pStream)
{
    if (!p_pStream) return;
    for (uint32_t s = sharedTextureParams.FirstSlot(); s < sharedTextureParams.EndSlot();
         s = sharedTextureParams.NextSlot(static_cast<int>(s))) {
        const TextureParam desc = sharedTextureParams.ValueAt(s);
        char szFile[ent::Property::kTextSize];
        ZUL::sptr<Texture> texture = GetTextureParamTexture(desc);
        // Without a texture the property starts as an empty text.
        str::cpy(szFile, sizeof(szFile), texture ? materialtex::NameOf(texture.get()) : "");
        p_pStream->Serialize(ent::PT_FILE, desc.name, szFile, nullptr, true, nullptr);
        // Loads a texture only when values are being applied and the stream has this property.
        // Otherwise szFile still holds the current name, and the same texture would be loaded
        // again for nothing.
        if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY && p_pStream->GetProperty(desc.name))
            SetTextureParamTexture(desc, materialtex::Load(szFile, materialtex::kUploadAndMipmaps));
    }
    // Of the techniques only the shading one exposes properties, and a material without it skips
    // this step.
    if (commonTechniques[CT_SHADING]) commonTechniques[CT_SHADING]->Serialize(p_pStream);
}

}  // namespace gfx
