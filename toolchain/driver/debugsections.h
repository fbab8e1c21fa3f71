// QuorvelGBA toolchain - the debug information of one linked program given to another of
// the same layout.
#pragma once

#include <string>
#include <vector>

/// `program` (an ELF32 little-endian file's bytes) with the .debug_ sections of `from` in
/// place of its own: their contents and the new section headers are added at the end of the
/// file, so that everything the program loads, its program headers and the index of every
/// section it had stay as they are. False with `error` set when either is no such file.
bool withdebugsections(const std::vector<unsigned char>& program,
                       const std::vector<unsigned char>& from, std::vector<unsigned char>& out,
                       std::string& error);
