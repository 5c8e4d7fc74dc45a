// Pictures of sums standing side by side, as the word game draws one under
// each of its bubbles: a pile of gems, the sign and a pile of gems (or one bag
// of gems). Each picture must read as a group of its own beside its
// neighbour's:
// - the gap between two neighbouring pictures is at least twice the widest gap
//   inside either (between a pile and its sign): a child joins what stands
//   closer together, and a gap twice as wide is a difference seen at a glance
//   (the handheld's own 480x272 layout keeps over three times across the
//   title's equations);
// - and it is at least as wide as the gap between either picture's two piles:
//   a sign is a thin mark (a minus is a bar a quarter of its height) that the
//   eye passes over, and then an equation's two piles must still stand closer
//   together than a pile stands to the next equation's.
// The layout check (LayoutRules.h) and the title's data test of the word game
// both hold its pictures to these rules.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>

#include "support/ViewCheck.h"

namespace zoq_test {

// One picture: what of its piles and sign is shown, across the screen. A bag
// is one pile, the first.
struct SumPicture {
    std::string sName;
    bool bFirst = false, bSign = false, bSecond = false;
    ViewRect first{}, sign{}, second{};

    bool Shown() const { return bFirst || bSign || bSecond; }
    double Left() const
    {
        double x = 1e9;
        if (bFirst) x = std::min(x, first.x);
        if (bSign) x = std::min(x, sign.x);
        if (bSecond) x = std::min(x, second.x);
        return x;
    }
    double Right() const
    {
        double x = -1e9;
        if (bFirst) x = std::max(x, first.x + first.w);
        if (bSign) x = std::max(x, sign.x + sign.w);
        if (bSecond) x = std::max(x, second.x + second.w);
        return x;
    }
    // The widest gap across between two neighbouring parts.
    double InnerGap() const
    {
        const ViewRect* parts[3];
        int n = 0;
        if (bFirst) parts[n++] = &first;
        if (bSign) parts[n++] = &sign;
        if (bSecond) parts[n++] = &second;
        double widest = 0;
        for (int i = 0; i + 1 < n; ++i) widest = std::max(widest, parts[i + 1]->x - (parts[i]->x + parts[i]->w));
        return widest;
    }
    // The gap across between its two piles (0 without both).
    double PileGap() const { return bFirst && bSecond ? std::max(0.0, second.x - (first.x + first.w)) : 0; }

    std::string Describe() const
    {
        std::ostringstream s;
        s << sName << " (" << Left() << " to " << Right() << ", widest gap inside " << InnerGap();
        if (bFirst && bSecond) s << ", its piles " << PileGap() << " apart";
        s << ")";
        return s.str();
    }
};

// Empty when two neighbouring pictures (p_left before p_right) stand apart
// as two groups; otherwise what is wrong.
inline std::string GroupsApart(const SumPicture& p_left, const SumPicture& p_right)
{
    const double between = p_right.Left() - p_left.Right();
    const double inner = std::max(p_left.InnerGap(), p_right.InnerGap());
    const double piles = std::max(p_left.PileGap(), p_right.PileGap());
    if (between >= 2 * inner && between >= piles) return "";
    std::ostringstream s;
    s << p_left.Describe() << " and " << p_right.Describe() << " stand " << between << " px apart, "
      << (between < 2 * inner ? "less than twice the widest gap inside one" : "closer than one's two piles");
    return s.str();
}

}  // namespace zoq_test
