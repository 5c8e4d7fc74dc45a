// The button view: a Vornak sprite following the pointer, its animation
// changes raised on the children, and "OnPressed" on a completed tap.
#include "gui/GUI_Button.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_PropertyFields.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// Draws a sprite at the view's place and switches its animation as the pointer enters, presses and
// leaves, raising the animation's name as an event on the children. XML, the property stream and
// direct calls all fill the same name fields, and LoadSprite derives size, touch area and pivot
// from the sprite file. The names must be set before the sprite is loaded, because loading starts
// the normal animation. Children may also follow a sprite node, through a start matrix that
// CacheStartNodeMatrix has to renew whenever sprite, node name or placement changes.
constexpr int kButtonFirstBit = 37;
// Attribute bits mark which optional attributes were given. Bit minus kButtonFirstBit indexes the
// name table, so 39 - 37 = 2 is "hover_anim"; the bits must stay consecutive and in the table's
// order.
constexpr int kBitNormal = 37;
constexpr int kBitPress = 38;
constexpr int kBitHover = 39;
constexpr int kBitNode = 40;

// Determinant of the 3x3 part, computed as the matrix inverse does: a zero
// here means the inverse would hand back the matrix unchanged.
bool IsSingular(const math::Matrix4& m)
{
    // The comparison with zero is exact, but fixed-point products drop low bits, so a matrix with
    // very small scales can count as singular too.
    const math::Fixed det = m[0] * m[5] * m[10] + m[4] * m[9] * m[2] + m[8] * m[1] * m[6] + (-m[5]) * m[8] * m[2] +
                            (-m[4]) * m[1] * m[10] + (-m[0]) * m[9] * m[6];
    return det == math::Fixed();
}

}  // namespace

int StrCompFunc(const char* const& p_szA, const char* const& p_szB)
{
    // The sign is turned round, so names sort in descending order: "b" comes before "a".
    return -str::cmp(p_szA, p_szB);
}

// The last name is the spelling of the property in Serialize; the XML attribute read and written
// is "anim_children_with_node".
const char* const Button::s_astrOptAttrBitMaskNames[4] = {"normal_anim", "press_anim", "hover_anim",
                                                          "anim_child_with_node"};

const char* Button::GetOptAttrName(int p_iBit)
{
    // Bits outside 37 to 40 have no name here and give null.
    if (p_iBit < kButtonFirstBit || p_iBit > kBitNode) return nullptr;
    return s_astrOptAttrBitMaskNames[p_iBit - kButtonFirstBit];
}

void Button::InitFields()
{
    // Both constructors call this before anything else, since LoadSprite reads the sprite pointer,
    // the file and the normal name. The three default names apply when no attribute replaces them.
    m_pSprite = nullptr;
    m_szFile[0] = '\0';
    str::cpy(m_szNormal, kNameSize, "normal");
    str::cpy(m_szPress, kNameSize, "press");
    str::cpy(m_szHover, kNameSize, "hover");
    m_szNode[0] = '\0';
    m_bHover = false;
    m_ppAnimNames = nullptr;
    m_mStartNode = math::Matrix4::IDENTITY;
    m_bNodeTied = false;
    m_eStretch = 0;
}

Button::Button(const char* p_szPath, const char* p_szName, View* p_pParent) : View(p_szName, p_pParent)
{
    InitFields();
    SetSprite(p_szPath);
}

Button::Button(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter)
{
    InitFields();
    if (p_pElement != nullptr) {
        // The order matters: the button's own attributes supply the file and normal animation that
        // LoadSprite needs, the name list needs the sprite, and View::ParseXml comes last so that
        // a size given in XML replaces the one taken from the sprite.
        Button::ParseXml(p_pElement);
        LoadSprite(m_szFile);
        GenerateSpriteAnimLiterals();
        View::ParseXml(p_pElement);
        // The sprite was loaded before the view's own size was read; without
        // a "colbox" the touch area follows that size, not an ancestor's.
        if (m_pSprite == nullptr || !m_pSprite->HasBoundingVolume("colbox")) {
            const math::Vec2D vSize = GetSize(false);
            m_fTouchW = vSize.x;
            m_fTouchH = vSize.y;
        }
    }
    PositionChanged(false);
    ResolvePositionAndSize();
}

Button::~Button()
{
    // Frees the array alone, not the strings it points to.
    delete[] m_ppAnimNames;
    m_ppAnimNames = nullptr;
    delete m_pSprite;
    m_pSprite = nullptr;
}

View* Button::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new Button(p_pElement, p_pParent, p_pSetter);
}

void Button::ParseXml(const xml::Element* p_pElement)
{
    // Attributes that are absent leave their fields as they are. The bits set here decide later
    // what SaveAttributes writes and which names SerializeAnimName may change.
    if (p_pElement == nullptr) return;
    if (const char* v = p_pElement->GetAttribute("file")) {
        // The file is loaded once the button's own attributes are read.
        if (const char* sz = CheckedContentPath(v, "file")) str::cpy(m_szFile, kNameSize, sz);
    }
    if (const char* v = p_pElement->GetAttribute("normal_anim")) {
        SetNormalAnim(v);
        SetABM(kBitNormal, true);
    }
    if (const char* v = p_pElement->GetAttribute("press_anim")) {
        SetPressAnim(v);
        SetABM(kBitPress, true);
    }
    if (const char* v = p_pElement->GetAttribute("hover_anim")) {
        SetHoverAnim(v);
        SetABM(kBitHover, true);
    }
    if (const char* v = p_pElement->GetAttribute("anim_children_with_node")) {
        SetNodeName(v);
        // A name too long for the field is refused and gives no bit; an
        // empty one is still a given attribute.
        if (str::len(v) < kNameSize) SetABM(kBitNode, true);
    }
    // During construction no sprite exists yet, so this only runs Process; LoadSprite calls it
    // again once there is one.
    CacheStartNodeMatrix();
}

void Button::SetNodeName(const char* p_szName)
{
    if (p_szName == nullptr) p_szName = "";
    // An overlong name is refused rather than cut, as a cut name could match another node.
    // Clearing the field makes the children use the plain transformation. A caller that changes
    // the name must call CacheStartNodeMatrix afterwards, because the start matrix belongs to the
    // old node.
    if (str::len(p_szName) >= kNameSize) {
        dravik::Logger::LogError("gui::Button '%s': node name of %u characters is longer than %u; ignored",
                                 GetName() != nullptr ? GetName() : "?", str::len(p_szName), kNameSize - 1);
        m_szNode[0] = '\0';
        return;
    }
    str::cpy(m_szNode, kNameSize, p_szName);
}

void Button::SetSprite(const char* p_szPath)
{
    // The position is worked out again because a new sprite can change the size, and the name list
    // is rebuilt because it describes the sprite. These steps run even when LoadSprite refuses the
    // path and keeps the old sprite.
    LoadSprite(p_szPath);
    SetRelativePositionX();
    SetRelativePositionY();
    PositionChanged(false);
    GenerateSpriteAnimLiterals();
}

void Button::LoadSprite(const char* p_szPath)
{
    if (p_szPath == nullptr || p_szPath[0] == '\0') {
        dravik::Logger::LogError("gui::Button::SetSprite: was not provided with the filename of a vornak sprite");
        return;
    }
    // The same file is not loaded twice. This return and the refusals around it leave the current
    // sprite in place; it is deleted only once the new path has been accepted.
    if (m_pSprite != nullptr && str::cmp(p_szPath, m_szFile) == 0) return;
    const char* szPath = CheckedContentPath(p_szPath, "file");
    if (szPath == nullptr) return;
    delete m_pSprite;
    m_pSprite = nullptr;
    // The XML constructor passes m_szFile itself, so the path can be this very buffer, which must
    // not be copied onto itself.
    if (szPath != m_szFile) str::cpy(m_szFile, kNameSize, szPath);
    m_pSprite = new vornak::Sprite(m_szFile, nullptr);
    // When the sprite lacks the normal animation, the first one with a "size" volume takes its
    // place. No attribute bit is set for that, so a substitute is not saved as if it had been
    // given.
    if (!m_pSprite->HasAnim(m_szNormal)) {
        if (const char* sz = m_pSprite->GetFirstAnimWithBoundingVolume("size")) str::cpy(m_szNormal, kNameSize, sz);
    }
    m_pSprite->SetAnim(m_szNormal, false);
    // Without a "size" volume the view keeps the size it had, and the touch area and pivot below
    // follow that.
    if (m_pSprite->HasBoundingVolume("size")) {
        const math::BoundVol2D v = m_pSprite->GetBoundingVolume("size");
        m_vSize = math::Vec2D(v.GetWidth(), v.GetHeight());
    }
    const math::Vec2D vSize = GetSize(false);
    if (m_pSprite->HasBoundingVolume("colbox")) {
        const math::BoundVol2D v = m_pSprite->GetBoundingVolume("colbox");
        m_fTouchW = v.GetWidth();
        m_fTouchH = v.GetHeight();
    } else {
        m_fTouchW = vSize.x;
        m_fTouchH = vSize.y;
    }
    m_fSpriteW = vSize.x;
    m_fSpriteH = vSize.y;
    // Shifting the raw value right by one halves it: a size of 100 by 40 puts the pivot at (50,
    // 20), the middle.
    m_vPivot = math::Vec2D(math::Fixed::FromRaw(vSize.x.Raw() >> 1), math::Fixed::FromRaw(vSize.y.Raw() >> 1));
    // The start matrix was taken from the previous sprite's node, so it has to be taken anew.
    CacheStartNodeMatrix();
}

void Button::SetNormalAnim(const char* p_szName)
{
    str::cpy(m_szNormal, kNameSize, p_szName != nullptr ? p_szName : "");
}

void Button::SetPressAnim(const char* p_szName)
{
    str::cpy(m_szPress, kNameSize, p_szName != nullptr ? p_szName : "");
}

void Button::SetHoverAnim(const char* p_szName)
{
    str::cpy(m_szHover, kNameSize, p_szName != nullptr ? p_szName : "");
}

void Button::SetSpriteNormalAnim()
{
    if (m_pSprite != nullptr) m_pSprite->SetAnim(m_szNormal, false);
}

void Button::TriggerSpriteAnim(const char* p_szName)
{
    if (m_pSprite != nullptr) m_pSprite->SetAnim(p_szName, false);
    // Direct children get the animation's name as an event, even when there is no sprite.
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->TriggerEvent(p_szName, false, 1, -1);
}

int Button::GetAnimIndex(const char* p_szName) const
{
    // A name that is not found gives 0, the same as the first name in the list, so the result does
    // not tell whether the name exists.
    if (m_ppAnimNames == nullptr || p_szName == nullptr) return 0;
    for (int i = 0; m_ppAnimNames[i] != nullptr; ++i)
        if (str::cmp(m_ppAnimNames[i], p_szName) == 0) return i;
    return 0;
}

void Button::GenerateSpriteAnimLiterals()
{
    // The old list goes in and its replacement comes back; pointers to the old array must not be
    // kept across this call.
    m_ppAnimNames = BuildSortedAnimNames(m_ppAnimNames, m_pSprite);
}

void Button::UpdateSpriteWorldTransform() const
{
    if (m_pSprite == nullptr) return;
    const math::Matrix4 v = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    const math::Fixed px = m_vPivot.x, py = m_vPivot.y;
    // The sprite is placed by its pivot, so the pivot is carried through the view's matrix, whose
    // translation is in elements 12 and 13. With scale 2, no rotation, translation (10, 20) and
    // pivot (50, 20) this gives (110, 60).
    m_pSprite->m_vPos = math::Vec2D(v[0] * px + v[4] * py + v[12], v[1] * px + v[5] * py + v[13]);
    ApplyViewScaleAndRotation(this, m_pSprite);
}

void Button::CacheStartNodeMatrix()
{
    Process(math::Fixed());
    // Returning here leaves m_bNodeTied as it was; GetAnimatedTransformationMatrix tests the name
    // and the node again for that reason.
    if (m_pSprite == nullptr || m_szNode[0] == '\0' || !m_pSprite->HasNode(m_szNode)) return;
    UpdateSpriteWorldTransform();
    // The node is read in frame 0 and the running frame is then put back, so that caching does not
    // make the visible animation jump.
    const int iFrame = m_pSprite->m_iFrame;
    m_pSprite->SetFrame(0, false);
    m_pSprite->Update(math::Fixed());
    const math::Matrix4 n0 = m_pSprite->GetNodeMatrix(m_szNode, false, 0, nullptr);
    m_pSprite->SetFrame(iFrame, false);
    m_pSprite->Update(math::Fixed());
    const math::Matrix4 v = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    // A node squashed flat in frame 0 has no inverse: the children then keep
    // the button's own transformation rather than a matrix that is not one.
    if (IsSingular(n0)) {
        dravik::Logger::LogError("gui::Button '%s': node '%s' has no inverse in frame 0; children not tied to it",
                                 GetName() != nullptr ? GetName() : "?", m_szNode);
        m_bNodeTied = false;
        return;
    }
    // For plain translations this is the button's offset from the node: button at x 100 and node
    // at 130 in frame 0 give -30. When the node moves to 145 the children get 145 - 30 = 115,
    // having moved by the node's 15.
    m_mStartNode = v * n0.GetInverse();
    m_bNodeTied = true;
}

math::Matrix4 Button::GetAnimatedTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const
{
    // While the children are tied to a node both arguments are ignored; the result comes from the
    // node's present matrix and the cached start matrix alone.
    if (m_pSprite != nullptr && m_bNodeTied && m_szNode[0] != '\0' && m_pSprite->HasNode(m_szNode))
        return m_pSprite->GetNodeMatrix(m_szNode, false, 0, nullptr) * m_mStartNode;
    return GetTransformationMatrix(p_bApplyScale, p_base);
}

void Button::Process(math::Fixed p_fDt)
{
    // The sprite advances first, so a node matrix asked for during View::Process already belongs
    // to the new time.
    if (m_pSprite != nullptr) m_pSprite->Update(p_fDt);
    View::Process(p_fDt);
}

void Button::Render(bool p_bChildren) const
{
    if (!InCurrentPass() || !m_bVisible) return;
    if (m_pSprite != nullptr) {
        // Position, scale and rotation are taken afresh for each draw, as the view or a parent may
        // have moved since the last one.
        UpdateSpriteWorldTransform();
        m_pSprite->m_color = ColorBytes(GetColor());
        m_pSprite->m_bTint = 1;
        m_pSprite->m_bNodesValid = 0;
        if (ShouldClip()) {
            int x = 0, y = 0, w = 0, h = 0;
            GetClipRectConsideringCamera2D(&x, &y, &w, &h);
            m_pSprite->SetClip(true, x, y, w, h);
        } else {
            // Clipping is switched off explicitly, because an earlier draw may have set a
            // rectangle on this same sprite.
            m_pSprite->SetClip(false, 0, 0, 0, 0);
        }
        m_pSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    }
    View::Render(p_bChildren);
}

// ---- pointer

void Button::Hover()
{
    // The flag keeps repeated enter and hover calls from restarting the animation. Without a
    // sprite it stays clear, so hovering can still begin after one is loaded.
    if (m_bHover || m_pSprite == nullptr) return;
    m_bHover = true;
    TriggerSpriteAnim(m_szHover);
}

void Button::Unhover(const char* p_szAnim)
{
    // Clearing the flag lets the next Hover start its animation again. Unlike Hover, this has no
    // guard: each call sets the animation and raises the event anew.
    m_bHover = false;
    TriggerSpriteAnim(p_szAnim);
}

void Button::ViewTouchDown()
{
    Unhover(m_szPress);
}

void Button::ViewTouchUp()
{
    Unhover(m_szNormal);
}

void Button::ViewTouchLeave()
{
    Unhover(m_szNormal);
}

void Button::ViewMouseLeave()
{
    Unhover(m_szNormal);
}

void Button::ViewTouchEnter()
{
    Hover();
}

void Button::ViewMouseEnter()
{
    Hover();
}

void Button::ViewMouseHover()
{
    Hover();
}

void Button::ViewTouched()
{
    // Only the event is raised here; the animation is left to the touch down, up and leave
    // handlers.
    TriggerEvent("OnPressed", false, 1, -1);
}

// ---- property set

// One of the animation names as a choice from the sorted names. Applying
// takes the chosen name only while the name's attribute bit is set (the
// button was given that animation); reading leaves the name as it is.
bool Button::SerializeAnimName(ent::PropertyStream* p_pStream, const char* p_szProperty, char* p_szName, int p_iBit)
{
    const ent::Property::Params params = ent::Property::Params::Literals(m_ppAnimNames);
    // A name missing from the list is offered as index 0, so applying that unchanged index stores
    // the first name if the bit is set.
    int32_t i = GetAnimIndex(p_szName);
    p_pStream->Serialize(ent::PT_ENUM, p_szProperty, &i, &params, true, nullptr);
    if (!IsApplying(p_pStream) || !IsABMActive(p_iBit) || m_ppAnimNames == nullptr || i < 0) return false;
    // Walking to the terminating null also checks the index: one past the end matches nothing and
    // returns false, with no read beyond the list.
    for (int n = 0; m_ppAnimNames[n] != nullptr; ++n) {
        if (n != i) continue;
        str::cpy(p_szName, kNameSize, m_ppAnimNames[n]);
        return true;
    }
    return false;
}

void Button::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    View::Serialize(s);
    if (m_pSprite != nullptr) {
        // Only a changed normal animation is shown at once; the press and hover names take effect
        // at the next pointer event.
        if (SerializeAnimName(s, "normal_anim", m_szNormal, kBitNormal)) SetSpriteNormalAnim();
        SerializeAnimName(s, "press_anim", m_szPress, kBitPress);
        SerializeAnimName(s, "hover_anim", m_szHover, kBitHover);
        char szNode[kNameSize];
        // The text is edited in a copy so that a new name goes through SetNodeName and its length
        // check.
        str::cpy(szNode, kNameSize, m_szNode);
        if (SerializeText(s, "anim_child_with_node", szNode, kNameSize)) SetNodeName(szNode);
        // Collecting caches too: the children are tied again to where the
        // button stands now.
        CacheStartNodeMatrix();
    }
    char szFile[kNameSize];
    // The copy is needed because LoadSprite compares the path with m_szFile: a new path written
    // straight into the field would look already loaded and be skipped.
    str::cpy(szFile, kNameSize, m_szFile);
    if (SerializeFile(s, "file", szFile, nullptr)) SetSprite(szFile);
    // Pivot and size are hidden because LoadSprite sets the pivot itself, and the size too where
    // the sprite has a "size" volume.
    HideFromEditor(s, "pivot");
    HideFromEditor(s, "size");
    HideFromEditor(s, "bg_color");
}

// ---- copies and writing back

void Button::Copy(View* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    // The type is checked before the cast; a target of another type receives only the view's part.
    if (str::cmp(p_pTarget->GetTypeName(), "button") != 0) return;
    Button* t = static_cast<Button*>(p_pTarget);
    t->m_fSpriteW = m_fSpriteW;
    t->m_fSpriteH = m_fSpriteH;
    t->m_fTouchW = m_fTouchW;
    t->m_fTouchH = m_fTouchH;
    t->SetNormalAnim(m_szNormal);
    t->SetPressAnim(m_szPress);
    t->SetHoverAnim(m_szHover);
    // The target keeps its own sprite, as the file is not copied here. The names are therefore
    // applied to that sprite, and the node is tied again from the target's own matrices.
    t->SetSpriteNormalAnim();
    str::cpy(t->m_szNode, kNameSize, m_szNode);
    t->CacheStartNodeMatrix();
}

View* Button::Clone() const
{
    // The sprite is loaded from the same file first, because Copy does not carry it over. The new
    // button has no parent and belongs to the caller.
    Button* p = new Button(m_szFile[0] != '\0' ? m_szFile : nullptr, nullptr, nullptr);
    Copy(p);
    return p;
}

void Button::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    View::SaveAttributes(p_pElement);
    AddAttribute(p_pElement, "file", m_szFile);
    // A name is written only if its bit is set, so defaults and the substitute chosen by
    // LoadSprite stay out of the file.
    if (IsABMActive(kBitNormal)) AddAttribute(p_pElement, "normal_anim", m_szNormal);
    if (IsABMActive(kBitPress)) AddAttribute(p_pElement, "press_anim", m_szPress);
    if (IsABMActive(kBitHover)) AddAttribute(p_pElement, "hover_anim", m_szHover);
    if (IsABMActive(kBitNode)) AddAttribute(p_pElement, "anim_children_with_node", m_szNode);
}

bool Button::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    // The button's four names are tried first and any other name goes to View. GetOptAttrName
    // gives no null within this range.
    for (int b = kButtonFirstBit; b <= kBitNode; ++b)
        if (str::cmp(p_szName, GetOptAttrName(b)) == 0) return SetABM(b, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

bool Button::SetABM(int p_iBit, bool p_bOn)
{
    // The range 37 to 40 tells the shared helper which bits belong to this class; a new button
    // attribute has to extend it along with the name table.
    return SetOwnABM(p_iBit, p_bOn, kButtonFirstBit, kBitNode);
}

bool Button::IsABMActive(const char* p_szName)
{
    return IsOwnABMActive(p_szName, kButtonFirstBit, kBitNode, &GetOptAttrName);
}

bool Button::IsABMActive(int p_iBit)
{
    return IsOwnABMActive(p_iBit, kButtonFirstBit, kBitNode);
}

}  // namespace gui
