#ifndef ENT_PROPERTYVALUES_H
#define ENT_PROPERTYVALUES_H

#include <cstdint>

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"

namespace ent {

// The type of a property; indexes g_propertyTypeNames, whose texts are also
// the element names of the XML form and the type bytes of the packed form.
enum E_PropertyType {
    PT_INT = 0,
    PT_FLOAT = 1,
    PT_STRING = 2,
    PT_BOOL = 3,
    PT_VEC2D = 4,
    PT_VEC3D = 5,
    PT_FILE = 6,
    PT_DIR = 7,
    PT_LINK = 8,
    PT_TEXT = 9,
    PT_ENUM = 10,
    PT_COLOR_RGBA = 11,
    PT_SPRITE_ANIM = 12,
    PT_ARRAY = 13,
    PT_STRUCT = 14,
    PT_UINT = 15,
    PT_COLOR_RGB = 16,
    PT_COLOR_FLOAT_RGB = 17,
    PT_INT_RANGE = 18,
    PT_FLOAT_RANGE = 19,
    PT_VEC2D_RANGE = 20,
    PT_VEC3D_RANGE = 21,
    PT_COLOR3B_RANGE = 22,
    PT_COLOR4B_RANGE = 23,
    PT_STRING_CHOICE = 24,
    PT_CATEGORY = 25,
    PT_COUNT = 26
};

// How deep arrays, structs and entity nodes may nest in what is read from
// a file; deeper input is refused so that it cannot exhaust the stack.
const int kMaxNesting = 64;

// 26 names and a closing null.
extern const char* const g_propertyTypeNames[PT_COUNT + 1];

// Colour components as the renderer keeps them.
struct ColorRGBA {
    math::Fixed r, g, b, a;
};
struct ColorRGB {
    math::Fixed r, g, b;
};

// Byte colours of the colour ranges.
struct Color3b {
    uint8_t r, g, b;
};
struct Color4b {
    uint8_t r, g, b, a;
};

// Ranges: with the random flag clear the minimum alone is the value; the
// uniform flag makes one random fraction serve every component.
struct IntRange {
    bool random;
    int32_t minimum;
    int32_t maximum;
};
struct FloatRange {
    bool random;
    math::Fixed minimum;
    math::Fixed maximum;
};
struct Vec2DRange {
    bool random;
    math::Vec2D minimum;
    math::Vec2D maximum;
    bool uniform;
};
struct Vec3DRange {
    bool random;
    math::Vec3D minimum;
    math::Vec3D maximum;
    bool uniform;
};
struct Color3bRange {
    bool random;
    Color3b minimum;
    Color3b maximum;
    bool uniform;
};
struct Color4bRange {
    bool random;
    Color4b minimum;
    Color4b maximum;
    bool uniform;
};

static_assert(sizeof(Color3bRange) == 8, "byte colour range is eight bytes");
static_assert(sizeof(Color4bRange) == 10, "byte colour range is ten bytes");

}  // namespace ent

#endif
