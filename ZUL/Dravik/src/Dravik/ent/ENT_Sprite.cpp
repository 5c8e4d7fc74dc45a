/*
 * Ties an entity to a gfx::Sprite that it obtains from the sprite manager and keeps in step with
 * its own stored settings. Serialize makes or replaces the sprite when an applied path differs,
 * then passes on animation, pivot and speed; Render passes on position, colour, scale and rotation
 * just before drawing. The sprite may be null at any time, so the settings live in the entity and
 * are applied again to each new sprite. GiveBackSprite is the single way a sprite is released.
 */
#include "ent/ENT_Sprite.h"

#include "ZUL_String.h"
#include "ent/ENT_ColorBytes.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "io/IO_File.h"

namespace ent {

unsigned Sprite::s_uiSpriteTypeID = ETID_SPRITE;

namespace {
gfx::Sprite* MakeSprite(const char* p_szName)
{
    gfx::SpriteManager* pManager = gfx::SpriteManager::m_pInstance;
    return pManager ? pManager->CreateSprite(p_szName, nullptr) : nullptr;
}
}  // namespace

Sprite::Sprite()
    : m_pSprite(nullptr),
      m_strPath{},
      m_strAnimation{},
      m_fScale(math::FIXED_ONE),
      m_color{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE},
      m_fAnimationSpeed(math::FIXED_ONE)
{
}

Sprite::~Sprite()
{
    GiveBackSprite();
}

// Clearing the pointer makes a second call do nothing, as when the destructor runs after Uninit.
// The sprite is deleted directly if the manager no longer exists.
void Sprite::GiveBackSprite()
{
    if (!m_pSprite) return;
    if (gfx::SpriteManager::m_pInstance)
        gfx::SpriteManager::m_pInstance->DestroySprite(m_pSprite);
    else
        delete m_pSprite;
    m_pSprite = nullptr;
}

void Sprite::Serialize(PropertyStream* p_pStream)
{
    Entity2D::Serialize(p_pStream);

    // The stream may overwrite m_strPath, so the old text is kept to detect a change.
    char szBefore[kNameSize];
    str::cpy(szBefore, kNameSize, m_strPath);
    const Property::Params pathParams = Property::Params::File(256, "Sprite Files (*.xml)|*.xml", 1);
    p_pStream->Serialize(PT_FILE, "Path", m_strPath, &pathParams, IsPropertyPersistent("Path"), nullptr);
    if (p_pStream->m_iMode == PropertyStream::MODE_APPLY && str::cmp(szBefore, m_strPath) != 0) {
        // A replaced sprite need not know the old animation, so the entity takes over the new
        // sprite's current one. It is also written to the stream's "Animation" property, which is
        // serialised next and could otherwise bring the old name back. A first sprite skips this
        // and keeps the animation the stream supplies.
        if (m_pSprite) {
            GiveBackSprite();
            m_pSprite = MakeSprite(m_strPath);
            if (m_pSprite) {
                const char* szAnim = m_pSprite->GetCurrentAnimName();
                str::cpy(m_strAnimation, kNameSize, szAnim ? szAnim : "");
                if (Property* pAnim = p_pStream->GetProperty("Animation")) pAnim->SetString(m_strAnimation);
                m_pSprite->SetAnim(m_strAnimation);
            }
        } else {
            m_pSprite = MakeSprite(m_strPath);
        }
    }

    // Taken after the path step, so an animation reset there does not count as a change here.
    char szAnimBefore[kNameSize];
    str::cpy(szAnimBefore, kNameSize, m_strAnimation);
    const Property::Params animParams = Property::Params::Sprite(m_pSprite);
    p_pStream->Serialize(PT_SPRITE_ANIM, "Animation", m_strAnimation, &animParams, IsPropertyPersistent("Animation"),
                         nullptr);
    if (m_pSprite && str::cmp(szAnimBefore, m_strAnimation) != 0) m_pSprite->SetAnim(m_strAnimation);

    p_pStream->Serialize(PT_FLOAT, "scale", &m_fScale, nullptr, IsPropertyPersistent("scale"), nullptr);
    p_pStream->Serialize(PT_COLOR_RGBA, "color", &m_color, nullptr, IsPropertyPersistent("color"), nullptr);
    // The hot spot depends on the sprite's size, so the stored pivot is applied again in case the
    // sprite was just made.
    SetPivot(m_vPivot);
    p_pStream->Serialize(PT_FLOAT, "AnimationSpeed", &m_fAnimationSpeed, nullptr,
                         IsPropertyPersistent("AnimationSpeed"), nullptr);
    if (m_pSprite) m_pSprite->m_fSpeed = m_fAnimationSpeed;
}

void Sprite::Update(math::Fixed p_fDeltaTime)
{
    if (m_pSprite) m_pSprite->Update(p_fDeltaTime);
    Entity2D::Update(p_fDeltaTime);
}

void Sprite::Render()
{
    if (m_pSprite) {
        PlaceQuad(m_pSprite);
        m_pSprite->SetColor(ColorToBytes(m_color));
        // The sprite is marked dirty only when its scale really differs, not on every frame.
        if (m_pSprite->m_vScale.x != m_fScale || m_pSprite->m_vScale.y != m_fScale) {
            m_pSprite->m_vScale.x = m_fScale;
            m_pSprite->m_vScale.y = m_fScale;
            m_pSprite->MarkDirty();
        }
        TurnQuad(m_pSprite);
        m_pSprite->Render();
    }
    Entity::Render();
}

void Sprite::Uninit()
{
    GiveBackSprite();
    Entity2D::Uninit();
}

void Sprite::Reload()
{
    gfx::SpriteManager* pManager = gfx::SpriteManager::m_pInstance;
    // Without a manager nothing could be made again, so the present sprite is kept.
    if (!pManager) return;
    pManager->UnloadSprite(m_strPath);
    GiveBackSprite();
    // The description was dropped above; it is read again from the file its
    // name gives, when there is one.
    if (m_strPath[0] && io::File::Exists(m_strPath, false)) pManager->LoadSprite(m_strPath, m_strPath, nullptr);
    m_pSprite = pManager->CreateSprite(m_strPath, nullptr);
    LoadToVRAM();
    // The new sprite knows none of the entity's settings; speed, pivot and animation are restored
    // here, colour and scale by the next Render.
    if (m_pSprite) {
        m_pSprite->m_fSpeed = m_fAnimationSpeed;
        SetPivot(m_vPivot);
        if (m_strAnimation[0]) m_pSprite->SetAnim(m_strAnimation);
    }
}

void Sprite::SetDefaultName()
{
    str::print(m_szName, kNameSize, "Sprite%d", m_iID);
    UpdateNameHash();
}

// GetTypeID is virtual, so a derived class that overrides it also matches its own ID.
bool Sprite::IsA(unsigned int p_uTypeID) const
{
    return p_uTypeID == s_uiSpriteTypeID || p_uTypeID == s_uiEntity2DTypeID || p_uTypeID == GetTypeID();
}

unsigned Sprite::GetVRAMSize()
{
    return m_pSprite ? static_cast<unsigned>(m_pSprite->GetVRAMFootprint()) : 0;
}

// The pivot is stored even without a sprite, for Serialize or Reload to apply later. A 64 by 32
// sprite with pivot (-32, -16) gets the hot spot (0, 0).
void Sprite::SetPivot(const math::Vec2D& p_vPivot)
{
    m_vPivot = p_vPivot;
    if (!m_pSprite) return;
    // Halved in 16.16, truncated toward zero.
    const math::Fixed halfW = math::Fixed::FromRaw(m_pSprite->GetWidth().Raw() / 2);
    const math::Fixed halfH = math::Fixed::FromRaw(m_pSprite->GetHeight().Raw() / 2);
    m_pSprite->SetHotSpot(math::Vec2D(p_vPivot.x + halfW, p_vPivot.y + halfH));
}

math::Fixed Sprite::GetObjectScaleX()
{
    return QuadScaleX(m_pSprite);
}

math::Fixed Sprite::GetObjectScaleY()
{
    return QuadScaleY(m_pSprite);
}

bool Sprite::IsPixelTransparent(int p_iX, int p_iY)
{
    return QuadPixelTransparent(m_pSprite, p_iX, p_iY);
}

gfx::Box Sprite::GetBoundingBox()
{
    return QuadBoundingBox(m_pSprite);
}

// The entity is returned even if no sprite could be made, so m_pSprite may be null.
Sprite* Sprite::Create(const char* p_szPath)
{
    Sprite* pEntity = new Sprite();
    ApplyCreateProperty(pEntity, "Path", p_szPath);
    return pEntity;
}

}  // namespace ent
