// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "support/script/script_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

namespace {

/// What a piece of script did: the runner's text, and how the process that ran it ended (its exit status, or minus the
/// signal that ended it).
struct Outcome {
    std::string result;
    int status = 0;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
    {
        return out << '"' << outcome.result << "\", status " << outcome.status;
    }
};

int DescribeEnd(int raw)
{
    return WIFSIGNALED(raw) ? -WTERMSIG(raw) : WEXITSTATUS(raw);
}

class ScriptMachine : public ScriptTest {
protected:
    /// Runs `statements` in a child process of this test, so that a signal or a sanitizer's report ends only the
    /// child and shows in the outcome.
    Outcome RunAlone(const std::string& statements)
    {
        std::fflush(nullptr);
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return {"no pipe", -1};
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            const std::string result = runner.Run(statements);
            const bool written = write(pipe_ends[1], result.data(), result.size()) == ssize_t(result.size());
            std::_Exit(written ? 0 : 100);
        }
        close(pipe_ends[1]);
        Outcome outcome;
        char chunk[4096];
        for (ssize_t length; (length = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
            outcome.result.append(chunk, size_t(length));
        close(pipe_ends[0]);
        int raw = 0;
        outcome.status = child > 0 && waitpid(child, &raw, 0) == child ? DescribeEnd(raw) : -1;
        return outcome;
    }

    /// `line` inside a function, within a `try` whose `catch` gives "caught".
    Outcome CatchAlone(const std::string& line)
    {
        return RunAlone("local f = function() { try { " + line +
                        "\n } catch (e) { return \"caught\" } return "
                        "\"went on\" }\nreturn f()");
    }
};

std::string Repeat(std::string_view text, size_t count)
{
    std::string repeated;
    repeated.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

TEST_F(ScriptMachine, NoLineOfTheTableBreaksTheMachine)
{
    const std::string opened = Repeat("(", 131072), closed = Repeat(")", 131072);
    const std::string blocks = Repeat("{", 131072) + Repeat("}", 131072);
    const std::string lines[] = {
        "local a = array(1 << 60)",
        "local a = [1]; a.resize(1 << 60)",
        "try { regexp(\"\") } catch (e) {} local r = regexp(\"a\"); r.match(\"a\"); throw \"matched\"",
        "print(format(\"%--------------------d\", 1)); throw \"formatted\"",
        "local b = blob(100); b.seek(50); b.writeblob(b); throw \"wrote\"",
        "compilestring(\"return " + opened + "1" + closed + "\")",
        "compilestring(\"" + blocks + "\")",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(CatchAlone(line), (Outcome{"caught", 0})) << line.substr(0, 80);
}

// A function that grows the machine's stack by thousands of slots before it returns, so that anything that kept a
// pointer into the stack across a call to it reads freed memory.
constexpr const char* GrowTheStack = "function Deep(n) { return n > 0 ? 1 + Deep(n - 1) : 0 }\n";

TEST_F(ScriptMachine, BaseLibrary)
{
    const std::string arguments = Repeat("0, ", 200) + "0";
    const struct {
        std::string script;
        Outcome expected;
    } rows[] = {
        {"return array(1 << 60)", {"error: array: a size of 1152921504606846976 elements cannot be allocated", 0}},
        {"return array(-1, 0)", {"error: array: a size of -1 elements cannot be allocated", 0}},
        {"return array(-1.0e300)", {"error: array: a size of -9223372036854775808 elements cannot be allocated", 0}},
        {"return [1].resize(1 << 60)",
         {"error: resize: a size of 1152921504606846976 elements cannot be allocated", 0}},
        {"return [1].resize(-2)", {"error: resize: a size of -2 elements cannot be allocated", 0}},
        {"local a = [3, 1, 2, 5, 4]; return a.sort(function(x, y) { a.clear(); return x <=> y })",
         {"error: the array was resized during the sort", 0}},
        {"local a = [3, 1, 2, 5, 4]; a.sort(@(x, y) y <=> x); local b = [2, 3, 1]; b.sort(); return [a, b]",
         {"[[5, 4, 3, 2, 1], [1, 2, 3]]", 0}},
        {"local a = []; class C { function _cmp(o) { a.resize(0); return 1 } }\n"
         "a = [C(), C(), C()]; return a.sort()",
         {"error: the array was resized during the sort", 0}},
        {std::string(GrowTheStack) + "return [1, 2, 3].reduce(function(x, y) { Deep(10000); return x + y })", {"6", 0}},
        {std::string(GrowTheStack) + "return [1, 2, 3].filter(function(i, x) { Deep(10000); return x > 1 })",
         {"[2, 3]", 0}},
        {"return newthread(function() { return function(...) { return vargv.len() }.acall(array(100, 0)) }).call()",
         {"99", 0}},
        {"class C { function _call(...) { return vargv.len() } }\n"
         "local many = function() { return C()(" +
             arguments +
             ") }\n"
             "return newthread(function() { return many() }).call()",
         {"202", 0}},
        {std::string(GrowTheStack) + "class A { function _inherited(attributes) { Deep(10000) } }\n"
                                     "class B extends A { x = 1 }\nreturn B().x",
         {"1", 0}},
        {"return typeof newthread(print)", {"thread", 0}},
        {"setroottable(null); return function() {}",
         {"error: parameter 1 has an invalid type 'null' ; expected: 'table'", 0}},
        {"return getstackinfos(-1)", {"null", 0}},
        {"return getstackinfos(1 << 40)", {"null", 0}},
        {"function Body() { return ::thread.getstackinfos(1).func }\n"
         "::thread <- newthread(Body); return ::thread.call()",
         {"Body", 0}},
        {"local t = newthread(function() { local x = 5; local f = function() { return x }; suspend(f) })\n"
         "local f = t.call(); try { t.call(" +
             arguments + ") } catch (e) {} return f()",
         {"5", 0}},
        {"return \"10\".tointeger(-5)", {"error: invalid base", 0}},
        {"return \"10\".tointeger(37)", {"error: invalid base", 0}},
        {"return [\"10\".tointeger(0), \"10\".tointeger(2), \"z\".tointeger(36)]", {"[10, 2, 35]", 0}},
        {"local a = []; for (local i = 0; i < 1000000; i++) a = [a]; a = null; return 1", {"1", 0}},
        {"local a = {}; for (local i = 0; i < 1000000; i++) a = {x = a}; a = null; return 2", {"2", 0}},
        {"class C { x = null } local a = null\n"
         "for (local i = 0; i < 1000000; i++) { local c = C(); c.x = a; a = c } a = null; return 3",
         {"3", 0}},
        {"local a = []; for (local i = 0; i < 1000000; i++) a = [a]; collectgarbage(); return a.len()", {"1", 0}},
        {"function Nest(n) { return n > 0 ? newthread(Nest).call(n - 1) : 0 } return Nest(100000)",
         {"error: Native stack overflow", 0}},
        {"function Nest(n) { return n > 0 ? newthread(Nest).call(n - 1) : 0 } return Nest(40)", {"0", 0}},
    };
    for (const auto& [script, expected] : rows)
        EXPECT_EQ(RunAlone(script), expected) << script.substr(0, 160);
}

} // namespace
