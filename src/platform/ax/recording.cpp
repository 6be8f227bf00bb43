/*
 * Writes the mixed frames to a WAV file, filling gaps in time with silence. Frames collect in a
 * fixed buffer that is written out when full, behind room left for the header, which comes last.
 * The one current `Recording` is exchanged under an `AXUpdateLock`; once taken out, it is finished
 * without the lock, as the DSP can no longer reach it.
 */
#include "platform/ax/recording.h"

#include "platform/ax/pcm.h"
#include "platform/ax/recorder.h"
#include "platform/console.h"
#include "platform/host/host_file.h"
#include "platform/os/exit.h"
#include "platform/os/time.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace console {
namespace {

constexpr size_t frames_per_write = 128;
// Leaves room for the header, so that the size fields in it cannot overflow 32 bits.
constexpr uint32_t largest_data_size = UINT32_MAX - sizeof(WavHeader);

class Recording {
public:
    Recording(HostFile output, std::string name) : file(std::move(output)), path(std::move(name)) {}

    const std::string& GetPath() const { return path; }
    /// The `errno` of the first write that failed; 0 while none has.
    int GetFault() const { return fault; }

    void Add(const AudioFrame& frame)
    {
        for (const int16_t sample : frame) {
            pending[pending_size++] = static_cast<uint8_t>(sample);
            pending[pending_size++] = static_cast<uint8_t>(sample >> 8);
        }
        // Advances even when writing has failed: it follows the console's time, not the file.
        recorded_until += audio_frame_ticks;
        if (pending_size == pending.size())
            Flush();
    }

    void AddSilenceUntil(OSTime time)
    {
        // Adds whole frames only. A gap of two and a half frames gives two, and the half still
        // counts at the next call.
        while (recorded_until + audio_frame_ticks <= time)
            Add({});
    }

    bool Finish()
    {
        Flush();
        // The header waits until now because only now is `data_size` final. After a fault it still
        // describes the samples that were written.
        const WavHeader header = MakeWavHeader(AX_SAMPLE_RATE, 2, data_size);
        if (!(file.WriteAt(0, header.data(), header.size()) && file.Close()) && fault == 0)
            fault = errno;
        return fault == 0;
    }

private:
    /// After a failure the file keeps what came before it.
    void Flush()
    {
        // Subtracting avoids an overflow in the sum. `data_size` never passes the limit, since it
        // grows only after this check.
        if (fault == 0 && pending_size > largest_data_size - data_size)
            fault = EFBIG;
        if (fault == 0 && !file.WriteAt(sizeof(WavHeader) + data_size, pending.data(), pending_size))
            fault = errno;
        if (fault == 0)
            data_size += pending_size;
        // Emptied even after a fault, or the next `Add` would write past the end of the buffer.
        pending_size = 0;
    }

    HostFile file;
    std::string path;
    OSTime recorded_until = PeekTime();
    uint32_t data_size = 0;
    int fault = 0;
    std::array<uint8_t, frames_per_write * sizeof(AudioFrame)> pending = {};
    uint32_t pending_size = 0;
};

std::unique_ptr<Recording> recording;

/// Returns the recording that was under way.
std::unique_ptr<Recording> ExchangeRecording(std::unique_ptr<Recording> next)
{
    const AXUpdateLock lock;
    return std::exchange(recording, std::move(next));
}

} // namespace

bool StartRecording(const std::string& path)
{
    // The previous recording is completed first, even if the new file then fails to open.
    StopRecording();
    HostFile file;
    // A device takes it too, as a screenshot goes; one that fails to write says why when the recording ends.
    if (!file.Open(path, O_WRONLY | O_CREAT | O_TRUNC, HostFile::Kinds::Any))
        return false;
    ExchangeRecording(std::make_unique<Recording>(std::move(file), path));
    AtPowerOff([] { StopRecording(); });
    return true;
}

bool StopRecording()
{
    const std::unique_ptr<Recording> ended = ExchangeRecording(nullptr);
    if (!ended)
        return true;
    // Covers the time since the last mixed frame, so that the file lasts until the stop, to within
    // a frame.
    ended->AddSilenceUntil(PeekTime());
    if (ended->Finish())
        return true;
    std::fprintf(stderr, "kestrova: cannot write %s to its end: %s\n", ended->GetPath().c_str(),
                 std::strerror(ended->GetFault()));
    FailAtExit(bad_usage_status);
    return false;
}

void RecordFrame(const AudioFrame& frame)
{
    if (recording)
        recording->Add(frame);
}

void RecordSilenceUntilNow()
{
    if (recording)
        recording->AddSilenceUntil(PeekTime());
}

} // namespace console
