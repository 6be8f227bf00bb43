#include "ui/event_table.h"

nEventHandler* nEventTable::SetHandler(n2DEventCode code, const SquirrelObject& handler, const SquirrelObject* context)
{
    auto* item = handlers.FindIf([code](const nEventHandler& entry) { return entry.code == code; });
    nEventHandler& entry = (item ? item : handlers.Append({code, {}, {}}))->value;
    entry.handler = handler;
    if (context)
        entry.context = *context;
    return &entry;
}
