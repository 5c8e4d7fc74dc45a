#pragma once
// A core kept busy, for the runs of the sound out loud that must hold on a
// busy machine: the game's core and the device's chosen from the cores this
// process may use, and a process that spins on the game's core.
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoq_test {

// The game's core and the device's: the last core this process may run on
// and the first (the same when there is only one).
inline void ChooseCores(int& p_rGame, int& p_rDevice)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof(set), &set);
    p_rGame = p_rDevice = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        if (p_rDevice < 0) p_rDevice = cpu;
        p_rGame = cpu;
    }
}

inline void PinTo(pid_t p_pid, int p_iCpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(p_iCpu, &set);
    sched_setaffinity(p_pid, sizeof(set), &set);
}

// A process that spins on one core until StopBusy, and ends with the process
// that started it, however that ends.
class BusyCore {
public:
    explicit BusyCore(int p_iCpu) : m_pid(fork())
    {
        if (m_pid != 0) return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        PinTo(0, p_iCpu);
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
    }
    ~BusyCore() { Stop(); }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

    void Stop()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

}  // namespace zoq_test
