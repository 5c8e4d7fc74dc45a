// Bounding volumes: nodes with flags bit 2, counted, found and placed in
// screen space; the keyframed node tests.
#include "ZUL_String.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::BoundVol2D;
using math::Fixed;
using math::Matrix4;
using math::Vec2D;

namespace {

// Result of a failed lookup and of a node that is off, so callers get a volume value in either
// case and no error.
BoundVol2D EmptyVolume()
{
    return BoundVol2D(static_cast<BoundVol2D::Type>(1), Vec2D(), Vec2D());
}

bool IsVolume(uint32_t p_uFlags)
{
    return (p_uFlags & kNodeBoundingVolume) != 0;
}

// Frame number to 16.16 time: frame 5 becomes raw 327680. The shift is done unsigned to avoid
// shifting a negative int; frames up to 32767 fit in the integer part.
Fixed FrameTime(int p_iFrame)
{
    return Fixed::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(p_iFrame) << 16));
}

}  // namespace

// ---- Frame nodes ----

bool Sprite::FrameNode::HasBoundingVolume(Fixed p_fTime, const char* p_szName) const
{
    // Tests the node itself, then its subtree depth first. A node that is off or has another name
    // does not stop the search of its children.
    const NPNodeData* d = m_pNodeData;
    if (d && IsVolume(d->flags) && str::equals(d->GetName(), p_szName, false) && d->IsOn(p_fTime)) return true;
    for (uint32_t i = 0; i < m_iNumChildren; ++i) {
        if (m_pChildren[i].HasBoundingVolume(p_fTime, p_szName)) return true;
    }
    return false;
}

// Same walk as HasBoundingVolume, but any kind of node counts and it must be visible as well as on
// at that time.
bool Sprite::FrameNode::HasNode(Fixed p_fTime, const char* p_szName) const
{
    const NPNodeData* d = m_pNodeData;
    if (d && str::equals(d->GetName(), p_szName, false) && d->IsOn(p_fTime) && d->IsVisible(p_fTime)) return true;
    for (uint32_t i = 0; i < m_iNumChildren; ++i) {
        if (m_pChildren[i].HasNode(p_fTime, p_szName)) return true;
    }
    return false;
}

// ---- Animation ----

int Sprite::AnimWrapper::GetNumBoundingVolumes(int p_iFrame) const
{
    // A null packed frame leads to the keyframed branch, which counts root nodes without
    // descending into their children.
    int count = 0;
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            // Comparing with the combined mask demands both bits; a plain non-zero test would also
            // count nodes that have just one of them.
            if ((nodes[i].flags & (kNodeBoundingVolume | kNodeOn)) == (kNodeBoundingVolume | kNodeOn)) ++count;
        }
    } else if (m_pNPAnim && GetNumFrames() > 0) {
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            const NPNodeData* d = m_pNPAnim->m_pRoots[r].m_pNodeData;
            if (IsVolume(d->flags) && d->IsOn(FrameTime(p_iFrame))) ++count;
        }
    }
    return count;
}

// The index runs over volumes that are on, with the same test and order as GetNumBoundingVolumes.
// With a volume on, a volume off and a volume on, index 1 gives the third node. Change both
// methods together, or indices and count drift apart.
BoundVol2D Sprite::AnimWrapper::GetBoundingVolume(int p_iFrame, unsigned int p_uIndex, const Sprite* p_pSprite) const
{
    unsigned seen = 0;
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if ((nodes[i].flags & (kNodeBoundingVolume | kNodeOn)) != (kNodeBoundingVolume | kNodeOn)) continue;
            if (seen++ == p_uIndex) return p_pSprite->GetBoundVolFromVNKBNode(&nodes[i]);
        }
    } else if (m_pNPAnim && GetNumFrames() > 0) {
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            FrameNode* node = &m_pNPAnim->m_pRoots[r];
            if (!IsVolume(node->m_pNodeData->flags) || !node->m_pNodeData->IsOn(FrameTime(p_iFrame))) continue;
            if (seen++ == p_uIndex) return p_pSprite->GetBoundVolFromNPNodeData(node);
        }
    }
    return EmptyVolume();
}

// The first volume of that name decides, whether on or off: an off one comes back from the
// conversion as the empty volume, and later nodes of the same name are not tried. Keyframed
// children are not searched.
BoundVol2D Sprite::AnimWrapper::GetBoundingVolume(int p_iFrame, const char* p_szName, const Sprite* p_pSprite) const
{
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if (IsVolume(nodes[i].flags) && str::equals(nodes[i].GetName(), p_szName, true)) {
                return p_pSprite->GetBoundVolFromVNKBNode(&nodes[i]);
            }
        }
    } else if (m_pNPAnim && GetNumFrames() > 0) {
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            FrameNode* node = &m_pNPAnim->m_pRoots[r];
            if (IsVolume(node->m_pNodeData->flags) && str::equals(node->m_pNodeData->GetName(), p_szName, true)) {
                return p_pSprite->GetBoundVolFromNPNodeData(node);
            }
        }
    }
    return EmptyVolume();
}

// The layouts answer differently. A packed node matches by flag and name even when off, while a
// keyframed one must be on at the frame and may lie anywhere below a root. True is therefore no
// promise that GetBoundingVolume finds a non-empty volume.
bool Sprite::AnimWrapper::HasBoundingVolume(int p_iFrame, const char* p_szName) const
{
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if (IsVolume(nodes[i].flags) && str::equals(nodes[i].GetName(), p_szName, true)) return true;
        }
    } else if (m_pNPAnim && GetNumFrames() > 0) {
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            if (m_pNPAnim->m_pRoots[r].HasBoundingVolume(FrameTime(p_iFrame), p_szName)) return true;
        }
    }
    return false;
}

// ---- Sprite ----

int Sprite::GetNumBoundingVolumes() const
{
    return m_currAnim.GetNumBoundingVolumes(m_iFrame);
}

BoundVol2D Sprite::GetBoundingVolume(const char* p_szName) const
{
    return m_currAnim.GetBoundingVolume(m_iFrame, p_szName, this);
}

BoundVol2D Sprite::GetBoundingVolume(unsigned int p_uIndex) const
{
    return m_currAnim.GetBoundingVolume(m_iFrame, p_uIndex, this);
}

bool Sprite::HasBoundingVolume(const char* p_szName) const
{
    return m_currAnim.HasBoundingVolume(m_iFrame, p_szName);
}

namespace {

// The corners (-hw, -hh) and (hw, hh) through M's x and y rows, moved by
// position - hotspot; not sorted.
BoundVol2D Place(const Matrix4& p_m, unsigned p_uWidth, unsigned p_uHeight, const Vec2D& p_vMove)
{
    // Halving is done on whole numbers, so a width of 33 gives corners at -16 and 16.
    const Fixed hw(static_cast<int>(p_uWidth >> 1));
    const Fixed hh(static_cast<int>(p_uHeight >> 1));
    // With an identity matrix moved by x = 10, size 20 by 8 and p_vMove (5, 0), a is (5, -4) and b
    // is (25, 4). A quarter turn swaps the roles of the axes and can leave a.x greater than b.x,
    // so users must not take a as the minimum.
    const Vec2D a(p_m[0] * -hw + p_m[4] * -hh + p_m[12] + p_vMove.x, p_m[1] * -hw + p_m[5] * -hh + p_m[13] + p_vMove.y);
    const Vec2D b(p_m[0] * hw + p_m[4] * hh + p_m[12] + p_vMove.x, p_m[1] * hw + p_m[5] * hh + p_m[13] + p_vMove.y);
    return BoundVol2D(BoundVol2D::TYPE_AABB, a, b);
}

}  // namespace

BoundVol2D Sprite::GetBoundVolFromVNKBNode(VNKBNode* p_pNode) const
{
    if (!(p_pNode->flags & kNodeOn)) return EmptyVolume();
    const Vec2D h = CurrentHotspot();
    Matrix4 n;
    n.SetMatrix(p_pNode->matrix.Get());
    // The node matrix stands on the right and so acts first, inside the sprite's placement.
    const Matrix4 m = IsPlaced() ? PlacementMatrix(h) * n : n;
    // Position minus hotspot is added after the matrix and is thus neither rotated nor scaled by
    // it. The cast keeps the low 16 bits of the width.
    return Place(m, static_cast<uint16_t>(p_pNode->width), p_pNode->height, Vec2D(m_vPos.x - h.x, m_vPos.y - h.y));
}

// Uses m_mNode as it stands; nothing here evaluates it for a frame. The on test reads the sprite's
// current m_iFrame, even when the caller searched with another frame number.
BoundVol2D Sprite::GetBoundVolFromNPNodeData(FrameNode* p_pNode) const
{
    const NPNodeData* d = p_pNode->m_pNodeData;
    if (!d->IsOn(FrameTime(m_iFrame))) return EmptyVolume();
    const Vec2D h = CurrentHotspot();
    const Matrix4 m = IsPlaced() ? PlacementMatrix(h) * p_pNode->m_mNode : p_pNode->m_mNode;
    return Place(m, d->width, d->height, Vec2D(m_vPos.x - h.x, m_vPos.y - h.y));
}

}  // namespace vornak
