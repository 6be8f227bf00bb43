/*
 * Puts itself in `g_engine_log` while it lives and appends each line to one string, which tests
 * then search.
 */
#pragma once

#include "foundation/system/log.h"

#include <string>
#include <string_view>

/// Collects everything that is logged during its lifetime.
class LogCapture final : public nLog {
public:
    LogCapture()
    {
        Enable(true);
        g_engine_log = this;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { g_engine_log = previous; }

    void NewLog(const char* line) override { text += line; }

    /// All lines, with their prefixes and newlines.
    const std::string& GetText() const { return text; }

    bool Contains(std::string_view part) const { return text.find(part) != std::string::npos; }

    int Count(std::string_view part) const
    {
        int count = 0;
        // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    void Clear() { text.clear(); }

private:
    // Initialised before the constructor's body replaces the global. Nested captures must
    // therefore end in reverse order.
    nLog* const previous = g_engine_log;
    std::string text;
};
