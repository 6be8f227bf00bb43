#pragma once

// Paces the processor, the graphics processor and the TV. Two frame buffers take turns on screen. Each frame ends in a
// breakpoint, at which the graphics processor is held for as long as the frame's buffer is the one on screen.
//
// There is one queue, because the console's callbacks carry no context.

class nThread;

/// Puts `first` on screen and takes over the draw-sync, breakpoint and retrace callbacks. `texture_thread` is resumed
/// whenever a frame has been drawn.
void StartFrameQueue(void* first, void* second, nThread& texture_thread);
void StopFrameQueue();

/// Queues what was drawn for the screen, and clears the embedded frame buffer. At most two frames are ever waiting.
void SubmitFrame();

/// The texture thread has had its turn, so another held frame may go.
void NotifyTexturesUpdated();
