#ifndef ENT_ENTITY2D_H
#define ENT_ENTITY2D_H

#include "ent/ENT_Entity.h"
#include "math/MATH_Vec2D.h"

namespace gfx {
class Quad2D;
struct Box;
}  // namespace gfx

namespace ent {

// An object's box on screen: minimum x, minimum y, maximum x, maximum y.
struct ObjectBox {
    math::Fixed minX, minY, maxX, maxY;
};

// An entity with a 2D position relative to its nearest 2D ancestor, a pivot
// and a rotation in radians, which can be hit-tested against a point.
class Entity2D : public Entity {
public:
    static unsigned s_uiEntity2DTypeID;

    Entity2D();
    ~Entity2D() override;

    void Serialize(PropertyStream* p_pStream) override;
    void PostInit() override {}
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "Entity2D"; }
    using Entity::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiEntity2DTypeID; }

    virtual void Translate(const math::Vec2D& p_vOffset);
    virtual math::Vec2D& GetPosition() { return m_vPosition; }
    virtual void SetPosition(const math::Vec2D& p_vPosition) { m_vPosition = p_vPosition; }
    virtual void SetRotation(math::Fixed p_fRadians) { m_fRotation = p_fRadians; }
    virtual void SetPivot(const math::Vec2D& p_vPivot) { m_vPivot = p_vPivot; }
    virtual void SetAbsolutePosition(const math::Vec2D& p_vPosition);
    // The sum of the positions up through the 2D ancestors.
    virtual math::Vec2D GetAbsolutePosition();
    virtual bool CanBeSelectedInEditor() const { return true; }
    // The square of side 20 centred on the absolute position.
    virtual ObjectBox GetObjectBox();
    virtual math::Fixed GetObjectScaleX() { return math::FIXED_ONE; }
    virtual math::Fixed GetObjectScaleY() { return math::FIXED_ONE; }
    virtual bool IsPixelTransparent(int p_iX, int p_iY);
    // Whether the point, turned back by the rotation about the absolute
    // position, lies in the object box (bounds included), and with the pixel
    // test whether the pixel there is not transparent.
    virtual bool IsSelected(const math::Vec2D& p_vPoint, bool p_bPixelTest);

    math::Fixed GetRotation() const { return m_fRotation; }
    const math::Vec2D& GetPivot() const { return m_vPivot; }

    math::Vec2D m_vPosition;
    math::Vec2D m_vPivot;
    math::Fixed m_fRotation;
    bool m_bKeepInRAM;

protected:
    bool ParentIs2D() const;

    // Runs a fresh entity's properties through a collecting and an applying
    // stream, with the named property set to the value in between, and marks
    // it as not saved with its parent: what the wrappers' Create do.
    static void ApplyCreateProperty(Entity2D* p_pEntity, const char* p_szName, const char* p_szValue);

    // Helpers for the wrappers that draw through a quad (or a sprite, which
    // is one). PlaceQuad puts the quad at this entity's position offset by
    // its 2D parent's absolute position; TurnQuad gives it this entity's
    // rotation, marking it dirty when that changed. The rest answer for a
    // missing quad as the base entity would.
    void PlaceQuad(gfx::Quad2D* p_pQuad);
    void TurnQuad(gfx::Quad2D* p_pQuad);
    static math::Fixed QuadScaleX(gfx::Quad2D* p_pQuad);
    static math::Fixed QuadScaleY(gfx::Quad2D* p_pQuad);
    static bool QuadPixelTransparent(gfx::Quad2D* p_pQuad, int p_iX, int p_iY);
    static gfx::Box QuadBoundingBox(gfx::Quad2D* p_pQuad);
};

}  // namespace ent

#endif
