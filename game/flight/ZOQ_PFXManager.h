#pragma once
// The particle effects of a minigame's 2D scene in two lists: effects drawn
// behind the characters and effects drawn in front of them. The owner places,
// starts and stops the effects; the list creates, updates, draws and deletes
// them.
#include "ZUL_LinkedList.h"
#include "math/MATH_Fixed.h"

namespace pfx {
class Effect;
}

namespace zoq {

class ZOQ_PFXManager final {
public:
    ZOQ_PFXManager();
    // Not virtual: the owner deletes the manager as a ZOQ_PFXManager.
    ~ZOQ_PFXManager();
    ZOQ_PFXManager(const ZOQ_PFXManager&) = delete;
    ZOQ_PFXManager& operator=(const ZOQ_PFXManager&) = delete;

    // Creates a 2D effect from the file and appends it to one list; the
    // returned effect stays owned by the list. Null when the list is full.
    pfx::Effect* Add(const char* p_szPfxFile, bool p_bInFront);
    virtual void Update(math::Fixed p_fDt);
    virtual void UpdateInFront(math::Fixed p_fDt);
    // Queue the list's effects and draw the particles at once; true when the
    // list held any effect.
    virtual bool Render();
    virtual bool RenderInFront();
    // Deletes every effect of both lists; pointers the owner holds dangle.
    void ClearPFX();

    ZUL::LinkedList m_lBehind;
    ZUL::LinkedList m_lInFront;
};

}  // namespace zoq
