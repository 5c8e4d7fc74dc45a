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
// And each pile reads as a pile: its gems are drawn large enough for the
// screen (LeastGemWidth), and each of them stands closer to its nearest
// neighbour than the pile stands to its sign, so that a gap, not only the
// sign, tells the two piles of a sum apart.
// The layout check (LayoutRules.h) and the title's data test of the word game
// both hold its pictures to these rules.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/ViewCheck.h"

namespace zoq_test {

// The gap between two boxes across or down, whichever is wider; 0 for boxes
// that meet.
inline double BoxGap(const ViewRect& p_a, const ViewRect& p_b)
{
    const double across = std::max(p_a.x, p_b.x) - std::min(p_a.x + p_a.w, p_b.x + p_b.w);
    const double down = std::max(p_a.y, p_b.y) - std::min(p_a.y + p_a.h, p_b.y + p_b.h);
    return std::max(0.0, std::max(across, down));
}

// Of the gems of one pile, the widest gap from a gem to its nearest
// neighbour (0 for a pile of one).
inline double WidestNearestGap(const std::vector<ViewRect>& p_lGems)
{
    double widest = 0;
    for (size_t i = 0; i < p_lGems.size(); ++i) {
        double nearest = -1;
        for (size_t j = 0; j < p_lGems.size(); ++j)
            if (j != i)
                nearest =
                    nearest < 0 ? BoxGap(p_lGems[i], p_lGems[j]) : std::min(nearest, BoxGap(p_lGems[i], p_lGems[j]));
        widest = std::max(widest, nearest);
    }
    return widest;
}

// The narrowest a gem may be drawn at a screen's width: 7 px on the
// handheld's screens (the handheld's gem is 10 px across, and the 320x240
// screen draws it at three quarters), and from 800 px on 16 px, where a
// pixel is about three quarters of the handheld's and a gem drawn as on the
// handheld is a speck (1 % of the 1024x600 screen's width).
inline double LeastGemWidth(int p_iScreenWidth)
{
    return p_iScreenWidth >= 800 ? 16 : 7;
}

// One picture: what of its piles and sign is shown, across the screen. A bag
// is one pile, the first.
struct SumPicture {
    std::string sName;
    bool bFirst = false, bSign = false, bSecond = false;
    ViewRect first{}, sign{}, second{};
    // Of the gems of the two piles: the widest gap from a gem to its nearest
    // neighbour in its own pile, and the narrowest gem.
    double fGemGap = 0;
    double fGemWidth = 0;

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

// Empty when each pile of the picture reads as a pile on a screen of the
// width: its gems large enough and closer to each other than to its sign;
// otherwise what is wrong.
inline std::string PilesReadAsPiles(const SumPicture& p_picture, int p_iScreenWidth)
{
    std::ostringstream s;
    if ((p_picture.bFirst || p_picture.bSecond) && p_picture.fGemWidth < LeastGemWidth(p_iScreenWidth))
        s << p_picture.sName << "'s gems are " << p_picture.fGemWidth << " px wide, less than "
          << LeastGemWidth(p_iScreenWidth) << " px";
    if (!p_picture.bSign) return s.str();
    const bool piles[2] = {p_picture.bFirst, p_picture.bSecond};
    const ViewRect* rects[2] = {&p_picture.first, &p_picture.second};
    for (int i = 0; i < 2; ++i) {
        if (!piles[i]) continue;
        const double toSign = BoxGap(*rects[i], p_picture.sign);
        if (p_picture.fGemGap < toSign) continue;
        s << (s.tellp() > 0 ? "; " : "") << p_picture.sName << "'s " << (i == 0 ? "first" : "second") << " pile stands "
          << toSign << " px from its sign, its gems up to " << p_picture.fGemGap << " px from each other";
    }
    return s.str();
}

}  // namespace zoq_test
