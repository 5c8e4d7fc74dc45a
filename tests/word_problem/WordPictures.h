#ifndef TESTS_WORD_PROBLEM_WORDPICTURES_H
#define TESTS_WORD_PROBLEM_WORDPICTURES_H
// The word game's pictures of its equations as the state has drawn them (the
// rules they keep: support/SumPictures.h), read from the boxes of its gem and
// sign sprites' frames.
#include <algorithm>
#include <string>
#include <vector>

#include "minigames/word_problem/WordProblemState.h"
#include "support/SumPictures.h"

namespace wordpictures {

using zoq_test::SumPicture;
using zoq_test::ViewRect;

// Where each shown gem of pile p_iPile is drawn.
inline std::vector<ViewRect> GemRects(zoq::WordProblemState& p_rState, int p_iPile)
{
    std::vector<ViewRect> gems;
    for (int g = 0; g < zoq::WP_PILE_GEMS; ++g) {
        ViewRect r;
        if (zoq_test::SpriteRect(p_rState.m_lGems[zoq::WP_PILE_GEMS * p_iPile + g], r)) gems.push_back(r);
    }
    return gems;
}

// The gems of pile p_iPile as one rectangle; false when none is shown.
inline bool PileRect(zoq::WordProblemState& p_rState, int p_iPile, ViewRect& p_rOut)
{
    const std::vector<ViewRect> gems = GemRects(p_rState, p_iPile);
    for (size_t i = 0; i < gems.size(); ++i) p_rOut = i == 0 ? gems[0] : zoq_test::Union(p_rOut, gems[i]);
    return !gems.empty();
}

// Bubble p_iBubble's picture: its piles and sign as shown. A bag (the two
// piles on the sign's spot, without the sign) is one pile.
inline SumPicture BubblePicture(zoq::WordProblemState& p_rState, int p_iBubble)
{
    SumPicture p;
    p.sName = "picture_" + std::to_string(p_iBubble + 1);
    p.bFirst = PileRect(p_rState, 2 * p_iBubble, p.first);
    p.bSecond = PileRect(p_rState, 2 * p_iBubble + 1, p.second);
    p.bSign = zoq_test::SpriteRect(p_rState.m_lSigns[p_iBubble], p.sign);
    // The spacing inside each pile (a bag's two piles lie on the same places:
    // each is measured alone).
    p.fGemWidth = 1e9;
    for (int pile : {2 * p_iBubble, 2 * p_iBubble + 1}) {
        const std::vector<ViewRect> gems = GemRects(p_rState, pile);
        p.fGemGap = std::max(p.fGemGap, zoq_test::WidestNearestGap(gems));
        for (const ViewRect& g : gems) p.fGemWidth = std::min(p.fGemWidth, g.w);
    }
    if (p.fGemWidth > 1e8) p.fGemWidth = 0;
    if (!p.bSign && p.bFirst && p.bSecond) {
        p.first = zoq_test::Union(p.first, p.second);
        p.bSecond = false;
    }
    return p;
}

}  // namespace wordpictures

#endif
