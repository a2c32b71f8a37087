#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

// The console report, keeping each benchmark's time per iteration (the median with repetitions)
// so a benchmark can print figures derived from several of them.
class BenchReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> milliseconds;
};

// Runs the benchmarks the command line selects, printing the console report, and gives each
// one's time per iteration in milliseconds by its name.
inline std::map<std::string, double> runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return std::move(reporter.milliseconds);
}
