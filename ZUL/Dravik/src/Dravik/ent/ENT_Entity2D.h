#ifndef ENT_ENTITY2D_H
#define ENT_ENTITY2D_H

#include "ent/ENT_Entity.h"
#include "math/MATH_Vec2D.h"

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
};

}  // namespace ent

#endif
