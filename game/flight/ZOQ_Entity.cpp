/*
 * Keeps an entity's transform, its sprite and its collision polygon in step. Each setter stores
 * the value on the entity first and copies it to the sprite if there is one, marking the sprite's
 * nodes stale when they need rebuilding. Update advances the sprite and then derives the polygon
 * from it, so the polygon follows the current pose. Without a sprite the setters still record
 * their values, while updating and drawing do nothing.
 */
#include "flight/ZOQ_Entity.h"

namespace zoq {

const char* const kObjectsSpriteFile = "vornak/objects/objects.vnkb";

ZOQ_Entity::ZOQ_Entity()
    : m_fRotation(0),
      m_bEnabled(false),
      m_iType(-1),
      m_pSprite(nullptr),
      m_bUseTextureVariant(false),
      m_pCollision(new Collision2D())
{
}

ZOQ_Entity::~ZOQ_Entity()
{
    delete m_pSprite;
    delete m_pCollision;
}

void ZOQ_Entity::VornakAnimFinished(const char*) {}

void ZOQ_Entity::UseVornakSprite(const char* p_szFile)
{
    // The variant flag is read when the sprite is built, so UseTextureVariant must be called
    // before this. The new sprite gets no position, scale or rotation from the entity until the
    // setters run again.
    delete m_pSprite;
    m_pSprite = new vornak::Sprite(p_szFile, m_bUseTextureVariant ? "rororiz_bexil" : nullptr);
    m_pSprite->m_bCullToView = 1;
    m_pSprite->m_pController = AsController();
}

void ZOQ_Entity::SetPos(const math::Vec2D& p_vPos)
{
    m_vPos = p_vPos;
    if (!m_pSprite) return;
    const math::Vec2D placed(m_vPos.x + m_vRenderOffset.x, m_vPos.y + m_vRenderOffset.y);
    // Comparing with the sprite's own position lets a changed m_vRenderOffset move it even when
    // m_vPos stays the same; an unmoved sprite keeps its valid nodes.
    if (m_pSprite->m_vPos.x != placed.x || m_pSprite->m_vPos.y != placed.y) {
        m_pSprite->m_vPos = placed;
        m_pSprite->m_bNodesValid = 0;
    }
}

void ZOQ_Entity::SetScale(const math::Vec2D& p_vScale)
{
    m_vScale = p_vScale;
    if (!m_pSprite) return;
    m_pSprite->m_vScale = p_vScale;
    m_pSprite->m_bNodesValid = 0;
}

void ZOQ_Entity::SetRotation(math::Fixed p_fRotation)
{
    m_fRotation = p_fRotation;
    if (!m_pSprite) return;
    m_pSprite->m_fRotation = p_fRotation;
    m_pSprite->m_bNodesValid = 0;
}

void ZOQ_Entity::Update(math::Fixed p_fDt)
{
    if (!m_pSprite) return;
    m_pSprite->Update(p_fDt);
    UpdateCollision2D();
}

void ZOQ_Entity::Render()
{
    if (m_pSprite) m_pSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
}

void ZOQ_Entity::UpdateCollision2D()
{
    if (!m_pSprite) return;
    vornak::Sprite& s = *m_pSprite;
    math::Vec2D corners[4];
    if (gfx::Quad2D* bb = s.GetNodeQuad("bb")) {
        bb->RecalculateVerts();
        const gfx::Quad2DVertex* v = bb->GetVerts();
        for (int i = 0; i < 4; ++i) corners[i] = math::Vec2D(v[i].x, v[i].y);
    } else if (s.GetNumBoundingVolumes() > 0 && s.HasBoundingVolume("BV")) {
        const math::BoundVol2D bv = s.GetBoundingVolume("BV");
        // The width may be smaller than max.x - min.x, which gives a slanted shape: min (0,0), max
        // (10,4) and width 8 yield (0,0), (8,0), (10,4), (2,4).
        const math::Fixed w = bv.GetWidth();
        corners[0] = math::Vec2D(bv.min.x, bv.min.y);
        corners[1] = math::Vec2D(bv.min.x + w, bv.min.y);
        corners[2] = math::Vec2D(bv.max.x, bv.max.y);
        corners[3] = math::Vec2D(bv.max.x - w, bv.max.y);
    } else {
        // Volumes without one named "BV" fall back to the sprite's box too.
        if (!s.m_bNodesValid) s.UpdateNodes();
        if (s.m_bBoxDirty) s.RecomputeBoundingBox();
        const gfx::Box& b = s.m_box;
        corners[0] = math::Vec2D(b.minX, b.minY);
        corners[1] = math::Vec2D(b.maxX, b.minY);
        corners[2] = math::Vec2D(b.maxX, b.maxY);
        corners[3] = math::Vec2D(b.minX, b.maxY);
    }
    m_pCollision->SetVerts(corners, 4);
}

}  // namespace zoq
