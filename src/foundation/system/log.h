#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

/// Each macro starts one line of the log: `LOG_WARNING << "Unknown tag '" << name << "'.";`. The newline is supplied.
/// While the log is off, the operands are not even evaluated.
#define LOG_ERROR KESTROVA_LOG_LINE("[!] ", __func__, __FILE__, __LINE__)
#define LOG_WARNING KESTROVA_LOG_LINE("[*] ", __func__, __FILE__, __LINE__)
#define LOG_INFO KESTROVA_LOG_LINE("[|] ")
#define LOG_HEADING KESTROVA_LOG_LINE("[H] ")
#define LOG_SCRIPT KESTROVA_LOG_LINE("[S] ")
#define LOG_PLAIN KESTROVA_LOG_LINE("")

// NOLINTNEXTLINE(bugprone-macro-parentheses): the operands that follow must bind to the line.
#define KESTROVA_LOG_LINE(...) !g_engine_log->IsEnabled() ? void() : *g_engine_log <<= nLogLine(__VA_ARGS__)

/// A line being put together. Each has its own text, so lines never mix, even when an operand logs or lets another
/// thread run.
class nLogLine {
public:
    explicit nLogLine(const char* prefix);
    nLogLine(const char* prefix, const char* function, const char* file, int line);

    nLogLine& operator<<(std::string_view value);
    nLogLine& operator<<(const char* value); ///< Null adds nothing.
    nLogLine& operator<<(char value);
    nLogLine& operator<<(double value); ///< Six significant digits.

    template <std::integral T>
    nLogLine& operator<<(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return *this << (value ? "true" : "false");
        else if constexpr (std::is_signed_v<T>)
            return AppendSigned(value);
        else
            return AppendUnsigned(value);
    }

    template <typename T>
    requires std::is_enum_v<T> nLogLine& operator<<(T value) { return AppendSigned(static_cast<int64_t>(value)); }

    /// Any string class, nString above all.
    template <typename T>
    requires requires(const T& string) { string.c_str(); }
    nLogLine& operator<<(const T& value) { return *this << value.c_str(); }

    const std::string& GetText() const { return text; }

private:
    nLogLine& AppendSigned(int64_t value);
    nLogLine& AppendUnsigned(uint64_t value);

    std::string text;
};

/// Where the lines go. This one writes them to stderr, and is off until somebody enables it.
class nLog {
public:
    virtual ~nLog() = default;

    bool IsEnabled() const { return enabled; }
    void Enable(bool enable) { enabled = enable; }

    /// Ends `line` with a newline, unless it has one, and passes it to NewLog.
    void operator<<=(const nLogLine& line);

    /// Receives one whole line, with its prefix and its newline.
    virtual void NewLog(const char* line);

private:
    bool enabled = false;
};

/// Built at compile time, so static constructors may log.
extern nLog default_log;

/// The current log; never null.
extern nLog* g_engine_log;
