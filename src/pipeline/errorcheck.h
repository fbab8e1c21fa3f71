// QuorvelGBA build - the diagnosis of a failed stage, by whether its input file is there.
#pragma once

#include <string>
#include <vector>

/// One stage's diagnosis: the file the stage reads, and the line for each finding.
struct errorcheck {
  const char* probe;    ///< the stage's input file, relative to the current folder
  const char* missing;  ///< written when the probe cannot be opened for reading
  const char* present;  ///< written when it can: the toolchain's own messages are above
  /// Where set, gives a line written after the missing one, on what the folder holds in
  /// the probe's place ("" for nothing to say).
  std::string (*instead)(const char* probe);
};

/// True when the file `name`, relative to the current folder, is a regular file (or a link
/// to one) that opens for reading; anything else of that name (a directory, a FIFO, a
/// device) counts as missing, and is never opened.
bool probeopens(const char* name);

/// True when probeopens(`name`) and Windows would find one file by that name: not two or
/// more that differ from it only in case, which it would never have held in one folder.
bool soleprobeopens(const char* name);

/// True when the folder holds anything by the name `name` as Windows finds it, ASCII case
/// ignored where no entry has the exact name: a file, a folder, a link, even a dangling one.
bool probeexists(const char* name);

/// Diagnoses a failed stage: writes the finding in the diagnosis colour (and, for a missing
/// probe, what its row's `instead` has to say), then, with `hold`,
/// holds the console with a key prompt so that the user can read it.
void diagnose(const errorcheck& check, bool hold = true);

/// The other names of the current folder that Windows would take for `name`, which is
/// there itself by that exact name: each differs from it only in the case of its letters.
/// In name order; empty when `name` is not there or has no such variant.
std::vector<std::string> casevariants(const char* name);
