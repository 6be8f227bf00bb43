#pragma once

#include "support/platform/test_console.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// A child process whose output is kept in files. It never outlives this object, nor the test.
class Process {
public:
    /// `command` is looked for on the PATH; `environment` holds "NAME=value" entries to add.
    explicit Process(const std::vector<std::string>& command, const std::vector<std::string>& environment = {},
                     const std::filesystem::path& folder = ".");
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    int GetId() const { return id; }
    bool IsRunning();
    void Signal(int signal);
    /// The processor time of its main thread so far.
    double GetMainThreadSeconds() const;

    /// The exit status, or minus the signal that ended it. One that hangs is killed in the end.
    int Wait();

    /// What it has written so far.
    std::string GetOutput() const { return ReadHostFile(output.GetPath() / "stdout"); }
    std::string GetErrors() const { return ReadHostFile(output.GetPath() / "stderr"); }

    /// Waits until stderr holds `text` so many times. False when the process ends, or hangs, without that.
    bool AwaitErrors(std::string_view text, int count = 1);

private:
    TemporaryFolder output;
    int id = 0;
    std::optional<int> status;
};

/// Polls until `condition` holds. It gives up only after minutes, so a loaded machine makes no test fail.
bool Await(const std::function<bool()>& condition);

int CountOccurrences(std::string_view text, std::string_view part);
