#ifndef GFX_STATETYPES_H
#define GFX_STATETYPES_H

#include <cstdint>

namespace gfx {

// The enumerations of the render state. Each is 32 bits wide and may hold a
// value outside its list: the caches start at an "unset" value that no
// request equals, and the back end ignores any value it has no entry for.

// Switchable device states (Enable, Disable, ApplyState).
enum RenderState : int32_t {
    RENDERSTATE_DEPTH_TEST = 0,
    RENDERSTATE_DEPTH_WRITE = 1,
    RENDERSTATE_BLEND = 2,
    RENDERSTATE_ALPHA_TEST = 3,
    RENDERSTATE_STENCIL_TEST = 4,
    // 2D texturing of the active texture unit.
    RENDERSTATE_TEXTURE_2D = 5,
    RENDERSTATE_NORMALIZE = 6,
    RENDERSTATE_COLOR_MATERIAL = 7,
    RENDERSTATE_LIGHTING = 8,
    RENDERSTATE_CULL_FACE = 9,
    // No effect on the device; only ever disabled.
    RENDERSTATE_RESERVED_10 = 10,
    // Point sprites with texture-coordinate replacement.
    RENDERSTATE_POINT_SPRITE = 11,
    RENDERSTATE_DITHER = 12,
    RENDERSTATE_SCISSOR_TEST = 13,
    RENDERSTATE_COUNT = 14
};

enum BlendFactor : int32_t {
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_SRC_COLOR = 2,
    BLEND_ONE_MINUS_SRC_COLOR = 3,
    BLEND_SRC_ALPHA = 4,
    BLEND_ONE_MINUS_SRC_ALPHA = 5,
    BLEND_DST_ALPHA = 6,
    BLEND_ONE_MINUS_DST_ALPHA = 7,
    BLEND_DST_COLOR = 8,
    BLEND_ONE_MINUS_DST_COLOR = 9,
    BLEND_SRC_ALPHA_SATURATE = 10,
    BLEND_UNSET = 11
};

enum PredefinedBlendMode : int32_t {
    // Source alpha, one minus source alpha.
    PREDEFINED_BLEND_ALPHA = 0,
    // Source alpha, one.
    PREDEFINED_BLEND_ADDITIVE = 1
};

enum BlendEquation : int32_t {
    BLENDEQUATION_ADD = 0,
    BLENDEQUATION_SUBTRACT = 1,
    BLENDEQUATION_REVERSE_SUBTRACT = 2,
    BLENDEQUATION_COUNT = 3
};

// Depth, alpha and stencil comparisons share one value order. Note that 5 is
// greater-or-equal and 6 not-equal: GL has those two the other way about.
enum CompareFunc : int32_t {
    COMPARE_NEVER = 0,
    COMPARE_LESS = 1,
    COMPARE_EQUAL = 2,
    COMPARE_LESS_EQUAL = 3,
    COMPARE_GREATER = 4,
    COMPARE_GREATER_EQUAL = 5,
    COMPARE_NOT_EQUAL = 6,
    COMPARE_ALWAYS = 7,
    // The depth and alpha caches' unset value.
    COMPARE_UNSET = 8
};
typedef CompareFunc DepthFunc;
typedef CompareFunc AlphaFunc;
typedef CompareFunc StencilFunc;

enum StencilOp : int32_t {
    STENCILOP_KEEP = 0,
    STENCILOP_ZERO = 1,
    STENCILOP_REPLACE = 2,
    STENCILOP_INCR = 3,
    STENCILOP_DECR = 4,
    STENCILOP_INVERT = 5,
    STENCILOP_COUNT = 6
};

enum CullMode : int32_t { CULL_NONE = 0, CULL_BACK = 1, CULL_FRONT = 2, CULL_BOTH = 3, CULL_UNSET = 4 };

enum ShadingModel : int32_t { SHADING_FLAT = 0, SHADING_SMOOTH = 1, SHADING_UNSET = 2 };

enum TextureMode : int32_t {
    TEXMODE_REPLACE = 0,
    TEXMODE_MODULATE = 1,
    // Previous colour times texture colour.
    TEXMODE_COMBINE = 2,
    TEXMODE_DECAL = 3,
    TEXMODE_UNSET = 4
};

enum MatrixMode : int32_t {
    MATRIXMODE_MODELVIEW = 0,
    MATRIXMODE_PROJECTION = 1,
    MATRIXMODE_TEXTURE = 2,
    MATRIXMODE_PALETTE = 3,
    MATRIXMODE_UNSET = 4
};

// Source and destination factor; the render state hands a pointer to its
// cached pair to ApplyBlendMode.
struct BlendMode {
    BlendFactor src;
    BlendFactor dst;
};
static_assert(sizeof(BlendMode) == 8, "BlendMode is two 32-bit factors");

// A deferred job run (and then deleted) by State::RunRenderTasks.
class RenderTask {
public:
    virtual ~RenderTask() {}
    virtual void Execute() = 0;
};

}  // namespace gfx

#endif
