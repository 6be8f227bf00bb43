// The faults that tests set on the flash, and the count of its calls by which they are placed.

#include "platform/nand/fault_injection.h"

#include "platform/console.h"

#include <csignal>

namespace {

struct Faults {
    int calls = 0;
    int fail_at_call = 0;
    NandResult failure = NandOk;
    int kill_at_call = 0;
    // The largest value leaves the medium's own figure to win the std::min in NANDCheck.
    uint64_t free_blocks = UINT64_MAX;
    uint64_t free_files = UINT64_MAX;
    bool named_new_files = false;
};

Faults faults;

void ResetFaults()
{
    faults = {};
}

void ResetAtPowerOff()
{
    console::AtPowerOff(ResetFaults);
}

} // namespace

namespace console {

void FailFlashCall(int n, NandResult result)
{
    ResetAtPowerOff();
    // Stored as an absolute call number: after 5 calls, n = 1 names call 6. With n = 0 it names a
    // call already counted, which BeginCall never meets again.
    faults.fail_at_call = faults.calls + n;
    faults.failure = result;
}

void KillAtFlashCall(int n)
{
    ResetAtPowerOff();
    faults.kill_at_call = faults.calls + n;
}

void NameNewFilesAtOnce()
{
    ResetAtPowerOff();
    faults.named_new_files = true;
}

void LimitFlash(uint32_t free_blocks, uint32_t free_files)
{
    ResetAtPowerOff();
    faults.free_blocks = free_blocks;
    faults.free_files = free_files;
}

int GetFlashCallCount()
{
    return faults.calls;
}

} // namespace console

namespace console::flash {

NandResult BeginCall()
{
    // Counting alone changes the state, so the reset is asked for even when no fault was set.
    ResetAtPowerOff();
    if (++faults.calls == faults.kill_at_call)
        std::raise(SIGKILL);
    // Equality fails that one call only; later ones go through again.
    return faults.calls == faults.fail_at_call ? faults.failure : NandOk;
}

bool IsKilledAtNextCall()
{
    // Looks ahead without counting, so the caller can leave its partial work before BeginCall
    // reaches the same number and kills.
    return faults.calls + 1 == faults.kill_at_call;
}

bool AreNewFilesNamedAtOnce()
{
    return faults.named_new_files;
}

uint64_t GetFreeBlocksLimit()
{
    return faults.free_blocks;
}

uint64_t GetFreeFilesLimit()
{
    return faults.free_files;
}

} // namespace console::flash
