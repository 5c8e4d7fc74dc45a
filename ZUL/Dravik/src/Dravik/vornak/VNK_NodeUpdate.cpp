// Node update: every node of the current frame posed into its quad (or a
// replacement quad) or its effect, in both layouts, and the sprite's box.
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::Fixed;
using math::Matrix4;
using math::Vec2D;

namespace {

// channel x sprite channel / 255, truncated.
gfx::Color4b Tint(const gfx::Color4b& p_c, const gfx::Color4b& p_by)
{
    // The uint8_t operands promote to int, so the largest product, 255 x 255 = 65025, cannot wrap
    // before the division. 255 leaves a channel unchanged, and 128 by 128 gives 16384 / 255 = 64.
    return gfx::Color4b{static_cast<uint8_t>(p_c.r * p_by.r / 255), static_cast<uint8_t>(p_c.g * p_by.g / 255),
                        static_cast<uint8_t>(p_c.b * p_by.b / 255), static_cast<uint8_t>(p_c.a * p_by.a / 255)};
}

// previous + (next - previous) x fraction worked in 16.16, low 8 bits kept.
uint8_t LerpChannel(uint8_t p_a, uint8_t p_b, Fixed p_fT)
{
    // Needs 64 bits, because a full 255 step scaled by 65536 and multiplied by a raw fraction
    // passes the 32-bit range. From 200 to 100 at a quarter (raw 16384) the scaled step is -25 x
    // 65536, and the result is 175.
    const int64_t diff = static_cast<int64_t>(p_b - p_a) * 65536;
    const int64_t v = ((diff * p_fT.Raw()) >> 16) + static_cast<int64_t>(p_a) * 65536;
    return static_cast<uint8_t>(v >> 16);
}

// Adds straight into the translation elements, which equals multiplying by a translation on the
// left: the move comes after the rotation and scale already in the matrix and is not turned or
// scaled by them.
void Translate(Matrix4& p_m, Fixed p_x, Fixed p_y)
{
    p_m[12] = p_m[12] + p_x;
    p_m[13] = p_m[13] + p_y;
}

// Runs on each update, so Start and Stop are called only when the running state differs from the
// wanted one; otherwise an effect would restart every time. The matrix is stored first so that a
// starting effect already has its place.
void PlaceEffect(pfx::Effect* p_pEffect, const Matrix4& p_m, bool p_bOn)
{
    p_pEffect->m_mWorld = p_m;
    p_pEffect->m_bUseWorldMatrix = true;
    if (p_bOn && !p_pEffect->m_bRunning) p_pEffect->Start();
    if (p_pEffect->m_bRunning && !p_bOn) p_pEffect->Stop();
}

}  // namespace

// Frames since the animation's first frame: the frame index plus the time
// gathered in it over the frame's duration. A rate of 0 gives no fraction.
Fixed Sprite::GetFrameTime() const
{
    // At 4 frames per second a frame lasts 0.25, so with 0.125 gathered in frame 12 the result is
    // 12.5.
    const Fixed duration = Fixed(1) / m_fFPS;
    const Fixed fraction = m_fTime / duration;
    return WholeFrame(m_iFrame) + fraction;
}

// Poses the nodes even while m_bNodesValid is set, unlike the queries and Render, which update
// only when it is clear.
void Sprite::ForceUpdateNodes()
{
    UpdateNodes();
}

// Poses a node's quad with its world matrix and colour and grows the sprite's
// box by it. A replacement quad registered under the node's name is posed in
// its place, turned about its pivot and moved by its (scaled) offset.
void Sprite::PoseNodeQuad(gfx::Quad2D& p_quad, const char* p_szNode, const Vec2D& p_vHotspot, Matrix4 p_w,
                          const gfx::Color4b& p_c)
{
    gfx::Quad2D* replacement = nullptr;
    // The count test spares a lookup per node when nothing is replaced. A name registered with a
    // null quad falls through to the node's own quad.
    if (m_replacementQuads.GetCount() && m_replacementQuads.TryGetValue(p_szNode, replacement) && replacement) {
        Fixed r;
        Vec2D v, o;
        m_replacementRotations.TryGetValue(p_szNode, r);
        m_replacementPivots.TryGetValue(p_szNode, v);
        m_replacementOffsets.TryGetValue(p_szNode, o);
        // Multiplied on the right of the world matrix, the turn happens in the node's own space
        // before its pose. The pivot is moved to the origin, turned and moved back, so it stays
        // where it was.
        if (r != Fixed()) {
            Matrix4 t1, rz, t2;
            t1.TranslationMatrix(v.x, v.y, Fixed());
            rz.RotateZMatrix(r);
            t2.TranslationMatrix(-v.x, -v.y, Fixed());
            p_w = ((p_w * t1) * rz) * t2;
        }
        // The offset follows the sprite's scale but not its flips or rotation: an x offset of 10
        // at scale 2 moves the quad 20 units right even when the sprite is flipped.
        Translate(p_w, o.x * m_vScale.x, o.y * m_vScale.y);
        replacement->SetColorFast(p_c);
        replacement->ForceWorldMatrix(p_w);
        GrowBox(m_box, replacement->GetBoundingBoxFast());
    } else {
        p_quad.SetHotSpot(p_vHotspot);
        p_quad.ForceWorldMatrix(p_w);
        p_quad.SetColorFast(p_c);
        // The box is read only after the world matrix is set, so it grows by the quad's new place
        // and not by that of the last update.
        GrowBox(m_box, p_quad.GetBoundingBoxFast());
    }
}

// Walks the current frame in file order, handing out quad and effect indices as it goes. Render
// and the queries count the same way to find a node's quad again, so a change to what takes an
// index here must be made there too.
void Sprite::UpdateNodes()
{
    if (!m_pFile || m_currAnim.GetNumFrames() == 0) return;
    MakeEmptyBox(m_box);
    const Vec2D h = CurrentHotspot();
    const bool placed = IsPlaced();
    const Matrix4 p = placed ? PlacementMatrix(h) : Matrix4::IDENTITY;
    int q = 0;
    int e = 0;
    if (VNKBFrame* frame = m_currAnim.GetFrame(m_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            VNKBNode& node = nodes[i];
            Matrix4 n;
            n.SetMatrix(node.matrix.Get());
            Matrix4 w = placed ? p * n : n;
            // Together with the placement this puts the hotspot on the sprite's position. With
            // hotspot x 10, scale 2 and position x 100, a node at x 15 goes to 10 + 2 x 5 = 20,
            // then to 20 + 90 = 110, twice its distance of 5 from the hotspot.
            Translate(w, m_vPos.x - h.x, m_vPos.y - h.y);
            if (node.IsQuad()) {
                // Nodes beyond the allocated quads are counted but not posed.
                if (q >= m_iNumQuads) {
                    ++q;
                    continue;
                }
                gfx::Quad2D& quad = m_pQuads[q++];
                gfx::Texture* texture = m_pFile->GetTexture(node.TextureIndex());
                if (texture && quad.GetTexture() != texture) {
                    quad.SetTexture(ZUL::sptr<gfx::Texture>(texture), node.atlasX == -1);
                }
                // An atlasX of -1 marks a node without a sub-image: the region call is skipped and
                // SetTexture is told so through its second argument.
                if (node.atlasX != -1) quad.UseSubImageFast(node.atlasX, node.atlasY, node.width, node.height);
                gfx::Color4b c{node.color[0], node.color[1], node.color[2], node.color[3]};
                // A colour registered for the node replaces the one in the record. The tint comes
                // afterwards, so it also affects a replaced colour.
                if (m_nodeColors.GetCount()) m_nodeColors.TryGetValue(node.GetName(), c);
                if (m_bTint) c = Tint(c, m_color);
                PoseNodeQuad(quad, node.GetName(), Vec2D(-node.offsetX, -node.offsetY), w, c);
            } else if (node.IsEffect()) {
                // The slot is taken even when it holds no effect, so the effects after it keep
                // theirs.
                const int slot = e++;
                if (slot < m_pFile->m_iNumEffectSlots && m_ppEffects[slot]) {
                    PlaceEffect(m_ppEffects[slot], w, (node.flags & kNodeOn) != 0);
                }
            }
        }
    } else if (m_currAnim.m_pNPAnim) {
        for (uint32_t r = 0; r < m_currAnim.m_pNPAnim->m_uNumRoots; ++r) {
            UpdateFrameNode(&m_currAnim.m_pNPAnim->m_pRoots[r], placed, h, p, q, e, Matrix4::IDENTITY);
        }
    }
    // Set only after the whole frame is posed; the early return above leaves it untouched. The
    // effect count includes nodes whose slot is empty.
    m_bNodesValid = 1;
    m_iNumActiveEffects = e;
}

void Sprite::UpdateFrameNode(FrameNode* p_pNode, bool p_bPlaced, const Vec2D& p_vHotspot, const Matrix4& p_mPlacement,
                             int& p_iQuadIndex, int& p_iEffectIndex, const Matrix4& p_mParent)
{
    const Fixed t = GetFrameTime();
    const NPNodeData* d = p_pNode->m_pNodeData;
    // Both matrices are stored for the node queries and kept free of the sprite's placement. They
    // are worked out for invisible nodes too, since the children build on them.
    p_pNode->m_mLocal = p_pNode->GetMatrixAtTime(t);
    p_pNode->m_mNode = p_mParent * p_pNode->m_mLocal;
    Matrix4 w = p_bPlaced ? p_mPlacement * p_pNode->m_mNode : p_pNode->m_mNode;
    Translate(w, m_vPos.x - p_vHotspot.x, m_vPos.y - p_vHotspot.y);

    if (d->IsQuad() && d->IsVisible(t)) {
        const int q = p_iQuadIndex++;
        if (q < m_iNumQuads) {
            gfx::Quad2D& quad = m_pQuads[q];
            // The keyed region, or the first one; a key past the node's
            // regions also shows the first, and a node without regions
            // keeps the quad's image.
            const NPAtlas* region = nullptr;
            if (NPAtlas* regions = d->firstAtlas.Get()) {
                const Keyframe* key = d->GetPreviousKey(t, Keyframe::kAtlasRegion);
                const uint32_t index = key ? key->atlasIndex : 0;
                region = &regions[index < d->atlasCount ? index : 0];
            }
            if (region) {
                gfx::Texture* texture = m_pFile->GetTexture(region->texture);
                if (texture && quad.GetTexture() != texture) {
                    quad.SetTexture(ZUL::sptr<gfx::Texture>(texture), region->x == -1);
                }
                if (region->x != -1) quad.UseSubImageFast(region->x, region->y, region->width, region->height);
            }
            // White unless two colour keys are found around the time, so a node without colour
            // keys shows its picture unchanged apart from any override or tint.
            gfx::Color4b c{255, 255, 255, 255};
            Keyframe* a = nullptr;
            Keyframe* b = nullptr;
            Fixed f;
            d->GetKeys(t, Keyframe::kColor, &a, &b, &f);
            if (a && b) {
                c = gfx::Color4b{LerpChannel(a->color[0], b->color[0], f), LerpChannel(a->color[1], b->color[1], f),
                                 LerpChannel(a->color[2], b->color[2], f), LerpChannel(a->color[3], b->color[3], f)};
            }
            if (m_nodeColors.GetCount()) m_nodeColors.TryGetValue(d->GetName(), c);
            if (m_bTint) c = Tint(c, m_color);
            PoseNodeQuad(quad, d->GetName(), region ? Vec2D(-region->offsetX, -region->offsetY) : Vec2D(), w, c);
        }
    } else if (d->flags & kNodeEffect) {
        // Also reached by a quad node that is invisible now, if it carries the effect bit.
        const int slot = p_iEffectIndex++;
        if (slot < m_pFile->m_iNumEffectSlots && m_ppEffects[slot]) {
            // The pose uses the fractional time but the on state the whole frame, so an effect
            // starts or stops only at a frame boundary.
            PlaceEffect(m_ppEffects[slot], w, d->IsOn(WholeFrame(m_iFrame)));
        }
    }
    // Children are visited whatever the state of their parent. They get m_mNode and not w,
    // otherwise the placement would be applied once per level.
    for (uint32_t i = 0; i < p_pNode->m_iNumChildren; ++i) {
        UpdateFrameNode(&p_pNode->m_pChildren[i], p_bPlaced, p_vHotspot, p_mPlacement, p_iQuadIndex, p_iEffectIndex,
                        p_pNode->m_mNode);
    }
}

// ---- Boxes from the quads as they stand ----

void Sprite::FrameNode::RecomputeBoundingBox(Fixed p_fTime, int& p_iQuadIndex, gfx::Quad2D* p_pQuads, gfx::Box& p_box)
{
    // The index moves only on visible quad nodes and is shared through the recursion, so it steps
    // through the quads in the order of the node update.
    if (m_pNodeData->IsQuad() && m_pNodeData->IsVisible(p_fTime))
        GrowBox(p_box, p_pQuads[p_iQuadIndex++].GetBoundingBox());
    for (uint32_t i = 0; i < m_iNumChildren; ++i)
        m_pChildren[i].RecomputeBoundingBox(p_fTime, p_iQuadIndex, p_pQuads, p_box);
}

void Sprite::AnimWrapper::RecomputeBoundingBox(int p_iFrame, gfx::Quad2D* p_pQuads, gfx::Box& p_box) const
{
    // Returns before the box is emptied, so an animation without frames leaves the caller's box as
    // it was.
    if (GetNumFrames() == 0) return;
    MakeEmptyBox(p_box);
    if (VNKBFrame* frame = GetFrame(p_iFrame)) {
        VNKBNode* nodes = frame->nodes.Get();
        int q = 0;
        for (uint32_t i = 0; i < frame->nodeCount; ++i) {
            if (nodes[i].IsQuad()) GrowBox(p_box, p_pQuads[q++].GetBoundingBox());
        }
    } else if (m_pNPAnim) {
        int q = 0;
        for (uint32_t r = 0; r < m_pNPAnim->m_uNumRoots; ++r) {
            m_pNPAnim->m_pRoots[r].RecomputeBoundingBox(WholeFrame(p_iFrame), q, p_pQuads, p_box);
        }
    }
}

// Reads the quads without posing them again, so changes made through a quad handed out by
// GetNodeQuad or GetQuadAtIndex count in the box.
void Sprite::RecomputeBoundingBox()
{
    if (!m_pQuads) return;
    m_currAnim.RecomputeBoundingBox(m_iFrame, m_pQuads, m_box);
}

}  // namespace vornak
