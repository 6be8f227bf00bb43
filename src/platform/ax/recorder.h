#pragma once

// How the DSP feeds the recording. Both calls do nothing without one, and never allocate. While the DSP runs they need
// an AXUpdateLock.

#include "platform/ax/voice.h"

namespace console {

void RecordFrame(const AudioFrame& frame);

/// Makes up with silence for the time in which nothing was mixed.
void RecordSilenceUntilNow();

} // namespace console
