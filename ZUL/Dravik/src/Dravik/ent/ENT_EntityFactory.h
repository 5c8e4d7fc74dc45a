#ifndef ENT_ENTITYFACTORY_H
#define ENT_ENTITYFACTORY_H

#include "ZUL_List.h"

namespace ent {

class Entity;

// A registry that makes entities from a type name, for scene files and
// Entity::AddAutoChild.
class EntityFactory {
public:
    typedef Entity* (*Creator)();

    // The texts are not copied: they must outlive the factory.
    struct CreationInfo {
        const char* m_szTypeName;
        Creator m_pCreator;
        const char* m_szGroupName;
    };

    static EntityFactory* m_pInstance;

    EntityFactory();
    EntityFactory(const EntityFactory&) = delete;
    EntityFactory& operator=(const EntityFactory&) = delete;

    // No check for duplicates: the first registration of a name wins.
    void Register(const char* p_szTypeName, Creator p_pCreator, const char* p_szGroupName);
    // A new entity of the type (name compared ignoring case), given its
    // default name; null for an unknown or null name. The caller owns it.
    Entity* Create(const char* p_szTypeName) const;
    const char* GetTypeName(unsigned p_uIndex) const;
    const char* GetGroupName(unsigned p_uIndex) const;
    unsigned GetTypeCount() const { return m_lCreationInfos.GetCount(); }

    ZUL::List<CreationInfo> m_lCreationInfos;
};

}  // namespace ent

#endif
