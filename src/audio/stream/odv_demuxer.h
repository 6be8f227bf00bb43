#pragma once

#include "foundation/io/stream.h"

class oDV_Stream;

/// Reads one kind of media file for one side of a stream.
class oDV_Demuxer {
public:
    /// The coding of a side that needs a decoder after its demuxer.
    enum class StreamType : int { None = 0, Mpeg1 = 2, Mpeg2 = 3, Mpeg3 = 4 };

    /// `source` must outlive the demuxer.
    explicit oDV_Demuxer(nStream& source) : file(source) {}
    oDV_Demuxer(const oDV_Demuxer&) = delete;
    oDV_Demuxer& operator=(const oDV_Demuxer&) = delete;
    virtual ~oDV_Demuxer() = default;

    virtual const char* GetName() const = 0;
    /// Whether the file is of this demuxer's kind. If so, fills in the stream's format.
    virtual bool TestDemux(oDV_Stream&) { return true; }
    /// Gets ready to demux a file that `TestDemux` has accepted.
    virtual bool Init(oDV_Stream&, bool /*option*/) { return true; }
    virtual void Uninit() = 0;

    /// Delivers the next frame to the stream's output. True when there is none: the data has ended, or is damaged.
    virtual bool Demux(oDV_Stream& stream) = 0;
    virtual void Seek(oDV_Stream& stream, int milliseconds) = 0;
    /// Rewinds the file alone; whatever the demuxer holds of it stays.
    void Rewind() { file.Rewind(); }

protected:
    nStream& file;
};
