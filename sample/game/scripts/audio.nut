// Music, effects and the sound of rolling.

const MUSIC_GAIN = 0.45
const EFFECT_GAIN = 0.75
const ROLL_GAIN = 0.35

class Audio {
    sounds = null
    music_channel = 0
    roll_channel = 0

    constructor() {
        sounds = {}
        foreach (name in split("beep bumper fall fanfare gem go hop knock roll select spring thud", " "))
            sounds[name] <- EngineLoadSound(g_engine, "sounds/" + name + ".dsp")

        // A locked channel is never handed out to another sound. This one loops because its file says so.
        roll_channel = MixerChannelLock(g_mixer)
        SetRolling(0)
        MixerChannelStart(g_mixer, roll_channel, sounds.roll)
        music_channel = MixerChannelLock(g_mixer)
    }

    function StartMusic() {
        EnableMusic(true)
        MixerChannelStartStream(g_mixer, music_channel, "music/theme.ogg")
        MixerChannelSetLoopMode(g_mixer, music_channel, LoopRepeat)
    }

    function EnableMusic(enabled) {
        MixerChannelSetGain(g_mixer, music_channel, enabled ? MUSIC_GAIN : 0)
    }

    // A channel keeps the gain and pitch of its last sound, so both are always set.
    function Play(name, gain = 1.0, pitch = 1.0) {
        local channel = MixerSoundStart(g_mixer, sounds[name])
        MixerChannelSetGain(g_mixer, channel, EFFECT_GAIN * gain)
        MixerChannelSetPitch(g_mixer, channel, pitch)
    }

    // From 0, still, to 1, at full speed.
    function SetRolling(amount) {
        MixerChannelSetGain(g_mixer, roll_channel, ROLL_GAIN * amount)
        MixerChannelSetPitch(g_mixer, roll_channel, 0.6 + 0.8 * amount)
    }
}
