// Curriculum file bytes are read for list 0, then 50 seeded answers: the
// sublevel stays inside the list and every name lookup answers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzLearnSupport.h"
#include "learn/SublevelSet.h"
#include "xml/XML_Document.h"

// Parses the input into a SublevelSet through an XML document that is destroyed before the first
// answer, and aborts when a check fails. The input size alone picks the grade and seeds the
// answers, so the same input gets the same answers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzlearn::Setup();
    if (p_uSize > 64 * 1024) return 0;
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back('\0');
    SublevelSet set;
    {
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        set.Init(doc, 0);
    }
    CurricularLevel& level = set.m_tLevel;
    const int count = level.GetSublevelCount();
    // The grade runs from -1 to 11: a size of 13 gives -1, a size of 25 gives 11.
    set.NewProfileGrade(static_cast<int>(p_uSize % 13) - 1);
    std::srand(static_cast<unsigned>(p_uSize));
    for (int i = 0; i < 50; ++i) {
        set.QuestionAnswered(std::rand() % 3 != 0, "", "", i);
        const int s = level.GetSublevelNum();
        if (count > 0 && (s < 0 || s >= count)) std::abort();
        if (count > 0 && level.GetSublevelName() == nullptr) std::abort();
        level.GetTutorialName();
        level.GetMilestoneName();
        level.GetSublevelIndex("1.1");
    }
    char line[64];
    int needed = set.GetAchievementsAsXMLString(line, sizeof(line));
    // A needed length of 64 or more cannot fit with its terminator, so only shorter ones are
    // compared.
    if (needed < static_cast<int>(sizeof(line)) && static_cast<int>(std::strlen(line)) != needed) std::abort();
    return 0;
}
