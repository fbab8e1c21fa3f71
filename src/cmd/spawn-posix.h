// QuorvelGBA cmd - running a program: fork and exec with its words, in the tool's own group.
#pragma once

#include <string>

#include "cmd/cmdline.h"

/// Runs a program: maps drive paths in its words below `drivec`, starts it directly (fork
/// and exec, with no shell) in the tool's own process group, as a shell runs a foreground
/// command, and waits, stopping along with it when it stops. Returns its exit status, 9009
/// when it does not exist, 126 when its #! interpreter is missing, 128 + N when signal N
/// killed it (and says so on stderr, as a shell does). A trapped signal that arrived
/// meanwhile ends the run once it is done.
int runprogram(const parsedline& line, const std::string& drivec);
