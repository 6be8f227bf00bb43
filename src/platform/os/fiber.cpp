#include "platform/os/fiber.h"

#include "platform/mem/poison.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#ifdef KESTROVA_ASAN
#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <utility>
#include <vector>
#endif

namespace console {
namespace {

/// As much as the host's main thread has, since interrupts call the graphics driver on whichever stack they find. Only
/// the pages that are touched cost memory.
constexpr size_t usable_size = 8 << 20;
constexpr size_t guard_size = 64 << 10;

[[maybe_unused]] Fiber* departing = nullptr;
Fiber* arriving = nullptr;

#ifdef KESTROVA_ASAN
/// Has LeakSanitizer scan, from now on, the frames in use that a fiber which never runs again has apart from its
/// stack: AddressSanitizer moves a function's addressable locals there to catch a use after return, and these frames
/// are on no thread's stack, so what only they point to would be taken for a leak. A frame is in use while its function
/// runs, and that function keeps a pointer into it: on the stack, in the saved registers or in another such frame.
/// Reads the poisoned bytes between the locals too.
TOUCHES_POISON void KeepFramesApart(void* frames, const void* stack, size_t stack_size, const ucontext_t& registers)
{
    if (!frames)
        return;
    using Range = std::pair<uintptr_t, uintptr_t>;
    const auto range_of = [](const void* start, size_t size) {
        return Range(reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(start) + size);
    };
    std::vector<Range> to_scan = {range_of(stack, stack_size), range_of(&registers, sizeof registers)};
    std::vector<uintptr_t> kept;
    while (!to_scan.empty()) {
        const auto [begin, end] = to_scan.back();
        to_scan.pop_back();
        const uintptr_t first = (begin + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
        for (uintptr_t word = first; word + sizeof(void*) <= end; word += sizeof(void*)) {
            void* frame_begin = nullptr;
            void* frame_end = nullptr;
            if (!__asan_addr_is_in_fake_stack(frames, *reinterpret_cast<void* const*>(word), &frame_begin, &frame_end))
                continue;
            const auto frame = reinterpret_cast<uintptr_t>(frame_begin);
            if (std::find(kept.begin(), kept.end(), frame) != kept.end())
                continue;
            kept.push_back(frame);
            const size_t size = reinterpret_cast<uintptr_t>(frame_end) - frame;
            to_scan.push_back(range_of(frame_begin, size));
            __lsan_register_root_region(frame_begin, size);
        }
    }
}
#endif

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
    // Without a place to keep them, AddressSanitizer drops the frames that it keeps apart from the stack, and a kept
    // stack keeps those too.
    JumpTo(target, mapping ? nullptr : &fake_stack);
    std::abort();
}

void Fiber::KeepStack()
{
#ifdef KESTROVA_ASAN
    __lsan_register_root_region(stack_bottom, stack_size);
    // A fiber that is not running saved its registers and its frames when it left.
    const bool running = this == arriving;
    if (running)
        getcontext(&context);
    KeepFramesApart(running ? __asan_get_current_fake_stack() : fake_stack, stack_bottom, stack_size, context);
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
