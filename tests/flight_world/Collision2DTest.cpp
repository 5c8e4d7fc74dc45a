// The collision polygon: corner counts (none, fewer than four, the same
// again), the enabled flags and the separating-axis test, and a debug
// outline that needs four corners.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/Collision2D.h"

namespace flighttest {
namespace {

using zoq::Collision2D;

void Square(Collision2D& p_c, int p_x, int p_y, int p_iSize)
{
    const math::Vec2D v[4] = {{Fx(p_x), Fx(p_y)},
                              {Fx(p_x + p_iSize), Fx(p_y)},
                              {Fx(p_x + p_iSize), Fx(p_y + p_iSize)},
                              {Fx(p_x), Fx(p_y + p_iSize)}};
    p_c.SetVerts(v, 4);
}

class Collision2DTest : public FlightWorldTest {};

TEST_F(Collision2DTest, CornerCountsStayInBounds)
{
    Collision2D c;
    EXPECT_EQ(c.m_iNumVerts, 0);
    EXPECT_FALSE(c.m_bEnabled);
    Square(c, 0, 0, 10);
    const math::Vec2D* first = c.m_pVerts;
    Square(c, 5, 5, 10);  // the same count again reuses the array
    EXPECT_EQ(c.m_pVerts, first);
    EXPECT_EQ(c.m_pVerts[2].x, Fx(15));
    for (int count : {0, -3}) {
        c.SetVerts(nullptr, count);
        EXPECT_EQ(c.m_iNumVerts, 0) << count;
        EXPECT_EQ(c.m_pVerts, nullptr) << count;
    }
    // Fewer than four corners: the outline draws nothing and reads no further.
    const math::Vec2D three[3] = {{Fx(0), Fx(0)}, {Fx(4), Fx(0)}, {Fx(0), Fx(4)}};
    c.SetVerts(three, 3);
    c.m_bEnabled = true;
    c.Render();
    Square(c, 0, 0, 10);
    c.Render();
}

TEST_F(Collision2DTest, OnlyTwoEnabledOverlappingPolygonsCollide)
{
    struct Case {
        int bx, by;
        bool aOn, bOn, hit;
    };
    const Case cases[] = {
        {5, 5, true, true, true},   {20, 0, true, true, false}, {5, 5, false, true, false},
        {5, 5, true, false, false}, {10, 0, true, true, true},  // touching edges count
    };
    for (const Case& c : cases) {
        Collision2D a, b;
        Square(a, 0, 0, 10);
        Square(b, c.bx, c.by, 10);
        a.m_bEnabled = c.aOn;
        b.m_bEnabled = c.bOn;
        EXPECT_EQ(a.CollidesWith(&b), c.hit) << c.bx << " " << c.by << " " << c.aOn << c.bOn;
    }
    Collision2D a, empty;
    Square(a, 0, 0, 10);
    a.m_bEnabled = empty.m_bEnabled = true;
    EXPECT_FALSE(a.CollidesWith(&empty));
    EXPECT_FALSE(empty.CollidesWith(&a));
    EXPECT_FALSE(a.CollidesWith(nullptr));
}

// A point or a segment has no area: with fewer than three corners on either
// side nothing collides, however the corners lie; three corners are enough.
TEST_F(Collision2DTest, PolygonsUnderThreeCornersNeverCollide)
{
    // A segment at x 0..10 on y 0; a triangle adds (0, 10). Far from a square
    // at x 1000, whichever shape asks, nothing collides.
    const math::Vec2D thin[3] = {{Fx(0), Fx(0)}, {Fx(10), Fx(0)}, {Fx(0), Fx(10)}};
    for (int corners = 1; corners <= 3; ++corners) {
        for (bool thinFirst : {true, false}) {
            Collision2D shape, far;
            shape.SetVerts(thin, corners);
            Square(far, 1000, 0, 10);
            shape.m_bEnabled = far.m_bEnabled = true;
            const bool hit = thinFirst ? shape.CollidesWith(&far) : far.CollidesWith(&shape);
            EXPECT_FALSE(hit) << corners << " corners, thin first " << thinFirst;
        }
    }
    // On top of a square: a triangle collides, a segment or a point does not.
    const int kCorners[] = {1, 2, 3};
    const bool kHit[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        Collision2D shape, sq;
        shape.SetVerts(thin, kCorners[i]);
        Square(sq, 0, 0, 10);
        shape.m_bEnabled = sq.m_bEnabled = true;
        EXPECT_EQ(shape.CollidesWith(&sq), kHit[i]) << kCorners[i];
        EXPECT_EQ(sq.CollidesWith(&shape), kHit[i]) << kCorners[i];
    }
}

}  // namespace
}  // namespace flighttest
