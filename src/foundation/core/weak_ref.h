#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class nWeakTarget;

/// What weak references to one object share. It outlives the object for as long as any of them does.
struct nWeakAnchor {
    nWeakTarget* target = nullptr;
    std::uint32_t holders = 0;

    static nWeakAnchor* Hold(nWeakAnchor* anchor)
    {
        if (anchor)
            ++anchor->holders;
        return anchor;
    }

    static void Release(nWeakAnchor* anchor);
};

/// The base of an object that `ntWeakRef`s can point to. It costs one pointer until the first of them is made.
///
/// References belong to the object, not to its value: a copy starts with none, and assignment keeps them. Derive from
/// it once per family of classes, without `virtual`.
class nWeakTarget {
public:
    /// Makes the references made so far read as null. Destruction does it last of all, so an object that runs foreign
    /// code while half destroyed calls this first.
    void InvalidateWeakRefs();

protected:
    nWeakTarget() = default;
    nWeakTarget(const nWeakTarget&) {}
    nWeakTarget& operator=(const nWeakTarget&) { return *this; } // NOLINT(bugprone-unhandled-self-assignment)
    ~nWeakTarget() { InvalidateWeakRefs(); }

private:
    template <typename T>
    friend class ntWeakRef;

    nWeakAnchor* Anchor() const { return weak_anchor ? weak_anchor : CreateAnchor(); }
    nWeakAnchor* CreateAnchor() const;

    mutable nWeakAnchor* weak_anchor = nullptr;
};

/// A pointer that reads as null once its object is gone. It converts to and from `T*`, and owns nothing.
/// `T` may be incomplete wherever the reference is only stored.
template <typename T>
class ntWeakRef {
public:
    ntWeakRef() = default;
    ntWeakRef(std::nullptr_t) {}
    ntWeakRef(T* object) : anchor(object ? nWeakAnchor::Hold(AnchorOf(*object)) : nullptr) {}
    ntWeakRef(const ntWeakRef& other) : anchor(nWeakAnchor::Hold(other.anchor)) {}
    ntWeakRef(ntWeakRef&& other) noexcept : anchor(std::exchange(other.anchor, nullptr)) {}
    ~ntWeakRef() { nWeakAnchor::Release(anchor); }

    ntWeakRef& operator=(ntWeakRef other) noexcept
    {
        std::swap(anchor, other.anchor);
        return *this;
    }

    T* Get() const { return anchor ? static_cast<T*>(anchor->target) : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    static nWeakAnchor* AnchorOf(const nWeakTarget& target) { return target.Anchor(); }

    nWeakAnchor* anchor = nullptr;
};
