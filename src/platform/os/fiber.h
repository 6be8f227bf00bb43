#pragma once

#include <ucontext.h>

#include <cstddef>

namespace console {

/// A stack and a place to go on from. Knows nothing of priorities: that is the scheduler's business.
class Fiber {
public:
    /// Stands for the host thread's own stack.
    constexpr Fiber() = default;
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;
    ~Fiber();

    /// Gives the fiber a stack, on which the first switch calls `entry`. That must never return.
    bool Start(void (*entry)());

    /// Leaves the running fiber for `target`, and returns when somebody switches back.
    void SwitchTo(Fiber& target);

    /// Leaves the running fiber for good. It may be destroyed from then on.
    [[noreturn]] void ExitTo(Fiber& target);

    /// Lets the stack, and whatever only it points to, outlive the fiber.
    void KeepStack();

private:
    static void Launch();
    void JumpTo(Fiber& target, void** save_fake_stack);
    void FinishSwitch();

    ucontext_t context = {};
    void (*entry_point)() = nullptr;
    void* mapping = nullptr;

    // For AddressSanitizer, which must be told of every change of stack.
    const void* stack_bottom = nullptr;
    size_t stack_size = 0;
    void* fake_stack = nullptr;
};

} // namespace console
