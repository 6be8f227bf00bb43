#pragma once

#include <cstddef>
#include <memory>

/// Marks code that sends events and goes on using the objects it sent them to.
///
/// A script can delete anything from inside any event. So whoever deletes such an object takes it out of every list and
/// lookup at once, but hands its memory to `DeleteWhenIdle`, which keeps it until the outermost scope has ended.
class nEventScope {
public:
    nEventScope() { ++depth; }
    ~nEventScope();
    nEventScope(const nEventScope&) = delete;
    nEventScope& operator=(const nEventScope&) = delete;

    static bool IsOpen() { return depth > 0; }

    /// Calls `destroy(object)` when the outermost scope ends, or at once outside any. Order is kept.
    /// The first `size` bytes of the object are fetched while its turn approaches.
    static void Defer(void* object, void (*destroy)(void*), std::size_t size = 1);

private:
    static inline int depth = 0;
};

/// Destroys `object` as soon as no event can be using it.
template <typename T>
void DeleteWhenIdle(std::unique_ptr<T> object)
{
    if (object)
        nEventScope::Defer(
            object.release(), [](void* doomed) { delete static_cast<T*>(doomed); }, sizeof(T));
}
