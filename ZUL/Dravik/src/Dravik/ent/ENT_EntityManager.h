#ifndef ENT_ENTITYMANAGER_H
#define ENT_ENTITYMANAGER_H

#include "ent/ENT_Entity.h"
#include "math/MATH_Vec2D.h"

namespace ent {

// The root of a scene: loads a scene file (a tree of typed entity nodes,
// each with a property block) into entities, saves a tree back, keeps ids
// unique across loads, rewrites links to missing entities and finds the
// topmost 2D entity under a point.
class EntityManager : public Entity {
public:
    static unsigned s_uiEntityManagerTypeID;
    // The counter from which every entity constructor takes its id.
    static int32_t m_iCurrentEntityID;

    EntityManager();
    ~EntityManager() override;

    // Restarts entity ids at 0, then destroys the scene.
    void Uninit() override;
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "EntityManager"; }
    using Entity::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiEntityManagerTypeID; }

    // Reads a scene file into the manager ("Game" root) or, with the
    // as-child flag or a "node" root, as a child of the manager.
    virtual bool Load(const char* p_szPath, bool p_bAsChild);
    // Writes the root (the manager when null); false when the file could
    // not be written.
    bool Save(const char* p_szPath, Entity* p_pRoot);

    static Entity* ReadEntity(EntityManager* p_pManager, const xml::Element* p_pElement, Entity* p_pParent);
    static Entity* ReadEntity(EntityManager* p_pManager, const char* p_szPath, Entity* p_pParent);
    void WriteEntity(xml::Writer* p_pWriter, Entity* p_pEntity);
    // Sets to -1 every link of the stream (top level) that names no entity of
    // the manager's tree.
    void RemoveMissingLinks(PropertyStream* p_pStream);
    static void GetMaxEntityID(Entity* p_pEntity, int& p_iMaximum);
    Entity* GetSelectedEntity(const math::Vec2D& p_vPoint, bool p_bPixelTest);
    Entity* GetSelectedEntity(Entity* p_pEntity, const math::Vec2D& p_vPoint, bool p_bPixelTest);

private:
    static Entity* ReadEntityAt(EntityManager* p_pManager, const xml::Element* p_pElement, Entity* p_pParent,
                                int p_iDepth);
};

}  // namespace ent

#endif
