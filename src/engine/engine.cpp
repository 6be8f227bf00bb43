/*
 * Drives the frame and the clock for the current renderer and mixer. `BeginDraw` and `EndDraw`
 * count nested frames in `draw_session`; closing the outermost one shows the picture and then
 * updates the clock, so streams in the next frame advance by the delta taken here. The clock and
 * the frame count are static, hence shared by all engines in the process.
 */
#include "engine/engine.h"

#include "engine/device/null_mixer.h"
#include "engine/device/null_renderer.h"
#include "foundation/system/log.h"
#include "foundation/system/rand.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t random_seed = 77;
constexpr int ticks_per_60hz_frame = 166;
constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
constexpr std::int64_t nanoseconds_per_tick = nanoseconds_per_second / nEngine::ticks_per_second;

int Saturate(std::int64_t ticks)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(ticks, Limits::min(), Limits::max()));
}

int ApplyClockScale(std::int64_t ticks)
{
    // Multiplying before dividing keeps the fraction: 166 ticks at a scale of 500 give 83.
    return Saturate(ticks * nEngine::clock_scale / nEngine::unit_clock_scale);
}

/// Books a frame of `dt` ticks against the fixed frame rate, and returns the ticks that it takes to catch up.
std::int64_t CorrectFramerate(int dt)
{
    std::int64_t& error = nEngine::framerate_error;
    error += nanoseconds_per_second / nEngine::fixed_framerate - dt * nanoseconds_per_tick;
    // The remainder is carried from frame to frame. If a tick is 100,000 ns, 166 ticks at 60
    // frames per second fall 66,666 ns short: the first frame adds nothing, the second reaches
    // 133,332, adds one tick and leaves 33,332. A negative error also stays booked and offsets
    // later shortfalls.
    if (error <= nanoseconds_per_tick)
        return 0;

    const std::int64_t correction = error / nanoseconds_per_tick;
    LOG_INFO << "Applying clock correction of " << correction << " units.";
    error -= correction * nanoseconds_per_tick;
    return correction;
}

int ComputeFrameDelta(int measured)
{
    if (nEngine::fixed_delta <= 0)
        return ApplyClockScale(measured);

    const int dt = ApplyClockScale(nEngine::fixed_delta);
    return nEngine::fixed_framerate > 0 ? Saturate(dt + CorrectFramerate(dt)) : dt;
}

} // namespace

nEngine::nEngine()
    : null_renderer(std::make_unique<nNull_Renderer>(*this, true)),
      null_mixer(std::make_unique<nNull_Mixer>(*this, true))
{
    // While `_gtick` is 0 this only takes a reading, from which the first frame is measured.
    UpdateClock();
    nRand::Seed(random_seed);
}

nEngine::~nEngine()
{
    // Resources release themselves from the devices, so those go last.
    resource_sets.Clear();
    default_set.Delete();
    null_mixer.reset();
    null_renderer.reset();
}

void nEngine::BeginDraw(bool update_streams, bool restart_benchmark)
{
    if (draw_session == 0)
        renderer->BeginDraw();
    ++draw_session;

    if (update_streams)
        ResourceUpdateStreamInterface(dt_clock);
    if (restart_benchmark) {
        frame_benchmark.Stop();
        frame_benchmark.Start();
    }
}

void nEngine::EndDraw(bool force, bool keep_item_stack, bool update_clock)
{
    // An unmatched call must not push the count below zero, or the next `BeginDraw` would not
    // count as the outermost.
    if (draw_session > 0)
        --draw_session;

    if (draw_session == 0 || force) {
        ShowFrame();
        if (update_clock)
            UpdateClock();
    }
    if (!keep_item_stack)
        renderer->ItemStackReset();
}

void nEngine::ShowFrame()
{
    renderer->EndDraw();
    if (!home_menu_open)
        mixer->Update();
    renderer->ShowFrame();
    CallHook(EngineShowFrame);
}

void nEngine::UpdateClock()
{
    if (pause) {
        // Clearing the reading keeps the paused time out of the first delta afterwards.
        _gtick = 0;
        dt_clock = 0;
        return;
    }

    const std::uint32_t now = System::GetClock();
    // Unsigned subtraction survives a wrap of the system clock: from 0xFFFFFFF0 to 0x10 is 32
    // ticks.
    const int measured = static_cast<int>(now - _gtick);
    const int dt = ComputeFrameDelta(measured);
    if (_gtick != 0) {
        raw_dt_clock = measured;
        // The sum is formed unsigned because signed overflow would be undefined.
        gtick = static_cast<int>(static_cast<std::uint32_t>(gtick) + static_cast<std::uint32_t>(dt));
        dt_clock = std::max(dt, 0);
    } else {
        raw_dt_clock = 0;
        dt_clock = 0;
    }
    _gtick = now;
}

void nEngine::ResetClock()
{
    EatDeltaClock();
    dt_clock = ticks_per_60hz_frame;
}

void nEngine::EatDeltaClock()
{
    _gtick = System::GetClock();
}

bool nEngine::EnableLoadCallback(bool on)
{
    // The flag changes before the hook runs, so a hook that queries it sees the new state.
    const bool was_on = std::exchange(load_callback_enabled, on);
    CallHook(load_callback_change_hook, on);
    return was_on;
}

void nEngine::NotifyLoad() const
{
    if (load_callback_enabled)
        CallHook(load_callback);
}

void nEngine::BroadcastCoreMessage(nCoreMessage message, void* data)
{
    for (const nCoreListener* listener : core_listeners)
        listener->callback(message, data, listener->user);
}
