#include "foundation/nml/meta_file.h"
#include "foundation/nml/tag.h"
#include "foundation/system/log.h"

#include <unordered_map>
#include <vector>

namespace {

/// A path being followed, one name at a time.
class PathWalk {
public:
    PathWalk(const nLinkedListId& tags, const char* whole_path, bool log) : path(whole_path), list(&tags), verbose(log)
    {
    }

    const char* GetPath() const { return path; }
    nMetaTag* GetResult() const { return result; }

    bool IsFinished() const
    {
        const std::size_t next = rest.find_first_not_of(':');
        return rest.empty() || (next != std::string_view::npos && rest[next] == ';');
    }

    /// Looks up the next name; null when there is no such tag.
    nMetaTag* Step()
    {
        const std::string_view name = TakeName();
        if (!list) {
            if (verbose)
                LOG_WARNING << "'" << path << "' is deeper than lowest tree node.";
            return nullptr;
        }

        auto* tag = static_cast<nMetaTag*>(list->Find(nString(name), verbose));
        if (!tag && verbose)
            LOG_PLAIN << "!! Error '" << name << "' in '" << path << "' not found.";
        return tag;
    }

    /// The path continues below a list, and beside a shortcut that is not followed.
    void Enter(nMetaTag& tag)
    {
        result = &tag;
        if (tag.GetType() != nMetaTag::Type::Shortcut)
            list = tag.GetType() == nMetaTag::Type::List ? &tag.GetChildren() : nullptr;
    }

    /// The path continues below a shortcut's target, whatever its type.
    void EnterTarget(nMetaTag& target)
    {
        result = &target;
        list = &target.GetChildren();
    }

private:
    std::string_view TakeName()
    {
        rest.remove_prefix(std::min(rest.find_first_not_of(':'), rest.size()));
        const std::string_view name = rest.substr(0, rest.find_first_of(":;"));
        rest.remove_prefix(name.size());

        if (verbose && rest.empty() && name.empty())
            LOG_ERROR << "unexpected end of path'" << path << "'.";
        else if (verbose && rest.empty())
            LOG_WARNING << "incomplete path '" << path << "' (missing ';').";
        return name;
    }

    const char* path;
    std::string_view rest = path;
    const nLinkedListId* list; ///< Where the next name is looked up; null below a value.
    nMetaTag* result = nullptr;
    bool verbose;
};

/// Finds the target of one shortcut. A chain may be of any length, so it keeps its own stack, and it follows each
/// shortcut on the way only once.
class ShortcutResolver {
public:
    explicit ShortcutResolver(const nMetaFile& shortcut_file) : file(shortcut_file) {}

    /// Null, with an error for each shortcut on the way, when the chain breaks or returns to itself.
    nMetaTag* Resolve(const nMetaTag& shortcut)
    {
        Open(shortcut);
        while (!chain.empty() && Advance()) {
        }
        for (; !chain.empty(); chain.pop_back())
            LOG_ERROR << "failed runtime NML shortcut resolution '" << chain.back().walk.GetPath() << "'.";
        return targets[&shortcut];
    }

private:
    struct Link {
        const nMetaTag* shortcut;
        PathWalk walk;
    };

    void Open(const nMetaTag& shortcut)
    {
        targets[&shortcut] = nullptr;
        chain.push_back({&shortcut, PathWalk(file.GetRoots(), shortcut.GetShortcut(), false)});
    }

    /// Takes the innermost path one name further; false when it leads nowhere.
    bool Advance()
    {
        PathWalk& walk = chain.back().walk;
        if (walk.IsFinished())
            return Close();

        nMetaTag* tag = walk.Step();
        if (!tag)
            return false;

        if (!tag->GetShortcut())
            walk.Enter(*tag);
        else if (!targets.contains(tag))
            Open(*tag);
        else if (nMetaTag* target = targets[tag])
            walk.EnterTarget(*target);
        else
            return false;
        return true;
    }

    bool Close()
    {
        nMetaTag* target = chain.back().walk.GetResult();
        if (!target)
            return false;

        targets[chain.back().shortcut] = target;
        chain.pop_back();
        if (!chain.empty())
            chain.back().walk.EnterTarget(*target);
        return true;
    }

    const nMetaFile& file;
    std::vector<Link> chain;
    std::unordered_map<const nMetaTag*, nMetaTag*> targets; ///< Null while the shortcut is in the chain.
};

/// What a walk yields for `entry`: the tag itself, or its target when it is a shortcut and there is a file.
nMetaTag* Follow(nLinkedListEntry* entry, const nMetaFile* file)
{
    auto* tag = static_cast<nMetaTag*>(entry);
    return tag && file && tag->GetShortcut() ? file->GetTag(tag->GetShortcut()) : tag;
}

nMetaTag* IfOfType(nMetaTag* tag, nMetaTag::Type wanted)
{
    return tag && tag->GetType() == wanted ? tag : nullptr;
}

} // namespace

nMetaTag* nMetaTag::GetTagEx(const nLinkedListId& tags, const char* path, const nMetaFile* file, bool verbose)
{
    if (!path)
        return nullptr;

    PathWalk walk(tags, path, verbose);
    while (!walk.IsFinished()) {
        nMetaTag* tag = walk.Step();
        if (!tag)
            return nullptr;

        if (!file || !tag->GetShortcut())
            walk.Enter(*tag);
        else if (nMetaTag* target = ShortcutResolver(*file).Resolve(*tag))
            walk.EnterTarget(*target);
        else
            return nullptr;
    }
    return walk.GetResult();
}

nMetaTag* nMetaTag::GetTag(const char* path, const nMetaFile* file, bool verbose) const
{
    return GetTagEx(children, path, file, verbose);
}

nMetaTag* nMetaTag::GetTypedTag(const char* path, Type wanted, const nMetaFile* file, bool verbose) const
{
    return IfOfType(GetTag(path, file, verbose), wanted);
}

nMetaTag* nMetaFile::GetTag(const char* path, bool verbose) const
{
    return nMetaTag::GetTagEx(roots, path, this, verbose);
}

nMetaTag* nMetaFile::GetTypedTag(const char* path, nMetaTag::Type wanted, bool verbose) const
{
    return IfOfType(GetTag(path, verbose), wanted);
}

nMetaTag* nMetaPool::Step(const nLinkedListId& tags, const nMetaFile* file)
{
    entry = static_cast<nMetaTag*>(tags.Pool(cursor));
    return Follow(entry, file);
}

nMetaRange::Iterator::Iterator(const nLinkedListId& tags, const nMetaFile* shortcut_file)
    : walk(tags), file(shortcut_file), tag(Follow(walk.GetEntry(), file))
{
}

nMetaRange::Iterator& nMetaRange::Iterator::operator++()
{
    walk.Step();
    tag = Follow(walk.GetEntry(), file);
    return *this;
}
