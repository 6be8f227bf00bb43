#pragma once

#include "foundation/io/base_fs.h"
#include "foundation/system/error_state.h"

/// The console's flash, where saves live. Files are read and written from their start, in multiples of 32 bytes;
/// opening creates none, what is written to one opened to write alone replaces it whole, and there is no seeking.
///
/// Every failure of the flash is both returned and reported to `notify_error`.
class nIONandFS final : public nIOBaseFS {
public:
    /// Installed by the shell, whose error manager may stop the program. The parameter is always -1.
    static inline void (*notify_error)(WiiErrorMngr::WiiError error, int parameter) = nullptr;

    /// Starts the flash library. Call it once the console is on and `notify_error` is set.
    static bool Init();
    /// `WII_ERR_NONE` for success and for every result that has no message, a missing file among them.
    static WiiErrorMngr::WiiError nandErrorToWiiError(int result);
    /// Passes the error behind a result of the flash library, if there is one, to `notify_error`.
    static void Report(int result);

    ~nIONandFS() override { CloseAllHandles(); }

    const char* GetName() const override { return "WiiNAND"; }
    int GetCaps() const override { return file_caps; }
    nString GetCurrentPath() const override { return "Unsupported"; }

    /// `append` only asks for write access: writing still starts at the beginning.
    nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) override;
    std::uint32_t Read(nIOHandle* handle, void* to, std::uint32_t count) override;
    std::uint32_t Write(nIOHandle* handle, const void* from, std::uint32_t count) override;
    bool FileExists(const char* path) override;
    std::uint32_t Size(nIOHandle* handle) const override;
    bool Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode) override;
    bool Rewind(nIOHandle* handle) override;
    std::uint32_t Tell(nIOHandle* handle) const override;
    /// A handle that fails to close stays open.
    bool Close(nIOHandle* handle) override;
};
