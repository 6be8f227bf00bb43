#pragma once

namespace console {

/// Keeps the window's close button working while the game makes no console call, as in a script that never returns.
/// A host thread of its own looks at the window now and then, until power-off.
void StartCloseWatch();

} // namespace console
