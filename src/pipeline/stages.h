// QuorvelGBA build - the run from clean-up to closing prompt, through the three stages.
#pragma once

/// How a run departs from the designed one; the default run has neither.
struct runoptions {
  /// No stage waits, no key prompts and no closing clear: the run ends as soon as the
  /// fix-up has, with the console's own colours back, for editors, scripts and CI.
  bool quick = false;
  /// After a run whose stages and fix-up all succeeded, the emulator is started on main.gba.
  bool run = false;
};

/// The whole run: clean-up (only when main.c is there), title, banner, the three stages,
/// the header fix-up and the closing prompt. Returns the process exit status: 0 when every
/// stage command and the fix-up returned 0 (and, with `run`, the emulator started), 1
/// otherwise. A failed stage never stops the run.
int runbuild(const runoptions& options = {});
