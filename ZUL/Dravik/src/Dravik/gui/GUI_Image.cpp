// The image view: a texture, a pixel rectangle of it or an atlas entry, drawn
// through one owned quad.
#include "gui/GUI_Image.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_PropertyFields.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// Each buffer gets kPathSize bytes whatever the length of the text, because ParseXml and Serialize
// later copy other paths into m_szImage and m_szAtlas in place with that bound. A null text gives
// an empty string, so the rest of the class can test the first character without a null check.
char* NewPath(const char* p_szText)
{
    char* p = new char[Image::kPathSize];
    str::cpy(p, Image::kPathSize, p_szText != nullptr ? p_szText : "");
    return p;
}

// An empty path, or a texture manager that does not exist yet, gives an empty pointer instead of a
// load. Callers have to test the result before they ask it for a width or height.
ZUL::sptr<gfx::Texture> LoadTexture(const char* p_szPath, unsigned p_uFlags)
{
    if (p_szPath == nullptr || p_szPath[0] == '\0' || gfx::TextureManager::m_pInstance == nullptr)
        return ZUL::sptr<gfx::Texture>();
    return gfx::TextureManager::m_pInstance->CreateTexture(p_szPath, gfx::Texture::FORMAT_FROM_FILE, p_uFlags, false,
                                                           nullptr);
}

// The rectangle is held in 16.16 values, while UseSubImage takes whole pixels.
int Whole(math::Fixed p_f)
{
    return p_f.ToInt();
}

}  // namespace

// Makes a blank image with no quad, for Clone to fill through Copy. The paths are empty strings
// and not null.
Image::Image()
    : View(static_cast<const xml::Element*>(nullptr), nullptr, false, nullptr),
      m_szImage(NewPath("")),
      m_szAtlas(NewPath("")),
      m_szAtlasEntry(nullptr),
      m_pQuad(nullptr),
      m_bSubImage(false),
      m_bPixelPerfectOn(false),
      m_bFlipHorizontal(false),
      m_bFlipVertical(false)
{
    m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    m_eStretch = 1;
}

// No element is read here, so m_bSubImage stays false and CommonInit gives the view the size of
// the whole texture.
Image::Image(const char* p_szImage, const char* p_szName, View* p_pParent)
    : View(p_szName, p_pParent),
      m_szImage(NewPath(p_szImage)),
      m_szAtlas(NewPath("")),
      m_szAtlasEntry(nullptr),
      m_pQuad(nullptr),
      m_bSubImage(false),
      m_bPixelPerfectOn(false),
      m_bFlipHorizontal(false),
      m_bFlipVertical(false)
{
    CommonInit();
}

Image::Image(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter),
      m_szImage(nullptr),
      m_szAtlas(nullptr),
      m_szAtlasEntry(nullptr),
      m_pQuad(nullptr),
      m_bSubImage(false),
      m_bPixelPerfectOn(false),
      m_bFlipHorizontal(false),
      m_bFlipVertical(false)
{
    // Without an element nothing is loaded and there is no quad, but both path buffers must still
    // exist, since other methods read them unchecked.
    if (p_pElement == nullptr) {
        m_szImage = NewPath("");
        m_szAtlas = NewPath("");
        m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
        return;
    }
    // The order matters. The image's own attributes come first because CommonInit needs the path
    // and the rectangle. CommonInit then sets white and the picture's size, and the generic
    // attributes are read last so that values in the file replace those defaults.
    Image::ParseXml(p_pElement);
    CommonInit();
    View::ParseXml(p_pElement);
}

Image::~Image()
{
    // The quad and the three strings belong to this view alone; Copy duplicates them for that
    // reason.
    delete m_pQuad;
    delete[] m_szImage;
    delete[] m_szAtlas;
    delete[] m_szAtlasEntry;
}

View* Image::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new Image(p_pElement, p_pParent, p_pSetter);
}

void Image::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    const char* szImage = p_pElement->GetAttribute("image");
    const char* szAtlas = p_pElement->GetAttribute("atlas");
    // The old strings are freed before the new ones are made, so p_pElement must not hand out text
    // that lives in them. On the constructor's path all three are still null, which delete[]
    // accepts.
    delete[] m_szImage;
    delete[] m_szAtlas;
    delete[] m_szAtlasEntry;
    m_szImage = NewPath("");
    m_szAtlas = NewPath("");
    m_szAtlasEntry = nullptr;
    if (szAtlas != nullptr) {
        // With an atlas, "image" names an entry and is no file path. The name is kept apart for
        // SaveAttributes, because m_szImage receives the path of the atlas's texture below.
        m_szAtlasEntry = str::dup(szImage != nullptr ? szImage : "");
        SetABM(37, true);
        // The atlas store is made by the first image that needs it and is shared by those that
        // follow.
        if (Atlas::m_pInstance == nullptr) Atlas::m_pInstance = new Atlas();
        char szPath[kPathSize];
        ReplaceLanguage(szPath, sizeof szPath, szAtlas, true);
        const char* szTexture = nullptr;
        // A refused atlas path leaves szTexture null and m_szAtlas empty, so m_szImage becomes
        // empty too and CommonInit makes neither texture nor quad. The texture path that the atlas
        // names is checked in the same way as the atlas path itself.
        if (CheckedContentPath(szPath, "atlas") != nullptr) {
            szTexture = CheckedContentPath(Atlas::m_pInstance->LoadAtlas(szPath), "atlas image");
            str::cpy(m_szAtlas, kPathSize, szPath);
        }
        str::cpy(m_szImage, kPathSize, szTexture != nullptr ? szTexture : "");
        // The info starts at zero, so an atlas without an "image" attribute gives an empty
        // rectangle and no leftover values.
        Atlas::sAtlasImageInfo info = {};
        if (szImage != nullptr) Atlas::m_pInstance->GetImageInfo(m_szAtlas, szImage, &info);
        m_fSubX = info.left;
        m_fSubY = info.top;
        m_fSubW = info.width;
        m_fSubH = info.height;
        m_bSubImage = true;
    } else {
        if (szImage == nullptr)
            dravik::Logger::LogWarning(
                "gui image '%s' has neither \"image\" nor \"atlas\"; it shows no picture",
                p_pElement->GetAttribute("name") != nullptr ? p_pElement->GetAttribute("name") : "");
        char szPath[kPathSize];
        ReplaceLanguage(szPath, sizeof szPath, szImage, false);
        // A refused path leaves m_szImage as the empty string set above, and the view then shows
        // no picture.
        if (CheckedContentPath(szPath, "image") != nullptr) str::cpy(m_szImage, kPathSize, szPath);
        if (const char* v = p_pElement->GetAttribute("subimage")) {
            // Bits 38 and 39 stand for the position and the size of the rectangle. One attribute
            // brings both, so both are set.
            SetABM(38, true);
            SetABM(39, true);
            math::Fixed a[4];
            // The order is left, top, width, height: "16,0,64,32" is an area 64 wide and 32 high
            // that starts 16 pixels from the left.
            str::scan(v, "%f,%f,%f,%f", &a[0], &a[1], &a[2], &a[3]);
            m_fSubX = a[0];
            m_fSubY = a[1];
            m_fSubW = a[2];
            m_fSubH = a[3];
            m_bSubImage = true;
        }
    }
    if (const char* v = p_pElement->GetAttribute("pixel_perfect_on")) m_bPixelPerfectOn = str::toBool(v);
    if (const char* v = p_pElement->GetAttribute("horizontal_flip")) {
        m_bFlipHorizontal = IsTrueWord(v);
        SetABM(41, true);
    }
    if (const char* v = p_pElement->GetAttribute("vertical_flip")) {
        m_bFlipVertical = IsTrueWord(v);
        SetABM(42, true);
    }
}

// Keeps the size in pixels and its share of the largest screen in step, then reports the change. A
// width of 512 with a maximum of 2048 gives a share of 0.25.
void Image::ApplySize(math::Fixed p_fW, math::Fixed p_fH)
{
    m_vSize = math::Vec2D(p_fW, p_fH);
    m_vSizePercent = math::Vec2D(p_fW / GetMaxScreenWidth(), p_fH / GetMaxScreenHeight());
    SizeChanged();
}

void Image::ApplyFlips()
{
    if (m_pQuad == nullptr) return;
    // The quad is marked dirty only when a flag really differs, so calling this again with the
    // same flags costs nothing.
    if (m_pQuad->m_bFlipHorizontal != m_bFlipHorizontal || m_pQuad->m_bFlipVertical != m_bFlipVertical) {
        m_pQuad->m_bFlipHorizontal = m_bFlipHorizontal;
        m_pQuad->m_bFlipVertical = m_bFlipVertical;
        m_pQuad->MarkDirty();
    }
}

// Runs once, from a constructor, while m_pQuad is still null: it allocates a quad without freeing
// an earlier one. It also overwrites colour and stretch, so it must come before any step that
// reads those from a file.
void Image::CommonInit()
{
    m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    // Without a picture there is nothing to load: no texture and no quad.
    if (m_szImage[0] != '\0') {
        m_spTexture = LoadTexture(m_szImage, 11);
        m_pQuad = new gfx::Quad2D(m_spTexture);
        // Only a loaded texture can give its size. If the load failed, the quad exists all the
        // same, and the view keeps the size it had.
        if (m_spTexture)
            ApplySize(math::Fixed(static_cast<int>(m_spTexture->GetWidth())),
                      math::Fixed(static_cast<int>(m_spTexture->GetHeight())));
        ApplyFlips();
    }
    if (m_bSubImage) {
        // This comes after the texture's size was applied, so the rectangle's size wins: a 64 by
        // 32 area of a 512 by 512 texture makes a view of 64 by 32.
        m_vSize = math::Vec2D(m_fSubW, m_fSubH);
        if (m_pQuad != nullptr)
            m_pQuad->UseSubImage(Whole(m_fSubX), Whole(m_fSubY), Whole(m_fSubW), Whole(m_fSubH), true);
    }
    m_eStretch = 1;
}

// Replaces the picture and resizes the view to it; a texture that does not load gives size 0 by 0.
// The argument must not point into m_szImage, which is freed before the path is copied.
void Image::SetImage(const char* p_szPath)
{
    delete[] m_szImage;
    m_szImage = NewPath(p_szPath);
    // The whole texture is shown now, no atlas entry.
    delete[] m_szAtlasEntry;
    m_szAtlasEntry = nullptr;
    m_spTexture = LoadTexture(m_szImage, 11);
    if (m_pQuad != nullptr) {
        m_pQuad->SetTexture(m_spTexture, false);
        // The material holds its own reference to the texture in slot 0, so it is exchanged along
        // with the quad's.
        if (ZUL::sptr<gfx::MaterialInstance> mi = m_pQuad->GetMaterial()) mi->textures[0] = m_spTexture;
    } else {
        // An image that had no picture gets its first quad here, and that quad does not know the
        // view's filter mode yet.
        m_pQuad = new gfx::Quad2D(m_spTexture);
        ApplyFilterToQuad();
    }
    const math::Fixed w = m_spTexture ? math::Fixed(static_cast<int>(m_spTexture->GetWidth())) : math::Fixed();
    const math::Fixed h = m_spTexture ? math::Fixed(static_cast<int>(m_spTexture->GetHeight())) : math::Fixed();
    ApplySize(w, h);
    // The view takes over the quad's flags, so the two agree after the change and a later
    // ApplyFlips finds no difference.
    m_bFlipHorizontal = m_pQuad->m_bFlipHorizontal;
    m_bFlipVertical = m_pQuad->m_bFlipVertical;
    // A rectangle left from the former picture would cut the new one, so the quad is set to the
    // full texture.
    m_pQuad->UseSubImage(0, 0, w.ToInt(), h.ToInt(), true);
}

// The picture's paths first, then the view's own set; a new picture is
// loaded only when its path changed, after the view's values are in place.
void Image::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    char szImage[kPathSize];
    // The stream works on local copies. SetImage frees m_szImage, so it could not be given that
    // buffer as its argument.
    str::cpy(szImage, kPathSize, m_szImage);
    const bool bNewImage = SerializeFile(s, "image", szImage, nullptr);
    char szAtlas[kPathSize];
    str::cpy(szAtlas, kPathSize, m_szAtlas);
    if (SerializeFile(s, "atlas", szAtlas, nullptr)) str::cpy(m_szAtlas, kPathSize, szAtlas);

    View::Serialize(s);
    if (bNewImage) SetImage(szImage);

    // The rectangle goes through locals too, so that a changed value can be told from an unchanged
    // one. Only a real difference turns the sub-image on and touches the quad.
    math::Vec2D vPos(m_fSubX, m_fSubY), vSize(m_fSubW, m_fSubH);
    s->Serialize(ent::PT_VEC2D, "subimage_pos", &vPos, nullptr, true, nullptr);
    s->Serialize(ent::PT_VEC2D, "subimage_size", &vSize, nullptr, true, nullptr);
    if (vPos.x != m_fSubX || vPos.y != m_fSubY || vSize.x != m_fSubW || vSize.y != m_fSubH) {
        m_fSubX = vPos.x;
        m_fSubY = vPos.y;
        m_fSubW = vSize.x;
        m_fSubH = vSize.y;
        m_bSubImage = true;
        if (m_pQuad != nullptr)
            m_pQuad->UseSubImage(Whole(m_fSubX), Whole(m_fSubY), Whole(m_fSubW), Whole(m_fSubH), true);
    }

    SerializeBool(s, "pixel_perfect_on", m_bPixelPerfectOn);
    SerializeBool(s, "horizontal_flip", m_bFlipHorizontal);
    SerializeBool(s, "vertical_flip", m_bFlipVertical);
    // The flags reach the quad only when values were applied; collecting them changes nothing.
    if (IsApplying(s)) ApplyFlips();
}

// Gives an empty pointer as long as there is no quad, so callers must test it.
ZUL::sptr<gfx::MaterialInstance> Image::GetMaterial() const
{
    return m_pQuad != nullptr ? m_pQuad->GetMaterial() : ZUL::sptr<gfx::MaterialInstance>();
}

// Without a quad the call has no effect, and the material is not remembered for a quad made later.
void Image::SetMaterial(ZUL::sptr<gfx::MaterialInstance> p_spInstance) const
{
    if (m_pQuad != nullptr) m_pQuad->SetMaterial(p_spInstance);
}

void Image::ApplyFilterToQuad() const
{
    if (m_pQuad == nullptr) return;
    ZUL::sptr<gfx::MaterialInstance> mi = m_pQuad->GetMaterial();
    if (!mi) return;
    // Both filters take the same mode, on sampler 0, which goes with the picture's texture slot 0.
    mi->samplers[0].minFilter = static_cast<uint8_t>(m_eFilterMode);
    mi->samplers[0].magFilter = static_cast<uint8_t>(m_eFilterMode);
}

void Image::SetFilterMode(int p_eMode, bool p_bRecurse)
{
    // The base call comes first because ApplyFilterToQuad reads m_eFilterMode and not p_eMode.
    View::SetFilterMode(p_eMode, p_bRecurse);
    ApplyFilterToQuad();
}

void Image::SetProperty(Event* p_pEvent)
{
    // The name is compared without regard to case. The new rectangle goes to the quad alone:
    // m_fSubX to m_fSubH and the view's size stay, so SaveAttributes still writes the rectangle as
    // it was read.
    if (p_pEvent != nullptr && p_pEvent->m_sFuncName != nullptr && str::icmp(p_pEvent->m_sFuncName, "subimage") == 0) {
        if (p_pEvent->m_iNumParams < 4) {
            dravik::Logger::LogError("set(subimage) on '%s' needs 4 values, has %d; ignored", GetName(),
                                     p_pEvent->m_iNumParams);
        } else if (m_pQuad != nullptr) {
            int a[4];
            for (int i = 0; i < 4; ++i) a[i] = p_pEvent->m_pParams[i].m_fValue.ToInt();
            m_pQuad->UseSubImage(a[0], a[1], a[2], a[3], true);
        }
    }
    // The base class gets the event in every case, also after "subimage" was handled or refused
    // here.
    View::SetProperty(p_pEvent);
}

void Image::Render(bool p_bChildren) const
{
    if (!InCurrentPass()) return;
    // An invisible view, or one with negative alpha, also skips its children. Alpha of exactly 0
    // goes on, so the children are still drawn.
    if (!m_bVisible || m_cColor.a < math::Fixed()) return;
    // Culling skips this view's own picture only; the children below are still drawn, since they
    // may lie outside its rectangle.
    if (!(m_bCulling && ShouldCull())) {
        // The base draws without children, so that they can follow after the quad and appear on
        // top of the picture.
        View::Render(false);
        if (m_pQuad != nullptr) {
            gfx::Quad2D* q = m_pQuad;
            ClipQuad(q);
            if (gfx::State::m_pInstance != nullptr)
                gfx::State::m_pInstance->SetBlendMode(gfx::BLEND_SRC_ALPHA, gfx::BLEND_ONE_MINUS_SRC_ALPHA);
            // The filter is set again for each draw because SetMaterial may have given the quad
            // another material since.
            ApplyFilterToQuad();
            q->SetWorldMatrix(GetTransformationMatrix(true, math::Matrix4::IDENTITY));
            q->SetSize(m_vSize);
            q->SetColor(ColorBytes(GetColor()));
            q->Render();
        }
    }
    if (p_bChildren) RenderChildren();
}

bool Image::CalcBeingTouched(const char* p_szName)
{
    // The rectangle test comes first as it is the cheap one. Without pixel data there is nothing
    // more to ask, and the rectangle alone decides.
    if (!View::CalcBeingTouched(p_szName, false)) return false;
    if (!m_bPixelPerfectOn || m_pQuad == nullptr || !HasPixelData(m_spTexture.get())) return true;
    // The point in the view's own frame, where the quad lies at the view's size.
    const math::Vec3D l = GetLocalPos(m_vTouchPos);
    // The quad otherwise gets its size in Render, so it could still hold an older one when this is
    // asked between a resize and the next draw.
    m_pQuad->SetSize(m_vSize);
    return !m_pQuad->IsPixelTransparent(l.x.ToInt(), l.y.ToInt());
}

// The caller owns the new view.
View* Image::Clone() const
{
    Image* p = new Image();
    Copy(p);
    return p;
}

// Gives the target its own strings and quad, since each destructor frees its own. The texture's
// size is not applied, so the size that View::Copy left stands.
void Image::Copy(Image* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    delete[] p_pTarget->m_szImage;
    delete[] p_pTarget->m_szAtlas;
    p_pTarget->m_szImage = NewPath(m_szImage);
    p_pTarget->m_szAtlas = NewPath(m_szAtlas);
    delete[] p_pTarget->m_szAtlasEntry;
    p_pTarget->m_szAtlasEntry = m_szAtlasEntry != nullptr ? str::dup(m_szAtlasEntry) : nullptr;
    p_pTarget->m_spTexture = LoadTexture(m_szImage, 3);
    delete p_pTarget->m_pQuad;
    p_pTarget->m_pQuad = m_szImage[0] != '\0' ? new gfx::Quad2D(p_pTarget->m_spTexture) : nullptr;
    p_pTarget->m_fSubX = m_fSubX;
    p_pTarget->m_fSubY = m_fSubY;
    p_pTarget->m_fSubW = m_fSubW;
    p_pTarget->m_fSubH = m_fSubH;
    p_pTarget->m_bSubImage = m_bSubImage;
    p_pTarget->m_bFlipHorizontal = false;
    p_pTarget->m_bFlipVertical = false;
    p_pTarget->m_bPixelPerfectOn = false;
    // The target's quad is new, with a material that has not seen the filter mode.
    p_pTarget->ApplyFilterToQuad();
    if (m_bSubImage && p_pTarget->m_pQuad != nullptr)
        p_pTarget->m_pQuad->UseSubImage(Whole(m_fSubX), Whole(m_fSubY), Whole(m_fSubW), Whole(m_fSubH), true);
}

void Image::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    // An atlas entry is read back by its name in the atlas; the atlas's
    // texture path there would name an entry that is not in it.
    const bool bAtlasEntry = IsABMActive(37) && m_szAtlasEntry != nullptr;
    // For an atlas entry "image" is the entry's name, otherwise the texture's path. After SetImage
    // the entry is null, so the path is written even though bit 37 may still be set.
    AddAttribute(p_pElement, "image", bAtlasEntry ? m_szAtlasEntry : m_szImage);
    if (bAtlasEntry) AddAttribute(p_pElement, "atlas", m_szAtlas);
    if (IsABMActive(41)) AddAttribute(p_pElement, "horizontal_flip", m_bFlipHorizontal ? "true" : "false");
    if (IsABMActive(42)) AddAttribute(p_pElement, "vertical_flip", m_bFlipVertical ? "true" : "false");
    // The sub-image rectangle as read (the reader takes it only without an atlas).
    if (m_bSubImage && IsABMActive(38) && !IsABMActive(37)) {
        // Four texts of at most 47 characters and three commas make 191 characters, which fit in
        // sz with the terminator.
        char a[4][48], sz[200];
        const math::Fixed f[4] = {m_fSubX, m_fSubY, m_fSubW, m_fSubH};
        for (int i = 0; i < 4; ++i) FormatFixedToFlt(f[i], a[i], sizeof a[i]);
        str::print(sz, sizeof sz, "%s,%s,%s,%s", a[0], a[1], a[2], a[3]);
        AddAttribute(p_pElement, "subimage", sz);
    }
    View::SaveAttributes(p_pElement);
}

bool Image::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    // "image" has no bit of its own: setting it succeeds without effect, and IsABMActive reports
    // it as active.
    if (str::cmp(p_szName, "image") == 0) return true;
    if (str::cmp(p_szName, "subimage") == 0 || str::cmp(p_szName, "subimage_pos") == 0 ||
        str::cmp(p_szName, "subimage_size") == 0)
        return SetABM(38, p_bOn) && SetABM(39, p_bOn);
    // The index plus 37 is the bit, so "vertical_flip" at index 5 is bit 42. The two null places
    // are bits 38 and 39, whose names were handled above.
    static const char* const kNames[] = {"atlas",         nullptr,           nullptr,
                                         "pixel_perfect", "horizontal_flip", "vertical_flip"};
    for (int i = 0; i < 6; ++i)
        if (kNames[i] != nullptr && str::cmp(p_szName, kNames[i]) == 0) return SetABM(37 + i, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

bool Image::SetABM(int p_iBit, bool p_bOn)
{
    // Bits 37 to 42 belong to this class and the others to the base. ScrollView uses the same
    // numbers for its own fields, so a number has a meaning only together with the class.
    if (p_iBit < 37 || p_iBit > 42) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(p_iBit, p_bOn);
    return true;
}

bool Image::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "image") == 0) return true;
    // Bit 38 alone answers for "subimage", since SetABM by that name switches 38 and 39 together.
    if (str::cmp(p_szName, "subimage") == 0) return IsABMActive(38);
    static const char* const kNames[] = {"atlas",         "subimage_pos",    "subimage_size",
                                         "pixel_perfect", "horizontal_flip", "vertical_flip"};
    for (int i = 0; i < 6; ++i)
        if (str::cmp(p_szName, kNames[i]) == 0) return IsABMActive(37 + i);
    return View::IsABMActive(p_szName);
}

bool Image::IsABMActive(int p_iBit)
{
    if (p_iBit < 37 || p_iBit > 42) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(p_iBit);
}

}  // namespace gui
