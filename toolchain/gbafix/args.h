// gbafix - the command line: options for the header fields and the image file.
#pragma once

#include <string>

#include "header.h"

/// What a gbafix command line asks for.
struct gbafixargs {
  headerfields fields;  ///< fields to set besides logo, fixed byte and complement
  std::string file;     ///< the image to fix; empty when none was named
  bool help = false;    ///< -h or --help was given
};

/// The help text, ending in a line feed; its offsets and sizes are those of header.h.
std::string usage();

/// Parses argv[1..argc-1] into args. Returns false with a one-line reason in error (no
/// program name, no line feed) for an unknown option, a bad value, a missing file or a
/// second file; the whole line is still parsed, so args.file names the file when one
/// was given. With -h or --help, returns true and no file is needed.
bool parseargs(int argc, const char* const* argv, gbafixargs& args, std::string& error);
