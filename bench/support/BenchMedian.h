#ifndef BENCH_MEDIAN_H
#define BENCH_MEDIAN_H

// What every benchmark program shares: each case is repeated (7 times unless
// the command line gives --benchmark_repetitions), the repetitions of all the
// cases run interleaved in random order so that a busy moment of the machine
// does not fall on one side of a comparison, and a case is stood for by the
// median of its repetitions. Ratios printed at the end are taken from those
// medians. Flags on the command line win over these defaults.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Console output that keeps every case's median real time per iteration
// (the single run's time when there are no repetitions).
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& p_vRuns) override
    {
        ConsoleReporter::ReportRuns(p_vRuns);
        for (const Run& r : p_vRuns) {
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") m_mMedian[name] = r.GetAdjustedRealTime();
            } else if (!r.error_occurred) {
                m_mSingle[name] = r.GetAdjustedRealTime();
            }
        }
    }

    // The case's median time, or 0 when it did not run.
    double Time(const std::string& p_sName) const
    {
        auto it = m_mMedian.find(p_sName);
        if (it != m_mMedian.end()) return it->second;
        it = m_mSingle.find(p_sName);
        return it != m_mSingle.end() ? it->second : 0.0;
    }

    // Every pair of cases named <case>/ours and <case>/ref, as the time of
    // ours over the time of the reference (below 1: ours is faster).
    void PrintOursOverRef() const
    {
        bool first = true;
        for (const std::string& name : Names()) {
            if (name.size() < 5 || name.compare(name.size() - 5, 5, "/ours") != 0) continue;
            const std::string base = name.substr(0, name.size() - 5);
            const double ours = Time(name), ref = Time(base + "/ref");
            if (ours <= 0 || ref <= 0) continue;
            if (first) std::printf("\nratio ours/ref of the medians (below 1: ours is faster)\n");
            first = false;
            std::printf("  %-22s %.2f\n", base.c_str(), ours / ref);
        }
    }

private:
    std::vector<std::string> Names() const
    {
        std::map<std::string, bool> all;
        for (const auto& e : m_mMedian) all[e.first] = true;
        for (const auto& e : m_mSingle) all[e.first] = true;
        std::vector<std::string> out;
        for (const auto& e : all) out.push_back(e.first);
        return out;
    }

    std::map<std::string, double> m_mMedian;
    std::map<std::string, double> m_mSingle;
};

// Initialises Google Benchmark with the defaults above put before the
// caller's own flags, and runs the registered cases through p_rReporter.
inline void RunWithMedians(int p_iArgc, char** p_aArgv, MedianReporter& p_rReporter)
{
    static char s_szRepetitions[] = "--benchmark_repetitions=7";
    static char s_szInterleave[] = "--benchmark_enable_random_interleaving=true";
    static char s_szAggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args;
    args.push_back(p_aArgv[0]);
    args.push_back(s_szRepetitions);
    args.push_back(s_szInterleave);
    args.push_back(s_szAggregates);
    for (int i = 1; i < p_iArgc; ++i) args.push_back(p_aArgv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&p_rReporter);
}

// The whole main of a bench with ours/ref pairs: runs the registered cases
// with medians, prints each pair's ours-over-ref ratio, shuts down.
inline int RunOursOverRefMain(int p_iArgc, char** p_aArgv)
{
    MedianReporter reporter;
    RunWithMedians(p_iArgc, p_aArgv, reporter);
    reporter.PrintOursOverRef();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport

#endif
