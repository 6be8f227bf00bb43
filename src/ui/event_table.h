#pragma once

#include "foundation/core/value_list.h"
#include "script/squirrel_object.h"

/// Scripts see these values.
enum n2DEventCode : int {
    EventLeftMouseClick = 1,
    EventRightMouseClick,
    EventMiddleMouseClick,
    EventLeftMouseDown,
    EventRightMouseDown,
    EventMiddleMouseDown,
    EventLeftMouseUp,
    EventRightMouseUp,
    EventMiddleMouseUp,
    EventMouseEnter,
    EventMouseLeave,
    EventMouseMove,
    EventMove,
    EventShade,
    EventUnshade,
};

struct nEventHandler {
    n2DEventCode code{};
    SquirrelObject handler;
    SquirrelObject context;
};

/// The script handlers of a sprite or a widget. Games set them, but with no pointer input nothing calls them.
class nEventTable {
public:
    /// Replaces or adds the handler of `code`. A null `context` keeps the one it had.
    nEventHandler* SetHandler(n2DEventCode code, const SquirrelObject& handler,
                              const SquirrelObject* context = nullptr);
    /// In the order in which their codes were first set.
    const ntLinkedList<nEventHandler>& GetHandlers() const { return handlers; }
    void ReleaseHandlers() { handlers.Clear(); }

    bool sensitive = true; ///< Scripts set it; with no pointer input, nothing reads it.

private:
    ntLinkedList<nEventHandler> handlers;
};
