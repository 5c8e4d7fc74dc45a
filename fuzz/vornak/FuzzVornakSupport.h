/*
 * Takes a sprite file's bytes from preload to unload on behalf of the fuzz targets. Run installs a
 * queue that discards submissions, preloads a copy of the bytes under the given path, then builds
 * a sprite from that path and drives its playback, lookups and drawing. The path ties the steps
 * together, and its extension also decides who frees the buffer.
 */
#ifndef FUZZ_VORNAK_FUZZVORNAKSUPPORT_H
#define FUZZ_VORNAK_FUZZVORNAKSUPPORT_H

#include <cstring>

#include "FuzzGfxSupport.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "vornak/VNK_Sprite.h"

namespace fuzzvnk {

// A queue that takes submissions and draws nothing (no GL context here).
class NullQueue : public gfx::RenderQueue {
public:
    using gfx::RenderQueue::Add;
    void Add(gfx::Renderable*) override {}
    void RenderPrimitives(gfx::PrimitiveRenderType) override {}
    void Render3D(bool) override {}
};

// Preloads the bytes under a path, then plays every animation (at most 16)
// for ten updates each and exercises the per-frame operations.
inline void Run(const char* p_szPath, const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (p_uiSize > 0x40000) return;
    // Static because the active-queue pointer still refers to it after this function returns.
    static NullQueue s_queue;
    gfx::RenderQueue::m_pActive = &s_queue;
    // An empty input becomes a single zero byte, so the preload is given a size of at least 1.
    char* buffer = new char[p_uiSize ? p_uiSize : 1]();
    if (p_uiSize) std::memcpy(buffer, p_pData, p_uiSize);
    // .vnkb buffers pass to the loaded file; the XML loader leaves them to us.
    const bool isVnkb = std::strstr(p_szPath, ".vnkb") != nullptr;
    vornak::Sprite::Preload(p_szPath, buffer, int(p_uiSize ? p_uiSize : 1));
    if (!isVnkb) delete[] buffer;
    {
        vornak::Sprite sprite(p_szPath, nullptr);
        // Volatile, so the compiler must keep the writes that use the query results.
        volatile uint32_t sink = 0;
        for (int a = 0; a < 16; ++a) {
            const char* name = sprite.GetAnim(a);
            if (!name) break;
            sprite.SetAnim(name, (a & 1) != 0);
            sprite.m_fRotation = math::Fixed::FromRaw(a * 9000);
            // The bits of the index vary the flags: animation 5 has the box and clipping on and
            // the flip off.
            sprite.m_bFlipX = a & 2;
            for (int k = 0; k < 10; ++k) {
                // The steps double from 0x1000 to 0x10000 over five updates, then repeat.
                sprite.Update(math::Fixed::FromRaw(0x1000 << (k % 5)));
                sprite.ForceUpdateNodes();
            }
            sprite.SetFrame(3, true);
            sprite.SetAnimTime(math::Fixed::FromRaw(0x18000));
            int found = 0;
            sink = sink + uint32_t(sprite.GetNodeMatrix("a", true, 0, &found)[12].Raw()) + uint32_t(found);
            sink = sink + uint32_t(sprite.GetLocalNodeMatrix("b", false, 1, &found)[13].Raw());
            sink = sink + (sprite.GetNodeQuad("a") != nullptr) + (sprite.GetQuadAtIndex(1) != nullptr);
            sink =
                sink + uint32_t(sprite.GetNumQuads()) + sprite.HasNode("a") + (sprite.GetQuadNameAtIndex(0) != nullptr);
            sink = sink + (sprite.m_currAnim.GetFrameNode("a|b") != nullptr);
            sprite.m_bDrawBox = a & 1;
            sprite.m_bClip = a & 4;
            sprite.HideNode("fx");
            sprite.Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
            sprite.ShowNode("fx");
            sprite.Render(vornak::Sprite::RENDER_AFTER_NODE, "a", nullptr);
            sprite.Render(vornak::Sprite::RENDER_BEFORE_NODE, "b", nullptr);
            sink = sink + uint32_t(sprite.GetNumBoundingVolumes()) +
                   uint32_t(sprite.GetBoundingVolume(0u).min.x.Raw()) +
                   uint32_t(sprite.GetBoundingVolume("BV").max.y.Raw()) + sprite.HasBoundingVolume("size");
        }
        sink = sink + (sprite.GetFirstAnimWithBoundingVolume("size") != nullptr);
        (void)sink;
    }
    // The sprite's block has ended, so it is destroyed before the data under its path is unloaded.
    vornak::Sprite::Unload(p_szPath);
}

}  // namespace fuzzvnk

#endif
