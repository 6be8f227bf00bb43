#pragma once

#include "platform/console.h"

#include <filesystem>
#include <string>
#include <string_view>

/// A new, empty host folder that is removed with everything in it at the end of its life.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& GetPath() const { return path; }

private:
    std::filesystem::path path;
};

/// Creates the folders on the way. Aborts when the file cannot be written.
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);

/// Empty when there is no such file.
std::string ReadHostFile(const std::filesystem::path& path);

/// Keeps a console powered on, by default headless and on the virtual clock, with an empty disc and an empty flash of
/// its own. Benchmarks use it as it is; tests derive from ConsoleTest.
class TestConsole {
public:
    /// Roots that `config` leaves empty are the temporary ones.
    explicit TestConsole(const console::Config& config = {});
    ~TestConsole();

    /// Powers off and on again; the files stay.
    void PowerCycle(const console::Config& config = {});

    /// Host paths. Names are relative to the root of the disc, of the flash, or of a folder that is on neither.
    std::filesystem::path DiscPath(std::string_view name = {}) const;
    std::filesystem::path FlashPath(std::string_view name = {}) const;
    std::filesystem::path ScratchPath(std::string_view name = {}) const;

    void WriteDiscFile(std::string_view name, std::string_view bytes) const { WriteHostFile(DiscPath(name), bytes); }
    void WriteFlashFile(std::string_view name, std::string_view bytes) const { WriteHostFile(FlashPath(name), bytes); }
    std::string ReadDiscFile(std::string_view name) const { return ReadHostFile(DiscPath(name)); }
    std::string ReadFlashFile(std::string_view name) const { return ReadHostFile(FlashPath(name)); }

private:
    void PowerOn(console::Config config);

    TemporaryFolder folder;
};
