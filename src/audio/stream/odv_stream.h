#pragma once

#include "audio/stream/odv_demuxer.h"
#include "audio/stream/odv_output.h"

#include <memory>

/// Turns a media file into timed output. It has an audio side and a video side, each reading the file for itself; a
/// side without an output counts as done. It takes no locks.
class oDV_Stream : public nMediaStream {
public:
    /// In the units of `Update`.
    static constexpr int video_frame_period = 400;
    static constexpr int longest_step = 1000;

    /// Either output may be null. They must outlive the stream.
    oDV_Stream(oDV_VideoOutput* video_sink, oDV_AudioOutput* audio_sink);
    ~oDV_Stream() override;

    /// Opens a file and decodes until the outputs are full. `option` is handed to the demuxers. With a `filesystem`,
    /// the path names a file on that alone.
    bool Open(const char* path, bool option, nIOBaseFS* filesystem = nullptr);
    void Close();

    State GetState() const override { return state; }
    bool Update(int dt) override;
    /// What the outputs already hold plays first.
    void Seek(int milliseconds) override;
    /// Rewinds the files but not the demuxers; `Seek(0)` does both.
    void Rewind() override;

    /// A demuxer that accepts the file, or else null and the file rewound.
    std::unique_ptr<oDV_Demuxer> SelectDemuxer(nStream& file);
    /// No decoder is built in, so these only note the type, and say whether it is a known one.
    virtual bool SelectVideoDecoder(oDV_Demuxer::StreamType type);
    virtual bool SelectAudioDecoder(oDV_Demuxer::StreamType type);

    oDV_AudioOutput* GetAudioOutput() const { return audio_output; }

    oDV_AudioFormat audio_format; ///< Of the file, as its demuxer reports it.
    bool gapless = false;         ///< `Close` leaves the outputs their caches, if they can go on from them.
    bool paused = false;          ///< Holds the video side.

private:
    struct Side {
        void Close();

        nStream file;
        std::unique_ptr<oDV_Demuxer> demuxer;
        oDV_Demuxer::StreamType decoder_type = oDV_Demuxer::StreamType::None;
        bool done = false;
    };

    bool OpenSides(const char* path, bool option, nIOBaseFS* filesystem);
    bool OpenSide(Side& side, const char* side_name, const char* path, nIOBaseFS* filesystem);
    void Restart();
    /// Demuxes until the side is done or its output is full.
    template <typename Output>
    void Fill(Side& side, const Output* output);
    void PaceVideo(int dt);
    bool KeepCachesForNextStream();

    oDV_VideoOutput* const video_output;
    oDV_AudioOutput* const audio_output;
    Side video;
    Side audio;
    State state = State::Closed;
    int video_clock = 0; ///< The time until the next frame is due.
};
