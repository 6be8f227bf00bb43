#include "platform/input/close_watch.h"

#include "platform/console.h"
#include "platform/os/quit.h"
#include "platform/tv/window.h"

#include <SDL.h>

#include <utility>

namespace console {
namespace {

constexpr Uint32 look_interval_ms = 500;

// SDL's thread rather than the standard library's, which would use the console's heaps. Those have no lock.
SDL_Thread* thread = nullptr;
SDL_sem* stop = nullptr;

int Watch(void*)
{
    while (SDL_SemWaitTimeout(stop, look_interval_ms) == SDL_MUTEX_TIMEDOUT)
        for (int closes = TakeNeglectedCloses(); closes > 0; --closes)
            RequestQuitFromOutside();
    return 0;
}

void StopCloseWatch()
{
    SDL_SemPost(stop);
    SDL_WaitThread(std::exchange(thread, nullptr), nullptr);
    SDL_DestroySemaphore(std::exchange(stop, nullptr));
}

} // namespace

void StartCloseWatch()
{
    if (stop)
        return;
    stop = SDL_CreateSemaphore(0);
    thread = SDL_CreateThread(Watch, "close watch", nullptr);
    AtPowerOff(StopCloseWatch);
}

} // namespace console
