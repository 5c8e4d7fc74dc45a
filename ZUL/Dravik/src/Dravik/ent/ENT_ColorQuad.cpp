/*
 * Draws a rectangle of one colour as a node of the entity tree. The entity owns its quad from
 * constructor to destructor and keeps width, height and colour in fields of its own; Serialize
 * passes those fields through the stream and then pushes them into the quad in either mode. Render
 * places and turns the quad from the entity's position and rotation, draws it, and then draws the
 * children.
 */
#include "ent/ENT_ColorQuad.h"

#include "ZUL_String.h"
#include "ent/ENT_ColorBytes.h"
#include "ent/ENT_PropertyStream.h"

namespace ent {

unsigned ColorQuad::s_uiColorQuadTypeID = ETID_COLOR_QUAD;

namespace {
constexpr math::Fixed kDefaultWidth = math::Fixed::FromRaw(320 << 16);
constexpr math::Fixed kDefaultHeight = math::Fixed::FromRaw(240 << 16);
}  // namespace

ColorQuad::ColorQuad()
    : m_pQuad(new gfx::Quad2D(kDefaultWidth, kDefaultHeight)),
      m_fWidth(kDefaultWidth),
      m_fHeight(kDefaultHeight),
      m_color{math::Fixed(), math::Fixed(), math::Fixed(), math::FIXED_ONE}
{
    m_pQuad->SetColor(ColorToBytes(m_color));
}

ColorQuad::~ColorQuad()
{
    delete m_pQuad;
}

void ColorQuad::Serialize(PropertyStream* p_pStream)
{
    Entity2D::Serialize(p_pStream);
    p_pStream->Serialize(PT_FLOAT, "Width", &m_fWidth, nullptr, IsPropertyPersistent("Width"), nullptr);
    m_pQuad->SetWidth(m_fWidth);
    p_pStream->Serialize(PT_FLOAT, "Height", &m_fHeight, nullptr, IsPropertyPersistent("Height"), nullptr);
    m_pQuad->SetHeight(m_fHeight);
    p_pStream->Serialize(PT_COLOR_RGBA, "Color", &m_color, nullptr, IsPropertyPersistent("Color"), nullptr);
    m_pQuad->SetColor(ColorToBytes(m_color));
    SetPivot(m_vPivot);
}

void ColorQuad::Render()
{
    PlaceQuad(m_pQuad);
    TurnQuad(m_pQuad);
    m_pQuad->Render();
    Entity::Render();
}

void ColorQuad::SetDefaultName()
{
    str::print(m_szName, kNameSize, "ColorQuad%d", m_iID);
    UpdateNameHash();
}

bool ColorQuad::IsA(unsigned int p_uTypeID) const
{
    // Also accepts the Entity2D id, so ParentIs2D holds for children of this entity and their
    // positions count from it.
    return p_uTypeID == s_uiColorQuadTypeID || p_uTypeID == s_uiEntity2DTypeID || p_uTypeID == GetTypeID();
}

}  // namespace ent
