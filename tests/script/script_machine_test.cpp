// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "platform/nand/nand.h"
#include "support/script/script_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

#ifdef KESTROVA_SANITIZE
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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

/// The bytes of the blocks that this process holds on the host's heap.
SQInteger HeldBytes(SQVM* vm)
{
#ifdef KESTROVA_SANITIZE
    const size_t held = __sanitizer_get_current_allocated_bytes();
#else
    const size_t held = mallinfo2().uordblks;
#endif
    sq_pushinteger(vm, static_cast<SQInteger>(held));
    return 1;
}

/// Statements that compile `text` followed by each of 20,000 numbers, and give whether that left the heap bigger by
/// less than 5 bytes a text: true unless each failed compilation leaks.
std::string CompilesWithoutLeaking(const std::string& text)
{
    return "local before = heldbytes()\n"
           "for (local i = 0; i < 20000; ++i) try { compilestring(" +
           text +
           ") } catch (e) {}\n"
           "return heldbytes() - before < 100000";
}

/// Statements that write `function` to a compiled file, write `value` there as a number of `kind` ('b' or 'i') at
/// `offset`, an expression of the file's `bytes`, and load and call what the file holds. They give the error.
std::string RunSpoiled(const std::string& function, const std::string& offset, const std::string& value, char kind)
{
    return "writeclosuretofile(\"spoiled.cnut\", " + function + ")\n" +
           "local f = file(\"spoiled.cnut\", \"rb\")\n"
           "local bytes = f.readblob(f.len())\n"
           "f.close()\n"
           "bytes.seek(" +
           offset + ")\n" + "bytes.writen(" + value + ", '" + kind + "')\n" +
           "f = file(\"spoiled.cnut\", \"wb\")\n"
           "f.writeblob(bytes)\n"
           "f.close()\n"
           "try { loadfile(\"spoiled.cnut\")() } catch (e) { return e }";
}

TEST_F(ScriptMachine, FuzzFindings)
{
    NANDInit();
    SQVM* vm = master.GetVM();
    sq_pushroottable(vm);
    sq_pushstring(vm, "heldbytes", -1);
    sq_newclosure(vm, HeldBytes, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_pop(vm, 1);

    const struct {
        std::string script;
        Outcome outcome;
    } rows[] = {
        // A failed compilation within a for loop's body leaked the loop's step.
        {CompilesWithoutLeaking("\"for (;; x++) )\""), {"true", 0}},
        // A bad character after a name leaked the name.
        {CompilesWithoutLeaking("\"function f\" + i + \"\\x02\""), {"true", 0}},
        // The result of a binary operator was taken for its left operand, as a place to assign to.
        {"return compilestring(\"local a = 1; a + b += 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = {}; a.x * 3 -= 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = 1; a || b = 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = 1; a && b %= 2\")", {"error: can't assign expression", 0}},
        // A bool read into the place that held the string before it leaked that string.
        {"local before = heldbytes()\n"
         "for (local i = 0; i < 2000; ++i) {\n"
         "    writeclosuretofile(\"leak.cnut\", compilestring(\"return [\\\"n\" + i + \"\\\", \\\"zzzz\\\"]\"))\n"
         "    local f = file(\"leak.cnut\", \"rb\")\n"
         "    local bytes = f.readblob(f.len())\n"
         "    f.close()\n"
         "    local at = 0\n"
         "    while (bytes[at] != 'z' || bytes[at + 1] != 'z' || bytes[at + 2] != 'z' || bytes[at + 3] != 'z') ++at\n"
         "    bytes.seek(at - 12)\n"
         "    bytes.writen(0x01000008, 'i')\n"
         "    f = file(\"leak.cnut\", \"wb\")\n"
         "    f.writeblob(bytes)\n"
         "    f.close()\n"
         "    try { loadfile(\"leak.cnut\") } catch (e) {}\n"
         "}\n"
         "return heldbytes() - before < 10000",
         {"true", 0}},
        // The kind of the source's name, the 4 bytes from 22 on, a number that is no kind.
        {RunSpoiled("function() {}", "22", "0x54000000", 'i'), {"cannot read an object of type 0x54000000", 0}},
        // A function that yields, though its flag, the 13th byte from the end, says that it is no generator.
        {RunSpoiled("function() { yield 1 }", "bytes.len() - 13", "0", 'b'),
         {"trying to yield a 'function',only genenerator can be yielded", 0}},
    };
    for (const auto& [script, outcome] : rows)
        EXPECT_EQ(RunAlone(script), outcome) << script;
}

} // namespace
