#include "platform/tv/window.h"

#include "platform/console.h"
#include "platform/mem/poison.h"
#include "platform/tv/screen.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef KESTROVA_ASAN
/// The graphics driver, and the desktop bus that the video driver of SDL opens, lose track of some memory.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libLLVM\nleak:libdbus\n";
}
#endif

namespace console {
namespace {

constexpr int first_height = 720;
constexpr int smallest_height = 120;
constexpr const char* offscreen_driver = "offscreen";

struct Window {
    SDL_Window* handle = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = true;
    bool pumped = false;                         ///< Since TakeNeglectedCloses last looked.
    std::optional<std::uint64_t> painted_serial; ///< Nothing when the window must be painted whatever the TV shows.
};

Window window;
std::function<void(const SDL_Event&)> event_hook;

/// Lets one host thread at a time at the window and its events. An event may stop the program, whose stop screen then
/// pumps the window from within.
std::recursive_mutex window_mutex;

[[noreturn]] void GiveUp(const char* need, const char* reason)
{
    std::fprintf(stderr, "Kestrova needs %s: %s\n", need, reason);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

/// A driver that draws in software takes and releases megabytes in every frame. By default the C library would hand
/// them back to the kernel each time, and the next frame would pay for their page faults again.
void KeepFreedHostMemory()
{
#ifdef __GLIBC__
    constexpr int mebibyte = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, 64 * mebibyte);
    mallopt(M_MMAP_THRESHOLD, 16 * mebibyte);
#endif
}

void StartVideoDriver(bool headless)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, offscreen_driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GiveUp("a display, or --headless", SDL_GetError());

    // Without a display SDL falls back to drawing where nobody can see it.
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && SDL_GetCurrentVideoDriver() == std::string_view(offscreen_driver))
        GiveUp("a display, or --headless", "none was found");
}

void CreateWindowAndContext(bool headless)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    for (const SDL_GLattr size : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(size, 8);

    const int height = headless ? smallest_height : first_height;
    window.headless = headless;
    window.handle = SDL_CreateWindow("Kestrova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, TvWidthFor(height),
                                     height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    window.context = window.handle ? SDL_GL_CreateContext(window.handle) : nullptr;
    if (!window.context)
        GiveUp("OpenGL 3.3", SDL_GetError());

    SDL_SetWindowMinimumSize(window.handle, TvWidthFor(smallest_height), smallest_height);
    // The console keeps its own beat; waiting for the monitor's as well would halve the frame rate now and then.
    SDL_GL_SetSwapInterval(0);
}

/// Once the graphics driver is unloaded, LeakSanitizer can no longer tell its memory from ours.
void KeepLibrariesLoaded()
{
#ifdef KESTROVA_ASAN
    std::vector<std::string> paths;
    const auto add = [](dl_phdr_info* library, std::size_t, void* to) {
        static_cast<std::vector<std::string>*>(to)->emplace_back(library->dlpi_name);
        return 0;
    };
    dl_iterate_phdr(add, &paths);
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void CloseWindow()
{
    KeepLibrariesLoaded();
    SDL_GL_DeleteContext(window.context);
    SDL_DestroyWindow(window.handle);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window = {};
}

void HandleEvents()
{
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_WINDOWEVENT)
            window.painted_serial.reset();
        if (event_hook)
            event_hook(event);
    }
}

void Paint()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window.handle, &width, &height);
    PaintTv(width, height);
    SDL_GL_SwapWindow(window.handle);
    window.painted_serial = GetTvSerial();
}

} // namespace

void OpenWindow()
{
    const std::lock_guard lock(window_mutex);
    const bool headless = GetConfig().headless;
    if (window.handle && window.headless == headless)
        return;
    if (window.handle)
        CloseWindow();
    KeepFreedHostMemory();
    StartVideoDriver(headless);
    CreateWindowAndContext(headless);
}

void SetWindowEventHook(std::function<void(const SDL_Event&)> hook)
{
    event_hook = std::move(hook);
}

void PumpWindow()
{
    if (window.headless)
        return;
    const std::lock_guard lock(window_mutex);
    window.pumped = true;
    HandleEvents();
    if (window.painted_serial != GetTvSerial())
        Paint();
}

int TakeNeglectedCloses()
{
    const std::unique_lock lock(window_mutex, std::try_to_lock);
    if (!lock || window.headless || std::exchange(window.pumped, false))
        return 0;

    // SDL asks for this on the window's own thread, for the sake of hosts that tie events to it. X11 and Wayland don't.
    SDL_PumpEvents();
    int closes = 0;
    for (SDL_Event event; SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0;)
        ++closes;
    return closes;
}

PicturePoint WindowToPicture(int x, int y)
{
    if (!window.handle)
        return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.handle, &width, &height);
    const gx::Rectangle area = FitTvInto(width, height);
    const auto across = [](int pixel, int size) {
        return static_cast<float>(2 * pixel + 1) / static_cast<float>(size) - 1;
    };
    return {across(x - area.left, area.width), across(y - area.top, area.height)};
}

} // namespace console
