#pragma once
// The rectangles the layout check compares: whether one holds, meets, runs
// into or lies apart from another, by how much, and what of one lies on the
// screen.
#include <algorithm>

#include "ScreenSizeSupport.h"

namespace layoutcheck {

using sizecheck::ScreenSize;
using sizecheck::ViewRect;

inline bool Contains(const ViewRect& p_outer, const ViewRect& p_inner)
{
    return p_inner.x >= p_outer.x - 0.5 && p_inner.y >= p_outer.y - 0.5 &&
           p_inner.x + p_inner.w <= p_outer.x + p_outer.w + 0.5 && p_inner.y + p_inner.h <= p_outer.y + p_outer.h + 0.5;
}

inline double Area(const ViewRect& p_r)
{
    return std::max(0.0, p_r.w) * std::max(0.0, p_r.h);
}

inline double SharedArea(const ViewRect& p_a, const ViewRect& p_b)
{
    const double w = std::min(p_a.x + p_a.w, p_b.x + p_b.w) - std::max(p_a.x, p_b.x);
    const double h = std::min(p_a.y + p_a.h, p_b.y + p_b.h) - std::max(p_a.y, p_b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Whether two rectangles share most of their area: a control and its face.
inline bool SamePlace(const ViewRect& p_a, const ViewRect& p_b)
{
    const double shared = SharedArea(p_a, p_b);
    return shared * 2 >= Area(p_a) && shared * 2 >= Area(p_b);
}

// Whether at least a pixel's gap lies between two rectangles, across or down.
inline bool Apart(const ViewRect& p_a, const ViewRect& p_b)
{
    const double gapX = std::max(p_a.x, p_b.x) - std::min(p_a.x + p_a.w, p_b.x + p_b.w);
    const double gapY = std::max(p_a.y, p_b.y) - std::min(p_a.y + p_a.h, p_b.y + p_b.h);
    return gapX >= 0.99 || gapY >= 0.99;
}

// How deep two rectangles run into each other: the lesser of their overlap's
// width and height (0 when they only touch or lie apart).
inline double Depth(const ViewRect& p_a, const ViewRect& p_b)
{
    const double w = std::min(p_a.x + p_a.w, p_b.x + p_b.w) - std::max(p_a.x, p_b.x);
    const double h = std::min(p_a.y + p_a.h, p_b.y + p_b.h) - std::max(p_a.y, p_b.y);
    return std::max(0.0, std::min(w, h));
}

// How far the inner rectangle reaches out of the outer one at its farthest side.
inline double HowFarOut(const ViewRect& p_outer, const ViewRect& p_inner)
{
    return std::max({0.0, p_outer.x - p_inner.x, p_outer.y - p_inner.y, p_inner.x + p_inner.w - (p_outer.x + p_outer.w),
                     p_inner.y + p_inner.h - (p_outer.y + p_outer.h)});
}

// The part of a rectangle on the screen.
inline ViewRect OnTheScreen(const ViewRect& p_r, ScreenSize p_size)
{
    const double x0 = std::max(0.0, p_r.x), y0 = std::max(0.0, p_r.y);
    return {x0, y0, std::max(0.0, std::min(double(p_size.w), p_r.x + p_r.w) - x0),
            std::max(0.0, std::min(double(p_size.h), p_r.y + p_r.h) - y0)};
}

// Whether no pixel of the rectangle lies on the screen.
inline bool WhollyOff(const ViewRect& p_r, ScreenSize p_size)
{
    return p_r.x + p_r.w <= 0.5 || p_r.y + p_r.h <= 0.5 || p_r.x >= p_size.w - 0.5 || p_r.y >= p_size.h - 0.5;
}

}  // namespace layoutcheck
