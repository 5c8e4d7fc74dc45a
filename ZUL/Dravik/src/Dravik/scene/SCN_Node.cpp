/*
 * Keeps a tree of scene nodes and works out their world transforms on demand. A setter changes
 * local values and calls SetDirtyTransform, which marks the node and its subtree. A getter for
 * world values calls UpdateTransform, which brings the parent up to date first, combines its
 * values with the local ones, rebuilds the world box and sets m_bMoved for the octree. The scheme
 * rests on one rule: a clean node has no dirty ancestor. AddChild keeps to it by marking the child
 * it links.
 */
#include "scene/SCN_Node.h"

#include <cstdint>

#include "GLO_Logger.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "scene/SCN_AutonamedRegistry.h"
#include "scene/SCN_Scene3D.h"

namespace scene {

namespace {

// INT32_MIN has no positive counterpart in 32 bits, so it maps to INT32_MAX and the result is
// never negative.
int32_t Abs32(int32_t p_i)
{
    return p_i < 0 ? (p_i == INT32_MIN ? INT32_MAX : -p_i) : p_i;
}

// The rotation of q at unit length. The squared norm is taken in 16.16, so
// components are first brought to a magnitude where it neither wraps nor
// vanishes; a quaternion of no length is no rotation and gives the identity
// (normalised as it stands it would give zeros, a transform that collapses
// everything below the node to a point).
math::Quaternion UnitOrIdentity(math::Quaternion p_q)
{
    int32_t raw[4] = {p_q.w.Raw(), p_q.x.Raw(), p_q.y.Raw(), p_q.z.Raw()};
    int32_t largest = 0;
    for (int32_t r : raw) {
        const int32_t a = Abs32(r);
        if (a > largest) largest = a;
    }
    if (largest == 0) return math::Quaternion();
    // Halving the four components together keeps their ratios, on which the rotation depends. A
    // largest raw value of 0x7FFFFFFF takes nine halvings and ends at 0x3FFFFF, just under 64.0.
    while (largest >= 0x400000) {  // 64.0: four squares stay below 32768
        for (int32_t& r : raw) r >>= 1;
        largest >>= 1;
    }
    while (largest < 0x4000) {  // 0.25: the squares keep their precision
        // The shift goes through uint32_t because shifting a negative signed value left is
        // undefined before C++20. A largest raw value of 1 is doubled 14 times to reach 0x4000.
        for (int32_t& r : raw) r = static_cast<int32_t>(static_cast<uint32_t>(r) << 1);
        largest <<= 1;
    }
    math::Quaternion q(math::Fixed::FromRaw(raw[0]), math::Fixed::FromRaw(raw[1]), math::Fixed::FromRaw(raw[2]),
                       math::Fixed::FromRaw(raw[3]));
    q.Normalize();
    return q;
}

// Minimum and maximum are tested separately, without else, because the first point merged into an
// empty box has to become both.
void Merge(math::AxisAlignedBox& p_box, const math::Vec3D& p_p)
{
    if (p_p.x < p_box.min.x) p_box.min.x = p_p.x;
    if (p_p.y < p_box.min.y) p_box.min.y = p_p.y;
    if (p_p.z < p_box.min.z) p_box.min.z = p_p.z;
    if (p_p.x > p_box.max.x) p_box.max.x = p_p.x;
    if (p_p.y > p_box.max.y) p_box.max.y = p_p.y;
    if (p_p.z > p_box.max.z) p_box.max.z = p_p.z;
}

// Grows the box by another one: minimum with minimum, maximum with maximum,
// so an empty box adds nothing.
void Union(math::AxisAlignedBox& p_box, const math::AxisAlignedBox& p_other)
{
    if (p_other.min.x < p_box.min.x) p_box.min.x = p_other.min.x;
    if (p_other.min.y < p_box.min.y) p_box.min.y = p_other.min.y;
    if (p_other.min.z < p_box.min.z) p_box.min.z = p_other.min.z;
    if (p_other.max.x > p_box.max.x) p_box.max.x = p_other.max.x;
    if (p_other.max.y > p_box.max.y) p_box.max.y = p_other.max.y;
    if (p_other.max.z > p_box.max.z) p_box.max.z = p_other.max.z;
}

math::Vec3D MulComponents(const math::Vec3D& p_a, const math::Vec3D& p_b)
{
    return math::Vec3D(p_a.x * p_b.x, p_a.y * p_b.y, p_a.z * p_b.z);
}

}  // namespace

math::AxisAlignedBox EmptyBox()
{
    math::AxisAlignedBox box;
    const math::Fixed hi = math::Fixed::FromRaw(INT32_MAX);
    const math::Fixed lo = math::Fixed::FromRaw(INT32_MIN);
    box.min = math::Vec3D(hi, hi, hi);
    box.max = math::Vec3D(lo, lo, lo);
    return box;
}

// Testing x alone is enough: EmptyBox sets the three axes together, and merging a point changes at
// least one of the two x limits, even for a point at an end of the range.
bool IsEmptyBox(const math::AxisAlignedBox& p_box)
{
    return p_box.min.x.Raw() == INT32_MAX && p_box.max.x.Raw() == INT32_MIN;
}

// A new node starts dirty, so the first read of a world value computes it, and moved, so the
// octree treats it as changed. The scene pointer is stored, but the node is not entered in the
// scene here.
Node::Node(Scene3D* p_pScene, bool p_bParentOwned)
    : m_qOrientation(),
      m_vScale(math::Fixed(1), math::Fixed(1), math::Fixed(1)),
      m_vPosition(),
      m_mTransform(),
      m_bDirty(1),
      m_sName(nullptr),
      m_uNameHash(0),
      m_pNextSibling(nullptr),
      m_pFirstChild(nullptr),
      m_pParent(nullptr),
      m_iChildCount(0),
      m_qDerivedOrientation(),
      m_vDerivedScale(),
      m_vDerivedPosition(),
      m_bManualTransform(0),
      m_mManualTransform(),
      m_bVisible(1),
      m_bParentOwned(p_bParentOwned ? 1 : 0),
      m_bMoved(1),
      m_boundingBox(EmptyBox()),
      m_boundingBoxTransformed(EmptyBox()),
      m_pScene(p_pScene),
      m_pOctreeNode(nullptr)
{
}

Node::~Node()
{
    // A node deleted while still a child would leave its parent's list
    // pointing at freed memory.
    if (m_pParent) m_pParent->RemoveChild(this);
    delete[] m_sName;
    m_sName = nullptr;
    // RemoveChild moves m_pFirstChild on, which ends the loop, and clears the child's parent
    // pointer, so a deleted child's destructor does not call back into this node. A child that is
    // not parent-owned is just detached and lives on without a parent.
    while (m_pFirstChild) {
        Node* child = m_pFirstChild;
        RemoveChild(child);
        if (child->m_bParentOwned) delete child;
    }
}

// ---- naming ----

void Node::SetNameInternal(const char* p_sName)
{
    // The copy is made before the old name is freed, so a node may be passed its own name.
    char* copy = str::dup(p_sName);
    delete[] m_sName;
    m_sName = copy;
    m_uNameHash = ZUL::StringToHash(m_sName, 0);
}

void Node::SetName(const char* p_sName)
{
    if (m_pScene && !m_pParent && m_pScene->m_registry.UpdateName(this, p_sName)) return;
    SetNameInternal(p_sName);
}

// ---- local transform ----

void Node::SetPos(const math::Vec3D& p_pos)
{
    m_vPosition = p_pos;
    SetDirtyTransform();
}

// Goes through the virtual vector overload, so a class that overrides that one also catches calls
// with three numbers.
void Node::SetPos(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z)
{
    SetPos(math::Vec3D(p_x, p_y, p_z));
}

// The delta is added in the parent's frame; the node's own orientation and scale do not turn or
// stretch it.
void Node::Translate(const math::Vec3D& p_delta)
{
    m_vPosition += p_delta;
    SetDirtyTransform();
}

void Node::Translate(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z)
{
    Translate(math::Vec3D(p_x, p_y, p_z));
}

void Node::SetScale(const math::Vec3D& p_scale)
{
    m_vScale = p_scale;
    SetDirtyTransform();
}

void Node::SetScale(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z)
{
    SetScale(math::Vec3D(p_x, p_y, p_z));
}

void Node::SetScale(math::Fixed p_s)
{
    SetScale(math::Vec3D(p_s, p_s, p_s));
}

// Multiplies the present scale axis by axis, whereas SetScale replaces it: (2, 2, 2) with the
// factor (3, 1, 1) becomes (6, 2, 2).
void Node::Scale(const math::Vec3D& p_factor)
{
    m_vScale = MulComponents(m_vScale, p_factor);
    SetDirtyTransform();
}

void Node::Scale(math::Fixed p_x, math::Fixed p_y, math::Fixed p_z)
{
    Scale(math::Vec3D(p_x, p_y, p_z));
}

void Node::Scale(math::Fixed p_s)
{
    Scale(math::Vec3D(p_s, p_s, p_s));
}

// The other SetOrientation and SetRotation overloads end here, so what they store is of unit
// length too, or the identity for a zero quaternion.
void Node::SetOrientation(const math::Quaternion& p_q)
{
    m_qOrientation = UnitOrIdentity(p_q);
    SetDirtyTransform();
}

void Node::SetRotation(const math::Quaternion& p_q)
{
    SetOrientation(p_q);
}

void Node::SetOrientation(const math::Vec3D& p_axis, math::Fixed p_angle)
{
    SetOrientation(math::Quaternion(p_axis, p_angle));
}

void Node::SetRotation(const math::Vec3D& p_axis, math::Fixed p_angle)
{
    SetOrientation(p_axis, p_angle);
}

void Node::RotateX(math::Fixed p_angle)
{
    Rotate(math::Vec3D::XAXIS, p_angle, TS_LOCAL);
}

void Node::RotateY(math::Fixed p_angle)
{
    Rotate(math::Vec3D::YAXIS, p_angle, TS_LOCAL);
}

void Node::RotateZ(math::Fixed p_angle)
{
    Rotate(math::Vec3D::ZAXIS, p_angle, TS_LOCAL);
}

void Node::Rotate(const math::Vec3D& p_axis, math::Fixed p_angle, TransformSpace p_eSpace)
{
    Rotate(math::Quaternion(p_axis, p_angle), p_eSpace);
}

void Node::Rotate(const math::Quaternion& p_q, TransformSpace p_eSpace)
{
    const math::Quaternion r = UnitOrIdentity(p_q);
    switch (p_eSpace) {
        case TS_LOCAL:
            // On the right, r acts before the present orientation, so the turn is about the node's
            // own axes; on the left, as below, it is about the parent's.
            m_qOrientation = m_qOrientation * r;
            break;
        case TS_PARENT:
            m_qOrientation = r * m_qOrientation;
            break;
        case TS_WORLD: {
            // With P the parent's world orientation, derived is P * q. The new world value P * q *
            // inverse(derived) * r * derived then comes down to r * derived, a turn about the
            // world axes however the parents are rotated.
            const math::Quaternion derived = GetDerivedOrientation();
            m_qOrientation = m_qOrientation * derived.Inverse() * r * derived;
            break;
        }
        default:
            break;
    }
    SetDirtyTransform();
}

bool Node::SetTransform(const math::Matrix4& p_m)
{
    math::Vec3D scale, translation;
    math::Quaternion rotation;
    // Decompose fills locals, so nothing reaches the node until the split has succeeded.
    if (!p_m.Decompose(scale, rotation, translation)) return false;
    m_vScale = scale;
    m_vPosition = translation;
    m_qOrientation = rotation;
    SetDirtyTransform();
    return true;
}

void Node::SetManualTransform(math::Matrix4 p_m)
{
    // m_bManualTransform has to be set before this call; otherwise the matrix is dropped and the
    // node stays as it was.
    if (!m_bManualTransform) return;
    m_mManualTransform = p_m;
    SetDirtyTransform();
}

// ---- world values ----

math::Matrix4& Node::GetTransform()
{
    // The reference returned is to the cached matrix, so it shows new values after a later
    // rebuild, and anything a caller writes into it is lost then.
    if (m_bDirty) UpdateTransform();
    return m_mTransform;
}

math::Vec3D Node::GetDerivedPos()
{
    if (m_bDirty) UpdateTransform();
    return m_vDerivedPosition;
}

math::Quaternion Node::GetDerivedOrientation()
{
    if (m_bDirty) UpdateTransform();
    return m_qDerivedOrientation;
}

math::Vec3D Node::GetDerivedScale()
{
    if (m_bDirty) UpdateTransform();
    return m_vDerivedScale;
}

math::AxisAlignedBox* Node::GetBoundingBoxTransformed()
{
    // The update has to come first, because RebuildWorld starts the box over from empty and would
    // discard what the children added.
    if (m_bDirty) UpdateTransform();
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling)
        Union(m_boundingBoxTransformed, *c->GetBoundingBoxTransformed());
    return &m_boundingBoxTransformed;
}

math::AxisAlignedBox* Node::GetBoundingBox()
{
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) Union(m_boundingBox, *c->GetBoundingBox());
    return &m_boundingBox;
}

// Walks up the parents and rebuilds nothing, unlike the getters.
bool Node::TransformDirty() const
{
    for (const Node* n = this; n; n = n->m_pParent)
        if (n->m_bDirty) return true;
    return false;
}

void Node::SetDirtyTransform()
{
    // Descendants of a dirty node are already dirty, since a node is cleaned after its ancestors,
    // so the walk may stop here. Clearing m_bDirty on a node whose parent is still dirty would
    // break this and leave stale world values below.
    if (m_bDirty) return;
    m_bDirty = 1;
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) c->SetDirtyTransform();
}

// Chooses among four cases by whether there is a parent and whether the node or the parent is in
// manual mode. Each case with a parent brings it up to date before using it, so a read deep in the
// tree cleans the ancestors from the top down.
void Node::UpdateTransform()
{
    if (!m_bDirty) return;
    math::Matrix4 local;
    if (!m_pParent) {
        if (m_bManualTransform) {
            m_mTransform = m_mManualTransform;
        } else {
            m_qDerivedOrientation = m_qOrientation;
            m_vDerivedScale = m_vScale;
            m_vDerivedPosition = m_vPosition;
            m_mTransform.MakeTransform(m_vDerivedPosition, m_vDerivedScale, m_qDerivedOrientation);
        }
    } else if (m_bManualTransform) {
        m_mTransform = m_pParent->GetTransform() * m_mManualTransform;
    } else if (m_pParent->m_bManualTransform) {
        m_qDerivedOrientation = m_qOrientation;
        m_vDerivedScale = m_vScale;
        m_vDerivedPosition = m_vPosition;
        local.MakeTransform(m_vPosition, m_vScale, m_qOrientation);
        // A manual parent is applied as a matrix, so the local values are made into one as well
        // and multiplied, not combined part by part.
        m_mTransform = m_pParent->GetTransform() * local;
    } else {
        m_pParent->UpdateTransform();
        const math::Quaternion& parentOrientation = m_pParent->m_qDerivedOrientation;
        m_qDerivedOrientation = parentOrientation * m_qOrientation;
        m_vDerivedScale = MulComponents(m_pParent->m_vDerivedScale, m_vScale);
        // The offset is stretched by the parent's scale, then turned by its orientation, then
        // moved by its position. A child at (1, 0, 0) under an unrotated parent at (10, 0, 0) with
        // scale 2 lands at (12, 0, 0).
        m_vDerivedPosition = parentOrientation * MulComponents(m_pParent->m_vDerivedScale, m_vPosition);
        m_vDerivedPosition += m_pParent->m_vDerivedPosition;
        m_mTransform.MakeTransform(m_vDerivedPosition, m_vDerivedScale, m_qDerivedOrientation);
    }
    // RebuildWorld reads m_mTransform directly, so the matrix must be complete by now.
    RebuildWorld();
    m_bDirty = 0;
    m_bMoved = 1;
}

// The world box around the eight transformed corners of the local box.
void Node::RebuildWorld()
{
    m_boundingBoxTransformed = EmptyBox();
    // The corners of an empty box are the ends of the number range; transforming them would give a
    // box with nothing in it false limits.
    if (IsEmptyBox(m_boundingBox)) return;
    math::Vec3D corners[8];
    m_boundingBox.GetVertices(corners);
    for (const math::Vec3D& c : corners) Merge(m_boundingBoxTransformed, m_mTransform * c);
}

// ---- tree ----

void Node::AddChild(Node* p_pChild)
{
    if (!p_pChild) return;
    // The walk starts at this node, so it catches the node itself as well as an ancestor. Either
    // would close a ring, and loops that follow m_pParent up to null would not end.
    for (const Node* n = this; n; n = n->m_pParent) {
        if (n == p_pChild) {
            dravik::Logger::LogWarning("scene::Node::AddChild: node %s cannot be its own descendant",
                                       p_pChild->m_sName ? p_pChild->m_sName : "(unnamed)");
            return;
        }
    }
    if (p_pChild->m_pParent) {
        dravik::Logger::LogWarning("scene::Node::AddChild: node %s already has a parent",
                                   p_pChild->m_sName ? p_pChild->m_sName : "(unnamed)");
        return;
    }
    p_pChild->m_pParent = this;
    // A child that was clean on its own holds world values without this node's transform in them.
    p_pChild->SetDirtyTransform();
    ++m_iChildCount;
    p_pChild->m_pNextSibling = m_pFirstChild;
    m_pFirstChild = p_pChild;
}

void Node::RemoveChild(Node* p_pChild)
{
    if (!p_pChild) return;
    // link points at the pointer that leads to the child, either m_pFirstChild or a sibling's
    // m_pNextSibling, so the first child needs no case of its own.
    Node** link = &m_pFirstChild;
    while (*link && *link != p_pChild) link = &(*link)->m_pNextSibling;
    if (!*link) return;
    *link = p_pChild->m_pNextSibling;
    p_pChild->m_pNextSibling = nullptr;
    p_pChild->m_pParent = nullptr;
    --m_iChildCount;
    // Its world values no longer include this node's transform.
    p_pChild->SetDirtyTransform();
}

Node* Node::GetChildWithIndex(int p_iIndex) const
{
    if (p_iIndex < 0) return nullptr;
    Node* c = m_pFirstChild;
    // Children sit newest first, so after adding A, B and C, index 0 is C, 2 is A and 3 gives
    // null. Adding another child shifts these indices by one.
    for (int i = 0; c && i < p_iIndex; ++i) c = c->m_pNextSibling;
    return c;
}

Node* Node::GetChild(const char* p_sName) const
{
    const uint32_t hash = ZUL::StringToHash(p_sName, 0);
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        // Unequal hashes rule a child out cheaply; the text is still compared because two names
        // can share a hash. Among children of the same name the newest is returned.
        if (c->m_uNameHash == hash && c->m_sName && p_sName && str::equals(c->m_sName, p_sName, true)) return c;
    }
    return nullptr;
}

Node* Node::FindDescendant(const char* p_sName) const
{
    // Direct children are tried before deeper nodes; after that, each child's subtree is searched
    // to its end before the next child's.
    if (Node* found = GetChild(p_sName)) return found;
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        if (Node* found = c->FindDescendant(p_sName)) return found;
    }
    return nullptr;
}

void Node::Update(math::Fixed p_fDt)
{
    // The sibling pointer is read after the child's Update returns, so a child must stay linked
    // here while it runs; RemoveChild would null that pointer and end the loop early.
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) c->Update(p_fDt);
}

void Node::Render()
{
    // A hidden node hides its whole subtree, while the children's own flags stay as they are.
    if (!m_bVisible) return;
    for (Node* c = m_pFirstChild; c; c = c->m_pNextSibling) c->Render();
}

// ---- descendant walk ----

Node::DescendantIterator::DescendantIterator(Node* p_pRoot, NodeType p_eType)
    : m_pCurrent(p_pRoot), m_eType(p_eType), m_pRoot(p_pRoot)
{
    // No node class reports NODE_TYPE_ANY, so with that filter the root is stepped over. A null
    // root gives an iterator that is at its end from the start.
    if (p_pRoot && p_pRoot->GetType() != p_eType) ++*this;
}

void Node::DescendantIterator::Step()
{
    Node* n = m_pCurrent;
    if (n->m_pFirstChild) {
        m_pCurrent = n->m_pFirstChild;
        return;
    }
    // The root's own siblings lie outside the walk, hence the test against m_pRoot.
    if (n != m_pRoot && n->m_pNextSibling) {
        m_pCurrent = n->m_pNextSibling;
        return;
    }
    // Climbs until an ancestor below the root has a next sibling. With children B and A under the
    // root and C under B, the order is B, C, A: from C the climb finds B's sibling A, and from A
    // it meets the root and ends.
    for (;;) {
        Node* parent = n->m_pParent;
        if (n == m_pRoot || !parent || parent == m_pRoot) {
            m_pCurrent = nullptr;
            return;
        }
        if (parent->m_pNextSibling) {
            m_pCurrent = parent->m_pNextSibling;
            return;
        }
        n = parent;
    }
}

Node::DescendantIterator& Node::DescendantIterator::operator++()
{
    // At least one step is taken, then more until the type matches or the walk ends. Advancing a
    // finished iterator leaves it finished.
    do {
        if (!m_pCurrent) return *this;
        Step();
    } while (m_pCurrent && m_eType != NODE_TYPE_ANY && m_pCurrent->GetType() != m_eType);
    return *this;
}

Node::DescendantIterator Node::DescendantIterator::operator++(int)
{
    ++*this;
    return *this;
}

}  // namespace scene
