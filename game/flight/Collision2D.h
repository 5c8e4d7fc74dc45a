#pragma once
// The collision shape of a flight-world object: a convex polygon in world
// coordinates with an enabled flag, tested with the separating-axis test and
// drawn as a debug outline.
#include "math/MATH_Vec2D.h"
#include "ondrel/OND_Lines.h"

namespace zoq {

class Collision2D {
public:
    Collision2D();
    ~Collision2D();
    Collision2D(const Collision2D&) = delete;
    Collision2D& operator=(const Collision2D&) = delete;

    // Copies p_iCount corners; the array is made anew only when the count changes.
    void SetVerts(const math::Vec2D* p_pVerts, int p_iCount);
    // Both polygons enabled, each with three corners or more, and no separating
    // axis among this polygon's edge normals.
    bool CollidesWith(const Collision2D* p_pOther) const;
    void SetColor(int p_r, int p_g, int p_b);
    // Draws the outline of the first four corners; needs four corners.
    void Render();

    math::Vec2D* m_pVerts;
    int m_iNumVerts;
    bool m_bEnabled;
    ondrel::Lines m_Lines;
};

}  // namespace zoq
