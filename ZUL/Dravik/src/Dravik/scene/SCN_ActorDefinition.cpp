/*
 * Reads actor definitions and replacement meshes from XML into tables that actors use, and frees
 * those tables again. ParseActorDefinition fills an ActorDefinition in the order LOD distances,
 * animations, materials, meshes; ParseReplacementMesh reuses the same readers for instances and
 * bindings. File attributes pass IsContentPathSafe before they reach a manager, and an element
 * without a needed attribute is skipped while the rest still loads. Names, bindings and events are
 * raw allocations with one owner, released by the destructors, FreeBindings and FreeDescriptor;
 * meshes, materials and resources are shared pointers. The managers must exist before parsing, or
 * their assets stay empty.
 */
#include "scene/SCN_ActorDefinition.h"

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Node.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace scene {

namespace {

// Each of these characters separates tokens, so "fade_in 0.5" splits into the command fade_in and
// the argument 0.5.
const char kEventDelimiters[] = " (,)";
// ReadAnimation passes this as the buffer size of m_szName, so it must not exceed that array.
const int kDescriptorNameSize = 64;

// Null stays null, so a missing attribute can still be told from an empty one. The owner frees the
// copy with delete[].
char* DupOrNull(const char* p_s)
{
    return p_s ? str::dup(p_s) : nullptr;
}

// A refused path or an absent manager gives an empty pointer. Callers add it to their lists all
// the same, so the later LOD levels keep their numbers, and users of the lists must test for null.
ZUL::sptr<gfx::Mesh> LoadMesh(const char* p_sPath)
{
    if (!IsContentPathSafe(p_sPath) || gfx::MeshManager::m_pInstance == nullptr) return ZUL::sptr<gfx::Mesh>();
    return gfx::MeshManager::m_pInstance->CreateMesh(p_sPath);
}

// A material instance of a "materialInstance" element, stored under its
// name in p_table (replacing an earlier one); false when it names no parent.
bool ReadMaterialInstance(const xml::Element* p_pElement, ZUL::HashTable<ZUL::sptr<gfx::MaterialInstance>>& p_table,
                          ZUL::HashTable<bool>* p_pCloneFlags)
{
    const char* sParent = p_pElement->GetAttribute("parent");
    const char* sName = p_pElement->GetAttribute("name");
    if (sParent == nullptr) return false;
    if (sName == nullptr) {
        dravik::Logger::LogWarning("Actor definition: a materialInstance of %s has no name and is skipped", sParent);
        return false;
    }
    // The key's file part is read from disk when the material is not loaded
    // yet: it must stay inside the title like every other content path.
    if (!IsContentPathSafe(sParent)) return false;
    gfx::MaterialManager* pManager = gfx::MaterialManager::m_pInstance;
    if (pManager == nullptr) return false;
    ZUL::sptr<gfx::Material> spParent = pManager->LoadSingleMaterial(sParent, false);
    if (!spParent) return false;
    const char* sDefault = p_pElement->GetAttribute("usedefault");
    ZUL::sptr<gfx::MaterialInstance> spInstance;
    // With usedefault the parent's default instance itself is used and the element's other
    // settings are not read; otherwise a new instance is created and takes them from the element.
    if (sDefault != nullptr && str::icmp(sDefault, "true") == 0) {
        spInstance = ZUL::sptr<gfx::MaterialInstance>(spParent->GetDefaultInstance());
    } else {
        spInstance = ZUL::sptr<gfx::MaterialInstance>(spParent->CreateInstance());
        if (spInstance) spInstance->LoadFromXml(p_pElement);
    }
    if (!spInstance) return false;
    spInstance->SetName(sName);
    p_table[sName] = spInstance;
    if (p_pCloneFlags != nullptr) {
        const char* sClone = p_pElement->GetAttribute("clone");
        // Only a true flag is stored, since IsCloned reads a missing name as false. Replacement
        // meshes pass a null table and keep no flags.
        if (sClone != nullptr && str::icmp(sClone, "true") == 0) (*p_pCloneFlags)[sName] = true;
    }
    return true;
}

// A "bind" element as a descriptor; null (with a log line) when its node
// path names no node.
BindNodeDescriptor* ReadBinding(const xml::Element* p_pElement)
{
    const char* sNode = p_pElement->GetAttribute("node");
    if (sNode == nullptr) {
        dravik::Logger::LogWarning("Actor definition: a bind element without node is skipped");
        return nullptr;
    }
    // Components of the path, empty ones skipped.
    int iCount = 0;
    // The components are noted as pointers into the attribute string. Nothing is allocated until
    // the whole path is accepted, so the early returns have nothing to free.
    const char* aStart[64];
    int aLength[64];
    for (const char* p = sNode; *p;) {
        while (*p == '|') ++p;
        // Reached when the path ends in separators: "a|b|" has two components, the same as "a|b".
        if (!*p) break;
        const char* q = p;
        while (*q && *q != '|') ++q;
        // Tested before the arrays are written: 64 components fit, and a 65th rejects the whole
        // binding.
        if (iCount == 64) {
            dravik::Logger::LogWarning("Actor definition: bind path %s is too deep and is skipped", sNode);
            return nullptr;
        }
        aStart[iCount] = p;
        aLength[iCount] = int(q - p);
        ++iCount;
        p = q;
    }
    if (iCount == 0) {
        dravik::Logger::LogWarning("Actor definition: bind path \"%s\" names no node and is skipped", sNode);
        return nullptr;
    }
    BindNodeDescriptor* d = new BindNodeDescriptor();
    auto piece = [&](int i) {
        char* s = new char[aLength[i] + 1];
        std::memcpy(s, aStart[i], size_t(aLength[i]));
        s[aLength[i]] = 0;
        return s;
    };
    // The last component is the node, the others its ancestors, stored nearest first because
    // AcceptsNode climbs from the parent. For "a|b|c" the node is c, and piece(1) and piece(0)
    // give the ancestors b and a.
    d->m_sNodeName = piece(iCount - 1);
    d->m_iAncestorCount = iCount - 1;
    if (iCount > 1) {
        d->m_ppAncestors = new char*[iCount - 1];
        for (int i = 0; i < iCount - 1; ++i) d->m_ppAncestors[i] = piece(iCount - 2 - i);
    }
    const char* sMaterial = p_pElement->GetAttribute("material");
    // A missing material becomes an empty string, while a missing bind name stays null, so readers
    // must test only the latter for null.
    d->m_sMaterialName = str::dup(sMaterial ? sMaterial : "");
    d->m_sBindName = DupOrNull(p_pElement->GetAttribute("name"));
    return d;
}

void ReadAnimation(ActorDefinition* p_pDef, const xml::Element* p_pAnim, const char* p_sPath)
{
    const char* sName = p_pAnim->GetAttribute("name");
    const char* sStart = p_pAnim->GetAttribute("start");
    const char* sEnd = p_pAnim->GetAttribute("end");
    if (sName == nullptr || sStart == nullptr || sEnd == nullptr) {
        dravik::Logger::LogWarning("Actor definition %s: an anim without name, start or end is skipped", p_sPath);
        return;
    }
    Animation::AnimationDescriptor* d = new Animation::AnimationDescriptor();
    str::cpy(d->m_szName, kDescriptorNameSize, sName);
    // The name is cut when it has 64 characters or more, as one place goes to the terminator. Two
    // long names with the same first 63 characters end up under one key.
    if (str::len(sName) >= unsigned(kDescriptorNameSize))
        dravik::Logger::LogWarning("Actor definition %s: animation name %s is cut to %d characters", p_sPath, sName,
                                   kDescriptorNameSize - 1);
    // Every table keys the animation by the name the descriptor holds, so
    // lookups by a descriptor's name always find it.
    const char* sKey = d->m_szName;
    d->m_fStart = str::toFlt(sStart);
    d->m_fEnd = str::toFlt(sEnd);
    // Looping is the default; a missing or unknown type keeps it.
    d->m_iPlayMode = Animation::MODE_LOOP;
    d->m_iEventCount = 0;
    d->m_pEvents = nullptr;
    if (const char* sType = p_pAnim->GetAttribute("type")) {
        if (str::icmp(sType, "play_once") == 0) d->m_iPlayMode = Animation::MODE_PLAY_ONCE;
        if (str::icmp(sType, "loop") == 0) d->m_iPlayMode = Animation::MODE_LOOP;
        if (str::icmp(sType, "toggle") == 0) d->m_iPlayMode = Animation::MODE_TOGGLE;
    }
    if (const char* sResource = p_pAnim->GetAttribute("resource")) {
        // A refused path adds no entry, and the animation is then blended without a resource of
        // its own.
        if (IsContentPathSafe(sResource) && gfx::AnimationManager::m_pInstance != nullptr)
            p_pDef->m_resources[sKey] = gfx::AnimationManager::m_pInstance->CreateAnimation(sResource);
    }
    // The events are counted first because their array is allocated once at its exact size; the
    // second walk fills it.
    int iEvents = 0;
    for (const xml::Element* e = p_pAnim->IterateChildren(nullptr, "event"); e;
         e = p_pAnim->IterateChildren(e, "event"))
        ++iEvents;
    if (iEvents > 0) {
        d->m_pEvents = new Animation::EventDescriptor[iEvents];
        d->m_iEventCount = iEvents;
        int i = 0;
        for (const xml::Element* e = p_pAnim->IterateChildren(nullptr, "event"); e && i < iEvents;
             e = p_pAnim->IterateChildren(e, "event"), ++i) {
            Animation::EventDescriptor& ev = d->m_pEvents[i];
            // The array's fields are not initialised by new, so they are set before parsing:
            // ParseEventCommand leaves some of them alone, and FreeDescriptor later reads them
            // all.
            ev.m_pArguments = nullptr;
            ev.m_iArgumentCount = 0;
            // An event without a time falls on frame 1.
            ev.m_iFrame = 1;
            ev.m_sCommand = nullptr;
            if (const char* sTime = e->GetAttribute("time")) ev.m_iFrame = str::toInt(sTime);
            ParseEventCommand(&ev, e->GetAttribute("do"));
        }
    }
    // A repeated name replaces the earlier descriptor, which is freed here, so no live Animation
    // may still point at it. For a new name the slot is null and FreeDescriptor does nothing.
    Animation::AnimationDescriptor*& slot = p_pDef->m_descriptors[sKey];
    FreeDescriptor(slot);
    slot = d;
}

void ReadMaterials(ActorDefinition* p_pDef, const xml::Element* p_pMaterials)
{
    gfx::MaterialManager* pManager = gfx::MaterialManager::m_pInstance;
    if (const char* sFile = p_pMaterials->GetAttribute("file")) {
        if (IsContentPathSafe(sFile) && pManager != nullptr) {
            pManager->LoadMaterials(sFile, false);
            // The file name is kept only when LoadMaterials was called, so the destructor's
            // UnloadMaterials matches a load.
            p_pDef->m_sMaterialsFile = str::dup(sFile);
        }
    }
    // Children are handled in document order. Instances and materials write to the same table, so
    // the later of two equal names wins.
    for (const xml::Element* e = p_pMaterials->IterateChildren(nullptr); e; e = p_pMaterials->IterateChildren(e)) {
        const char* sElement = e->GetName();
        if (sElement == nullptr) continue;
        if (str::cmp(sElement, "materialInstance") == 0) {
            ReadMaterialInstance(e, p_pDef->m_instances, &p_pDef->m_cloneFlags);
        } else if (str::cmp(sElement, "material") == 0) {
            const char* sName = e->GetAttribute("name");
            if (sName == nullptr) {
                dravik::Logger::LogWarning("Actor definition %s: a material without name is skipped", p_pDef->m_sName);
                continue;
            }
            if (pManager == nullptr) continue;
            ZUL::sptr<gfx::Material> spMaterial = pManager->CreateMaterialFromNode(e);
            if (!spMaterial) continue;
            gfx::MaterialInstance* pDefault = spMaterial->GetDefaultInstance();
            // A material is reached through its default instance, stored under the element's name
            // just like a materialInstance.
            if (pDefault != nullptr) p_pDef->m_instances[sName] = ZUL::sptr<gfx::MaterialInstance>(pDefault);
            // This reference keeps the material alive as long as the definition.
            p_pDef->m_lMaterials.Add(spMaterial);
        } else if (str::cmp(sElement, "bind") == 0) {
            if (BindNodeDescriptor* d = ReadBinding(e)) AddBinding(p_pDef->m_bindings, d);
        }
    }
}

void ReadMeshes(ActorDefinition* p_pDef, const xml::Element* p_pRoot)
{
    // The attributes are tried in the order mesh, file, model. When one is present it gives the
    // only base mesh, with a single level, and mesh child elements are not read.
    const char* sSingle = p_pRoot->GetAttribute("mesh");
    if (sSingle == nullptr) sSingle = p_pRoot->GetAttribute("file");
    if (sSingle == nullptr) sSingle = p_pRoot->GetAttribute("model");
    if (sSingle != nullptr) {
        p_pDef->m_lBaseMeshes.Add(new BaseMeshDefinition(LoadMesh(sSingle), "root_mesh"));
        return;
    }
    for (const xml::Element* m = p_pRoot->IterateChildren(nullptr, "mesh"); m;
         m = p_pRoot->IterateChildren(m, "mesh")) {
        const char* sFile = m->GetAttribute("file");
        if (sFile == nullptr) {
            dravik::Logger::LogWarning("Actor definition %s: a mesh without file is skipped", p_pDef->m_sName);
            continue;
        }
        const char* sName = m->GetAttribute("name");
        // The file attribute becomes level 0, and each meshlod adds the next level. A mesh with
        // two meshlod children has levels 0 to 2.
        BaseMeshDefinition* b = new BaseMeshDefinition(LoadMesh(sFile), sName ? sName : "root_mesh");
        for (const xml::Element* l = m->IterateChildren(nullptr, "meshlod"); l; l = m->IterateChildren(l, "meshlod")) {
            const char* sLod = l->GetAttribute("file");
            // A skipped meshlod leaves no gap, so the levels after it move down by one; a meshlod
            // whose mesh did not load does keep its place, as an empty pointer.
            if (sLod == nullptr) {
                dravik::Logger::LogWarning("Actor definition %s: a meshlod without file is skipped", p_pDef->m_sName);
                continue;
            }
            b->m_lMeshes.Add(LoadMesh(sLod));
        }
        p_pDef->m_lBaseMeshes.Add(b);
    }
}

}  // namespace

// Refuses null, a leading slash or backslash, and any path component that is exactly two dots.
// Null is refused without a log line, the others with one.
bool IsContentPathSafe(const char* p_sPath)
{
    if (p_sPath == nullptr) return false;
    bool bSafe = p_sPath[0] != '/' && p_sPath[0] != '\\';
    for (const char* p = p_sPath; *p && bSafe; ++p) {
        // Two dots count only as a whole component: "a/../b" is refused, while "a/..b" and "a..b"
        // pass. The tests stop at the first mismatch, so p[2] is not read beyond the terminator.
        const bool bStart = p == p_sPath || p[-1] == '/' || p[-1] == '\\';
        if (bStart && p[0] == '.' && p[1] == '.' && (p[2] == 0 || p[2] == '/' || p[2] == '\\')) bSafe = false;
    }
    if (!bSafe) dravik::Logger::LogError("Refused content path %s: absolute or leaving the title", p_sPath);
    return bSafe;
}

// ---- descriptors ---------------------------------------------------------------

BindNodeDescriptor::BindNodeDescriptor()
    : m_sNodeName(nullptr), m_sBindName(nullptr), m_sMaterialName(nullptr), m_ppAncestors(nullptr), m_iAncestorCount(0)
{
}

// The descriptor owns all its strings and the ancestor array, so each must come from new[] and
// belong to no one else.
BindNodeDescriptor::~BindNodeDescriptor()
{
    delete[] m_sNodeName;
    delete[] m_sBindName;
    delete[] m_sMaterialName;
    for (int i = 0; i < m_iAncestorCount && m_ppAncestors; ++i) delete[] m_ppAncestors[i];
    delete[] m_ppAncestors;
}

// A deep copy: original and copy share no string, so each can be freed on its own. Null strings
// stay null.
BindNodeDescriptor* BindNodeDescriptor::Copy() const
{
    BindNodeDescriptor* d = new BindNodeDescriptor();
    d->m_sNodeName = DupOrNull(m_sNodeName);
    d->m_sBindName = DupOrNull(m_sBindName);
    d->m_sMaterialName = DupOrNull(m_sMaterialName);
    d->m_iAncestorCount = m_iAncestorCount;
    if (m_iAncestorCount > 0) {
        d->m_ppAncestors = new char*[m_iAncestorCount];
        for (int i = 0; i < m_iAncestorCount; ++i) d->m_ppAncestors[i] = DupOrNull(m_ppAncestors[i]);
    }
    return d;
}

// Checks ancestors only; the node's own name is not compared here, as it is the key of the binding
// table. For the path "a|b|c" the parent must be b and its parent a, without gaps, while nodes
// above a do not matter.
bool BindNodeDescriptor::AcceptsNode(const Node* p_pNode) const
{
    // A path with a single component has no ancestors and accepts a node anywhere in the tree.
    if (m_iAncestorCount <= 0) return true;
    const Node* n = p_pNode ? p_pNode->GetParent() : nullptr;
    for (int i = 0; i < m_iAncestorCount; ++i) {
        if (n == nullptr || !str::equals(n->GetName(), m_ppAncestors[i], true)) return false;
        n = n->GetParent();
    }
    return true;
}

// The table takes ownership of the descriptor. Several bindings for one node name share a list and
// keep the order in which they were added.
void AddBinding(BindingTable& p_table, BindNodeDescriptor* p_pDescriptor)
{
    ZUL::LinkedList*& list = p_table[p_pDescriptor->m_sNodeName];
    if (list == nullptr) list = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 8);
    list->PushBack(p_pDescriptor);
}

// Copies each list and descriptor, so both tables can be freed independently. p_to should hold no
// list under these names yet, because the assignment does not free one.
void CopyBindings(BindingTable& p_to, const BindingTable& p_from)
{
    for (uint32_t s = p_from.FirstSlot(); s < p_from.EndSlot(); s = p_from.NextSlot(int(s))) {
        const ZUL::LinkedList* src = p_from.EntryAt(s).value;
        if (src == nullptr) continue;
        ZUL::LinkedList* copy = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 8);
        for (ZUL::ListIterator it = src->First(); !it.IsEnd(); ++it)
            copy->PushBack(static_cast<BindNodeDescriptor*>(*it)->Copy());
        p_to[p_from.KeyAt(s)] = copy;
    }
}

void FreeBindings(BindingTable& p_table)
{
    for (uint32_t s = p_table.FirstSlot(); s < p_table.EndSlot(); s = p_table.NextSlot(int(s))) {
        ZUL::LinkedList* list = p_table.ValueAt(s);
        if (list == nullptr) continue;
        // The list holds untyped pointers, so each descriptor is cast back and deleted before its
        // list goes.
        for (ZUL::ListIterator it = list->First(); !it.IsEnd(); ++it) delete static_cast<BindNodeDescriptor*>(*it);
        delete list;
    }
    // Clearing drops the dangling list pointers, so a second call finds nothing to free.
    p_table.Clear();
}

// Accepts null, and also descriptors without events such as those made by
// Actor::AddAnimationResource. Number arguments have a null text, for which delete[] does nothing.
void FreeDescriptor(Animation::AnimationDescriptor* p_pDescriptor)
{
    if (p_pDescriptor == nullptr) return;
    for (int i = 0; i < p_pDescriptor->m_iEventCount; ++i) {
        Animation::EventDescriptor& ev = p_pDescriptor->m_pEvents[i];
        if (ev.m_pArguments != nullptr) {
            for (int a = 0; a < ev.m_iArgumentCount; ++a) delete[] ev.m_pArguments[a].m_sText;
            delete[] ev.m_pArguments;
        }
        delete[] ev.m_sCommand;
    }
    delete[] p_pDescriptor->m_pEvents;
    delete p_pDescriptor;
}

// Splits a command string in two passes, each on a fresh copy: the first counts tokens and keeps
// the command, the second stores the arguments. For "fade_out 2 255 0 0" there are 5 tokens, so
// the count is 4. The caller must have set m_sCommand and m_pArguments to null, since they are
// written only when there is something to store.
void ParseEventCommand(Animation::EventDescriptor* p_pEvent, const char* p_sDo)
{
    char* sCopy = str::dup(p_sDo ? p_sDo : "");
    char* cursor = sCopy;
    char* token = nullptr;
    int iPieces = 0;
    while (str::tokenize(kEventDelimiters, cursor, token) > 0) {
        if (iPieces == 0) p_pEvent->m_sCommand = str::dup(token);
        ++iPieces;
    }
    delete[] sCopy;
    if (iPieces == 0) {
        // An empty or missing command is marked by -1 and leaves m_sCommand null, which RunEvents
        // skips.
        p_pEvent->m_iArgumentCount = -1;
        return;
    }
    p_pEvent->m_iArgumentCount = iPieces - 1;
    if (iPieces < 2) return;
    // The parentheses zero the array, so m_sText is null for number arguments. It has one element
    // more than there are arguments, because iPieces also counts the command.
    p_pEvent->m_pArguments = new Animation::EventArgument[iPieces]();
    sCopy = str::dup(p_sDo);
    cursor = sCopy;
    // Starting at -1 makes the loop pass over the first token, the command.
    int i = -1;
    while (str::tokenize(kEventDelimiters, cursor, token) > 0) {
        if (i >= 0) {
            Animation::EventArgument& a = p_pEvent->m_pArguments[i];
            const char c = token[0];
            // The first character alone decides: a digit, a minus or a dot makes a number (kind
            // 0), anything else a text (kind 1). Thus "+5" is a text, and a fade that needs a
            // number there is skipped.
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                a.m_iKind = 0;
                a.m_fNumber = str::toFlt(token);
            } else {
                a.m_iKind = 1;
                a.m_sText = str::dup(token);
            }
        }
        ++i;
    }
    delete[] sCopy;
}

// ---- definitions ---------------------------------------------------------------

BaseMeshDefinition::BaseMeshDefinition(const ZUL::sptr<gfx::Mesh>& p_spMesh, const char* p_sName)
    : m_lMeshes(64, mem::g_pCurrentHeap), m_sName(str::dup(p_sName ? p_sName : ""))
{
    m_lMeshes.Add(p_spMesh);
}

// Frees the name and gives back the mesh references one by one; a mesh held elsewhere lives on.
BaseMeshDefinition::~BaseMeshDefinition()
{
    delete[] m_sName;
    for (uint32_t i = 0; i < m_lMeshes.GetCount(); ++i) m_lMeshes[i].Release();
}

// The reference count starts at 1, so whoever creates the definition already holds a reference.
ActorDefinition::ActorDefinition()
    : m_descriptors(mem::g_pCurrentHeap),
      m_instances(mem::g_pCurrentHeap),
      m_cloneFlags(mem::g_pCurrentHeap),
      m_lMaterials(64, mem::g_pCurrentHeap),
      m_sMaterialsFile(nullptr),
      m_sName(nullptr),
      m_lBaseMeshes(64, mem::g_pCurrentHeap),
      m_resources(mem::g_pCurrentHeap),
      m_iRefCount(1),
      m_bindings(mem::g_pCurrentHeap),
      m_lLODDistances(64, mem::g_pCurrentHeap)
{
}

// Frees what the definition owns directly. Actors keep plain pointers to the definition, and their
// animations to its descriptors, so none may still be in use.
ActorDefinition::~ActorDefinition()
{
    if (m_sMaterialsFile != nullptr) {
        // The manager may already be gone at this point, in which case only the name is freed.
        if (gfx::MaterialManager::m_pInstance != nullptr)
            gfx::MaterialManager::m_pInstance->UnloadMaterials(m_sMaterialsFile);
        delete[] m_sMaterialsFile;
    }
    for (uint32_t i = 0; i < m_lMaterials.GetCount(); ++i) m_lMaterials[i].Release();
    delete[] m_sName;
    for (uint32_t i = 0; i < m_lBaseMeshes.GetCount(); ++i) delete m_lBaseMeshes[i];
    FreeBindings(m_bindings);
    for (uint32_t s = m_descriptors.FirstSlot(); s < m_descriptors.EndSlot(); s = m_descriptors.NextSlot(int(s)))
        FreeDescriptor(m_descriptors.ValueAt(s));
}

// The plain pointer is borrowed: it is good only while the table, or someone else, holds the
// resource. GetResource returns a shared pointer for callers that must keep it alive.
gfx::Animation* ActorDefinition::FindResource(const char* p_sName) const
{
    ZUL::sptr<gfx::Animation> sp;
    return p_sName && m_resources.TryGetValue(p_sName, sp) ? sp.get() : nullptr;
}

ZUL::sptr<gfx::Animation> ActorDefinition::GetResource(const char* p_sName) const
{
    ZUL::sptr<gfx::Animation> sp;
    if (p_sName) m_resources.TryGetValue(p_sName, sp);
    return sp;
}

ZUL::sptr<gfx::MaterialInstance> ActorDefinition::GetInstance(const char* p_sName) const
{
    ZUL::sptr<gfx::MaterialInstance> sp;
    if (p_sName) m_instances.TryGetValue(p_sName, sp);
    return sp;
}

bool ActorDefinition::HasInstance(const char* p_sName) const
{
    return p_sName != nullptr && m_instances.HasKey(p_sName);
}

// A name without a flag counts as not cloned, as does null.
bool ActorDefinition::IsCloned(const char* p_sName) const
{
    bool b = false;
    return p_sName && m_cloneFlags.TryGetValue(p_sName, b) && b;
}

// The descriptor still belongs to the definition, so callers must not free it; an unknown or null
// name gives null.
Animation::AnimationDescriptor* ActorDefinition::GetDescriptor(const char* p_sName) const
{
    Animation::AnimationDescriptor* d = nullptr;
    if (p_sName) m_descriptors.TryGetValue(p_sName, d);
    return d;
}

// Null arguments become empty strings, so both names can be read without a null test.
ReplacementMesh::ReplacementMesh(const char* p_sBaseMesh, const char* p_sPath)
    : m_sBaseMeshName(str::dup(p_sBaseMesh ? p_sBaseMesh : "")),
      m_instances(mem::g_pCurrentHeap),
      m_bindings(mem::g_pCurrentHeap),
      m_sPath(str::dup(p_sPath ? p_sPath : ""))
{
}

ReplacementMesh::~ReplacementMesh()
{
    delete[] m_sBaseMeshName;
    delete[] m_sPath;
    FreeBindings(m_bindings);
}

// Returns false only when the path is refused or the document yields no element. Skipped elements
// and meshes that failed to load still give true, so success does not mean that there is something
// to draw.
bool ParseActorDefinition(ActorDefinition* p_pDef, const char* p_sPath)
{
    if (!IsContentPathSafe(p_sPath)) return false;
    xml::Document doc(p_sPath, false);
    const xml::Element* pTop = doc.GetRoot();
    // The actor element is the first child of what GetRoot returns, hence the extra step down.
    const xml::Element* pRoot = pTop ? pTop->IterateChildren(nullptr) : nullptr;
    if (pRoot == nullptr) {
        dravik::Logger::LogError("Actor definition %s could not be read: the actor has no meshes", p_sPath);
        return false;
    }
    if (const xml::Element* pLods = pRoot->FindChild("lods")) {
        for (const xml::Element* l = pLods->IterateChildren(nullptr, "lod"); l; l = pLods->IterateChildren(l, "lod")) {
            // A lod without a distance gets the largest 16.16 value, just under 32768 units.
            const math::Fixed d = l->GetAttributeFlt("distance", math::Fixed::FromRaw(0x7fffffff));
            // The square is kept saturated: from about 181 units it no
            // longer fits 16.16 (level choice compares in 64 bits).
            int64_t sq = (int64_t(d.Raw()) * d.Raw()) >> 16;
            // A distance of 10 gives raw 6553600, which is 100.0. For 200 the raw square would be
            // 2621440000, so it is held at 0x7fffffff.
            if (sq > 0x7fffffff) sq = 0x7fffffff;
            p_pDef->m_lLODDistances.Add(math::Vec2D(d, math::Fixed::FromRaw(int32_t(sq))));
        }
    }
    for (const xml::Element* a = pRoot->IterateChildren(nullptr, "anim"); a; a = pRoot->IterateChildren(a, "anim"))
        ReadAnimation(p_pDef, a, p_sPath);
    if (const xml::Element* pMaterials = pRoot->FindChild("materials")) ReadMaterials(p_pDef, pMaterials);
    ReadMeshes(p_pDef, pRoot);
    return true;
}

// Fills the replacement's instances and bindings and returns the mesh path, without loading the
// mesh. The caller owns the returned string and frees it with delete[]. Null means a refused path,
// an unreadable document or a missing file attribute; in the last case the tables may already be
// filled.
char* ParseReplacementMesh(ReplacementMesh* p_pReplacement, const char* p_sPath)
{
    if (!IsContentPathSafe(p_sPath)) return nullptr;
    xml::Document doc(p_sPath, false);
    const xml::Element* pTop = doc.GetRoot();
    const xml::Element* pRoot = pTop ? pTop->IterateChildren(nullptr) : nullptr;
    if (pRoot == nullptr) {
        dravik::Logger::LogError("Replacement mesh %s could not be read", p_sPath);
        return nullptr;
    }
    if (const xml::Element* pMaterials = pRoot->FindChild("materials")) {
        for (const xml::Element* e = pMaterials->IterateChildren(nullptr); e; e = pMaterials->IterateChildren(e)) {
            const char* sElement = e->GetName();
            if (sElement == nullptr) continue;
            if (str::cmp(sElement, "materialInstance") == 0) {
                ReadMaterialInstance(e, p_pReplacement->m_instances, nullptr);
            } else if (str::cmp(sElement, "bind") == 0) {
                if (BindNodeDescriptor* d = ReadBinding(e)) AddBinding(p_pReplacement->m_bindings, d);
            }
        }
    }
    // The attribute's text belongs to the local document, which is destroyed on return, so a copy
    // is handed out.
    return DupOrNull(pRoot->GetAttribute("file"));
}

}  // namespace scene
