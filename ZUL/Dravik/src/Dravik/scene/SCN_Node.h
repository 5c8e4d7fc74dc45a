#ifndef SCN_NODE_H
#define SCN_NODE_H

#include <cstdint>

#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Vec3D.h"

namespace scene {

class Scene3D;

// The value of GetType for each node class; ANY is only a search filter.
enum NodeType {
    NODE_TYPE_NODE = 0,
    NODE_TYPE_ACTOR = 1,
    NODE_TYPE_LIGHT = 2,
    NODE_TYPE_CAMERA = 3,
    NODE_TYPE_RENDERABLE = 4,
    NODE_TYPE_LOD = 5,
    NODE_TYPE_ANY = 6
};

// The frame in which Rotate turns a node.
enum TransformSpace { TS_LOCAL = 0, TS_PARENT = 1, TS_WORLD = 2 };

// An empty box: the first point merged into it becomes both corners.
math::AxisAlignedBox EmptyBox();
bool IsEmptyBox(const math::AxisAlignedBox& p_box);

// A node of a 3D scene: a local position, orientation and scale relative to
// its parent, a child list, an optional name and bounding boxes. The world
// values are cached and rebuilt only when read after a change: a change marks
// the node and its whole subtree dirty, stopping at nodes already dirty.
class Node {
public:
    // The nodes below a root, depth first, parents before their children,
    // children newest first, optionally only those of one type. With a
    // specific type the root itself is the first element when it has that
    // type; with NODE_TYPE_ANY the walk starts at the root's first descendant.
    class DescendantIterator {
    public:
        DescendantIterator(Node* p_pRoot, NodeType p_eType);
        DescendantIterator& operator++();
        DescendantIterator operator++(int);
        Node* operator*() const { return m_pCurrent; }
        Node* Get() const { return m_pCurrent; }

        Node* m_pCurrent;
        NodeType m_eType;
        Node* m_pRoot;

    private:
        void Step();
    };

    // p_bParentOwned: the node belongs to its parent, which deletes it; the
    // scene neither registers, lists nor deletes such a node.
    Node(Scene3D* p_pScene, bool p_bParentOwned);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual NodeType GetType() const { return NODE_TYPE_NODE; }

    virtual void SetPos(const math::Vec3D& p_pos);
    virtual void SetPos(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z);
    virtual void Translate(const math::Vec3D& p_delta);
    virtual void Translate(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z);
    virtual math::Vec3D GetPos() const { return m_vPosition; }
    virtual void SetScale(const math::Vec3D& p_scale);
    virtual void SetScale(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z);
    virtual void SetScale(math::Fixed p_s);
    virtual void Scale(const math::Vec3D& p_factor);
    virtual void Scale(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z);
    virtual void Scale(math::Fixed p_s);
    virtual math::Vec3D GetScale() const { return m_vScale; }
    virtual void SetOrientation(const math::Quaternion& p_q);
    virtual void SetRotation(const math::Quaternion& p_q);
    virtual void SetOrientation(const math::Vec3D& p_axis, math::Fixed p_angle);
    virtual void SetRotation(const math::Vec3D& p_axis, math::Fixed p_angle);
    virtual void RotateX(math::Fixed p_angle);
    virtual void RotateY(math::Fixed p_angle);
    virtual void RotateZ(math::Fixed p_angle);
    virtual void Rotate(const math::Vec3D& p_axis, math::Fixed p_angle, TransformSpace p_eSpace);
    virtual void Rotate(const math::Quaternion& p_q, TransformSpace p_eSpace);
    virtual math::Quaternion GetOrientation() const { return m_qOrientation; }
    virtual math::Matrix4& GetTransform();
    // Splits the matrix into scale, rotation and translation; false, with the
    // node unchanged, when it cannot be split.
    virtual bool SetTransform(const math::Matrix4& p_m);
    virtual void Update(math::Fixed p_fDt);
    virtual void Render();
    // True when this node or one of its ancestors is dirty.
    virtual bool TransformDirty() const;
    virtual void SetDirtyTransform();
    virtual void UpdateTransform();

    // Only in manual-transform mode: the matrix replaces the local transform.
    void SetManualTransform(math::Matrix4 p_m);

    math::Vec3D GetDerivedPos();
    math::Quaternion GetDerivedOrientation();
    math::Vec3D GetDerivedScale();
    // The world box grown by the children's world boxes.
    math::AxisAlignedBox* GetBoundingBoxTransformed();
    // The local box grown by the children's local boxes.
    math::AxisAlignedBox* GetBoundingBox();

    // Frees the old name and keeps a copy of the new one with its hash.
    void SetNameInternal(const char* p_sName);
    // A top-level node of a scene is renamed through the scene's registry,
    // which keeps names unique; any other node simply takes the name.
    void SetName(const char* p_sName);
    const char* GetName() const { return m_sName; }
    uint32_t GetNameHash() const { return m_uNameHash; }

    // Puts the child at the head of the child list. A null child, the node
    // itself, one of its ancestors, or a node that already has a parent is
    // refused with a warning: each would corrupt the tree.
    void AddChild(Node* p_pChild);
    // Unlinks a direct child; a null node or one that is not a child is ignored.
    void RemoveChild(Node* p_pChild);
    // The child at the index (0 is the newest); null past the children.
    Node* GetChildWithIndex(int p_iIndex) const;
    Node* GetChild(const char* p_sName) const;
    Node* FindDescendant(const char* p_sName) const;
    Node* GetParent() const { return m_pParent; }
    Node* GetFirstChild() const { return m_pFirstChild; }
    Node* GetNextSibling() const { return m_pNextSibling; }
    int GetChildCount() const { return m_iChildCount; }
    Scene3D* GetScene() const { return m_pScene; }
    bool IsParentOwned() const { return m_bParentOwned != 0; }

    math::Quaternion m_qOrientation;
    math::Vec3D m_vScale;
    math::Vec3D m_vPosition;
    // The world transform once updated.
    math::Matrix4 m_mTransform;
    uint8_t m_bDirty;
    char* m_sName;
    uint32_t m_uNameHash;
    Node* m_pNextSibling;
    Node* m_pFirstChild;
    Node* m_pParent;
    int m_iChildCount;
    math::Quaternion m_qDerivedOrientation;
    math::Vec3D m_vDerivedScale;
    math::Vec3D m_vDerivedPosition;
    // Manual-transform mode: the matrix given by SetManualTransform takes the
    // place of the local position, orientation and scale. It is kept apart
    // from the world transform, so an update under a moved parent applies the
    // parent once, not once more per update.
    uint8_t m_bManualTransform;
    math::Matrix4 m_mManualTransform;
    // Render descends into the children only when set.
    uint8_t m_bVisible;
    uint8_t m_bParentOwned;
    // Set by every world-transform rebuild; the octree clears it.
    uint8_t m_bMoved;
    math::AxisAlignedBox m_boundingBox;
    math::AxisAlignedBox m_boundingBoxTransformed;
    Scene3D* m_pScene;
    // The octree cell that holds the node (OctreeSceneManager::OctreeNode).
    void* m_pOctreeNode;

private:
    void RebuildWorld();
};

}  // namespace scene

#endif
