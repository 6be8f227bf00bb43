#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <limits>

/// A budget is a figure that the runtime must stay within:
///
///     BUDGET(ParseSpeed, "NML parsing", AtLeast(50, "MB/s"))
///     {
///         const std::string text = MakeText();
///         return text.size() / 1e6 / Seconds([&] { Parse(text); });
///     }
///
/// The program prints a line for each and fails when one is over. An argument selects those whose name contains it.
#define BUDGET(function, name, limit)                                                                                  \
    static double function();                                                                                          \
    static const bool function##_registered = RegisterBudget(name, limit, function);                                   \
    static double function()

struct Limit {
    double value;
    const char* unit;
    bool is_ceiling;
};

constexpr Limit AtMost(double value, const char* unit)
{
    return {value, unit, true};
}

constexpr Limit AtLeast(double value, const char* unit)
{
    return {value, unit, false};
}

/// The figure of a run that went wrong. It is within no limit.
inline constexpr double failed = std::numeric_limits<double>::quiet_NaN();

bool RegisterBudget(const char* name, Limit limit, double (*measure)());

/// Processor time of one call of `work`, over all threads: the best of several runs, since noise only ever adds.
double Seconds(const std::function<void()>& work);

/// Like `Seconds`, with `prepare` called off the clock before each call.
double Seconds(const std::function<void()>& prepare, const std::function<void()>& work);

/// Like `Seconds`, by the wall clock: for work that waits, or runs in other processes.
double WallSeconds(const std::function<void()>& work);

/// How often `work` calls the global `new`.
std::size_t CountAllocations(const std::function<void()>& work);
