#pragma once

// How the graphics processor keeps a retrace from showing a frame that is only about to be copied.

namespace console {

/// Holds retraces back until `AllowRetraces`, or until a thread waits for one.
void DeferRetraces();

/// Delivers the retrace that was held back, if any.
void AllowRetraces();

} // namespace console
