// QuorvelGBA build - the three build stages and the run from clean-up to closing prompt.
#pragma once

/// One build stage: announced, run, then reported as a success or diagnosed.
struct buildstage {
  const char* announcement;  ///< written in the announcement colour before the command
  const char* command;       ///< the toolchain command line
  const char* success;       ///< written in the success colour when the command returns 0
  void (*diagnosis)();       ///< called when the command returns anything else
};

/// The stages in run order: compile, link, ROM image.
extern const buildstage stages[3];

/// Runs one stage: announcement, 3000 ms wait, command, then success line or diagnosis.
/// Returns true when the stage's command returned 0.
bool runstage(const buildstage& stage);

/// The whole run: clean-up (only when main.c is there), title, banner, the three stages,
/// the header fix-up and the closing prompt. Returns the process exit status: 0 when every
/// stage command and the fix-up returned 0, 1 otherwise. A failed stage never stops the run.
int runbuild();
