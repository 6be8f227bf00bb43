/*
 * Gives scripts the engine's mixer: master volume, reservation of channels, playback and the
 * settings of each channel. Natives that are told which channel to use declare a Channel
 * parameter, and the number is checked while the argument is read, before the native's body runs.
 * ChannelMethod puts mixer methods that begin with an int behind that same check. Natives that
 * look for a free channel take no Channel and answer with a number, or with MixerChannelInvalid.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "engine/device/mixer.h"
#include "engine/engine.h"
#include "engine/resource/sound.h"

namespace {

/// A channel number. One out of range counts as a null object, so natives only ever see valid ones.
struct Channel {
    // Lets a Channel be passed wherever the mixer expects a plain int, so the natives need no
    // unpacking.
    operator int() const { return number; }

    int number;
};

} // namespace

// Inherits the handling of int and replaces Read alone. It stands outside the unnamed namespace
// because a specialisation must be declared in a namespace that encloses its template, and it has
// to come before the natives below, which use it.
template <>
struct ScriptType<Channel> : ScriptType<int> {
    static Channel Read(ScriptCall& call, SQInteger index)
    {
        const int number = ScriptType<int>::Read(call, index);
        // A bad number does not stop the reading: the fault is noted on the call and the number is
        // still returned. Keeping it away from the mixer is up to the code that looks at the noted
        // faults.
        if (!nMixer::IsValidChannel(number))
            call.Note(ScriptCall::Fault::NullObject);
        return {number};
    }
};

namespace {

/// A native that calls a method of the mixer for a valid channel.
template <typename Result, typename... Parameters>
auto ChannelMethod(Result (nMixer::*method)(int, Parameters...))
{
    // Parameters is deduced from what follows the method's leading int, so the native takes
    // exactly the types that the method does. The Channel turns into that int through its
    // conversion operator.
    return [method](nMixer& mixer, Channel channel, Parameters... arguments) {
        return (mixer.*method)(channel, arguments...);
    };
}

void BindMixer(ScriptApi& api)
{
    // Gives the address of the mixer that the engine holds, so every script works on the same one.
    api.Function("EngineGetMixer", ".u", "The mixer.", [](nEngine& engine) { return &engine.GetMixer(); });
    api.Function("MixerSetGain", ".un", "Sets the master volume; 1 is normal.", &nMixer::SetMasterVolume);
    api.Function("MixerMute", ".u", "Turns the master volume down to 0.", &nMixer::Mute);
    api.Function("MixerUnmute", ".u", "Restores the master volume.", &nMixer::Unmute);
    api.Function("MixerUpdate", ".u", "Feeds the streams, as the end of every frame does.", &nMixer::Update);
    // The fallback for a null mixer or sound equals the answer when no channel is free, so a
    // script has one value to test for.
    api.Function(
        "MixerSoundStart", ".uu", "Plays a sound on a free channel, and gives that or `MixerChannelInvalid`.",
        [](nMixer& mixer, nSound& sound) { return mixer.StartSound(&sound); }, IfNull(MixerChannelInvalid));
    api.Function("MixerStreamStart", ".us", "Streams an Ogg file on a free channel; gives it or `MixerChannelInvalid`.",
                 &nMixer::StartStream, IfNull(MixerChannelInvalid));
}

void BindReservations(ScriptApi& api)
{
    api.Function("MixerChannelTryLock", ".ui", "Reserves a channel; false when it is reserved already.",
                 ChannelMethod(&nMixer::LockChannel));
    // Takes no channel, unlike MixerChannelTryLock, so there is no number to check and the mixer
    // chooses.
    api.Function("MixerChannelLock", ".u", "Reserves a free channel, and gives that or `MixerChannelInvalid`.",
                 &nMixer::LockFreeChannel, IfNull(MixerChannelInvalid));
    api.Function("MixerChannelUnlock", ".ui", "Ends a channel's reservation.", ChannelMethod(&nMixer::UnlockChannel));
    api.Function("MixerChannelUnlockAll", ".u", "Ends every reservation.", &nMixer::UnlockAllChannels);
    api.Function("MixerChannelLockAndStream", ".uis", "Reserves a channel, for good, and streams a file on it.",
                 [](nMixer& mixer, Channel channel, const char* path) {
                     // The order matters: when the channel is reserved already, the && stops
                     // before the stream starts, and whatever the owner plays there is left alone.
                     // The reservation made here lasts until MixerChannelUnlock or
                     // MixerChannelUnlockAll.
                     return mixer.LockChannel(channel) && mixer.StartChannelStream(channel, path);
                 });
}

void BindPlayback(ScriptApi& api)
{
    api.Function("MixerChannelStart", ".uiu", "Plays a sound on a channel; whether it started.",
                 [](nMixer& mixer, Channel channel, nSound& sound) { return mixer.StartChannel(channel, &sound); });
    api.Function("MixerChannelStartStream", ".uis", "Streams an Ogg file on a channel; whether it started.",
                 ChannelMethod(&nMixer::StartChannelStream));
    api.Function("MixerChannelStop", ".ui", "Stops a channel.",
                 [](nMixer& mixer, Channel channel) { mixer.StopChannel(channel); });
    api.Function("MixerChannelStopAll", ".u", "Stops every channel.", &nMixer::StopAllChannels);
    api.Function("MixerChannelPause", ".ui", "Pauses a channel.", ChannelMethod(&nMixer::PauseChannel));
    api.Function("MixerChannelResume", ".ui", "Lets a paused channel play on.", ChannelMethod(&nMixer::ResumeChannel));
    api.Function("MixerChannelGetState", ".ui", "A channel's `ChannelState...`.",
                 [](nMixer& mixer, Channel channel) { return mixer.GetChannelState(channel); });
    api.Function("MixerChannelGetSound", ".ui", "A channel's sound: always null on the console.",
                 [](nMixer& mixer, Channel channel) { return mixer.GetChannelSound(channel); });
}

void BindChannelSettings(ScriptApi& api)
{
    api.Function("MixerChannelSetGain", ".uin", "Sets a channel's volume, 0 to 1. Settings stay for its next user.",
                 ChannelMethod(&nMixer::SetChannelVolume));
    // Pitch is a ratio to 32,000 and not to the sound's own rate. A sound recorded at 44,100
    // samples a second needs 44,100 / 32,000, about 1.378, to play at its natural speed.
    api.Function("MixerChannelSetPitch", ".uin", "Sets a channel's speed; 1 plays 32,000 samples a second.",
                 ChannelMethod(&nMixer::SetChannelPitch));
    api.Function("MixerChannelSetPanning", ".uin", "Places a channel's sound from 0, left, to 1, right.",
                 ChannelMethod(&nMixer::SetChannelPanning));
    api.Function("MixerChannelSetLoopMode", ".uii", "Sets `LoopNone` or `LoopRepeat`, once the channel has started.",
                 ChannelMethod(&nMixer::SetChannelLoopMode));
    api.Function("MixerChannelSetLoopPosition", ".uii", "Sets where a repeating stream starts over, in milliseconds.",
                 ChannelMethod(&nMixer::SetChannelLoopPosition));
}

} // namespace

void RegisterMixerBinding(ScriptApi& api)
{
    api.BeginArea("Mixer");
    // The four helpers do not open an area themselves, so they rely on the BeginArea call before
    // them.
    BindMixer(api);
    BindReservations(api);
    BindPlayback(api);
    BindChannelSettings(api);

    api.Constant("LoopNone", nMixerChannel::LoopNone);
    api.Constant("LoopRepeat", nMixerChannel::LoopRepeat);
    api.Constant("ChannelStateInvalid", ChannelStateInvalid);
    api.Constant("ChannelStateStopped", ChannelStateStopped);
    api.Constant("ChannelStatePlaying", ChannelStatePlaying);
    api.Constant("ChannelStatePaused", ChannelStatePaused);
    api.Constant("MixerChannelInvalid", MixerChannelInvalid);
    api.Constant("MixerMaxChannel", MixerMaxChannel);
}
