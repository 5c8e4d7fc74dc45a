// The apple-orchard picture tutorial: a lesson of cupcakes on plates that
// shows what the slider's words mean, step by timed step.
#include "AppleOrchardState.h"
#include "gui/GUI_View.h"
#include "math/MATH_Vec2D.h"

namespace zoq {

namespace {

// One step of a picture lesson.
struct LessonStep {
    float m_fWait;    // seconds after the previous step that acted
    bool m_bAny;      // the wait counts while a voice line plays too
    int m_iFlash;     // slider position 1..5 to flash, 0 none
    bool m_bClosing;  // a closing flash: only a shown position flashes
    int m_iPlate;     // 1 show the plate, 2 hide it
    const char* m_szLine;
};

// Each row is one step and its order is the order of play; every wait is relative, so changing one
// moves all the later steps with it. The first row has a wait of 0 and RunLesson does not test it
// at all.
const LessonStep kLesson11[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X1_STEP1_1"},
    {0.7f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X1_STEP1_2"},
    {0.7f, false, 0, false, 1, nullptr},
    {0.7f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X1_STEP2_1"},
    {1.0f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X1_STEP3_1"},
    {1.0f, true, 1, true, 0, nullptr},
    {4.25f, true, 5, true, 0, nullptr},
};
const LessonStep kLesson12[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_1"},
    {1.5f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_2"},
    {1.5f, false, 0, false, 1, nullptr},
    {1.5f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X2_STEP2_1"},
    {2.0f, false, 0, false, 2, nullptr},
    {0.5f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X2_STEP3_1"},
    {2.0f, true, 1, true, 0, nullptr},
    {12.0f, true, 5, true, 0, nullptr},
};
// Three slider positions are introduced here, 5, 1 and 3, each with its own line. The closing
// flashes come about 0.25, 5.25 and 9.75 seconds after the last line starts, since each wait runs
// from the step before: 0.25, then + 5.0, then + 4.5.
const LessonStep kLesson21[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_1"},
    {0.7f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_2"},
    {0.7f, false, 3, false, 0, "MG_APPLE_DYNTUT_1X3_STEP1_3"},
    {0.7f, false, 0, false, 1, nullptr},
    {0.6f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X3_STEP2_1"},
    {0.25f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X3_STEP3_1"},
    {0.25f, true, 1, true, 0, nullptr},
    {5.0f, true, 5, true, 0, nullptr},
    {4.5f, true, 3, true, 0, nullptr},
};
// A single line covers all three opening flashes here. The second and third have m_bAny set so
// they fall while it is still being spoken, about 4.4 and 4.4 + 3.0 = 7.4 seconds after it starts.
const LessonStep kLesson22[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_2X2_STEP1_1"},
    {4.4f, true, 1, false, 0, nullptr},
    {3.0f, true, 3, false, 0, nullptr},
    {0.75f, false, 0, false, 1, nullptr},
    {0.75f, true, 0, false, 0, "MG_APPLE_DYNTUT_2X2_STEP2_1"},
    {0.75f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_2X2_STEP3_1"},
    {0.25f, true, 1, true, 0, nullptr},
    {6.9f, true, 5, true, 0, nullptr},
    {7.0f, true, 3, true, 0, nullptr},
};
const LessonStep kLesson32[] = {
    {0, false, 4, false, 0, "MG_APPLE_DYNTUT_3X2_STEP1_1"},
    {0.75f, false, 2, false, 0, "MG_APPLE_DYNTUT_3X2_STEP1_2"},
    {0.75f, false, 0, false, 1, nullptr},
    {0.75f, true, 0, false, 0, "MG_APPLE_DYNTUT_3X2_STEP2_1"},
    {0.75f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_3X2_STEP3_1"},
    {0.4f, true, 1, true, 0, nullptr},
    {5.05f, true, 3, true, 0, nullptr},
    {6.0f, true, 5, true, 0, nullptr},
};

struct Lesson {
    const LessonStep* m_pSteps;
    int m_iCount;
    int m_iBlue;  // cupcakes 1..m_iBlue are blue
};
// Indexed by m_iLesson, so the order must match the numbers AO_LessonForRecord gives out. The step
// counts come from sizeof, so a lesson can gain or lose rows without a change here.
const Lesson kLessons[5] = {
    {kLesson11, sizeof kLesson11 / sizeof kLesson11[0], 0}, {kLesson12, sizeof kLesson12 / sizeof kLesson12[0], 0},
    {kLesson21, sizeof kLesson21 / sizeof kLesson21[0], 5}, {kLesson22, sizeof kLesson22 / sizeof kLesson22[0], 5},
    {kLesson32, sizeof kLesson32 / sizeof kLesson32[0], 2},
};

}  // namespace

// Chooses the lesson for the current sublevel and hands over to RunLesson. A negative lesson
// number means there is none: the tutorial flag is cleared and neither the input nor the step is
// touched.
void AppleOrchardState::DynamicTutorial(math::Fixed)
{
    m_iLesson = AO_LessonForRecord(m_iCurrSubLevelIndex);
    if (m_iLesson < 0) {
        m_bTutorialActive = false;
        return;
    }
    // The input stays locked for the whole lesson; RunLesson gives it back once the steps are done
    // and the voice is silent.
    m_bInputAllowed = false;
    SetStep(&AppleOrchardState::RunLesson);
}

// Carries out at most one step of the lesson per call. m_iStep is the position in the table, and
// it moves on only after a step has acted, so a call that comes too early changes nothing.
void AppleOrchardState::RunLesson(math::Fixed)
{
    const Lesson& rLesson = kLessons[m_iLesson];
    if (m_iStep >= rLesson.m_iCount) {
        // The last step: the lesson rests here once its lines have ended.
        if (VoicePlaying()) return;
        m_bTutorialActive = false;
        m_bHintAllowed = m_bInputAllowed = true;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    const LessonStep& rStep = rLesson.m_pSteps[m_iStep];
    // The opening step waits for nothing and prepares the scene: cupcakes are moved onto their
    // plates, put back to the plain look and hidden. Without the reset, blue cupcakes from an
    // earlier lesson would still be blue in one that has none.
    if (m_iStep == 0) {
        for (int i = 0; i < APPLES; ++i) {
            if (m_lPlates[i] != nullptr && m_lCupcakes[i] != nullptr)
                m_lCupcakes[i]->SetPos(math::Vec2D(m_lPlates[i]->m_vPos.x, m_lPlates[i]->m_vPos.y));
            PlayAnim(m_lCupcakes[i], "normal_cupcake");
            Show(m_lCupcakes[i], false);
        }
    } else if (!StepWait(math::Fixed(rStep.m_fWait), rStep.m_bAny)) {
        // Neither the step number nor the timer is changed here, so the next call tests the same
        // step again.
        return;
    }
    // Positions count from 1 and m_lSlotShown from 0, so a closing flash of position 5 looks at
    // entry 4. When that entry is not shown the flash is left out, but the step still counts as
    // done and the next wait starts from it.
    if (rStep.m_iFlash > 0 && (!rStep.m_bClosing || m_lSlotShown[rStep.m_iFlash - 1])) FlashSlot(rStep.m_iFlash);
    if (rStep.m_iPlate == 1) {
        Show(m_pTutorialRoot, true);
        for (int i = 0; i < APPLES; ++i) {
            Show(m_lCupcakes[i], true);
            // With m_iBlue at 2, cupcakes 0 and 1 turn blue and the others keep the plain look
            // given in the first step.
            if (i < rLesson.m_iBlue) PlayAnim(m_lCupcakes[i], "normal_cupcake_blue");
        }
    } else if (rStep.m_iPlate == 2) {
        Show(m_pTutorialRoot, false);
        for (gui::View* pCake : m_lCupcakes) Show(pCake, false);
    }
    if (rStep.m_szLine != nullptr) Voice(rStep.m_szLine);
    // Restarted only when a step has acted, which is what makes every wait in the tables relative
    // to the step before.
    m_fStepTimer = 0;
    ++m_iStep;
}

}  // namespace zoq
