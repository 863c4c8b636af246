#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

// Prints the usual console report and keeps each benchmark's time per
// iteration, so that a program can print its ratios against the baselines
// measured in the same run.
class RatioSummary : public benchmark::ConsoleReporter {
public:
    // Without colours: the summary lines follow the table and go to logs.
    RatioSummary() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // True when a benchmark stopped with an error, such as a baseline that
    // disagrees with the store: the program then fails.
    bool anyFailed() const { return failed_; }

    // Seconds per iteration of the benchmark registered under this name, if it ran.
    std::optional<double> secondsPerIteration(const std::string& name) const;

    // "ratio query/raw = 1.8 (target <= 3)", or nothing when either side did not run.
    void printRatio(const std::string& label, const std::string& measured, const std::string& baseline,
                    double target) const;
    // The same for a figure kept for reading, which has no target of its own.
    void printWithoutTarget(const std::string& label, const std::string& measured,
                            const std::string& baseline) const;

private:
    std::optional<double> ratio(const std::string& measured, const std::string& baseline) const;

    std::map<std::string, double> seconds_;
    bool failed_ = false;
};

// Benchmark names with the collection size, e.g. "query/store/10000".
std::string sized(const std::string& name, int documents);
