/*
 * Pulls a media file through demuxers into an audio and a video output, with a separate file
 * handle for each side. Opening picks a demuxer for each side that has an output and decodes until
 * the outputs are full; updates repeat that as they drain, and show pictures by a clock. Demuxers
 * hand frames straight to the output, so what is kept here is the done flags, the state and the
 * clock.
 */
#include "audio/stream/odv_stream.h"

#include "audio/stream/ov_demuxer.h"
#include "foundation/system/log.h"

#include <algorithm>

using StreamType = oDV_Demuxer::StreamType;

oDV_Stream::oDV_Stream(oDV_VideoOutput* video_sink, oDV_AudioOutput* audio_sink)
    : video_output(video_sink), audio_output(audio_sink)
{
}

oDV_Stream::~oDV_Stream()
{
    Close();
}

template <typename Output>
void oDV_Stream::Fill(Side& side, const Output* output)
{
    // A side without an output has no demuxer, so its null output is not touched.
    while (side.demuxer && !side.done && !output->CacheIsFull())
        side.done = side.demuxer->Demux(*this);
    if (audio.done && video.done)
        state = State::Ended;
}

bool oDV_Stream::Open(const char* path, bool option, nIOBaseFS* filesystem)
{
    Close();
    if (!path)
        return false;
    LOG_HEADING << "Opening stream '" << path << "'.";
    if (!OpenSides(path, option, filesystem)) {
        // The state is already Closed, so Close would return at once. The sides are closed
        // directly, as one may have opened before the other failed.
        video.Close();
        audio.Close();
        return false;
    }

    video.decoder_type = audio.decoder_type = StreamType::None;
    paused = false;
    video_clock = 0;
    // This must precede the fills: they may decode a short file to its end and leave the state at
    // Ended.
    Restart();
    Fill(video, video_output);
    Fill(audio, audio_output);
    return true;
}

bool oDV_Stream::OpenSides(const char* path, bool option, nIOBaseFS* filesystem)
{
    if (video_output && !OpenSide(video, "Video", path, filesystem))
        return false;
    if (audio_output && !OpenSide(audio, "Audio", path, filesystem))
        return false;
    const auto init = [&](Side& side) { return !side.demuxer || side.demuxer->Init(*this, option); };
    return init(video) && init(audio);
}

bool oDV_Stream::OpenSide(Side& side, const char* side_name, const char* path, nIOBaseFS* filesystem)
{
    if (!(filesystem ? side.file.OpenOn(*filesystem, path) : side.file.OpenRead(path)))
        return false;
    side.demuxer = SelectDemuxer(side.file);
    if (!side.demuxer)
        return false;
    LOG_PLAIN << "Select" << side_name << "Demuxer(): Using '" << side.demuxer->GetName() << "'.";
    return true;
}

std::unique_ptr<oDV_Demuxer> oDV_Stream::SelectDemuxer(nStream& file)
{
    auto demuxer = std::make_unique<oDV_OVDemuxer>(file);
    if (demuxer->TestDemux(*this))
        return demuxer;
    file.Rewind();
    return nullptr;
}

void oDV_Stream::Side::Close()
{
    // The demuxer holds a reference to the file, so it goes first.
    demuxer.reset();
    file.Close();
    decoder_type = StreamType::None;
    done = false;
}

void oDV_Stream::Close()
{
    if (state == State::Closed)
        return;
    LOG_PLAIN << "StreamClose().\n\n";
    video.Close();
    audio.Close();
    state = State::Closed;

    if (gapless) {
        if (KeepCachesForNextStream())
            return;
        LOG_ERROR << "A/V driver does not support gapless playback.";
    }
    if (audio_output)
        audio_output->EmptyCache();
    if (video_output)
        video_output->EmptyCache();
}

bool oDV_Stream::KeepCachesForNextStream()
{
    return (!audio_output || audio_output->InvalidateCacheTimestamp()) &&
           (!video_output || video_output->SupportsGapless());
}

bool oDV_Stream::Update(int dt)
{
    if (dt <= 0)
        return false;
    if (audio.demuxer) {
        // Neither dt nor paused affects sound: the rate at which the output drains its cache sets
        // the pace.
        Fill(audio, audio_output);
        audio_output->Present();
    }
    if (video.demuxer && !paused)
        PaceVideo(std::min(dt, longest_step));
    return true;
}

void oDV_Stream::PaceVideo(int dt)
{
    // With 100 left on the clock, a dt of 600 takes it to -500; frames are shown at -500 and -100,
    // and 300 remains. The clock ends between 0 and 399, and the cap on dt limits one update to
    // three frames.
    for (video_clock -= dt; video_clock < 0; video_clock += video_frame_period) {
        Fill(video, video_output);
        video_output->Present();
    }
}

void oDV_Stream::Seek(int milliseconds)
{
    for (Side* side : {&video, &audio})
        if (side->demuxer)
            side->demuxer->Seek(*this, milliseconds);
    Restart();
}

void oDV_Stream::Rewind()
{
    for (Side* side : {&video, &audio})
        if (side->demuxer)
            side->demuxer->Rewind();
    Restart();
}

void oDV_Stream::Restart()
{
    // A side without an output starts as done, or the state could not reach Ended.
    audio.done = !audio_output;
    video.done = !video_output;
    state = State::Playing;
}

bool oDV_Stream::SelectVideoDecoder(StreamType type)
{
    // Asking again for the type already noted returns here, so the log line below appears only on
    // a change.
    if (std::exchange(video.decoder_type, type) == type)
        return true;
    if (type != StreamType::Mpeg1 && type != StreamType::Mpeg2)
        return false;
    LOG_PLAIN << "[*] (SelectVideoDecoder) stream layer built with no MPEG I/II video support.";
    return true;
}

bool oDV_Stream::SelectAudioDecoder(StreamType type)
{
    if (!audio_output)
        return false;
    if (std::exchange(audio.decoder_type, type) == type)
        return true;
    if (type < StreamType::Mpeg1 || type > StreamType::Mpeg3)
        return false;
    LOG_PLAIN << "[*] (SelectAudioDecoder) stream layer built with no MPEG I/II/III audio support.";
    return true;
}
