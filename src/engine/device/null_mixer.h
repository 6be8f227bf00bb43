#pragma once

#include "engine/device/mixer.h"

/// The mixer of an engine that has no other. Every channel is always stopped. A stream whose file opens takes a
/// channel, though it is never heard, once a layer that decodes streams has said how to make their interfaces.
class nNull_Mixer : public nMixer {
public:
    using nMixer::nMixer;

    /// Makes the stream interface of one of this mixer's channels; null until such a layer sets it.
    static inline std::unique_ptr<nChannelStream> (*new_stream_interface)(nMixer& mixer, int channel) = nullptr;

    bool OpenAudio() override
    {
        audio_open = true;
        return true;
    }

    void CloseAudio() override { audio_open = false; }
    void Update() override {}

    void SetListenerProperties(const nVector*, const nVector*, const nMatrix3*) override {}
    void SetMasterVolume(float) override {}
    float GetMasterVolume() const override { return 0.0f; }

    bool SetupSound(nSound*) override { return true; }
    void ReleaseSound(nSound*) override {}

    bool StartChannel(int, nSound*) override { return true; }
    bool StopChannel(int) override { return true; }
    void PauseChannel(int) override {}
    void ResumeChannel(int) override {}
    nChannelState GetChannelState(int) const override { return ChannelStateStopped; }

    bool SetupChannelStream(int, const oDV_AudioFormat&) override { return true; }
    void UpdateChannelStream(int) override {}
    void ReleaseChannelStream(int) override {}

protected:
    std::unique_ptr<nChannelStream> NewStreamInterface(int channel) override
    {
        return new_stream_interface ? new_stream_interface(*this, channel) : nullptr;
    }
};
