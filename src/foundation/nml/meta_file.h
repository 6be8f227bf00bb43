#pragma once

#include "foundation/nml/tag.h"

/// An NML document: the root tags, which it owns, in order. `nMetaParser` reads and writes it.
class nMetaFile : public nWeakTarget {
public:
    const nLinkedListId& GetRoots() const { return roots; }
    /// `for (const nMetaTag& root : file.Roots())`. With `resolve`, shortcuts stand for their targets.
    nMetaRange Roots(bool resolve = true) const { return {roots, resolve ? this : nullptr}; }
    /// The next root; null after the last, and for a shortcut that leads nowhere.
    nMetaTag* Pool(nMetaPool& pool, bool resolve = true) const { return pool.Step(roots, resolve ? this : nullptr); }

    /// The tag that `path` names, following shortcuts; null when there is none.
    nMetaTag* GetTag(const char* path, bool verbose = false) const;
    /// Null as well when the tag has another type.
    nMetaTag* GetTypedTag(const char* path, nMetaTag::Type wanted, bool verbose = false) const;

    /// Appends `tag`, if there is one, and returns it.
    nMetaTag* AddRoot(std::unique_ptr<nMetaTag> tag) { return roots.Add(std::move(tag)); }
    /// Hands a root back to the caller; null when `tag` is not one.
    std::unique_ptr<nMetaTag> UnlinkRoot(nMetaTag* tag);
    /// Destroys all roots and forgets the name.
    void Free();

    nString name; ///< The path that the file was last read from.

private:
    nLinkedListId roots;
};
