/*
 * Runs a console on temporary host folders and gives tests access to their files. The folder is a
 * member, so it is made before the console powers on and removed after it powers off.
 */
#include "support/platform/test_console.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void GiveUp(const fs::path& path)
{
    std::perror(path.c_str());
    std::abort();
}

fs::path Append(const fs::path& root, std::string_view name)
{
    // An absolute right-hand path would replace the root, so "/a/b" is first cut to "a/b" and
    // stays below it.
    return name.empty() ? root : root / fs::path(name).relative_path();
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    std::string name = fs::temp_directory_path() / "kestrova-XXXXXX";
    // mkdtemp replaces the X's in `name` itself, which then holds the real path.
    if (!mkdtemp(name.data()))
        GiveUp(name);
    path = name;
}

TemporaryFolder::~TemporaryFolder()
{
    // Passing an error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void WriteHostFile(const fs::path& path, std::string_view bytes)
{
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    // The flush brings out write errors here that would otherwise go unnoticed when the stream
    // closes.
    if (!(file << bytes << std::flush))
        GiveUp(path);
}

std::string ReadHostFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TestConsole::TestConsole(const console::Config& config)
{
    for (const fs::path& root : {DiscPath(), FlashPath(), ScratchPath()})
        fs::create_directory(root);
    PowerOn(config);
}

TestConsole::~TestConsole()
{
    console::PowerOff();
}

void TestConsole::PowerCycle(const console::Config& config)
{
    // A copy, since `config` may be the console's own.
    const console::Config next = config;
    console::PowerOff();
    PowerOn(next);
}

fs::path TestConsole::DiscPath(std::string_view name) const
{
    return Append(folder.GetPath() / "disc", name);
}

fs::path TestConsole::FlashPath(std::string_view name) const
{
    return Append(folder.GetPath() / "flash", name);
}

fs::path TestConsole::ScratchPath(std::string_view name) const
{
    return Append(folder.GetPath() / "scratch", name);
}

void TestConsole::PowerOn(console::Config config)
{
    // `config` is a by-value copy, so the filled-in roots don't reach the caller. A root that the
    // caller did set is kept, and its files are then outside this folder.
    if (config.disc_root.empty())
        config.disc_root = DiscPath();
    if (config.flash_root.empty())
        config.flash_root = FlashPath();
    console::PowerOn(config);
}
