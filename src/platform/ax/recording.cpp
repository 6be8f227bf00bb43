#include "platform/ax/recording.h"

#include "platform/ax/pcm.h"
#include "platform/ax/recorder.h"
#include "platform/console.h"
#include "platform/host/host_file.h"
#include "platform/os/time.h"

#include <fcntl.h>

#include <cstdio>
#include <memory>

namespace console {
namespace {

constexpr size_t frames_per_write = 128;
constexpr uint32_t largest_data_size = UINT32_MAX - sizeof(WavHeader);

class Recording {
public:
    explicit Recording(HostFile output) : file(std::move(output)) {}

    void Add(const AudioFrame& frame)
    {
        for (const int16_t sample : frame) {
            pending[pending_size++] = static_cast<uint8_t>(sample);
            pending[pending_size++] = static_cast<uint8_t>(sample >> 8);
        }
        recorded_until += audio_frame_ticks;
        if (pending_size == pending.size())
            Flush();
    }

    void AddSilenceUntil(OSTime time)
    {
        while (recorded_until + audio_frame_ticks <= time)
            Add({});
    }

    bool Finish()
    {
        Flush();
        const WavHeader header = MakeWavHeader(AX_SAMPLE_RATE, 2, data_size);
        return file.WriteAt(0, header.data(), header.size()) && file.Close() && intact;
    }

private:
    /// After a failure the file keeps what came before it.
    void Flush()
    {
        intact = intact && pending_size <= largest_data_size - data_size &&
                 file.WriteAt(sizeof(WavHeader) + data_size, pending.data(), pending_size);
        if (intact)
            data_size += pending_size;
        pending_size = 0;
    }

    HostFile file;
    OSTime recorded_until = PeekTime();
    uint32_t data_size = 0;
    bool intact = true;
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
    StopRecording();
    HostFile file;
    if (!file.Open(path, O_WRONLY | O_CREAT | O_TRUNC))
        return false;
    ExchangeRecording(std::make_unique<Recording>(std::move(file)));
    AtPowerOff([] { StopRecording(); });
    return true;
}

bool StopRecording()
{
    const std::unique_ptr<Recording> ended = ExchangeRecording(nullptr);
    if (!ended)
        return true;
    ended->AddSilenceUntil(PeekTime());
    if (ended->Finish())
        return true;
    std::fputs("The sound recording could not be written to its end.\n", stderr);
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
