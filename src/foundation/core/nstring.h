#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

/// The engine's string: owned, NUL-terminated bytes in no particular encoding, with a cached length and hash.
///
/// A string that holds no text usually has no buffer either, and then `c_str()` is null; `View()` is always safe.
/// Text ends at its first NUL, wherever it comes from. Any argument may point into the string itself.
class nString {
public:
    /// The longest result of `Format`, in bytes.
    static constexpr int max_format_length = 1023;

    nString() = default;
    /// Null gives a string without a buffer; "" gives one with a buffer and no text.
    nString(const char* source) { *this = source; }
    explicit nString(std::string_view source) { *this = source; }
    nString(const nString& source) { *this = source; }
    nString(nString&& source) noexcept { *this = std::move(source); }

    nString& operator=(const char* source);
    nString& operator=(std::string_view source);
    nString& operator=(const nString& source);
    nString& operator=(nString&& source) noexcept;

    /// Takes the bytes [begin, end); a null `end` stands for the terminator.
    void Set(const char* begin, const char* end = nullptr);
    /// Releases the buffer.
    void Empty();
    /// The same as `Empty`: a string is always constructed, so there is never a buffer to merely forget.
    void Zeroify() { Empty(); }

    /// Null when the string has no buffer.
    const char* c_str() const { return text.get(); }
    /// The text; its `data()` is never null and is always terminated.
    std::string_view View() const { return {text ? text.get() : "", static_cast<std::size_t>(length)}; }
    operator std::string_view() const { return View(); }
    int Len() const { return length; }
    bool IsEmpty() const { return length == 0; }

    /// `strhash` of the text, computed once.
    std::uint32_t Hash() const
    {
        if (hash == 0)
            hash = static_cast<std::uint32_t>(strhash(c_str()));
        return hash;
    }

    nString& operator+=(const char* tail);
    nString& operator+=(std::string_view tail);
    /// Appends the number in decimal.
    nString& operator+=(int number);
    /// Deleted because a character would be appended as its number.
    template <std::same_as<char> Char>
    nString& operator+=(Char) = delete;

    /// Two empty strings are equal, with or without buffers.
    bool operator==(const nString& other) const { return Hash() == other.Hash() && View() == other.View(); }
    /// An empty string equals no C string, not even "": ask `IsEmpty` instead.
    bool operator==(const char* other) const { return !IsEmpty() && other && View() == other; }

    /// printf into a new string, cut at `max_format_length`.
    [[gnu::format(printf, 1, 2)]] static nString Format(const char* format, ...);
    /// A copy without any occurrence of `unwanted`.
    nString TrimChar(char unwanted) const;

    /// A copy to which `FileCleanName` was applied.
    nString CleanPath() const;
    /// Turns backslashes into '/' and runs of '/' into one. False when the string has no buffer.
    bool FileCleanName();
    /// Cuts at the last '.', even one in a directory's name, and appends `suffix` (with its dot, or null).
    void FileSwapExtension(const char* suffix);
    /// Leaves the bare file name: "a/b.c.d" becomes "b.c".
    void FileCutPathAndExtension();

    /// Always odd. Bytes count as signed; null hashes like "".
    static std::int32_t strhash(const char* source);
    /// +1 when `a` sorts first, -1 when `b` does (the reverse of `strcmp`), else 0. Bytes count as signed.
    static int Compare(const nString& a, const nString& b);
    /// 0 when either text is null or a prefix of the other, else 1.
    static int strccmp(const char* a, const char* b);
    /// The first `wanted` in `source`; failing that its terminator or `end`, whichever comes first.
    static const char* strfindchar(const char* source, char wanted, const char* end = nullptr);
    /// Removes, in place, everything up to the last '/' or backslash.
    static void rmpath(char* path);
    /// An optional '-' and decimal digits, up to the first other character or `end`. Wraps around on overflow.
    static int atoi(const char* begin, const char* end = nullptr);
    /// A decimal number, in single precision throughout; with `comma`, ',' is a decimal point too.
    /// Whatever follows an 'e' is taken for the exponent's sign, so "1e+5" is 100000 but "1e5" is 1.
    static float atof(const char* begin, const char* end = nullptr, bool comma = false);

private:
    /// Replaces the buffer with one that holds `head`, then `tail`.
    void Store(std::string_view head, std::string_view tail = {});

    std::unique_ptr<char[]> text;
    mutable std::uint32_t hash = 0; ///< 0 until it is asked for.
    int length = 0;
};

template <>
struct std::hash<nString> {
    /// Without the lowest bit, which is always set.
    std::size_t operator()(const nString& string) const noexcept { return string.Hash() >> 1; }
};
