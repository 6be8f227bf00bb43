/*
 * Runs the device-independent part of the mixer: it picks channels, keeps locks and the mute
 * state, and carries streams from opening to release. Derived mixers do the playing, reached
 * through virtual calls such as `StartChannel` and `UpdateChannelStream`. A stream enters through
 * `SetupChannelStreamInterface`, which opens it and starts its decoder; `Update` then feeds it
 * until `TendStream` reports that it has played out. The `channels` array is the state that these
 * steps share.
 */
#include "engine/device/mixer.h"

#include "engine/engine.h"
#include "engine/resource/sound.h"
#include "foundation/core/scope.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"

namespace {

/// Above the main thread's, so that a long frame does not starve the music.
constexpr int decoder_priority = 8;

} // namespace

nMixer::nMixer(nEngine& owner, bool make_current) : engine(owner)
{
    if (make_current)
        engine.mixer = this;
}

nMixer::~nMixer()
{
    // Another mixer may have become current since; in that case it stays in place.
    if (engine.mixer == this)
        engine.mixer = engine.null_mixer.get();
}

nSound* nMixer::GetChannelSound(int channel) const
{
    return channels[channel].sound;
}

void nMixer::Update()
{
    for (int channel = 0; channel < MixerMaxChannel; ++channel) {
        if (!channels[channel].stream_interface)
            continue;

        UpdateChannelStream(channel);
        // The release waits until `TendStream` has returned, because its scope guard still needs
        // the stream interface to unlock it.
        if (TendStream(channel)) {
            LOG_INFO << "Release stream interface.";
            ReleaseChannelStream(channel);
        }
    }
}

bool nMixer::TendStream(int channel)
{
    const nMixerChannel& record = channels[channel];
    nChannelStream& source = *record.stream_interface;
    nMediaStream& stream = *source.LockStream();
    const ntScopeExit unlock([&] { source.UnlockStream(); });

    // An ended stream goes in two stages. One call marks it finished; later calls wait until the
    // channel neither plays nor is paused, so that samples already handed over are still heard.
    // Once it is marked, a change of loop mode no longer restarts it.
    if (source.finished) {
        const nChannelState state = GetChannelState(channel);
        return state != ChannelStatePlaying && state != ChannelStatePaused;
    }
    if (stream.GetState() == nMediaStream::State::Playing)
        return false;

    if (record.loop_mode == nMixerChannel::LoopRepeat)
        stream.Seek(record.loop_position);
    else
        source.finished = true;
    return false;
}

void nMixer::ResumeMixer()
{
    for (int channel = 0; channel < MixerMaxChannel; ++channel)
        if (channels[channel].stream_interface)
            ResumeChannel(channel);
}

void nMixer::Mute()
{
    // A second `Mute` must not save the volume again, or it would store the silence: after 0.8,
    // mute, mute, the saved value is still 0.8.
    if (!muted)
        unmuted_volume = GetMasterVolume();
    muted = true;
    SetMasterVolume(0.0f);
}

void nMixer::Unmute()
{
    muted = false;
    SetMasterVolume(unmuted_volume);
}

int nMixer::FindFreeChannel() const
{
    for (int channel = 0; channel < MixerMaxChannel; ++channel) {
        const nMixerChannel& record = channels[channel];
        // A stopped channel can still hold a stream that awaits release, so the state alone does
        // not make it free.
        if (GetChannelState(channel) == ChannelStateStopped && !record.stream_interface && !record.locked)
            return channel;
    }
    return MixerChannelInvalid;
}

int nMixer::StartSound(nSound* sound)
{
    const int channel = FindFreeChannel();
    // The validity check comes first and short-circuits, so -1 never reaches `StartChannel` as a
    // channel number.
    return IsValidChannel(channel) && StartChannel(channel, sound) ? channel : MixerChannelInvalid;
}

int nMixer::StartStream(const char* path)
{
    const int channel = FindFreeChannel();
    return IsValidChannel(channel) && SetupChannelStreamInterface(channel, path) ? channel : MixerChannelInvalid;
}

void nMixer::StopAllChannels()
{
    for (int channel = 0; channel < MixerMaxChannel; ++channel)
        StopChannel(channel);
}

bool nMixer::LockChannel(int channel)
{
    // Stores true and yields the old value, so the result is true just for the call that took the
    // lock.
    return !std::exchange(channels[channel].locked, true);
}

int nMixer::LockFreeChannel()
{
    const int channel = FindFreeChannel();
    if (IsValidChannel(channel))
        LockChannel(channel);
    return channel;
}

void nMixer::UnlockAllChannels()
{
    for (nMixerChannel& record : channels)
        record.locked = false;
}

bool nMixer::SetupChannelStreamInterface(int channel, const char* path)
{
    const nSystemScope area(Area::Mixer);
    ReleaseChannelStream(channel);

    std::unique_ptr<nChannelStream> source = NewStreamInterface(channel);
    // `Create` calls back into `SetupChannelStream` before the channel holds the new interface, so
    // that hook cannot reach it through the channel. On failure the interface is destroyed on
    // return.
    if (!source || !source->Create(path))
        return false;

    channels[channel].stream_interface = std::move(source);
    channels[channel].stream_interface->StartDecoder(decoder_priority);
    return true;
}
