/*
 * Starts an Xvfb process, points DISPLAY at it and reads its screen from the file it keeps in a
 * temporary folder. The constructor blocks until the server reports its display number through a
 * pipe, or the pipe closes without one. IsRunning tells which of the two happened.
 */
#include "support/platform/virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadLine(int file)
{
    std::string line;
    // Reads single bytes until a newline, end of file or error; a server that dies early thus
    // yields an empty line.
    for (char c = 0; read(file, &c, 1) == 1 && c != '\n';)
        line += c;
    return line;
}

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int ready[2];
    if (pipe(ready) != 0)
        return;

    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child inherits the pipe's write end under the same descriptor number, so the number can
    // go on its command line.
    const std::string ready_file = std::to_string(ready[1]);
    const char* command[] = {"Xvfb",
                             "-terminate",
                             "10",
                             "-nolisten",
                             "tcp",
                             "-nocursor",
                             "-screen",
                             "0",
                             size.c_str(),
                             "-fbdir",
                             folder.GetPath().c_str(),
                             "-displayfd",
                             ready_file.c_str(),
                             nullptr};
    if (posix_spawnp(&server, command[0], nullptr, nullptr, const_cast<char**>(command), environ) != 0)
        server = 0;
    // Our copy of the write end must be closed, or ReadLine would never see end of file if the
    // server exits.
    close(ready[1]);

    // The server picks a free display, and tells its number once it listens.
    const std::string number = ReadLine(ready[0]);
    close(ready[0]);
    running = !number.empty();
    setenv("DISPLAY", (":" + number).c_str(), true);
    unsetenv("WAYLAND_DISPLAY");
}

VirtualDisplay::~VirtualDisplay()
{
    unsetenv("DISPLAY");
    if (server > 0) {
        kill(server, SIGTERM);
        // Waits for the server to go before the member folder, which holds its screen file, is
        // removed.
        waitpid(server, nullptr, 0);
    }
}

console::TvPicture VirtualDisplay::Grab() const
{
    // A window dump: big-endian header fields, and at the end the pixels as blue, green, red and a spare byte.
    const std::string dump = ReadHostFile(folder.GetPath() / "Xvfb_screen0");
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(dump.at(at)); };
    // Takes the low 16 bits of a 32-bit field: field 4 comes from bytes 18 and 19.
    const auto field = [&](std::size_t index) { return byte(4 * index + 2) << 8 | byte(4 * index + 3); };
    console::TvPicture picture{field(4), field(5)};
    // Counting back from the end skips the header and whatever follows it; 640 x 480 means the
    // last 1,228,800 bytes.
    for (std::size_t at = dump.size() - std::size_t{4} * picture.width * picture.height; at < dump.size(); at += 4)
        picture.pixels.push_back({byte(at + 2), byte(at + 1), byte(at), 255});
    return picture;
}
