#pragma once

// What the start removes from the flash: the new files that writes or closes cut short left, and nothing else.

namespace console::flash {

/// Removes, anywhere on the mount of the flash's root, open at `root`, the new files that writes or closes cut short
/// left: regular files, reached through no link, whose flash_unfinished_mark names them. A folder of another file
/// system or mount is passed by unopened, and nothing that cannot be read stops it.
void RemoveUnfinished(int root);

} // namespace console::flash
