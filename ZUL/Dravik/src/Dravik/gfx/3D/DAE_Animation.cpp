#include "gfx/3D/DAE_Animation.h"

#include <cstring>
#include <new>

namespace gfx {
namespace collada {

namespace {
math::Matrix4 s_mSharedResult;
}  // namespace

Bone::Bone() : m_uIndex(0), m_szName(nullptr), m_pParent(nullptr) {}

Bone::~Bone()
{
    delete[] m_szName;
}

bool Bone::SetName(const char* p_szName)
{
    const size_t n = p_szName ? std::strlen(p_szName) : 0;
    char* p = new (std::nothrow) char[n + 1]();
    if (!p) return false;
    if (n) std::memcpy(p, p_szName, n);
    delete[] m_szName;
    m_szName = p;
    return true;
}

uint32_t Bone_PreCalculated::FrameIndex(math::Fixed p_frame, uint32_t p_uFrameCount)
{
    const int whole = p_frame.ToIntRounded();
    const int16_t low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xffffu));
    const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(low));
    return p_uFrameCount ? u % p_uFrameCount : 0;
}

const math::Matrix4& Bone_PreCalculated::GetAnimFrameMatrix(math::Fixed p_frame) const
{
    // Without frames there is nothing to look up: the bone's own matrix
    // stands for its pose.
    if (m_lFrames.GetCount() == 0) return m_mBoneMatrix;
    return m_lFrames[FrameIndex(p_frame, m_lFrames.GetCount())];
}

Bone_RuntimeInterp::~Bone_RuntimeInterp()
{
    for (uint32_t i = 0; i < m_lTransforms.GetCount(); ++i) delete m_lTransforms[i];
}

const math::Matrix4& Bone_RuntimeInterp::GetAnimFrameMatrix(math::Fixed p_frame) const
{
    math::Matrix4& m = s_mSharedResult;
    m = math::Matrix4::IDENTITY;
    const int whole = p_frame.ToInt();
    const math::Fixed t = math::Fixed::FromRaw(p_frame.Raw() & 0xffff);
    // A signed remainder: a negative whole frame gives a sample index of 0
    // or below, where every transform gives its base value.
    const int k = m_uFrameCount ? static_cast<int>(int64_t(whole) % int64_t(m_uFrameCount)) : 0;
    for (uint32_t i = 0; i < m_lTransforms.GetCount(); ++i) {
        const BoneTransform* pTransform = m_lTransforms[i];
        if (pTransform) m = m * pTransform->Resample(k, t);
    }
    return m;
}

}  // namespace collada
}  // namespace gfx
