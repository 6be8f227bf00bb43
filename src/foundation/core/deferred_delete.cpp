#include "foundation/core/deferred_delete.h"

#include <vector>

namespace {

struct Doomed {
    void* object;
    void (*destroy)(void*);
};

std::vector<Doomed> waiting;

} // namespace

nEventScope::~nEventScope()
{
    // The scope stays open meanwhile: destructors may send events and delete more, which then joins the queue.
    if (depth == 1) {
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const Doomed doomed = waiting[i];
            doomed.destroy(doomed.object);
        }
        waiting.clear();
    }
    --depth;
}

void nEventScope::Defer(void* object, void (*destroy)(void*))
{
    const nEventScope scope;
    waiting.push_back({object, destroy});
}
