/*
 * Builds a drawable node tree from a shared, reference-counted definition and manages its levels
 * of detail, materials, lights and base-mesh replacements. The constructor takes a reference to
 * the definition, copies its bindings, creates a root per LOD level and hangs the mesh nodes below
 * those roots. SelectLOD picks the root that Render draws, so it has to run before Render for the
 * choice to follow the camera. Mesh nodes get their material through ChooseMaterial, which
 * consults replacement records before the definition; changed bindings reach existing nodes
 * through RefreshMaterials.
 */
#include "scene/SCN_Actor.h"

#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/common/GFX_LightingParams.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_VertexDefinition.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_AnimationTrack.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_RenderableNode.h"
#include "scene/SCN_Scene3D.h"

namespace scene {

// Shared by the actors: the first load creates the table, and releasing the last definition in it
// deletes it again.
ZUL::HashTable<ActorDefinition*>* Actor::m_pDefinitions = nullptr;

namespace {

void DestroyTree(Node* p_pNode);

// Unlinks and destroys the nodes below p_pNode that are not parent-owned
// (with everything below them); parent-owned ones stay for their parent's
// destructor, but what hangs below them is looked at too.
void DestroyUnownedBelow(Node* p_pNode)
{
    for (Node* c = p_pNode->GetFirstChild(); c;) {
        // The sibling is fetched first, because the current node may be unlinked and deleted
        // below.
        Node* next = c->GetNextSibling();
        if (c->IsParentOwned()) {
            DestroyUnownedBelow(c);
        } else {
            p_pNode->RemoveChild(c);
            DestroyTree(c);
        }
        c = next;
    }
}

// Deletes a subtree of an actor that has no scene to destroy its nodes that
// are not parent-owned (the plain mesh nodes, a replaced base mesh).
void DestroyTree(Node* p_pNode)
{
    // Nodes that are not parent-owned have to go while the tree can still be walked; the delete
    // then leaves the owned ones to the destructor.
    DestroyUnownedBelow(p_pNode);
    delete p_pNode;
}

}  // namespace

// ---- definitions ---------------------------------------------------------------

ActorDefinition* Actor::FindDefinition(const char* p_sPath)
{
    // A null path is looked up as the empty string, the same key LoadActorDefinition stores it
    // under.
    ActorDefinition* d = nullptr;
    if (m_pDefinitions == nullptr || !m_pDefinitions->TryGetValue(p_sPath ? p_sPath : "", d)) return nullptr;
    return d;
}

void Actor::LoadActorDefinition(const char* p_sPath)
{
    const char* sKey = p_sPath ? p_sPath : "";
    // A definition already loaded only gains a reference. A new one is not counted up here and
    // starts with the count it was constructed with.
    if (ActorDefinition* pFound = FindDefinition(sKey)) {
        ++pFound->m_iRefCount;
        return;
    }
    ActorDefinition* d = new ActorDefinition();
    d->m_sName = str::dup(sKey);
    if (m_pDefinitions == nullptr) m_pDefinitions = new ZUL::HashTable<ActorDefinition*>(mem::g_pCurrentHeap);
    ParseActorDefinition(d, sKey);
    (*m_pDefinitions)[sKey] = d;
}

// Gives up one reference and removes the definition with the last one. Both the actor's destructor
// and UnloadActorDefinition end here, so each load must be matched by exactly one release.
void Actor::ReleaseDefinition(ActorDefinition* p_pDefinition)
{
    if (p_pDefinition == nullptr) return;
    if (--p_pDefinition->m_iRefCount > 0) return;
    // The entry is removed before the delete because the key used to find it is the definition's
    // own name string.
    if (m_pDefinitions != nullptr) m_pDefinitions->Remove(p_pDefinition->m_sName);
    delete p_pDefinition;
    if (m_pDefinitions != nullptr && m_pDefinitions->GetCount() == 0) {
        delete m_pDefinitions;
        m_pDefinitions = nullptr;
    }
}

// Undoes one LoadActorDefinition call. Actors hold references of their own, so a definition still
// in use survives this. Without a table an error is logged, while an unknown path is ignored
// silently.
void Actor::UnloadActorDefinition(const char* p_sPath)
{
    if (m_pDefinitions == nullptr) {
        dravik::Logger::LogError("Trying to unload actor definition when not loaded");
        return;
    }
    ActorDefinition* d = FindDefinition(p_sPath);
    if (d == nullptr) return;
    ReleaseDefinition(d);
}

// ---- construction --------------------------------------------------------------

Actor::Actor(Scene3D* p_pScene, const char* p_sDefinition)
    : Node(p_pScene, false),
      m_animations(mem::g_pCurrentHeap),
      m_lTracks(64, mem::g_pCurrentHeap),
      m_bDirectSampling(1),
      m_pDefinition(nullptr),
      m_sDefinitionName(str::dup(p_sDefinition ? p_sDefinition : "")),
      m_pAttachedLight(nullptr),
      m_iAttachedLightCount(0),
      m_lLODRoots(64, mem::g_pCurrentHeap),
      m_replacements(mem::g_pCurrentHeap),
      m_iSelectedLOD(0),
      m_bindings(mem::g_pCurrentHeap)
{
    // Loading takes this actor's reference. It stores an entry whatever the parser made of the
    // file, so the lookup that follows finds one and can be dereferenced.
    LoadActorDefinition(m_sDefinitionName);
    m_pDefinition = FindDefinition(m_sDefinitionName);
    ActorDefinition& def = *m_pDefinition;
    // The actor works on its own table, which ChangeMaterialBinding edits and the destructor
    // frees; the definition's table stays as parsed.
    CopyBindings(m_bindings, def.m_bindings);

    for (uint32_t s = def.m_descriptors.FirstSlot(); s < def.m_descriptors.EndSlot();
         s = def.m_descriptors.NextSlot(int(s))) {
        Animation::AnimationDescriptor* d = def.m_descriptors.ValueAt(s);
        if (d == nullptr) continue;
        const gfx::Animation* pResource = def.FindResource(d->m_szName);
        // A descriptor without a matching resource still gets an animation, with a null path.
        Animation* a = new Animation(d, pResource ? pResource->m_szPath : nullptr);
        a->m_iMode = d->m_iPlayMode;
        for (int e = 0; e < d->m_iEventCount; ++e)
            a->AddCallback(this, &Actor::_AnimReachedCallback, Animation::CALLBACK_FRAME_EVENT,
                           unsigned(d->m_pEvents[e].m_iFrame));
        // A second descriptor of the same name replaces the first animation, which is deleted here
        // so that it does not leak.
        Animation*& slot = m_animations[d->m_szName];
        delete slot;
        slot = a;
    }

    // Two distances make three levels: nearer than the first, between them, and beyond the second.
    // Adding the roots in level order makes the index in the list equal to the level.
    const unsigned uLevels = def.m_lLODDistances.GetCount() + 1;
    for (unsigned l = 0; l < uLevels; ++l) m_lLODRoots.Add(GetLODRootChild(l, true));

    for (uint32_t b = 0; b < def.m_lBaseMeshes.GetCount(); ++b) {
        BaseMeshDefinition* base = def.m_lBaseMeshes[b];
        for (uint32_t j = 0; j < base->m_lMeshes.GetCount(); ++j) {
            const ZUL::sptr<gfx::Mesh>& mesh = base->m_lMeshes[j];
            // A base mesh with more meshes than LOD levels: the extra meshes
            // have no level to draw in and are left out.
            if (j >= uLevels) {
                dravik::Logger::LogWarning("Actor %s: base mesh %s has more meshes than LOD levels", m_sDefinitionName,
                                           base->m_sName);
                break;
            }
            // A missing mesh leaves its level without this base mesh; the meshes after it keep
            // their own levels.
            if (!mesh) continue;
            Node* pBase = new Node(m_pScene, true);
            m_lLODRoots[j]->AddChild(pBase);
            // The base mesh's name is what ChooseMaterial finds a replacement record by, and what
            // ReplaceBaseMesh finds the old node by.
            pBase->SetName(base->m_sName);
            for (unsigned n = 0; n < mesh->GetNumNodes(); ++n) {
                AddMeshNode(pBase, mesh->GetNode(n), mesh, j);
                const math::AxisAlignedBox box = mesh->CalculateBoundingBox();
                if (!IsEmptyBox(box)) {
                    // The first box that is not empty is taken as it is, since the corners of an
                    // empty box must not enter the minimum and maximum. Later ones widen it: x
                    // from -1 to 2 joined with -3 to 1 gives -3 to 2.
                    if (IsEmptyBox(m_boundingBox)) {
                        m_boundingBox = box;
                    } else {
                        m_boundingBox.min =
                            math::Vec3D(box.min.x < m_boundingBox.min.x ? box.min.x : m_boundingBox.min.x,
                                        box.min.y < m_boundingBox.min.y ? box.min.y : m_boundingBox.min.y,
                                        box.min.z < m_boundingBox.min.z ? box.min.z : m_boundingBox.min.z);
                        m_boundingBox.max =
                            math::Vec3D(box.max.x > m_boundingBox.max.x ? box.max.x : m_boundingBox.max.x,
                                        box.max.y > m_boundingBox.max.y ? box.max.y : m_boundingBox.max.y,
                                        box.max.z > m_boundingBox.max.z ? box.max.z : m_boundingBox.max.z);
                    }
                }
            }
        }
    }
    m_lTracks.Add(new AnimationTrack(nullptr, math::Fixed(1)));
    m_pAttachedLight = nullptr;
}

Actor::~Actor()
{
    // The actor leaves the octree cell and the scene's list before its contents are torn down, so
    // neither is left pointing at it.
    OctreeSceneManager::RemoveFromCell(this);
    if (m_pScene != nullptr) m_pScene->m_lActors.Remove(static_cast<Node*>(this));
    delete[] m_sDefinitionName;
    for (uint32_t i = 0; i < m_lTracks.GetCount(); ++i) delete m_lTracks[i];
    for (uint32_t s = m_animations.FirstSlot(); s < m_animations.EndSlot(); s = m_animations.NextSlot(int(s)))
        delete m_animations.ValueAt(s);
    // The values were deleted just above, so the table is emptied before it can be read with
    // dangling pointers.
    m_animations.Clear();
    for (uint32_t s = m_replacements.FirstSlot(); s < m_replacements.EndSlot(); s = m_replacements.NextSlot(int(s)))
        delete m_replacements.ValueAt(s);
    FreeBindings(m_bindings);
    // LOD roots are not parent-owned: they go with the actor all the same,
    // so a non-recursive destroy leaves none behind. The live child list is
    // walked (a recursive destroy may have taken them already).
    for (Node* c = m_pFirstChild; c;) {
        // Destroying the root unlinks it, so the next sibling has to be read beforehand.
        Node* next = c->GetNextSibling();
        if (c->GetType() == NODE_TYPE_LOD && !c->IsParentOwned()) {
            if (m_pScene != nullptr) {
                m_pScene->DestroyNode(c, true);
            } else {
                RemoveChild(c);
                DestroyTree(c);
            }
        }
        c = next;
    }
    m_lLODRoots.Clear();
    // The definition goes last: the animations were built on its descriptors and the mesh nodes on
    // its meshes, and this may be the final reference.
    ReleaseDefinition(m_pDefinition);
    m_pDefinition = nullptr;
}

// Finds the root of a level by its generated name, such as "_LOD_0" for level 0. A node of that
// name but of another type does not count. When none is found the result is null, or a new root if
// creation is asked for.
Actor::LODNode* Actor::GetLODRootChild(unsigned p_uLevel, bool p_bCreate)
{
    // Sixteen characters hold the prefix, ten digits and the terminator.
    char name[16];
    str::print(name, sizeof(name), "_LOD_%d", int(p_uLevel));
    Node* found = FindDescendant(name);
    if (found != nullptr && found->GetType() == NODE_TYPE_LOD) return static_cast<LODNode*>(found);
    if (!p_bCreate) return nullptr;
    LODNode* root = new LODNode(m_pScene);
    AddChild(root);
    root->SetName(name);
    return root;
}

void Actor::AddMeshNode(Node* p_pParent, const gfx::Mesh::MeshNode* p_pMeshNode, const ZUL::sptr<gfx::Mesh>& p_spMesh,
                        unsigned p_uLevel)
{
    // Any missing input ends this branch without creating a node.
    if (p_pParent == nullptr || p_pMeshNode == nullptr || !p_spMesh) return;
    Node* pNew = nullptr;
    gfx::SubMesh* pSub = nullptr;
    // Only a node of kind 0 with a non-negative index can refer to a sub-mesh; the others fall
    // through to the plain node below.
    if (p_pMeshNode->kind == 0 && p_pMeshNode->subMeshIndex >= 0)
        pSub = p_spMesh->GetSubMeshWithIndex(unsigned(p_pMeshNode->subMeshIndex));
    if (pSub != nullptr) {
        RenderableNode* r = new RenderableNode(m_pScene, true);
        r->SetSubMesh(pSub);
        p_pParent->AddChild(r);
        r->SetName(p_pMeshNode->name);
        // This must follow SetSubMesh and AddChild: ChooseMaterial may read the sub-mesh's vertex
        // declaration, and it climbs the parents to find the base mesh.
        ChooseMaterial(r, p_pMeshNode->name, p_pMeshNode->materialName);
        if (!pSub->IsSkinned()) r->SetBaseMatrix(p_pMeshNode->matrix);
        pNew = r;
    } else {
        // A plain node, or a geometry node whose sub-mesh index lies past
        // the mesh's parts (nothing to draw). It is not parent-owned: the
        // scene destroys it with the actor's branch.
        pNew = new Node(m_pScene, false);
        p_pParent->AddChild(pNew);
        pNew->SetName(p_pMeshNode->name);
    }
    // The children hang below the node just made, so the actor's branch repeats the hierarchy of
    // the mesh.
    for (ZUL::ListIterator it = p_pMeshNode->children.First(); !it.IsEnd(); ++it)
        AddMeshNode(pNew, static_cast<const gfx::Mesh::MeshNode*>(*it), p_spMesh, p_uLevel);
}

// ---- LOD and drawing -----------------------------------------------------------

void Actor::SelectLOD(Camera3D* p_pCamera)
{
    // Without distances there is a single level, and without a camera nothing to measure from; the
    // current selection then stays.
    const uint32_t n = m_pDefinition ? m_pDefinition->m_lLODDistances.GetCount() : 0;
    if (n == 0 || p_pCamera == nullptr) return;
    const math::Vec3D cam = p_pCamera->GetPos();
    const int64_t dx = int64_t(cam.x.Raw()) - m_mTransform[12].Raw();
    const int64_t dy = int64_t(cam.y.Raw()) - m_mTransform[13].Raw();
    const int64_t dz = int64_t(cam.z.Raw()) - m_mTransform[14].Raw();
    // Squares compared in 64 bits (32.32): distances from about 181 units
    // on no longer fit 16.16.
    const int64_t d2 = dx * dx + dy * dy + dz * dz;
    // Beyond the last distance no entry matches, and the coarsest level, with index n, remains.
    uint32_t level = n;
    // The first distance greater than the camera's wins, so the list has to be in rising order.
    // With distances 10 and 30, a camera 20 away gives level 1 and one 40 away gives level 2. At
    // exactly 10 the comparison fails and level 1 is chosen.
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t l = m_pDefinition->m_lLODDistances[i].x.Raw();
        if (l * l > d2) {
            level = i;
            break;
        }
    }
    m_iSelectedLOD = int(level);
}

void Actor::Render()
{
    if (!m_bVisible) return;
    // Culling applies only to an actor without a manual transform whose scene has a culler;
    // otherwise it is drawn whenever visible.
    if (!m_bManualTransform && m_pScene != nullptr && m_pScene->m_pCuller != nullptr &&
        !m_pScene->m_pCuller->Accept(this))
        return;
    // A selection outside the list gives null, and then no LOD root is drawn.
    Node* selected = (m_iSelectedLOD >= 0 && uint32_t(m_iSelectedLOD) < m_lLODRoots.GetCount())
                         ? m_lLODRoots[uint32_t(m_iSelectedLOD)]
                         : nullptr;
    for (Node* c = m_pFirstChild; c; c = c->GetNextSibling()) {
        // Only LOD roots are filtered; other direct children are drawn at any level.
        if (c->GetType() == NODE_TYPE_LOD && c != selected) continue;
        c->Render();
    }
}

// ---- materials -----------------------------------------------------------------

void Actor::ChooseMaterial(RenderableNode* p_pNode, const char* p_sNodeName, const char* p_sMaterialName)
{
    if (p_pNode == nullptr || m_pDefinition == nullptr) return;
    ActorDefinition& def = *m_pDefinition;
    // Climbs to the base-mesh node, the one directly below a LOD root. For "_LOD_0" over "body"
    // over "arm", a start at "arm" ends at "body", whose name then selects the replacement record.
    // The counter bounds the climb.
    Node* base = p_pNode;
    for (int guard = 0; base != nullptr && guard < 4096; ++guard) {
        Node* parent = base->GetParent();
        if (parent == nullptr || (parent->GetName() && str::sub(parent->GetName(), "_LOD_")) ||
            parent->GetParent() == nullptr)
            break;
        base = parent;
    }
    ReplacementMesh* pReplacement = nullptr;
    if (base != nullptr && base->GetName() != nullptr) m_replacements.TryGetValue(base->GetName(), pReplacement);
    // A replacement's bindings take the place of the actor's own for its nodes; the two tables are
    // not merged.
    BindingTable& bindings = pReplacement ? pReplacement->m_bindings : m_bindings;

    const char* sMaterial = p_sMaterialName;
    ZUL::LinkedList* list = nullptr;
    // The first binding that accepts the node overrides the material named by the mesh, so the
    // order within the list matters.
    if (p_sNodeName != nullptr && bindings.TryGetValue(p_sNodeName, list) && list != nullptr) {
        for (ZUL::ListIterator it = list->First(); !it.IsEnd(); ++it) {
            const BindNodeDescriptor* d = static_cast<const BindNodeDescriptor*>(*it);
            if (d->AcceptsNode(p_pNode)) {
                sMaterial = d->m_sMaterialName;
                break;
            }
        }
    }
    // Without an accepting binding or a name from the caller, the node's material is cleared.
    if (sMaterial == nullptr) {
        DebugPrintf("Material not found: <%s>", "(none)");
        p_pNode->SetMaterial(ZUL::sptr<gfx::MaterialInstance>());
        return;
    }
    // A replacement may name a material that neither it nor the definition has. An instance is
    // then made and stored in the shared definition, where the lookup below and later nodes find
    // it under that name.
    if (pReplacement != nullptr && !pReplacement->m_instances.HasKey(sMaterial) && !def.HasInstance(sMaterial) &&
        gfx::MaterialManager::m_pInstance != nullptr) {
        gfx::MaterialManager* mm = gfx::MaterialManager::m_pInstance;
        const gfx::SubMesh* sub = p_pNode->m_pSubMesh;
        const gfx::VertexDeclaration* decl =
            (sub && sub->m_pVertexDefinition) ? sub->m_pVertexDefinition->GetDeclaration().get() : nullptr;
        ZUL::sptr<gfx::Material> spParent;
        // Geometry with blend indices, blend weights and normals gets the lit skinning material as
        // parent; other geometry gets the material that was named.
        if (decl && decl->HaveAttribute(gfx::ATTR_BLEND_INDICES) && decl->HaveAttribute(gfx::ATTR_BLEND_WEIGHTS) &&
            decl->HaveAttribute(gfx::ATTR_NORMAL))
            spParent = mm->LoadSingleMaterial("dravik/materials/dravik.material:defaultSkinningWithLights", false);
        else
            spParent = mm->GetMaterial(sMaterial);
        if (spParent) {
            ZUL::sptr<gfx::MaterialInstance> spNew(spParent->CreateInstance());
            if (spNew) {
                spNew->SetName(sMaterial);
                def.m_instances[sMaterial] = spNew;
            }
        }
    }
    ZUL::sptr<gfx::MaterialInstance> spInstance;
    // The replacement's instance has priority. Only when it has none, or a null one, is the
    // definition asked.
    if (pReplacement != nullptr && pReplacement->m_instances.TryGetValue(sMaterial, spInstance) && spInstance) {
        // the replacement's instance, never copied
    } else {
        spInstance = def.GetInstance(sMaterial);
        // A material marked as cloned gives each node an instance of its own, while the others
        // share the definition's.
        if (spInstance && def.IsCloned(sMaterial)) spInstance = spInstance->Clone();
    }
    // A failed lookup is reported, and the null instance is still set, so the node does not keep
    // its former material.
    if (!spInstance) DebugPrintf("Material not found: <%s>", sMaterial);
    p_pNode->SetMaterial(spInstance);
}

// Chooses materials again for renderable nodes that a binding in the actor's table accepts. Nodes
// without such a binding keep what they have, since the material name from their mesh is not
// available here.
void Actor::RefreshMaterials()
{
    // The walk covers every branch below the actor (a walk rooted at its
    // first child would see that child's subtree only).
    for (DescendantIterator it(this, NODE_TYPE_RENDERABLE); *it; ++it) {
        RenderableNode* r = static_cast<RenderableNode*>(*it);
        ZUL::LinkedList* list = nullptr;
        if (r->GetName() == nullptr || !m_bindings.TryGetValue(r->GetName(), list) || list == nullptr) continue;
        for (ZUL::ListIterator l = list->First(); !l.IsEnd(); ++l) {
            // No fallback name is passed, because the binding is expected to supply it.
            if (static_cast<const BindNodeDescriptor*>(*l)->AcceptsNode(r)) ChooseMaterial(r, r->GetName(), nullptr);
        }
    }
}

namespace {

// Gives a new material name to the descriptors in a table that carry the bind name. A null bind
// name matches nothing, and a null material is stored as an empty string.
void RebindIn(BindingTable& p_table, const char* p_sBindName, const char* p_sMaterial)
{
    for (uint32_t s = p_table.FirstSlot(); s < p_table.EndSlot(); s = p_table.NextSlot(int(s))) {
        ZUL::LinkedList* list = p_table.ValueAt(s);
        if (list == nullptr) continue;
        for (ZUL::ListIterator it = list->First(); !it.IsEnd(); ++it) {
            BindNodeDescriptor* d = static_cast<BindNodeDescriptor*>(*it);
            if (d->m_sBindName == nullptr || p_sBindName == nullptr || str::cmp(d->m_sBindName, p_sBindName) != 0)
                continue;
            // The old name is freed before the new one is copied, so p_sMaterial must not point
            // into this table.
            delete[] d->m_sMaterialName;
            d->m_sMaterialName = str::dup(p_sMaterial ? p_sMaterial : "");
        }
    }
}

}  // namespace

// Rebinds in the actor's table and in those of its replacements, so that replaced base meshes
// follow too. The nodes are refreshed only afterwards, because ChooseMaterial reads these tables.
void Actor::ChangeMaterialBinding(const char* p_sBindName, const char* p_sMaterialName)
{
    RebindIn(m_bindings, p_sBindName, p_sMaterialName);
    for (uint32_t s = m_replacements.FirstSlot(); s < m_replacements.EndSlot(); s = m_replacements.NextSlot(int(s)))
        if (ReplacementMesh* r = m_replacements.ValueAt(s)) RebindIn(r->m_bindings, p_sBindName, p_sMaterialName);
    RefreshMaterials();
}

// ---- lights --------------------------------------------------------------------

void Actor::AttachLights(Light** p_ppLights, int p_iCount)
{
    // Only the first light is kept and the rest of the array is ignored. The actor does not own
    // it, so it has to outlive the attachment; a count of zero or a null array detaches it.
    if (p_iCount > 0 && p_ppLights != nullptr) {
        m_pAttachedLight = p_ppLights[0];
        m_iAttachedLightCount = 1;
    } else {
        m_pAttachedLight = nullptr;
        m_iAttachedLightCount = 0;
    }
}

// Adds lights only while the parameters hold none, whether set here or by the caller. The scene's
// directional lights come first, so an attached light is used only when they supplied nothing.
void Actor::ApplyLightingParams(gfx::LightingParams* p_pParams)
{
    if (p_pParams == nullptr) return;
    auto any = [p_pParams] {
        return p_pParams->m_uiNumDirectionalLights + p_pParams->m_uiNumPointLights + p_pParams->m_uiNumSpotLights > 0;
    };
    if (m_pScene != nullptr) {
        for (ZUL::ListIterator it = m_pScene->m_lDirectionalLights.First(); !it.IsEnd(); ++it) {
            if (any()) return;
            // The list entry is taken back as a Node pointer before the cast down to Light, so
            // that the address is adjusted along the class hierarchy.
            Light* l = static_cast<Light*>(static_cast<Node*>(*it));
            p_pParams->SetDirectional(l->GetLightData());
        }
    }
    if (m_iAttachedLightCount == 1 && m_pAttachedLight != nullptr) {
        if (any()) return;
        // An attached light that is not a point light is passed on as a spot light.
        if (m_pAttachedLight->GetLightType() == Light::LIGHT_POINT)
            p_pParams->SetPoint(m_pAttachedLight->GetLightData());
        else
            p_pParams->SetSpot(m_pAttachedLight->GetLightData());
    }
}

// ---- base-mesh replacement -----------------------------------------------------

void Actor::ReplaceBaseMesh(const char* p_sBaseMesh, const char* p_sPath)
{
    if (p_sBaseMesh == nullptr || p_sPath == nullptr) return;
    ReplacementMesh* rec = new ReplacementMesh(p_sBaseMesh, p_sPath);
    ZUL::sptr<gfx::Mesh> model;
    // A ".mesh" file describes the replacement: parsing it fills the record and returns the path
    // of the model, a string this method must free. Any other path is taken as the model itself.
    if (str::sub(p_sPath, ".mesh") != nullptr) {
        char* sFile = ParseReplacementMesh(rec, p_sPath);
        if (sFile != nullptr && IsContentPathSafe(sFile) && gfx::MeshManager::m_pInstance != nullptr)
            model = gfx::MeshManager::m_pInstance->CreateMesh(sFile);
        delete[] sFile;
    } else if (IsContentPathSafe(p_sPath) && gfx::MeshManager::m_pInstance != nullptr) {
        model = gfx::MeshManager::m_pInstance->CreateMesh(p_sPath);
    }
    // The record is stored before any node is built, because ChooseMaterial looks it up by the
    // base mesh's name. Replacing the same base mesh again deletes the previous record.
    ReplacementMesh*& slot = m_replacements[p_sBaseMesh];
    delete slot;
    slot = rec;

    // Only the branch of the currently selected level is rebuilt; with no such root, the record
    // alone is kept.
    if (m_iSelectedLOD < 0 || uint32_t(m_iSelectedLOD) >= m_lLODRoots.GetCount()) return;
    LODNode* root = m_lLODRoots[uint32_t(m_iSelectedLOD)];
    if (root == nullptr) return;
    if (Node* old = root->GetChild(p_sBaseMesh)) {
        // The old node is unlinked first, so the lookup by name can no longer return it while it
        // is being destroyed.
        root->RemoveChild(old);
        if (m_pScene != nullptr) {
            // The scene destroys the children with their subtrees, which leaves the old node bare.
            // It is then deleted directly if parent-owned, or handed to the scene if not.
            for (Node* c = old->GetFirstChild(); c;) {
                Node* next = c->GetNextSibling();
                m_pScene->DestroyNode(c, true);
                c = next;
            }
        }
        if (m_pScene == nullptr)
            DestroyTree(old);
        else if (!old->IsParentOwned())
            m_pScene->DestroyNode(old, false);
        else
            delete old;
    }
    // The new base-mesh node is not parent-owned (the one the constructor
    // made is): the scene destroys it with the actor's branch.
    Node* pBase = new Node(m_pScene, false);
    root->AddChild(pBase);
    // It takes the old node's name, so a later replacement and the material lookup both find it.
    // This has to precede AddMeshNode.
    pBase->SetName(p_sBaseMesh);
    // If the model could not be loaded, the empty node stays and the base mesh draws nothing at
    // this level.
    if (model) {
        for (unsigned n = 0; n < model->GetNumNodes(); ++n) AddMeshNode(pBase, model->GetNode(n), model, 0);
    }
}

// Returns null both for an unknown name and for a node that is not renderable, so the cast is made
// only on the matching type.
RenderableNode* Actor::GetSubActor(const char* p_sName)
{
    Node* n = FindDescendant(p_sName);
    return (n != nullptr && n->GetType() == NODE_TYPE_RENDERABLE) ? static_cast<RenderableNode*>(n) : nullptr;
}

void Actor::PrintNode(Node* p_pNode, int p_iDepth)
{
    // The depth limit bounds the recursion; anything deeper than 256 levels is left out of the
    // output.
    if (p_pNode == nullptr || p_iDepth > 256) return;
    for (int i = 0; i < p_iDepth; ++i) DebugPrintf("  ");
    const NodeType t = p_pNode->GetType();
    DebugPrintf("%s [%s]\n", p_pNode->GetName() ? p_pNode->GetName() : "dunno",
                t == NODE_TYPE_RENDERABLE ? "RenderableNode" : (t == NODE_TYPE_ACTOR ? "Actor" : "Node"));
    // The loop relies on a null result past the last child to end.
    for (int i = 0; Node* c = p_pNode->GetChildWithIndex(i); ++i) PrintNode(c, p_iDepth + 1);
}

}  // namespace scene
