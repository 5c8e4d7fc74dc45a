#ifndef FUZZ_VORNAK_FUZZVORNAKSUPPORT_H
#define FUZZ_VORNAK_FUZZVORNAKSUPPORT_H

#include <cstring>

#include "FuzzGfxSupport.h"
#include "vornak/VNK_Sprite.h"

namespace fuzzvnk {

// Preloads the bytes under a path, then plays every animation (at most 16)
// for ten updates each and exercises the per-frame operations.
inline void Run(const char* p_szPath, const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (p_uiSize > 0x40000) return;
    char* buffer = new char[p_uiSize ? p_uiSize : 1]();
    if (p_uiSize) std::memcpy(buffer, p_pData, p_uiSize);
    // .vnkb buffers pass to the loaded file; the XML loader leaves them to us.
    const bool isVnkb = std::strstr(p_szPath, ".vnkb") != nullptr;
    vornak::Sprite::Preload(p_szPath, buffer, int(p_uiSize ? p_uiSize : 1));
    if (!isVnkb) delete[] buffer;
    {
        vornak::Sprite sprite(p_szPath, nullptr);
        volatile uint32_t sink = 0;
        for (int a = 0; a < 16; ++a) {
            const char* name = sprite.GetAnim(a);
            if (!name) break;
            sprite.SetAnim(name, (a & 1) != 0);
            sprite.m_fRotation = math::Fixed::FromRaw(a * 9000);
            sprite.m_bFlipX = a & 2;
            for (int k = 0; k < 10; ++k) {
                sprite.Update(math::Fixed::FromRaw(0x1000 << (k % 5)));
            }
            sprite.SetFrame(3, true);
            sprite.SetAnimTime(math::Fixed::FromRaw(0x18000));
            sink = sink + uint32_t(sprite.GetNumBoundingVolumes()) +
                   uint32_t(sprite.GetBoundingVolume(0u).min.x.Raw()) +
                   uint32_t(sprite.GetBoundingVolume("BV").max.y.Raw()) + sprite.HasBoundingVolume("size");
        }
        sink = sink + (sprite.GetFirstAnimWithBoundingVolume("size") != nullptr);
        (void)sink;
    }
    vornak::Sprite::Unload(p_szPath);
}

}  // namespace fuzzvnk

#endif
