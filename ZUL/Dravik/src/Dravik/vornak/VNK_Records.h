#ifndef VNK_RECORDS_H
#define VNK_RECORDS_H

#include <cstdint>

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"

namespace vornak {

// A 32-bit link inside a loaded sprite file. The file stores byte offsets from
// its start; the loader checks each one against the buffer and rewrites it as
// the distance from the field itself, so a record resolves its links without
// knowing where the file starts and no pointer has to fit in 32 bits. 0 = none.
template <class T>
struct RelPtr {
    int32_t m_iOffset;

    T* Get() const
    {
        if (!m_iOffset) return nullptr;
        const char* self = reinterpret_cast<const char*>(this);
        return reinterpret_cast<T*>(const_cast<char*>(self) + m_iOffset);
    }
    void Set(const void* p_pTarget)
    {
        m_iOffset =
            p_pTarget ? static_cast<int32_t>(static_cast<const char*>(p_pTarget) - reinterpret_cast<const char*>(this))
                      : 0;
    }
};
static_assert(sizeof(RelPtr<char>) == 4, "a link is a 32-bit file field");

namespace rec {

// Header of every .vnkb file (16 bytes at offset 0).
struct Header {
    uint32_t version;
    uint32_t animCount;
    uint32_t animTable;
    uint32_t flags;  // bit 0 relative atlases, 1 keyframed, 2 point sampling, 8..31 material list
};
static_assert(sizeof(Header) == 16, "header is 16 bytes");

constexpr uint32_t kHeaderRelativeAtlas = 1;
constexpr uint32_t kHeaderKeyframed = 2;
constexpr uint32_t kHeaderPointSampling = 4;

}  // namespace rec

// Node flag bits shared by both layouts.
constexpr uint32_t kNodeQuad = 1;
constexpr uint32_t kNodeEffect = 2;
constexpr uint32_t kNodeBoundingVolume = 4;
constexpr uint32_t kNodeOn = 0x40;
constexpr uint32_t kNoMaterial = 0x3ff;

inline bool IsQuadNode(uint32_t p_uFlags)
{
    return p_uFlags == 0 || (p_uFlags & kNodeQuad) != 0;
}
inline bool IsEffectNode(uint32_t p_uFlags)
{
    return !IsQuadNode(p_uFlags) && (p_uFlags & kNodeEffect) != 0;
}
inline uint32_t MaterialIndex(uint32_t p_uFlags)
{
    return p_uFlags >> 22;
}

}  // namespace vornak

#endif
