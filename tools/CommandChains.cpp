/*
 * Runs chains of external commands on a pool of worker threads and hands the results back in the
 * order the chains were added. Adding a chain reserves its result slot and queues it; a worker
 * takes it, runs it in a temporary folder of its own and stores the outcome under the shared
 * mutex. After one chain fails, those still queued are dropped without being run.
 */
#include "tools/CommandChains.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/ToolFiles.h"

namespace ztool {

unsigned DefaultWorkers()
{
    if (const char* jobs = std::getenv("ZOQ_JOBS")) {
        // Only a whole positive number counts: "8x" is ignored, and "1000" is cut to 256.
        char* end = nullptr;
        const long n = std::strtol(jobs, &end, 10);
        if (end != jobs && *end == '\0' && n > 0) return unsigned(n < 256 ? n : 256);
    }
    // The cores this process may run on (taskset narrows them), as nproc
    // counts them.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    // This call may return 0 when the count is unknown.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

ChainRunner::ChainRunner(const std::string& p_sTemp, unsigned p_uiWorkers)
    : m_sTemp(p_sTemp), m_uiWorkers(p_uiWorkers > 0 ? p_uiWorkers : 1)
{
}

ChainRunner::~ChainRunner()
{
    // The threads must be joined before they are destroyed, or the program would be terminated.
    Cancel();
}

size_t ChainRunner::Add(CommandChain p_chain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The index is both the place in the results and the name of the temporary folder.
    const size_t index = m_results.size();
    m_results.emplace_back();
    m_pending.emplace_back(index, std::move(p_chain));
    // The workers start with the first chain: a title without sounds starts
    // no threads.
    while (m_threads.size() < m_uiWorkers) m_threads.emplace_back(&ChainRunner::Work, this);
    m_wake.notify_one();
    return index;
}

void ChainRunner::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bClosing || !m_pending.empty(); });
        if (m_pending.empty()) return;
        std::pair<size_t, CommandChain> job = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_bFailed) {
            // A dropped chain may be the last one Finish waits for, so it has to be woken here
            // too.
            m_done.notify_all();
            continue;
        }
        // Counted under the same lock that took the job, so Finish cannot see an empty queue while
        // a chain is about to start.
        ++m_uiRunning;
        lock.unlock();
        ChainResult result = RunChain(job.second, job.first);
        lock.lock();
        --m_uiRunning;
        if (!result.sError.empty()) m_bFailed = true;
        m_results[job.first] = std::move(result);
        m_done.notify_all();
    }
}

std::vector<ChainResult> ChainRunner::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending.empty() && m_uiRunning == 0; });
    std::vector<ChainResult> results;
    // Leaves the list empty, so the next chain added gets index 0 again.
    results.swap(m_results);
    return results;
}

void ChainRunner::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Queued chains are dropped, but those already running are waited for.
        m_pending.clear();
        m_bClosing = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    // No worker is left to read it now; clearing it lets a later Add start new threads.
    m_bClosing = false;
}

ChainResult ChainRunner::RunChain(const CommandChain& p_chain, size_t p_uiIndex) const
{
    ChainResult result;
    const std::string dir = m_sTemp + "/" + std::to_string(p_uiIndex);
    auto fail = [&](const std::string& p_sWhat) { result.sError = p_chain.sWhere + ": " + p_sWhat; };
    if (mkdir(dir.c_str(), 0700) != 0) {
        fail("cannot make the temporary folder " + dir);
        return result;
    }
    if (!p_chain.sInputName.empty()) {
        std::ofstream f(dir + "/" + p_chain.sInputName, std::ios::binary | std::ios::trunc);
        f << p_chain.sInputText;
        // Pushes buffered text out, so that a failed write shows in the check below.
        f.flush();
        if (!f) fail("cannot write " + p_chain.sInputName + " in the temporary folder");
    }
    for (const CommandStep& step : p_chain.steps) {
        if (!result.sError.empty()) break;
        const std::string out = dir + "/" + step.sOutput;
        // Without this, a file left by an earlier step of the same name could pass for this step's
        // output.
        std::remove(out.c_str());
        const int status = RunProgram(step.args, dir);
        if (status != 0 || !ReadWhole(out, result.bytes) || result.bytes.empty())
            fail(step.args[0] + " failed (status " + std::to_string(status) + ")");
    }
    if (!result.sError.empty()) result.bytes.clear();
    // rmdir removes only an empty folder, so the files go first, after failures as well.
    for (const std::string& name : ListFolder(dir)) std::remove((dir + "/" + name).c_str());
    rmdir(dir.c_str());
    return result;
}

}  // namespace ztool
