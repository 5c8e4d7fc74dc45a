#pragma once
// The main of a measured run: each case runs once unless the command line
// asks for more repetitions; the status is 1 when a case found a failure.
#include <benchmark/benchmark.h>

#include <vector>

inline int RunBenchOnce(int argc, char** argv, const bool& p_rFailed)
{
    // Flags on the command line come after this one and win.
    static char s_szRepetitions[] = "--benchmark_repetitions=1";
    std::vector<char*> args = {argv[0], s_szRepetitions};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return p_rFailed ? 1 : 0;
}
