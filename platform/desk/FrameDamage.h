#pragma once
// What can differ between two frames' pictures, from their records
// (FrameMirror.h): a few rectangles of the frame, each grown to take in
// what lies near it rather than many small ones, so that drawing and showing
// them costs few passes.
#include <cstdint>
#include <vector>

#include "FrameMirror.h"

namespace standin {
namespace detail {

class Damage {
public:
    // Rectangles kept apart at most; more are merged, two by two, those
    // whose bounding rectangle adds the least.
    static const int kMax = 8;

    bool Empty() const { return m_iCount == 0; }
    int Count() const { return m_iCount; }
    const PixelRect& operator[](int p_i) const { return m_aRects[p_i]; }
    void Clear() { m_iCount = 0; }
    // Takes in p_r: into a rectangle it touches or lies near, else as one
    // of its own.
    void Add(const PixelRect& p_r);
    void Add(const Damage& p_rOther);
    // Merges until at most p_iMax are left.
    void Reduce(int p_iMax);
    // The pixels covered, counted once for each rectangle (they may overlap).
    int64_t Area() const;
    PixelRect Bounds() const;

private:
    void MergeCheapest();

    PixelRect m_aRects[kMax + 1];
    int m_iCount = 0;
};

// What can differ between the pictures the records p_lLast and p_lNow draw
// over the same picture, compared in order, a record that one frame draws
// and the other does not left out of the pairs: what a record without a pair
// can reach, and where the two of a pair differ, what either can reach,
// except that a textured rectangle that only moved across, or slid its
// texture along its rows, changes only its edges and the rows whose texels
// are not all one value. p_rSame says whether every record is the same.
Damage CompareRecords(const std::vector<DrawRecord>& p_lLast, const std::vector<DrawRecord>& p_lNow, bool& p_rSame);

}  // namespace detail
}  // namespace standin
