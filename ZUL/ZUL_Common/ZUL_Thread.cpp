/*
 * Wraps a pthread mutex and starts detached threads. Launch packs the function and its argument
 * into a heap record and passes it to ThreadThunk, which unpacks it on the new thread and runs the
 * function there.
 */
#include "ZUL_Thread.h"

#include <sched.h>

namespace ZUL {

namespace {
struct ThreadStart {
    Thread::Function function;
    void* argument;
};
}  // namespace

Mutex::Mutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_mutex);
}

int Mutex::Lock()
{
    return pthread_mutex_lock(&m_mutex);
}

int Mutex::Unlock()
{
    return pthread_mutex_unlock(&m_mutex);
}

int Thread::Launch(Function p_fnFunction, void* p_pArgument)
{
    // The record is on the heap because Launch may return before the new thread has read it. Once
    // the thread exists ThreadThunk owns the record; Launch deletes it only when pthread_create
    // fails.
    ThreadStart* record = new ThreadStart{p_fnFunction, p_pArgument};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    sched_param param = {};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &param);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    pthread_attr_setstacksize(&attr, 0x20000);
    // Nothing joins the thread, so it is started detached and its resources go
    // back to the system when it ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int result = pthread_create(&thread, &attr, ThreadThunk, record);
    pthread_attr_destroy(&attr);
    if (result != 0) delete record;
    return result;
}

void* ThreadThunk(void* p_pRecord)
{
    ThreadStart* record = static_cast<ThreadStart*>(p_pRecord);
    // Both fields are copied out first, so the record is already freed if the function ends the
    // thread itself.
    Thread::Function function = record->function;
    void* argument = record->argument;
    delete record;
    function(argument);
    pthread_exit(nullptr);
}

}  // namespace ZUL
