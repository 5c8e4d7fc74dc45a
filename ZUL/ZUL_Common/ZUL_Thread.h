#ifndef ZUL_THREAD_H
#define ZUL_THREAD_H

#include <pthread.h>

namespace ZUL {

// Recursive lock: the holder may take it again and it is free after as many
// Unlock calls as Lock calls.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    int Lock();
    int Unlock();

private:
    pthread_mutex_t m_mutex;
};

// Runs a plain function once on a new, detached thread.
class Thread {
public:
    typedef void (*Function)(void*);
    // Returns the result of pthread_create (0 on success).
    static int Launch(Function p_fnFunction, void* p_pArgument);
};

void* ThreadThunk(void* p_pRecord);

}  // namespace ZUL

#endif
