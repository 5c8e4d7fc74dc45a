#ifndef SCN_OCTREESCENEMANAGER_H
#define SCN_OCTREESCENEMANAGER_H

// Files the point and spot lights and the actors of a scene into the
// smallest octree cell that holds their world boxes, and gives every actor
// up to 20 lights whose boxes meet its own (its cell, the cells below, then
// the cells above).

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_Vec3D.h"

namespace scene {

class Actor;
class DebugLines;
class Light;
class Node;
class Scene3D;

class SceneManager {
public:
    virtual ~SceneManager() {}
    virtual void UpdateScene() = 0;
};

class OctreeSceneManager : public SceneManager {
public:
    class OctreeNode {
    public:
        // Bits of a child index: 4 lower half in y, 2 lower half in x, 1
        // lower half in z.
        typedef int OctreeNodeIndex;

        OctreeNode(const math::Vec3D& p_min, const math::Vec3D& p_max, int p_iDepth, int p_iMaxDepth);
        ~OctreeNode();
        OctreeNode(const OctreeNode&) = delete;
        OctreeNode& operator=(const OctreeNode&) = delete;

        OctreeNode* FindContainerNode(const math::AxisAlignedBox& p_box);
        math::AxisAlignedBox CalculateChildBoundingBox(OctreeNodeIndex p_iIndex) const;
        bool TrimChildren();
        bool GetRelatedLights(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax);
        bool GetRelatedLightsInCurrentAndChildren(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax);
        bool GetRelatedLightsInCurrent(Actor* p_pActor, Light** p_ppOut, int& p_rCount, int p_iMax);
        void ClearObjects() {}
        // Forgets every node filed here and below (their cell pointers go
        // null), before the cells are deleted.
        void ForgetObjects();

        void DumpBoundingBox(DebugLines* p_pLines, gfx::Color4b p_colour);
        void DumpBoundingBoxIncudeChildren(DebugLines* p_pLines);
        void DumpObjectsBoundingBox(DebugLines* p_pLines, gfx::Color4b p_colour);
        bool DumpSingleNode(DebugLines* p_pLines, int p_iDepth, int& p_rCounter, int p_iIndex);
        void DumpObject();

        static int s_iNumCompare;
        static int s_iNumPass;

        ZUL::List<Actor*> m_lActors;
        ZUL::List<Light*> m_lLights;
        OctreeNode* m_apChildren[8];
        math::AxisAlignedBox m_box;
        OctreeNode* m_pParent;
        int m_iDepth;
        int m_iMaxDepth;
    };

    // The root cell covers the box; cells at p_iMaxDepth are not divided.
    OctreeSceneManager(Scene3D* p_pScene, const math::Vec3D& p_min, const math::Vec3D& p_max, int p_iMaxDepth);
    ~OctreeSceneManager() override;
    OctreeSceneManager(const OctreeSceneManager&) = delete;
    OctreeSceneManager& operator=(const OctreeSceneManager&) = delete;

    void UpdateScene() override;

    // Takes a light or actor out of the cell that holds it (when a node is
    // destroyed); nothing for a node in no cell.
    static void RemoveFromCell(Node* p_pNode);

    Scene3D* m_pScene;
    OctreeNode* m_pRoot;
};

}  // namespace scene

#endif
