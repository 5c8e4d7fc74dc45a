/*
 * Boils a picture's alpha down to a few disjoint rectangles to draw. Compute sorts square cells
 * into empty, mixed and opaque with LookAt, SettleBand evens out each row of cells, equal runs are
 * stacked into rectangles, and MergeMixed joins those that are cheaper drawn as one. Rectangles
 * are counted in cells until the last loop turns them into texels clipped to the picture. The
 * tight bounds of what is shown come from a separate scan of the rows, before any cell is judged.
 */
#include "gfx/common/GFX_TextureCoverage.h"

#include <algorithm>
#include <vector>

namespace gfx {

namespace {

enum CellClass : uint8_t { kEmpty, kMixed, kOpaque };

// A rectangle of cells [x0, x1) x [y0, y1).
struct CellRect {
    int x0, y0, x1, y1;
    bool bOpaque;
    long Area() const { return long(x1 - x0) * (y1 - y0); }
};

bool Meet(const CellRect& p_a, const CellRect& p_b)
{
    return p_a.x0 < p_b.x1 && p_b.x0 < p_a.x1 && p_a.y0 < p_b.y1 && p_b.y0 < p_a.y1;
}

CellRect Union(const CellRect& p_a, const CellRect& p_b)
{
    // A bounding box may take in empty or mixed cells, so it is mixed even when both parts are
    // opaque.
    return {std::min(p_a.x0, p_b.x0), std::min(p_a.y0, p_b.y0), std::max(p_a.x1, p_b.x1), std::max(p_a.y1, p_b.y1),
            false};
}

// Whether any texel of [x0, x1) x [y0, y1) is shown (alpha above 0) and
// whether any lets the picture under it through (alpha below 255); the scan
// ends once both are known.
void LookAt(const uint8_t* p_pAlpha, unsigned p_uWidth, unsigned p_uX0, unsigned p_uY0, unsigned p_uX1, unsigned p_uY1,
            bool& p_rShown, bool& p_rSeeThrough)
{
    p_rShown = p_rSeeThrough = false;
    for (unsigned y = p_uY0; y < p_uY1 && !(p_rShown && p_rSeeThrough); ++y) {
        const uint8_t* row = p_pAlpha + size_t(y) * p_uWidth;
        for (unsigned x = p_uX0; x < p_uX1; ++x) {
            p_rShown = p_rShown || row[x] != 0;
            p_rSeeThrough = p_rSeeThrough || row[x] != 255;
        }
    }
}

// The cells of one band as drawn: opaque runs beside mixed cells too narrow
// to be worth draws of their own, and gaps too small to be left out, are
// drawn as mixed.
void SettleBand(uint8_t* p_pBand, int p_iCells)
{
    for (int x = 0; x < p_iCells;) {
        int end = x;
        while (end < p_iCells && p_pBand[end] == p_pBand[x]) ++end;
        const bool mixedBeside = (x > 0 && p_pBand[x - 1] == kMixed) || (end < p_iCells && p_pBand[end] == kMixed);
        // Three opaque cells after a mixed one turn mixed; the same three between empty cells stay
        // opaque, as they split no mixed draw.
        if (p_pBand[x] == kOpaque && end - x < TextureCoverage::kMinOpaqueCells && mixedBeside)
            std::fill(p_pBand + x, p_pBand + end, uint8_t(kMixed));
        x = end;
    }
    // 4096 / (16 * 16) = 16 cells: a gap of 1 to 15 empty cells between two drawn ones is filled,
    // one of 16 is left out. Empty cells at either end of the band stay empty.
    const int gapCost = TextureCoverage::kDrawCost / (TextureCoverage::kCell * TextureCoverage::kCell);
    int last = -1;  // the last drawn cell so far
    for (int x = 0; x < p_iCells; ++x) {
        if (p_pBand[x] == kEmpty) continue;
        if (last >= 0 && x - last - 1 > 0 && x - last - 1 < gapCost)
            std::fill(p_pBand + last + 1, p_pBand + x, uint8_t(kMixed));
        last = x;
    }
}

// Merges mixed rectangles whose bounding box adds less than the cost of a
// draw and meets no other rectangle, until none does.
void MergeMixed(std::vector<CellRect>& p_rRects, long p_iCostCells)
{
    // Each merge starts the search again, since erasing shifts the indices and the grown box
    // changes what the other pairs meet. It ends because every merge leaves one rectangle fewer.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < p_rRects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < p_rRects.size() && !merged; ++j) {
                if (p_rRects[i].bOpaque || p_rRects[j].bOpaque) continue;
                const CellRect u = Union(p_rRects[i], p_rRects[j]);
                // [0, 4) x [0, 1) and [2, 6) x [1, 2) have a box of 12 cells for 8 of their own: 4
                // added, under the cost of 16, so they may merge.
                if (u.Area() - p_rRects[i].Area() - p_rRects[j].Area() >= p_iCostCells) continue;
                bool clear = true;
                // Opaque rectangles count here too: a box over one would draw its texels twice.
                for (size_t k = 0; k < p_rRects.size() && clear; ++k) clear = k == i || k == j || !Meet(u, p_rRects[k]);
                if (!clear) continue;
                p_rRects[i] = u;
                p_rRects.erase(p_rRects.begin() + long(j));
                merged = true;
            }
        }
    }
}

}  // namespace

bool TextureCoverage::Compute(const uint8_t* p_pAlpha, unsigned p_uWidth, unsigned p_uHeight)
{
    // Cleared before the size check, so a refused picture does not keep the results of an earlier
    // call.
    m_iCount = 0;
    m_shown = CoverageRect{0, 0, 0, 0, false};
    if (p_pAlpha == nullptr || p_uWidth == 0 || p_uHeight == 0 || p_uWidth > 4096 || p_uHeight > 4096) return false;
    // The bounds start inside out: if no row shows anything, shownX0 stays above shownX1 and
    // m_shown keeps its empty value.
    unsigned shownX0 = p_uWidth, shownY0 = p_uHeight, shownX1 = 0, shownY1 = 0;
    for (unsigned y = 0; y < p_uHeight; ++y) {
        const uint8_t* row = p_pAlpha + size_t(y) * p_uWidth;
        unsigned first = 0;
        while (first < p_uWidth && row[first] == 0) ++first;
        if (first == p_uWidth) continue;
        unsigned last = p_uWidth;
        while (row[last - 1] == 0) --last;
        shownX0 = std::min(shownX0, first);
        shownX1 = std::max(shownX1, last);
        shownY0 = std::min(shownY0, y);
        shownY1 = y + 1;
    }
    if (shownX0 < shownX1)
        m_shown = CoverageRect{uint16_t(shownX0), uint16_t(shownY0), uint16_t(shownX1), uint16_t(shownY1), false};
    const int cellsX = int((p_uWidth + kCell - 1) / kCell), cellsY = int((p_uHeight + kCell - 1) / kCell);
    std::vector<uint8_t> cells(size_t(cellsX) * cellsY);
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            // Clamped while still signed: cell 0 starts at -2, which would wrap as unsigned. Cell
            // 1 looks at texels 14 to 33.
            const unsigned x0 = unsigned(std::max(0, cx * kCell - kMargin));
            const unsigned y0 = unsigned(std::max(0, cy * kCell - kMargin));
            const unsigned x1 = std::min(p_uWidth, unsigned((cx + 1) * kCell + kMargin));
            const unsigned y1 = std::min(p_uHeight, unsigned((cy + 1) * kCell + kMargin));
            bool shown = false, seeThrough = false;
            LookAt(p_pAlpha, p_uWidth, x0, y0, x1, y1, shown, seeThrough);
            uint8_t c = kMixed;
            if (!shown)
                c = kEmpty;
            else if (!seeThrough)
                c = kOpaque;
            cells[size_t(cy) * cellsX + cx] = c;
        }
    }
    std::vector<CellRect> rects;
    for (int cy = 0; cy < cellsY; ++cy) {
        uint8_t* band = cells.data() + size_t(cy) * cellsX;
        SettleBand(band, cellsX);
        for (int x = 0; x < cellsX;) {
            int end = x;
            while (end < cellsX && band[end] == band[x]) ++end;
            if (band[x] != kEmpty) {
                const bool opaque = band[x] == kOpaque;
                // The same run in the band above goes on down.
                auto above = std::find_if(rects.begin(), rects.end(), [&](const CellRect& r) {
                    // Only a rectangle that ends at this band, with the same sides and class, can
                    // grow by it and stay a rectangle.
                    return r.y1 == cy && r.x0 == x && r.x1 == end && r.bOpaque == opaque;
                });
                if (above != rects.end())
                    above->y1 = cy + 1;
                else
                    rects.push_back({x, cy, end, cy + 1, opaque});
            }
            x = end;
        }
    }
    MergeMixed(rects, kDrawCost / (kCell * kCell));
    // m_aRects has room for kMaxRects, and the copy below relies on this limit.
    if (int(rects.size()) > kMaxRects) {
        CellRect all = rects.front();
        for (const CellRect& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
    for (const CellRect& r : rects) {
        CoverageRect& out = m_aRects[m_iCount++];
        out.x0 = uint16_t(r.x0 * kCell);
        out.y0 = uint16_t(r.y0 * kCell);
        // The last cell may reach past the picture: a width of 100 takes 7 cells, which end at 112
        // and are cut back to 100.
        out.x1 = uint16_t(std::min(p_uWidth, unsigned(r.x1 * kCell)));
        out.y1 = uint16_t(std::min(p_uHeight, unsigned(r.y1 * kCell)));
        out.bOpaque = r.bOpaque;
    }
    // A fully transparent picture succeeds as well, with a count of 0.
    return true;
}

}  // namespace gfx
