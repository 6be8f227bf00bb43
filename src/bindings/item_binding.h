#pragma once

// What the files that bind items share. A script holds an item as a whole; these reach into its parts.

#include "bindings/handles.h"
#include "scene/item/managed_item.h"

/// `RegisterItemBinding` calls these.
void RegisterItemMotionBinding(ScriptApi& api);
void RegisterItemBodyBinding(ScriptApi& api);

/// The item's base item, body or collision part, or else the base class of that type.
template <typename Part>
Part& PartOf(nMItem& item)
{
    if constexpr (std::is_same_v<Part, nItem>)
        return *item.GetBaseItem();
    else if constexpr (std::is_base_of_v<Part, TauItem>)
        return item.body;
    else if constexpr (std::is_same_v<Part, GColItem>)
        return item.collision;
    else
        return item;
}

/// A native that calls a method of a part of its item.
template <typename Result, typename Part, typename... Parameters>
auto ItemMethod(Result (Part::*method)(Parameters...))
{
    return [method](nMItem& item, Parameters... arguments) { return (PartOf<Part>(item).*method)(arguments...); };
}

template <typename Result, typename Part>
auto ItemMethod(Result (Part::*method)() const)
{
    return [method](nMItem& item) { return (PartOf<Part>(item).*method)(); };
}

/// A native that reads a field of a part of its item.
template <typename Field, typename Part>
auto ItemGetter(Field Part::*field)
{
    return [field](nMItem& item) { return PartOf<Part>(item).*field; };
}

/// A native that writes a field of a part of its item, and does nothing else.
template <typename Field, typename Part>
auto ItemSetter(Field Part::*field)
{
    return [field](nMItem& item, Field value) { PartOf<Part>(item).*field = value; };
}

/// The item as a `Kind`, whose type is `type`; null for any other, and for null.
template <typename Kind>
Kind* ItemAs(nMItem* item, nMItem::ItemType type)
{
    return item && item->GetType() == type ? static_cast<Kind*>(item) : nullptr;
}

/// A native that gives its item as a `Kind`. Any other item, and a null one, ends the script call.
template <typename Kind, nMItem::ItemType Type>
OneOf<Kind*, EndCall> CastOrEndCall(nMItem* item)
{
    if (Kind* kind = ItemAs<Kind>(item, Type))
        return kind;
    return EndCall();
}

/// Makes an item that a script has added or changed take part at once, without waiting for its scene's set-up.
template <typename Kind>
Kind* MakeReady(Kind* item)
{
    item->Setup();
    item->Reset();
    return item;
}
