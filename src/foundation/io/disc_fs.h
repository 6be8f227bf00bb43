#pragma once

#include "foundation/io/base_fs.h"
#include "foundation/io/disc_listener.h"

struct nIODiskHandle;

/// The game disc, read-only. Disc errors never fail a read: it waits, behind the console's error screens, until the
/// disc is usable again or the program stops.
class nIODiskFS final : public nIOBaseFS {
public:
    /// Installed by the shell. Without one, a read waits for the disc in silence.
    static inline nDiscListener* listener = nullptr;

    ~nIODiskFS() override { CloseAllHandles(); }

    const char* GetName() const override { return "WiiDVD"; }
    int GetCaps() const override { return file_caps; }
    nString GetCurrentPath() const override { return "Unsupported"; }

    /// Opens for reading, whatever is asked.
    nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) override;
    std::uint32_t Read(nIOHandle* handle, void* to, std::uint32_t count) override;
    std::uint32_t Write(nIOHandle* /*handle*/, const void* /*from*/, std::uint32_t /*count*/) override { return 0; }
    bool FileExists(const char* path) override;
    std::uint32_t Size(nIOHandle* handle) const override;
    /// A positive offset counts back from the end. Any position is accepted; outside the file reads give nothing.
    bool Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode) override;
    std::uint32_t Tell(nIOHandle* handle) const override;
    bool Close(nIOHandle* handle) override;

    /// Gives the frame back to the game if an error screen has interrupted it.
    void RepairFrame();

private:
    /// Reads what the drive cannot deliver in place, a piece at a time.
    void ReadUnaligned(nIODiskHandle& handle, char* to, std::uint32_t count);
    /// One transfer, aligned as the drive wants it.
    void ReadWithErrorHandling(nIODiskHandle& handle, void* to, std::uint32_t count, std::uint32_t offset);
    /// Polls the drive once and acts on its status. True when the read has ended.
    bool PollDrive();
    void ShowErrorScreen(WiiErrorMngr::WiiError error);
    void ShowLoadingScreen();

    bool error_screen_shown = false;
    std::uint32_t last_message_time = 0; ///< In units of `System::GetClock`.
    std::size_t loading_dots = 0;
};
