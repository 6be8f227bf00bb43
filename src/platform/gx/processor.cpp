/*
 * Owns the host device and plays the part of the graphics processor towards the program, with draw
 * sync tokens and breakpoints. Commands reach the device through `AwaitProcessor`, which puts the
 * calling thread to sleep while `held` is set. `GXEnableBreakPt` sets it; `GXDisableBreakPt`
 * clears it and wakes the sleepers. `GXInit` has to come before any command.
 */
#include "platform/gx/processor.h"

#include "platform/console.h"
#include "platform/gx/gx.h"
#include "platform/gx/host/device.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "platform/os/thread.h"
#include "platform/tv/window.h"
#include "platform/vi/retrace.h"

namespace {

struct Processor {
    gx::Device device;
    GXDrawSyncCallback on_draw_sync = nullptr;
    GXBreakPtCallback on_breakpoint = nullptr;
    std::uint16_t token = 0;
    bool held = false;
    OSThreadQueue waiters;
    // The alarms capture `this`, so a processor must not be copied or moved.
    console::Alarm draw_sync_interrupt{[this] {
        if (on_draw_sync)
            on_draw_sync(token);
    }};
    console::Alarm breakpoint_interrupt{[this] {
        if (on_breakpoint)
            on_breakpoint();
    }};
};

/// Owned, but released only at power-off: by the time of static destructors the graphics driver may be gone.
Processor* processor = nullptr;

void Stop()
{
    // The pointer is cleared before the destructor runs, so `FindDevice` no longer returns a
    // device that is being destroyed. A second call deletes null, which does nothing.
    delete std::exchange(processor, nullptr);
}

Processor& GetProcessor()
{
    if (!processor)
        OSPanic("gx", __LINE__, "GX is used before GXInit.");
    return *processor;
}

} // namespace

namespace gx {

Device* FindDevice()
{
    return processor ? &processor->device : nullptr;
}

Device& AwaitProcessor()
{
    if (GetProcessor().held) {
        // With interrupts off from the test to the sleep, no wake-up can slip in between. The loop
        // tests again because a new breakpoint may be set before the thread runs.
        const OSInterruptLock lock;
        while (processor->held)
            OSSleepThread(&processor->waiters);
    }
    return processor->device;
}

} // namespace gx

void GXInit()
{
    Stop();
    console::OpenWindow();
    gx::state = {};
    processor = new Processor;
    console::AtPowerOff(Stop);
}

void GXCopyDisp(void* frame_buffer, bool clear)
{
    gx::AwaitProcessor().CopyDisplay(frame_buffer, gx::state.copy, clear, clear && gx::state.draw.raster.color_update);
    console::AllowRetraces();
}

void GXFlush()
{
    gx::AwaitProcessor().Flush();
}

void GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    // A callback set before `GXInit` is dropped, and a later `GXInit` forgets those set earlier.
    if (processor)
        processor->on_draw_sync = callback;
}

void GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    if (processor)
        processor->on_breakpoint = callback;
}

void GXSetDrawSync(std::uint16_t token)
{
    // The host draws while the console waits for the retrace.
    GXFlush();
    // Stored before the interrupt is raised, since the handler reads the token when it runs.
    processor->token = token;
    processor->draw_sync_interrupt.Raise();
}

void GXEnableBreakPt()
{
    GetProcessor().held = true;
    processor->breakpoint_interrupt.Raise();
}

void GXDisableBreakPt()
{
    // If nothing was held, no thread can be waiting and the retraces are left alone.
    if (!std::exchange(GetProcessor().held, false))
        return;
    console::DeferRetraces();
    OSWakeupThread(&processor->waiters);
}
