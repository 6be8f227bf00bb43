// Prints the script reference: `kestrova-script-reference > docs/script-api.md`.

#include "bindings/manager_binding.h"
#include "script/binder/script_api.h"
#include "script_reference/script_reference.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    const bool written = std::fputs(FormatScriptReference(DescribeScriptApi()).c_str(), stdout) != EOF;
    // Output may still sit in the buffer after fputs, so a full disk can first show at the flush.
    return written && std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
