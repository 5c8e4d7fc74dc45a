#ifndef ZOQ_TOOLS_COMMANDCHAINS_H
#define ZOQ_TOOLS_COMMANDCHAINS_H

// Runs chains of external programs side by side on worker threads. A chain
// is a few programs run one after another, each reading what the one before
// it wrote; each chain runs in a temporary folder of its own, so chains never
// see each other's files and can use the same relative names.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ztool {

struct CommandStep {
    std::vector<std::string> args;  // the program (found on PATH) and its arguments, no shell
    std::string sOutput;            // the file it writes in the chain's folder; must not be empty
};

struct CommandChain {
    std::string sWhere;                  // the source line that asked for it, for errors
    std::string sInputName, sInputText;  // a file written into the folder first (none when the name is empty)
    std::vector<CommandStep> steps;
};

struct ChainResult {
    std::vector<uint8_t> bytes;  // the last step's output
    std::string sError;          // "where: program failed (status N)"; empty when it ran or did not start
};

// How many chains to run at once when the caller does not say: ZOQ_JOBS when
// it is a positive number, else the cores this process may run on.
unsigned DefaultWorkers();

class ChainRunner {
public:
    // Folders for the chains are made under p_sTemp, which must exist.
    ChainRunner(const std::string& p_sTemp, unsigned p_uiWorkers);
    ~ChainRunner();
    ChainRunner(const ChainRunner&) = delete;
    ChainRunner& operator=(const ChainRunner&) = delete;

    // Queues a chain; it may start at once. Returns its index in Results().
    size_t Add(CommandChain p_chain);
    // Waits for every queued chain and hands over their results in queue
    // order. Once one has failed no later chain starts (those before it have
    // all started, so the first failure in queue order is always among the
    // results); their results stay empty.
    std::vector<ChainResult> Finish();
    // Drops the chains not yet started and waits for the running ones.
    void Cancel();

private:
    void Work();
    ChainResult RunChain(const CommandChain& p_chain, size_t p_uiIndex) const;

    const std::string m_sTemp;
    const unsigned m_uiWorkers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::pair<size_t, CommandChain>> m_pending;  // in queue order
    std::vector<ChainResult> m_results;
    std::vector<std::thread> m_threads;
    size_t m_uiRunning = 0;
    bool m_bFailed = false, m_bClosing = false;
};

}  // namespace ztool

#endif
