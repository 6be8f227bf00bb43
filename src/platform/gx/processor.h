#pragma once

namespace gx {

class Device;

/// The graphics processor, ready for a command: waits while it is held at a breakpoint. Panics before `GXInit`.
Device& AwaitProcessor();

} // namespace gx
