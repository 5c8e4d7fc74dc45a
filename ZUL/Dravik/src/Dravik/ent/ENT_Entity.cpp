/*
 * Keeps the entity tree: parent and child links, names and ids, the life-cycle passes from parent
 * to children, and the searches. A child's m_pParent and its place in one m_lChildren list have to
 * agree, which is why AddChild and RemoveChild change both. Uninit deletes the children and the
 * destructor does not, so Uninit must run before an entity with children is deleted. Serialize
 * declares the fields to a PropertyStream, whose mode decides whether values are gathered from
 * them or written into them.
 */
#include "ent/ENT_Entity.h"

#include "GLO_Logger.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_EntityManager.h"
#include "ent/ENT_PropertyStream.h"
#include "memory/MEM_sys.h"

namespace ent {

unsigned s_uiNumEntities = ETID_COUNT;

Entity::Entity()
    : m_pParent(nullptr),
      m_lChildren(64, mem::g_pCurrentHeap),
      m_bVisible(true),
      m_iID(EntityManager::m_iCurrentEntityID),
      m_uNameHash(0),
      m_bEnabled(true),
      m_bSaveWithParent(true),
      m_bInVRAM(false),
      m_bPropertiesNeedRefreshed(false)
{
    // Added as unsigned, because overflow of a signed integer is undefined: after 2147483647 the
    // ids go on from the lowest negative value.
    EntityManager::m_iCurrentEntityID = static_cast<int32_t>(static_cast<uint32_t>(m_iID) + 1u);
    str::print(m_szName, kNameSize, "Entity%d", m_iID);
    UpdateNameHash();
}

Entity::~Entity() {}

void Entity::SetName(const char* p_szName)
{
    str::cpy(m_szName, kNameSize, p_szName);
    UpdateNameHash();
}

// Has to follow every direct write to m_szName, or GetNameHash still answers for the old name.
// "Door" and "DOOR" give the same hash.
void Entity::UpdateNameHash()
{
    char szLower[kNameSize];
    str::toLower(m_szName, szLower, sizeof(szLower));
    m_uNameHash = ZUL::StringToHash(szLower, 0);
}

Entity* Entity::GetChild(unsigned p_uIndex) const
{
    return p_uIndex < m_lChildren.GetCount() ? m_lChildren.GetData()[p_uIndex] : nullptr;
}

void Entity::Serialize(PropertyStream* p_pStream)
{
    p_pStream->Serialize(PT_STRING, "Name", m_szName, nullptr, IsPropertyPersistent("Name"), nullptr);
    // In apply mode the stream writes into m_szName itself and bypasses SetName, so the hash is
    // renewed here.
    if (p_pStream->m_iMode == PropertyStream::MODE_APPLY) UpdateNameHash();
    // Persistent without asking IsPropertyPersistent, so a derived class cannot keep the id out
    // through that method.
    p_pStream->Serialize(PT_INT, "Id", &m_iID, nullptr, true, nullptr);
    p_pStream->Serialize(PT_BOOL, "Visible", &m_bVisible, nullptr, IsPropertyPersistent("Visible"), nullptr);
    p_pStream->Serialize(PT_BOOL, "Enabled", &m_bEnabled, nullptr, IsPropertyPersistent("Enabled"), nullptr);
}

bool Entity::IsPropertyPersistent(const char* p_szName) const
{
    (void)p_szName;
    return true;
}

void Entity::SetDefaultName()
{
    str::print(m_szName, kNameSize, "Entity%d", m_iID);
    UpdateNameHash();
}

// Matches only the name of the entity's own class, not that of a base: a ColorQuad answers false
// to "Entity2D", though the form by type id accepts the Entity2D id.
bool Entity::IsA(const char* p_szTypeName) const
{
    return p_szTypeName && str::cmp(p_szTypeName, GetTypeName()) == 0;
}

// ---- passes over the children ------------------------------------------------

void Entity::LoadToVRAM()
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) m_lChildren[i]->LoadToVRAM();
    m_bInVRAM = true;
}

// The count is read again after each child, so children added during the
// pass are updated in it.
void Entity::Update(math::Fixed p_fDeltaTime)
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        Entity* pChild = m_lChildren[i];
        // A disabled child is not called at all, so its whole subtree stands still whatever the
        // flags further down say.
        if (pChild->m_bEnabled) pChild->Update(p_fDeltaTime);
    }
}

// Only the children present when the pass began are drawn; the bound on the
// current count keeps a child removed while drawing from being read.
void Entity::Render()
{
    const unsigned uCount = m_lChildren.GetCount();
    for (unsigned i = 0; i < uCount && i < m_lChildren.GetCount(); ++i) {
        Entity* pChild = m_lChildren[i];
        if (pChild->m_bVisible) pChild->Render();
    }
}

void Entity::UnloadFromVRAM()
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) m_lChildren[i]->UnloadFromVRAM();
    m_bInVRAM = false;
}

void Entity::Uninit()
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        Entity* pChild = m_lChildren[i];
        // The child deletes its own children first; its destructor would leave them behind.
        // Clearing the list afterwards makes a second Uninit find nothing to delete.
        pChild->Uninit();
        delete pChild;
    }
    m_lChildren.Clear();
}

void Entity::InitLinks()
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) m_lChildren[i]->InitLinks();
}

// ---- the child list ------------------------------------------------------------

void Entity::AddChild(Entity* p_pChild)
{
    // A child that is already here keeps its place in the list; adding it again does not move it
    // to the end.
    if (!p_pChild || p_pChild->m_pParent == this) return;
    // The entity itself or one of its ancestors would close a loop that every
    // walk of the tree runs round for ever.
    for (const Entity* pAncestor = this; pAncestor; pAncestor = pAncestor->m_pParent) {
        if (pAncestor == p_pChild) {
            dravik::Logger::LogWarning("ent::Entity::AddChild: entity %s cannot be its own descendant",
                                       p_pChild->m_szName);
            return;
        }
    }
    // Leaves the old parent's list before joining this one, since an entity in two lists would be
    // deleted by both in Uninit.
    if (p_pChild->m_pParent) p_pChild->m_pParent->RemoveChild(p_pChild, true);
    m_lChildren.Add(p_pChild);
    p_pChild->m_pParent = this;
}

// Only unlinks the child and does not delete it, so the caller has to give it a new parent or
// destroy it.
void Entity::RemoveChild(Entity* p_pChild, bool p_bKeepOrder)
{
    if (!p_pChild) return;
    const int iIndex = m_lChildren.Find(p_pChild);
    if (iIndex >= 0) m_lChildren.RemoveAt(static_cast<uint32_t>(iIndex), p_bKeepOrder);
    // The parent link of another entity's child stays: cleared, that entity
    // would stay in its parent's list while a later AddChild put it in a
    // second one, and both parents would delete it.
    if (iIndex >= 0 || p_pChild->m_pParent == this) p_pChild->m_pParent = nullptr;
}

// Adds the child at the end and then moves it in front of p_pBefore. If p_pBefore is not a child
// of this entity, the child stays where AddChild left it.
void Entity::AddChildBefore(Entity* p_pChild, Entity* p_pBefore)
{
    AddChild(p_pChild);
    if (!p_pChild || p_pChild == p_pBefore || m_lChildren.Find(p_pBefore) < 0) return;
    const int iChild = m_lChildren.Find(p_pChild);
    // AddChild refuses an ancestor of this entity, and then there is nothing to move.
    if (iChild < 0) return;
    m_lChildren.RemoveAt(static_cast<uint32_t>(iChild), true);
    // Looked up only after the removal, which shifts the index if the child stood earlier. Adding
    // X before B in [A, B, C] gives 1; X is appended again, C and B move up one place, and X is
    // written at 1: [A, X, B, C].
    const unsigned uBefore = static_cast<unsigned>(m_lChildren.Find(p_pBefore));
    m_lChildren.Add(p_pChild);
    for (unsigned i = m_lChildren.GetCount() - 1; i > uBefore; --i) m_lChildren[i] = m_lChildren[i - 1];
    m_lChildren[uBefore] = p_pChild;
}

// A child with that name is returned as it is, whatever its type, and is not initialised again.
// The result is null when there is no factory or it makes nothing.
Entity* Entity::AddAutoChild(const char* p_szTypeName, const char* p_szName)
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        if (str::cmp(m_lChildren[i]->m_szName, p_szName) == 0) return m_lChildren[i];
    }
    if (!EntityFactory::m_pInstance) return nullptr;
    Entity* pEntity = EntityFactory::m_pInstance->Create(p_szTypeName);
    if (!pEntity) return nullptr;
    pEntity->SetName(p_szName);
    AddChild(pEntity);
    // Runs after naming and linking, so both init hooks can already use the name and the parent.
    pEntity->PreInit();
    pEntity->PostInit();
    return pEntity;
}

// ---- searches ----------------------------------------------------------------

Entity* Entity::GetChildByID(int p_iID) const
{
    // -1 stands for no entity, so a child that really had this id would not be found.
    if (p_iID == -1) return nullptr;
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        Entity* pChild = m_lChildren.GetData()[i];
        if (pChild->m_iID == p_iID) return pChild;
        if (Entity* pFound = pChild->GetChildByID(p_iID)) return pFound;
    }
    return nullptr;
}

Entity* Entity::GetChildByName(const char* p_szName) const
{
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        Entity* pChild = m_lChildren.GetData()[i];
        if (str::cmp(pChild->m_szName, p_szName) == 0) return pChild;
        if (Entity* pFound = pChild->GetChildByName(p_szName)) return pFound;
    }
    return nullptr;
}

Entity* Entity::FindPrecursor(unsigned int p_uTypeID)
{
    for (Entity* p = this; p; p = p->m_pParent) {
        if (p->IsA(p_uTypeID)) return p;
    }
    return nullptr;
}

Entity* Entity::FindPrecursor(const char* p_szTypeName)
{
    for (Entity* p = this; p; p = p->m_pParent) {
        if (p->IsA(p_szTypeName)) return p;
    }
    return nullptr;
}

Entity* Entity::FindSuccessor(unsigned int p_uTypeID)
{
    if (IsA(p_uTypeID)) return this;
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        if (Entity* pFound = m_lChildren[i]->FindSuccessor(p_uTypeID)) return pFound;
    }
    return nullptr;
}

// Searches the subtree, like the form by type id.
Entity* Entity::FindSuccessor(const char* p_szTypeName)
{
    if (IsA(p_szTypeName)) return this;
    for (unsigned i = 0; i < m_lChildren.GetCount(); ++i) {
        if (Entity* pFound = m_lChildren[i]->FindSuccessor(p_szTypeName)) return pFound;
    }
    return nullptr;
}

// ---- properties --------------------------------------------------------------

void Entity::SerialiseAndAllocateStringProperty(PropertyStream* p_pStream, E_PropertyType p_eType, const char* p_szName,
                                                char** p_pText, const char* p_szGroup)
{
    // The stream works on a buffer of fixed size, so the owned string is copied in and out, and
    // its text is limited to Property::kTextSize.
    char szBuffer[Property::kTextSize] = {};
    const bool bPersistent = IsPropertyPersistent(p_szName);
    // The owned string is replaced only when the stream holds the property; otherwise an apply
    // leaves the pointer and its text alone.
    if (p_pStream->m_iMode == PropertyStream::MODE_APPLY && p_pStream->GetProperty(p_szName)) {
        p_pStream->Serialize(p_eType, p_szName, szBuffer, nullptr, bPersistent, p_szGroup);
        // *p_pText must be null or come from new[], since it is released here; an empty value is
        // then kept as null.
        delete[] * p_pText;
        *p_pText = szBuffer[0] ? str::dup(szBuffer) : nullptr;
        return;
    }
    str::cpy(szBuffer, sizeof(szBuffer), *p_pText ? *p_pText : "");
    p_pStream->Serialize(p_eType, p_szName, szBuffer, nullptr, bPersistent, p_szGroup);
}

}  // namespace ent
