#pragma once

#include "platform/os/exit.h"

namespace console {

/// For SetStopScreen. A fatal stop puts its text on the TV; a panic leaves the picture as it is. A window then stays
/// until it is closed.
void ShowStopScreen(const Exit& exit);

} // namespace console
