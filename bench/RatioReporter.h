#pragma once

// Prints the usual console table and then, for each pair of a case and the reference it is held
// against, both times and their ratio. With --benchmark_repetitions the medians are compared.
// A case that failed (SkipWithError) fails the whole run: main returns exitCode().
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Pair
    {
        std::string ours;        // function/args, e.g. "columns/100000/1000"
        std::string reference;   // the same for the reference
        bool memoryOnly = false; // compare the programs' peak memory only
    };

    explicit RatioReporter(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) {
                m_failed.push_back(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            const std::string key = r.run_name.function_name + '/' + r.run_name.args;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && m_medians.count(key))
                continue;
            if (median)
                m_medians[key] = true;
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            Figures &f = m_figures[key];
            f.wallMs = r.GetAdjustedRealTime() * toMs;
            f.cpuMs = r.GetAdjustedCPUTime() * toMs;
            // Programs started by a case report their own CPU time and peak memory.
            if (auto c = r.counters.find("child_cpu_ms"); c != r.counters.end())
                f.cpuMs = c->second;
            if (auto c = r.counters.find("peak_MB"); c != r.counters.end())
                f.peakMb = c->second;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const Pair &p : m_pairs) {
            if (!m_figures.count(p.ours) || !m_figures.count(p.reference))
                continue;
            if (!std::exchange(header, true))
                std::printf("\n| Case | Wall | CPU | Reference | Wall | CPU | Reference ÷ case "
                            "(wall, CPU) |\n|---|---|---|---|---|---|---|\n");
            const Figures &a = m_figures[p.ours];
            const Figures &b = m_figures[p.reference];
            if (!p.memoryOnly)
                std::printf("| %s | %.2f ms | %.2f ms | %s | %.2f ms | %.2f ms | %.2f×, %.2f× |\n",
                            p.ours.c_str(), a.wallMs, a.cpuMs, p.reference.c_str(), b.wallMs,
                            b.cpuMs, b.wallMs / a.wallMs, b.cpuMs / a.cpuMs);
            else if (a.peakMb > 0 && b.peakMb > 0)
                std::printf("| %s peak memory | %.1f MB | | %s | %.1f MB | | %+.1f MB |\n",
                            p.ours.c_str(), a.peakMb, p.reference.c_str(), b.peakMb,
                            a.peakMb - b.peakMb);
        }
        for (const std::string &f : m_failed)
            std::fprintf(stderr, "FAILED %s\n", f.c_str());
        std::fflush(stdout);
    }

    int exitCode() const { return m_failed.empty() ? 0 : 1; }

private:
    struct Figures
    {
        double wallMs = 0;
        double cpuMs = 0;
        double peakMb = 0;
    };
    std::vector<Pair> m_pairs;
    std::map<std::string, Figures> m_figures;
    std::map<std::string, bool> m_medians;
    std::vector<std::string> m_failed;
};
