/*
 * Keeps a list of type names, creator functions and group names, and builds entities from it by
 * linear search. Registration has to come before creation, since Create sees just what is already
 * in the list. The indexed getters read the same list and answer null past its end.
 */
#include "ent/ENT_EntityFactory.h"

#include "ZUL_String.h"
#include "ent/ENT_Entity.h"
#include "memory/MEM_sys.h"

namespace ent {

EntityFactory* EntityFactory::m_pInstance = nullptr;

EntityFactory::EntityFactory() : m_lCreationInfos(64, mem::g_pCurrentHeap) {}

void EntityFactory::Register(const char* p_szTypeName, Creator p_pCreator, const char* p_szGroupName)
{
    m_lCreationInfos.Add(CreationInfo{p_szTypeName, p_pCreator, p_szGroupName});
}

Entity* EntityFactory::Create(const char* p_szTypeName) const
{
    if (!p_szTypeName) return nullptr;
    for (unsigned i = 0; i < m_lCreationInfos.GetCount(); ++i) {
        const CreationInfo& info = m_lCreationInfos[i];
        // The search ends at the first matching name even when its creator is null or returns
        // null, so a later duplicate is no fallback.
        if (!info.m_szTypeName || !str::equals(info.m_szTypeName, p_szTypeName, false)) continue;
        Entity* pEntity = info.m_pCreator ? info.m_pCreator() : nullptr;
        if (pEntity) pEntity->SetDefaultName();
        return pEntity;
    }
    return nullptr;
}

const char* EntityFactory::GetTypeName(unsigned p_uIndex) const
{
    return p_uIndex < m_lCreationInfos.GetCount() ? m_lCreationInfos[p_uIndex].m_szTypeName : nullptr;
}

const char* EntityFactory::GetGroupName(unsigned p_uIndex) const
{
    return p_uIndex < m_lCreationInfos.GetCount() ? m_lCreationInfos[p_uIndex].m_szGroupName : nullptr;
}

}  // namespace ent
