/*
 * Builds a log line piece by piece and writes it out whole. Most insertion operators turn their
 * value into characters and end in the string_view one. Because <<= binds looser than <<, a line
 * reaches NewLog only after its last operand.
 */
#include "foundation/system/log.h"

#include <charconv>
#include <cstdio>
#include <iterator>

constinit nLog default_log;
constinit nLog* g_engine_log = &default_log;

namespace {

constexpr int significant_digits = 6;

std::string_view FileName(std::string_view path)
{
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

nLogLine::nLogLine(const char* prefix) : text(prefix) {}

nLogLine::nLogLine(const char* prefix, const char* function, const char* file, int line) : text(prefix)
{
    *this << function << " (" << FileName(file) << ':' << line << ") ";
}

nLogLine& nLogLine::operator<<(std::string_view value)
{
    text += value;
    return *this;
}

nLogLine& nLogLine::operator<<(const char* value)
{
    return value ? *this << std::string_view(value) : *this;
}

nLogLine& nLogLine::operator<<(char value)
{
    text += value;
    return *this;
}

nLogLine& nLogLine::operator<<(double value)
{
    // Sized for the longest result, so to_chars cannot run out of room.
    char digits[sizeof "-1.23456e-308"];
    char* end = std::to_chars(digits, std::end(digits), value, std::chars_format::general, significant_digits).ptr;
    return *this << std::string_view(digits, end);
}

nLogLine& nLogLine::AppendSigned(int64_t value)
{
    return *this << std::to_string(value);
}

nLogLine& nLogLine::AppendUnsigned(uint64_t value)
{
    return *this << std::to_string(value);
}

void nLog::operator<<=(const nLogLine& line)
{
    const std::string& text = line.GetText();
    // The temporary string lives only until NewLog returns, so an override must copy what it
    // keeps.
    NewLog(text.ends_with('\n') ? text.c_str() : (text + '\n').c_str());
}

void nLog::NewLog(const char* line)
{
    std::fputs(line, stderr);
}
