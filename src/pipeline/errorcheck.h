// QuorvelGBA build - the diagnosis of a failed stage, by whether its input file is there.
#pragma once

/// One stage's diagnosis: the file the stage reads, and the line for each finding.
struct errorcheck {
  const char* probe;    ///< the stage's input file, relative to the current folder
  const char* missing;  ///< written when the probe cannot be opened for reading
  const char* present;  ///< written when it can: the toolchain's own messages are above
};

/// Diagnoses a failed stage: writes the finding in the diagnosis colour, then holds the
/// console with a key prompt so that the user can read it.
void diagnose(const errorcheck& check);

/// The compile stage's own test of its input: true when main.c opens for reading.
bool sourcepresent();

/// The compile stage's diagnosis (probe main.c).
void codeerrorcheck();
/// The link stage's diagnosis (probe main.o).
void elferrorcheck();
/// The ROM-image stage's diagnosis (probe main.elf).
void gbaerrorcheck();
