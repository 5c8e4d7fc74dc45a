#ifndef MATH_GRAHAMSCAN_H
#define MATH_GRAHAMSCAN_H

#include "math/MATH_Vec3D.h"

namespace math {

// Convex hull of up to 16 points in the XZ plane (monotone chain). Only x and
// z are looked at; y is carried along. Collinear points are dropped.
class GrahamScan {
public:
    static constexpr int CAPACITY = 16;

    // Writes the hull to p_pOut (room for p_iCount points) and returns its
    // size. Points beyond CAPACITY are ignored.
    int FindHull(const Vec3D* p_pPoints, int p_iCount, Vec3D* p_pOut);

    // Bubble sort, ascending by x, equal x ascending by z.
    static void Sort(Vec3D* p_pPoints, int p_iCount);
    // Which side of the line b..a the point c lies on, by the sign.
    static Fixed Direction(const Vec3D& p_a, const Vec3D& p_b, const Vec3D& p_c);

private:
    void PartitionPoints();
    // p_pIn needs room for one more point: the rightmost is appended to it.
    int FindHalfHull(Vec3D* p_pIn, int p_iCount, Vec3D* p_pOut, int p_iFactor);

    Vec3D m_aPoints[CAPACITY];
    int m_iPointCount = 0;
    Vec3D m_leftmost;
    Vec3D m_rightmost;
    Vec3D m_aNegative[CAPACITY];
    int m_iNegativeCount = 0;
    Vec3D m_aOther[CAPACITY];
    int m_iOtherCount = 0;
    Vec3D m_aHullA[CAPACITY];
    int m_iHullACount = 0;
    Vec3D m_aHullB[CAPACITY];
    int m_iHullBCount = 0;
};

}  // namespace math

#endif
