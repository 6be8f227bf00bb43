/*
 * Passes on only input that starts with the JPEG start-of-image marker.
 */
#include "harness.h"

void Fuzz(std::string_view input)
{
    if (input.starts_with("\xFF\xD8"))
        LoadPicture(input);
}
