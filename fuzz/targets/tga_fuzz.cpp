#include "harness.h"

// The format has no signature, and is tried first.
void Fuzz(std::string_view input)
{
    LoadPicture(input);
}
