#pragma once

#include <string>

namespace console {

/// Writes what the console plays from now on to a WAV file on the host: 32,000 Hz, 16 bits, stereo. Time in which AX is
/// not running is recorded as silence. An earlier recording is finished first. False when the file cannot be created,
/// with the cause in `errno`.
bool StartRecording(const std::string& path);

/// Finishes the recording, if there is one. Power-off and every way of leaving the game do this too. False when the
/// file could not be written to its end, which is also said on stderr, with the cause; the process then leaves with
/// the status of bad usage where it would leave with 0.
bool StopRecording();

} // namespace console
