// QuorvelGBA cmd - the supervisor: a process between the tool and each command it runs.
//
// A tool killed outright (kill -9, the OOM killer) cannot end what its command started:
// gcc dies with it, but cc1, gcc's own child, would run on and write into a folder no
// longer held. So each command runs below a small process of the tool's that outlives it
// only for this: it adopts every orphan of the command's tree (on Linux, as its subreaper)
// and, once the tool is gone, kills them all and waits for their end, holding the folder
// meanwhile as the tool did. While the tool lives, it is transparent: it stops when the
// command stops and passes the command's status on unchanged.
#pragma once

#include <sys/types.h>

/// In the supervisor, before it starts the command: adopts orphans and learns of the tool's
/// death (on Linux). False when `tool` has ended already, and nothing is to be started.
bool becomesupervisor(pid_t tool);

/// In the supervisor: waits for `command`, stopping when it stops, and writes its wait
/// status on `watch` as an int. Where `tool` ends first, kills the whole of the command's
/// tree instead and waits until none of it is left. Ends the process.
[[noreturn]] void supervise(pid_t tool, pid_t command, int watch);

/// After `pid` reported a stop in `status`: stops this process by the same signal, so that
/// a shell waiting on it sees the job stopped, and continues `pid` once continued itself.
/// Nothing when `pid` has changed state since (a whole group stopped and continued).
void stoplikewise(pid_t pid, int status);
