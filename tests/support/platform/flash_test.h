#pragma once

// What the flash's tests share: a fixture with the flash ready, and the host's view of its files.

#include "support/platform/console_test.h"

#include "platform/nand/nand.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

/// Has this process, a child of the test's, have a mount namespace of its own, whose mounts no other process sees. It
/// becomes root of a user namespace first when it is not root.
bool EnterOwnMountNamespace();

inline constexpr uid_t nobody = 65534;

/// The flash's mark on the file, or nothing when it has none.
std::optional<std::string> GetMark(const std::filesystem::path& path);

class Flash : public ConsoleTest {
protected:
    Flash() { EXPECT_EQ(NANDInit(), NandOk); }

    /// Writes a file under /tmp and moves it home, as a save does.
    static bool Save(const std::string& bytes)
    {
        NANDFileInfo file;
        std::string home;
        const NandResult cleared = NANDDelete("/tmp/save");
        return (cleared == NandOk || cleared == NandNoSuchFile) && NANDCreate("/tmp/save", 0, 0) == NandOk &&
               NANDOpen("/tmp/save", &file, NandAccessWrite) == NandOk &&
               NANDWrite(&file, bytes.data(), bytes.size()) == std::ssize(bytes) && NANDClose(&file) == NandOk &&
               NANDGetHomeDir(&home) == NandOk && NANDMove("/tmp/save", home.c_str()) == NandOk;
    }

    static constexpr int calls_per_save = 7;
    NANDFileInfo file;
};
