#ifndef GAME_MINIGAMES_WORD_PROBLEM_WP_POOFEFFECTS_H
#define GAME_MINIGAMES_WORD_PROBLEM_WP_POOFEFFECTS_H

#include "math/MATH_Fixed.h"

namespace pfx {
class Effect;
}

namespace zoq {

class ZOQ_PFXManager;

// The word game's own effect list (the doppelganger's puff), kept behind
// these few calls so the state needs nothing else of the list.
ZOQ_PFXManager* WP_NewPoofEffects();
pfx::Effect* WP_AddPoof(ZOQ_PFXManager* p_pList, const char* p_szFile);
void WP_UpdatePoofEffects(ZOQ_PFXManager* p_pList, math::Fixed p_fDt);
void WP_RenderPoofEffects(ZOQ_PFXManager* p_pList);
void WP_DeletePoofEffects(ZOQ_PFXManager* p_pList);

}  // namespace zoq

#endif
