#include "foundation/core/deferred_delete.h"

#include "foundation/core/prefetch.h"

#include <vector>

namespace {

struct Doomed {
    void* object;
    void (*destroy)(void*);
    std::size_t size;
};

/// In objects. After a mass deletion they have long left the cache.
constexpr std::size_t prefetch_distance = 2;

std::vector<Doomed> waiting;

} // namespace

nEventScope::~nEventScope()
{
    // The scope stays open meanwhile: destructors may send events and delete more, which then joins the queue.
    if (depth == 1) {
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (const std::size_t ahead = i + prefetch_distance; ahead < waiting.size())
                PrefetchBytes(waiting[ahead].object, waiting[ahead].size);
            const Doomed doomed = waiting[i];
            doomed.destroy(doomed.object);
        }
        waiting.clear();
    }
    --depth;
}

void nEventScope::Defer(void* object, void (*destroy)(void*), std::size_t size)
{
    const nEventScope scope;
    waiting.push_back({object, destroy, size});
}
