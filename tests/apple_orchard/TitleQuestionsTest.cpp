// Every question of the title's orchard data set, in the app: for each
// sublevel of the curriculum the questions of its record are set up in turn.
// Part A: the right position is the one among whose words the answer word is;
// every word it may show is judged right by touch (the voice reading the word
// shown, by the word table), and the d-pad and A judge
// the right position right and every other shown position wrong. Part B: the
// right box holds the asked colour's share of the tree (count over all apples,
// which is the question's fraction), and each box offered is judged by it.
// Every answer is logged with the question's id.
#include <strings.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "OrchardStateFixture.h"
#include "audio/old/AUD_Sound.h"
#include "minigames/apple_orchard/AO_Rules.h"

namespace orchardtest {
namespace {

using zoq::AppleOrchardState;

// The line that reads each slider word, by the word's position (1..5).
struct WordLine {
    int position;
    const char* word;
    const char* line;
};
const WordLine kWordLines[] = {
    {1, "impossible", "DAT_APPLE_Q1_IMPOSSIBLE"},
    {1, "no chance", "DAT_APPLE_Q1_NOCHANCE"},
    {1, "0percent", "DAT_APPLE_Q1_0PC"},
    {2, "unlikely", "DAT_APPLE_Q1_UNLIKELY"},
    {2, "possible", "DAT_APPLE_Q1_POSSIBLE"},
    {3, "50-50", "DAT_APPLE_Q1_5050"},
    {3, "equally likely", "DAT_APPLE_Q1_EQUALLYLIKELY"},
    {3, "50percent", "DAT_APPLE_Q1_50PC"},
    {4, "likely", "DAT_APPLE_Q1_LIKELY"},
    {4, "probable", "DAT_APPLE_Q1_PROBABLE"},
    {5, "certain", "DAT_APPLE_Q1_CERTAIN"},
    {5, "sure", "DAT_APPLE_Q1_SURE"},
    {5, "definite", "DAT_APPLE_Q1_DEFINITE"},
    {5, "100percent", "DAT_APPLE_Q1_100PC"},
};

std::string LineOf(int p_iPosition, const std::string& p_sWord)
{
    for (const WordLine& w : kWordLines)
        if (w.position == p_iPosition && strcasecmp(w.word, p_sWord.c_str()) == 0) return w.line;
    return "";
}

class OrchardTitleQuestions : public OrchardStateTest {
protected:
    void StopVoice() { GD()->m_pSounds[GameData::CH_VOICE]->StopIfPlaying(); }
    // Sets up question p_iNumber (0-based) of the record the sublevel asks
    // from, as Part A waits for its answer; a review sublevel draws its record
    // at every set-up, so the set-up is repeated until it is this walk's one.
    void SetUpQuestion(int p_iNumber)
    {
        for (int i = 0; i < 100; ++i) {
            m_pAO->m_bAutoLevellingOff = true;  // the record's questions in order, none assessed
            m_pAO->SetOrderedQuestion(p_iNumber);
            m_pAO->UpdateQuestions(math::Fixed(0));
            if (m_iRecord < 0 || m_pAO->m_iCurrSubLevelIndex == m_iRecord) break;
            standin::AdvanceClock(1000);  // the review draw is seeded with the clock's milliseconds
        }
        ASSERT_TRUE(m_iRecord < 0 || m_pAO->m_iCurrSubLevelIndex == m_iRecord);
        m_pAO->StopStep();
        m_pAO->m_bInputAllowed = true;
        m_pAO->m_bCheckAfterWord = false;
        StopVoice();
    }
    // Touches the position and runs until its word has been judged; the
    // line that read the word is kept in m_sSpoken.
    void QuickTouchSlot(int p_iSlot)
    {
        Event("slider_slot_ontouch", p_iSlot);
        m_sSpoken = GD()->m_pSounds[GameData::CH_VOICE]->m_szName;
        for (int i = 0; i < 400 && (m_pAO->m_bCheckAfterWord || m_pAO->WaitingToJudgeWord()); ++i) {
            StopVoice();
            Frame();
        }
    }
    int ActivityCount(const std::string& p_sText) const
    {
        const std::string log = ActivityLog();
        int n = 0;
        for (size_t at = log.find(p_sText); at != std::string::npos; at = log.find(p_sText, at + 1)) ++n;
        return n;
    }
    int m_iRecord = -1;
    std::string m_sSpoken;
};

TEST_F(OrchardTitleQuestions, EveryQuestionIsJudgedByItsOwnPositionAndFraction)
{
    AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    std::set<std::pair<int, int>> asked;
    for (int sub = 0; sub < 7; ++sub) {
        ao->m_pLevelMgr->ForceSublevel(sub);
        m_iRecord = -1;
        SetUpQuestion(0);
        m_iRecord = ao->m_iCurrSubLevelIndex;
        const auto& rec = ao->m_lAOSublevels[m_iRecord];
        for (int n = 0; n < rec.m_iNumQuestions; ++n) {
            SetUpQuestion(n);
            ASSERT_EQ(m_iRecord, ao->m_iCurrSubLevelIndex);
            ASSERT_EQ(rec.m_iFirstQuestion + n, ao->m_iQuestionIndex);
            asked.insert({rec.m_iFirstQuestion, n});
            const auto& q = Question();
            const std::string where = std::string("sublevel ") + zoq::AO_SublevelName(sub) + " question " +
                                      std::to_string(n) + " (" + q.m_sCA_A + ", " + q.m_sCA_B + ")";
            const std::string id = "question=" + std::to_string(13 + sub) + " ";

            // Part A. Each shown word is one of its position's words.
            const int right = RightSlot(q);
            ASSERT_GE(right, 0) << where;
            EXPECT_EQ(right, ao->m_iCorrectSlot) << where;
            for (int k = 0; k < AppleOrchardState::SLOTS; ++k) {
                const std::string shown = SlotWord(k);
                if (shown.empty()) continue;
                bool listed = false;
                for (int w = 0; w < std::atoi(q.m_lSliderOptions[k].m_sNumWords); ++w)
                    listed = listed || shown == q.m_lSliderOptions[k].m_lWords[w];
                EXPECT_TRUE(listed) << where << " position " << k + 1 << " shows " << shown;
            }
            // Every word the right position may show, by touch.
            const auto& opt = q.m_lSliderOptions[right];
            for (int w = 0; w < std::atoi(opt.m_sNumWords); ++w) {
                SetUpQuestion(n);
                ao->ShowWord(right, opt.m_lWords[w]);
                const int before = CountLogged("Correct Part 1");
                const int logged = ActivityCount("CorrectAnswer " + id + "text=\"slider\"");
                QuickTouchSlot(right);
                // The voice reads the word shown, from the word table.
                EXPECT_EQ(LineOf(right + 1, opt.m_lWords[w]), m_sSpoken) << where << " showing " << opt.m_lWords[w];
                EXPECT_EQ(before + 1, CountLogged("Correct Part 1")) << where << " showing " << opt.m_lWords[w];
                EXPECT_EQ(logged + 1, ActivityCount("CorrectAnswer " + id + "text=\"slider\"")) << where;
            }
            // By the d-pad and A: the right position right, every other shown one wrong.
            for (int k = 0; k < AppleOrchardState::SLOTS; ++k) {
                SetUpQuestion(n);
                if (SlotWord(k).empty()) continue;
                for (int i = 0; i < 8 && ao->m_iSelectedSlot != k; ++i) {
                    Press(Quendrix::Tavu::kButtonRight);
                    Frame();
                }
                ASSERT_EQ(k, ao->m_iSelectedSlot) << where;
                const char* verdict = k == right ? "Correct Part 1" : "WRONG Part 1";
                const int before = CountLogged(verdict);
                Press(Quendrix::Tavu::kButtonA);
                Frame();
                EXPECT_EQ(before + 1, CountLogged(verdict)) << where << " position " << k + 1 << " by the d-pad";
            }
            // Every other shown position by touch: wrong.
            for (int k = 0; k < AppleOrchardState::SLOTS; ++k) {
                if (k == right) continue;
                SetUpQuestion(n);
                if (SlotWord(k).empty()) continue;
                const int before = CountLogged("WRONG Part 1");
                const int logged = ActivityCount("WrongAnswer " + id + "text=\"slider\"");
                const std::string shown = SlotWord(k);
                QuickTouchSlot(k);
                EXPECT_EQ(LineOf(k + 1, shown), m_sSpoken) << where << " position " << k + 1 << " showing " << shown;
                EXPECT_EQ(before + 1, CountLogged("WRONG Part 1")) << where << " position " << k + 1;
                EXPECT_EQ(logged + 1, ActivityCount("WrongAnswer " + id + "text=\"slider\"")) << where;
            }

            // Part B: the question's fraction is the asked colour's count over
            // all apples of the tree.
            SetUpQuestion(n);
            const int total = q.m_iGreenApples + q.m_iRedApples;
            int num = -1, den = -1;
            ASSERT_EQ(2, std::sscanf(q.m_sCA_B, "%d/%d", &num, &den)) << where;
            EXPECT_EQ(total, den) << where;
            EXPECT_TRUE(num == q.m_iGreenApples || num == q.m_iRedApples) << where;
            const auto& boxes = ao->m_Boxes;
            ASSERT_TRUE(boxes.m_iCorrectBox >= 0 && boxes.m_iCorrectBox < boxes.m_iBoxes) << where;
            EXPECT_EQ(num, std::atoi(boxes.m_lNum[boxes.m_iCorrectBox])) << where;
            EXPECT_EQ(den, std::atoi(boxes.m_lDenom[boxes.m_iCorrectBox])) << where;
            for (int b = 0; b < boxes.m_iBoxes; ++b) {
                SetUpQuestion(n);
                ao->m_iPart = 2;
                ao->m_iStage = 2;
                const bool isRight = std::atoi(ao->m_Boxes.m_lNum[b]) * den == num * std::atoi(ao->m_Boxes.m_lDenom[b]);
                EXPECT_EQ(isRight, b == ao->m_Boxes.m_iCorrectBox) << where << " box " << b;
                const char* verdict = isRight ? "Correct Part 2" : "WRONG Part 2";
                const std::string kind = std::string(isRight ? "CorrectAnswer " : "WrongAnswer ") + id;
                const int before = CountLogged(verdict);
                const int logged = ActivityCount(kind + "text=\"fraction\"");
                Event("optionbox_touched", b);
                EXPECT_EQ(before + 1, CountLogged(verdict)) << where << " box " << b;
                EXPECT_EQ(logged + 1, ActivityCount(kind + "text=\"fraction\"")) << where << " box " << b;
            }
        }
    }
    int total = 0;
    for (int r = 0; r < zoq::AO_DataSetManager::MAX_SUBLEVELS; ++r) {
        const auto& rec = ao->m_lAOSublevels[r];
        for (int n = 0; n < rec.m_iNumQuestions; ++n, ++total)
            EXPECT_EQ(1u, asked.count({rec.m_iFirstQuestion, n})) << "record " << r << " question " << n;
    }
    EXPECT_GT(total, 0);
}

}  // namespace
}  // namespace orchardtest
