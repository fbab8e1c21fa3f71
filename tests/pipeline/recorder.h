// QuorvelGBA tests - a console backend that records every call instead of making it.
#pragma once

#include <map>
#include <string>
#include <vector>

/// What one command does when the pipeline runs it.
struct outcome {
  int status;                   ///< the exit status handed back
  const char* makes = nullptr;  ///< a file it creates in the current folder, as a toolchain would
};

/// How the commands of one run behave.
struct scenario {
  std::map<std::string, outcome> commands;  ///< by exact command line
  int fallback = 0;  ///< the status of every command not listed (clean-up, clearing, prompts)
  bool notoolchain = false;  ///< findtoolchain fails, as where the program cannot find itself
  bool holds = false;        ///< holdsatend answers yes, as on a console of the tool's own
  bool noemulator = false;   ///< startemulator fails, as where none is installed
};

/// Starts a fresh recording: empties the transcript and puts `s` in force.
void record(const scenario& s);

/// Every console call since record(), in order: `setcolor(0x6E)`, `line "..."`, `empty`,
/// `title "..."`, `run "..."`, `sleep 3000`, `start`, `restorecolor`, `holds answer` or
/// `holds refusal`, `toolchain "argv0"`, `lock`, `emulator "main.gba"`.
const std::vector<std::string>& transcript();
