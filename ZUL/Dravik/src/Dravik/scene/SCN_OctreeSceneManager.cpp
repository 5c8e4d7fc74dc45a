/*
 * Files a scene's actors and its point and spot lights in a tree of box-shaped cells, and gives
 * each actor lights whose boxes meet its own. UpdateScene runs the pass: it refiles moved lights,
 * then refiles each moved actor and gathers lights for each actor, moved or not, and last drops
 * empty cells. A node and its cell refer to each other, through m_pOctreeNode and the cell's
 * lists, so the two must change together. The Dump methods draw or print the tree for debugging.
 */
#include "scene/SCN_OctreeSceneManager.h"

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_DebugLines.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_Scene3D.h"

namespace scene {

// Box tests made and passed while gathering lights. UpdateScene resets both before its actor loop,
// so afterwards they hold the figures of that pass.
int OctreeSceneManager::OctreeNode::s_iNumCompare = 0;
int OctreeSceneManager::OctreeNode::s_iNumPass = 0;

namespace {

typedef OctreeSceneManager::OctreeNode Cell;

// In the dumps white outlines cells, red the objects of the chosen cell, blue the objects of cells
// beneath it and green its child cells.
const gfx::Color4b kWhite = {255, 255, 255, 255};
const gfx::Color4b kRed = {255, 0, 0, 255};
const gfx::Color4b kGreen = {0, 255, 0, 255};
const gfx::Color4b kBlue = {0, 0, 255, 255};

// Both boxes lie along the axes, so having the two extreme corners inside means the whole box is
// inside.
bool Contains(const math::AxisAlignedBox& p_cell, const math::AxisAlignedBox& p_box)
{
    return p_cell.ContainsPoint(p_box.min) && p_cell.ContainsPoint(p_box.max);
}

void BoxEdges(DebugLines* p_pLines, const math::AxisAlignedBox& p_box, gfx::Color4b p_colour)
{
    if (p_pLines == nullptr) return;
    const math::Vec3D& a = p_box.min;
    const math::Vec3D& b = p_box.max;
    // Corners 0 to 3 go round the face at minimum z and 4 to 7 round the one at maximum z in the
    // same order. The edge table is thus four edges for each face and four joining corner n to n +
    // 4.
    const math::Vec3D c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                              {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    const int e[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& l : e)
        p_pLines->AddLine(c[l[0]].x, c[l[0]].y, c[l[0]].z, c[l[1]].x, c[l[1]].y, c[l[1]].z, p_colour);
}

template <class T>
void RemoveFrom(ZUL::List<T*>& p_list, T* p_p)
{
    const int i = p_list.Find(p_p);
    if (i >= 0) p_list.RemoveAt(uint32_t(i), false);
}

// Returns true once the output is full, which makes the callers stop. The light is written before
// the count is checked, so there must be room on entry: with p_iMax 4 and a count of 3, a hit
// fills slot 3 and the result is true.
bool TestLight(Light* p_pLight, const math::AxisAlignedBox& p_actorBox, Light** p_ppOut, int& p_rCount, int p_iMax)
{
    ++Cell::s_iNumCompare;
    if (p_pLight->GetBoundingBoxTransformed()->Intersects(p_actorBox)) {
        ++Cell::s_iNumPass;
        p_ppOut[p_rCount++] = p_pLight;
    }
    return p_rCount >= p_iMax;
}

}  // namespace

Cell::OctreeNode(const math::Vec3D& p_min, const math::Vec3D& p_max, int p_iDepth, int p_iMaxDepth)
    : m_lActors(64, mem::g_pCurrentHeap),
      m_lLights(64, mem::g_pCurrentHeap),
      m_apChildren(),
      m_box(),
      m_pParent(nullptr),
      m_iDepth(p_iDepth),
      m_iMaxDepth(p_iMaxDepth)
{
    m_box.min = p_min;
    m_box.max = p_max;
}

// Deletes the subtree but leaves the m_pOctreeNode of filed nodes alone, so the cells must be
// empty or ForgetObjects must have run.
Cell::~OctreeNode()
{
    for (Cell*& c : m_apChildren) {
        delete c;
        c = nullptr;
    }
}

// Clears the back pointers before the lists, since the lists are how the nodes are found. The
// filed nodes must still exist.
void Cell::ForgetObjects()
{
    for (uint32_t i = 0; i < m_lActors.GetCount(); ++i) static_cast<Node*>(m_lActors[i])->m_pOctreeNode = nullptr;
    for (uint32_t i = 0; i < m_lLights.GetCount(); ++i) static_cast<Node*>(m_lLights[i])->m_pOctreeNode = nullptr;
    m_lActors.Clear();
    m_lLights.Clear();
    for (Cell* c : m_apChildren)
        if (c) c->ForgetObjects();
}

// Each set bit of the index picks the lower half of an axis: 4 for y, 2 for x, 1 for z. In a cell
// from 0 to 8 split at 4, index 2 gives x 0 to 4 and y and z 4 to 8.
math::AxisAlignedBox Cell::CalculateChildBoundingBox(OctreeNodeIndex p_iIndex) const
{
    const math::Vec3D mid = m_box.GetPos();
    math::AxisAlignedBox b;
    const bool lowY = (p_iIndex & 4) != 0, lowX = (p_iIndex & 2) != 0, lowZ = (p_iIndex & 1) != 0;
    b.min = math::Vec3D(lowX ? m_box.min.x : mid.x, lowY ? m_box.min.y : mid.y, lowZ ? m_box.min.z : mid.z);
    b.max = math::Vec3D(lowX ? mid.x : m_box.max.x, lowY ? mid.y : m_box.max.y, lowZ ? mid.z : m_box.max.z);
    return b;
}

// Goes down to the deepest cell that holds the whole box, making a child only when the box fits
// it. In a root from 0 to 8 on each axis, a box from 5 to 6.5 goes into the child from 4 to 8 and
// stays there, because it straddles the next split at 6. This cell's own box is not tested, so a
// box reaching outside the root ends up in the root.
Cell* Cell::FindContainerNode(const math::AxisAlignedBox& p_box)
{
    Cell* cell = this;
    while (cell->m_iDepth < cell->m_iMaxDepth) {
        Cell* next = nullptr;
        for (int i = 0; i < 8 && next == nullptr; ++i) {
            if (cell->m_apChildren[i] != nullptr) {
                if (Contains(cell->m_apChildren[i]->m_box, p_box)) next = cell->m_apChildren[i];
                continue;
            }
            const math::AxisAlignedBox child = cell->CalculateChildBoundingBox(i);
            if (!Contains(child, p_box)) continue;
            next = new Cell(child.min, child.max, cell->m_iDepth + 1, cell->m_iMaxDepth);
            next->m_pParent = cell;
            cell->m_apChildren[i] = next;
        }
        if (next == nullptr) break;
        cell = next;
    }
    return cell;
}

bool Cell::TrimChildren()
{
    bool bAllEmpty = true;
    // The loop does not break off at an occupied child, so the remaining subtrees are trimmed too.
    for (Cell* c : m_apChildren)
        if (c != nullptr && !c->TrimChildren()) bAllEmpty = false;
    // The children go together or not at all: one that still holds something keeps its empty
    // siblings as well.
    if (!bAllEmpty) return false;
    for (Cell*& c : m_apChildren) {
        delete c;
        c = nullptr;
    }
    return m_lActors.GetCount() == 0 && m_lLights.GetCount() == 0;
}

bool Cell::GetRelatedLightsInCurrent(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax)
{
    const math::AxisAlignedBox box = *p_pActor->GetBoundingBoxTransformed();
    for (uint32_t i = 0; i < m_lLights.GetCount(); ++i)
        if (TestLight(m_lLights[i], box, p_ppOut, p_rCount, p_iMax)) return true;
    return false;
}

bool Cell::GetRelatedLightsInCurrentAndChildren(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax)
{
    if (GetRelatedLightsInCurrent(p_pActor, p_ppOut, p_rCount, p_iMax)) return true;
    for (Cell* c : m_apChildren)
        if (c != nullptr && c->GetRelatedLightsInCurrentAndChildren(p_pActor, p_ppOut, p_rCount, p_iMax)) return true;
    return false;
}

// Looks in this cell and below, then only in the own lists of the ancestors, where lights too
// large for a child or lying across a split are filed. Sibling branches can be left out because a
// light filed there lies within a cell that at most touches this one. The first test makes sure
// TestLight starts with room in the output.
bool Cell::GetRelatedLights(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax)
{
    if (p_iMax <= 0 || p_rCount >= p_iMax) return true;
    if (GetRelatedLightsInCurrentAndChildren(p_pActor, p_ppOut, p_rCount, p_iMax)) return true;
    for (Cell* a = m_pParent; a; a = a->m_pParent)
        if (a->GetRelatedLightsInCurrent(p_pActor, p_ppOut, p_rCount, p_iMax)) return true;
    return false;
}

void Cell::DumpBoundingBox(DebugLines* p_pLines, gfx::Color4b p_colour)
{
    BoxEdges(p_pLines, m_box, p_colour);
}

void Cell::DumpBoundingBoxIncudeChildren(DebugLines* p_pLines)
{
    DumpBoundingBox(p_pLines, kWhite);
    for (Cell* c : m_apChildren)
        if (c) c->DumpBoundingBoxIncudeChildren(p_pLines);
}

void Cell::DumpObjectsBoundingBox(DebugLines* p_pLines, gfx::Color4b p_colour)
{
    for (uint32_t i = 0; i < m_lActors.GetCount(); ++i)
        BoxEdges(p_pLines, *m_lActors[i]->GetBoundingBoxTransformed(), p_colour);
    for (uint32_t i = 0; i < m_lLights.GetCount(); ++i)
        BoxEdges(p_pLines, *m_lLights[i]->GetBoundingBoxTransformed(), p_colour);
    for (Cell* c : m_apChildren) {
        if (c == nullptr) continue;
        c->DumpObjectsBoundingBox(p_pLines, kBlue);
        // The blue component tells the first call from the recursive ones: kRed has 0 there and
        // kBlue 255. A dump started in red therefore outlines the direct children of the starting
        // cell, not the deeper cells.
        if (p_colour.b != 255) c->DumpBoundingBox(p_pLines, kGreen);
    }
}

bool Cell::DumpSingleNode(DebugLines* p_pLines, int p_iDepth, int& p_rCounter, int p_iIndex)
{
    if (m_iDepth > p_iDepth) return false;
    if (m_iDepth == p_iDepth) {
        // The counter numbers the cells of the wanted depth in the order they are met, and the
        // caller starts it at 0. With index 2, two cells are passed over and the third is drawn;
        // true then ends the search.
        if (p_rCounter++ != p_iIndex) return false;
        DumpBoundingBox(p_pLines, kWhite);
        DumpObjectsBoundingBox(p_pLines, kRed);
        return true;
    }
    for (Cell* c : m_apChildren)
        if (c != nullptr && c->DumpSingleNode(p_pLines, p_iDepth, p_rCounter, p_iIndex)) return true;
    return false;
}

void Cell::DumpObject()
{
    // Indents by one dot for each level, so an object in the root has none. An unnamed node prints
    // just its dots.
    auto line = [this](const Node* n) {
        for (int i = 0; i < m_iDepth; ++i) DebugPrintf(".");
        DebugPrintf("%s\n", n->GetName() ? n->GetName() : "");
    };
    for (uint32_t i = 0; i < m_lActors.GetCount(); ++i) line(m_lActors[i]);
    for (uint32_t i = 0; i < m_lLights.GetCount(); ++i) line(m_lLights[i]);
    for (Cell* c : m_apChildren)
        if (c) c->DumpObject();
}

// ---- manager -------------------------------------------------------------------

OctreeSceneManager::OctreeSceneManager(Scene3D* p_pScene, const math::Vec3D& p_min, const math::Vec3D& p_max,
                                       int p_iMaxDepth)
    : m_pScene(p_pScene), m_pRoot(new OctreeNode(p_min, p_max, 0, p_iMaxDepth < 0 ? 0 : p_iMaxDepth))
{
}

OctreeSceneManager::~OctreeSceneManager()
{
    // Nodes filed here must not keep pointers into the deleted cells.
    m_pRoot->ForgetObjects();
    delete m_pRoot;
}

void OctreeSceneManager::RemoveFromCell(Node* p_pNode)
{
    if (p_pNode == nullptr || p_pNode->m_pOctreeNode == nullptr) return;
    Cell* cell = static_cast<Cell*>(p_pNode->m_pOctreeNode);
    // GetType selects the list, so this has to run while the node still reports its own type.
    // Called from the base destructor it would get NODE_TYPE_NODE, and the entry would stay in the
    // list.
    if (p_pNode->GetType() == NODE_TYPE_ACTOR)
        RemoveFrom(cell->m_lActors, static_cast<Actor*>(p_pNode));
    else if (p_pNode->GetType() == NODE_TYPE_LIGHT)
        RemoveFrom(cell->m_lLights, static_cast<Light*>(p_pNode));
    p_pNode->m_pOctreeNode = nullptr;
}

void OctreeSceneManager::UpdateScene()
{
    if (m_pScene == nullptr) return;
    // Lights are filed before the actor loop, because the search for an actor reads the light
    // lists of the cells.
    for (ZUL::ListIterator it = m_pScene->m_lLights.First(); !it.IsEnd(); ++it) {
        Light* l = static_cast<Light*>(static_cast<Node*>(*it));
        // A directional light is not filed, so the search does not return one.
        if (l->GetLightType() == Light::LIGHT_DIRECTIONAL) continue;
        l->GetTransform();  // brings the world box up to date (sets the moved flag)
        if (!l->m_bMoved) continue;
        Cell* cell = m_pRoot->FindContainerNode(*l->GetBoundingBoxTransformed());
        // A light that moved within its cell keeps its list entry. A cell just made by
        // FindContainerNode is empty until the Add, so no trimming may come between the two.
        if (cell != l->m_pOctreeNode) {
            RemoveFromCell(l);
            cell->m_lLights.Add(l);
            l->m_pOctreeNode = cell;
        }
        l->m_bMoved = 0;
    }
    Cell::s_iNumCompare = 0;
    Cell::s_iNumPass = 0;
    Light* found[Actor::kMaxLights];
    for (ZUL::ListIterator it = m_pScene->m_lActors.First(); !it.IsEnd(); ++it) {
        Actor* a = static_cast<Actor*>(static_cast<Node*>(*it));
        a->GetTransform();
        if (a->m_bMoved) {
            Cell* cell = m_pRoot->FindContainerNode(*a->GetBoundingBoxTransformed());
            if (cell != a->m_pOctreeNode) {
                RemoveFromCell(a);
                cell->m_lActors.Add(a);
                a->m_pOctreeNode = cell;
            }
        }
        // Lights are gathered for an actor that stayed still too, since the lights around it may
        // have moved. An actor without a cell is handed a count of 0.
        int count = 0;
        if (a->m_pOctreeNode != nullptr)
            static_cast<Cell*>(a->m_pOctreeNode)->GetRelatedLights(a, found, count, Actor::kMaxLights);
        a->AttachLights(found, count);
        a->m_bMoved = 0;
    }
    // Comes after the refiling, when cells left empty by moved nodes can go. The result is
    // ignored, so the root stays even when it is empty.
    m_pRoot->TrimChildren();
}

}  // namespace scene
