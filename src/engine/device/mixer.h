#pragma once

#include "engine/device/media_stream.h"
#include "foundation/core/weak_ref.h"

#include <array>
#include <memory>

class nEngine;
class nSound;
struct nMatrix3;
struct nVector;

/// Channel numbers run from 0 up to, but not including, `MixerMaxChannel`.
enum : int {
    MixerChannelInvalid = -1,
    MixerMaxChannel = 64,
};

enum nChannelState : int {
    ChannelStateInvalid,
    ChannelStateStopped,
    ChannelStatePlaying,
    ChannelStatePaused,
};

/// The stream interface of a channel: it decodes a file, on a thread of its own, for the mixer that made it.
/// Destruction stops the thread and closes the stream.
class nChannelStream {
public:
    virtual ~nChannelStream() = default;

    /// Opens the file and has the mixer prepare the channel through `nMixer::SetupChannelStream`.
    virtual bool Create(const char* path) = 0;
    /// Starts the decoder thread.
    virtual void StartDecoder(int priority) = 0;
    /// Takes the stream's lock and returns the stream, which exists once `Create` has succeeded.
    virtual nMediaStream* LockStream() = 0;
    virtual void UnlockStream() = 0;

    /// The stream has ended and does not loop. The channel stays busy until the mixer has played what it holds.
    bool finished = false;
};

struct nMixerChannel {
    enum Loop : int {
        LoopNone,
        LoopRepeat,
    };

    ntWeakRef<nSound> sound; ///< For mixers that keep it here; the console's does not.
    bool locked = false;     ///< Reserved by a caller: it still plays, but is never picked as a free channel.
    Loop loop_mode = LoopNone;
    int loop_position = 0;                            ///< Where a stream that repeats starts over, in milliseconds.
    std::unique_ptr<nChannelStream> stream_interface; ///< Null unless the channel plays a stream.
    float pitch = 1.0f;
    float volume = 1.0f;
    float panning = 0.5f; ///< From 0, left, to 1, right.
};

/// The sound device as the engine sees it: channels that each play a sound or a stream.
/// Channel numbers must be valid; check one that comes from outside with `IsValidChannel`.
class nMixer : public nWeakTarget {
public:
    /// With `make_current`, this is the engine's mixer until it is destroyed.
    nMixer(nEngine& owner, bool make_current);
    virtual ~nMixer();
    nMixer(const nMixer&) = delete;
    nMixer& operator=(const nMixer&) = delete;

    static constexpr bool IsValidChannel(int channel) { return channel >= 0 && channel < MixerMaxChannel; }

    nEngine& GetEngine() const { return engine; }
    const nMixerChannel& GetChannel(int channel) const { return channels[channel]; }
    nSound* GetChannelSound(int channel) const;

    virtual bool OpenAudio() = 0;
    virtual void CloseAudio() = 0;
    /// Once a frame: feeds the streams, loops those that have ended and releases those that have played out.
    virtual void Update();
    /// Silences the game while a system screen is up, until `ResumeMixer`.
    virtual void HoldMixer() {}
    virtual void ResumeMixer();

    virtual void SetListenerProperties(const nVector* position, const nVector* velocity,
                                       const nMatrix3* orientation) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() const = 0;
    void Mute();
    /// Goes back to the volume before the first `Mute`, or to 1 when there has been none.
    void Unmute();

    virtual bool SetupSound(nSound* sound) = 0;
    /// The sound's data is about to be freed.
    virtual void ReleaseSound(nSound* sound) = 0;

    /// These play on the first free channel and return it, or `MixerChannelInvalid`.
    int StartSound(nSound* sound);
    int StartStream(const char* path);
    virtual bool StartChannel(int channel, nSound* sound) = 0;
    bool StartChannelStream(int channel, const char* path) { return SetupChannelStreamInterface(channel, path); }
    virtual bool StopChannel(int channel) = 0;
    void StopAllChannels();
    virtual void PauseChannel(int channel) = 0;
    virtual void ResumeChannel(int channel) = 0;
    virtual nChannelState GetChannelState(int channel) const = 0;

    /// Here these only store the value in the channel.
    virtual void SetChannelPitch(int channel, float pitch) { channels[channel].pitch = pitch; }
    virtual void SetChannelVolume(int channel, float volume) { channels[channel].volume = volume; }
    virtual void SetChannelPanning(int channel, float panning) { channels[channel].panning = panning; }
    virtual void SetChannelLoopMode(int channel, nMixerChannel::Loop mode) { channels[channel].loop_mode = mode; }
    virtual void SetChannelLoopPosition(int channel, int position) { channels[channel].loop_position = position; }

    /// False when the channel is locked already.
    bool LockChannel(int channel);
    /// Locks the first free channel and returns it, or `MixerChannelInvalid`.
    int LockFreeChannel();
    void UnlockChannel(int channel) { channels[channel].locked = false; }
    void UnlockAllChannels();

    /// Prepares the device to play a stream; the channel's stream interface calls it once its file is open.
    virtual bool SetupChannelStream(int channel, const oDV_AudioFormat& format) = 0;
    /// Moves decoded samples to the device.
    virtual void UpdateChannelStream(int channel) = 0;
    /// Must call `ReleaseChannelStreamInterface`.
    virtual void ReleaseChannelStream(int channel) = 0;
    /// Replaces the channel's stream with the file at `path`. A failure leaves it without one.
    bool SetupChannelStreamInterface(int channel, const char* path);
    void ReleaseChannelStreamInterface(int channel) { channels[channel].stream_interface.reset(); }

protected:
    /// Makes this mixer's kind of stream interface; null when it plays no streams.
    virtual std::unique_ptr<nChannelStream> NewStreamInterface(int channel) = 0;

    bool audio_open = false;
    std::array<nMixerChannel, MixerMaxChannel> channels;

private:
    /// The first that is stopped, has no stream and is not locked.
    int FindFreeChannel() const;
    /// Loops or finishes a stream that has ended, and returns whether the channel has played all of it.
    bool TendStream(int channel);

    nEngine& engine;
    bool muted = false;
    float unmuted_volume = 1.0f;
};
