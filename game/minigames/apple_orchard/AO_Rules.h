#ifndef GAME_MINIGAMES_APPLE_ORCHARD_AO_RULES_H
#define GAME_MINIGAMES_APPLE_ORCHARD_AO_RULES_H

#include "AO_DataSetManager.h"

// The orchard's rules that need no screen: the curriculum's sublevel names and
// their data-set records, the slider words and their lines, the reactions to
// wrong slider answers, the shelf places of picked apples, the filling of the
// fraction boxes, the lesson of each record and the assessment text.

namespace zoq {

static const int AO_CURRICULUM_SUBLEVELS = 7;
static const int AO_QUESTION_ID_BASE = 13;
static const int AO_LEVEL_UP_TRACKER = 44;
static const int AO_NO_WRONG_BADGE = 10;
static const int AO_QUESTIONS_PER_VISIT = 2;

extern const char* const kAOSublevelsList[AO_CURRICULUM_SUBLEVELS];

// The name of curriculum sublevel p_iSublevel; numbers outside 0..6 are kept
// to the nearest name.
const char* AO_SublevelName(int p_iSublevel);

// The data-set record of a curriculum sublevel name. The review sublevel "3.1"
// seeds the generator with p_uSeedMs and draws one of the first four records.
int AO_SublevelDatasetIndex(const char* p_szName, unsigned p_uSeedMs);

// A record with no question falls back to the nearest earlier one that has
// some, else the first later one; -1 when the data set has no question at all.
int AO_UsableRecord(const AO_DataSetManager::AO_Sublevel* p_pSublevels, int p_iRecord);

// The voice lines of a slider word on its position (1..5), compared without
// regard to case; null when the word has no line there.
struct AO_WordLines {
    const char* m_szWordLine;
    const char* m_szHintLine;
};
const AO_WordLines* AO_FindWordLines(int p_iPosition, const char* p_szWord);

// The 0-based slider position whose words hold the answer word (without
// regard to case or outer blanks), whichever of them is shown; -1 when no
// shown position holds it.
int AO_AnswerSlot(const AO_DataSetManager::AO_Question& p_rQuestion);

// The first of the three positions (1-based) that flash around a 0-based
// right slot on the second wrong slider answer.
int AO_FlashAroundFirst(int p_iCorrectSlot);

// Whether this wrong slider answer (1-based count) gives the question up.
inline bool AO_SliderGivesUp(int p_iWrongCount)
{
    return p_iWrongCount >= 4;
}

// Shelf places of picked apples: greens fill 0..4 then 9..5, reds 5..9 then
// 4..0; without greens on the tree the reds take the green order.
class AO_Shelf {
public:
    void Reset(int p_iGreenOnTree);
    // The place (0..9) for the next apple of that colour; -1 when the shelf
    // has no place left for it.
    int Take(bool p_bGreen);

private:
    int m_iGreenTaken = 0;
    int m_iRedTaken = 0;
    bool m_bRedsInGreenOrder = false;
};

// The fraction boxes of one question.
struct AO_FractionBoxes {
    static const int MAX_DRAWN = AO_DataSetManager::MAX_WRONG_FRACTIONS;
    char m_lNum[AO_DataSetManager::MAX_BOXES][8];
    char m_lDenom[AO_DataSetManager::MAX_BOXES][8];
    int m_iBoxes;       // boxes taking part, 1..5
    int m_iCorrectBox;  // 0-based
    bool m_bAskGreen;
    int m_iAttempts;  // draws made to fill the wrong boxes
    // The drawn-entry record: numbers drawn since it was last full.
    int m_lDrawn[MAX_DRAWN];
    int m_iDrawnCount;
};

// Fills the boxes: wrong fractions drawn from the question's list (never the
// right numerator; distinct numerators while the data allows), then the right
// box, rand() modulo the box count, gets the right fraction.
void AO_FillFractionBoxes(const AO_DataSetManager::AO_Question& p_rQuestion, AO_FractionBoxes& p_rBoxes);

// Draws a number 1..p_iCount not drawn since the record was last full.
int AO_DrawEntry(int p_iCount, int* p_pDrawn, int& p_iDrawnCount);

// The picture lesson of a data-set record: 0..4 (records 4 and 5 share 4);
// -1 starts nothing.
int AO_LessonForRecord(int p_iRecord);

// "Assess: slider=%s fraction=%s\n" with "WA" or "CA".
void AO_AssessText(char* p_pOut, unsigned p_uSize, bool p_bSliderWrong, bool p_bFractionWrong);

// Moves a sublevel number by a developer step, kept within 0..6.
int AO_StepSublevel(int p_iSublevel, int p_iStep);

}  // namespace zoq

#endif
