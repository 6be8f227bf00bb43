/*
 * Implements an owned string together with path, hash, comparison and number helpers that also
 * work on plain C strings. Assigned and appended text ends up in `Store`, which builds a fresh
 * buffer; `FileCleanName` instead edits the buffer in place. Whatever changes the text must keep
 * `length` and the cached `hash` in step with it. `atoi` and `atof` share `NumberReader`, which
 * moves forward through the text and never reads beyond its end.
 */
#include "foundation/core/nstring.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t hash_multiplier = 37;

/// Ten to the power of this is already infinite in single precision.
constexpr int infinite_exponent = 39;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Without a NUL, `find` gives `npos` and the whole view is kept.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::string_view WithoutPath(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view WithoutExtension(std::string_view path)
{
    return path.substr(0, path.rfind('.'));
}

/// Reads a number from text that ends at a terminator or at `end`.
class NumberReader {
public:
    // A null `begin` reads as empty text; a null `limit` leaves the terminator as the only end.
    NumberReader(const char* begin, const char* limit) : position(begin), end(limit) {}

    /// NUL at the end.
    char Peek() const { return position && (!end || position < end) ? *position : '\0'; }
    bool AtDigit() const { return IsDigit(Peek()); }
    // Call it only after `AtDigit`, as it checks neither the end nor the character.
    int TakeDigit() { return *position++ - '0'; }

    /// `wanted` is not NUL.
    bool Accept(char wanted)
    {
        // Accepting a NUL would match at the end and step past it.
        if (Peek() != wanted)
            return false;
        ++position;
        return true;
    }

    float ReadWhole()
    {
        float value = 0.0f;
        while (AtDigit())
            value = value * 10.0f + static_cast<float>(TakeDigit());
        return value;
    }

    /// Digits too fine for a finite divisor are passed over.
    float ReadFraction()
    {
        // For ".234" the numerator reaches 234 and the divisor 1000. Digits beyond the 38th are
        // consumed but not counted, which keeps the divisor finite.
        float numerator = 0.0f;
        float divisor = 1.0f;
        while (AtDigit()) {
            const auto digit = static_cast<float>(TakeDigit());
            if (std::isinf(divisor * 10.0f))
                continue;
            numerator = numerator * 10.0f + digit;
            divisor *= 10.0f;
        }
        return numerator / divisor;
    }

    /// Ten to the power of the digits ahead.
    float ReadScale()
    {
        // Clamping after every digit keeps the sum at 39 * 10 + 9 = 399 or less, so a long
        // exponent can't overflow.
        int exponent = 0;
        while (AtDigit())
            exponent = std::min(exponent * 10 + TakeDigit(), infinite_exponent);

        float scale = 1.0f;
        for (int i = 0; i < exponent; ++i)
            scale *= 10.0f;
        return scale;
    }

    float ReadMagnitude(bool comma)
    {
        const float whole = ReadWhole();
        const float value = Accept('.') || (comma && Accept(',')) ? whole + ReadFraction() : whole;
        if (!Accept('e'))
            return value;

        // An exponent that the end of the text cuts short takes the fraction with it.
        const char sign = Peek();
        // "2.5e+" gives 2. The character after 'e' is consumed whatever it is, so "2.5e53" loses
        // the 5 and becomes 2.5 * 1000 = 2500.
        if (sign == '\0' || !Accept(sign) || Peek() == '\0')
            return whole;

        const float scale = ReadScale();
        const float scaled = sign == '-' ? value / scale : value * scale;
        // "0e+99" multiplies 0 by infinity, which is NaN; the unscaled 0 is returned instead.
        return std::isnan(scaled) ? value : scaled;
    }

private:
    const char* position;
    const char* end;
};

} // namespace

void nString::Store(std::string_view head, std::string_view tail)
{
    // The new buffer is filled before the old one is released, because `head` and `tail` may point
    // into the old one.
    const std::size_t size = head.size() + tail.size();
    auto buffer = std::make_unique_for_overwrite<char[]>(size + 1);
    head.copy(buffer.get(), head.size());
    tail.copy(buffer.get() + head.size(), tail.size());
    buffer[size] = '\0';

    text = std::move(buffer);
    length = static_cast<int>(size);
    // 0 can mark a hash as not yet computed because `strhash` never returns it.
    hash = 0;
}

nString& nString::operator=(const char* source)
{
    if (source)
        Store(source);
    else
        Empty();
    return *this;
}

nString& nString::operator=(std::string_view source)
{
    if (source.empty())
        Empty();
    else
        Store(UpToNul(source));
    return *this;
}

nString& nString::operator=(const nString& source)
{
    if (this != &source)
        *this = source.View();
    return *this;
}

nString& nString::operator=(nString&& source) noexcept
{
    // `std::exchange` takes each old value out before the assignment, so moving a string onto
    // itself leaves it unchanged.
    text = std::exchange(source.text, nullptr);
    hash = std::exchange(source.hash, 0);
    length = std::exchange(source.length, 0);
    return *this;
}

void nString::Set(const char* begin, const char* end)
{
    // An empty or reversed range releases the buffer.
    if (!begin || (end && end <= begin))
        Empty();
    else
        *this = end ? std::string_view(begin, end) : std::string_view(begin);
}

void nString::Empty()
{
    text.reset();
    hash = 0;
    length = 0;
}

nString& nString::operator+=(const char* tail)
{
    if (tail)
        Store(View(), tail);
    return *this;
}

nString& nString::operator+=(std::string_view tail)
{
    if (!tail.empty())
        Store(View(), UpToNul(tail));
    return *this;
}

nString& nString::operator+=(int number)
{
    return *this += std::to_string(number);
}

nString nString::Format(const char* format, ...)
{
    char buffer[max_format_length + 1] = "";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    // The conversion goes through the `const char*` constructor, so even an empty result has a
    // buffer.
    return buffer;
}

nString nString::TrimChar(char unwanted) const
{
    std::string kept(View());
    std::erase(kept, unwanted);
    // This goes through the `std::string_view` constructor, so when nothing is left the result has
    // no buffer.
    return nString(kept);
}

nString nString::CleanPath() const
{
    nString path = *this;
    path.FileCleanName();
    return path;
}

bool nString::FileCleanName()
{
    if (!text)
        return false;

    char* const begin = text.get();
    std::replace(begin, begin + length, '\\', '/');
    char* const end = std::unique(begin, begin + length, [](char a, char b) { return a == '/' && b == '/'; });
    *end = '\0';
    length = static_cast<int>(end - begin);
    hash = 0;
    return true;
}

void nString::FileSwapExtension(const char* suffix)
{
    if (text || suffix)
        Store(WithoutExtension(View()), suffix ? suffix : "");
}

void nString::FileCutPathAndExtension()
{
    // The path is cut first, so the dot in "a.b/c" does no harm and "c" remains.
    if (text)
        Store(WithoutExtension(WithoutPath(View())));
}

std::int32_t nString::strhash(const char* source)
{
    std::uint32_t sum = 0;
    // Unsigned arithmetic lets the sum wrap. "ab" gives 97 * 37 + 98 = 3687. Setting the lowest
    // bit makes "b" (98) and "c" (99) both hash to 99, so equal hashes still need a comparison of
    // the text.
    for (; source && *source; ++source)
        sum = sum * hash_multiplier + static_cast<std::uint32_t>(static_cast<signed char>(*source));
    return static_cast<std::int32_t>(sum | 1);
}

int nString::Compare(const nString& a, const nString& b)
{
    const std::string_view left = a.View();
    const std::string_view right = b.View();
    if (left == right)
        return 0;

    // As signed values, bytes from 0x80 up are negative and sort before ASCII. A prefix sorts
    // before the longer text, so "a" against "ab" gives 1.
    const auto is_less = [](signed char x, signed char y) { return x < y; };
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), is_less) ? 1 : -1;
}

int nString::strccmp(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    for (; *a && *b; ++a, ++b)
        if (*a != *b)
            return 1;
    return 0;
}

const char* nString::strfindchar(const char* source, char wanted, const char* end)
{
    // `end` is tested before the character is read, so the byte at `end` is never touched. A null
    // `source` with a null `end` comes back as null.
    while (source != end && *source && *source != wanted)
        ++source;
    return source;
}

void nString::rmpath(char* path)
{
    const std::string_view name = WithoutPath(path);
    // Source and target overlap, hence `memmove`; the + 1 brings the terminator along.
    std::memmove(path, name.data(), name.size() + 1);
}

int nString::atoi(const char* begin, const char* end)
{
    NumberReader reader(begin, end);
    const bool negative = reader.Accept('-');
    // Unsigned arithmetic makes overflow wrap: "4294967297" gives 1. It also lets "-2147483648" be
    // negated without signed overflow.
    std::uint32_t value = 0;
    while (reader.AtDigit())
        value = value * 10 + static_cast<std::uint32_t>(reader.TakeDigit());
    return static_cast<int>(negative ? 0 - value : value);
}

float nString::atof(const char* begin, const char* end, bool comma)
{
    NumberReader reader(begin, end);
    // Neither a leading '+' nor a space is skipped, so "+5" reads as 0.
    const bool negative = reader.Accept('-');
    const float magnitude = reader.ReadMagnitude(comma);
    return negative ? -magnitude : magnitude;
}
