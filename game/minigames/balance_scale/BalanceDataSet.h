#ifndef GAME_MINIGAMES_BALANCE_SCALE_BALANCEDATASET_H
#define GAME_MINIGAMES_BALANCE_SCALE_BALANCEDATASET_H

#include <cstdint>

namespace xml {
class Element;
}

namespace zoq {

// Reads the balance scale's questions and sublevels from
// "minigame_data/pre_flight_dataset.xml" into the arrays the game owns.
class PF_DataSetManager {
public:
    static constexpr int kMaxQuestions = 300;
    static constexpr int kMaxSublevels = 12;
    static const char* const kFileName;

    struct PF_Question {
        char sublevel_index[5];
        int32_t max_answer_slots;
        int32_t max_option_slots;
        char target_value[10];
        char correct_answer_1[10];
        char correct_answer_2[10];
        char correct_answer_3[10];
        char range_of_options[100];
    };

    struct PF_Sublevel {
        char sublevel_index[5];
        bool bool_first_slot_fixed;
        int32_t max_answer_slots;
        int32_t max_option_slots;
        char range_of_options[100];
        int32_t first_question;
        int32_t question_count;
    };

    // Empties both arrays (texts empty, numbers -1, flags false).
    static void Clear(PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels);
    // Clears the arrays and fills them from the data set file; a missing file
    // leaves them empty with a log line.
    static void LoadPreFlightDataSet(PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels);
    // The same from an already parsed top element; returns the number of
    // sublevels stored.
    static int LoadFromElement(const xml::Element* p_pTop, PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels);
};

}  // namespace zoq

#endif
