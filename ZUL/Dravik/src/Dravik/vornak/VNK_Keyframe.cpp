// Keyframe evaluation of keyframed nodes and the per-sprite frame nodes.
#include <cstdlib>

#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::Fixed;
using math::Matrix4;
using math::Vec2D;
using math::Vec3D;

namespace {

constexpr int32_t kDegrees180Raw = 11796480;  // 180.0
constexpr int32_t kPiRaw = 205887;            // pi

// Degrees to radians: the division by 180 comes first and its truncation shows.
Fixed Radians(Fixed p_fDegrees)
{
    // Needs 64 bits, as the scaled product outgrows 32. For 90 degrees q is 32768 and the result
    // is raw 102943; the division truncates toward zero but the shift rounds down, so -90 gives
    // -102944.
    const int64_t q = (static_cast<int64_t>(p_fDegrees.Raw()) * 65536) / kDegrees180Raw;
    return Fixed::FromRaw(static_cast<int32_t>((q * kPiRaw) >> 16));
}

Vec3D Lerp(const Vec3D& p_a, const Vec3D& p_b, Fixed p_fT)
{
    const Vec3D d = (p_b - p_a) * p_fT;
    return Vec3D(p_a.x + d.x, p_a.y + d.y, p_a.z + d.z);
}

Vec2D Lerp(const Vec2D& p_a, const Vec2D& p_b, Fixed p_fT)
{
    return Vec2D(p_a.x + (p_b.x - p_a.x) * p_fT, p_a.y + (p_b.y - p_a.y) * p_fT);
}

}  // namespace

// Scans from the end, so with keys in rising time order the first hit is the latest key at or
// before the time that carries the component.
Sprite::Keyframe* Sprite::NPNodeData::GetPreviousKey(Fixed p_fTime, Keyframe::KeyedComponents p_eComponent) const
{
    Keyframe* keys = firstKey.Get();
    if (!keys) return nullptr;
    for (int i = keyCount - 1; i >= 0; --i) {
        if (keys[i].GetTime() <= p_fTime && keys[i].Carries(p_eComponent)) return &keys[i];
    }
    return nullptr;
}

Sprite::Keyframe* Sprite::NPNodeData::GetNextKey(Fixed p_fTime, Keyframe::KeyedComponents p_eComponent) const
{
    Keyframe* keys = firstKey.Get();
    if (!keys) return nullptr;
    for (int i = 0; i < keyCount; ++i) {
        // Strictly later: a key exactly at the time counts as the previous one, so the two
        // searches never return the same key.
        if (keys[i].GetTime() > p_fTime && keys[i].Carries(p_eComponent)) return &keys[i];
    }
    return nullptr;
}

void Sprite::NPNodeData::GetKeys(Fixed p_fTime, Keyframe::KeyedComponents p_eComponent, Keyframe** p_ppPrevious,
                                 Keyframe** p_ppNext, Fixed* p_pFraction) const
{
    Keyframe* keys = firstKey.Get();
    // Leaves the outputs unwritten, so callers must rule out a node without keys beforehand.
    if (!keys || keyCount == 0) return;
    Keyframe* previous = GetPreviousKey(p_fTime, p_eComponent);
    Keyframe* next = GetNextKey(p_fTime, p_eComponent);
    if (!previous && !next) {
        // If no key carries the component, the last key supplies its stored value anyway.
        previous = next = &keys[keyCount - 1];
    } else if (!next) {
        // Past the last such key its value is held; before the first one, the branch below holds
        // the first.
        next = previous;
    } else if (!previous) {
        previous = next;
    }
    Fixed fraction;
    // When both ends are the same key the fraction stays zero, which also avoids dividing by zero.
    if (next->frame > previous->frame) {
        // With key times 10 and 20 and a time of 12.5, this gives raw 16384, a quarter of the way.
        const int64_t num = static_cast<int64_t>((p_fTime - previous->GetTime()).Raw()) * 65536;
        const int64_t den = static_cast<int64_t>((next->GetTime() - previous->GetTime()).Raw());
        fraction = Fixed::FromRaw(static_cast<int32_t>(num / den));
    }
    *p_ppPrevious = previous;
    *p_ppNext = next;
    *p_pFraction = fraction;
}

bool Sprite::NPNodeData::IsVisible(Fixed p_fTime) const
{
    // Visibility steps from key to key without blending; before the first key that carries it, the
    // node's on flag decides.
    if (Keyframe* key = GetPreviousKey(p_fTime, Keyframe::kVisible)) return key->visible != 0;
    return (flags & kNodeOn) != 0;
}

bool Sprite::NPNodeData::IsOn(Fixed p_fTime) const
{
    if (Keyframe* key = GetPreviousKey(p_fTime, Keyframe::kOn)) return key->on != 0;
    return (flags & kNodeOn) != 0;
}

Sprite::FrameNode::FrameNode()
    : m_vRotationOffset(0, 0, 0),
      m_vPositionOffset(0, 0, 0),
      m_vScaleFactor(1, 1, 1),
      m_fDepth(0),
      m_mLocal(Matrix4::IDENTITY),
      m_mNode(Matrix4::IDENTITY),
      m_iNumChildren(0),
      m_pChildren(nullptr),
      m_pNodeData(nullptr),
      m_pQuad(nullptr)
{
}

void Sprite::FrameNode::DestroyChildren()
{
    // Grandchildren go first, because delete[] takes away the nodes that point to them. The reset
    // below makes a second call harmless.
    for (uint32_t i = 0; i < m_iNumChildren; ++i) m_pChildren[i].DestroyChildren();
    delete[] m_pChildren;
    m_pChildren = nullptr;
    m_iNumChildren = 0;
}

// A node without keys has nothing to evaluate: its local matrix is the identity.
Matrix4 Sprite::FrameNode::GetMatrixAtTime(Fixed p_fTime)
{
    const NPNodeData* data = m_pNodeData;
    // Passing this test also guarantees that GetKeys fills a and b, which are dereferenced
    // unchecked below.
    if (!data || !data->firstKey.Get() || data->keyCount == 0) {
        m_fDepth = Fixed();
        return Matrix4::IDENTITY;
    }
    Keyframe* a = nullptr;
    Keyframe* b = nullptr;
    Fixed t;

    data->GetKeys(p_fTime, Keyframe::kPosition, &a, &b, &t);
    Vec3D position = Lerp(a->position, b->position, t);
    // Depth jumps at each position key instead of sliding between two.
    position.z = a->position.z;
    // Taken before the position offset is added; QSortComparator adds that offset itself, and
    // taking it later would count it twice.
    m_fDepth = position.z;

    data->GetKeys(p_fTime, Keyframe::kScale, &a, &b, &t);
    Vec3D scale = Lerp(a->scale, b->scale, t);
    scale = Vec3D(scale.x * m_vScaleFactor.x, scale.y * m_vScaleFactor.y, scale.z * m_vScaleFactor.z);

    data->GetKeys(p_fTime, Keyframe::kRotation, &a, &b, &t);
    Vec3D rotation = Lerp(a->rotation, b->rotation, t);
    rotation =
        Vec3D(rotation.x + m_vRotationOffset.x, rotation.y + m_vRotationOffset.y, rotation.z + m_vRotationOffset.z);

    data->GetKeys(p_fTime, Keyframe::kPivot, &a, &b, &t);
    const Vec2D pivot = Lerp(a->pivot, b->pivot, t);

    position =
        Vec3D(position.x + m_vPositionOffset.x, position.y + m_vPositionOffset.y, position.z + m_vPositionOffset.z);

    Matrix4 m1, m2, m3, m4, m5, m6;
    // The product acts from right to left: pivot to the origin, scale, turn about x, y and z, then
    // back by pivot plus position. With pivot (10, 0), scale 2 and no rotation or position, x = 10
    // stays put and x = 12 goes to 14. Z is left at zero, as depth serves for sorting.
    m1.TranslationMatrix(position.x + pivot.x, position.y + pivot.y, Fixed());
    m2.RotateZMatrix(-Radians(rotation.z));
    m3.RotateYMatrix(-Radians(rotation.y));
    m4.RotateXMatrix(-Radians(rotation.x));
    m5.ScaleMatrix(scale.x, scale.y, scale.z);
    m6.TranslationMatrix(-pivot.x, -pivot.y, Fixed());
    return ((((m1 * m2) * m3) * m4) * m5) * m6;
}

int Sprite::QSortComparator(const void* p_pA, const void* p_pB)
{
    // The sorted array holds FrameNode pointers, hence the double indirection. Smaller depth comes
    // first, and m_fDepth must already be set by GetMatrixAtTime; qsort promises no order between
    // equal keys.
    const FrameNode* a = *static_cast<FrameNode* const*>(p_pA);
    const FrameNode* b = *static_cast<FrameNode* const*>(p_pB);
    const Fixed ka = a->m_vPositionOffset.z + a->m_fDepth;
    const Fixed kb = b->m_vPositionOffset.z + b->m_fDepth;
    if (ka == kb) return 0;
    return ka < kb ? -1 : 1;
}

}  // namespace vornak
