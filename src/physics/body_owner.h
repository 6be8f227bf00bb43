#pragma once

class nEngine;
class nItem;

/// What a collision item and a rigid body know of the scene object that embeds them.
class BodyOwner {
public:
    /// The item whose pose the body follows or drives.
    virtual nItem* GetBaseItem() const = 0;
    /// The number by which files name the owner.
    virtual int GetUid() const = 0;
    /// Loads the geometry of mesh shapes.
    virtual nEngine& GetEngine() const = 0;
    /// An inactive owner's item does not follow its body, and hears of no collision.
    virtual bool isActive() const = 0;

protected:
    ~BodyOwner() = default;
};
