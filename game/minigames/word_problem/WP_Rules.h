#ifndef GAME_MINIGAMES_WORD_PROBLEM_WP_RULES_H
#define GAME_MINIGAMES_WORD_PROBLEM_WP_RULES_H

#include "WP_DataSetManager.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

// The word game's rules that need no screen: curriculum sublevel names and
// their data-set records, equations, the draw of wrong answers and of the
// right bubble's place, the places of gems in a pile, and the names of the
// characters' lines by journey.

namespace zoq {

static const int WP_CURRICULUM_SUBLEVELS = 11;
static const int WP_QUESTION_ID_BASE = 37;
static const int WP_QUESTIONS_PER_VISIT = 3;
static const int WP_NO_WRONG_BADGE = 10;
static const int WP_TRACKER_TO_2_2 = 46;
static const int WP_TRACKER_TO_3_2 = 47;
static const int WP_PILE_GEMS = 20;
// The rows a pile fills in its own row length: three and the fourth.
static const int WP_PILE_ROWS = 4;
static const int WP_PILES = 6;
static const int WP_GEMS = WP_PILES * WP_PILE_GEMS;
// Records of the quantity-word and percentage questions.
static const int WP_RECORD_QTY = 6;
static const int WP_RECORD_PERCENT = 7;

extern const char* const kWPSublevelsList[WP_CURRICULUM_SUBLEVELS];

// The name of curriculum sublevel p_iSublevel; numbers outside 0..10 are kept
// to the nearest name.
const char* WP_SublevelName(int p_iSublevel);

// The data-set record of a curriculum sublevel name; the review sublevels
// ("2.1", "3.1", "3.4") draw one with rand().
int WP_SublevelDatasetIndex(const char* p_szName);

// A record with no question falls back to the nearest earlier one that has
// some, else the first later one; -1 when the data set has no question at all.
int WP_UsableRecord(const WP_DataSetManager::WP_Sublevel* p_pSublevels, int p_iRecord);

// Operators of an equation.
enum WP_Operator { WP_OP_NONE = 0, WP_OP_PLUS = 1, WP_OP_MINUS = 2, WP_OP_TIMES = 3, WP_OP_DIVIDE = 4 };

struct WP_Equation {
    int m_iOperator;  // WP_Operator
    int m_iFirst;
    int m_iSecond;
    bool m_bValid;  // an operator with "=" after it
};

// Reads an equation by its first 9 characters, trimmed: the operator is the
// first of "+", "-", "*", "/" found (tested in that order), the operands the
// numbers before it and between it and "=".
WP_Equation WP_ParseEquation(const char* p_szText);

// Draws an index 1..p_iN not among the first p_iCount of p_pValues, records
// it, and empties the record once it holds p_iN (or p_iCapacity) entries.
// After 40 rejected draws the index is 1. p_iN below 1 gives 1.
int WP_GrabRandomIndex(int p_iN, int& p_iCount, int* p_pValues, int p_iCapacity);

// The two wrong answers (1..p_iWrong) of a question with p_iWrong wrong
// answers: with two, 1 + rand() % 2 and the other; else two draws of
// WP_GrabRandomIndex over one record.
void WP_DrawWrongAnswers(int p_iWrong, int& p_iFirst, int& p_iSecond);

// The answers (indexes into the question) of bubbles 0..2 for the right
// answer at place p_iPlace (1..3); returns the right bubble. A place outside
// 1..3 is taken as 1.
int WP_PlaceAnswers(int p_iPlace, int p_iWrong1, int p_iWrong2, int* p_pAnswers);

// Gem layout constants of a screen mode, and the scales the gems and the
// signs are drawn at there.
struct WP_PileSpacing {
    math::Fixed m_fSpacing;
    math::Fixed m_fRowOffset;     // second and third rows
    math::Fixed m_fFourthOffset;  // fourth row
    math::Fixed m_fScale;         // of the gem pictures
    math::Fixed m_fSignScale;     // of the sign pictures: a whole number
};
WP_PileSpacing WP_SpacingForScreen(int p_iScreenMode);

// The place of gem p_iGem of a pile relative to its spot (p_iPerRow gems a row
// in the first three rows, the rest in the fourth).
math::Vec2D WP_GemOffset(int p_iGem, int p_iPerRow, const WP_PileSpacing& p_rSpacing);

// Which side of a pile its sign stands on: an equation's first pile has it on
// its right, the second on its left; a bag has none.
enum WP_SignSide { WP_SIGN_LEFT = -1, WP_SIGN_NONE = 0, WP_SIGN_RIGHT = 1 };

// The place of gem p_iGem of a pile of p_iCount gems. A pile that four rows of
// p_iPerRow hold is laid out as WP_GemOffset lays it. A larger one would run
// its fourth row under its sign and past the screen's edge: it takes rows one
// gem longer, filled left to right in the same row heights (and further rows
// below the fourth), its column nearest the sign where the narrower pile's
// nearest column stands, so that it widens away from its sign.
math::Vec2D WP_PileGemOffset(int p_iGem, int p_iCount, int p_iPerRow, int p_iSignSide,
                             const WP_PileSpacing& p_rSpacing);

// ---- quantity words -----------------------------------------------------------

struct WP_QtyWord {
    const char* m_szWord;
    const char* m_szReadLine;
    const char* m_szWrongLine;
    const char* m_szTutorialLine;
    int m_iShown;
    int m_iAnimate;
};
// The entry of a description (compared case-sensitively) in the list of
// record 6 or 7; null for other records and words outside the list.
const WP_QtyWord* WP_FindQtyWord(int p_iRecord, const char* p_szDescription);

// ---- question reading -----------------------------------------------------------

struct WP_ReaderLines {
    const char* m_szOpening;
    const char* m_szAfterAIsOne;
    const char* m_szAfterA;
    const char* m_szAfterBIsOne;
    const char* m_szAfterB;
    const char* m_szOperator;
    float m_fSignDelay;
    const char* m_szEndLine;  // debug line, or null
    bool m_bAnswerDuringB;    // answers accepted while B is still spoken
};
// The lines of the equation reader of a record 0..5; null for others.
const WP_ReaderLines* WP_ReaderForRecord(int p_iRecord);

struct WP_TutorialLine {
    const char* m_szLine;
    bool m_bQueued;
};
// The one-line picture tutorial of a record 0..5; null for others.
const WP_TutorialLine* WP_TutorialForRecord(int p_iRecord);

// ---- character lines by journey (1..6) ------------------------------------------

// "LUMB", "NIBR", "CORV", "SKAR" by journey; null outside 1..6.
const char* WP_CharCode(int p_iJourney);
// Each writes the line into p_pOut (at least 64 bytes) and returns false when
// the journey (or step) has none.
bool WP_IntroHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep);
bool WP_IntroDopplerLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep);
bool WP_SetupLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep);
bool WP_ExchangeHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney);
// Variant 1..3 of the doppelganger's exchange line and 2..4 of the host's.
bool WP_ExchangeDopplerVariant(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iVariant);
bool WP_ExchangeHostVariant(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iVariant);
// The closing lines: p_iScene 2 the run-off, 3 the puff.
bool WP_ClosingDopplerLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iScene);
bool WP_ClosingHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iScene);

// The rotation of the exchange variants: the doppelganger's variant (1..3)
// then the host's (2..4), each moving the counter on (kept within 0..2).
int WP_NextDopplerVariant(int& p_iCounter);
int WP_NextHostVariant(int& p_iCounter);

// The gem shown at the end of a visit: journeys 3 and 4 swap theirs.
int WP_RewardGem(int p_iJourney);
// The badges earned at the journey's last step (up to two; 0 fills the rest);
// returns their number.
int WP_JourneyBadges(int p_iJourney, int* p_pBadges);

// Moves a sublevel number by a developer step, kept within 0..10.
int WP_StepSublevel(int p_iSublevel, int p_iStep);

}  // namespace zoq

#endif
