#ifndef GFX_MUTEXLOCK_H
#define GFX_MUTEXLOCK_H

#include "ZUL_Thread.h"

namespace gfx {

// Holds a recursive lock of the texture managers for a scope, so every way
// out of a function releases it.
class MutexLock {
public:
    explicit MutexLock(ZUL::Mutex& p_mutex) : m_mutex(p_mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    ZUL::Mutex& m_mutex;
};

}  // namespace gfx

#endif
