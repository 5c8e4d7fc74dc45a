#include <gtest/gtest.h>

#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"
#include "ZUL_String.h"

namespace {

const int32_t kOne = 65536;

// Colour components are the number as 16.16, back to float, divided by 255
// and converted again; the raw values below are that rule worked out by hand
// (128 -> 32897, 51 -> 13107, 1 -> 257, 254 -> 65279, 127.5 -> 32768,
// 100 -> 25700, 200 -> 51401; 300 is not clamped: 77101).
TEST(StringParse, Colors)
{
    struct Case {
        const char* text;
        int32_t r, g, b, a;
    } cases[] = {
        // The blank form reads three, the comma form then reads one.
        {"255 0 0", kOne, kOne, kOne, kOne},
        {"100 200 51", 25700, kOne, kOne, kOne},
        {"255, 128, 0, 255", kOne, 32897, 0, kOne},
        {"255 128 0 255", kOne, 32897, 0, kOne},
        {"1 254 127.5 0", 257, 65279, 32768, 0},
        {"100, 200, 51, 300", 25700, 51401, 13107, 77101},
        {"", kOne, kOne, kOne, kOne},
        {"junk", kOne, kOne, kOne, kOne},
    };
    for (const auto& c : cases) {
        math::Vec4D v = str::toColor4(c.text);
        EXPECT_EQ(v.x.Raw(), c.r) << c.text;
        EXPECT_EQ(v.y.Raw(), c.g) << c.text;
        EXPECT_EQ(v.z.Raw(), c.b) << c.text;
        EXPECT_EQ(v.w.Raw(), c.a) << c.text;
    }
    math::Vec3D c3 = str::toColor3("0, 51, 255");
    EXPECT_EQ(c3.x.Raw(), 0);
    EXPECT_EQ(c3.y.Raw(), 13107);
    EXPECT_EQ(c3.z.Raw(), kOne);
    c3 = str::toColor3("128 1");  // blank form 2, comma form 1: red only
    EXPECT_EQ(c3.x.Raw(), 32897);
    EXPECT_EQ(c3.y.Raw(), kOne);
    EXPECT_EQ(c3.z.Raw(), kOne);
    math::Vec4D box = str::toBox("1 2.5 -3");  // blank form 3, comma form 1
    EXPECT_EQ(box.x.Raw(), kOne);
    EXPECT_EQ(box.y.Raw(), 0);
    box = str::toBox("1, 2.5, -3, 4");
    EXPECT_EQ(box.y.Raw(), kOne * 5 / 2);
    EXPECT_EQ(box.z.Raw(), -3 * kOne);
}

TEST(StringParse, Vectors)
{
    struct Case2 {
        const char* text;
        int32_t x, y;
    } cases2[] = {{"1 2", kOne, 2 * kOne},
                  {"1, 2", kOne, 2 * kOne},
                  {"1,2", kOne, 2 * kOne},
                  {"0.5", kOne / 2, 0},
                  {"", 0, 0},
                  {"1e9 -1e9", INT32_MAX, INT32_MIN}};
    for (const auto& c : cases2) {
        math::Vec2D v = str::toVec2D(c.text);
        EXPECT_EQ(v.x.Raw(), c.x) << c.text;
        EXPECT_EQ(v.y.Raw(), c.y) << c.text;
    }
    const math::Vec3D def(math::Fixed(1), math::Fixed(2), math::Fixed(3));
    math::Vec3D v3 = str::toVec3D("5", def);
    EXPECT_EQ(v3.x.Raw(), 5 * kOne);
    EXPECT_EQ(v3.y.Raw(), 2 * kOne);
    EXPECT_EQ(v3.z.Raw(), 3 * kOne);
    v3 = str::toVec3D("", def);
    EXPECT_EQ(v3.x.Raw(), kOne);
    v3 = str::toVec3D("7, 8", def);  // blank form reads one, comma form two
    EXPECT_EQ(v3.x.Raw(), 7 * kOne);
    EXPECT_EQ(v3.y.Raw(), 8 * kOne);
    EXPECT_EQ(v3.z.Raw(), 3 * kOne);

    const math::Vec4D nine(math::Fixed(9), math::Fixed(9), math::Fixed(9), math::Fixed(9));
    math::Vec4D v4 = str::toVec4D("1 2", nine);
    EXPECT_EQ(v4.x.Raw(), kOne);
    EXPECT_EQ(v4.y.Raw(), 2 * kOne);
    EXPECT_EQ(v4.z.Raw(), 9 * kOne);
    EXPECT_EQ(v4.w.Raw(), 9 * kOne);
    v4 = str::toVec4D("1 2,3", nine);  // a comma selects the comma form only
    EXPECT_EQ(v4.x.Raw(), kOne);
    EXPECT_EQ(v4.y.Raw(), 9 * kOne);
}

TEST(StringParse, Matrix)
{
    math::Matrix4 m = str::toMatrix4("2,0,0,0,0,2,0,0,0,0,2,0,1,2,3,1");
    EXPECT_EQ(m[0].Raw(), 2 * kOne);
    EXPECT_EQ(m[12].Raw(), kOne);
    EXPECT_EQ(m[14].Raw(), 3 * kOne);
    m = str::toMatrix4("5 6");  // both comma forms read one, the blank form two
    EXPECT_EQ(m[0].Raw(), 5 * kOne);
    EXPECT_EQ(m[1].Raw(), 6 * kOne);
    EXPECT_EQ(m[2].Raw(), 0);
    EXPECT_EQ(m[5].Raw(), kOne);
    m = str::toMatrix4("");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i].Raw(), (i % 5 == 0) ? kOne : 0) << i;
}

}  // namespace
