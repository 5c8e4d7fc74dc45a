#pragma once
// A shareable object that counts its own deletions: tests of containers of
// shared pointers check that every element is released exactly once.
#include "ZUL_SharedPtr.h"

namespace libtest {

struct Counted : ZUL::Shareable<Counted> {
    explicit Counted(int* p_pDeleted) : m_pDeleted(p_pDeleted) {}
    virtual ~Counted() { ++*m_pDeleted; }
    int* m_pDeleted;
};

}  // namespace libtest
