// Question-file bytes are loaded, then every question of every record is set
// up as the game does: the boxes hold the right fraction in the right box and
// never its numerator elsewhere, the slider word counts stay within four and
// every picked apple gets its own shelf place.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzDataSet.h"
#include "minigames/apple_orchard/AO_Rules.h"

using namespace zoq;

namespace {

// The loader clears every slot first, so one set of arrays serves every run
// (a fresh 300-question array a run costs more than the load).
AO_DataSetManager::AO_Question s_aQuestions[AO_DataSetManager::MAX_QUESTIONS];
AO_DataSetManager::AO_Sublevel s_aSublevels[AO_DataSetManager::MAX_SUBLEVELS];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzsupport::ReadyRulesHeap();
    if (p_uSize > 64 * 1024) return 0;
    AO_DataSetManager::AO_Question* q = s_aQuestions;
    AO_DataSetManager::AO_Sublevel* s = s_aSublevels;
    fuzzsupport::LoadTopElement(p_pData, p_uSize,
                                [&](const xml::Element* p_pTop) { AO_DataSetManager::LoadFromElement(p_pTop, q, s); });
    std::srand(static_cast<unsigned>(p_uSize));
    for (int r = 0; r < AO_DataSetManager::MAX_SUBLEVELS; ++r) {
        const int used = AO_UsableRecord(s, r);
        if (used < 0) break;
        const AO_DataSetManager::AO_Sublevel& sub = s[used];
        if (sub.m_iFirstQuestion < 0 || sub.m_iNumQuestions < 1 ||
            sub.m_iFirstQuestion + sub.m_iNumQuestions > AO_DataSetManager::MAX_QUESTIONS)
            std::abort();
        for (int i = sub.m_iFirstQuestion; i < sub.m_iFirstQuestion + sub.m_iNumQuestions; ++i) {
            const AO_DataSetManager::AO_Question& Q = q[i];
            if (Q.m_iGreenApples < 0 || Q.m_iRedApples < 0 || Q.m_iGreenApples + Q.m_iRedApples > 10) std::abort();
            if (Q.m_iNumWA_B < 1 || Q.m_iNumWA_B > 20) std::abort();
            for (const AO_DataSetManager::AO_SliderOption& o : Q.m_lSliderOptions) {
                const int n = std::atoi(o.m_sNumWords);
                if (n < 0 || n > 4) std::abort();
                if (std::strlen(o.m_sNumWords) >= sizeof o.m_sNumWords) std::abort();
            }
            AO_FractionBoxes b;
            AO_FillFractionBoxes(Q, b);
            if (b.m_iBoxes < 1 || b.m_iBoxes > 5 || b.m_iCorrectBox < 0 || b.m_iCorrectBox >= b.m_iBoxes) std::abort();
            const int right = std::atoi(b.m_lNum[b.m_iCorrectBox]);
            for (int k = 0; k < b.m_iBoxes; ++k)
                if (k != b.m_iCorrectBox && std::atoi(b.m_lNum[k]) == right) std::abort();
            AO_Shelf shelf;
            shelf.Reset(Q.m_iGreenApples);
            bool taken[10] = {};
            for (int a = 0; a < Q.m_iGreenApples + Q.m_iRedApples; ++a) {
                const int p = shelf.Take(a < Q.m_iGreenApples);
                if (p < 0 || p > 9 || taken[p]) std::abort();
                taken[p] = true;
            }
            AO_SublevelDatasetIndex(Q.m_sSublevelIndex, static_cast<unsigned>(i));
        }
    }
    return 0;
}
