// Question-file bytes are loaded, then every question of every record is
// chosen and pictured as the game does: two wrong answers among the
// question's own, the right answer in one bubble, every equation read, and
// every gem of its piles on a place of its own within the pile's twenty.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzDataSet.h"
#include "minigames/word_problem/WP_Rules.h"

using namespace zoq;

namespace {

// The places of a pile as the scene lays it out (counts kept to 0..20).
void CheckPile(int p_iCount, int p_iPerRow)
{
    if (p_iCount < 0) p_iCount = 0;
    if (p_iCount > WP_PILE_GEMS) p_iCount = WP_PILE_GEMS;
    const WP_PileSpacing spacing = WP_SpacingForScreen(1);
    math::Vec2D places[WP_PILE_GEMS];
    for (int i = 0; i < p_iCount; ++i) {
        places[i] = WP_GemOffset(i, p_iPerRow, spacing);
        for (int k = 0; k < i; ++k)
            if (places[k].x == places[i].x && places[k].y == places[i].y) std::abort();
    }
}

// The loader clears every slot first, so one set of arrays serves every run
// (a fresh 300-question array a run costs more than the load).
WP_DataSetManager::WP_Question s_aQuestions[WP_DataSetManager::MAX_QUESTIONS];
WP_DataSetManager::WP_Sublevel s_aSublevels[WP_DataSetManager::MAX_SUBLEVELS];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzsupport::ReadyRulesHeap();
    if (p_uSize > 64 * 1024) return 0;
    WP_DataSetManager::WP_Question* q = s_aQuestions;
    WP_DataSetManager::WP_Sublevel* s = s_aSublevels;
    fuzzsupport::LoadTopElement(p_pData, p_uSize,
                                [&](const xml::Element* p_pTop) { WP_DataSetManager::LoadFromElement(p_pTop, q, s); });
    std::srand(static_cast<unsigned>(p_uSize));
    for (int n = 0; n < WP_CURRICULUM_SUBLEVELS; ++n) {
        const int used = WP_UsableRecord(s, WP_SublevelDatasetIndex(WP_SublevelName(n)));
        if (used < 0) break;
        const WP_DataSetManager::WP_Sublevel& sub = s[used];
        if (sub.m_iFirstQuestion < 0 || sub.m_iNumQuestions < 1 ||
            sub.m_iNumQuestions > WP_DataSetManager::MAX_SUBLEVEL_QUESTIONS ||
            sub.m_iFirstQuestion + sub.m_iNumQuestions > WP_DataSetManager::MAX_QUESTIONS)
            std::abort();
        for (int i = sub.m_iFirstQuestion; i < sub.m_iFirstQuestion + sub.m_iNumQuestions; ++i) {
            const WP_DataSetManager::WP_Question& Q = q[i];
            const int w = Q.m_iLastAnswerIndex;
            if (w < 2 || w > WP_DataSetManager::MAX_ANSWERS - 1) std::abort();
            int a = 0, b = 0;
            WP_DrawWrongAnswers(w, a, b);
            if (a < 1 || a > w || b < 1 || b > w || a == b) std::abort();
            int answers[3];
            const int right = WP_PlaceAnswers(std::rand() % 3 + 1, a, b, answers);
            if (right < 0 || right > 2 || answers[right] != 0) std::abort();
            if (!WP_ParseEquation(Q.m_lEquations[0]).m_bValid) std::abort();
            for (int k = 0; k < 3; ++k) {
                const WP_Equation e = WP_ParseEquation(Q.m_lEquations[answers[k]]);
                CheckPile(e.m_iFirst, 3);
                CheckPile(e.m_iSecond, 3);
                CheckPile(e.m_iFirst, 7);
            }
            WP_FindQtyWord(used, Q.m_lDescriptions[0]);
        }
    }
    return 0;
}
