#ifndef DAE_ARRAY_H
#define DAE_ARRAY_H

// The growable array of the packed model: a ZUL::List (step 64, on the
// current heap) that can also be sized to a count in one step, as the reader
// sizes each list before filling it.

#include <cstdint>

#include "ZUL_List.h"

namespace gfx {
namespace collada {

template <class T>
class Array : public ZUL::List<T> {
public:
    Array() : ZUL::List<T>(64, nullptr) {}

    // The count becomes p_uCount; new elements are value-initialised. False,
    // with the list unchanged, when the memory cannot be had.
    bool Resize(uint32_t p_uCount)
    {
        if (p_uCount > this->m_uCapacity && !this->Grow(p_uCount - this->m_uCapacity)) return false;
        for (uint32_t i = this->m_uCount; i < p_uCount; ++i) this->m_pData[i] = T();
        this->m_uCount = p_uCount;
        return true;
    }
};

}  // namespace collada
}  // namespace gfx

#endif
