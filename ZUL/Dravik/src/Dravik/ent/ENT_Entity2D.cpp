/*
 * Gives an entity a position, pivot and rotation in the plane. A position is relative to the
 * parent when that is an Entity2D too, and the absolute one is the sum up the chain to the first
 * parent that is not. Rotation is not passed down: a turned parent does not swing its children
 * round. The quad helpers at the end carry position and rotation to the quad of a derived class
 * and answer its queries, with defaults for a null quad.
 */
#include "ent/ENT_Entity2D.h"

#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "math/MATH_Trig.h"

namespace ent {

unsigned Entity2D::s_uiEntity2DTypeID = ETID_ENTITY_2D;

namespace {
// 180.0 and pi as raw 16.16 values: rotations are saved in degrees.
constexpr math::Fixed kDegrees180 = math::Fixed::FromRaw(11796480);
constexpr math::Fixed kPi = math::Fixed::FromRaw(205887);
// Half of 20.0, the side of the box that GetObjectBox gives.
constexpr math::Fixed kHalfBox = math::Fixed::FromRaw(10 << 16);
}  // namespace

Entity2D::Entity2D() : m_bKeepInRAM(true) {}

Entity2D::~Entity2D() {}

void Entity2D::Serialize(PropertyStream* p_pStream)
{
    Entity::Serialize(p_pStream);
    p_pStream->Serialize(PT_VEC2D, "Pos", &m_vPosition, nullptr, IsPropertyPersistent("Pos"), nullptr);
    p_pStream->Serialize(PT_VEC2D, "Pivot", &m_vPivot, nullptr, IsPropertyPersistent("Pivot"), nullptr);
    p_pStream->Serialize(PT_BOOL, "keep_in_ram", &m_bKeepInRAM, nullptr, IsPropertyPersistent("keep_in_ram"), nullptr);
    const bool bPersistent = IsPropertyPersistent("Rotation");
    if (p_pStream->m_iMode == PropertyStream::MODE_APPLY) {
        // Without the property fDegrees would stay zero, and SetRotation would undo the present
        // rotation.
        if (!p_pStream->GetProperty("Rotation")) return;
        math::Fixed fDegrees;
        p_pStream->Serialize(PT_FLOAT, "Rotation", &fDegrees, nullptr, bPersistent, nullptr);
        // 90 degrees gives 90 * 3.1416 / 180, about 1.5708 radians. Multiplying before dividing
        // keeps digits that a small 16.16 quotient would lose.
        SetRotation(fDegrees * kPi / kDegrees180);
        return;
    }
    math::Fixed fDegrees = m_fRotation * kDegrees180 / kPi;
    p_pStream->Serialize(PT_FLOAT, "Rotation", &fDegrees, nullptr, bPersistent, nullptr);
}

void Entity2D::SetDefaultName()
{
    str::print(m_szName, kNameSize, "Entity2D%d", m_iID);
    UpdateNameHash();
}

bool Entity2D::IsA(unsigned int p_uTypeID) const
{
    return p_uTypeID == s_uiEntity2DTypeID || p_uTypeID == GetTypeID();
}

bool Entity2D::ParentIs2D() const
{
    return m_pParent && m_pParent->IsA(s_uiEntity2DTypeID);
}

void Entity2D::Translate(const math::Vec2D& p_vOffset)
{
    m_vPosition.x += p_vOffset.x;
    m_vPosition.y += p_vOffset.y;
}

// Inverse of GetAbsolutePosition: with the parent at (30, 5), a target of (50, 20) is stored as
// (20, 15).
void Entity2D::SetAbsolutePosition(const math::Vec2D& p_vPosition)
{
    math::Vec2D v = p_vPosition;
    if (ParentIs2D()) {
        const math::Vec2D parent = static_cast<Entity2D*>(m_pParent)->GetAbsolutePosition();
        v.x -= parent.x;
        v.y -= parent.y;
    }
    SetPosition(v);
}

math::Vec2D Entity2D::GetAbsolutePosition()
{
    math::Vec2D v = GetPosition();
    if (ParentIs2D()) {
        const math::Vec2D parent = static_cast<Entity2D*>(m_pParent)->GetAbsolutePosition();
        v.x += parent.x;
        v.y += parent.y;
    }
    return v;
}

// Ignores rotation and scale: at (100, 50) the box runs from 90 to 110 and from 40 to 60.
// IsSelected deals with the rotation itself.
ObjectBox Entity2D::GetObjectBox()
{
    const math::Vec2D a = GetAbsolutePosition();
    return ObjectBox{a.x - kHalfBox, a.y - kHalfBox, a.x + kHalfBox, a.y + kHalfBox};
}

bool Entity2D::IsPixelTransparent(int p_iX, int p_iY)
{
    (void)p_iX;
    (void)p_iY;
    return false;
}

// Turns the point back by the entity's rotation about its absolute position, then compares it with
// the unturned box. For an entity at the origin turned by 90 degrees, (0, 8) becomes (8, 0).
bool Entity2D::IsSelected(const math::Vec2D& p_vPoint, bool p_bPixelTest)
{
    const ObjectBox box = GetObjectBox();
    const math::Vec2D a = GetAbsolutePosition();
    const math::Fixed c = math::Cos(-m_fRotation);
    const math::Fixed s = math::Sin(-m_fRotation);
    const math::Fixed dx = p_vPoint.x - a.x;
    const math::Fixed dy = p_vPoint.y - a.y;
    const math::Fixed rx = a.x + dx * c - dy * s;
    const math::Fixed ry = a.y + dx * s + dy * c;
    if (rx < box.minX || rx > box.maxX || ry < box.minY || ry > box.maxY) return false;
    if (!p_bPixelTest) return true;
    // Dividing by the scale gives a pixel of the unscaled image: 30 units from the left edge at
    // scale 2 is pixel 15.
    const int px = ((rx - box.minX) / GetObjectScaleX()).ToInt();
    const int py = ((ry - box.minY) / GetObjectScaleY()).ToInt();
    return !IsPixelTransparent(px, py);
}

// Collects all properties, changes one and applies the whole set, so the others get back their own
// values. A name that is not among them changes no value, but the entity is still marked as not
// saved with its parent.
void Entity2D::ApplyCreateProperty(Entity2D* p_pEntity, const char* p_szName, const char* p_szValue)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    p_pEntity->Serialize(&stream);
    if (Property* pProperty = stream.GetProperty(p_szName)) pProperty->SetString(p_szValue);
    stream.m_iMode = PropertyStream::MODE_APPLY;
    p_pEntity->Serialize(&stream);
    p_pEntity->m_bSaveWithParent = false;
}

// Adds the parent's absolute position to the entity's own, the same sum as GetAbsolutePosition.
void Entity2D::PlaceQuad(gfx::Quad2D* p_pQuad)
{
    p_pQuad->SetPos(m_vPosition.x, m_vPosition.y);
    if (ParentIs2D()) p_pQuad->Translate(static_cast<Entity2D*>(m_pParent)->GetAbsolutePosition());
}

void Entity2D::TurnQuad(gfx::Quad2D* p_pQuad)
{
    // The field is written directly, so the quad has to be marked dirty by hand; an unchanged
    // rotation spares it that.
    if (p_pQuad->m_fRotation != m_fRotation) {
        p_pQuad->m_fRotation = m_fRotation;
        p_pQuad->MarkDirty();
    }
}

// Without a quad the scale is 1, which keeps a division by it, as in IsSelected, valid.
math::Fixed Entity2D::QuadScaleX(gfx::Quad2D* p_pQuad)
{
    return p_pQuad ? p_pQuad->m_vScale.x : math::FIXED_ONE;
}

math::Fixed Entity2D::QuadScaleY(gfx::Quad2D* p_pQuad)
{
    return p_pQuad ? p_pQuad->m_vScale.y : math::FIXED_ONE;
}

bool Entity2D::QuadPixelTransparent(gfx::Quad2D* p_pQuad, int p_iX, int p_iY)
{
    return p_pQuad ? p_pQuad->IsPixelTransparent(p_iX, p_iY) : false;
}

gfx::Box Entity2D::QuadBoundingBox(gfx::Quad2D* p_pQuad)
{
    return p_pQuad ? p_pQuad->GetBoundingBox() : gfx::Box{};
}

}  // namespace ent
