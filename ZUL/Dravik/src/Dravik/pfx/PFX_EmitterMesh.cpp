// Emitter drawing: particles become quads or ribbon segments in the batch.
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"
#include "pfx/PFX_EmitterBatch.h"
#include "scene/SCN_Actor.h"

namespace pfx {

namespace {

// Raw 32768 over the 65536 of one whole is 0.5; colour, corner and midpoint code here all work in
// this 16.16 fixed-point form.
const math::Fixed kHalf = math::Fixed::FromRaw(32768);

// The low eight bits of floor(value x 255).
uint8_t ColorByte(math::Fixed p_f)
{
    // Flooring means 0.5 gives 127, not 128, and 1.0 gives 255. The shift drops the 16 fraction
    // bits of the product.
    return static_cast<uint8_t>((p_f * math::Fixed(255)).Raw() >> 16);
}

void SetColor(ParticleVertex& p_v, const uint8_t* p_aColor)
{
    p_v.m_aColor[0] = p_aColor[0];
    p_v.m_aColor[1] = p_aColor[1];
    p_v.m_aColor[2] = p_aColor[2];
    p_v.m_aColor[3] = p_aColor[3];
}

void ParticleColor(const Particle* p_p, uint8_t* p_aOut)
{
    p_aOut[0] = ColorByte(p_p->m_vColor.x);
    p_aOut[1] = ColorByte(p_p->m_vColor.y);
    p_aOut[2] = ColorByte(p_p->m_vColor.z);
    p_aOut[3] = ColorByte(p_p->m_fAlpha);
}

// Takes its first operand by value, so the += works on a copy and the caller's vector stays as it
// was.
math::Vec3D Add(math::Vec3D p_a, const math::Vec3D& p_b)
{
    p_a += p_b;
    return p_a;
}

// The part of q across the view direction E.
math::Vec3D Across(const math::Vec3D& p_q, const math::Vec3D& p_E)
{
    return p_q - p_E * p_q.DotProduct(p_E);
}

// The cross product lies at right angles to both the ribbon's direction and E. Since a segment's
// edges sit at point plus and minus this vector, the ribbon is twice p_fWidth across: a size of 3
// draws 6 wide.
math::Vec3D HalfWidth(const math::Vec3D& p_D, const math::Vec3D& p_E, math::Fixed p_fWidth)
{
    math::Vec3D W = p_D.CrossProduct(p_E);
    W.Normalize();
    return W * p_fWidth;
}

// Used for ribbon corners, which need their own texture coordinates; the quad path sets only
// positions and colours.
void Put(ParticleVertex& p_v, const math::Vec3D& p_pos, math::Fixed p_u, math::Fixed p_fV, const uint8_t* p_aColor)
{
    p_v.m_vPos = p_pos;
    p_v.m_fU = p_u;
    p_v.m_fV = p_fV;
    SetColor(p_v, p_aColor);
}

// The state a ribbon carries from one segment to the next.
struct Chain {
    math::Vec3D L;      // previous point
    math::Vec3D Wprev;  // previous half width
    math::Fixed Vprev;
    uint8_t aPrevColor[4];
    bool bFold;
    math::Vec3D vFold;
};

}  // namespace

// A sprite emitter passes through here in two roles: outside the rendering pass it submits itself
// to the queue, and during the pass it writes its vertices into the batch.
void Emitter::Render()
{
    if (!m_bVisible || m_iNumParticles == 0 || !m_pLiveHead) return;
    // Mesh actors draw themselves through their scene, outside the 3D pass;
    // effects get no scene in the game, so no emitter holds a mesh actor.
    if (m_pMeshActor) {
        if (!(gfx::RenderQueue::m_pActive && gfx::RenderQueue::m_bIsRendering)) RenderMeshActors();
        return;
    }
    // Done before either route below, so both the submission and the mesh generation run with the
    // batch definition chosen.
    UseBatchDefinition();
    if (gfx::RenderQueue::m_pActive && gfx::RenderQueue::m_bIsRendering) {
        GenerateMesh();
        return;
    }
    // Submits the emitter to the active queue; with no queue the base draw
    // call draws nothing, as the emitter's primitive count stays 0.
    gfx::Renderable::Render();
}

// Places each live particle's actor with translation, facing, then spin and size, and draws it at
// once. Particles without an actor are passed over.
void Emitter::RenderMeshActors()
{
    const gfx::State* pState = gfx::State::m_pInstance;
    const math::Matrix4& view = pState ? pState->GetViewMatrix() : math::Matrix4::IDENTITY;
    // The matrix that turns each particle's actor to face the view mode's way.
    math::Matrix4 M;
    switch (m_eViewMode) {
        case VM_BILLBOARD:
            // Copies the view's 3x3 part transposed. For a pure rotation the transpose is the
            // inverse, so it cancels the camera's turn and the actor faces the viewer; the view's
            // translation is left out.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) M[r * 4 + c] = view[c * 4 + r];
            break;
        case VM_POS_X:
            // Angles are radians in 16.16: 102943 / 65536 is about 1.5708, a quarter turn, and
            // 205887 further down is about 3.1416, a half turn.
            M.RotateYMatrix(math::Fixed::FromRaw(102943));
            break;
        case VM_NEG_X:
            M.RotateYMatrix(math::Fixed::FromRaw(-102944));
            break;
        case VM_POS_Y:
            M.RotateXMatrix(math::Fixed::FromRaw(-102944));
            break;
        case VM_NEG_Y:
            M.RotateXMatrix(math::Fixed::FromRaw(102943));
            break;
        case VM_NEG_Z:
            M.RotateYMatrix(math::Fixed::FromRaw(205887));
            break;
        default:
            break;  // +Z and the chain keep the identity
    }
    const math::Vec3D scale =
        m_pEffect ? m_pEffect->m_vScale : math::Vec3D(math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE);
    for (Particle* p = m_pLiveHead; p != nullptr; p = p->m_pNext) {
        if (p->m_pActor == nullptr) continue;
        // Fully transparent particles are skipped in every mode but the chain.
        if (p->m_fAlpha == math::Fixed() && m_eViewMode != VM_BILLBOARD_CHAIN) continue;
        // A following emitter drags its particles along: the origin is rewritten at each draw from
        // the bone's translation or the effect's position, while m_vPos stays relative to it.
        if (m_bFollowEmitter && m_pEffect) {
            p->m_vOrigin = m_pEffect->m_bAttachToBone
                               ? math::Vec3D(m_pEffect->m_mBone[12], m_pEffect->m_mBone[13], m_pEffect->m_mBone[14])
                               : m_pEffect->m_vPos;
        }
        math::Matrix4 T, S, R;
        T.TranslationMatrix(p->m_vOrigin.x + p->m_vPos.x, p->m_vOrigin.y + p->m_vPos.y, p->m_vOrigin.z + p->m_vPos.z);
        S.ScaleMatrix(scale.x * p->m_vSize.x, scale.y * p->m_vSize.y, scale.z * p->m_vSize.z);
        R.RotateZMatrix(p->m_fRotation);
        math::Matrix4 W = T * M;
        // The order matters once the sizes differ by axis: wonky ordering spins first and then
        // stretches along the unspun axes, while the other ordering stretches first and spins the
        // stretched shape.
        W = m_eTransformOrdering == TO_WONKY ? W * S * R : W * R * S;
        p->m_pActor->SetTransform(W);
        p->m_pActor->Render();
    }
}

void Emitter::GenerateMesh()
{
    const gfx::State* pState = gfx::State::m_pInstance;
    GenerateMesh(pState ? pState->GetViewMatrix() : math::Matrix4::IDENTITY);
}

// The count is cleared before the early exits, so an emitter that draws nothing reports no
// triangles. WriteMesh relies on these checks: it uses the live head and the batch without testing
// them.
void Emitter::GenerateMesh(const math::Matrix4& p_mView)
{
    m_iNumTriangles = 0;
    if (!m_bVisible || m_iNumParticles == 0 || !m_pLiveHead) return;
    if (!EmitterBatch::m_pInstance) return;
    WriteMesh(p_mView);
}

// Works out the two half axes of a quad or the starting state of a ribbon, then walks the live
// list once, writing six vertices, that is two triangles, for each particle drawn.
void Emitter::WriteMesh(const math::Matrix4& p_mView)
{
    EmitterBatch* pBatch = EmitterBatch::m_pInstance;
    const math::Vec3D O = EmitterOrigin();
    // The inverse of the view maps camera space to world space, which is what turns the billboard
    // axes below into world directions.
    const math::Matrix4 Cam = p_mView.GetInverse();
    const math::Vec3D E(Cam[12] + Cam[8], Cam[13] + Cam[9], Cam[14] + Cam[10]);
    const int eMode = ClampEnum(m_eViewMode, VM_COUNT);
    const bool bChain = eMode == VM_BILLBOARD_CHAIN;
    const bool b2DEffect = m_pEffect && m_pEffect->m_b2D;

    math::Vec3D A, B;
    const math::Vec3D X = math::Vec3D::XAXIS, Y = math::Vec3D::YAXIS, Z = math::Vec3D::ZAXIS;
    switch (eMode) {
        case VM_BILLBOARD:
            // Negating both axes is a half turn within the quad's plane, so 2D and 3D billboards
            // keep the same winding and differ only in which corner comes first.
            A = Cam.TransformNormal(b2DEffect ? X : -X);
            B = Cam.TransformNormal(b2DEffect ? Y : -Y);
            break;
        case VM_POS_X:
            // In each of the six axis modes A x B points against the axis the mode names: here
            // (-Z) x (-Y) = -X. Changing one sign alone would flip the winding.
            A = -Z;
            B = -Y;
            break;
        case VM_NEG_X:
            A = Z;
            B = -Y;
            break;
        case VM_POS_Y:
            A = X;
            B = Z;
            break;
        case VM_NEG_Y:
            A = X;
            B = -Z;
            break;
        case VM_POS_Z:
            A = X;
            B = -Y;
            break;
        case VM_NEG_Z:
            A = -X;
            B = -Y;
            break;
        default:
            break;
    }
    // Corners lie at the centre plus and minus these axes, so halving them makes m_vSize the full
    // extent: a width of 2 reaches 1 to either side.
    A *= kHalf;
    B *= kHalf;
    // Under a parent node the axis modes turn with the node.
    scene::Node* pNode = m_pEffect ? m_pEffect->m_pParentNode : nullptr;
    // The range test needs VM_POS_X to VM_NEG_Z to stay contiguous in the enum. Billboards are
    // left out because the camera alone sets their axes.
    if (pNode && eMode >= VM_POS_X && eMode <= VM_NEG_Z) {
        const math::Matrix33 N = NodeRotation(pNode);
        A = Turn(N, A);
        B = Turn(N, B);
    }

    // Value initialisation gives Vprev 0 and no pending fold, so the ribbon begins at texture
    // coordinate 0.
    Chain chain{};
    if (bChain) {
        // The ribbon starts at the emitter's origin and runs first to the list head, the newest
        // particle. The first segment has no predecessor, so its start edge takes this particle's
        // colour and a half width from the direction towards it.
        const Particle* p0 = m_pLiveHead;
        ParticleColor(p0, chain.aPrevColor);
        chain.L = O;
        math::Vec3D F = p0->m_vOrigin;
        F += p0->m_vPos;
        chain.Wprev = HalfWidth(F - chain.L, E, p0->m_vSize.x);
    }

    // The batch takes at most kMaxParticles per write: a larger emitter is
    // written in several writes, so no write can run past the staging array.
    int iVisited = 0;
    Particle* p = m_pLiveHead;
    while (p) {
        // Announces what is left of the live count. The minimum of 1 keeps the loop moving: with 0
        // the inner loop would take no particle and the outer one would never end. If the limit
        // were 100, 250 live particles would announce 100, 100 and 50.
        int iAnnounce = m_iNumLive - iVisited;
        if (iAnnounce < 1) iAnnounce = 1;
        if (iAnnounce > static_cast<int>(EmitterBatch::kMaxParticles))
            iAnnounce = static_cast<int>(EmitterBatch::kMaxParticles);
        ParticleVertex* v = pBatch->BeginWrite(m_spMaterialInstance, static_cast<unsigned>(iAnnounce), bChain);
        int iWritten = 0;
        for (; p && iWritten < iAnnounce; p = p->m_pNext) {
            // Counts skipped particles too, whereas iWritten counts only those that produced
            // vertices. One write may therefore visit more particles than it announced, but never
            // writes more.
            ++iVisited;
            // A ribbon keeps its transparent particles, since dropping one would join its
            // neighbours directly and change the shape.
            if (!bChain && p->m_fAlpha == math::Fixed()) continue;
            if (m_bFollowEmitter) p->m_vOrigin = O;
            math::Vec3D P = p->m_vOrigin;
            P += p->m_vPos;
            if (m_b2D) P.z = math::Fixed();
            uint8_t aColor[4];
            ParticleColor(p, aColor);
            if (!bChain) {
                const math::Fixed w = p->m_vSize.x, h = p->m_vSize.y;
                const math::Fixed rc = p->m_fRotCos, rs = p->m_fRotSin;
                math::Vec3D Xq, Yq;
                // With w = 2, h = 1 and a quarter turn (rc = 0, rs = 1), this branch gives Xq = -B
                // and Yq = 2A, so the long side stays along A. The other branch gives Xq = 2B and
                // Yq = -A, so the long side turns to B.
                if (m_eTransformOrdering == TO_WONKY) {
                    Xq = A * (rc * w) - B * (rs * h);
                    Yq = Add(B * (rc * h), A * (rs * w));
                } else {
                    const math::Fixed rn = -rs;
                    Xq = (A * rc - B * rn) * w;
                    Yq = Add(A * rn, B * rc) * h;
                }
                math::Vec3D sum = Xq;
                sum += Yq;
                const math::Vec3D diff = Xq - Yq;
                // The two triangles share the diagonal from P - sum to P + sum; vertices 3 and 5
                // repeat 2 and 0.
                v[0].m_vPos = P - sum;
                v[1].m_vPos = P;
                v[1].m_vPos += diff;
                v[2].m_vPos = P;
                v[2].m_vPos += sum;
                v[3].m_vPos = v[2].m_vPos;
                v[4].m_vPos = P - diff;
                v[5].m_vPos = v[0].m_vPos;
                for (int k = 0; k < 6; ++k) SetColor(v[k], aColor);
            } else {
                // The segment runs from the previous point to this one: a and b are the two sides
                // of its start edge, d and c the matching sides of its end edge.
                const math::Vec3D D = P - chain.L;
                const math::Vec3D W = HalfWidth(D, E, p->m_vSize.x);
                math::Vec3D a = chain.L - chain.Wprev;
                math::Vec3D b = chain.L;
                b += chain.Wprev;
                math::Vec3D c = P;
                c += W;
                math::Vec3D d = P - W;
                if (m_bReduceOverlapping) {
                    // Starting from the point where the previous segment was folded keeps the two
                    // segments joined on this side.
                    if (chain.bFold) b = chain.vFold;
                    const math::Vec3D e = Across(D, E);
                    // A negative product means the side from b to c runs backwards against the
                    // segment, as on the inside of a sharp bend. Both corners then move to their
                    // midpoint, so that side shrinks to a point instead of crossing over.
                    if (e.DotProduct(Across(c - b, E)) < math::Fixed()) {
                        math::Vec3D m = b;
                        m += c;
                        b = c = m * kHalf;
                        chain.vFold = b;
                        chain.bFold = true;
                    } else {
                        chain.bFold = false;
                    }
                    if (e.DotProduct(Across(d - a, E)) < math::Fixed()) {
                        math::Vec3D m = a;
                        m += d;
                        a = d = m * kHalf;
                    }
                }
                // The texture runs along the ribbon by life fraction, from 0 at the emitter
                // towards 1 at the oldest particles.
                const math::Fixed V = p->m_fLife;
                const math::Fixed zero, one(1);
                // The start corners reuse the previous particle's colour and V, so both run on
                // without a jump between segments.
                Put(v[0], a, zero, chain.Vprev, chain.aPrevColor);
                Put(v[1], b, one, chain.Vprev, chain.aPrevColor);
                Put(v[2], c, one, V, aColor);
                Put(v[3], c, one, V, aColor);
                Put(v[4], d, zero, V, aColor);
                Put(v[5], a, zero, chain.Vprev, chain.aPrevColor);
                // Carries the unfolded half width and centre point; a fold travels separately in
                // vFold.
                chain.Wprev = W;
                chain.L = P;
                chain.Vprev = V;
                for (int k = 0; k < 4; ++k) chain.aPrevColor[k] = aColor[k];
            }
            v += 6;
            ++iWritten;
            m_iNumTriangles += 2;
        }
        // Passes the number really written, which falls below the announced one when transparent
        // particles were skipped.
        pBatch->EndWrite(static_cast<unsigned>(iWritten));
    }
}

}  // namespace pfx
