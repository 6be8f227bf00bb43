#pragma once

#include "engine/device/mixer.h"

#include <string>
#include <vector>

/// A stream that decodes nothing; the test says when it has ended.
struct RecordingStream : nMediaStream {
    State GetState() const override { return state; }
    void Seek(int milliseconds) override;
    void Rewind() override;
    bool Update(int dt) override;

    State state = State::Playing;
    std::vector<std::string> calls; ///< "Seek 1500", "Rewind", "Update 166".
};

/// The stream interface of a `RecordingMixer`. It opens any file that exists, and fails the test when its lock is
/// misused or held at its end.
class RecordingChannelStream : public nChannelStream {
public:
    RecordingChannelStream(nMixer& owner, int channel_number) : mixer(owner), channel(channel_number) {}
    ~RecordingChannelStream() override;

    bool Create(const char* file) override;
    void StartDecoder(int priority) override { decoder_priority = priority; }
    nMediaStream* LockStream() override;
    void UnlockStream() override;

    RecordingStream stream;
    std::string path;
    int decoder_priority = -1; ///< Until the decoder is started.

private:
    nMixer& mixer;
    int channel;
    bool locked = false;
};

/// A mixer that notes what it is asked to do. A channel plays until it is stopped or the test sets its state.
class RecordingMixer : public nMixer {
public:
    explicit RecordingMixer(nEngine& owner, bool make_current = true);

    /// Null when the channel has no stream.
    RecordingChannelStream* GetStream(int channel) const;

    bool OpenAudio() override;
    void CloseAudio() override;
    void Update() override;
    void HoldMixer() override { calls.emplace_back("HoldMixer"); }
    void ResumeMixer() override;

    void SetListenerProperties(const nVector*, const nVector*, const nMatrix3*) override;
    void SetMasterVolume(float volume) override { master_volume = volume; }
    float GetMasterVolume() const override { return master_volume; }

    bool SetupSound(nSound* sound) override;
    void ReleaseSound(nSound* sound) override;

    /// Like the console's mixer, refuses a sound without data.
    bool StartChannel(int channel, nSound* sound) override;
    bool StopChannel(int channel) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;
    nChannelState GetChannelState(int channel) const override { return states.at(channel); }

    bool SetupChannelStream(int channel, const oDV_AudioFormat& format) override;
    void UpdateChannelStream(int channel) override { Note("UpdateChannelStream", channel); }
    void ReleaseChannelStream(int channel) override;

    /// The operations in order, with their channel or sound: "Update", "StartChannel 0", "SetupSound hit.dsp".
    /// Setters are left out; their values are in `GetChannel`.
    std::vector<std::string> calls;
    std::array<nChannelState, MixerMaxChannel> states;

protected:
    std::unique_ptr<nChannelStream> NewStreamInterface(int channel) override;

private:
    void Note(const char* call, int channel);

    float master_volume = 1.0f;
};
