#include "foundation/io/stream.h"
#include "foundation/nml/parser.h"
#include "foundation/nml/scanner.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

using Type = nMetaTag::Type;

constexpr std::string_view header = "<NML=1.0>\n";
constexpr int float_decimals = 6;
constexpr int max_float_length = 1 + (FLT_MAX_10_EXP + 1) + 1 + float_decimals;

bool IsWritableName(std::string_view name)
{
    const char* const end = name.data() + name.size();
    return SkipEntry(name.data(), end) == end;
}

void AppendFloat(std::string& text, float value)
{
    const float finite = std::isnan(value) ? 0.0f : std::clamp(value, -FLT_MAX, FLT_MAX);
    char digits[max_float_length];
    text.append(digits, std::to_chars(digits, std::end(digits), finite, std::chars_format::fixed, float_decimals).ptr);
}

/// Adds a backslash only where the reader would otherwise end the string too early or too late.
void AppendQuoted(std::string& text, std::string_view value)
{
    text += '"';
    bool escaped = false;
    for (const char c : value) {
        if (c == '"' && !escaped)
            text += '\\';
        text += c;
        escaped = c == '\\' && !escaped;
    }
    text += escaped ? "\\\"" : "\"";
}

void AppendBinary(std::string& text, const nMetaTag& tag)
{
    const auto bytes = tag.GetEncodedBinary();
    text += std::to_string(bytes.size()) + ':' + std::to_string(tag.GetBinarySize());
    text += tag.GetEncoding() == nMetaTag::Binary::YEnc ? "@\n" : "\n";
    text.append(bytes.begin(), bytes.end());
}

void AppendValue(std::string& text, const nMetaTag& tag)
{
    switch (tag.GetType()) {
    case Type::Int: text += '=' + std::to_string(tag.GetInt()); break;
    case Type::Float: AppendFloat(text += '=', tag.GetFloat()); break;
    case Type::String: AppendQuoted(text += '=', tag.GetString()); break;
    case Type::Binary: AppendBinary(text += "==", tag); break;
    case Type::Shortcut: AppendQuoted(text += "=@", tag.GetShortcut()); break;
    case Type::None:
    case Type::Empty:
    case Type::List: break;
    }
}

bool AppendTag(std::string& text, const nMetaTag& tag, unsigned depth)
{
    if (tag.GetType() == Type::None)
        return true;
    if (depth >= nMetaParser::max_depth || !IsWritableName(tag.name))
        return false;

    text.append(depth, '\t').append("<").append(tag.name.View());
    AppendValue(text, tag);
    if (tag.GetType() == Type::List) {
        text += "=\n";
        for (const nMetaTag& child : tag.Children())
            if (!AppendTag(text, child, depth + 1))
                return false;
        text.append(depth, '\t');
    }
    text += ">\n";
    return true;
}

bool WriteAll(nStream& stream, std::string_view text)
{
    return stream.Write(text.data(), static_cast<std::uint32_t>(text.size())) == text.size();
}

} // namespace

bool nMetaParser::Save(const char* path, const nMetaFile& file)
{
    const std::optional<std::string> text = SaveText(file);
    nStream stream;
    return path && text && stream.OpenWrite(path) && WriteAll(stream, *text) && stream.Close();
}

std::optional<std::string> nMetaParser::SaveText(const nMetaFile& file)
{
    std::string text(header);
    for (const nMetaTag& root : file.Roots(false))
        if (!AppendTag(text, root, 0))
            return std::nullopt;
    return text;
}

bool nMetaParser::SaveTag(nStream& stream, const nMetaTag* tag, unsigned depth)
{
    std::string text;
    return tag && AppendTag(text, *tag, depth) && (text.empty() || WriteAll(stream, text));
}
