#pragma once

class nWeakTarget;

/// Marks the load of a resource.
///
/// The load callback runs a script, at the end of a load and, for a geometry, after each of its textures and proxies.
/// That script may empty the resource set. So until the outermost load has ended, sets spare every resource that it
/// has asked for, and a load always gives a live one.
class nLoadScope {
public:
    explicit nLoadScope(nWeakTarget& resource);
    ~nLoadScope();
    nLoadScope(const nLoadScope&) = delete;
    nLoadScope& operator=(const nLoadScope&) = delete;

    /// Whether `resource` is part of a load in progress, and so must not be deleted.
    static bool Holds(const nWeakTarget& resource);

private:
    const bool outermost;
};
