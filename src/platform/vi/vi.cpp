/*
 * Turns a periodic alarm into the console's retraces: a beat runs the callbacks around the change
 * of picture, then wakes the waiting threads and pumps the window. Setters write to one copy of
 * the registers, and `VIFlush` copies that to the one the TV is fed from. While retraces are
 * deferred a beat is only noted, and a second alarm makes up for it afterwards. `VIInit` sets the
 * first beat, and power-off undoes it through `Stop`.
 */
#include "platform/vi/vi.h"

#include "platform/console.h"
#include "platform/os/interrupt.h"
#include "platform/os/thread.h"
#include "platform/tv/screen.h"
#include "platform/tv/window.h"
#include "platform/vi/retrace.h"

#include <utility>

namespace {

/// What the TV is to show.
struct Registers {
    void* frame_buffer = nullptr;
    bool black = true;
};

struct Video {
    Registers written;
    Registers flushed;
    VIRetraceCallback before_retrace = nullptr;
    VIRetraceCallback after_retrace = nullptr;
    std::uint32_t retrace_count = 0;
    bool deferring = false;
    bool retrace_deferred = false;
    OSThreadQueue waiters;
};

Video video;

void Retrace()
{
    // A flag and not a count: however many beats fall into one deferral, a single retrace follows
    // and `retrace_count` rises by one.
    if (video.deferring) {
        video.retrace_deferred = true;
        return;
    }

    ++video.retrace_count;
    if (video.before_retrace)
        video.before_retrace(video.retrace_count);
    console::ShowOnTv(video.flushed.black ? nullptr : video.flushed.frame_buffer);
    if (video.after_retrace)
        video.after_retrace(video.retrace_count);
    OSWakeupThread(&video.waiters);
    console::PumpWindow();
}

console::Alarm beat(Retrace);
console::Alarm late_retrace(Retrace);

void StartBeat(VITvFormat format)
{
    const OSTime period = OSSecondsToTicks(1) / (format == VI_PAL ? 50 : 60);
    beat.SetPeriodic(console::PeekTime() + period, period, console::Alarm::Missed::Collapse);
}

void Stop()
{
    beat.Cancel();
    late_retrace.Cancel();
    video = {};
    console::ShowOnTv(nullptr);
}

} // namespace

namespace console {

void DeferRetraces()
{
    video.deferring = true;
}

void AllowRetraces()
{
    video.deferring = false;
    if (std::exchange(video.retrace_deferred, false))
        late_retrace.Raise();
}

} // namespace console

void VIInit()
{
    Stop();
    console::OpenWindow();
    StartBeat(VIGetTvFormat());
    console::AtPowerOff(Stop);
}

void VIConfigure(const GXRenderModeObj* mode)
{
    StartBeat(mode->format);
}

VITvFormat VIGetTvFormat()
{
    switch (console::GetConfig().settings.tv) {
    case console::TvStandard::Pal: return VI_PAL;
    case console::TvStandard::Pal60: return VI_EURGB60;
    case console::TvStandard::Mpal: return VI_MPAL;
    default: return VI_NTSC;
    }
}

bool VIGetDTVStatus()
{
    return true;
}

void VISetNextFrameBuffer(void* frame_buffer)
{
    video.written.frame_buffer = frame_buffer;
}

void VISetBlack(bool black)
{
    video.written.black = black;
    // Black ends without a flush, but only this one register skips it: a frame buffer set since
    // the last `VIFlush` still waits for the next.
    if (!black)
        video.flushed.black = false;
}

void VIFlush()
{
    video.flushed = video.written;
}

void VIWaitForRetrace()
{
    if (!beat.IsSet())
        return;

    // A retrace that is overdue has been, and is not the one to wait for.
    console::AllowRetraces();
    console::DeliverInterrupts();
    // With interrupts on, a retrace could come just before the thread joins the queue, and the
    // thread would then sleep through a whole further period.
    const OSInterruptLock lock;
    OSSleepThread(&video.waiters);
}

std::uint32_t VIGetRetraceCount()
{
    return video.retrace_count;
}

void VISetPreRetraceCallback(VIRetraceCallback callback)
{
    video.before_retrace = callback;
}

void VISetPostRetraceCallback(VIRetraceCallback callback)
{
    video.after_retrace = callback;
}
