#include "foundation/nml/scanner.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

/// A set of characters that is tested with one look-up.
class CharacterSet {
public:
    constexpr explicit CharacterSet(std::string_view characters)
    {
        for (const char c : characters)
            members[static_cast<unsigned char>(c)] = true;
    }

    bool Contains(char c) const { return members[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> members{};
};

constexpr CharacterSet white_space(" \t\n\r");
constexpr CharacterSet stop_characters(" \t\n\r\"()*+,/:;<=>-");

/// The position behind the comment that starts at `position`; `position` itself when none does.
const char* SkipComment(const char* position, const char* end)
{
    const std::string_view text(position, end);
    if (text.starts_with("//"))
        return position + std::min(text.find_first_of("\r\n"), text.size());
    if (!text.starts_with("/*"))
        return position;

    const std::size_t close = text.find("*/", 2);
    return close == std::string_view::npos ? end : position + close + 2;
}

/// The ')' that matches the '(' at `position`, or `end`.
const char* FindGroupEnd(const char* position, const char* end)
{
    for (int depth = 0; position < end; ++position) {
        if (*position == '(')
            ++depth;
        else if (*position == ')' && --depth == 0)
            break;
    }
    return position;
}

} // namespace

const char* SkipSpace(const char* position, const char* end)
{
    while (true) {
        while (position < end && white_space.Contains(*position))
            ++position;
        if (position >= end)
            return end;

        const char* const behind = *position == '/' ? SkipComment(position, end) : position;
        if (behind == position)
            return position;
        position = behind;
    }
}

const char* SkipEntry(const char* position, const char* end, bool allow_minus)
{
    while (position < end && (!stop_characters.Contains(*position) || (allow_minus && *position == '-')))
        ++position;
    return position;
}

const char* NextEntry(const char* position, const char* end, bool allow_minus)
{
    return SkipSpace(SkipEntry(position, end, allow_minus), end);
}

const char* Find(const char* position, const char* end, char wanted)
{
    for (;; ++position) {
        position = SkipSpace(position, end);
        if (position < end && *position == '(')
            position = FindGroupEnd(position, end);
        if (position == end)
            return nullptr;
        if (*position == wanted)
            return position;
    }
}

const char* RunToEOS(const char* position, const char* end)
{
    while (position < end && *position != '"')
        position += *position == '\\' && position + 1 < end ? 2 : 1;
    return position;
}

bool IsConstantFloat(const char* position, const char* end)
{
    if (position < end && *position == '-')
        ++position;
    return std::any_of(position, SkipEntry(position, end), [](char c) { return c == '.' || c == 'f'; });
}
