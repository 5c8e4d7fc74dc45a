// The frame-sprite view: one gfx::Sprite advanced, drawn with the view's
// transform and colour, and its play-once ends reported.
#include "gui/GUI_SpriteView.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_PropertyFields.h"
#include "gui/GUI_ViewController.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// The cast is unchecked, so a non-null argument must really be a SpriteView. The result may still
// be null, because a view whose sprite was not made returns its null pointer.
gfx::Sprite* FrameSpriteOf(View* p_pView)
{
    return p_pView != nullptr ? static_cast<SpriteView*>(p_pView)->GetSprite() : nullptr;
}

// The sprite_anim animation reaches the sprite of a "sprite" view through
// this; it is set when this file is linked (the shell registers the view).
struct FrameSpriteHook {
    FrameSpriteHook() { SpriteAnim::s_pfnFrameSpriteOf = FrameSpriteOf; }
} s_frameSpriteHook;

}  // namespace

// The path has to be stored before CommonInit, which reads it to load the sprite. The empty
// animation name makes CommonInit skip SetAnim, so the sprite starts with whatever it plays by
// itself.
SpriteView::SpriteView(const char* p_szPath, const char* p_szName, View* p_pParent)
    : View(p_szName, p_pParent), m_pSprite(nullptr), m_bNotify(false), m_bPixelPerfectOn(false)
{
    str::cpy(m_szPath, kNameSize, p_szPath != nullptr ? p_szPath : "");
    m_szAnim[0] = '\0';
    CommonInit();
}

SpriteView::SpriteView(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter), m_pSprite(nullptr), m_bNotify(false), m_bPixelPerfectOn(false)
{
    m_szPath[0] = '\0';
    m_szAnim[0] = '\0';
    // Without an element the view stays without a sprite. Clone relies on this for its fallback
    // object, whose sprite is then made by Copy.
    if (p_pElement == nullptr) {
        m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
        return;
    }
    // The order matters: CommonInit needs the path and animation name read here, and it overwrites
    // colour, size and stretch. The generic attributes come last so that the values they set
    // replace those defaults instead of being lost.
    SpriteView::ParseXml(p_pElement);
    CommonInit();
    View::ParseXml(p_pElement);
}

// Running animations go first, while the sprite they registered with is
// still there to take their callbacks back.
SpriteView::~SpriteView()
{
    RemoveAllAnimations();
    DestroySprite();
}

View* SpriteView::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new SpriteView(p_pElement, p_pParent, p_pSetter);
}

// An absent attribute leaves its field as it was. Nothing is loaded here, so a path read into a
// live view has no effect on its sprite until CommonInit runs.
void SpriteView::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    if (const char* v = p_pElement->GetAttribute("sprite_path")) str::cpy(m_szPath, kNameSize, v);
    if (const char* v = p_pElement->GetAttribute("sprite_anim")) {
        str::cpy(m_szAnim, kNameSize, v);
        // Bit 37 records that an animation was given explicitly; SaveAttributes writes the name
        // back only while it is set.
        SetABM(37, true);
    }
    if (const char* v = p_pElement->GetAttribute("pixel_perfect_on")) m_bPixelPerfectOn = str::toBool(v);
}

// The sprite goes back to the manager that created it, or is deleted directly when the manager no
// longer exists. Clearing the pointer lets a repeated call do nothing.
void SpriteView::DestroySprite()
{
    if (m_pSprite == nullptr) return;
    if (gfx::SpriteManager::m_pInstance != nullptr)
        gfx::SpriteManager::m_pInstance->DestroySprite(m_pSprite);
    else
        delete m_pSprite;
    m_pSprite = nullptr;
}

// Makes the sprite from m_szPath and resets the view's colour, size and stretch around it. It
// overwrites m_pSprite without releasing it, so a view that already has a sprite must call
// DestroySprite first. With no manager or no usable path the pointer stays as it was, null after
// that call, and the size is left alone.
void SpriteView::CommonInit()
{
    m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    m_bNotify = false;
    gfx::SpriteManager* pManager = gfx::SpriteManager::m_pInstance;
    const char* szPath = CheckedContentPath(m_szPath, "sprite");
    if (pManager != nullptr && szPath != nullptr) {
        // Loading comes first because CreateSprite looks the sprite up by the same string it is
        // loaded under.
        pManager->LoadSprite(szPath, szPath, nullptr);
        m_pSprite = pManager->CreateSprite(szPath, nullptr);
    }
    if (m_pSprite != nullptr) {
        m_vSize = math::Vec2D(m_pSprite->GetWidth(), m_pSprite->GetHeight());
        if (m_szAnim[0] != '\0') m_pSprite->SetAnim(m_szAnim);
    }
    m_eStretch = 1;
}

// The stored animation name survives the change and is applied to the new sprite, while the colour
// returns to white and the size follows the new sprite.
void SpriteView::SetSprite(const char* p_szPath)
{
    str::cpy(m_szPath, kNameSize, p_szPath != nullptr ? p_szPath : "");
    DestroySprite();
    CommonInit();
}

void SpriteView::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    View::Serialize(s);

    // The stream works on a copy, so m_szPath changes only when SerializeFile returns true and the
    // sprite is rebuilt with it.
    char szPath[kNameSize];
    str::cpy(szPath, kNameSize, m_szPath);
    if (SerializeFile(s, "sprite_path", szPath, nullptr)) {
        // Making the sprite whitens the view; the colour just applied with
        // the view's set stays.
        const gfx::Color4 c = m_cColor;
        str::cpy(m_szPath, kNameSize, szPath);
        DestroySprite();
        CommonInit();
        m_cColor = c;
        SizeChanged();
    }

    // The choices come from the view's sprite while reading. Applying names
    // no sprite, so an empty name stays empty instead of taking whatever the
    // sprite plays, and the stream keeps no pointer into this view.
    char szAnim[kNameSize];
    str::cpy(szAnim, kNameSize, m_szAnim);
    const ent::Property::Params params = ent::Property::Params::Sprite(IsApplying(s) ? nullptr : m_pSprite);
    s->Serialize(ent::PT_SPRITE_ANIM, "sprite_anim", szAnim, &params, true, nullptr);
    // An unchanged name does not reach SetAnim. If the path changed in the same pass, CommonInit
    // has already applied the old name to the new sprite, and this replaces it. Clearing the name
    // leaves the sprite playing what it was.
    if (IsApplying(s) && str::cmp(szAnim, m_szAnim) != 0) {
        str::cpy(m_szAnim, kNameSize, szAnim);
        if (m_pSprite != nullptr && m_szAnim[0] != '\0') m_pSprite->SetAnim(m_szAnim);
    }
    SerializeBool(s, "pixel_perfect_on", m_bPixelPerfectOn);
}

void SpriteView::SetProperty(Event* p_pEvent)
{
    if (p_pEvent != nullptr && p_pEvent->m_sFuncName != nullptr &&
        str::icmp(p_pEvent->m_sFuncName, "sprite_anim") == 0) {
        const Param* p = p_pEvent->m_iNumParams > 0 ? &p_pEvent->m_pParams[0] : nullptr;
        if (p == nullptr || p->m_eType != Param::TYPE_TEXT || p->m_sValue == nullptr) {
            dravik::Logger::LogError("set(sprite_anim) on '%s' needs an animation name; ignored", GetName());
        } else {
            str::cpy(m_szAnim, kNameSize, p->m_sValue);
            // A view without a sprite keeps the name for a sprite made later.
            if (m_pSprite != nullptr) m_pSprite->SetAnim(m_szAnim);
        }
    }
    // The base class gets the event in every case, including a handled or rejected sprite_anim.
    View::SetProperty(p_pEvent);
}

void SpriteView::PositionChanged(bool)
{
    if (m_pSprite != nullptr) m_pSprite->SetPos(m_vPos.x, m_vPos.y);
}

void SpriteView::Process(math::Fixed p_fDt)
{
    View::Process(p_fDt);
    if (m_pSprite == nullptr) return;
    m_pSprite->Update(p_fDt);
    const bool bFinished = m_pSprite->IsFinished();
    if (bFinished && m_bNotify) {
        if (ViewController* c = GetNearestController()) c->AnimFinished(this, m_szAnim);
    } else {
        // The report is armed by a frame that leaves the animation unfinished. CommonInit clears
        // the flag, so a sprite already finished at its first update reports nothing.
        m_bNotify = !bFinished;
    }
}

void SpriteView::Render(bool p_bChildren) const
{
    // This exit skips the children too, whereas culling below drops only the view's own drawing
    // and still lets the children render.
    if (!InCurrentPass() || !m_bVisible) return;
    if (!(m_bCulling && ShouldCull())) {
        // Passing false holds the children back, so they are drawn after the sprite and end up on
        // top of it.
        View::Render(false);
        if (gfx::State::m_pInstance != nullptr)
            gfx::State::m_pInstance->SetBlendMode(gfx::BLEND_SRC_ALPHA, gfx::BLEND_ONE_MINUS_SRC_ALPHA);
        if (m_pSprite != nullptr) {
            m_pSprite->SetWorldMatrix(GetTransformationMatrix(true, math::Matrix4::IDENTITY));
            m_pSprite->SetColor(ColorBytes(GetColor()));
            m_pSprite->Render();
        }
    }
    if (p_bChildren) RenderChildren();
}

bool SpriteView::CalcBeingTouched(const char* p_szName)
{
    if (!View::CalcBeingTouched(p_szName, false)) return false;
    if (!m_bPixelPerfectOn || m_pSprite == nullptr) return true;
    ZUL::sptr<gfx::MaterialInstance> mi = m_pSprite->GetMaterial();
    // Without a material or readable pixels the rectangle hit stands.
    if (!mi || !HasPixelData(mi->textures[0].get())) return true;
    // The sprite is drawn at its own size in the view's frame.
    const math::Vec3D l = GetLocalPos(m_vTouchPos);
    return !m_pSprite->IsPixelTransparent(l.x.ToInt(), l.y.ToInt());
}

View* SpriteView::Clone() const
{
    View* p = CreateFromType("sprite");
    // The name check protects the cast below: a null or differently typed result is discarded and
    // replaced by a plain SpriteView.
    if (p == nullptr || str::cmp(p->GetTypeName(), "sprite") != 0) {
        delete p;
        p = new SpriteView(static_cast<const xml::Element*>(nullptr), nullptr, nullptr);
    }
    Copy(static_cast<SpriteView*>(p));
    return p;
}

void SpriteView::Copy(SpriteView* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    str::cpy(p_pTarget->m_szPath, kNameSize, m_szPath);
    p_pTarget->m_bPixelPerfectOn = m_bPixelPerfectOn;
    // The sprite itself is not shared. The target drops its own and makes another from the copied
    // path, then passes its position on, which CommonInit does not do.
    p_pTarget->DestroySprite();
    p_pTarget->CommonInit();
    p_pTarget->PositionChanged(false);
}

void SpriteView::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    AddAttribute(p_pElement, "sprite_path", m_szPath);
    if (IsABMActive(37)) AddAttribute(p_pElement, "sprite_anim", m_szAnim);
    View::SaveAttributes(p_pElement);
}

bool SpriteView::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    // The path has no mask bit: the request is accepted without storing anything, and IsABMActive
    // reports it as active regardless.
    if (str::cmp(p_szName, "sprite_path") == 0) return true;
    if (str::cmp(p_szName, "sprite_anim") == 0) return SetABM(37, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

bool SpriteView::SetABM(int p_iBit, bool p_bOn)
{
    // Bit 37 belongs to this class and is handled here; other bits go to View.
    if (p_iBit != 37) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(37, p_bOn);
    return true;
}

bool SpriteView::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "sprite_path") == 0) return true;
    if (str::cmp(p_szName, "sprite_anim") == 0) return IsABMActive(37);
    return View::IsABMActive(p_szName);
}

bool SpriteView::IsABMActive(int p_iBit)
{
    if (p_iBit != 37) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(37);
}

}  // namespace gui
