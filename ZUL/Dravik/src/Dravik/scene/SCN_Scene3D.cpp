#include "scene/SCN_Scene3D.h"

#include "gfx/common/GFX_State.h"
#include "GLO_Logger.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_DebugLines.h"
#include "scene/SCN_Node.h"
#include "scene/SCN_TextNode.h"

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

void Scene3D::RenderText(Camera3D* p_pCamera)
{
    if (!p_pCamera) return;
    for (ZUL::ListIterator it = m_lTextNodes.First(); !it.IsEnd(); ++it)
        static_cast<TextNode*>(static_cast<Node*>(*it))->Render(p_pCamera);
}

void Scene3D::AddTextNode(TextNode* p_pNode, const char* p_sName)
{
    if (!p_pNode) return;
    m_registry.Add(p_pNode, p_sName);
    m_lTextNodes.PushBack(static_cast<void*>(static_cast<Node*>(p_pNode)));
}

void Scene3D::DumpNodesBoundingBox(DebugLines* p_pLines)
{
    if (!p_pLines) return;
    const gfx::Color4b kLight = {0, 255, 0, 255};
    const gfx::Color4b kOther = {255, 0, 0, 255};
    // Corner i has x from bit 0, y from bit 1, z from bit 2 (0 min, 1 max);
    // an edge joins two corners that differ in one bit.
    static const uint8_t kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    ZUL::HashTable<Node*>& table = m_registry.m_table;
    for (uint32_t s = table.FirstSlot(); s < table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
        Node* node = table.ValueAt(s);
        if (!node) continue;
        const math::AxisAlignedBox box = *node->GetBoundingBoxTransformed();
        // An empty box holds its sentinel corners, not a place in the scene.
        if (IsEmptyBox(box)) continue;
        const gfx::Color4b colour = node->GetType() == NODE_TYPE_LIGHT ? kLight : kOther;
        math::Vec3D corners[8];
        for (int i = 0; i < 8; ++i) {
            corners[i] = math::Vec3D((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                     (i & 4) ? box.max.z : box.min.z);
        }
        for (const auto& e : kEdges) {
            const math::Vec3D& a = corners[e[0]];
            const math::Vec3D& b = corners[e[1]];
            p_pLines->AddLine(a.x, a.y, a.z, b.x, b.y, b.z, colour);
        }
    }
}

}  // namespace scene
