// QuorvelGBA build - the run from clean-up to closing prompt, through the three stages.
#pragma once

/// The whole run: clean-up (only when main.c is there), title, banner, the three stages,
/// the header fix-up and the closing prompt. Returns the process exit status: 0 when every
/// stage command and the fix-up returned 0, 1 otherwise. A failed stage never stops the run.
int runbuild();
