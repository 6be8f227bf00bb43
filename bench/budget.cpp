/*
 * Runs the registered budgets and prints each figure beside its limit. Registration happens during
 * static initialisation, before main picks budgets by name and calls their functions. Those mostly
 * come back here for a time, which Google Benchmark takes and BestTime reduces to the shortest, or
 * for a count of allocations, which the replaced global new keeps.
 */
#include "budget.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int repetitions = 5;
constexpr double seconds_per_repetition = 0.05;

struct Budget {
    const char* name;
    Limit limit;
    double (*measure)();
};

// A local static is built on first use. Registrations run in the static initialisers of other
// files, whose order is not fixed, so a plain global might not exist yet.
std::vector<Budget>& Budgets()
{
    static std::vector<Budget> budgets;
    return budgets;
}

enum class Clock { Processor, Wall };

/// Prints nothing, and keeps the shortest time per iteration.
class BestTime : public benchmark::BenchmarkReporter {
public:
    explicit BestTime(Clock clock) : clock(clock) {}

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Both times are totals over the iterations: 0.05 s in 10 iterations is 5 ms per call.
            // Aggregate runs, such as the mean over repetitions, are skipped below.
            const double total = clock == Clock::Wall ? run.real_accumulated_time : run.cpu_accumulated_time;
            if (run.run_type == Run::RT_Iteration)
                seconds = std::min(seconds, total / double(run.iterations));
        }
    }

    double seconds = std::numeric_limits<double>::infinity();

private:
    Clock clock;
};

// Registers one benchmark, runs it and clears the registry. Without the clearing, the next call
// would run this lambda again, after the locals it refers to are gone.
double Measure(Clock clock, const std::function<void()>& prepare, const std::function<void()>& work)
{
    auto* run = benchmark::RegisterBenchmark("work", [&](benchmark::State& state) {
        for ([[maybe_unused]] auto iteration : state) {
            if (prepare) {
                state.PauseTiming();
                prepare();
                state.ResumeTiming();
            }
            work();
        }
    });
    run->MeasureProcessCPUTime()->Repetitions(repetitions)->MinTime(seconds_per_repetition);
    if (clock == Clock::Wall)
        run->UseRealTime();

    BestTime best(clock);
    benchmark::RunSpecifiedBenchmarks(&best);
    benchmark::ClearRegisteredBenchmarks();
    return best.seconds;
}

bool Report(const Budget& budget)
{
    const Limit& limit = budget.limit;
    const double figure = budget.measure();
    // Comparisons with NaN are false in both directions, so a failed run is over for ceilings and
    // floors alike.
    const bool ok = limit.is_ceiling ? figure <= limit.value : figure >= limit.value;
    std::printf("%-64s %9.4g %-24s %s %-7g %s\n", budget.name, figure, limit.unit,
                limit.is_ceiling ? "<=" : ">=", limit.value, ok ? "ok" : "over");
    // Keeps the line if a later budget aborts, which need not flush stdout.
    std::fflush(stdout);
    return ok;
}

// One counter per thread, so CountAllocations sees what the calling thread allocates and nothing
// from workers.
thread_local std::size_t allocations = 0;

} // namespace

bool RegisterBudget(const char* name, Limit limit, double (*measure)())
{
    Budgets().push_back({name, limit, measure});
    return true;
}

double Seconds(const std::function<void()>& work)
{
    return Measure(Clock::Processor, nullptr, work);
}

double Seconds(const std::function<void()>& prepare, const std::function<void()>& work)
{
    return Measure(Clock::Processor, prepare, work);
}

double WallSeconds(const std::function<void()>& work)
{
    return Measure(Clock::Wall, nullptr, work);
}

std::size_t CountAllocations(const std::function<void()>& work)
{
    const std::size_t before = allocations;
    work();
    return allocations - before;
}

// The default array forms end up here too, but direct calls of malloc are not counted.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    void* block = std::malloc(size);
    if (!block)
        std::abort();
    return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

int main(int argc, char** argv)
{
    // Like the console's heaps, keep freed memory: otherwise large inputs alone pay for page faults on every run.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);

    const char* filter = argc > 1 ? argv[1] : "";
    bool all_ok = true;
    for (const Budget& budget : Budgets())
        if (std::strstr(budget.name, filter))
            all_ok &= Report(budget);
    return all_ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
