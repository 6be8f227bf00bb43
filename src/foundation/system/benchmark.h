#pragma once

#include <cstdint>

/// A stopwatch for something that runs again and again. Its figures describe the last completed window, which closes
/// at the first Stop more than a second after it opened.
class nBenchmark {
public:
    /// What a figure is when there was nothing to compute it from.
    static constexpr float unmeasured = -1.0f;

    explicit nBenchmark(bool start_now = false);

    /// Opens a new window and clears every figure but the load.
    void Reset();

    /// With `no_count`, the time goes to the previous run instead of counting as a new one.
    void Start(bool no_count = false);

    /// Returns the rate.
    float Stop();

    /// Runs per second of measured time.
    float GetRate() const { return rate; }

    /// The percentage of the window spent between Start and Stop.
    float GetLoad() const { return load; }

    float GetAverageMs() const { return average_ms; }
    float GetPreviousAverageMs() const { return previous_average_ms; }

    /// The duration of the last run, and of the one before it.
    float GetRawMs() const { return last_ms; }
    float GetPreviousRawMs() const { return previous_last_ms; }

private:
    void CloseWindow(uint32_t now);

    uint32_t start = 0;
    uint32_t window_start = 0;
    uint32_t busy = 0;
    int samples = 0;
    float rate = unmeasured;
    float load = 0.0f;
    float average_ms = 0.0f;
    float previous_average_ms = 0.0f;
    float last_ms = 0.0f;
    float previous_last_ms = 0.0f;
};
