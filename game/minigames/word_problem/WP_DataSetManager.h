#ifndef GAME_MINIGAMES_WORD_PROBLEM_WP_DATASETMANAGER_H
#define GAME_MINIGAMES_WORD_PROBLEM_WP_DATASETMANAGER_H

#include <cstdint>

namespace xml {
class Element;
}

namespace zoq {

// Reads the word-problem question file into fixed arrays owned by the game
// state. Every limit of the records is checked: what goes past one is left out
// with a log line, and a question the game could not ask (fewer than three
// usable answers, a right equation without operator or "=") is skipped.
class WP_DataSetManager {
public:
    static const int MAX_QUESTIONS = 300;
    static const int MAX_SUBLEVELS = 8;
    static const int MAX_ANSWERS = 21;
    // The saved pool of used questions holds 100 entries per record.
    static const int MAX_SUBLEVEL_QUESTIONS = 100;
    static const int MIN_ANSWERS = 3;
    static const int TEXT_SIZE = 15;

    struct WP_Question {
        char m_sSublevelIndex[5];
        char m_lEquations[MAX_ANSWERS][TEXT_SIZE];
        char m_lDescriptions[MAX_ANSWERS][TEXT_SIZE];
        char m_lFirstPileColors[MAX_ANSWERS][TEXT_SIZE];
        char m_lSecondPileColors[MAX_ANSWERS][TEXT_SIZE];
        int32_t m_iLastAnswerIndex;
    };

    struct WP_Sublevel {
        char m_sSublevelIndex[5];
        int32_t m_iFirstQuestion;
        int32_t m_iNumQuestions;
    };

    static const char* const DATASET_FILE;

    // Clears both arrays, then fills them from the data-set file.
    static void LoadDataSet(WP_Question* p_pQuestions, WP_Sublevel* p_pSublevels);
    // Clears both arrays, then fills them from a parsed top-level element (null loads nothing).
    static void LoadFromElement(const xml::Element* p_pTop, WP_Question* p_pQuestions, WP_Sublevel* p_pSublevels);

    static void ClearQuestion(WP_Question& p_rQuestion);
    static void ClearSublevel(WP_Sublevel& p_rSublevel);
};

}  // namespace zoq

#endif
