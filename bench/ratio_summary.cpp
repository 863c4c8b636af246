/*
 * Collects timings while the benchmark library reports them and prints ratios afterwards. The map
 * filled during ReportRuns is the source for each lookup, so ratios are printable only once the
 * runs have been reported. A missing name turns into an empty optional that the printing methods
 * skip.
 */
#include "bench/ratio_summary.h"

#include <cstdio>

void RatioSummary::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        failed_ = failed_ || run.error_occurred;
        // Aggregate rows and failed runs leave no time, and the iteration check prevents a
        // division by zero. A repeated name keeps its last run: 3 s over 1,500 iterations stores
        // 0.002.
        if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
            seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
    }
}

std::optional<double> RatioSummary::secondsPerIteration(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) return std::nullopt;
    return found->second;
}

std::optional<double> RatioSummary::ratio(const std::string& measured, const std::string& baseline) const {
    const auto ours = secondsPerIteration(measured);
    const auto theirs = secondsPerIteration(baseline);
    if (!ours || !theirs || *theirs <= 0) return std::nullopt;
    return *ours / *theirs;
}

void RatioSummary::printRatio(const std::string& label, const std::string& measured,
                              const std::string& baseline, double target) const {
    // The target is only printed, not enforced.
    if (const auto value = ratio(measured, baseline))
        std::printf("ratio %s = %.2f (target <= %g)\n", label.c_str(), *value, target);
}

void RatioSummary::printWithoutTarget(const std::string& label, const std::string& measured,
                                      const std::string& baseline) const {
    if (const auto value = ratio(measured, baseline))
        std::printf("ratio %s = %.2f (for reading, no target)\n", label.c_str(), *value);
}

std::string sized(const std::string& name, int documents) {
    return name + "/" + std::to_string(documents);
}
