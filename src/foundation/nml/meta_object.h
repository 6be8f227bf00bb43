#pragma once

#include <memory>

class nMetaFile;
class nMetaTag;

/// An object that reads itself from a tag and writes itself as one, and so can be a file of its own.
class nMetaObject {
public:
    virtual ~nMetaObject() = default;

    /// `file` holds `tag`, and is where its shortcuts lead.
    virtual bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) = 0;
    /// Null when there is nothing to write.
    virtual std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const = 0;

    /// Saves what the other form adds to an empty file.
    virtual bool ToMetaFile(const char* path) const;
    /// Adds the object as a new root.
    virtual bool ToMetaFile(nMetaFile& file) const;
    /// Loads the file and passes it to the other form.
    virtual bool FromMetaFile(const char* path);
    /// Reads the first root.
    virtual bool FromMetaFile(nMetaFile& file);
};
