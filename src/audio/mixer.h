#pragma once

#include "audio/adpcm_sound.h"
#include "engine/device/mixer.h"
#include "foundation/core/scope.h"
#include "foundation/memory/memory.h"

class LoopBuffers;

namespace Wii {
/// Set while a stream is being opened. Whoever updates the mixer in the middle of a load must not do so then.
extern bool DisableAudioUpdate;
} // namespace Wii

/// The console's mixer: ADPCM sounds and Ogg Vorbis streams on AX voices.
///
/// Everything plays at 32,000 Hz times the channel's pitch, whatever rate its file names; games are tuned to that.
/// Pitch, volume, panning and loop mode stay on a channel for its next user.
///
/// Starting, pausing and stopping take effect with the next audio frame, so let one pass (3 ms) before relying on
/// silence. Streams need `Update` at least once a second, or they repeat themselves.
class nWiiMixer final : public nMixer {
public:
    /// Does not open audio.
    nWiiMixer(nEngine& owner, bool make_current);
    /// Closes audio, since the DSP must not outlive the buffers it reads.
    ~nWiiMixer() override;

    bool OpenAudio() override;
    /// Silences every channel at once. Does nothing when audio is not open.
    void CloseAudio() override;

    /// Pauses every channel that plays. Holds do not nest: one `ResumeMixer` ends them all.
    void HoldMixer() override;
    /// Resumes the channels that the hold paused, and no others.
    void ResumeMixer() override;

    /// There is no positional sound.
    void SetListenerProperties(const nVector*, const nVector*, const nMatrix3*) override {}
    /// From 0 to just under 2.
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() const override;

    bool SetupSound(nSound*) override { return true; }
    /// Stops, at once, every channel that plays the sound.
    void ReleaseSound(nSound* sound) override;

    /// The sound loops if its file says so, whatever the channel's loop mode. A file that is not sound leaves the
    /// channel as it is; the lack of a free voice leaves it stopped.
    bool StartChannel(int channel, nSound* sound) override;
    bool StopChannel(int channel) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;
    nChannelState GetChannelState(int channel) const override;

    /// A stream starts at pitch 1, whatever the channel's is.
    void SetChannelPitch(int channel, float pitch) override;
    /// Limited to 0..1.
    void SetChannelVolume(int channel, float volume) override;
    /// Limited to 0..1, and linear: a centred sound has half its level on each side. Streams ignore it.
    void SetChannelPanning(int channel, float panning) override;
    /// Starts a playing sound over. `LoopRepeat` repeats the whole of it, even if its file names a loop.
    void SetChannelLoopMode(int channel, nMixerChannel::Loop mode) override;

    /// Every stream arrives as 16-bit stereo, so the format is not consulted.
    bool SetupChannelStream(int channel, const oDV_AudioFormat& format) override;
    void UpdateChannelStream(int channel) override;
    void ReleaseChannelStream(int channel) override;

private:
    /// Callers ask for `Start`, `Pause` and `Stop`; the next audio frame carries that out.
    enum class State : std::uint8_t { Free, Start, Started, Playing, Pause, Paused, Stop };

    /// A channel as the DSP plays it.
    struct VoiceInfo {
        bool IsRunning() const { return state == State::Start || state == State::Started || state == State::Playing; }

        /// Applies `change` to the voices that there are, so that the sides of a stream stay in step.
        template <typename Change>
        void ChangeVoices(Change change);
        void SetVoiceStates(AXVoiceState voice_state);
        void FreeVoices();
        /// Takes the state machine through one audio frame.
        void Advance();

        AXVoice* voice = nullptr;        ///< Of a sound, or of a stream's left side.
        AXVoice* second_voice = nullptr; ///< Of a stream's right side.
        State state = State::Free;
        bool paused_by_hold = false;
        const nSound* sound = nullptr;        ///< What `voice` plays; null for a stream.
        AdpcmSound header;                    ///< Of `sound`.
        std::unique_ptr<LoopBuffers> buffers; ///< Of a stream. They outlive its voices.
    };

    static void AudioFrameCallback(void* mixer);

    std::unique_ptr<nChannelStream> NewStreamInterface(int channel) override;

    /// Keeps the audio-frame callback away from a channel for the life of the result.
    ntScopedValue<bool> LockVoices(int channel) { return {VoicesLock[channel], true}; }
    void ApplyPitch(int channel);
    void ApplyMix(int channel);
    /// Moves what the channel's stream has decoded, or the silence after its end, to the DSP's buffers.
    void FillBuffer(int channel);
    /// Frees what the DSP has played of each stream's buffers.
    void RefillStreamBuffer();

    std::array<VoiceInfo, MixerMaxChannel> Voices;
    std::array<bool, MixerMaxChannel> VoicesLock = {};
    WiiMEM2Array<std::byte> ax_block;
    WiiMEM2Array<std::byte> mix_block;
    bool held = false;
};
