#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// Runs `kestrova-pack` with these arguments, the program's name first, and gives its exit status.
int RunPacker(const std::vector<std::string>& arguments, std::FILE* output, std::FILE* errors);
