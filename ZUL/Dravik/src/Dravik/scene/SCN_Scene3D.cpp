#include "scene/SCN_Scene3D.h"

#include "gfx/common/GFX_State.h"
#include "GLO_Logger.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_Node.h"

namespace scene {

Scene3D::Scene3D()
    : m_lDirectionalLights(mem::g_pCurrentHeap, nullptr, 16),
      m_lLights(mem::g_pCurrentHeap, nullptr, 16),
      m_lActors(mem::g_pCurrentHeap, nullptr, 16),
      m_lTextNodes(mem::g_pCurrentHeap, nullptr, 16),
      m_registry(),
      m_aAmbient{},
      m_pCuller(nullptr)
{
}

Scene3D::~Scene3D()
{
    CleanUp();
}

void Scene3D::Detach(Node* p_pNode)
{
    m_registry.Remove(p_pNode);
    // A node is filed under one kind; looking in every list costs little in
    // the small scenes this holds and never leaves a pointer behind.
    m_lActors.Remove(static_cast<void*>(p_pNode));
    m_lDirectionalLights.Remove(static_cast<void*>(p_pNode));
    m_lLights.Remove(static_cast<void*>(p_pNode));
    m_lTextNodes.Remove(static_cast<void*>(p_pNode));
    if (Node* parent = p_pNode->GetParent()) parent->RemoveChild(p_pNode);
}

void Scene3D::DestroyNode(Node* p_pNode, bool p_bRecursive)
{
    if (!p_pNode) return;
    const bool bOwned = !p_pNode->IsParentOwned();
    if (bOwned) Detach(p_pNode);
    if (p_bRecursive) {
        Node* child = p_pNode->GetFirstChild();
        while (child) {
            // Destroying a child unlinks it (or leaves it, when its parent
            // owns it); its next sibling is untouched either way.
            Node* next = child->GetNextSibling();
            DestroyNode(child, true);
            child = next;
        }
    }
    if (bOwned) delete p_pNode;
}

void Scene3D::CleanUp()
{
    ZUL::HashTable<Node*>& table = m_registry.m_table;
    for (uint32_t s = table.FirstSlot(); s < table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
        DestroyNode(table.ValueAt(s), true);
    }
    m_registry.Clear();
    // The scene also owns listed nodes that never got a name (a refused
    // registration): without this they would outlive it.
    ZUL::LinkedList* lists[4] = {&m_lActors, &m_lDirectionalLights, &m_lLights, &m_lTextNodes};
    for (ZUL::LinkedList* list : lists) {
        while (list->GetCount() > 0) {
            Node* node = static_cast<Node*>(*list->First());
            list->Remove(list->First());
            if (!node->IsParentOwned()) DestroyNode(node, true);
        }
    }
}

Actor* Scene3D::CreateActor(const char* p_sDefinition, const char* p_sNodeName, const math::Vec3D&, const math::Vec3D&)
{
    Actor* a = new Actor(this, p_sDefinition);
    // A refused name leaves the actor unregistered but listed, so the scene
    // still owns and deletes it.
    if (!m_registry.Add(a, p_sNodeName))
        dravik::Logger::LogWarning("Scene: actor %s got no unique name", p_sNodeName ? p_sNodeName : p_sDefinition);
    m_lActors.PushBack(static_cast<Node*>(a));
    return a;
}

void Scene3D::SelectLOD(Camera3D* p_pCamera)
{
    for (ZUL::ListIterator it = m_lActors.First(); !it.IsEnd(); ++it)
        static_cast<Actor*>(static_cast<Node*>(*it))->SelectLOD(p_pCamera);
}

void Scene3D::Render()
{
    for (ZUL::ListIterator it = m_lActors.First(); !it.IsEnd(); ++it) {
        Node* actor = static_cast<Node*>(*it);
        if (!actor->GetParent()) actor->Render();
    }
    for (ZUL::ListIterator it = m_lTextNodes.First(); !it.IsEnd(); ++it) static_cast<Node*>(*it)->Render();
    // The render state keeps the ambient colour in its per-view block.
    if (gfx::State* state = gfx::State::m_pInstance) {
        math::Vec4D& ambient = state->m_PerViewParams.g_vGlobalAmbient;
        ambient.x = m_aAmbient[0];
        ambient.y = m_aAmbient[1];
        ambient.z = m_aAmbient[2];
    }
}

}  // namespace scene
