#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

/// Stands in front of each block of a sample.
struct nSceneRecordLockHeader {
    std::uint32_t id = 0;   ///< What kind of block it is; the writers agree on these.
    std::uint32_t size = 0; ///< Bytes of data that follow.
};

/// A block as `nSceneRecordSample::Read` finds it. It is valid until the sample is written to.
struct nSceneRecordBlock : nSceneRecordLockHeader {
    /// A copy of the data, if this is a block that `Write(wanted_id, T)` could have made.
    template <typename T>
    std::optional<T> As(std::uint32_t wanted_id) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (id != wanted_id || size != sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, data, sizeof(T));
        return value;
    }

    const std::byte* data = nullptr; ///< Not aligned.
};

/// One moment of a recording: blocks of bytes, back to back, that only their writers understand.
class nSceneRecordSample : public nLinkedListEntry {
public:
    /// Opens a block at the end and returns its `size` bytes, which are not aligned, for the caller to fill.
    /// Null while another block is open, or when the sample would outgrow 32 bits.
    void* Lock(std::uint32_t id, std::uint32_t size);
    /// Closes the open block, which makes it visible to `Read`.
    void Unlock();

    /// Adds a block that holds a copy of `value`.
    template <typename T>
    bool Write(std::uint32_t id, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        void* data = Lock(id, sizeof(T));
        if (!data)
            return false;
        std::memcpy(data, &value, sizeof(T));
        Unlock();
        return true;
    }

    /// Reads the block at `cursor` (null: the first) and returns the cursor of the next, or null when there was none.
    ///
    ///     nSceneRecordBlock block;
    ///     for (const std::byte* cursor = nullptr; (cursor = sample.Read(block, cursor));)
    const std::byte* Read(nSceneRecordBlock& block, const std::byte* cursor) const;

    /// In bytes; it grows in steps of 4096.
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(buffer.size()); }

    float time = -1.0f; ///< In seconds.

private:
    std::vector<std::byte> buffer;
    std::uint32_t used = 0;   ///< Bytes of closed blocks.
    std::uint32_t locked = 0; ///< Bytes of the open block with its header; 0 when there is none.
};

/// A recording of a scene: a list that owns `nSceneRecordSample`s, which callers add in order of time.
class nSceneRecord : public nLinkedList, public nWeakTarget {
public:
    nSceneRecordSample* CreateNewSample(float time);

    /// The samples to interpolate between: `at` is the last one not later than `time`, or else the first; `next` is
    /// the one behind it, or `at` again at the end. Either may be null. False when the record is empty.
    bool GetSample(float time, nSceneRecordSample** at, nSceneRecordSample** next) const;
    /// Null when the record is empty.
    nSceneRecordSample* GetFirstSample() const { return static_cast<nSceneRecordSample*>(GetHead()); }
    nSceneRecordSample* GetLastSample() const { return static_cast<nSceneRecordSample*>(GetTail()); }
    /// Seconds from the first sample to the last.
    float GetDuration() const;

    /// Deletes the samples that are more than `age` seconds behind the engine's clock, and returns how many.
    int DropOlderSamples(float age);
};
