/*
 * Keeps the voices and the master volume in one shared block, and mixes them into audio frames.
 * `MixFrame` is called by the speaker when one is open, and otherwise by the periodic alarm, which
 * runs the user's callback in both cases. The functions for voices change or read the block under
 * `dsp_mutex`, so their changes fall between two frames. Voices can be acquired only between
 * `AXInitSpecifyMem` and `AXQuit`.
 */
#include "platform/ax/ax.h"

#include "platform/ax/recorder.h"
#include "platform/ax/speaker.h"
#include "platform/ax/voice.h"
#include "platform/console.h"
#include "platform/os/interrupt.h"

#include <algorithm>
#include <mutex>

namespace {

/// What the DSP shares with the console's core, under `dsp_mutex`.
struct Dsp {
    std::array<AXVoice, AX_MAX_VOICES> blocks;
    std::span<AXVoice> voices; ///< The blocks that can be acquired; none while AX is not running.
    size_t reach = 0;          ///< How many voices from the first on have ever been acquired.
    uint16_t master_volume = AX_VOLUME_UNITY;
};

// Recursive because a caller that holds an `AXUpdateLock` goes on to call the setters, which lock
// again.
std::recursive_mutex dsp_mutex;
Dsp dsp;

console::Speaker speaker;
void (*frame_callback)(void*) = nullptr;
void* frame_callback_user = nullptr;

console::AudioFrame MixFrame()
{
    const AXUpdateLock lock;
    const console::AudioFrame frame = console::MixVoices(dsp.voices.first(dsp.reach), dsp.master_volume);
    // Still under the lock, which the recorder needs and which keeps the recording from being
    // exchanged meanwhile.
    console::RecordFrame(frame);
    return frame;
}

void OnFrameInterrupt()
{
    if (!speaker.IsOpen())
        MixFrame();
    if (frame_callback)
        frame_callback(frame_callback_user);
}

console::Alarm frame_alarm(OnFrameInterrupt);

void ResetDsp(int voice_count)
{
    const AXUpdateLock lock;
    dsp = {};
    // The span points into `dsp` itself and is emptied by the assignment above, so it is set
    // afterwards. A negative count gives no voices.
    dsp.voices = std::span(dsp.blocks).first(std::clamp(voice_count, 0, AX_MAX_VOICES));
}

/// Sets one of a voice's fields between two frames.
template <typename T>
void Store(T& field, const T& value)
{
    const AXUpdateLock lock;
    field = value;
}

// The copy is made before the lock is released, so it is never half of an update.
template <typename T>
T Load(const T& field)
{
    const AXUpdateLock lock;
    return field;
}

} // namespace

AXUpdateLock::AXUpdateLock()
{
    dsp_mutex.lock();
}

AXUpdateLock::~AXUpdateLock()
{
    dsp_mutex.unlock();
}

void AXInitSpecifyMem(int voice_count, void* /*work_block*/)
{
    // Ends an earlier run before its voices are reset. This also drops the callback, so one has to
    // be registered after initialisation.
    AXQuit();
    ResetDsp(voice_count);
    // Comes before the speaker opens, while nothing else is mixing, and so takes no lock.
    console::RecordSilenceUntilNow();
    console::AtPowerOff(AXQuit);

    // A device keeps its own time. Without one the interrupt does the mixing, and may not skip a frame.
    using Missed = console::Alarm::Missed;
    const bool has_device = !console::GetConfig().headless && speaker.Open(MixFrame);
    frame_alarm.SetPeriodic(console::PeekTime() + console::audio_frame_ticks, console::audio_frame_ticks,
                            has_device ? Missed::Collapse : Missed::CatchUp);
}

void AXQuit()
{
    // The alarm and the speaker, which both lead to `MixFrame`, are shut down before the callback
    // and the voices are cleared.
    frame_alarm.Cancel();
    speaker.Close();
    AXRegisterCallback(nullptr, nullptr);
    ResetDsp(0);
}

void AXRegisterCallback(void (*callback)(void* user), void* user)
{
    frame_callback = callback;
    frame_callback_user = user;
}

void AXSetMasterVolume(uint16_t volume)
{
    Store(dsp.master_volume, volume);
}

uint16_t AXGetMasterVolume()
{
    return Load(dsp.master_volume);
}

AXVoice* AXAcquireVoice()
{
    const AXUpdateLock lock;
    for (size_t i = 0; i < dsp.voices.size(); ++i) {
        if (!dsp.voices[i].acquired) {
            // Freeing does not lower this. After voices 0 to 2 are acquired and 1 is freed, it
            // stays 3, and the next call takes 1 again.
            dsp.reach = std::max(dsp.reach, i + 1);
            dsp.voices[i] = {.acquired = true};
            return &dsp.voices[i];
        }
    }
    return nullptr;
}

void AXFreeVoice(AXVoice* voice)
{
    Store(*voice, {});
}

void AXSetVoiceState(AXVoice* voice, AXVoiceState state)
{
    Store(voice->state, state);
}

AXVoiceState AXGetVoiceState(const AXVoice* voice)
{
    return Load(voice->state);
}

void AXSetVoiceAddr(AXVoice* voice, const AXVoiceAddr& addresses)
{
    // One lock for both fields, so that no frame is mixed with the new addresses and the old end
    // mark.
    const AXUpdateLock lock;
    voice->addresses = addresses;
    voice->ended = false;
}

void AXSetVoiceLoop(AXVoice* voice, bool loop)
{
    Store(voice->addresses.loop, loop);
}

uint32_t AXGetVoiceCurrentAddr(const AXVoice* voice)
{
    return Load(voice->addresses.current_address);
}

void AXSetVoiceAdpcm(AXVoice* voice, const AXAdpcm& adpcm)
{
    Store(voice->adpcm, adpcm);
}

void AXSetVoiceAdpcmLoop(AXVoice* voice, AXAdpcmHistory history)
{
    Store(voice->loop_history, history);
}

void AXSetVoiceSrcType(AXVoice* voice, AXSrcType type)
{
    Store(voice->src_type, type);
}

void AXSetVoiceSrcRatio(AXVoice* voice, float ratio)
{
    // NaN fails the comparison and becomes 0. Limiting comes before the cast, which is undefined
    // for a float that does not fit the integer.
    const float limited = ratio > 0 ? std::min(ratio, AX_MAX_RATIO) : 0;
    Store(voice->ratio, static_cast<uint32_t>(limited * (1 << AXVoice::ratio_fraction_bits)));
}

void AXSetVoiceVe(AXVoice* voice, uint16_t volume)
{
    Store(voice->envelope, volume);
}

void AXSetVoiceMix(AXVoice* voice, AXVoiceMix mix)
{
    Store(voice->mix, mix);
}
