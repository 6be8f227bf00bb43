#pragma once

// The save folder is this program's alone while it runs: its root is locked, and a restart hands the lock on.

namespace console {

/// Has this program alone use the flash until power-off or its end, however it ends, a kill too: the root folder is
/// locked, and the lock leaves no file behind. Creates the root if need be. Then removes, anywhere in the flash but
/// through no link and on the root's own mount alone (a folder of another file system or mount there, such as a medium
/// or a folder bound from elsewhere, is passed by unopened), the regular files whose flash_unfinished_mark names them:
/// only a write that never finished leaves one, and nothing else needs it. Nothing else is removed, whatever its name;
/// a host without extended attributes has nothing removed. False, and nothing removed, when another program has the
/// flash. A root that cannot be opened or locked for another reason is said on stderr and has nothing removed either. A
/// restart hands the lock on to the program run again, so that the root stays locked all through it; when the root is
/// another folder by then, the lock of the old one goes.
bool ClaimFlash();

} // namespace console
