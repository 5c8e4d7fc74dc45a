// The Vornak sprite view: one vornak::Sprite with its controller, placed and
// styled from the view every frame.
#include "gui/GUI_VornakSprite.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_PropertyFields.h"
#include "gui/GUI_Event.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// The four bits are consecutive and in the order of s_astrOptAttrBitMaskNames, because
// GetOptAttrName subtracts kSpriteFirstBit to find a name: bit 39 gives index 2, "vertical_flip".
// A bit added here needs its name at the matching place, and the range checks that end at
// kBitHotspot have to take it in.
constexpr int kSpriteFirstBit = 37;
constexpr int kBitAnim = 37;
constexpr int kBitHFlip = 38;
constexpr int kBitVFlip = 39;
constexpr int kBitHotspot = 40;

// sprite_anim on a "vornak_sprite" view: play the named animation and wait
// for the sprite's end. A view without a sprite has nothing to wait for, so
// the instance ends at once instead of waiting for ever.
void VornakStart(View* p_pView, const char* p_szAnim, Animation::Instance* p_pInstance)
{
    if (p_szAnim == nullptr || p_szAnim[0] == '\0') return;
    VornakSprite* v = static_cast<VornakSprite*>(p_pView);
    if (v->m_pSprite == nullptr || v->m_pSpriteController == nullptr) {
        SpriteAnim::VornakAnimFinishedCallback(v, p_pInstance);
        return;
    }
    v->m_pSprite->SetAnim(p_szAnim, false);
    v->m_pSpriteController->AddCallback(p_pInstance);
}

// Undoes only the registration made by VornakStart: the sprite goes on playing, but the instance
// is no longer told when the animation ends.
void VornakRemove(View* p_pView, Animation::Instance* p_pInstance)
{
    VornakSprite* v = static_cast<VornakSprite*>(p_pView);
    if (v->m_pSpriteController != nullptr) v->m_pSpriteController->RemoveCallback(p_pInstance);
}

// The sprite_anim kind reaches Vornak sprite views through these; they are
// set when this file is linked (the shell registers the view).
struct VornakHook {
    VornakHook()
    {
        SpriteAnim::s_pfnVornakStart = VornakStart;
        SpriteAnim::s_pfnVornakRemove = VornakRemove;
    }
} s_vornakHook;

}  // namespace

// ---- shared helpers

void ApplyViewScaleAndRotation(const View* p_pView, vornak::Sprite* p_pSprite)
{
    // Scale is multiplied and rotation added up the parent chain. With inherited scales 2, 0.5 and
    // 3 from the view upwards the sprite gets 3, and with rotations 10, 20 and 30 it gets 60.
    math::Vec2D vScale = p_pView->m_vScale;
    math::Fixed fRotation = p_pView->m_vRotation.z;
    for (const View* a = p_pView->m_pParent; a != nullptr; a = a->m_pParent) {
        // The flag of the starting view decides for the whole chain; the ancestors' own
        // m_bInheritScale is not looked at. Rotation is inherited whatever the flag says.
        if (p_pView->m_bInheritScale) {
            vScale.x = vScale.x * a->m_vScale.x;
            vScale.y = vScale.y * a->m_vScale.y;
        }
        fRotation = fRotation + a->m_vRotation.z;
    }
    p_pSprite->m_vScale = vScale;
    p_pSprite->m_fRotation = fRotation;
    p_pSprite->m_bNodesValid = 0;
}

// Frees only the array of the old list, so the caller must replace its pointer with the result.
// The entries are the pointers GetAnim returned, not copies of the text, so the list has to be
// rebuilt whenever the sprite is replaced.
const char** BuildSortedAnimNames(const char** p_ppOld, vornak::Sprite* p_pSprite)
{
    delete[] p_ppOld;
    if (p_pSprite == nullptr || p_pSprite->m_pFile == nullptr) return nullptr;
    const int iCount = p_pSprite->m_pFile->GetNumAnims() > 0 ? p_pSprite->m_pFile->GetNumAnims() : 0;
    // One slot more than there are animations, so the closing null fits even when the count is 0.
    // Names that GetAnim returns as null are skipped, which can leave n below iCount.
    const char** pp = new const char*[iCount + 1];
    int n = 0;
    for (int i = 0; i < iCount; ++i)
        if (const char* sz = p_pSprite->GetAnim(i)) pp[n++] = sz;
    // Bubble sort on the pointers, ending after a pass without a swap. {"walk", "idle", "run"}
    // becomes {"idle", "run", "walk"} in the first pass and the second confirms it. Equal names
    // are not swapped, otherwise the loop would never end.
    for (bool bSwapped = true; bSwapped;) {
        bSwapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (str::cmp(pp[i], pp[i + 1]) > 0) {
                const char* t = pp[i];
                pp[i] = pp[i + 1];
                pp[i + 1] = t;
                bSwapped = true;
            }
        }
    }
    pp[n] = nullptr;
    return pp;
}

// ---- controller

VornakSpriteController::VornakSpriteController(VornakSprite* p_pOwner)
    : m_lCallbacks(64, mem::g_pCurrentHeap), m_iIterIndex(0), m_pOwner(p_pOwner)
{
}

VornakSpriteController::~VornakSpriteController() = default;

// The position is kept in m_iIterIndex rather than in a local, so that RemoveCallback can correct
// it if an instance is taken out in the middle of the walk. The count is read again on each step
// for the same reason.
void VornakSpriteController::VornakAnimFinished(const char*)
{
    for (m_iIterIndex = 0; m_iIterIndex < int(m_lCallbacks.GetCount()); ++m_iIterIndex)
        SpriteAnim::VornakAnimFinishedCallback(m_pOwner, m_lCallbacks[uint32_t(m_iIterIndex)]);
    m_iIterIndex = -1;
}

void VornakSpriteController::AddCallback(Animation::Instance* p_pInstance)
{
    m_lCallbacks.Add(p_pInstance);
}

void VornakSpriteController::RemoveCallback(Animation::Instance* p_pInstance)
{
    // Takes out the first match only. With entries A, B, C and the walk at index 1, removing B
    // moves C to index 1; the index drops to 0 and the loop's increment brings it back to 1, so C
    // is still told. Removing C leaves the index alone, since 1 is less than 2.
    for (uint32_t i = 0; i < m_lCallbacks.GetCount(); ++i) {
        if (m_lCallbacks[i] != p_pInstance) continue;
        m_lCallbacks.RemoveAt(i, true);
        // A removal during a notification keeps the walk on the next entry.
        if (m_iIterIndex >= int(i)) --m_iIterIndex;
        return;
    }
}

// ---- view

const char* const VornakSprite::s_astrOptAttrBitMaskNames[4] = {"sprite_anim", "horizontal_flip", "vertical_flip",
                                                                "hotspot_override"};

const char* VornakSprite::GetOptAttrName(int p_iBit)
{
    if (p_iBit < kSpriteFirstBit || p_iBit > kBitHotspot) return nullptr;
    return s_astrOptAttrBitMaskNames[p_iBit - kSpriteFirstBit];
}

// What both constructors start with: no sprite yet, no flips, stretch mode 1
// and a controller of its own.
void VornakSprite::InitFields()
{
    // SetSprite relies on these values: it compares the new path with m_szPath, deletes m_pSprite
    // and hands m_ppAnimNames on to be freed, so all three need a defined start.
    m_pSprite = nullptr;
    m_bFlipV = false;
    m_bFlipH = false;
    m_iAnimIndex = 0;
    m_szReadAnim[0] = '\0';
    m_ppAnimNames = nullptr;
    m_pSpriteController = nullptr;
    m_szPath[0] = '\0';
    m_eStretch = 1;
    // CreateSpriteController keeps a controller it finds, so the pointer has to be null by now. As
    // this runs inside the constructor, the virtual call reaches VornakSprite's version and not an
    // override in a derived class.
    CreateSpriteController();
}

VornakSprite::VornakSprite(const char* p_szPath, const char* p_szName, View* p_pParent) : View(p_szName, p_pParent)
{
    InitFields();
    SetSprite(p_szPath);
    UpdateSpriteProperties();
    PositionChanged();
}

VornakSprite::VornakSprite(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter)
{
    InitFields();
    if (p_pElement != nullptr) {
        // VornakSprite::ParseXml does not call the base version, so both are called here, the
        // sprite's own attributes first.
        VornakSprite::ParseXml(p_pElement);
        View::ParseXml(p_pElement);
    }
    PositionChanged();
}

// Running animations go first, while the controller they registered with is
// still there to take their instances back.
VornakSprite::~VornakSprite()
{
    RemoveAllAnimations();
    delete[] m_ppAnimNames;
    m_ppAnimNames = nullptr;
    // The sprite is deleted last, so its pointer to the controller is cleared before the
    // controller goes.
    if (m_pSprite != nullptr) m_pSprite->m_pController = nullptr;
    delete m_pSpriteController;
    m_pSpriteController = nullptr;
    delete m_pSprite;
    m_pSprite = nullptr;
}

View* VornakSprite::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new VornakSprite(p_pElement, p_pParent, p_pSetter);
}

void VornakSprite::CreateSpriteController()
{
    if (m_pSpriteController == nullptr) m_pSpriteController = new VornakSpriteController(this);
}

void VornakSprite::PositionChanged()
{
    View::PositionChanged(false);
}

void VornakSprite::SetSprite(const char* p_szPath)
{
    if (p_szPath == nullptr || p_szPath[0] == '\0') {
        dravik::Logger::LogError("gui::VornakSprite::SetSprite: was not provided with the filename of a vornak sprite");
        return;
    }
    // Setting the path already in use does nothing, so the running animation is not restarted. A
    // new path is checked before the old sprite is deleted, so a rejected one leaves the view as
    // it was.
    if (str::cmp(p_szPath, m_szPath) == 0) return;
    const char* szPath = CheckedContentPath(p_szPath, "sprite_path");
    if (szPath == nullptr) return;
    delete m_pSprite;
    m_pSprite = nullptr;
    str::cpy(m_szPath, kPathSize, szPath);
    m_pSprite = new vornak::Sprite(m_szPath, nullptr);
    // The controller belongs to the view and outlasts the sprite, so instances already waiting
    // stay registered when the sprite is exchanged.
    m_pSprite->m_pController = m_pSpriteController;
    GenerateSpriteAnimLiterals();
    PositionChanged();
}

void VornakSprite::GenerateSpriteAnimLiterals()
{
    m_ppAnimNames = BuildSortedAnimNames(m_ppAnimNames, m_pSprite);
}

void VornakSprite::SetAnim(const char* p_szName)
{
    if (m_pSprite == nullptr) {
        dravik::Logger::LogError("gui::VornakSprite::SetAnim: view '%s' has no sprite to play '%s'",
                                 GetName() != nullptr ? GetName() : "?", p_szName != nullptr ? p_szName : "");
        return;
    }
    m_pSprite->SetAnim(p_szName, false);
}

// Scale, rotation, colour and flips as the view has them now.
void VornakSprite::ApplyLook() const
{
    ApplyViewScaleAndRotation(this, m_pSprite);
    m_pSprite->m_color = ColorBytes(GetColor());
    m_pSprite->m_bTint = 1;
    m_pSprite->m_bFlipX = m_bFlipH;
    m_pSprite->m_bFlipY = m_bFlipV;
    m_pSprite->m_bNodesValid = 0;
}

void VornakSprite::PlaceSprite() const
{
    if (m_pSprite == nullptr) return;
    const math::Matrix4 m = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    // Only the translation, elements 12 and 13, comes from the matrix; scale and rotation are
    // worked out separately in ApplyLook.
    m_pSprite->m_vPos = math::Vec2D(m[12], m[13]);
    ApplyLook();
}

// Pushes the look, hotspot and animation into the sprite, then takes the view's size from the
// result. The order matters: hotspot and animation are set before ForceUpdateNodes, and the box is
// read after it.
void VornakSprite::UpdateSpriteProperties()
{
    if (m_pSprite == nullptr) return;
    PositionChanged();
    ApplyLook();
    if (IsMaskBitSet(kBitHotspot)) {
        m_pSprite->m_vHotspotOverride = math::Vec2D(m_fHotspotX, m_fHotspotY);
        m_pSprite->m_bHotspotOverride = 1;
    } else {
        m_pSprite->m_bHotspotOverride = 0;
    }
    m_pSprite->m_bNodesValid = 0;
    const char* szAnim = m_ppAnimNames != nullptr ? m_ppAnimNames[0] : nullptr;
    // Walks up to the index but stops at the last name: with three names, index 1 gives the second
    // and index 7 the third. A negative index gives the first.
    for (int i = 0; m_ppAnimNames != nullptr && i <= m_iAnimIndex && m_ppAnimNames[i] != nullptr; ++i)
        szAnim = m_ppAnimNames[i];
    if (szAnim != nullptr) m_pSprite->SetAnim(szAnim, false);
    m_pSprite->ForceUpdateNodes();
    // A sprite with nothing to bound keeps the view's size.
    const gfx::Box& b = m_pSprite->m_box;
    // A box from -10 to 30 in x and from 0 to 50 in y gives a size of 40 by 50.
    if (b.maxX >= b.minX && b.maxY >= b.minY) m_vSize = math::Vec2D(b.maxX - b.minX, b.maxY - b.minY);
}

void VornakSprite::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    // The path comes first, because default_anim below is looked up in the name list of that
    // sprite.
    if (const char* v = p_pElement->GetAttribute("sprite_path")) SetSprite(v);
    if (const char* v = p_pElement->GetAttribute("horizontal_flip")) {
        m_bFlipH = IsTrueWord(v);
        SetABM(kBitHFlip, true);
    }
    if (const char* v = p_pElement->GetAttribute("vertical_flip")) {
        m_bFlipV = IsTrueWord(v);
        SetABM(kBitVFlip, true);
    }
    if (const char* v = p_pElement->GetAttribute("hotspot_override_x")) {
        m_fHotspotX = str::toFlt(v);
        // The overload by name is used here: for this bit it also runs UpdateSpriteProperties, so
        // the override reaches the sprite at once.
        SetABM("hotspot_override", true);
    }
    if (const char* v = p_pElement->GetAttribute("hotspot_override_y")) {
        m_fHotspotY = str::toFlt(v);
        SetABM("hotspot_override", true);
    }
    if (const char* v = p_pElement->GetAttribute("default_anim")) {
        m_iAnimIndex = 0;
        str::cpy(m_szReadAnim, sizeof m_szReadAnim, v);
        if (m_pSprite == nullptr) {
            m_eStretch = 1;
            return;
        }
        // An unknown name leaves the index at 0, the first name in sorted order.
        for (int i = 0; m_ppAnimNames != nullptr && m_ppAnimNames[i] != nullptr; ++i) {
            if (str::cmp(m_ppAnimNames[i], v) == 0) {
                m_iAnimIndex = i;
                break;
            }
        }
        SetABM(kBitAnim, true);
    }
    if (m_pSprite != nullptr) {
        if (const char* v = p_pElement->GetAttribute("start_paused"))
            if (str::toBool(v)) m_pSprite->Stop();
    }
    UpdateSpriteProperties();
    m_eStretch = 1;
}

void VornakSprite::SetProperty(Event* p_pEvent)
{
    if (p_pEvent != nullptr && p_pEvent->m_sFuncName != nullptr && m_pSprite != nullptr &&
        str::icmp(p_pEvent->m_sFuncName, "sprite_anim") == 0) {
        const Param* p = p_pEvent->m_iNumParams > 0 ? &p_pEvent->m_pParams[0] : nullptr;
        if (p != nullptr && p->m_eType == Param::TYPE_TEXT && p->m_sValue != nullptr)
            m_pSprite->SetAnim(p->m_sValue, false);
        else
            dravik::Logger::LogError("set(sprite_anim) on '%s' needs an animation name; ignored",
                                     GetName() != nullptr ? GetName() : "?");
    }
    View::SetProperty(p_pEvent);
}

void VornakSprite::ColorChanged()
{
    if (m_pSprite == nullptr) return;
    m_pSprite->m_color = ColorBytes(GetColor());
    m_pSprite->m_bTint = 1;
    m_pSprite->m_bNodesValid = 0;
}

void VornakSprite::SetFilterMode(int p_eMode, bool p_bRecurse)
{
    View::SetFilterMode(p_eMode, p_bRecurse);
    if (m_pSprite != nullptr) m_pSprite->m_bLinearFilter = p_eMode;
}

void VornakSprite::Process(math::Fixed p_fDt)
{
    if (m_pSprite != nullptr) m_pSprite->Update(p_fDt);
    View::Process(p_fDt);
}

void VornakSprite::Render(bool p_bChildren) const
{
    if (!InCurrentPass() || !m_bVisible) return;
    if (m_pSprite == nullptr) {
        View::Render(p_bChildren);
        return;
    }
    PlaceSprite();
    m_pSprite->m_bLinearFilter = m_eFilterMode;
    if (ShouldClip()) {
        int x = 0, y = 0, w = 0, h = 0;
        GetClipRectConsideringCamera2D(&x, &y, &w, &h);
        m_pSprite->SetClip(true, x, y, w, h);
    } else {
        // Switched off explicitly, or a rectangle set on an earlier draw would stay with the
        // sprite.
        m_pSprite->SetClip(false, 0, 0, 0, 0);
    }
    m_pSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    // The sprite goes first, so the view's children (a bubble's text) lie on it.
    View::Render(p_bChildren);
}

// The view's set (its pivot, size and background hidden from the editor),
// the sprite and its looks; applying restarts the animation at the index.
void VornakSprite::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    View::Serialize(s);
    HideFromEditor(s, "pivot");
    HideFromEditor(s, "size");
    HideFromEditor(s, "bg_color");

    // The stream works on a copy because SetSprite compares with m_szPath: had the new path been
    // written there directly, it would look already loaded and no sprite would be made.
    char szPath[kPathSize];
    str::cpy(szPath, kPathSize, m_szPath);
    if (SerializeFile(s, "sprite_path", szPath, nullptr)) SetSprite(szPath);
    SerializeBool(s, "horizontal_flip", m_bFlipH);
    SerializeBool(s, "vertical_flip", m_bFlipV);
    math::Vec2D vHotspot(m_fHotspotX, m_fHotspotY);
    s->Serialize(ent::PT_VEC2D, "hotspot_override", &vHotspot, nullptr, true, nullptr);
    m_fHotspotX = vHotspot.x;
    m_fHotspotY = vHotspot.y;

    if (m_pSprite != nullptr) {
        const ent::Property::Params params = ent::Property::Params::Literals(m_ppAnimNames);
        int32_t i = m_iAnimIndex;
        s->Serialize(ent::PT_ENUM, "sprite_anim", &i, &params, true, nullptr);
        int iCount = 0;
        while (m_ppAnimNames != nullptr && m_ppAnimNames[iCount] != nullptr) ++iCount;
        // An index outside the list is dropped and the old one kept; three names accept 0 to 2.
        if (i >= 0 && i < iCount) m_iAnimIndex = i;
    }
    if (IsApplying(s)) UpdateSpriteProperties();
}

// Does not call UpdateSpriteProperties, so a copied hotspot or animation index takes effect only
// after the caller has done so, as Clone does. A target of another type gets just the base part.
void VornakSprite::Copy(View* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    if (str::cmp(p_pTarget->GetTypeName(), "vornak_sprite") != 0) return;
    VornakSprite* t = static_cast<VornakSprite*>(p_pTarget);
    if (m_szPath[0] != '\0') t->SetSprite(m_szPath);
    t->m_fHotspotX = m_fHotspotX;
    t->m_fHotspotY = m_fHotspotY;
    t->m_uAttributeMask = m_uAttributeMask;
    t->m_bFlipH = m_bFlipH;
    t->m_bFlipV = m_bFlipV;
    t->m_iAnimIndex = m_iAnimIndex;
    str::cpy(t->m_szReadAnim, sizeof t->m_szReadAnim, m_szReadAnim);
}

View* VornakSprite::Clone() const
{
    VornakSprite* p = new VornakSprite(m_szPath[0] != '\0' ? m_szPath : nullptr, nullptr, nullptr);
    Copy(p);
    p->UpdateSpriteProperties();
    return p;
}

void VornakSprite::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    View::SaveAttributes(p_pElement);
    AddAttribute(p_pElement, "sprite_path", m_szPath);
    if (IsABMActive(kBitHFlip)) AddAttribute(p_pElement, "horizontal_flip", m_bFlipH ? "true" : "false");
    if (IsABMActive(kBitVFlip)) AddAttribute(p_pElement, "vertical_flip", m_bFlipV ? "true" : "false");
    // One bit stands for both coordinates, so both are written even if only one was read.
    if (IsABMActive(kBitHotspot)) {
        char sz[48];
        FormatFixedToFlt(m_fHotspotX, sz, sizeof sz);
        AddAttribute(p_pElement, "hotspot_override_x", sz);
        FormatFixedToFlt(m_fHotspotY, sz, sizeof sz);
        AddAttribute(p_pElement, "hotspot_override_y", sz);
    }
    if (IsABMActive(kBitAnim)) {
        const char* sz = nullptr;
        // Searches up to the closing null instead of indexing, so an index beyond the list gives
        // no name rather than a read past its end.
        for (int i = 0; m_pSprite != nullptr && m_ppAnimNames != nullptr && m_ppAnimNames[i] != nullptr; ++i)
            if (i == m_iAnimIndex) sz = m_ppAnimNames[i];
        // Without a sprite (or a name at the index) the name read is kept.
        if (sz == nullptr && m_szReadAnim[0] != '\0') sz = m_szReadAnim;
        if (sz != nullptr) AddAttribute(p_pElement, "default_anim", sz);
    }
}

bool VornakSprite::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    for (int b = kSpriteFirstBit; b <= kBitHotspot; ++b) {
        if (str::cmp(p_szName, GetOptAttrName(b)) != 0) continue;
        SetABM(b, p_bOn);
        // UpdateSpriteProperties reads this bit to turn the override on or off, so the change is
        // applied at once. The other three bits are only recorded.
        if (b == kBitHotspot) UpdateSpriteProperties();
        return true;
    }
    return View::SetABM(p_szName, p_bOn);
}

bool VornakSprite::SetABM(int p_iBit, bool p_bOn)
{
    return SetOwnABM(p_iBit, p_bOn, kSpriteFirstBit, kBitHotspot);
}

bool VornakSprite::IsABMActive(const char* p_szName)
{
    return IsOwnABMActive(p_szName, kSpriteFirstBit, kBitHotspot, &GetOptAttrName);
}

bool VornakSprite::IsABMActive(int p_iBit)
{
    return IsOwnABMActive(p_iBit, kSpriteFirstBit, kBitHotspot);
}

}  // namespace gui
