/*
 * Plays sound through SDL. Open starts a stereo 16-bit device whose callback runs Fill on SDL's
 * own thread, and Fill pulls frames from the source as the device asks for bytes. When SDL
 * refuses, the cause goes to stderr and Open gives false. Close gives back both the device and the
 * audio subsystem.
 */
#include "platform/ax/speaker.h"

#include "platform/os/exit.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace console {
namespace {

/// Samples per side that the device asks for at a time: 16 ms.
constexpr int device_buffer_length = 512;

bool GoWithoutSound()
{
    std::fprintf(stderr, "Kestrova runs without sound: %s\n", SDL_GetError());
    return false;
}

} // namespace

bool Speaker::Open(AudioFrame (*source)())
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return GoWithoutSound();

    SDL_AudioSpec format = {};
    format.freq = AX_SAMPLE_RATE;
    format.format = AUDIO_S16SYS;
    format.channels = 2;
    format.samples = device_buffer_length;
    format.userdata = this;
    format.callback = [](void* speaker, Uint8* bytes, int size) {
        static_cast<Speaker*>(speaker)->Fill({bytes, static_cast<size_t>(size)});
    };
    // Set before the device runs: SDL opens it paused, so the callback, which uses both fields,
    // first comes after the unpause below.
    next_frame = source;
    bytes_left = 0;
    device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (!IsOpen()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return GoWithoutSound();
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Speaker::Close()
{
    if (!IsOpen())
        return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void Speaker::Fill(std::span<uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (bytes_left == 0) {
            // Behind a stop screen nobody is left to end a loop.
            frame = HasStopped() ? AudioFrame{} : next_frame();
            bytes_left = sizeof(frame);
        }
        const size_t count = std::min(bytes.size(), bytes_left);
        // Copies from the unplayed tail of the frame, so that a frame cut short by one request
        // goes on in the next.
        std::memcpy(bytes.data(), std::as_bytes(std::span(frame)).last(bytes_left).data(), count);
        bytes = bytes.subspan(count);
        bytes_left -= count;
    }
}

} // namespace console
