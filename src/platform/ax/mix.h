#pragma once

// The mixing desk over AX. The runtime sets its levels with AXSetVoiceMix and uses no effect sends, so the desk has
// next to nothing to do.

#include "platform/ax/ax.h"

/// Does nothing.
inline void MIXInitSpecifyMem(void* /*work_block*/) {}

/// Opens the voice's envelope fully.
inline void MIXInitChannel(AXVoice* voice)
{
    AXSetVoiceVe(voice, AX_VOLUME_UNITY);
}

/// Does nothing, so that the levels given to AXSetVoiceMix stand.
inline void MIXUpdateSettings() {}
