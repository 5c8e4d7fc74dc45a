#ifndef GAME_FRONTEND_FRONTEND_H
#define GAME_FRONTEND_FRONTEND_H

// What the front-end screens share: loading a screen's layout, finding the
// sprites in it, the fade on entry, the clamped time step and the delayed
// call that runs a member function after a wait.
#include "shell/ZOQBaseState.h"
#include "ZUL_Functor.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
class ViewController;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// One frame at 30 frames a second: the longest step the animated menus take.
constexpr math::Fixed kMaxMenuStep = math::Fixed::FromRaw(2184);

math::Fixed ClampMenuStep(math::Fixed p_fDt);

// Clears the colour buffer to opaque black before a screen draws.
void ClearScreenToBlack();

// The layout's top view with the controller attached and its "background"
// moved for the screen mode; null (with a log line) when the file has none.
gui::View* LoadScreenView(const char* p_szPath, gui::ViewController* p_pController,
                          const char* p_szBackground = "background");

// The sprite of the sprite view of that name under the root; null when there
// is no such view or it is not a sprite view.
vornak::Sprite* GetVornakSprite(gui::View* p_pRoot, const char* p_szName);

// A named view the screen needs; a missing one is logged (once per lookup)
// and given as null, so callers skip it.
gui::View* FindScreenView(gui::View* p_pRoot, const char* p_szName, const char* p_szScreen);

// Null-safe sprite helpers.
void PlaySpriteAnim(vornak::Sprite* p_pSprite, const char* p_szAnim);
// Plays the animation while keeping the sprite's current frame number.
void PlaySpriteAnimKeepFrame(vornak::Sprite* p_pSprite, const char* p_szAnim);
// Whether the sprite is paused or its play-once animation has finished; a
// missing sprite counts as done so that no sequence waits on it forever.
bool SpriteDone(const vornak::Sprite* p_pSprite);
const char* SpriteAnimName(const vornak::Sprite* p_pSprite);

// The fade policies on entry.
// Options, badges, credits, micromods: never fade; show at once if faded out.
void ApplyNoFadePolicy(ZOQBaseState* p_pState);
// Main menu, journey select: fade in after a screen that faded out, appear
// at once after one that left without a fade.
void ApplyKeptFadePolicy(ZOQBaseState* p_pState);

// The wait record of a screen's delayed call: after the delay, the functor
// that carries it is rebound to the target, which then runs once a frame
// until it rebinds or stops the functor itself.
template <class State>
struct DelayedCall {
    typedef void (State::*Target)(math::Fixed);
    math::Fixed m_fRemaining = math::Fixed(0);
    Target m_pTarget = nullptr;
    TFunctor<State, math::Fixed>* m_pFunctor = nullptr;

    void Start(math::Fixed p_fDelay, Target p_pTarget, TFunctor<State, math::Fixed>* p_pFunctor,
               typename TFunctor<State, math::Fixed>::Method p_pWaiter)
    {
        m_fRemaining = p_fDelay;
        m_pTarget = p_pTarget;
        m_pFunctor = p_pFunctor;
        if (m_pFunctor != nullptr) m_pFunctor->SetMethod(p_pWaiter);
    }
    void Update(math::Fixed p_fDt)
    {
        m_fRemaining = m_fRemaining - p_fDt;
        if (m_fRemaining > math::Fixed(0)) return;
        if (m_pFunctor != nullptr) m_pFunctor->SetMethod(m_pTarget);
    }
};

}  // namespace zoq

#endif
