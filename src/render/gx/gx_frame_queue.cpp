#include "render/gx/gx_frame_queue.h"

#include "foundation/system/thread.h"
#include "platform/gx/gx.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "platform/vi/vi.h"

#include <array>
#include <utility>

namespace {

/// Frames that may wait at their breakpoints; the main thread sleeps while this many do.
constexpr int max_waiting_frames = 2;

struct RenderQueueEntry {
    void* xfb = nullptr; ///< Where the frame will be copied.
};

/// The frames that were submitted and have not passed their breakpoint, oldest first.
class RenderQueue {
public:
    int GetCount() const { return count; }

    /// A full queue drops the entry.
    void Push(const RenderQueueEntry& entry)
    {
        if (count < capacity)
            entries[(bottom + count++) % capacity] = entry;
    }

    const RenderQueueEntry& GetOldest() const
    {
        if (count == 0)
            OSPanic("gx_frame_queue", __LINE__, "queue_top: queue empty");
        return entries[bottom];
    }

    void Pop()
    {
        if (count == 0)
            OSPanic("gx_frame_queue", __LINE__, "queue underflow");
        bottom = (bottom + 1) % capacity;
        --count;
    }

private:
    /// More than ever waits, so that no frame is dropped.
    static constexpr int capacity = 5;

    std::array<RenderQueueEntry, capacity> entries;
    int bottom = 0;
    int count = 0;
};

// Shared with the callbacks, so the main thread touches the queue only with interrupts off.
RenderQueue s_renderQueue;
OSThreadQueue s_RenderThreadQueue;
bool s_bBPSet = false;        ///< A breakpoint is armed.
bool s_bBPWait = false;       ///< The graphics processor is held at it.
bool s_bBPGo = false;         ///< The screen has switched buffers since.
bool s_bBPHoldUpdate = false; ///< A held frame was let go, and the texture thread has not run since.
unsigned s_uDoneCount = 0;    ///< Frames drawn and not yet shown.
void* s_pDispXFB = nullptr;
void* s_pCopyXFB = nullptr;
std::array<void*, 2> g_pSystemFrameBuffer{};
nThread* dynamic_thread = nullptr;

void* OtherBuffer(const void* buffer)
{
    return g_pSystemFrameBuffer[buffer == g_pSystemFrameBuffer[0] ? 1 : 0];
}

void ShowBuffer(void* buffer)
{
    s_pDispXFB = buffer;
    VISetNextFrameBuffer(buffer);
    VIFlush();
}

void ReleaseOldestFrame()
{
    s_renderQueue.Pop();
    OSWakeupThread(&s_RenderThreadQueue);
    s_bBPSet = s_renderQueue.GetCount() > 0;
    if (s_bBPSet)
        GXEnableBreakPt();
    else
        GXDisableBreakPt();
}

void WiiGXDrawSyncCallback(std::uint16_t)
{
    dynamic_thread->Resume();
}

void GraphicsBreakPtCallback()
{
    const bool would_tear = s_renderQueue.GetOldest().xfb == s_pDispXFB;
    ++s_uDoneCount;
    if (would_tear)
        s_bBPWait = true;
    else
        ReleaseOldestFrame();
}

void GraphicsVIPreCallback(std::uint32_t)
{
    if (s_uDoneCount == 0)
        return;
    --s_uDoneCount;
    ShowBuffer(OtherBuffer(s_pDispXFB));
    s_bBPGo = true;
}

void GraphicsVIPostCallback(std::uint32_t)
{
    if (!s_bBPWait || !s_bBPGo || s_bBPHoldUpdate)
        return;
    s_bBPWait = s_bBPGo = false;
    s_bBPHoldUpdate = true;
    ReleaseOldestFrame();
}

void QueueFrame()
{
    const OSInterruptLock lock;
    s_renderQueue.Push({s_pCopyXFB});
}

void WaitForRoom()
{
    const OSInterruptLock lock;
    if (s_renderQueue.GetCount() >= max_waiting_frames)
        OSSleepThread(&s_RenderThreadQueue);
}

} // namespace

void StartFrameQueue(void* first, void* second, nThread& texture_thread)
{
    s_renderQueue = {};
    OSInitThreadQueue(&s_RenderThreadQueue);
    s_bBPSet = s_bBPWait = s_bBPGo = s_bBPHoldUpdate = false;
    s_uDoneCount = 0;
    g_pSystemFrameBuffer = {first, second};
    s_pCopyXFB = second;
    dynamic_thread = &texture_thread;
    GXSetDrawSyncCallback(WiiGXDrawSyncCallback);
    GXSetBreakPtCallback(GraphicsBreakPtCallback);

    ShowBuffer(first);
    VIWaitForRetrace();
    VISetPreRetraceCallback(GraphicsVIPreCallback);
    VISetPostRetraceCallback(GraphicsVIPostCallback);
}

void StopFrameQueue()
{
    GXSetDrawSyncCallback(nullptr);
    GXSetBreakPtCallback(nullptr);
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    dynamic_thread = nullptr;
}

void SubmitFrame()
{
    GXSetDrawSync(0);
    QueueFrame();
    if (!std::exchange(s_bBPSet, true))
        GXEnableBreakPt();

    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    GXCopyDisp(s_pCopyXFB, true);
    GXFlush();
    s_pCopyXFB = OtherBuffer(s_pCopyXFB);
    WaitForRoom();
}

void NotifyTexturesUpdated()
{
    s_bBPHoldUpdate = false;
}
