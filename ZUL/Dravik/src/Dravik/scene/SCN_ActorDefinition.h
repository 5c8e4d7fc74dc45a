#ifndef SCN_ACTORDEFINITION_H
#define SCN_ACTORDEFINITION_H

// An actor-definition file parsed once per path and shared by every actor
// made from it: base meshes with their LOD meshes, LOD distances, animation
// descriptors with their events and resources, material instances, private
// materials and node bindings. Also the ".mesh" replacement record.

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "math/MATH_Vec2D.h"
#include "scene/SCN_Animation.h"

namespace gfx {
class Animation;
class Material;
class MaterialInstance;
class Mesh;
}  // namespace gfx

namespace xml {
class Element;
}

namespace scene {

class Node;

// One "bind" element: the nodes of a name (below the given ancestors) take
// the named material instance.
struct BindNodeDescriptor {
    BindNodeDescriptor();
    ~BindNodeDescriptor();
    BindNodeDescriptor(const BindNodeDescriptor&) = delete;
    BindNodeDescriptor& operator=(const BindNodeDescriptor&) = delete;

    // A deep copy.
    BindNodeDescriptor* Copy() const;
    // With no ancestors every node; otherwise the node's parent, grandparent,
    // ... must carry the ancestor names in order (case-sensitive).
    bool AcceptsNode(const Node* p_pNode) const;

    char* m_sNodeName;
    char* m_sBindName;      // null when none
    char* m_sMaterialName;  // empty text when the attribute is absent
    char** m_ppAncestors;   // nearest first; null when none
    int m_iAncestorCount;
};

// One base mesh: the mesh of LOD level 0 and one per further level.
struct BaseMeshDefinition {
    BaseMeshDefinition(const ZUL::sptr<gfx::Mesh>& p_spMesh, const char* p_sName);
    ~BaseMeshDefinition();
    BaseMeshDefinition(const BaseMeshDefinition&) = delete;
    BaseMeshDefinition& operator=(const BaseMeshDefinition&) = delete;

    ZUL::List<ZUL::sptr<gfx::Mesh>> m_lMeshes;
    char* m_sName;
};

// Bindings by node name: lists of BindNodeDescriptor*, owned with their
// descriptors.
typedef ZUL::HashTable<ZUL::LinkedList*> BindingTable;
void AddBinding(BindingTable& p_table, BindNodeDescriptor* p_pDescriptor);
void CopyBindings(BindingTable& p_to, const BindingTable& p_from);
void FreeBindings(BindingTable& p_table);

struct ActorDefinition {
    ActorDefinition();
    ~ActorDefinition();
    ActorDefinition(const ActorDefinition&) = delete;
    ActorDefinition& operator=(const ActorDefinition&) = delete;

    // The value under a name without entering an empty one (null or 0 when
    // the name is absent).
    gfx::Animation* FindResource(const char* p_sName) const;
    ZUL::sptr<gfx::Animation> GetResource(const char* p_sName) const;
    ZUL::sptr<gfx::MaterialInstance> GetInstance(const char* p_sName) const;
    bool HasInstance(const char* p_sName) const;
    bool IsCloned(const char* p_sName) const;
    Animation::AnimationDescriptor* GetDescriptor(const char* p_sName) const;

    ZUL::HashTable<Animation::AnimationDescriptor*> m_descriptors;
    ZUL::HashTable<ZUL::sptr<gfx::MaterialInstance>> m_instances;
    ZUL::HashTable<bool> m_cloneFlags;
    ZUL::List<ZUL::sptr<gfx::Material>> m_lMaterials;
    char* m_sMaterialsFile;
    char* m_sName;
    ZUL::List<BaseMeshDefinition*> m_lBaseMeshes;
    ZUL::HashTable<ZUL::sptr<gfx::Animation>> m_resources;
    int m_iRefCount;
    BindingTable m_bindings;
    ZUL::List<math::Vec2D> m_lLODDistances;
};

// A base mesh replaced at run time by another model (Actor::ReplaceBaseMesh).
struct ReplacementMesh {
    ReplacementMesh(const char* p_sBaseMesh, const char* p_sPath);
    ~ReplacementMesh();
    ReplacementMesh(const ReplacementMesh&) = delete;
    ReplacementMesh& operator=(const ReplacementMesh&) = delete;

    char* m_sBaseMeshName;
    ZUL::HashTable<ZUL::sptr<gfx::MaterialInstance>> m_instances;
    BindingTable m_bindings;
    char* m_sPath;
};

// Descriptor helpers shared with the actor's own animation resources.
void FreeDescriptor(Animation::AnimationDescriptor* p_pDescriptor);

// Parses an actor-definition file into p_pDefinition (false when the file
// has no element: the definition then stays empty). Used by
// Actor::LoadActorDefinition.
bool ParseActorDefinition(ActorDefinition* p_pDefinition, const char* p_sPath);
// Reads a ".mesh" file into the replacement and returns its model path
// (owned copy, null when none).
char* ParseReplacementMesh(ReplacementMesh* p_pReplacement, const char* p_sPath);
// Parses one "do" text into an event (command and arguments).
void ParseEventCommand(Animation::EventDescriptor* p_pEvent, const char* p_sDo);
// Whether a path from content may be opened: relative and without "..".
bool IsContentPathSafe(const char* p_sPath);

}  // namespace scene

#endif
