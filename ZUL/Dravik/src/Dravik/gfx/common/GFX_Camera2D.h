#ifndef GFX_CAMERA2D_H
#define GFX_CAMERA2D_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace gfx {

// The view of the 2D world: a position in world pixels (the world point at
// the screen's top-left corner at zoom 1.0), a zoom about the screen centre,
// a timed linear pan and zoom, and the world rectangle the screen shows. Its
// owner registers it with the render state (State::m_pCamera2D), whose 2D
// pass draws through it, and clears that pointer before deleting it.
// Screen sizes come from the platform singleton.
struct Camera2D {
    // Starts a pan: the camera jumps to p_from and moves to p_to over p_fDuration.
    void Pan(const math::Vec2D& p_from, const math::Vec2D& p_to, math::Fixed p_fDuration);
    // Starts a zoom from the current zoom to p_fZoom over p_fDuration.
    void Zoom(math::Fixed p_fZoom, math::Fixed p_fDuration);
    // Pans so that p_point is the screen centre and zooms to p_fZoom, both
    // over p_fDuration.
    void ZoomInOn(math::Fixed p_fZoom, const math::Vec2D& p_point, math::Fixed p_fDuration);
    // pos plus half the screen size in whole pixels.
    math::Vec2D GetScreenCenter() const;
    // Places the camera so that p_point is at the screen centre; stops a pan.
    void SetScreenCenter(const math::Vec2D& p_point);
    // Sets boxOffset and moves offsetBox to viewBox minus it.
    void SetBoundingBoxOffset(math::Fixed p_x, math::Fixed p_y);
    // Advances the pan and the zoom, then recomputes viewBox, offsetBox and
    // screenCentre. A zoom of 0 leaves the boxes as they were.
    void Update(math::Fixed p_fDt);

    math::Vec2D pos;
    math::Vec2D panFrom;
    math::Vec2D panTo;
    math::Vec2D screenCentre;
    // 0 or less: no pan running.
    math::Fixed panDuration;
    math::Fixed panTime;
    // min x, min y, max x, max y of the world shown on screen.
    math::Fixed viewBox[4];
    // viewBox moved by minus boxOffset.
    math::Fixed offsetBox[4];
    math::Fixed boxOffset[2];
    math::Fixed zoom = math::Fixed(1);
    math::Fixed zoomFrom = math::Fixed(1);
    math::Fixed zoomTo = math::Fixed(1);
    // 0 or less: no zoom running.
    math::Fixed zoomDuration;
    math::Fixed zoomTime;
};

}  // namespace gfx

#endif
