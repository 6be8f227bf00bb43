/*
 * Plays sounds and streams on AX voices, with a small state machine for each channel. Calls from
 * the game set voices up and mostly just record the state they want; AudioFrameCallback then
 * carries it out through Advance and frees voices that have run out. While a call works on a
 * channel, its flag in VoicesLock makes the callback put off Advance. Stream samples go from the
 * decoder's ring through FillBuffer into LoopBuffers, and RefillStreamBuffer makes room there as
 * the voices move on. OpenAudio has to come first, as it gives AX and MIX their memory and
 * registers the callback.
 */
#include "audio/mixer.h"

#include "audio/loop_buffers.h"
#include "audio/stream_interface.h"
#include "engine/device/null_mixer.h"
#include "engine/resource/sound.h"
#include "foundation/core/convert.h"
#include "foundation/math/math.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/ax/mix.h"
#include "platform/os/exit.h"

bool Wii::DisableAudioUpdate = false;

namespace {

/// Bytes of MEM2 that the voice library and the mix library are given as their work memory.
constexpr size_t ax_block_size = 71'424;
constexpr size_t mix_block_size = 17'280;

/// Sets a voice at the start of a sound.
void Cue(AXVoice* voice, const AdpcmSound& sound)
{
    // An audio frame between these calls could decode the new data with the old sound's
    // coefficients.
    const AXUpdateLock together;
    AXSetVoiceAddr(voice, sound.addresses);
    AXSetVoiceAdpcm(voice, sound.adpcm);
    AXSetVoiceAdpcmLoop(voice, sound.loop_history);
}

void CueStreamSide(AXVoice* voice, const AXVoiceAddr& addresses)
{
    MIXInitChannel(voice);
    AXSetVoiceAddr(voice, addresses);
    AXSetVoiceSrcType(voice, AXSrcType::None);
}

} // namespace

// Missing voices are skipped, so this does nothing on a free channel and reaches one voice for a
// sound, two for a stream.
template <typename Change>
void nWiiMixer::VoiceInfo::ChangeVoices(Change change)
{
    const AXUpdateLock together;
    for (AXVoice* present : {voice, second_voice})
        if (present)
            change(present);
}

void nWiiMixer::VoiceInfo::SetVoiceStates(AXVoiceState voice_state)
{
    ChangeVoices([&](AXVoice* side) { AXSetVoiceState(side, voice_state); });
}

// Takes effect at once, unlike State::Stop, and may be called on a channel that has no voices. The
// stream buffers are left alone; ReleaseChannelStream drops them afterwards.
void nWiiMixer::VoiceInfo::FreeVoices()
{
    ChangeVoices(AXFreeVoice);
    voice = second_voice = nullptr;
    sound = nullptr;
    state = State::Free;
    // Whatever plays here next is not what a hold paused.
    paused_by_hold = false;
}

void nWiiMixer::VoiceInfo::Advance()
{
    switch (state) {
    case State::Start:
        // A stream's voices would run past the place where its first samples are about to go.
        if (buffers && !buffers->IsPrimed())
            break;
        SetVoiceStates(AXVoiceState::Running);
        state = State::Started;
        break;
    // This extra frame means that the voice's own state is first examined two frames after it was
    // set running, and that RefillStreamBuffer does not follow a stream before then.
    case State::Started: state = State::Playing; break;
    case State::Playing:
        // A voice that does not loop stops by itself at its end address. For a stream the left
        // voice answers for both.
        if (AXGetVoiceState(voice) == AXVoiceState::Stopped)
            FreeVoices();
        break;
    case State::Pause:
        SetVoiceStates(AXVoiceState::Stopped);
        state = State::Paused;
        break;
    case State::Stop: FreeVoices(); break;
    case State::Free:
    case State::Paused: break;
    }
}

nWiiMixer::nWiiMixer(nEngine& owner, bool make_current) : nMixer(owner, make_current)
{
    // The engine's null mixer, which takes over when this one goes, opens streams with the same interfaces.
    nNull_Mixer::new_stream_interface = [](nMixer& mixer, int channel) -> std::unique_ptr<nChannelStream> {
        return std::make_unique<nMixerStreamInterface>(&mixer, channel);
    };
}

nWiiMixer::~nWiiMixer()
{
    CloseAudio();
}

bool nWiiMixer::OpenAudio()
{
    if (audio_open)
        return true;
    const nSystemScope area(Area::Mixer);
    ax_block = MakeWiiMEM2Array<std::byte>(ax_block_size);
    mix_block = MakeWiiMEM2Array<std::byte>(mix_block_size);
    if (!ax_block || !mix_block)
        return false;

    // AX puts its output through AI, so AI is set up first. The callback comes last, when both
    // libraries are ready for what it calls.
    AIInit(nullptr);
    AXInitSpecifyMem(AX_MAX_VOICES, ax_block.get());
    MIXInitSpecifyMem(mix_block.get());
    AXRegisterCallback(AudioFrameCallback, this);
    audio_open = true;
    return true;
}

void nWiiMixer::CloseAudio()
{
    // Makes a second call harmless, such as the destructor's after an explicit close.
    if (!std::exchange(audio_open, false))
        return;
    for (VoiceInfo& info : Voices)
        info.FreeVoices();
    // AX must have quit before its work memory is given back below.
    AXQuit();
    ax_block.reset();
    mix_block.reset();
}

void nWiiMixer::AudioFrameCallback(void* mixer)
{
    auto& self = *static_cast<nWiiMixer*>(mixer);
    MIXUpdateSettings();
    // Runs for locked channels too, so a stream's play position is still followed while FillBuffer
    // holds the lock and waits for the decoder's ring.
    self.RefillStreamBuffer();
    for (int channel = 0; channel < MixerMaxChannel; ++channel)
        if (self.Voices[channel].voice && !self.VoicesLock[channel])
            self.Voices[channel].Advance();
}

void nWiiMixer::HoldMixer()
{
    held = true;
    for (int channel = 0; channel < MixerMaxChannel; ++channel) {
        const auto lock = LockVoices(channel);
        // The mark has to be set before PauseChannel, after which IsRunning is false. Channels
        // that were already paused get no mark, and a second hold leaves earlier marks in place.
        if (Voices[channel].IsRunning())
            Voices[channel].paused_by_hold = true;
        PauseChannel(channel);
    }
}

void nWiiMixer::ResumeMixer()
{
    if (!std::exchange(held, false))
        return;
    for (int channel = 0; channel < MixerMaxChannel; ++channel) {
        const auto lock = LockVoices(channel);
        if (Voices[channel].state == State::Playing) {
            LOG_INFO << "ERROR: nWiiMixer::ResumeMixer(), a stream or wav is playing and it should not !\n"
                        " Program may become instable!!!";
        }
        // Clears the mark whether or not the channel can resume. If it was stopped during the
        // hold, ResumeChannel finds it not paused and leaves it so.
        if (std::exchange(Voices[channel].paused_by_hold, false))
            ResumeChannel(channel);
    }
}

void nWiiMixer::SetMasterVolume(float volume)
{
    AXSetMasterVolume(ToInteger<std::uint16_t>(volume * AX_VOLUME_UNITY));
}

float nWiiMixer::GetMasterVolume() const
{
    return static_cast<float>(AXGetMasterVolume()) / AX_VOLUME_UNITY;
}

void nWiiMixer::ReleaseSound(nSound* sound)
{
    // The voices are freed here and not at the next frame, because they read the sound's own data.
    // Streams have a null `sound`, so without the null test a null argument would end every
    // stream.
    for (VoiceInfo& info : Voices)
        if (sound && info.sound == sound)
            info.FreeVoices();
}

bool nWiiMixer::StartChannel(int channel, nSound* sound)
{
    const auto lock = LockVoices(channel);
    const nSystemScope area(Area::Mixer);
    if (!sound || sound->data.empty()) {
        OSReport("nWiiMixer::StartChannel, ps is NULL\n");
        return false;
    }
    // Parsed before anything on the channel changes, so that a refused file does not interrupt
    // what is playing.
    const std::optional<AdpcmSound> header = AdpcmSound::Read(std::as_bytes(sound->data.Bytes()));
    if (!header)
        return false;

    ReleaseChannelStream(channel);
    VoiceInfo& info = Voices[channel];
    info.FreeVoices();
    info.voice = AXAcquireVoice();
    if (!info.voice)
        return false;

    info.sound = sound;
    // Kept as the file gave it, since SetChannelLoopMode starts from it each time.
    info.header = *header;
    Cue(info.voice, info.header);
    AXSetVoiceVe(info.voice, AX_VOLUME_UNITY);
    ApplyPitch(channel);
    ApplyMix(channel);
    info.state = State::Start;
    return true;
}

bool nWiiMixer::StopChannel(int channel)
{
    const auto lock = LockVoices(channel);
    ReleaseChannelStream(channel);
    // A stream has lost its voices by now, but a sound plays on until the next frame. With no
    // voice the callback skips the channel, and the state stays Stop, which GetChannelState
    // reports as stopped.
    Voices[channel].state = State::Stop;
    return true;
}

void nWiiMixer::PauseChannel(int channel)
{
    const auto lock = LockVoices(channel);
    if (Voices[channel].IsRunning())
        Voices[channel].state = State::Pause;
}

void nWiiMixer::ResumeChannel(int channel)
{
    const auto lock = LockVoices(channel);
    // Also true of a pause that no frame has carried out yet; the request is then simply replaced
    // by Start.
    if (GetChannelState(channel) == ChannelStatePaused)
        Voices[channel].state = State::Start;
}

// Answers by what was last asked for, not by what is heard: a channel in Pause counts as paused,
// and one in Stop as stopped, before the frame that silences it.
nChannelState nWiiMixer::GetChannelState(int channel) const
{
    const VoiceInfo& info = Voices[channel];
    if (info.IsRunning())
        return ChannelStatePlaying;
    return info.state == State::Pause || info.state == State::Paused ? ChannelStatePaused : ChannelStateStopped;
}

void nWiiMixer::SetChannelPitch(int channel, float pitch)
{
    const auto lock = LockVoices(channel);
    nMixer::SetChannelPitch(channel, pitch);
    ApplyPitch(channel);
}

void nWiiMixer::ApplyPitch(int channel)
{
    const float pitch = channels[channel].pitch;
    Voices[channel].ChangeVoices([&](AXVoice* voice) {
        AXSetVoiceSrcRatio(voice, pitch);
        // At pitch 1 the samples need no resampling; other ratios are interpolated linearly.
        AXSetVoiceSrcType(voice, pitch == 1 ? AXSrcType::None : AXSrcType::Linear);
    });
}

void nWiiMixer::SetChannelVolume(int channel, float volume)
{
    const auto lock = LockVoices(channel);
    nMixer::SetChannelVolume(channel, nMath::Clamp(volume, 0, 1));
    ApplyMix(channel);
}

void nWiiMixer::SetChannelPanning(int channel, float panning)
{
    const auto lock = LockVoices(channel);
    nMixer::SetChannelPanning(channel, nMath::Clamp(panning, 0, 1));
    ApplyMix(channel);
}

void nWiiMixer::ApplyMix(int channel)
{
    const VoiceInfo& info = Voices[channel];
    const nMixerChannel& record = channels[channel];
    const auto level = [&](float share) { return ToInteger<std::uint16_t>(AX_MIX_UNITY * record.volume * share); };
    // Each stream voice carries one side only and goes to that side at full channel volume. A
    // sound's single voice is split: volume 0.8 and panning 0.25 give 0.6 of unity on the left and
    // 0.2 on the right.
    if (info.second_voice) {
        const AXUpdateLock together;
        AXSetVoiceMix(info.voice, {.left = level(1)});
        AXSetVoiceMix(info.second_voice, {.right = level(1)});
    } else if (info.voice) {
        AXSetVoiceMix(info.voice, {level(1 - record.panning), level(record.panning)});
    }
}

void nWiiMixer::SetChannelLoopMode(int channel, nMixerChannel::Loop mode)
{
    const auto lock = LockVoices(channel);
    nMixer::SetChannelLoopMode(channel, mode);
    const VoiceInfo& info = Voices[channel];
    // For a stream, an idle channel or another mode, the mode is recorded but no voice is touched.
    if (!info.sound || (mode != nMixerChannel::LoopNone && mode != nMixerChannel::LoopRepeat))
        return;

    // Works on a copy, so the file's own loop survives in `header`. The loop address becomes the
    // start address, and cueing the copy sends the voice back there.
    AdpcmSound whole = info.header;
    whole.addresses.loop = mode == nMixerChannel::LoopRepeat;
    whole.addresses.loop_address = whole.addresses.current_address;
    Cue(info.voice, whole);
}

std::unique_ptr<nChannelStream> nWiiMixer::NewStreamInterface(int channel)
{
    return std::make_unique<nMixerStreamInterface>(this, channel);
}

bool nWiiMixer::SetupChannelStream(int channel, const oDV_AudioFormat& /*format*/)
{
    const auto lock = LockVoices(channel);
    const nSystemScope area(Area::Mixer);
    VoiceInfo& info = Voices[channel];
    // Only streams have a second voice, so this one is already set up and keeps its buffers and
    // position.
    if (info.second_voice)
        return true;

    info.FreeVoices();
    info.voice = AXAcquireVoice();
    info.second_voice = AXAcquireVoice();
    info.buffers = info.voice && info.second_voice ? LoopBuffers::New() : nullptr;
    if (!info.buffers) {
        // Hands back whichever voice was acquired, in case only one was free or the buffers could
        // not be made.
        info.FreeVoices();
        return false;
    }

    CueStreamSide(info.voice, info.buffers->GetAddresses(LoopBuffers::Left));
    CueStreamSide(info.second_voice, info.buffers->GetAddresses(LoopBuffers::Right));
    ApplyMix(channel);
    // Advance holds the stream in this state until FillBuffer has pushed the first block.
    info.state = State::Start;
    return true;
}

void nWiiMixer::UpdateChannelStream(int channel)
{
    // The voices may be gone while the interface remains, for instance after the stream has played
    // out.
    if (channels[channel].stream_interface && Voices[channel].second_voice)
        FillBuffer(channel);
}

void nWiiMixer::FillBuffer(int channel)
{
    // Waiting for the ring lets audio frames pass, which must not take the voices away.
    const auto lock = LockVoices(channel);
    VoiceInfo& info = Voices[channel];
    auto& source = static_cast<nMixerStreamInterface&>(*channels[channel].stream_interface);

    nMemoryRingBuffer& decoded = *source.LockRingBuffer(false);
    if (!decoded.IsEmpty())
        info.buffers->PushFrom(decoded);
    else if (source.finished && info.buffers->PushSilence())
        info.ChangeVoices([](AXVoice* voice) { AXSetVoiceLoop(voice, false); });
    source.UnlockRingBuffer();
}

void nWiiMixer::RefillStreamBuffer()
{
    for (const VoiceInfo& info : Voices)
        if (info.second_voice && info.buffers && info.state == State::Playing)
            info.buffers->Follow(AXGetVoiceCurrentAddr(info.voice));
}

void nWiiMixer::ReleaseChannelStream(int channel)
{
    const auto lock = LockVoices(channel);
    ReleaseChannelStreamInterface(channel);
    VoiceInfo& info = Voices[channel];
    // A channel without buffers is not a stream, so a sound playing there goes on.
    if (!info.buffers)
        return;
    // The voices go first because they read from the buffers released next.
    info.FreeVoices();
    info.buffers.reset();
}
