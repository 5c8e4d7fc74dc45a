/*
 * Moves the camera over time and works out which part of the world is visible. Pan and Zoom store
 * a start, a target and a duration, and Update advances both clocks in linear steps before it
 * derives viewBox, offsetBox and screenCentre from the new pos and zoom. viewBox and screenCentre
 * are therefore as old as the last Update, while GetScreenCenter reads pos directly.
 */
#include "gfx/common/GFX_Camera2D.h"

#include "gfx/common/GFX_Screen.h"

namespace gfx {

namespace {

// Half the screen size in whole pixels (integer division toward zero).
math::Vec2D HalfScreen()
{
    return math::Vec2D(math::Fixed(ScreenWidth() / 2), math::Fixed(ScreenHeight() / 2));
}

}  // namespace

void Camera2D::Pan(const math::Vec2D& p_from, const math::Vec2D& p_to, math::Fixed p_fDuration)
{
    panDuration = p_fDuration;
    panTime = math::Fixed();
    panFrom = p_from;
    pos = p_from;
    panTo = p_to;
}

void Camera2D::Zoom(math::Fixed p_fZoom, math::Fixed p_fDuration)
{
    zoomFrom = zoom;
    zoomTo = p_fZoom;
    zoomDuration = p_fDuration;
    zoomTime = math::Fixed();
}

void Camera2D::ZoomInOn(math::Fixed p_fZoom, const math::Vec2D& p_point, math::Fixed p_fDuration)
{
    // Keeps the half pixel of an odd size, which HalfScreen drops: a width of 321 gives 160.5 here
    // and 160 there.
    const math::Fixed fHalfW(static_cast<float>(ScreenWidth()) * 0.5f);
    const math::Fixed fHalfH(static_cast<float>(ScreenHeight()) * 0.5f);
    Pan(pos, math::Vec2D(p_point.x - fHalfW, p_point.y - fHalfH), p_fDuration);
    Zoom(p_fZoom, p_fDuration);
}

math::Vec2D Camera2D::GetScreenCenter() const
{
    const math::Vec2D half = HalfScreen();
    return math::Vec2D(pos.x + half.x, pos.y + half.y);
}

void Camera2D::SetScreenCenter(const math::Vec2D& p_point)
{
    const math::Vec2D half = HalfScreen();
    pos = math::Vec2D(p_point.x - half.x, p_point.y - half.y);
    // Without this, a running pan would overwrite pos in the next Update.
    panDuration = math::Fixed();
}

void Camera2D::SetBoundingBoxOffset(math::Fixed p_x, math::Fixed p_y)
{
    boxOffset[0] = p_x;
    boxOffset[1] = p_y;
    offsetBox[0] = viewBox[0] - p_x;
    offsetBox[1] = viewBox[1] - p_y;
    offsetBox[2] = viewBox[2] - p_x;
    offsetBox[3] = viewBox[3] - p_y;
}

void Camera2D::Update(math::Fixed p_fDt)
{
    if (panDuration > math::Fixed()) {
        panTime += p_fDt;
        if (panTime < panDuration) {
            pos.Interpolate(panFrom, panTo, panTime / panDuration);
        } else {
            // Landing on panTo itself leaves no rounding remainder; time beyond the duration is
            // dropped.
            pos = panTo;
            panDuration = math::Fixed();
        }
    }
    if (zoomDuration > math::Fixed()) {
        zoomTime += p_fDt;
        if (zoomTime < zoomDuration) {
            zoom = zoomFrom + (zoomTo - zoomFrom) * (zoomTime / zoomDuration);
        } else {
            zoom = zoomTo;
            zoomDuration = math::Fixed();
        }
    }
    // The box is 1/zoom of the screen, centred on the screen rectangle at
    // pos. A zoom of 0 has no box; the last one stays.
    if (zoom.Raw() != 0) {
        const math::Fixed fW(ScreenWidth());
        const math::Fixed fH(ScreenHeight());
        const math::Fixed fInverse = math::Fixed(1) / zoom;
        const math::Fixed fViewW = fW * fInverse;
        const math::Fixed fViewH = fH * fInverse;
        // Half of what the box leaves of the screen. Width 320 at zoom 2 gives a box of 160 and a
        // margin of 80, so x runs from pos.x + 80 to pos.x + 240; at zoom 0.5 the margin is -160.
        const math::Fixed fMarginX = math::Fixed::FromRaw((fW - fViewW).Raw() >> 1);
        const math::Fixed fMarginY = math::Fixed::FromRaw((fH - fViewH).Raw() >> 1);
        viewBox[0] = pos.x + fMarginX;
        viewBox[2] = pos.x + fViewW + fMarginX;
        viewBox[1] = pos.y + fMarginY;
        viewBox[3] = pos.y + fViewH + fMarginY;
    }
    SetBoundingBoxOffset(boxOffset[0], boxOffset[1]);
    screenCentre = GetScreenCenter();
}

}  // namespace gfx
