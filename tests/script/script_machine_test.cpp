// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "support/script/script_test.h"

namespace {

using ScriptMachine = ScriptTest;

} // namespace
