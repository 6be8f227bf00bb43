/*
 * Records what the console plays into a temporary WAV file and splits it into left and right
 * samples.
 */
#include "support/platform/sound_capture.h"

#include "platform/ax/pcm.h"
#include "platform/ax/recording.h"
#include "platform/ax/voice.h"

StereoSound StereoSound::FromBytes(std::string_view bytes)
{
    const auto sample = [&](size_t at) {
        // Only the low byte is made unsigned; the high byte carries the sign: FE FF gives 0xFE |
        // -256 = -2.
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) | bytes[at + 1] << 8);
    };
    StereoSound sound;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        sound.left.push_back(sample(at));
        sound.right.push_back(sample(at + 2));
    }
    return sound;
}

StereoSound ReadRecording(const std::filesystem::path& path)
{
    return StereoSound::FromBytes(ReadHostFile(path).erase(0, sizeof(console::WavHeader)));
}

SoundCapture::SoundCapture()
{
    console::StartRecording(folder.GetPath() / "capture.wav");
}

StereoSound SoundCapture::Finish()
{
    // The recording is stopped first, so that the file is read whole.
    console::StopRecording();
    return ReadRecording(folder.GetPath() / "capture.wav");
}

void PassAudioFrames(int count)
{
    OSSleepTicks(count * console::audio_frame_ticks);
}
