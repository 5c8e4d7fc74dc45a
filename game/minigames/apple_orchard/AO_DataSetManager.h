#ifndef GAME_MINIGAMES_APPLE_ORCHARD_AO_DATASETMANAGER_H
#define GAME_MINIGAMES_APPLE_ORCHARD_AO_DATASETMANAGER_H

#include <cstdint>

namespace xml {
class Element;
}

namespace zoq {

// Reads the orchard's question file into fixed arrays owned by the game state.
// Every limit of the records is checked: a file that goes past one is cut to
// what fits, with a log line, and never writes outside the arrays.
class AO_DataSetManager {
public:
    static const int MAX_QUESTIONS = 300;
    static const int MAX_SUBLEVELS = 6;
    static const int SLIDER_POSITIONS = 5;
    static const int MAX_SLIDER_WORDS = 4;
    static const int MAX_WRONG_FRACTIONS = 20;
    static const int MAX_APPLES = 10;
    static const int MAX_BOXES = 5;
    // Boxes offered when a sublevel does not say how many (or says 0 or less).
    static const int DEFAULT_BOXES = 3;

    struct AO_SliderOption {
        char m_lWords[MAX_SLIDER_WORDS][20];
        char m_sNumWords[20];  // decimal text: "0" hides the position
    };

    struct AO_Question {
        char m_sSublevelIndex[5];
        int32_t m_iNumberOfOptionsB;
        int32_t m_iGreenApples;
        int32_t m_iRedApples;
        char m_sQuestionType[10];
        AO_SliderOption m_lSliderOptions[SLIDER_POSITIONS];
        char m_sCA_A[50];
        char m_sCA_B[8];
        char m_lWA_B[MAX_WRONG_FRACTIONS][8];
        int32_t m_iNumWA_B;
    };

    struct AO_Sublevel {
        char m_sSublevelIndex[5];
        int32_t m_iFirstQuestion;
        int32_t m_iNumQuestions;
    };

    static const char* const DATASET_FILE;

    // Clears both arrays, then fills them from the data-set file.
    static void LoadDataSet(AO_Question* p_pQuestions, AO_Sublevel* p_pSublevels);
    // Clears both arrays, then fills them from a parsed top-level element (null loads nothing).
    static void LoadFromElement(const xml::Element* p_pTop, AO_Question* p_pQuestions, AO_Sublevel* p_pSublevels);

    static void ClearQuestion(AO_Question& p_rQuestion);
    static void ClearSublevel(AO_Sublevel& p_rSublevel);
    // Splits a comma list (trimmed as a whole) into at most p_iMax entries of
    // p_uEntrySize bytes; returns the number of items (0 for an empty value).
    static int SplitList(const char* p_szValue, char* p_pEntries, unsigned p_uEntrySize, int p_iMax);
};

}  // namespace zoq

#endif
