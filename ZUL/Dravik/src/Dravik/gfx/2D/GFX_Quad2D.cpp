/*
 * Turns a rectangle's stored size, placement, colour and texture region into the four vertices,
 * bounding box and material instance that drawing needs. Size, position, colour and texture
 * setters only store values and raise m_bDirty; BatchGetVertexData and GetBoundingBox then run
 * RecalculateVerts, which ends in CalculateMaterial, so reading vertices can also replace the
 * material instance. Corners are placed in one of two modes: ForceWorldMatrix switches to the
 * matrix, SetPos switches back to position, rotation and scale. Assigning a texture updates
 * m_pTexture, m_spTextureRef and slot 0 of the instance together, because different methods read
 * different ones.
 */
#include "gfx/2D/GFX_Quad2D.h"

#include "gfx/2D/GFX_QuadRegions.h"

#include "gfx/common/GFX_AtlasChildTexture.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "math/MATH_Trig.h"

namespace gfx {

using math::Fixed;

const char* const Quad2D::kMatDefault = "dravik/materials/dravik.material:defaultQuad2D";
const char* const Quad2D::kMatBlend = "dravik/materials/dravik.material:defaultQuad2DBlend";
const char* const Quad2D::kMatScissor = "dravik/materials/dravik.material:defaultQuad2DScissor";
const char* const Quad2D::kMatBlendScissor = "dravik/materials/dravik.material:defaultQuad2DBlendScissor";
const char* const Quad2D::kWhiteTextureName = "__s_white";

// Two triangles, 2-1-0 and 0-3-2, share the diagonal between corners 0 and 2. RecalculateVerts
// must keep numbering the corners around the rim for this to cover the rectangle.
const uint16_t Quad2D::m_aIndices[6] = {2, 1, 0, 0, 3, 2};
// Null until CacheMaterials fills them. CalculateMaterial compares these addresses with an
// instance's parent to tell whether the right material is already in use.
Material* Quad2D::m_pDefaultMat = nullptr;
Material* Quad2D::m_pDefaultMatBlend = nullptr;
Material* Quad2D::m_pDefaultMatScissor = nullptr;
Material* Quad2D::m_pDefaultMatBlendScissor = nullptr;

namespace {

const unsigned kFileFlags = Texture::FLAG_UPLOAD | Texture::FLAG_MIPMAPS | Texture::FLAG_OPACITY_MASK;

// Gives null without a material manager, so callers must cope with a quad that has no material
// instance.
ZUL::sptr<Material> MaterialByKey(const char* p_szKey)
{
    if (!MaterialManager::m_pInstance) return ZUL::sptr<Material>();
    return MaterialManager::m_pInstance->GetMaterial(p_szKey);
}

// Null comes back for a null file name or a missing texture manager. The extra flags are added to
// the usual ones and cannot switch any of those off.
ZUL::sptr<Texture> FileTexture(const char* p_szFile, Texture::Format p_eFormat, unsigned p_uExtraFlags = 0)
{
    if (!p_szFile || !TextureManager::m_pInstance) return ZUL::sptr<Texture>();
    return TextureManager::m_pInstance->CreateTexture(p_szFile, p_eFormat, kFileFlags | p_uExtraFlags, false, nullptr);
}

}  // namespace

bool Quad2D::IsBlendedFormat(Texture::Format p_eFormat)
{
    // Formats are matched by their numeric value, so renumbering Texture::Format would silently
    // change which quads are blended.
    const int f = static_cast<int>(p_eFormat);
    return f == 0 || f == 1 || f == 4 || f == 8 || f == 10;
}

ZUL::sptr<Texture> Quad2D::WhiteTexture()
{
    static uint8_t s_aWhite[32 * 32 * 4];
    if (!TextureManager::m_pInstance) return ZUL::sptr<Texture>();
    // A static array starts as zeros, so the first byte doubles as the "already filled" mark and
    // the 4096 bytes are written on the first call only.
    if (s_aWhite[0] != 0xFF) {
        for (uint8_t& b : s_aWhite) b = 0xFF;
    }
    return TextureManager::m_pInstance->CreateTexture(32, 32, Texture::FORMAT_RGBA8888, s_aWhite, kWhiteTextureName,
                                                      15);
}

void Quad2D::CacheMaterials()
{
    // Every constructor gets here through InitMembers, but once the plain material is cached the
    // rest is skipped. If that one is still null, the next quad tries all four again.
    if (m_pDefaultMat || !MaterialManager::m_pInstance) return;
    MaterialManager& mm = *MaterialManager::m_pInstance;
    m_pDefaultMat = mm.LoadSingleMaterial(kMatDefault, false).get();
    m_pDefaultMatBlend = mm.LoadSingleMaterial(kMatBlend, false).get();
    m_pDefaultMatScissor = mm.LoadSingleMaterial(kMatScissor, false).get();
    m_pDefaultMatBlendScissor = mm.LoadSingleMaterial(kMatBlendScissor, false).get();
}

void Quad2D::ForgetCachedMaterials()
{
    m_pDefaultMat = m_pDefaultMatBlend = m_pDefaultMatScissor = m_pDefaultMatBlendScissor = nullptr;
}

// Constructors call this before anything else, since the later steps read these fields. The world
// matrix is left unset, which holds as long as m_bUseWorldMatrix is false, because
// RecalculateVerts then does not read it.
void Quad2D::InitMembers()
{
    for (Quad2DVertex& v : m_aVerts) v = Quad2DVertex();
    // Get2DDepth casts this to int, so a quad whose depth was not set reports -1 there.
    m_iDepth = 0xFFFFFFFFu;
    m_bDirty = false;
    m_vSize = math::Vec2D(Fixed(1), Fixed(1));
    m_vPos = math::Vec2D();
    m_cColor = Color4b{255, 255, 255, 255};
    m_bUseWorldMatrix = false;
    m_fRotation = Fixed();
    m_vHotSpot = math::Vec2D();
    m_vScale = math::Vec2D(Fixed(1), Fixed(1));
    m_bFlipHorizontal = m_bFlipVertical = m_bFlipHotSpot = false;
    m_vUVMax = math::Vec2D(Fixed(1), Fixed(1));
    m_vUVMin = math::Vec2D();
    m_BoundingBox = Box();
    m_pTexture = nullptr;
    // The -1 entries match no ordinary rectangle, so the first UseSubImage call is not mistaken
    // for a repeat and skipped.
    for (int i = 0; i < 4; ++i) m_aSubImage[i] = m_aScissorRect[i] = -1;
    m_bScissor = false;
    m_bClipToShown = false;
    m_pDefaultMaterial = nullptr;
    m_bCustomMaterial = false;
    m_b3D = false;
    CacheMaterials();
}

// A null material leaves the current instance in place. Otherwise the old instance is dropped
// together with its texture slots and samplers, so callers must put back whatever should survive.
void Quad2D::UseNewInstanceOf(Material* p_pMaterial)
{
    if (!p_pMaterial) return;
    m_spMatInstance = ZUL::sptr<MaterialInstance>(p_pMaterial->CreateInstance());
}

// Needs a non-null texture. The instance and its texture slot are filled before UseSubImage runs,
// because that method measures against the texture in slot 0.
void Quad2D::SetUpFromTexture(const ZUL::sptr<Texture>& p_spTexture)
{
    ZUL::sptr<Material> mat = MaterialByKey(IsBlendedFormat(p_spTexture->GetFormat()) ? kMatBlend : kMatDefault);
    m_pDefaultMaterial = mat.get();
    UseNewInstanceOf(mat.get());
    if (Instance()) Instance()->textures[0] = p_spTexture;
    m_pTexture = p_spTexture.get();
    m_spTextureRef = p_spTexture;
    m_vSize = math::Vec2D(Fixed(int(p_spTexture->GetWidth())), Fixed(int(p_spTexture->GetHeight())));
    m_vUVMax = math::Vec2D(p_spTexture->GetUExtent(), p_spTexture->GetVExtent());
    int x, y, w, h;
    // Size and UVs were just set for the whole texture; a texture that reports a sub-image
    // rectangle has both overwritten here with that rectangle's.
    if (p_spTexture->GetSubImageRect(x, y, w, h)) UseSubImage(x, y, w, h, true);
}

Quad2D::Quad2D(Fixed p_fWidth, Fixed p_fHeight)
{
    InitMembers();
    m_vSize = math::Vec2D(p_fWidth, p_fHeight);
    ZUL::sptr<Material> mat = MaterialByKey(kMatDefault);
    if (!mat) return;
    m_pDefaultMaterial = mat.get();
    // This constructor takes the material's default instance instead of creating one. The white
    // texture goes into slot 0 but m_pTexture stays null, so the blending choice depends on alpha
    // alone.
    m_spMatInstance = ZUL::sptr<MaterialInstance>(mat->GetDefaultInstance());
    if (Instance()) Instance()->textures[0] = WhiteTexture();
    RecalculateVerts();
}

Quad2D::Quad2D(const char* p_szFile, Texture::Format p_eFormat, unsigned p_uExtraFlags)
{
    InitMembers();
    ZUL::sptr<Texture> tex = FileTexture(p_szFile, p_eFormat, p_uExtraFlags);
    if (tex) {
        SetUpFromTexture(tex);
    } else {
        // When the file gives no texture the quad shows white, and its size stays at the 1 x 1 set
        // by InitMembers, as there is no picture to take one from.
        ZUL::sptr<Material> mat = MaterialByKey(kMatDefault);
        m_pDefaultMaterial = mat.get();
        UseNewInstanceOf(mat.get());
        ZUL::sptr<Texture> white = WhiteTexture();
        if (Instance()) Instance()->textures[0] = white;
        m_pTexture = white.get();
        m_spTextureRef = white;
    }
    RecalculateVerts();
}

Quad2D::Quad2D(ZUL::sptr<Texture> p_spTexture)
{
    InitMembers();
    if (p_spTexture) {
        SetUpFromTexture(p_spTexture);
    } else {
        // A null texture is allowed: the quad gets the plain material with nothing in slot 0 and
        // keeps its 1 x 1 size.
        ZUL::sptr<Material> mat = MaterialByKey(kMatDefault);
        m_pDefaultMaterial = mat.get();
        UseNewInstanceOf(mat.get());
    }
    RecalculateVerts();
}

Quad2D::Quad2D(ZUL::sptr<MaterialInstance> p_spInstance)
{
    InitMembers();
    m_spMatInstance = p_spInstance;
    // Must be set before RecalculateVerts, or CalculateMaterial would replace the caller's
    // instance with a default one.
    m_bCustomMaterial = true;
    if (Instance()) {
        m_spTextureRef = Instance()->textures[0];
        m_pTexture = m_spTextureRef.get();
    }
    int x, y, w, h;
    // Only an atlas child sets size and UVs here. With any other texture the quad stays 1 x 1 with
    // UVs from 0 to 1 until the caller sizes it.
    if (m_pTexture && m_pTexture->IsAtlasChild() && m_pTexture->GetSubImageRect(x, y, w, h))
        UseSubImage(x, y, w, h, true);
    RecalculateVerts();
}

Quad2D::~Quad2D() {}

// --- Renderable -------------------------------------------------------------

void Quad2D::Render()
{
    // A fully transparent quad is dropped before the base class sees it.
    if (m_cColor.a == 0) return;
    Renderable::Render();
}

void Quad2D::SetWorldMatrix(const math::Matrix4& p_m)
{
    // Starting from the mode flag means that a matrix equal to the stored one is still applied
    // after SetPos has switched to position mode. In matrix mode an equal matrix costs no rebuild.
    bool same = m_bUseWorldMatrix;
    for (int i = 0; same && i < 16; ++i) same = m_mWorld[i] == p_m[i];
    if (same) return;
    ForceWorldMatrix(p_m);
}

void Quad2D::ForceWorldMatrix(const math::Matrix4& p_m)
{
    m_mWorld = p_m;
    m_bUseWorldMatrix = true;
    m_bDirty = true;
}

// The quad's own texture, if it has one, replaces whatever the given instance held in slot 0;
// without one, the instance's texture stays. From then on CalculateMaterial leaves the material
// alone until UseDefaultMaterial is called.
void Quad2D::SetMaterial(const ZUL::sptr<MaterialInstance>& p_spInstance)
{
    Renderable::SetMaterial(p_spInstance);
    if (m_pTexture && Instance()) Instance()->textures[0] = m_spTextureRef;
    m_bCustomMaterial = true;
}

void Quad2D::GetScissorRect(short& p_x, short& p_y, short& p_w, short& p_h)
{
    p_x = m_aScissorRect[0];
    p_y = m_aScissorRect[1];
    p_w = m_aScissorRect[2];
    p_h = m_aScissorRect[3];
    // Narrowing is handed the caller's copies, so m_aScissorRect keeps the rectangle that was set.
    if (m_bClipToShown) QuadRegions::NarrowToShown(*this, p_x, p_y, p_w, p_h);
}

void* Quad2D::BatchGetVertexData()
{
    // The returned pointer is to the quad's own array, so it lasts as long as the quad and its
    // contents change with the next rebuild.
    if (m_bDirty) RecalculateVerts();
    return m_aVerts;
}

// --- Placement ----------------------------------------------------------------

void Quad2D::SetSize(const math::Vec2D& p_v)
{
    SetSize(p_v.x, p_v.y);
}

void Quad2D::SetSize(Fixed p_fWidth, Fixed p_fHeight)
{
    // An unchanged size leaves the quad clean and saves a rebuild.
    if (m_vSize.x == p_fWidth && m_vSize.y == p_fHeight) return;
    m_vSize = math::Vec2D(p_fWidth, p_fHeight);
    m_bDirty = true;
}

void Quad2D::SetWidth(Fixed p_f)
{
    SetSize(p_f, m_vSize.y);
}
void Quad2D::SetHeight(Fixed p_f)
{
    SetSize(m_vSize.x, p_f);
}

void Quad2D::SetPos(const math::Vec2D& p_v)
{
    SetPos(p_v.x, p_v.y);
}

void Quad2D::SetPos(Fixed p_x, Fixed p_y)
{
    // The same position still counts as a change in matrix mode, because the call must also bring
    // the quad back to position mode.
    if (m_vPos.x == p_x && m_vPos.y == p_y && !m_bUseWorldMatrix) return;
    m_vPos = math::Vec2D(p_x, p_y);
    m_bUseWorldMatrix = false;
    m_bDirty = true;
}

void Quad2D::Translate(const math::Vec2D& p_v)
{
    Translate(p_v.x, p_v.y);
}

void Quad2D::Translate(Fixed p_x, Fixed p_y)
{
    // The placement mode is left as it is. In matrix mode RecalculateVerts does not read m_vPos,
    // so the move shows only after SetPos has switched modes.
    m_vPos = math::Vec2D(m_vPos.x + p_x, m_vPos.y + p_y);
    m_bDirty = true;
}

void Quad2D::SetHotSpot(const math::Vec2D& p_v)
{
    SetHotSpot(p_v.x, p_v.y);
}

void Quad2D::SetHotSpot(Fixed p_x, Fixed p_y)
{
    if (m_vHotSpot.x == p_x && m_vHotSpot.y == p_y) return;
    m_vHotSpot = math::Vec2D(p_x, p_y);
    m_bDirty = true;
}

// --- Colour -------------------------------------------------------------------

void Quad2D::SetColor(const Color4b& p_c)
{
    if (m_cColor.r == p_c.r && m_cColor.g == p_c.g && m_cColor.b == p_c.b && m_cColor.a == p_c.a) return;
    m_cColor = p_c;
    m_bDirty = true;
}

void Quad2D::SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b, unsigned char p_a)
{
    SetColor(Color4b{p_r, p_g, p_b, p_a});
}

void Quad2D::SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b)
{
    SetColor(p_r, p_g, p_b, 255);
}

// Skips the comparison made by SetColor, so it marks the quad dirty even when the colour is the
// same.
void Quad2D::SetColorFast(const Color4b& p_c)
{
    m_cColor = p_c;
    m_bDirty = true;
}

void Quad2D::SetAlpha(unsigned char p_a)
{
    SetColor(m_cColor.r, m_cColor.g, m_cColor.b, p_a);
}

void Quad2D::SetAlpha(Fixed p_a)
{
    // Meant for 0 to 1, where 1 becomes 255. The mask keeps the low eight bits and does not clamp:
    // 2 gives 510, which is stored as 254.
    SetAlpha(static_cast<unsigned char>((p_a * Fixed(255)).ToInt() & 0xFF));
}

// --- Material -----------------------------------------------------------------

void Quad2D::UseDefaultMaterial()
{
    m_bCustomMaterial = false;
    // The custom flag has to be cleared first, since CalculateMaterial returns at once while it is
    // set.
    CalculateMaterial();
    if (m_pTexture && Instance()) Instance()->textures[0] = m_spTextureRef;
}

void Quad2D::CalculateMaterial()
{
    if (m_bCustomMaterial) return;
    // Either a translucent tint or a blended texture format is enough. An opaque format at alpha
    // 128 therefore uses the blend material, and goes back to the plain one when alpha returns to
    // 255.
    const bool blended = m_cColor.a != 255 || (m_pTexture && IsBlendedFormat(m_pTexture->GetFormat()));
    // m_bScissor is a public field with no setter, so a change to it is noticed only when this
    // runs again, normally through a rebuild.
    Material* wanted = blended ? (m_bScissor ? m_pDefaultMatBlendScissor : m_pDefaultMatBlend)
                               : (m_bScissor ? m_pDefaultMatScissor : m_pDefaultMat);
    // Both tests are needed: SetTexture can replace the instance without updating
    // m_pDefaultMaterial, so the instance's real parent is checked too.
    if (wanted == m_pDefaultMaterial && Instance() && Instance()->GetParent() == wanted) return;
    // A missing default material leaves the quad as it is.
    if (!wanted) return;
    ZUL::sptr<Texture> tex;
    SamplerState sampler = {0, 0, 0, 0};
    const bool had = Instance() != nullptr;
    // The texture and sampler of slot 0 are carried over, so wrap settings survive a change of
    // material. Without an earlier instance the zeroed sampler is not copied, and the new instance
    // keeps its own.
    if (had) {
        tex = Instance()->textures[0];
        sampler = Instance()->samplers[0];
    }
    UseNewInstanceOf(wanted);
    if (Instance()) {
        Instance()->textures[0] = tex;
        if (had) Instance()->samplers[0] = sampler;
    }
    m_pDefaultMaterial = wanted;
}

// --- Texture ------------------------------------------------------------------

void Quad2D::SetTexture(const ZUL::sptr<Texture>& p_spTexture, bool p_bResize)
{
    ZUL::sptr<Texture> tex = p_spTexture;  // the argument may be our own reference
    m_pTexture = tex.get();
    m_spTextureRef = tex;
    if (!m_bCustomMaterial && tex) {
        // Only the choice between blended and plain is made here; scissor and tint alpha are taken
        // into account by CalculateMaterial at the next rebuild. An instance that already has the
        // right parent is kept, along with its sampler.
        ZUL::sptr<Material> mat = MaterialByKey(IsBlendedFormat(tex->GetFormat()) ? kMatBlend : kMatDefault);
        if (mat && (!Instance() || Instance()->GetParent() != mat.get())) UseNewInstanceOf(mat.get());
    }
    if (Instance()) Instance()->textures[0] = tex;
    // Has to come before UseSubImage below. If the new texture's rectangle equalled the old one,
    // that call would otherwise return early and leave the UVs covering the whole texture.
    m_aSubImage[0] = -1;
    if (tex) {
        m_vUVMin = math::Vec2D();
        m_vUVMax = math::Vec2D(tex->GetUExtent(), tex->GetVExtent());
        if (p_bResize) SetSize(Fixed(int(tex->GetWidth())), Fixed(int(tex->GetHeight())));
        int x, y, w, h;
        if (tex->GetSubImageRect(x, y, w, h)) UseSubImage(x, y, w, h, true);
    }
    m_bDirty = true;
}

void Quad2D::SetTexture(const char* p_szFile, Texture::Format p_eFormat, bool p_bResize)
{
    // If no texture results, the quad's texture is cleared, while its size and UVs stay as they
    // were.
    SetTexture(FileTexture(p_szFile, p_eFormat), p_bResize);
}

void Quad2D::SetTexture(const char* p_szFile, bool p_bResize)
{
    SetTexture(p_szFile, Texture::FORMAT_FROM_FILE, p_bResize);
}

namespace {

// u or v of a pixel edge: (p / size) * extent, in 16.16.
Fixed EdgeCoord(int p_iPixel, unsigned p_uiSize, Fixed p_fExtent)
{
    return (Fixed(p_iPixel) / Fixed(int(p_uiSize))) * p_fExtent;
}

// The far edge of a rectangle, x + w, as 32-bit sums wrap: rectangles come
// from files (glyph records), and their sum must not overflow a signed int.
int FarEdge(int p_iStart, int p_iSize)
{
    return static_cast<int>(static_cast<uint32_t>(p_iStart) + static_cast<uint32_t>(p_iSize));
}

}  // namespace

// Selects a pixel rectangle and turns its edges into UVs. On a 128 x 64 texture with both extents
// 1, the rectangle 32, 16, 64, 32 gives UVs from (0.25, 0.25) to (0.75, 0.75).
void Quad2D::UseSubImage(int p_x, int p_y, int p_w, int p_h, bool p_bResize)
{
    if (p_x == m_aSubImage[0] && p_y == m_aSubImage[1] && p_w == m_aSubImage[2] && p_h == m_aSubImage[3]) return;
    Texture* t = Instance() && Instance()->textures[0] ? Instance()->textures[0].get() : m_pTexture;
    // Wrapped UVs run past the rectangle's edge, which inside an atlas would reach neighbouring
    // pictures. The coordinates are therefore worked out against the standalone texture, where the
    // picture starts at 0, 0. The cast relies on IsAtlasChild being true only for
    // AtlasChildTexture objects.
    if (t && t->IsAtlasChild() && Instance() &&
        (Instance()->samplers[0].wrapU != 0 || Instance()->samplers[0].wrapV != 0)) {
        Texture* standalone = static_cast<AtlasChildTexture*>(t)->GetStandalone().get();
        if (standalone) {
            t = standalone;
            p_x = p_y = 0;
        }
    }
    m_aSubImage[0] = int16_t(p_x);
    m_aSubImage[1] = int16_t(p_y);
    m_aSubImage[2] = int16_t(p_w);
    m_aSubImage[3] = int16_t(p_h);
    if (t) {
        m_vUVMin = math::Vec2D(EdgeCoord(p_x, t->GetWidth(), t->GetUExtent()),
                               EdgeCoord(p_y, t->GetHeight(), t->GetVExtent()));
        m_vUVMax = math::Vec2D(EdgeCoord(FarEdge(p_x, p_w), t->GetWidth(), t->GetUExtent()),
                               EdgeCoord(FarEdge(p_y, p_h), t->GetHeight(), t->GetVExtent()));
    }
    // Written directly, not through the virtual SetSize, so an override in a derived class is not
    // called.
    if (p_bResize) m_vSize = math::Vec2D(Fixed(p_w), Fixed(p_h));
    m_bDirty = true;
}

// Leaves out the repeat check and the wrap handling of UseSubImage, measures against m_pTexture
// and not slot 0, and always resizes the quad to the rectangle.
void Quad2D::UseSubImageFast(int p_x, int p_y, int p_w, int p_h)
{
    m_aSubImage[0] = int16_t(p_x);
    m_aSubImage[1] = int16_t(p_y);
    m_aSubImage[2] = int16_t(p_w);
    m_aSubImage[3] = int16_t(p_h);
    if (Texture* t = m_pTexture) {
        m_vUVMin = math::Vec2D(EdgeCoord(p_x, t->GetWidth(), t->GetUExtent()),
                               EdgeCoord(p_y, t->GetHeight(), t->GetVExtent()));
        m_vUVMax = math::Vec2D(EdgeCoord(FarEdge(p_x, p_w), t->GetWidth(), t->GetUExtent()),
                               EdgeCoord(FarEdge(p_y, p_h), t->GetHeight(), t->GetVExtent()));
    }
    m_vSize = math::Vec2D(Fixed(p_w), Fixed(p_h));
    m_bDirty = true;
}

// Null pointers are skipped, so a caller can ask for just some values. An x of -1 means no
// rectangle has been chosen since the texture was set.
void Quad2D::GetSubImage(int* p_x, int* p_y, int* p_w, int* p_h) const
{
    if (p_x) *p_x = m_aSubImage[0];
    if (p_y) *p_y = m_aSubImage[1];
    if (p_w) *p_w = m_aSubImage[2];
    if (p_h) *p_h = m_aSubImage[3];
}

void Quad2D::CopyTexCoords(const Quad2D& p_other)
{
    m_vUVMin = p_other.m_vUVMin;
    m_vUVMax = p_other.m_vUVMax;
}

// --- Rebuild ------------------------------------------------------------------

void Quad2D::RecalculateVerts()
{
    const Fixed w = m_vSize.x, h = m_vSize.y;
    Fixed hx = m_vHotSpot.x, hy = m_vHotSpot.y;
    // Mirrors the hotspot along with the picture: at width 100, a hotspot x of 10 becomes 90 under
    // a horizontal flip.
    if (m_bFlipHotSpot) {
        if (m_bFlipHorizontal) hx = w - hx;
        if (m_bFlipVertical) hy = h - hy;
    }
    const bool zeroHot = hx.Raw() == 0 && hy.Raw() == 0;
    // In matrix mode position, rotation and scale are ignored. Elements 12 to 14 hold the origin,
    // 0 to 2 the direction of the width and 4 to 6 that of the height.
    if (m_bUseWorldMatrix) {
        const math::Matrix4& m = m_mWorld;
        if (!zeroHot) {
            const Fixed cx[4] = {-hx, w - hx, w - hx, -hx};
            const Fixed cy[4] = {-hy, -hy, h - hy, h - hy};
            for (int i = 0; i < 4; ++i) {
                m_aVerts[i].x = m[12] + cx[i] * m[0] + cy[i] * m[4];
                m_aVerts[i].y = m[13] + cx[i] * m[1] + cy[i] * m[5];
            }
        } else if (!m_b3D) {
            m_aVerts[0].x = m[12];
            m_aVerts[0].y = m[13];
            m_aVerts[1].x = m_aVerts[0].x + w * m[0];
            m_aVerts[1].y = m_aVerts[0].y + w * m[1];
            m_aVerts[3].x = m_aVerts[0].x + h * m[4];
            m_aVerts[3].y = m_aVerts[0].y + h * m[5];
            m_aVerts[2].x = m_aVerts[0].x + w * m[0] + h * m[4];
            m_aVerts[2].y = m_aVerts[0].y + w * m[1] + h * m[5];
        } else {
            // Here the matrix origin is corner 3, not corner 0, and the height runs towards
            // corners 0 and 1. The picture's top edge therefore lies at the far end of the height
            // axis.
            const Fixed wx = w * m[0], wy = w * m[1], wz = w * m[2];
            const Fixed yx = h * m[4], yy = h * m[5], yz = h * m[6];
            m_aVerts[3].x = m[12];
            m_aVerts[3].y = m[13];
            m_aVerts[3].z = m[14];
            m_aVerts[2].x = m[12] + wx;
            m_aVerts[2].y = m[13] + wy;
            m_aVerts[2].z = m[14] + wz;
            m_aVerts[0].x = m[12] + yx;
            m_aVerts[0].y = m[13] + yy;
            m_aVerts[0].z = m[14] + yz;
            m_aVerts[1].x = m[12] + wx + yx;
            m_aVerts[1].y = m[13] + wy + yy;
            m_aVerts[1].z = m[14] + wz + yz;
        }
    } else {
        const Fixed sx = m_vScale.x, sy = m_vScale.y;
        Fixed cx[4], cy[4];
        if (sx.Raw() == Fixed::ONE_RAW && sy.Raw() == Fixed::ONE_RAW) {
            cx[0] = -hx;
            cx[1] = w - hx;
            cx[2] = w - hx;
            cx[3] = -hx;
            cy[0] = -hy;
            cy[1] = -hy;
            cy[2] = h - hy;
            cy[3] = h - hy;
        } else {
            // Corners are measured from the hotspot, so scaling and rotation leave that point
            // fixed at m_vPos. Size 100 x 50, hotspot (10, 5), scale 2 and position (200, 100)
            // give x offsets -20 and 180 and y offsets -10 and 90, so the unrotated quad spans
            // (180, 90) to (380, 190).
            const Fixed hxs = hx * sx, hys = hy * sy;
            cx[0] = -hxs;
            cx[1] = w * sx - hxs;
            cx[2] = w * sx - hxs;
            cx[3] = -hxs;
            cy[0] = -hys;
            cy[1] = -hys;
            cy[2] = h * sy - hys;
            cy[3] = h * sy - hys;
        }
        const Fixed px = m_vPos.x, py = m_vPos.y;
        if (m_fRotation.Raw() != 0) {
            const Fixed c = math::Cos(m_fRotation), s = math::Sin(m_fRotation);
            for (int i = 0; i < 4; ++i) {
                m_aVerts[i].x = cx[i] * c - cy[i] * s + px;
                m_aVerts[i].y = cx[i] * s + cy[i] * c + py;
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                m_aVerts[i].x = cx[i] + px;
                m_aVerts[i].y = cy[i] + py;
            }
        }
    }
    if (!m_b3D) {
        for (Quad2DVertex& v : m_aVerts) v.z = Fixed();
    }
    // Flips swap UV edges and leave the corners where they are, so the bounding box and the
    // triangle winding do not change.
    Fixed uL = m_vUVMin.x, vT = m_vUVMin.y, uR = m_vUVMax.x, vB = m_vUVMax.y;
    if (m_bFlipHorizontal) {
        const Fixed t = uL;
        uL = uR;
        uR = t;
    }
    if (m_bFlipVertical) {
        const Fixed t = vT;
        vT = vB;
        vB = t;
    }
    m_aVerts[0].u = uL;
    m_aVerts[0].v = vT;
    m_aVerts[1].u = uR;
    m_aVerts[1].v = vT;
    m_aVerts[2].u = uR;
    m_aVerts[2].v = vB;
    m_aVerts[3].u = uL;
    m_aVerts[3].v = vB;
    for (Quad2DVertex& v : m_aVerts) {
        v.r = m_cColor.r;
        v.g = m_cColor.g;
        v.b = m_cColor.b;
        v.a = m_cColor.a;
    }
    // The box is taken from the finished corners, so it must follow all position work. The dirty
    // flag is cleared last, once vertices, box and material agree.
    SetBoxFromVerts();
    CalculateMaterial();
    m_bDirty = false;
}

// Takes the extremes of all four corners, since after a rotation any of them can be the outermost.
// The z values play no part.
void Quad2D::SetBoxFromVerts()
{
    m_BoundingBox.minX = m_BoundingBox.maxX = m_aVerts[0].x;
    m_BoundingBox.minY = m_BoundingBox.maxY = m_aVerts[0].y;
    for (int i = 1; i < 4; ++i) {
        if (m_aVerts[i].x < m_BoundingBox.minX) m_BoundingBox.minX = m_aVerts[i].x;
        if (m_aVerts[i].x > m_BoundingBox.maxX) m_BoundingBox.maxX = m_aVerts[i].x;
        if (m_aVerts[i].y < m_BoundingBox.minY) m_BoundingBox.minY = m_aVerts[i].y;
        if (m_aVerts[i].y > m_BoundingBox.maxY) m_BoundingBox.maxY = m_aVerts[i].y;
    }
}

const Box& Quad2D::GetBoundingBox()
{
    if (m_bDirty) RecalculateVerts();
    return m_BoundingBox;
}

// Always uses the stored world matrix, whatever the placement mode, so one must have been set. It
// writes positions into the vertex array but leaves UVs, colours, material and the dirty flag
// alone, and uses the hotspot without mirroring it for flips.
const Box& Quad2D::GetBoundingBoxFast()
{
    const math::Matrix4& m = m_mWorld;
    const Fixed w = m_vSize.x, h = m_vSize.y, hx = m_vHotSpot.x, hy = m_vHotSpot.y;
    if (hx.Raw() != 0 || hy.Raw() != 0) {
        const Fixed cx[4] = {-hx, w - hx, w - hx, -hx};
        const Fixed cy[4] = {-hy, -hy, h - hy, h - hy};
        for (int i = 0; i < 4; ++i) {
            m_aVerts[i].x = m[12] + cx[i] * m[0] + cy[i] * m[4];
            m_aVerts[i].y = m[13] + cx[i] * m[1] + cy[i] * m[5];
        }
    } else {
        m_aVerts[0].x = m[12];
        m_aVerts[0].y = m[13];
        m_aVerts[1].x = m[12] + w * m[0];
        m_aVerts[1].y = m[13] + w * m[1];
        m_aVerts[3].x = m[12] + h * m[4];
        m_aVerts[3].y = m[13] + h * m[5];
        m_aVerts[2].x = m[12] + w * m[0] + h * m[4];
        m_aVerts[2].y = m[13] + w * m[1] + h * m[5];
    }
    for (Quad2DVertex& v : m_aVerts) v.z = Fixed();
    SetBoxFromVerts();
    return m_BoundingBox;
}

bool Quad2D::IsPixelTransparent(int p_x, int p_y)
{
    const Fixed sw = m_vSize.x * m_vScale.x, sh = m_vSize.y * m_vScale.y;
    // Coordinates count from the corner of the scaled, unrotated quad, and points outside it are
    // not transparent. This test also catches a zero width or height, so the divisions below never
    // divide by zero.
    if (p_x < 0 || p_y < 0 || Fixed(p_x) >= sw || Fixed(p_y) >= sh) return false;
    const Fixed fx = Fixed(p_x) / sw, fy = Fixed(p_y) / sh;
    const Fixed ua = m_bFlipHorizontal ? m_vUVMax.x : m_vUVMin.x, ub = m_bFlipHorizontal ? m_vUVMin.x : m_vUVMax.x;
    const Fixed va = m_bFlipVertical ? m_vUVMax.y : m_vUVMin.y, vb = m_bFlipVertical ? m_vUVMin.y : m_vUVMax.y;
    // With a scaled width of 200 and u from 0 to 0.5, x = 50 gives 0.25 of the way and u = 0.125,
    // pixel 32 of a 256-wide texture. Flipped horizontally, u is 0.375, pixel 96.
    const Fixed u = ua + fx * (ub - ua), v = va + fy * (vb - va);
    Texture* t = Instance() && Instance()->textures[0] ? Instance()->textures[0].get() : m_pTexture;
    // Without a texture there is nothing to look through.
    if (!t) return false;
    // An atlas child's pixels are looked up in its parent, so u and v are scaled by the parent's
    // dimensions.
    Texture* look = t->IsAtlasChild() && t->GetAtlasParent() ? t->GetAtlasParent() : t;
    const int px = (u * Fixed(int(look->GetTexWidth()))).ToInt();
    const int py = (v * Fixed(int(look->GetTexHeight()))).ToInt();
    if (px < 0 || py < 0) return false;
    if (t->GetOpacityMask()) return look->IsPixelTransparent(unsigned(px), unsigned(py));
    // Without an opacity mask the pixel's own alpha decides; a raw 66 in 16.16 is about 0.001, so
    // only almost invisible pixels count as transparent.
    return look->GetPixel(unsigned(px), unsigned(py)).a.Raw() <= 66;
}

}  // namespace gfx
