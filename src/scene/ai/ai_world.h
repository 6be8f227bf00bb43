#pragma once

#include "scene/ai/ai_path.h"

class nRenderer;

/// The paths of a scene, which it owns, in the order they were loaded.
class nAIWorld {
public:
    nAIPath* AddPath(std::unique_ptr<nAIPath> path) { return paths.Add(std::move(path)); }
    /// The first path of that name, or null.
    nAIPath* GetPath(const char* name) const;
    int GetPathCount() const { return paths.GetCount(); }
    /// Deletes every path.
    void Delete() { paths.DeleteAll(); }
    /// The world's turn in a frame. Paths do not change by themselves.
    void Update() {}

    /// Adds the paths of a scene file or, when it has no list of them, its motions. False when it has neither.
    bool LoadPathFromScene(const char* path);
    /// Adds a path for each "Motion" in `tag`, whatever that is named.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    /// The tag "Paths".
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// Draws each segment, with a cross at its start.
    void DBG_Path(nRenderer& renderer) const;

private:
    void ReadPath(nMetaFile& file, const nMetaTag& tag);

    nLinkedList paths;
};
