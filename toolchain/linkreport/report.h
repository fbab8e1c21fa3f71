// linkreport - the two things a link adds: the build report after a good link, the hints
// after a failed one.
#pragma once

#include <string>
#include <vector>

/// The build report's name for the linked program `elf`: its name with the extension
/// replaced by ".map", in the same folder ("main.elf" gives "main.map").
std::string reportname(const std::string& elf);

/// Writes the build report `out` for the program `elf`, which ld linked with the map
/// `mapfile`: the summary, headed by `elfname`, then the map. `out` is replaced whole or not
/// at all, and kept as it is when read-only. Returns false with the line to tell the user
/// in `message` (no newline) when the report was not written.
bool writereport(const std::string& mapfile, const std::string& elf, const std::string& elfname,
                 const std::string& out, std::string& message);

/// The hint lines (each ending in a newline) for a link that failed with `messages`, from
/// the C files of `folder`. A file that cannot be read is passed over and named in
/// `problems`, one line each, without newlines.
std::vector<std::string> folderhints(const std::string& folder, const std::string& messages,
                                     std::vector<std::string>& problems);
