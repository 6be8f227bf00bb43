#include "foundation/system/benchmark.h"

#include "foundation/system/system.h"

namespace {

constexpr float clock_frequency = System::clock_frequency;

float ToMilliseconds(float clock_units)
{
    return 1000.0f * clock_units / clock_frequency;
}

} // namespace

nBenchmark::nBenchmark(bool start_now)
{
    Reset();
    if (start_now)
        Start();
}

void nBenchmark::Reset()
{
    window_start = System::GetClock();
    busy = 0;
    samples = 0;
    rate = unmeasured;
    average_ms = previous_average_ms = 0.0f;
    last_ms = previous_last_ms = 0.0f;
}

void nBenchmark::Start(bool no_count)
{
    start = System::GetClock();
    if (!no_count)
        ++samples;
}

float nBenchmark::Stop()
{
    const uint32_t now = System::GetClock();
    const uint32_t elapsed = now - start;
    busy += elapsed;
    previous_last_ms = last_ms;
    last_ms = ToMilliseconds(static_cast<float>(elapsed));

    if (now - window_start > uint32_t{System::clock_frequency})
        CloseWindow(now);
    return rate;
}

void nBenchmark::CloseWindow(uint32_t now)
{
    const auto busy_units = static_cast<float>(busy);
    const auto runs = static_cast<float>(samples);
    load = 100.0f * busy_units / static_cast<float>(now - window_start);
    previous_average_ms = average_ms;
    average_ms = samples != 0 ? ToMilliseconds(busy_units / runs) : unmeasured;
    rate = busy != 0 ? runs * clock_frequency / busy_units : unmeasured;

    busy = 0;
    samples = 0;
    window_start = now;
}
