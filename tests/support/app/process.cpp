/*
 * Runs a program as a child with its output redirected to files, and polls for its end or for text
 * in its errors. The exit status is the shared state: once it is set, the child has been reaped or
 * was never started, and its id is not used for waiting or signalling again.
 */
#include "support/app/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::minutes patience(4);
constexpr std::chrono::milliseconds poll_interval(2);
constexpr int cannot_run_status = 127;

/// Null-terminated, and pointing into `strings`.
std::vector<char*> ToPointers(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const std::string& string : strings)
        pointers.push_back(const_cast<char*>(string.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> AddInherited(std::vector<std::string> environment)
{
    // The first of two entries for a name counts.
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

void Redirect(int descriptor, const fs::path& path)
{
    // O_CLOEXEC closes the first descriptor when the program starts, while the copy made by dup2
    // stays open.
    dup2(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR), descriptor);
}

} // namespace

Process::Process(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                 const fs::path& folder)
{
    const std::vector<std::string> variables = AddInherited(environment);
    const std::vector<char*> argv = ToPointers(command);
    const std::vector<char*> envp = ToPointers(variables);
    const fs::path out = output.GetPath() / "stdout";
    const fs::path errors = output.GetPath() / "stderr";

    id = fork();
    // Without a status, the id of -1 would make waitpid and kill address other processes.
    if (id < 0)
        status = cannot_run_status;
    if (id != 0)
        return;

    // Still holds after the exec, so the child dies even if the test crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Redirect(STDOUT_FILENO, out);
    Redirect(STDERR_FILENO, errors);
    if (chdir(folder.c_str()) == 0)
        execvpe(argv[0], argv.data(), envp.data());
    // Reached only when chdir or execvpe fails, and the message lands in the stderr file.
    std::perror(argv[0]);
    // Skips the exit handlers and buffered output copied from the parent.
    _exit(cannot_run_status);
}

Process::~Process()
{
    Signal(SIGKILL);
    Wait();
}

bool Process::IsRunning()
{
    // An exit with 3 gives 3, and a death by SIGKILL gives -9.
    if (int raw = 0; !status && waitpid(id, &raw, WNOHANG) == id)
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return !status;
}

void Process::Signal(int signal)
{
    if (IsRunning())
        kill(id, signal);
}

double Process::GetMainThreadSeconds() const
{
    // The first number in schedstat is the time on the processor in nanoseconds, and stod stops at
    // the space after it.
    return std::stod(ReadHostFile("/proc/" + std::to_string(id) + "/schedstat")) / 1e9;
}

int Process::Wait()
{
    while (!Await([this] { return !IsRunning(); }))
        Signal(SIGKILL);
    return *status;
}

bool Process::AwaitErrors(std::string_view text, int count)
{
    const auto written = [&] { return CountOccurrences(GetErrors(), text) >= count; };
    Await([&] { return !IsRunning() || written(); });
    // Looks once more, since the text may have been written just before the process ended.
    return written();
}

bool Await(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

int CountOccurrences(std::string_view text, std::string_view part)
{
    int count = 0;
    // Moving on by one character counts overlaps too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
