#ifndef ENT_ENTITY_H
#define ENT_ENTITY_H

#include <cstdint>

#include "ZUL_List.h"
#include "ent/ENT_ISerializable.h"
#include "ent/ENT_PropertyValues.h"
#include "math/MATH_Fixed.h"

namespace dravik {
class MemoryStream;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace ent {

// The counter from which entity classes take their type ids at start-up.
extern unsigned s_uiNumEntities;

// The type ids of the engine's own entity classes. They are fixed rather
// than drawn from the counter, so that they do not depend on the order in
// which the linker runs the static initialisers; the counter starts above
// them, and classes defined elsewhere take its next values.
enum E_EntityTypeID : unsigned {
    ETID_TEXTURED_QUAD = 0,
    ETID_ENTITY_2D = 1,
    ETID_GROUP_NODE = 2,  // reserved; no class behind it
    ETID_COLOR_QUAD = 3,
    ETID_SPRITE = 4,
    ETID_ENTITY_MANAGER = 5,
    ETID_TEXT_BOX = 6,
    ETID_COUNT = 7
};

// A node of an entity tree: a name, an id, visibility and enabled flags, a
// parent and an ordered list of children. It passes the life-cycle calls
// down the tree and reads and writes its properties as XML or packed data.
// The children are destroyed by Uninit, never by the destructor.
class Entity : public ISerializable {
public:
    static const unsigned kNameSize = 256;

    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    void Serialize(PropertyStream* p_pStream) override;
    virtual void PreInit() {}
    virtual void PostInit() {}
    virtual void LoadToVRAM();
    virtual void Update(math::Fixed p_fDeltaTime);
    virtual void Render();
    virtual void UnloadFromVRAM();
    virtual void Uninit();
    virtual void Reload() {}
    virtual void InitLinks();
    virtual void SetDefaultName();
    virtual void ResolveConnections() {}
    virtual const char* GetTypeName() const { return "Entity"; }
    virtual bool IsA(unsigned int p_uTypeID) const { return p_uTypeID == GetTypeID(); }
    virtual bool IsA(const char* p_szTypeName) const;
    virtual unsigned GetTypeID() const { return 0xFFFFFFFFu; }
    virtual void AddChild(Entity* p_pChild);
    virtual void SetVisible(bool p_bVisible) { m_bVisible = p_bVisible; }
    virtual void SetEnabled(bool p_bEnabled) { m_bEnabled = p_bEnabled; }
    virtual unsigned GetVRAMSize() { return 0; }
    virtual void WriteProperties(xml::Writer* p_pWriter);
    virtual void WriteProperties(dravik::MemoryStream* p_pStream);
    // The given stream (or a local one) is set to apply mode, filled and
    // applied; a given stream keeps its properties afterwards.
    virtual void ReadProperties(const xml::Element* p_pElement, PropertyStream* p_pStream);
    virtual void ReadProperties(dravik::MemoryStream* p_pData, PropertyStream* p_pStream);
    // A class that answers false for a field keeps it out of saved files.
    virtual bool IsPropertyPersistent(const char* p_szName) const;
    virtual bool PropertiesNeedRefreshed() const { return m_bPropertiesNeedRefreshed; }
    virtual void SetPropertiesNeedRefreshed(bool p_bNeed) { m_bPropertiesNeedRefreshed = p_bNeed; }
    virtual bool NeedsUpdate() { return true; }

    // Depth-first, pre-order searches of the subtree below this entity.
    Entity* GetChildByID(int p_iID) const;
    Entity* GetChildByName(const char* p_szName) const;
    void RemoveChild(Entity* p_pChild, bool p_bKeepOrder);
    void AddChildBefore(Entity* p_pChild, Entity* p_pBefore);
    // The direct child of that name, or a new one made by the entity factory.
    Entity* AddAutoChild(const char* p_szTypeName, const char* p_szName);
    // This entity or its nearest ancestor of the type.
    Entity* FindPrecursor(unsigned int p_uTypeID);
    Entity* FindPrecursor(const char* p_szTypeName);
    // This entity or the first of the type in its subtree (pre-order).
    Entity* FindSuccessor(unsigned int p_uTypeID);
    Entity* FindSuccessor(const char* p_szTypeName);
    // Declares a text field held as an owned string (null meaning empty).
    void SerialiseAndAllocateStringProperty(PropertyStream* p_pStream, E_PropertyType p_eType, const char* p_szName,
                                            char** p_pText, const char* p_szGroup);

    // Sets the name (at most 255 characters) and the hash of its lower case.
    void SetName(const char* p_szName);
    const char* GetName() const { return m_szName; }
    uint32_t GetNameHash() const { return m_uNameHash; }
    int GetID() const { return m_iID; }
    Entity* GetParent() const { return m_pParent; }
    unsigned GetChildCount() const { return m_lChildren.GetCount(); }
    Entity* GetChild(unsigned p_uIndex) const;
    bool IsVisible() const { return m_bVisible; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsInVRAM() const { return m_bInVRAM; }

    Entity* m_pParent;
    ZUL::List<Entity*> m_lChildren;
    bool m_bVisible;
    int32_t m_iID;
    char m_szName[kNameSize];
    uint32_t m_uNameHash;
    bool m_bEnabled;
    bool m_bSaveWithParent;
    bool m_bInVRAM;
    bool m_bPropertiesNeedRefreshed;

protected:
    void UpdateNameHash();
};

}  // namespace ent

#endif
