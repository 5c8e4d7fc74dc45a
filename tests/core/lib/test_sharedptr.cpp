/*
 * Checks reference-counted handles, calls through stored member functions, recursive locking and
 * thread launching. The pointer tests keep raw pointers beside the handles to read the count
 * inside the object, while a log that outlives the objects records when destructors ran. The lock
 * and launch tests pass a probe to a second thread and read the outcome only after a join or a
 * signalled condition.
 */
#include <gtest/gtest.h>

#include "ZUL_Functor.h"
#include "ZUL_SharedPtr.h"
#include "ZUL_Thread.h"

// The tests read an object's count after some of its handles went: GCC 12's
// optimised builds cannot tell that the count stayed above zero, so that the
// release did not delete it, and warn of a use after free that cannot happen.
// Popped at the end: the sources batched after this one keep the warning.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

namespace {

struct Log {
    int deleted = 0;
    int order = 0;
    int deletedAt[2] = {0, 0};
};

struct Res : ZUL::Shareable<Res> {
    // The id indexes the two-entry deletedAt, so it must be 0 or 1. The log must outlive the
    // object, because the destructor writes to it.
    Res(Log* p_pLog, int p_iId) : m_pLog(p_pLog), m_iId(p_iId) {}
    virtual ~Res()
    {
        ++m_pLog->deleted;
        m_pLog->deletedAt[m_iId] = ++m_pLog->order;
    }
    Log* m_pLog;
    int m_iId;
};

TEST(SharedPtr, CountsHandles)
{
    Log log;
    Res* r = new Res(&log, 0);
    EXPECT_EQ(r->m_iRefCount, 0);
    {
        ZUL::sptr<Res> a(r);
        EXPECT_EQ(r->m_iRefCount, 1);
        {
            ZUL::sptr<Res> b(a);
            ZUL::sptr<Res> c = a;
            EXPECT_EQ(r->m_iRefCount, 3);
        }
        EXPECT_EQ(r->m_iRefCount, 1);
        // The only handle is assigned to itself: releasing before taking the new reference would
        // drop the count from 1 to 0 and delete the object.
        a = a;
        EXPECT_EQ(r->m_iRefCount, 1);
        ZUL::sptr<Res> same(r);
        a = same;  // another handle to the same object
        EXPECT_EQ(r->m_iRefCount, 2);
        EXPECT_EQ(log.deleted, 0);
    }
    EXPECT_EQ(log.deleted, 1);
}

TEST(SharedPtr, AssignmentReleasesTheOldObjectFirst)
{
    Log log;
    Res* x = new Res(&log, 0);
    Res* y = new Res(&log, 1);
    ZUL::sptr<Res> a(x);
    ZUL::sptr<Res> b(y);
    struct Watch {
        static void Check(Log* p_pLog, Res* p_pY)
        {
            EXPECT_EQ(p_pLog->deleted, 1);
            EXPECT_EQ(p_pY->m_iRefCount, 2);
        }
    };
    // x drops from 1 to 0 and is deleted, while y goes from 1 to 2.
    a = b;
    Watch::Check(&log, y);
    EXPECT_EQ(log.deletedAt[0], 1);
    ZUL::sptr<Res> empty;
    empty.Release();
    EXPECT_FALSE(empty);
    b.Release();
    EXPECT_FALSE(b);
    EXPECT_EQ(y->m_iRefCount, 1);  // a manager holding the last handle sees 1
    a.Release();
    EXPECT_EQ(log.deleted, 2);
}

struct Phase {
    virtual ~Phase() {}
    virtual void Tick(int p_iArg) { m_iBase += p_iArg; }
    void Other(int p_iArg) { m_iOther += p_iArg; }
    int m_iBase = 0;
    int m_iOther = 0;
};
struct DerivedPhase : Phase {
    void Tick(int p_iArg) override { m_iDerived += p_iArg; }
    int m_iDerived = 0;
};

TEST(Functor, CallsTheStoredMethodWhileEnabled)
{
    DerivedPhase owner;
    TFunctor<Phase, int> off(&owner);
    off(1);
    off.Call(2);
    EXPECT_EQ(owner.m_iBase + owner.m_iOther + owner.m_iDerived, 0);

    TFunctor<Phase, int> f(&owner);
    f.SetMethod(&Phase::Other);
    // The second SetMethod replaces the first, so Other stays uncalled and Tick receives 3 + 4 =
    // 7.
    f.SetMethod(&Phase::Tick);
    f(3);
    f.Call(4);
    EXPECT_EQ(owner.m_iOther, 0);
    EXPECT_EQ(owner.m_iBase, 0);
    EXPECT_EQ(owner.m_iDerived, 7);  // the override of the dynamic class
    f.m_bEnabled = false;
    f(5);
    EXPECT_EQ(owner.m_iDerived, 7);
    TFunctor<Phase, int> on(&owner, &Phase::Other);
    on(6);
    EXPECT_EQ(owner.m_iOther, 6);
}

struct LockProbe {
    ZUL::Mutex* lock;
    int result = -1;
};

void* TryFromOtherThread(void* p_pArg)
{
    LockProbe* probe = static_cast<LockProbe*>(p_pArg);
    // The cast relies on the native mutex lying at the start of ZUL::Mutex. A recursive mutex lets
    // its owner lock again, so only a different thread can see that it is held.
    int r = pthread_mutex_trylock(reinterpret_cast<pthread_mutex_t*>(probe->lock));
    // A successful trylock is undone, so the probe leaves the mutex as it found it.
    if (r == 0) probe->lock->Unlock();
    probe->result = r;
    return nullptr;
}

int TryLockElsewhere(ZUL::Mutex& p_lock)
{
    LockProbe probe{&p_lock};
    pthread_t t;
    pthread_create(&t, nullptr, TryFromOtherThread, &probe);
    // The probe is on this stack, so the join must come before the result is read and the function
    // returns.
    pthread_join(t, nullptr);
    return probe.result;
}

TEST(Mutex, IsRecursive)
{
    ZUL::Mutex lock;
    EXPECT_EQ(lock.Lock(), 0);
    EXPECT_EQ(lock.Lock(), 0);
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_NE(TryLockElsewhere(lock), 0);
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_EQ(TryLockElsewhere(lock), 0);
}

struct LaunchProbe {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    void* seen = nullptr;
    bool done = false;
};
// The test does not join the launched thread, so the state shared with it has static storage. done
// is not reset, so it serves one launch.
LaunchProbe g_launch;

void Record(void* p_pArg)
{
    pthread_mutex_lock(&g_launch.m);
    g_launch.seen = p_pArg;
    g_launch.done = true;
    pthread_cond_signal(&g_launch.c);
    pthread_mutex_unlock(&g_launch.m);
}

TEST(Thread, LaunchPassesTheArgument)
{
    int marker = 0;
    ASSERT_EQ(ZUL::Thread::Launch(Record, &marker), 0);
    // Testing done under the mutex covers a thread that signals before the wait starts, and the
    // loop absorbs spurious wakeups.
    pthread_mutex_lock(&g_launch.m);
    while (!g_launch.done) pthread_cond_wait(&g_launch.c, &g_launch.m);
    pthread_mutex_unlock(&g_launch.m);
    EXPECT_EQ(g_launch.seen, &marker);
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
