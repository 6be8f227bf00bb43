#include "ui/event_table.h"

#include "foundation/core/deferred_delete.h"

nEventHandler* nEventTable::SetHandler(n2DEventCode code, const SquirrelObject& handler, const SquirrelObject* context)
{
    // The handler that goes may hold the last reference to the scene that this table is in.
    const nEventScope running;
    auto* item = handlers.FindIf([code](const nEventHandler& entry) { return entry.code == code; });
    nEventHandler& entry = (item ? item : handlers.Append({code, {}, {}}))->value;
    entry.handler = handler;
    if (context)
        entry.context = *context;
    return &entry;
}
