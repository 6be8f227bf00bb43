#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class nMetaFile;
class nMetaTag;

/// The tags of one list as `nMetaTag&`, for range-for. With a file, a shortcut stands for its target, and one that
/// leads nowhere ends the walk.
class nMetaRange {
public:
    class Iterator {
    public:
        Iterator(const nLinkedListId& tags, const nMetaFile* shortcut_file);

        nMetaTag& operator*() const { return *tag; }
        Iterator& operator++();
        bool operator==(std::default_sentinel_t) const { return tag == nullptr; }

    private:
        nLinkedListWalk walk;
        const nMetaFile* file;
        nMetaTag* tag;
    };

    nMetaRange(const nLinkedListId& list, const nMetaFile* shortcut_file) : tags(list), file(shortcut_file) {}

    Iterator begin() const { return {tags, file}; }
    std::default_sentinel_t end() const { return {}; }

private:
    const nLinkedListId& tags;
    const nMetaFile* file;
};

/// State of a step-by-step walk over tags. The tag returned last may be removed between steps.
struct nMetaPool {
    /// Steps through `tags`, following shortcuts when there is a `file`.
    nMetaTag* Step(const nLinkedListId& tags, const nMetaFile* file);

    nMetaTag* entry = nullptr; ///< The tag reached last as it is linked: the shortcut itself, not its target.
    nLinkedListPool cursor;
};

/// A node of an NML tree: a name and either a value or child tags. Its parent, or its file, owns it.
///
/// Tags are found by paths such as "Scene:Items;": names separated by ':' and ended by ';', matched with case.
/// A shortcut holds such a path, which starts at the roots of its file.
class nMetaTag final : public nLinkedListEntryId, public nWeakTarget {
public:
    /// Scripts see these numbers.
    enum class Type : std::int32_t {
        None,  ///< No value; never written.
        Empty, ///< Present, with neither value nor children.
        List,
        Int,
        Float,
        String,
        Binary, ///< Bytes, held in the encoded form that the file has.
        Shortcut,
    };

    /// How a binary value is encoded.
    enum class Binary : std::int32_t { UU, YEnc };

    /// What `GetInt` and `GetFloat` give for a value of another type.
    static constexpr int mismatch_value = -999;

    nMetaTag() = default;
    /// An empty tag.
    explicit nMetaTag(const char* tag_name);
    /// A null `value` gives a tag of type none.
    nMetaTag(const char* tag_name, const char* value);
    nMetaTag(const char* tag_name, int value);
    nMetaTag(const char* tag_name, float value);
    ~nMetaTag() override;

    Type GetType() const { return type; }

    /// A float is a mismatch too; it is not truncated.
    int GetInt() const { return type == Type::Int ? integer : mismatch_value; }
    /// An integer is converted.
    float GetFloat() const { return type == Type::Float ? real : static_cast<float>(GetInt()); }
    /// True only for an integer other than 0.
    bool GetBool() const { return type == Type::Int && integer != 0; }
    /// Null for any other type, a shortcut included.
    const char* GetString() const { return type == Type::String ? text.View().data() : nullptr; }
    /// The path; null for any other type.
    const char* GetShortcut() const { return type == Type::Shortcut ? text.View().data() : nullptr; }

    /// The size of the decoded bytes; 0 for any other type.
    std::uint32_t GetBinarySize() const;
    /// Decodes at most `size` bytes. False for any other type; false too, with the rest of the buffer zeroed, when the
    /// encoded bytes hold less than they claim.
    bool GetBinaryData(void* buffer, std::uint32_t size) const;
    /// The bytes as the file has them; empty for any other type.
    std::span<const std::uint8_t> GetEncodedBinary() const;
    Binary GetEncoding() const;

    /// Drops the value and leaves type none. Like the setters it keeps any children, which are then neither written
    /// nor cloned.
    void Free();
    /// The same as `Free`.
    void Init() { Free(); }
    void SetEmpty();
    /// Makes the tag a list, even without children.
    void SetList();
    void SetInt(int value);
    void SetFloat(float value);
    /// Null leaves type none. The text is kept verbatim: NML has no escapes to translate.
    void SetString(const char* value);
    void SetString(std::string_view value);
    void SetShortcut(std::string_view path);
    /// Encodes `size` bytes. No bytes at all leave type none.
    void SetBinary(const void* data, std::uint32_t size, Binary encoding);
    /// Takes bytes that are encoded already and stand for `raw_size` bytes.
    void SetEncodedBinary(std::span<const std::uint8_t> encoded, std::uint32_t raw_size, Binary encoding);

    const nLinkedListId& GetChildren() const { return children; }
    /// `for (const nMetaTag& child : tag.Children(&file))`. Without a file, shortcuts come as they are.
    nMetaRange Children(const nMetaFile* file = nullptr) const { return {children, file}; }
    /// The next child; null after the last, and for a shortcut that leads nowhere.
    nMetaTag* Pool(nMetaPool& pool, const nMetaFile* file = nullptr) const { return pool.Step(children, file); }

    /// Links `child` last, or next to `ref`, and makes this tag a list. Null, and `child` is left to the caller, when
    /// there is no child, this tag is neither empty nor a list, or `ref` is not one of its children.
    nMetaTag* AddChild(std::unique_ptr<nMetaTag>&& child, nMetaTag* ref = nullptr, bool before = false);
    /// Destroys the children of that name (null: all of them) and returns how many.
    int DeleteChildren(const char* child_name = nullptr);
    /// Without `deep` the copy has no children.
    std::unique_ptr<nMetaTag> Clone(bool deep = true) const;

    /// The tag that `path` names, starting among `tags`; null when there is none. Shortcuts are followed when there is
    /// a `file`. With `verbose`, the log says what is wrong with the path.
    static nMetaTag* GetTagEx(const nLinkedListId& tags, const char* path, const nMetaFile* file = nullptr,
                              bool verbose = false);
    /// `GetTagEx` among the children.
    nMetaTag* GetTag(const char* path, const nMetaFile* file = nullptr, bool verbose = false) const;
    /// Null as well when the tag has another type.
    nMetaTag* GetTypedTag(const char* path, Type wanted, const nMetaFile* file = nullptr, bool verbose = false) const;

private:
    struct EncodedBytes {
        std::vector<std::uint8_t> bytes;
        std::uint32_t raw_size = 0;
        Binary encoding = Binary::UU;
    };

    bool TakesChildren() const { return type == Type::Empty || type == Type::List; }
    /// Replaces the value by one of `new_type` that the caller then fills in.
    void Become(Type new_type);
    void SetText(Type new_type, std::string_view value);
    std::unique_ptr<nMetaTag> CloneValue() const;

    Type type = Type::None;
    union {
        int integer = 0;
        float real;
    };
    nString text;                         ///< Of a string or a shortcut.
    std::unique_ptr<EncodedBytes> binary; ///< Null for every other type.
    nLinkedListId children;
};

/// A new tag: `MakeTag("Active")`, `MakeTag("Mass", 2.0f)`.
template <typename... Value>
std::unique_ptr<nMetaTag> MakeTag(const char* name, Value... value)
{
    return std::make_unique<nMetaTag>(name, value...);
}
