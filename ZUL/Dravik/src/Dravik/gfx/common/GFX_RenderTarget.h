#ifndef GFX_RENDERTARGET_H
#define GFX_RENDERTARGET_H

#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Fixed.h"

namespace gfx {

// An off-screen surface: a colour and a depth texture of a requested size
// padded to powers of two. The OpenGL ES 1.1 device has no off-screen
// surfaces: Create returns null, and binding a target only changes the
// viewport and the platform's virtual-screen record.
class RenderTarget {
public:
    // Null on this device.
    static RenderTarget* Create(int p_iWidth, int p_iHeight, int p_iOption, Texture::Format p_eColourFormat,
                                Texture::Format p_eDepthFormat, bool p_bFlag, int p_iExtra);
    // Removes the target from the texture manager's list, then deletes it;
    // null is accepted.
    static void Destroy(RenderTarget* p_pTarget);

    // A width or height of -1 means the platform's screen width or height.
    RenderTarget(int p_iWidth, int p_iHeight, Texture::Format p_eColourFormat, Texture::Format p_eDepthFormat,
                 int p_iOption, bool p_bFlag);
    virtual void Clear(bool, bool, unsigned, math::Fixed, unsigned) {}
    virtual void UpdateDepthTexture() {}
    virtual void OnDeviceLost() {}
    virtual void Recreate() {}
    // Saves the render state's viewport, sets it to the target's size and
    // reports the virtual screen to the platform.
    virtual void Bind();
    // Restores the viewport and removes the virtual screen.
    virtual void Unbind();
    virtual ~RenderTarget();

    // Null on this device.
    ZUL::sptr<Texture> colourTexture;
    ZUL::sptr<Texture> depthTexture;
    Texture::Format colourFormat;
    Texture::Format depthFormat;
    // Requested size rounded up to powers of two.
    int32_t texWidth;
    int32_t texHeight;
    // Requested size (the screen's when -1 was requested).
    int32_t width;
    int32_t height;
    int32_t option;
    // width / texWidth and height / texHeight.
    math::Fixed uScale;
    math::Fixed vScale;
    bool flag;
};

// A pool of square render targets for baking per-object light maps with the
// "baking" technique.
class LightMapBaker {
public:
    // Makes p_uCount targets of p_uSize x p_uSize (null on this device).
    LightMapBaker(unsigned p_uSize, unsigned p_uCount);
    ~LightMapBaker();
    // Takes a target from the pool (or makes one), binds it, clears it to
    // transparent black and switches the render queue to the baking technique.
    void BeginSingleObject();
    // Switches back to shading, unbinds the target and hands it to the caller.
    RenderTarget* EndSingleObject();
    // Returns a target to the pool.
    void RecycleRenderTarget(RenderTarget* p_pTarget);

    ZUL::List<RenderTarget*> free;
    RenderTarget* current;
    uint32_t size;
    uint32_t unused;

private:
    LightMapBaker(const LightMapBaker&) = delete;
    LightMapBaker& operator=(const LightMapBaker&) = delete;
};

}  // namespace gfx

#endif
