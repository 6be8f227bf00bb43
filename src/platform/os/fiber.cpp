#include "platform/os/fiber.h"

#include "platform/mem/poison.h"

#include <sys/mman.h>

#include <cstdlib>

#ifdef KESTROVA_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace console {
namespace {

/// As much as the host's main thread has, since interrupts call the graphics driver on whichever stack they find. Only
/// the pages that are touched cost memory.
constexpr size_t usable_size = 8 << 20;
constexpr size_t guard_size = 64 << 10;

[[maybe_unused]] Fiber* departing = nullptr;
Fiber* arriving = nullptr;

} // namespace

Fiber::~Fiber()
{
    if (!mapping)
        return;
    UnpoisonMemory(stack_bottom, stack_size);
    munmap(mapping, guard_size + usable_size);
}

bool Fiber::Start(void (*entry)())
{
    void* memory = mmap(nullptr, guard_size + usable_size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    mapping = memory;
    mprotect(mapping, guard_size, PROT_NONE);

    entry_point = entry;
    getcontext(&context);
    context.uc_stack.ss_sp = static_cast<std::byte*>(mapping) + guard_size;
    context.uc_stack.ss_size = usable_size;
    makecontext(&context, Launch, 0);
    stack_bottom = context.uc_stack.ss_sp;
    stack_size = usable_size;
    return true;
}

void Fiber::SwitchTo(Fiber& target)
{
    // Not swapcontext: AddressSanitizer intercepts that, warns, and forgets what it knew about the target's stack.
    volatile bool has_left = false;
    getcontext(&context);
    if (!has_left) {
        has_left = true;
        JumpTo(target, &fake_stack);
    }
    FinishSwitch();
}

void Fiber::ExitTo(Fiber& target)
{
    JumpTo(target, nullptr);
    std::abort();
}

void Fiber::KeepStack()
{
#ifdef KESTROVA_ASAN
    __lsan_register_root_region(stack_bottom, stack_size);
#endif
    mapping = nullptr;
}

void Fiber::Launch()
{
    Fiber& fiber = *arriving;
    fiber.FinishSwitch();
    fiber.entry_point();
}

void Fiber::JumpTo(Fiber& target, [[maybe_unused]] void** save_fake_stack)
{
    departing = this;
    arriving = &target;
#ifdef KESTROVA_ASAN
    __sanitizer_start_switch_fiber(save_fake_stack, target.stack_bottom, target.stack_size);
#endif
    setcontext(&target.context);
}

void Fiber::FinishSwitch()
{
#ifdef KESTROVA_ASAN
    __sanitizer_finish_switch_fiber(fake_stack, &departing->stack_bottom, &departing->stack_size);
#endif
}

} // namespace console
