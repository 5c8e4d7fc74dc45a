/*
 * Builds a convex hull by splitting the points at the line from the leftmost to the rightmost.
 * FindHull copies the input into member arrays, PartitionPoints sorts and splits it, FindHalfHull
 * makes one chain for each side, and FindHull joins them. The arrays are scratch space, so one
 * object cannot serve two calls at once.
 */
#include "math/MATH_GrahamScan.h"

namespace math {

void GrahamScan::Sort(Vec3D* p_pPoints, int p_iCount)
{
    for (int end = p_iCount - 1; end > 0; --end) {
        for (int i = 0; i < end; ++i) {
            const Vec3D& a = p_pPoints[i];
            const Vec3D& b = p_pPoints[i + 1];
            if (a.x > b.x || (a.x == b.x && a.z > b.z)) {
                const Vec3D t = a;
                p_pPoints[i] = b;
                p_pPoints[i + 1] = t;
            }
        }
    }
}

Fixed GrahamScan::Direction(const Vec3D& p_a, const Vec3D& p_b, const Vec3D& p_c)
{
    return (p_c.z - p_b.z) * (p_a.x - p_b.x) - (p_a.z - p_b.z) * (p_c.x - p_b.x);
}

void GrahamScan::PartitionPoints()
{
    Sort(m_aPoints, m_iPointCount);
    m_leftmost = m_aPoints[0];
    m_rightmost = m_aPoints[m_iPointCount - 1];
    m_iNegativeCount = m_iOtherCount = 0;
    // The two end points go into neither half, because FindHalfHull adds them to each chain.
    // Points on the dividing line go to m_aOther.
    for (int i = 1; i < m_iPointCount - 1; ++i) {
        const Vec3D& p = m_aPoints[i];
        if (Direction(m_leftmost, m_rightmost, p) < Fixed())
            m_aNegative[m_iNegativeCount++] = p;
        else
            m_aOther[m_iOtherCount++] = p;
    }
}

int GrahamScan::FindHalfHull(Vec3D* p_pIn, int p_iCount, Vec3D* p_pOut, int p_iFactor)
{
    // A half holds at most CAPACITY - 2 = 14 points, so the appended end point fits.
    p_pIn[p_iCount] = m_rightmost;
    int out = 0;
    p_pOut[out++] = m_leftmost;
    for (int i = 0; i <= p_iCount; ++i) {
        p_pOut[out++] = p_pIn[i];
        while (out > 2) {
            // Tests the middle one of the last three points against the line joining its
            // neighbours. It stays only if strictly on the outer side of this half; otherwise the
            // newest point replaces it and the test repeats further back.
            const Fixed turn = Direction(p_pOut[out - 3], p_pOut[out - 1], p_pOut[out - 2]);
            if ((p_iFactor > 0 ? turn : -turn) > Fixed()) break;
            p_pOut[out - 2] = p_pOut[out - 1];
            --out;
        }
    }
    return out;
}

int GrahamScan::FindHull(const Vec3D* p_pPoints, int p_iCount, Vec3D* p_pOut)
{
    if (p_iCount > CAPACITY) p_iCount = CAPACITY;
    if (p_iCount <= 1) {
        if (p_iCount == 1) p_pOut[0] = p_pPoints[0];
        return p_iCount < 0 ? 0 : p_iCount;
    }

    for (int i = 0; i < p_iCount; ++i) m_aPoints[i] = p_pPoints[i];
    m_iPointCount = p_iCount;
    PartitionPoints();
    m_iHullACount = FindHalfHull(m_aOther, m_iOtherCount, m_aHullA, 1);
    m_iHullBCount = FindHalfHull(m_aNegative, m_iNegativeCount, m_aHullB, -1);

    int total = 0;
    for (int i = 0; i < m_iHullACount; ++i) p_pOut[total++] = m_aHullA[i];
    // Chain B shares both end points with chain A, so they are skipped. Walking it backwards makes
    // the output one continuous loop.
    for (int i = m_iHullBCount - 2; i >= 1; --i) p_pOut[total++] = m_aHullB[i];

    m_iPointCount = m_iNegativeCount = m_iOtherCount = m_iHullACount = m_iHullBCount = 0;
    return total;
}

}  // namespace math
