/*
 * Stands in for a sound device: it notes operations in `calls` and keeps a state for each channel,
 * but plays nothing. NewStreamInterface makes a channel's stream object, which calls back into the
 * mixer when it opens a file. Update and ResumeMixer write their own entry before they run the
 * base class's version, so whatever that calls here is noted after them.
 */
#include "support/engine/recording_mixer.h"

#include "engine/resource/sound.h"
#include "foundation/io/stream.h"

#include <gtest/gtest.h>

void RecordingStream::Seek(int milliseconds)
{
    calls.push_back("Seek " + std::to_string(milliseconds));
    // A stream that the test had ended plays again after a seek, as it does after a rewind.
    state = State::Playing;
}

void RecordingStream::Rewind()
{
    calls.emplace_back("Rewind");
    state = State::Playing;
}

bool RecordingStream::Update(int dt)
{
    calls.push_back("Update " + std::to_string(dt));
    // Leaves `state` alone, so time passing does not end the stream.
    return dt > 0;
}

RecordingChannelStream::~RecordingChannelStream()
{
    EXPECT_FALSE(locked) << "a stream was destroyed under its own lock";
}

bool RecordingChannelStream::Create(const char* file)
{
    // Refuses before the path is stored or the mixer is asked, so a failed Create leaves no
    // "SetupChannelStream" entry.
    if (!file || !nStream::TestFileExists(file))
        return false;
    path = file;
    // This sets the channel's state to playing; StartDecoder plays no part in that.
    return mixer.SetupChannelStream(channel, {32'000, 16, true});
}

nMediaStream* RecordingChannelStream::LockStream()
{
    // Sets the flag and tests its old value in one step. Nothing blocks here, and after a failed
    // expectation the caller still gets the stream.
    EXPECT_FALSE(std::exchange(locked, true)) << "a stream was locked twice";
    return &stream;
}

void RecordingChannelStream::UnlockStream()
{
    EXPECT_TRUE(std::exchange(locked, false)) << "a stream was unlocked without being locked";
}

RecordingMixer::RecordingMixer(nEngine& owner, bool make_current) : nMixer(owner, make_current)
{
    // The array has no initializer, so the states would be indeterminate without this.
    states.fill(ChannelStateStopped);
}

RecordingChannelStream* RecordingMixer::GetStream(int channel) const
{
    // The cast holds because NewStreamInterface makes no other type.
    return static_cast<RecordingChannelStream*>(channels.at(channel).stream_interface.get());
}

void RecordingMixer::Note(const char* call, int channel)
{
    // The parentheses make a std::string first, since two C strings cannot be added. The result
    // reads "StartChannel 0".
    calls.push_back(call + (" " + std::to_string(channel)));
}

bool RecordingMixer::OpenAudio()
{
    calls.emplace_back("OpenAudio");
    audio_open = true;
    return true;
}

void RecordingMixer::CloseAudio()
{
    calls.emplace_back("CloseAudio");
    audio_open = false;
}

void RecordingMixer::Update()
{
    calls.emplace_back("Update");
    nMixer::Update();
}

void RecordingMixer::ResumeMixer()
{
    calls.emplace_back("ResumeMixer");
    nMixer::ResumeMixer();
}

void RecordingMixer::SetListenerProperties(const nVector*, const nVector*, const nMatrix3*)
{
    calls.emplace_back("SetListenerProperties");
}

bool RecordingMixer::SetupSound(nSound* sound)
{
    // The sound is used unchecked here and in ReleaseSound, so it must not be null, unlike in
    // StartChannel.
    calls.emplace_back("SetupSound ").append(sound->name.View());
    return true;
}

void RecordingMixer::ReleaseSound(nSound* sound)
{
    calls.emplace_back("ReleaseSound ").append(sound->name.View());
}

bool RecordingMixer::StartChannel(int channel, nSound* sound)
{
    // Noted before the check, so a refused start is in `calls` too, while the channel's sound and
    // state stay as they were.
    Note("StartChannel", channel);
    if (!sound || sound->data.empty())
        return false;
    channels.at(channel).sound = sound;
    states.at(channel) = ChannelStatePlaying;
    return true;
}

bool RecordingMixer::StopChannel(int channel)
{
    Note("StopChannel", channel);
    states.at(channel) = ChannelStateStopped;
    ReleaseChannelStreamInterface(channel);
    return true;
}

void RecordingMixer::PauseChannel(int channel)
{
    Note("PauseChannel", channel);
    // A stopped channel stays stopped, so a later ResumeChannel cannot start it.
    if (states.at(channel) == ChannelStatePlaying)
        states.at(channel) = ChannelStatePaused;
}

void RecordingMixer::ResumeChannel(int channel)
{
    Note("ResumeChannel", channel);
    if (states.at(channel) == ChannelStatePaused)
        states.at(channel) = ChannelStatePlaying;
}

bool RecordingMixer::SetupChannelStream(int channel, const oDV_AudioFormat&)
{
    Note("SetupChannelStream", channel);
    states.at(channel) = ChannelStatePlaying;
    return true;
}

void RecordingMixer::ReleaseChannelStream(int channel)
{
    Note("ReleaseChannelStream", channel);
    // A channel that plays a plain sound has no stream and keeps its state. The stream must be
    // looked up before its interface is released.
    if (GetStream(channel))
        states.at(channel) = ChannelStateStopped;
    ReleaseChannelStreamInterface(channel);
}

std::unique_ptr<nChannelStream> RecordingMixer::NewStreamInterface(int channel)
{
    return std::make_unique<RecordingChannelStream>(*this, channel);
}
