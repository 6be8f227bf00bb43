/*
 * Runs small Squirrel scripts through a script master and compares their printed results, the log,
 * the collected errors and the depth of the machine's stack with what is expected. The earlier
 * tests register named files with the fixture and load them by AddScript or SqCompile; the last
 * two call NANDInit and work on flash files. What a script puts in the root table stays there for
 * later calls until the master is closed. A runtime error or failed assertion disables the master,
 * so the order of calls within a test matters.
 */
#include "script/script_master.h"

#include "platform/nand/nand.h"
#include "support/foundation/log_capture.h"
#include "support/script/script_test.h"

#include <bit>
#include <cstdint>
#include <limits>

using namespace std::string_literals;

namespace {

/// What a script's integer arithmetic gives: the 64-bit two's-complement result, computed here without overflow.
std::string Wrapped(uint64_t bits)
{
    // The conversion to signed is modulo 2^64, so the bit pattern 1 << 63 prints as
    // -9223372036854775808.
    return std::to_string(static_cast<int64_t>(bits));
}

using ScriptMaster = ScriptTest;

// AddScript remembers each name it has tried, whether or not the attempt worked, and the record
// lasts until Close. Its result therefore does not tell that a script ran: a repeated name gives
// true without running anything.
TEST_F(ScriptMaster, AFileIsTriedOncePerOpening)
{
    LogCapture log;
    // Counts its own runs in the root table: the first finds no "runs" and stores 0 + 1, the next
    // stores 1 + 1.
    files.Put("count.nut", "runs <- (\"runs\" in this ? runs : 0) + 1");
    files.Put("broken.nut", "ran <- true\nlocal = 3");
    // Compared again after the good, missing and broken files, so none of those paths may leave a
    // value on the machine's stack.
    const SQInteger top = sq_gettop(master.GetVM());

    EXPECT_TRUE(master.AddScript("count.nut") && master.AddScript("count.nut"));
    EXPECT_EQ(runner.Eval("runs"), "1");
    // SqCompile does not consult AddScript's record, so the file runs again and the count goes
    // from 1 to 2.
    EXPECT_TRUE(SqCompile(master.GetVM(), "count.nut"));
    EXPECT_EQ(runner.Eval("runs"), "2");

    EXPECT_FALSE(master.AddScript("missing.nut"));
    EXPECT_TRUE(master.AddScript("missing.nut"));
    // A compilation error goes to the log while AddScript still gives true. The whole file is
    // compiled before any of it runs, so the valid first line never creates "ran".
    EXPECT_TRUE(master.AddScript("broken.nut"));
    EXPECT_TRUE(log.Contains("Compilation error, broken.nut(2): "));
    EXPECT_EQ(runner.Eval("\"ran\" in this"), "false");
    EXPECT_EQ(sq_gettop(master.GetVM()), top);

    // Opening an open master is refused. Close drops both the root table and the record of tried
    // files, so after the second Open the file runs afresh and the count is 1, not 3.
    EXPECT_FALSE(master.Open());
    master.Close();
    EXPECT_FALSE(master.AddScript("count.nut"));
    ASSERT_TRUE(master.Open() && master.AddScript("count.nut"));
    EXPECT_EQ(runner.Eval("runs"), "1");
}

TEST_F(ScriptMaster, ARuntimeErrorIsReportedAndDisablesAllButRootCalls)
{
    files.Put("a.nut", "function Twice(n) { return 2 * n }\nfunction Fail() { throw \"oh no\" }\nFail()");
    EXPECT_TRUE(master.AddScript("a.nut"));
    EXPECT_EQ(runner.GetErrors(), "Error: oh no\nCall stack (CS):\n  ->Fail (a.nut:2)  ->main (a.nut:3)");
    // A disabled master refuses even a name already tried, which would otherwise give true.
    EXPECT_FALSE(master.AddScript("a.nut"));

    SQVM* vm = master.GetVM();
    // Taken before the failing calls, so the final top + 1 shows that those left nothing and that
    // the good call left just its result in place of the function and its argument.
    const SQInteger top = sq_gettop(vm);
    EXPECT_FALSE(master.SetupFunctionCall("Missing"));
    EXPECT_FALSE(master.SetupFunctionCall("Fail") && master.DoFunctionCall(0, true));
    ASSERT_TRUE(master.SetupFunctionCall("Twice"));
    sq_pushinteger(vm, 21);
    ASSERT_TRUE(master.DoFunctionCall(1, true));
    SQInteger result = 0;
    sq_getinteger(vm, -1, &result);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(sq_gettop(vm), top + 1);
}

// The thrown value is a table, so the report has no "Error:" line, but the master is disabled just
// as for a text.
TEST_F(ScriptMaster, AnErrorThatIsNoTextReportsTheCallStackAlone)
{
    files.Put("b.nut", "function Fail() { throw {} }\nFail()");
    EXPECT_TRUE(master.AddScript("b.nut"));
    EXPECT_EQ(runner.GetErrors(), "Call stack (CS):\n  ->Fail (b.nut:1)  ->main (b.nut:2)");
    EXPECT_FALSE(master.IsEnabled());
}

// A failed assertion does not unwind the script: the outer code goes on to return 1. It is
// reported in the log, not among the errors, and a thread with its own stack still disables the
// master it belongs to.
TEST_F(ScriptMaster, AFailedAssertionDisablesTheMasterEvenFromAThread)
{
    LogCapture log;
    EXPECT_EQ(runner.Run("newthread(function() { __Assert(false, \"sure\") }).call(); return 1"), "1");
    EXPECT_TRUE(log.Contains("Call stack (Assertion failed: \"sure\"):"));
    EXPECT_FALSE(master.IsEnabled());
    EXPECT_EQ(runner.GetErrors(), "");
}

TEST_F(ScriptMaster, CoreFunctions)
{
    // A thread's stack starts small and must grow to hold what it is called with.
    std::string arguments = "0";
    // Builds the arguments 0 to 199, so vargv.len() has to be 200.
    for (int argument = 1; argument < 200; ++argument)
        arguments += ", " + std::to_string(argument);
    const std::string thread_call = "newthread(@(...) vargv.len()).call(" + arguments + ")";

    // Integers are 64-bit and wrap on overflow, with the division and remainder of the minimum by -1 too; a shift takes
    // its count's low six bits.
    const uint64_t min = static_cast<uint64_t>(std::numeric_limits<int64_t>::min()), max = min - 1;
    // The minimum is built by subtraction because the minus sign is an operator on a positive
    // literal, and 9223372036854775808 does not fit in a signed 64-bit integer.
    const std::string least = "local a = -9223372036854775807 - 1; ";
    // Division, remainder and their assigning forms are checked separately. The minimum divided by
    // -1 would be 2^63, which wraps back to the minimum; -2147483648 / -1 gives 2147483648, which
    // a 32-bit result could not hold.
    const std::string by_minus_one = least +
                                     "local b = a; local c = a; local d = -2147483648; b /= -1; c %= -1; d /= -1; " +
                                     "return [a / -1, a % -1, b, c, d, 7 / -1, -7 % -1]";
    const std::string by_minus_one_results =
        "[" + Wrapped(min) + ", 0, " + Wrapped(min) + ", 0, " + Wrapped(uint64_t{1} << 31) + ", -7, 0]";
    // 3037000500 squared is 9223372037000250000, just above the maximum of 9223372036854775807, so
    // it wraps to a negative number. The minimum has no positive counterpart, so negation and abs
    // return it unchanged.
    const std::string overflow = least + "local m = 9223372036854775807; local n = m; n++; " +
                                 "return [m + 1, a - 1, -a, abs(a), abs(-5000000000), 3037000500 * 3037000500, n]";
    const std::string overflow_results = "[" + Wrapped(min) + ", " + Wrapped(max) + ", " + Wrapped(min) + ", " +
                                         Wrapped(min) + ", 5000000000, " + Wrapped(3037000500ull * 3037000500ull) +
                                         ", " + Wrapped(min) + "]";
    // With the low six bits, 64 counts as 0, 65 as 1 and -1 as 63. The operator >> keeps the sign,
    // so -8 >> 1 is -4, while >>> brings in zeros, so -8 >>> 62 leaves the top two bits, 3.
    const std::string shifts = "[1 << 64, 1 << 65, 1 << -1, -1 << 63, -3 << 1, -8 >> 1, -8 >> 64, -8 >>> 62, 8 >>> 65]";
    const std::string shifts_results = "[1, 2, " + Wrapped(min) + ", " + Wrapped(min) + ", -6, -4, -8, 3, 4]";
    // A float becomes its integer part, and one beyond the integers, or no number, the least integer.
    const std::string from_floats_results = "[-2, 2, 1, " + Wrapped(min) + ", " + Wrapped(min) + ", " + Wrapped(min) +
                                            ", " + Wrapped(min) + ", " + Wrapped(min) + "]";
    // blob's castf2i gives a float's own bits.
    const std::string castf2i_results = "[" + std::to_string(std::bit_cast<uint32_t>(1.5f)) + ", 7]";

    // Mod takes the sign of the dividend; AbsMod's results equal that remainder plus the divisor
    // when it is negative: -1 + 3 = 2, and -1 + -3 = -4. Mod works on 32 bits, so 0xFFFFFFFF is -1
    // and gives -1, where 64 bits would give 0. A zero divisor gives 0 in both functions but is an
    // error for the script's own operators.
    ExpectResults(runner, {
                              {"[Mod(-7, 3), AbsMod(-7, 3), AbsMod(7, -3), AbsMod(-7, -3)]", "[-1, 2, 1, -4]"},
                              {"[Mod(1, 0), AbsMod(-1, 0), Mod(0x80000000, -1), Mod(0xFFFFFFFF, 5)]", "[0, 0, 0, -1]"},
                              {"Pow(2.0, 3.0)", "8"},
                              {"[EngineTypeCThread, EngineTypeSceneGroup, EngineTypeProjectLayer]", "[1, 22, 43]"},
                              {"Pow(2, 3)", "error: parameter 1 has an invalid type 'integer' ; expected: 'float'"},
                              {"Mod(1)", "error: wrong number of parameters"},
                              {thread_call.c_str(), "200"},
                              {by_minus_one.c_str(), by_minus_one_results.c_str()},
                              {overflow.c_str(), overflow_results.c_str()},
                              {shifts.c_str(), shifts_results.c_str()},
                              {"[(-2.5).tointeger(), [1, 2, 3][1.9], \"1.5\".tointeger(), (1e300).tointeger(), "
                               "(-1e300).tointeger(), (0.0 / 0.0).tointeger(), \"1e300\".tointeger(), "
                               "format(\"%d\", 1e300).tointeger()]",
                               from_floats_results.c_str()},
                              {"[castf2i(1.5), ({[1e300] = 7})[1e300]]", castf2i_results.c_str()},
                              {"[1 / 0, 1]", "error: division by zero"},
                              {"[1 % 0, 1]", "error: modulo by zero"},
                          });
}

TEST_F(ScriptMaster, ScriptsReachNoCommandAndNoFileOutsideTheFlash)
{
    NANDInit();
    const std::string outside = ScratchPath("outside.nut");
    WriteHostFile(outside, "return 1");
    runner.Run("outside <- \"" + outside + "\"");
    // On the flash, "/tmp/c" is a valid target, and a compiled closure moved there still loads by
    // either function. The names without a directory belong to home, as the check of home/note
    // shows.
    ExpectResults(
        runner,
        {
            {"[system(\"rm \" + outside), ShellExecute(\"rm\", outside), getenv(\"PATH\")]", "[0, 0, null]"},
            {"FileRename(outside, \"stolen\")", "false"},
            {"writeclosuretofile(\"a\", @() 7); rename(\"a\", \"b\"); return [FileRename(\"b\", \"/tmp/c\"), "
             "dofile(\"/tmp/c\"), loadfile(\"/tmp/c\")()]",
             "[true, 7, 7]"},
            {"local f = file(\"note\", \"wb\"); f.writen('A', 'b'); f.close(); return remove(\"/tmp/c\")", "null"},
        });
    EXPECT_EQ(ReadFlashFile("home/note"), "A");

    // The same host file is named directly and by climbing above the flash's root. "note" exists
    // by now, so renaming it fails because of the target and not for want of a source.
    for (const std::string& path : {outside, "../../../../../../../.." + outside})
        for (const char* attack : {"dofile(p)", "loadfile(p)", "file(p, \"wb\")", "remove(p)", "rename(p, \"x\")",
                                   "rename(\"note\", p)", "writeclosuretofile(p, @() 0)"})
            EXPECT_EQ(runner.Run("local p = \"" + path + "\"; " + attack).substr(0, 6), "error:") << attack;
    // Opening with "wb" would have emptied the file, so its text must be as first written.
    EXPECT_EQ(ReadHostFile(outside), "return 1");
}

/// The text in units of two bytes, the high byte first or last.
std::string ToUnits(std::string_view text, bool high_first)
{
    std::string units;
    // The braces build a string of two characters, so the zero byte is kept: 'r' becomes 00 72
    // with the high byte first, 72 00 otherwise. This holds for one-byte characters only.
    for (const char c : text)
        units += high_first ? std::string{'\0', c} : std::string{c, '\0'};
    return units;
}

// A script file on the flash is bytes, or units of two bytes in either order after a byte order mark, which a byte
// left over ends; the mark of UTF-8 is skipped.
TEST_F(ScriptMaster, AScriptFileIsReadInTheUnitsThatItsMarkNames)
{
    NANDInit();
    const std::string script = "return [0x1234, \"ab\"]";
    const std::string result = "[4660, ab]";
    // The s suffix on "\0" matters, since a plain literal would append nothing and the odd byte
    // would be lost. AC 20 with the low byte first is 0x20AC, above one byte. A mark alone is an
    // empty script, which returns null.
    const std::pair<std::string, std::string> files[] = {
        {script, result},
        {"\xEF\xBB\xBF" + script, result},
        {"\xFF\xFE" + ToUnits(script, false), result},
        {"\xFE\xFF" + ToUnits(script, true), result},
        {"\xFF\xFE" + ToUnits(script, false) + "\n", result},
        {"\xFE\xFF" + ToUnits(script, true) + "\0"s, result},
        // A first character beyond what one byte holds is no character of a script, as anywhere else.
        {"\xFF\xFE\xAC\x20" + ToUnits(script, false), "error: Invalid character"},
        {"\xFF\xFE", "null"},
        {"\xFE\xFF", "null"},
    };
    for (const auto& [bytes, loaded] : files) {
        // Each row overwrites the same file, so both functions must read it anew. loadfile gives a
        // closure that is then called, while dofile runs the file itself.
        WriteFlashFile("home/s.nut", bytes);
        EXPECT_EQ(runner.Eval(R"(loadfile("s.nut")())"), loaded) << testing::PrintToString(bytes);
        EXPECT_EQ(runner.Eval(R"(dofile("s.nut"))"), loaded) << testing::PrintToString(bytes);
    }
}

} // namespace
