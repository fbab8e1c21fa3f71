// QuorvelGBA build - what a folder without main.c holds instead, said in one line.
#pragma once

#include <string>

/// The line that says what the current folder holds when the C source `source` is not
/// there, not even as a case variant that Windows would open: other C sources, else C++
/// sources, else direct subfolders that hold `source`, each named through visible(); ""
/// when the folder holds none of them. Nothing beyond the folder and its direct
/// subfolders is looked at, and nothing is opened: only regular files count as sources.
std::string missingsourcehint(const char* source);
