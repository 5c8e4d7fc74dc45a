#ifndef GFX_SCREENMAPPING_H
#define GFX_SCREENMAPPING_H

#include "gfx/common/GFX_State.h"
#include "math/MATH_Matrix4.h"

namespace gfx {

// Where the points of a draw fall on the screen: through the draw's world
// matrix and the render state's view and projection, into its viewport, in
// pixels from the top-left corner of the (landscape) screen. Worked in
// doubles from the 16.16 matrices GL is given, so it is as near to GL's own
// arithmetic as a hundredth of a pixel.
class ScreenMapping {
public:
    ScreenMapping(const State& p_state, const math::Matrix4& p_mWorld)
    {
        double proj[16], view[16], world[16], pv[16];
        ToDoubles(p_state.GetProjectionMatrix(), proj);
        ToDoubles(p_state.GetViewMatrix(), view);
        ToDoubles(p_mWorld, world);
        Multiply(proj, view, pv);
        Multiply(pv, world, m_aM);
        math::Fixed x, y, w, h;
        p_state.GetViewport(x, y, w, h);
        m_dWidth = w.Raw() / 65536.0;
        m_dHeight = h.Raw() / 65536.0;
    }

    double Width() const { return m_dWidth; }
    double Height() const { return m_dHeight; }

    void Map(double p_x, double p_y, double p_z, double& p_rX, double& p_rY) const
    {
        const double* m = m_aM;
        const double cx = m[0] * p_x + m[4] * p_y + m[8] * p_z + m[12];
        const double cy = m[1] * p_x + m[5] * p_y + m[9] * p_z + m[13];
        const double cw = m[3] * p_x + m[7] * p_y + m[11] * p_z + m[15];
        const double q = cw != 0.0 ? 1.0 / cw : 1.0;
        p_rX = (cx * q + 1.0) * m_dWidth / 2.0;
        p_rY = (1.0 - cy * q) * m_dHeight / 2.0;
    }

private:
    static void ToDoubles(const math::Matrix4& p_m, double* p_pOut)
    {
        for (int i = 0; i < 16; ++i) p_pOut[i] = p_m[i].Raw() / 65536.0;
    }
    // p_pA * p_pB, column-major.
    static void Multiply(const double* p_pA, const double* p_pB, double* p_pOut)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) sum += p_pA[k * 4 + r] * p_pB[c * 4 + k];
                p_pOut[c * 4 + r] = sum;
            }
    }

    double m_aM[16];
    double m_dWidth;
    double m_dHeight;
};

}  // namespace gfx

#endif
