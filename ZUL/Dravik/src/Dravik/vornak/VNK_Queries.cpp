// Node queries: world and local node matrices, node quads by name and index,
// and node lookups, for both layouts. The keyframed quad numbering is the node
// update's (visible quad nodes, flags 0 included), so a quad query always
// answers the quad the update gave that node.
#include <cstring>

#include "ZUL_String.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::Fixed;
using math::Matrix4;
using math::Vec2D;

namespace {

// The prefix form compares with case: "wheel" accepts "wheel_left" but not "Wheel_left". An empty
// prefix accepts every node that has a name, and a null on either side matches nothing.
bool Matches(const char* p_szNode, const char* p_szName, bool p_bPrefix)
{
    if (!p_szNode || !p_szName) return false;
    if (!p_bPrefix) return str::equals(p_szNode, p_szName, false);
    const size_t n = std::strlen(p_szName);
    return std::strncmp(p_szNode, p_szName, n) == 0;
}

bool IsQuadAt(const Sprite::NPNodeData* p_pData, Fixed p_fTime)
{
    return p_pData->IsQuad() && p_pData->IsVisible(p_fTime);
}

// Depth-first walk of the on and visible nodes for the matrix queries.
Sprite::FrameNode* FindCounted(Sprite::FrameNode* p_pNode, Fixed p_fTime, const char* p_szName, bool p_bPrefix,
                               int p_iStart, int& p_iCounter)
{
    // Only nodes both on and visible are counted, but the children of the others are still
    // searched.
    const Sprite::NPNodeData* d = p_pNode->m_pNodeData;
    if (d->IsOn(p_fTime) && d->IsVisible(p_fTime)) {
        // The counter is left alone on a match, so it ends as the index of the found node. With a
        // start of 2, the counted nodes 0 and 1 are passed over whatever their names.
        if (p_iCounter >= p_iStart && Matches(d->GetName(), p_szName, p_bPrefix)) return p_pNode;
        ++p_iCounter;
    }
    for (uint32_t i = 0; i < p_pNode->m_iNumChildren; ++i) {
        if (Sprite::FrameNode* f =
                FindCounted(&p_pNode->m_pChildren[i], p_fTime, p_szName, p_bPrefix, p_iStart, p_iCounter))
            return f;
    }
    return nullptr;
}

// Walks the quad numbering; p_fn(node data, quad index) returns true to stop.
template <class F>
bool WalkQuads(Sprite::FrameNode* p_pNode, Fixed p_fTime, int& p_iQuad, F& p_fn)
{
    // The number goes up only after the callback has declined the node, so on a stop it is still
    // that node's own index.
    if (IsQuadAt(p_pNode->m_pNodeData, p_fTime)) {
        if (p_fn(p_pNode->m_pNodeData, p_iQuad)) return true;
        ++p_iQuad;
    }
    for (uint32_t i = 0; i < p_pNode->m_iNumChildren; ++i) {
        if (WalkQuads(&p_pNode->m_pChildren[i], p_fTime, p_iQuad, p_fn)) return true;
    }
    return false;
}

// The one place that numbers quads for both layouts; the name, index and count queries below are
// all built on it. The callback gets the name and quad index and returns true to end the walk.
template <class F>
void ForEachQuad(const Sprite::AnimWrapper& p_anim, int p_iFrame, F p_fn)
{
    if (p_anim.GetNumFrames() == 0) return;
    int q = 0;
    if (Sprite::VNKBFrame* frame = p_anim.GetFrame(p_iFrame)) {
        Sprite::VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if (!nodes[i].IsQuad()) continue;
            if (p_fn(static_cast<const char*>(nodes[i].GetName()), q)) return;
            ++q;
        }
    } else if (p_anim.m_pNPAnim) {
        auto fn = [&](const Sprite::NPNodeData* p_pData, int p_iQuad) { return p_fn(p_pData->GetName(), p_iQuad); };
        // The quad number is carried from one root to the next, because all roots share a single
        // quad array.
        for (uint32_t r = 0; r < p_anim.m_pNPAnim->m_uNumRoots; ++r) {
            if (WalkQuads(&p_anim.m_pNPAnim->m_pRoots[r], WholeFrame(p_iFrame), q, fn)) return;
        }
    }
}

// Case-insensitive comparison of a node name with one bar-separated piece.
bool PieceIs(const char* p_szNode, const char* p_pPiece, size_t p_uLength)
{
    // Folds ASCII letters only. The final test demands that the name ends with the piece, so the
    // piece "arm" does not match a node named "armour".
    if (!p_szNode) return false;
    for (size_t i = 0; i < p_uLength; ++i) {
        char a = p_szNode[i], b = p_pPiece[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b || a == 0) return false;
    }
    return p_szNode[p_uLength] == 0;
}

// Each piece names one level, starting at the given nodes: "body|arm" looks for a root "body" and
// then for "arm" among its direct children. If a matching node lacks the rest of the path, the
// next sibling of the same name is tried.
Sprite::FrameNode* FindPath(Sprite::FrameNode* p_pNodes, uint32_t p_uCount, const char* p_szPath)
{
    const char* bar = std::strchr(p_szPath, '|');
    const size_t length = bar ? size_t(bar - p_szPath) : std::strlen(p_szPath);
    for (uint32_t i = 0; i < p_uCount; ++i) {
        Sprite::FrameNode* node = &p_pNodes[i];
        if (!PieceIs(node->m_pNodeData->GetName(), p_szPath, length)) continue;
        if (!bar) return node;
        if (Sprite::FrameNode* f = FindPath(node->m_pChildren, node->m_iNumChildren, bar + 1)) return f;
    }
    return nullptr;
}

}  // namespace

// Repeats the node update's arithmetic, placement about the hotspot and then the move by position
// minus hotspot, so a query gives the matrix the node was posed with for the same node matrix and
// hotspot.
Matrix4 Sprite::NodeToWorld(const Matrix4& p_mNode, const Vec2D& p_vHotspot) const
{
    Matrix4 w = IsPlaced() ? PlacementMatrix(p_vHotspot) * p_mNode : p_mNode;
    w[12] = w[12] + (m_vPos.x - p_vHotspot.x);
    w[13] = w[13] + (m_vPos.y - p_vHotspot.y);
    return w;
}

// The start index counts differently per layout: all nodes of the frame in the first, only the on
// and visible ones in depth-first order in the keyframed one. The found index uses the same count,
// so passing it plus one continues the search at the next match.
Matrix4 Sprite::GetNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex)
{
    // The keyframed branch reads matrices left in the nodes by the last update, so they must be
    // current first.
    if (!m_bNodesValid) UpdateNodes();
    // Without frames the found index is not written at all.
    if (m_currAnim.GetNumFrames() == 0) return Matrix4::IDENTITY;
    if (p_iStart < 0) p_iStart = 0;
    if (VNKBFrame* frame = m_currAnim.GetFrame(m_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = static_cast<uint32_t>(p_iStart); i < frame->nodeCount; ++i) {
            if (!Matches(nodes[i].GetName(), p_szName, p_bPrefix)) continue;
            const Vec2D h = CurrentHotspot();
            Matrix4 n;
            n.SetMatrix(nodes[i].matrix.Get());
            const Matrix4 w = NodeToWorld(n, h);
            if (p_pFoundIndex) *p_pFoundIndex = static_cast<int>(i);
            return w;
        }
    } else if (m_currAnim.m_pNPAnim) {
        int counter = 0;
        for (uint32_t r = 0; r < m_currAnim.m_pNPAnim->m_uNumRoots; ++r) {
            FrameNode* node = FindCounted(&m_currAnim.m_pNPAnim->m_pRoots[r], WholeFrame(m_iFrame), p_szName, p_bPrefix,
                                          p_iStart, counter);
            if (!node) continue;
            // Without an override the keyframed layout is placed about the origin.
            const Vec2D h = m_bHotspotOverride ? m_vHotspotOverride : Vec2D();
            const Matrix4 w = NodeToWorld(node->m_mNode, h);
            if (p_pFoundIndex) *p_pFoundIndex = counter;
            return w;
        }
    }
    // The -1 is what tells a failed search from a node whose matrix really is the identity.
    if (p_pFoundIndex) *p_pFoundIndex = -1;
    return Matrix4::IDENTITY;
}

// A second name for the same query, with the arguments passed on unchanged.
Matrix4 Sprite::FindNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex)
{
    return GetNodeMatrix(p_szName, p_bPrefix, p_iStart, p_pFoundIndex);
}

// Leaves out the sprite's position, scale, rotation and flips. Start and found index work as in
// GetNodeMatrix.
Matrix4 Sprite::GetLocalNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex)
{
    if (!m_bNodesValid) UpdateNodes();
    if (m_currAnim.GetNumFrames() == 0) return Matrix4::IDENTITY;
    if (p_iStart < 0) p_iStart = 0;
    if (VNKBFrame* frame = m_currAnim.GetFrame(m_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = static_cast<uint32_t>(p_iStart); i < frame->nodeCount; ++i) {
            if (!Matches(nodes[i].GetName(), p_szName, p_bPrefix)) continue;
            Matrix4 n;
            n.SetMatrix(nodes[i].matrix.Get());
            // Makes the position relative to the frame's own hotspot, ignoring any override: a
            // node at x 30 with the hotspot at 10 answers 20.
            n[12] = n[12] - frame->hotspotX;
            n[13] = n[13] - frame->hotspotY;
            if (p_pFoundIndex) *p_pFoundIndex = static_cast<int>(i);
            return n;
        }
    } else if (m_currAnim.m_pNPAnim) {
        int counter = 0;
        for (uint32_t r = 0; r < m_currAnim.m_pNPAnim->m_uNumRoots; ++r) {
            FrameNode* node = FindCounted(&m_currAnim.m_pNPAnim->m_pRoots[r], WholeFrame(m_iFrame), p_szName, p_bPrefix,
                                          p_iStart, counter);
            if (!node) continue;
            if (p_pFoundIndex) *p_pFoundIndex = counter;
            // Relative to the parent node, not to the sprite as in the other layout.
            return node->m_mLocal;
        }
    }
    if (p_pFoundIndex) *p_pFoundIndex = -1;
    return Matrix4::IDENTITY;
}

gfx::Quad2D* Sprite::GetNodeQuad(const char* p_szName)
{
    // The caller can move the returned quad, so the box is marked stale and Render rebuilds it
    // before culling by it.
    m_bBoxDirty = 1;
    if (m_currAnim.GetNumFrames() == 0) return nullptr;
    if (!m_bNodesValid) UpdateNodes();
    const int q = m_currAnim.GetQuadIndexWithNodeName(m_iFrame, p_szName);
    // The frame may hold more quad nodes than the sprite has quads; those have an index but
    // nothing to return.
    return q >= 0 && q < m_iNumQuads ? &m_pQuads[q] : nullptr;
}

// Marks the box stale for the same reason as GetNodeQuad. An index past the frame's quads comes
// back as -1 and gives null.
gfx::Quad2D* Sprite::GetQuadAtIndex(unsigned int p_uIndex)
{
    m_bBoxDirty = 1;
    if (!m_bNodesValid) UpdateNodes();
    const int q = m_currAnim.GetQuadIndex(m_iFrame, p_uIndex);
    return q >= 0 && q < m_iNumQuads ? &m_pQuads[q] : nullptr;
}

const char* Sprite::GetQuadNameAtIndex(unsigned int p_uIndex) const
{
    return m_currAnim.GetQuadNameAtIndex(m_iFrame, p_uIndex);
}

// Counts the quad nodes of the frame, which can be more than the quads the sprite holds.
int Sprite::GetNumQuads() const
{
    return m_currAnim.GetNumQuads(m_iFrame);
}

bool Sprite::HasNode(const char* p_szName) const
{
    return m_currAnim.HasNode(m_iFrame, p_szName);
}

// The index maps to itself and the work is the range check: with 3 quads, 2 gives 2 and 3 gives
// -1.
int Sprite::AnimWrapper::GetQuadIndex(int p_iFrame, unsigned int p_uIndex) const
{
    return static_cast<unsigned>(GetNumQuads(p_iFrame)) > p_uIndex ? static_cast<int>(p_uIndex) : -1;
}

// When several quad nodes share the name, the first in the walk wins. Nodes that are not quads are
// never considered.
int Sprite::AnimWrapper::GetQuadIndexWithNodeName(int p_iFrame, const char* p_szName) const
{
    int found = -1;
    ForEachQuad(*this, p_iFrame, [&](const char* p_szNode, int p_iQuad) {
        if (!str::equals(p_szNode, p_szName, false)) return false;
        found = p_iQuad;
        return true;
    });
    return found;
}

const char* Sprite::AnimWrapper::GetQuadNameAtIndex(int p_iFrame, unsigned int p_uIndex) const
{
    const char* name = nullptr;
    ForEachQuad(*this, p_iFrame, [&](const char* p_szNode, int p_iQuad) {
        if (static_cast<unsigned>(p_iQuad) != p_uIndex) return false;
        name = p_szNode;
        return true;
    });
    return name;
}

// The callback never stops the walk, so every quad is counted; each call walks the whole frame
// again.
int Sprite::AnimWrapper::GetNumQuads(int p_iFrame) const
{
    int count = 0;
    ForEachQuad(*this, p_iFrame, [&](const char*, int) {
        ++count;
        return false;
    });
    return count;
}

// Looks at nodes of every kind in the frame layout, so it can be true for a name that GetNodeQuad
// answers with null.
bool Sprite::AnimWrapper::HasNode(int p_iFrame, const char* p_szName) const
{
    if (GetNumFrames() == 0) return false;
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if (str::equals(nodes[i].GetName(), p_szName, false)) return true;
        }
    } else if (m_pNPAnim) {
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            if (m_pNPAnim->m_pRoots[r].HasNode(WholeFrame(p_iFrame), p_szName)) return true;
        }
    }
    return false;
}

// Works on the keyframed layout only and takes no time, so it also finds nodes that are off or
// invisible now.
Sprite::FrameNode* Sprite::AnimWrapper::GetFrameNode(const char* p_szPath) const
{
    if (!m_pNPAnim || !p_szPath) return nullptr;
    return FindPath(m_pNPAnim->m_pRoots, m_pNPAnim->m_uNumRoots, p_szPath);
}

// Tests the node itself before its children, so an ancestor wins over a descendant of the same
// name.
Sprite::FrameNode* Sprite::FrameNode::GetNode(const char* p_szName)
{
    if (m_pNodeData && str::equals(m_pNodeData->GetName(), p_szName, false)) return this;
    for (uint32_t i = 0; i < m_iNumChildren; ++i) {
        if (FrameNode* f = m_pChildren[i].GetNode(p_szName)) return f;
    }
    return nullptr;
}

}  // namespace vornak
